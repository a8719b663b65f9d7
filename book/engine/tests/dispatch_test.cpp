// Dispatch of window messages and raised events to handler lists, and the
// registrations: results, order, routing of commands and controls, removal
// while lists run, transients, state changes, headings, destruction from a
// handler and the nesting cap.
#include <string>
#include <vector>

#include "book/engine/tests/engine_test_util.h"
#include "vyiso32/vyiso32.h"

using namespace enginetest;

namespace {

constexpr uint32_t kEvent = 5400;
constexpr uint32_t kOtherEvent = 5402;
constexpr uint32_t kEndEvent = 5405;
constexpr uint32_t kCommand = 310;
constexpr uint32_t kControl = 77;

std::vector<std::string> g_calls;

// A handler that journals its name (word 1, a C string) and answers word 2.
int32_t CALLBACK Named(PEVENTPARMBLOCK, PSTATICEVENTDATA data) {
    g_calls.emplace_back(reinterpret_cast<const char *>(data->word1));
    return static_cast<int32_t>(data->word2);
}

STATICEVENTDATA Words(const char *name, int32_t result = PUMP_CONTINUE) {
    STATICEVENTDATA d{};
    d.word1 = reinterpret_cast<uintptr_t>(name);
    d.word2 = static_cast<uintptr_t>(result);
    return d;
}

PPUMPHANDLER AddNamed(HWND w, uint32_t event, const char *name, int32_t result = PUMP_CONTINUE,
                      uint8_t position = PUMP_POS_END) {
    STATICEVENTDATA d = Words(name, result);
    return PumpAddEventEvent(w, event, position, &d, Named, nullptr);
}

class BookDispatch : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls.clear();
    }
};

TEST_F(BookDispatch, ChainResultsAndOrder) {
    struct Case {
        std::vector<int32_t> results; // of the handlers a, b, c, registered at the end in order
        int32_t raise;
        std::vector<std::string> ran;
    } cases[] = {
        {{1, 1, 1}, 1, {"a", "b", "c"}},
        {{1, 2, 1}, 2, {"a", "b"}},
        {{0, 1, 1}, 0, {"a"}},
        {{7, 1, 2}, 2, {"a", "b", "c"}}, // other values go on like 1
    };
    const char *names[] = {"a", "b", "c"};
    for (const Case &c : cases) {
        std::vector<PPUMPHANDLER> recs;
        for (size_t i = 0; i < c.results.size(); ++i)
            recs.push_back(AddNamed(window_, kEvent, names[i], c.results[i]));
        g_calls.clear();
        EXPECT_EQ(PumpRaiseObjectEvent(window_, kEvent, 0, 0, nullptr, nullptr), c.raise);
        EXPECT_EQ(g_calls, c.ran);
        for (size_t i = 0; i < recs.size(); ++i)
            EXPECT_TRUE(PumpRemoveEventEvent(window_, kEvent, recs[i]));
        EXPECT_EQ(PumpGetEventHash(PumpGetInstance(window_), kEvent), nullptr); // purged with the last handler
    }
    PlClearError();
    // Position 1 appends, anything else puts the handler first.
    AddNamed(window_, kEvent, "end", 1, PUMP_POS_END);
    AddNamed(window_, kEvent, "front", 1, PUMP_POS_FRONT);
    AddNamed(window_, kEvent, "front2", 1, 7);
    g_calls.clear();
    PumpRaiseObjectEvent(window_, kEvent, 0, 0, nullptr, nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"front2", "front", "end"}));
}

TEST_F(BookDispatch, UnregisteredMessageReachesThePreviousProcedureUnchanged) {
    EXPECT_EQ(SendMessageA(window_, WM_USER + 5, 11, 22), kHostAnswer);
    ASSERT_EQ(HostLog().size(), 1u);
    EXPECT_EQ(HostLog()[0].msg, WM_USER + 5u);
    EXPECT_EQ(HostLog()[0].wp, 11u);
    EXPECT_EQ(HostLog()[0].lp, 22);
    // WM_SETCURSOR never reaches it, registered or not.
    EXPECT_EQ(SendMessageA(window_, WM_SETCURSOR, 0, 0), 0);
    EXPECT_EQ(HostLog().size(), 1u);
}

int32_t CALLBACK Answer42(PEVENTPARMBLOCK b, PSTATICEVENTDATA) {
    b->result = 42;
    return PUMP_CONTINUE;
}

// Rewrites a message into WM_COMMAND for command id 310 and passes it on.
int32_t CALLBACK Rewrite(PEVENTPARMBLOCK b, PSTATICEVENTDATA) {
    b->event = WM_COMMAND;
    b->wParam = kCommand;
    b->lParam = 0;
    b->callDefault = 1;
    return PUMP_CONTINUE;
}

int32_t CALLBACK PassOn(PEVENTPARMBLOCK b, PSTATICEVENTDATA) {
    g_calls.push_back("command");
    b->callDefault = 1;
    return PUMP_CONTINUE;
}

TEST_F(BookDispatch, RegisteredMessagesAreConsumedOrRewritten) {
    // A handler answering 1 without callDefault consumes the message.
    PumpAddEventEvent(window_, WM_USER + 1, PUMP_POS_END, nullptr, Answer42, nullptr);
    EXPECT_EQ(SendMessageA(window_, WM_USER + 1, 0, 0), 42);
    EXPECT_TRUE(HostLog().empty());
    // 2 stops the chain and the message.
    AddNamed(window_, WM_USER + 2, "stop", PUMP_HANDLED);
    AddNamed(window_, WM_USER + 2, "later");
    EXPECT_EQ(SendMessageA(window_, WM_USER + 2, 0, 0), 0);
    EXPECT_EQ(g_calls, std::vector<std::string>{"stop"});
    EXPECT_TRUE(HostLog().empty());
    // A rewritten message reaches the command stage and the previous
    // procedure as rewritten.
    PumpAddEventEvent(window_, WM_USER + 3, PUMP_POS_END, nullptr, Rewrite, nullptr);
    PumpAddCommandEvent(window_, kCommand, PUMP_POS_END, nullptr, PassOn, nullptr);
    g_calls.clear();
    EXPECT_EQ(SendMessageA(window_, WM_USER + 3, 5, 6), kHostAnswer);
    EXPECT_EQ(g_calls, std::vector<std::string>{"command"});
    ASSERT_EQ(HostLog().size(), 1u);
    EXPECT_EQ(HostLog()[0].msg, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(HostLog()[0].wp, kCommand);
    EXPECT_EQ(HostLog()[0].lp, 0);
}

TEST_F(BookDispatch, CommandsAndControlsByIdThroughBothRoutes) {
    STATICEVENTDATA cmd = Words("command"), ctl = Words("control");
    PumpAddCommandEvent(window_, kCommand, PUMP_POS_END, &cmd, Named, nullptr);
    PumpAddControlNotifyEvent(window_, kCommand, PUMP_POS_END, &ctl, Named, nullptr);
    const LPARAM controlWindow = 0x1234;
    const WPARAM notifyCode = 0x50000;
    struct Case {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
        const char *windowProc; // what the window procedure reaches
        const char *raised;     // what PumpRaiseObjectEvent reaches
    } cases[] = {
        {WM_COMMAND, kCommand, 0, "command", "command"},
        {PUMP_MSG_COMMAND2, kCommand, 0, "command", "command"},
        {WM_COMMAND, kCommand | notifyCode, controlWindow, "control", "control"},
        {PUMP_MSG_COMMAND2, kCommand | notifyCode, controlWindow, "control", "control"},
        {WM_NOTIFY, kCommand, controlWindow, "control", nullptr},
        {WM_COMMAND, kCommand + 1, 0, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        g_calls.clear();
        SendMessageA(window_, c.msg, c.wp, c.lp);
        EXPECT_EQ(g_calls, c.windowProc ? std::vector<std::string>{c.windowProc} : std::vector<std::string>{}) << c.msg;
        g_calls.clear();
        EXPECT_EQ(PumpRaiseObjectEvent(window_, c.msg, c.wp, c.lp, nullptr, nullptr), PUMP_CONTINUE);
        EXPECT_EQ(g_calls, c.raised ? std::vector<std::string>{c.raised} : std::vector<std::string>{}) << c.msg;
    }
}

int32_t CALLBACK KeepPoint(PEVENTPARMBLOCK b, PSTATICEVENTDATA data) {
    data->word1 = static_cast<uintptr_t>(b->x);
    data->word2 = static_cast<uintptr_t>(b->y);
    return PUMP_CONTINUE;
}

TEST_F(BookDispatch, RaisedPointAndCallerBlock) {
    PPUMPHANDLER rec = PumpAddEventEvent(window_, kEvent, PUMP_POS_END, nullptr, KeepPoint, nullptr);
    ASSERT_NE(rec, nullptr);
    PumpRaiseObjectEvent(window_, kEvent, 0, 0, nullptr, nullptr);
    // The handler wrote into its own copy of the context words.
    PumpAddEventEvent(window_, kOtherEvent, PUMP_POS_END, nullptr, Answer42, nullptr);
    EVENTPARMBLOCK block{};
    block.x = 9;
    block.y = 8;
    EXPECT_EQ(PumpRaiseObjectEvent(window_, kOtherEvent, 0, 0, nullptr, &block), PUMP_CONTINUE);
    EXPECT_EQ(block.result, 42);
    EXPECT_EQ(block.x, 9); // a caller's block keeps its point
    POINT pt{30, 40};
    PumpRaiseObjectEvent(window_, kOtherEvent, 0, 0, &pt, &block);
    EXPECT_EQ(block.x, 30);
    EXPECT_EQ(block.y, 40);
    // No instance: error 86.
    EXPECT_EQ(PumpRaiseObjectEvent(HWND::FromValue(0x0100FFFFu), kEvent, 0, 0, nullptr, nullptr), PUMP_FAILED);
    EXPECT_EQ(PlGetPendingError(), 86u);
}

// Removes the record named by word 3 (another handler of kEvent), or itself.
int32_t CALLBACK RemoveOther(PEVENTPARMBLOCK b, PSTATICEVENTDATA data) {
    g_calls.push_back("remover");
    auto *target = data->word3 ? reinterpret_cast<PPUMPHANDLER>(data->word3) : static_cast<PPUMPHANDLER>(b->current);
    EXPECT_TRUE(PumpRemoveEventEvent(b->hwnd, kEvent, target));
    if (!data->word3) { // twice: still only marked, freed once at the end
        EXPECT_TRUE(PumpRemoveEventEvent(b->hwnd, kEvent, target));
    }
    return PUMP_CONTINUE;
}

TEST_F(BookDispatch, RemovalWhileTheListRuns) {
    // Self-removal, twice: the handler finishes, the rest of the list runs,
    // the record is freed once, and the next raise no longer reaches it.
    PumpAddEventEvent(window_, kEvent, PUMP_POS_END, nullptr, RemoveOther, nullptr);
    AddNamed(window_, kEvent, "after");
    EXPECT_EQ(PumpRaiseObjectEvent(window_, kEvent, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"remover", "after"}));
    EXPECT_EQ(TraceLines("Mark event").size(), 2u);
    EXPECT_EQ(TraceLines("Remove event").size(), 1u);
    g_calls.clear();
    PumpRaiseObjectEvent(window_, kEvent, 0, 0, nullptr, nullptr);
    EXPECT_EQ(g_calls, std::vector<std::string>{"after"});

    // Removing the record after it: freed at once and never run.
    PPUMPHANDLER victim = AddNamed(window_, kEvent, "victim", PUMP_CONTINUE, PUMP_POS_FRONT);
    STATICEVENTDATA d{};
    d.word3 = reinterpret_cast<uintptr_t>(victim);
    PumpAddEventEvent(window_, kEvent, PUMP_POS_FRONT, &d, RemoveOther, nullptr);
    g_calls.clear();
    PumpRaiseObjectEvent(window_, kEvent, 0, 0, nullptr, nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"remover", "after"}));
}

TEST_F(BookDispatch, TransientOnItsOwnEventRunsOnce) {
    struct Case {
        uint32_t event;
        uint8_t position;
        std::vector<std::string> ran;
    } cases[] = {
        {kEvent, PUMP_POS_FRONT, {"once", "steady", "steady"}},
        {kOtherEvent, PUMP_POS_END, {"steady", "once", "steady"}},
    };
    for (const Case &c : cases) {
        AddNamed(window_, c.event, "steady");
        STATICEVENTDATA d = Words("once");
        ASSERT_TRUE(PumpAddTransientEventEvent(window_, c.event, c.position, &d, Named, nullptr, c.event));
        g_calls.clear();
        PumpRaiseObjectEvent(window_, c.event, 0, 0, nullptr, nullptr);
        PumpRaiseObjectEvent(window_, c.event, 0, 0, nullptr, nullptr);
        EXPECT_EQ(g_calls, c.ran);
    }
    // Both the real handlers and their companions went.
    EXPECT_EQ(TraceLines("Remove event").size(), 4u);
}

TEST_F(BookDispatch, TransientEndedByAnotherEvent) {
    STATICEVENTDATA d = Words("transient");
    ASSERT_TRUE(PumpAddTransientEventEvent(window_, kEvent, PUMP_POS_END, &d, Named, nullptr, kEndEvent));
    AddNamed(window_, kEndEvent, "end-before");
    for (int i = 0; i < 3; ++i)
        PumpRaiseObjectEvent(window_, kEvent, 0, 0, nullptr, nullptr);
    EXPECT_EQ(g_calls.size(), 3u);
    g_calls.clear();
    PumpRaiseObjectEvent(window_, kEndEvent, 0, 0, nullptr, nullptr);
    EXPECT_EQ(g_calls, std::vector<std::string>{"end-before"});
    g_calls.clear();
    PumpRaiseObjectEvent(window_, kEvent, 0, 0, nullptr, nullptr);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(PumpGetEventHash(PumpGetInstance(window_), kEvent), nullptr);

    // A transient command ended by an event, and one ended by a command.
    STATICEVENTDATA c = Words("cmd");
    ASSERT_TRUE(PumpAddEventTransientCommandEvent(window_, kCommand, PUMP_POS_END, &c, Named, nullptr, kEndEvent));
    ASSERT_TRUE(PumpAddTransientCommandEvent(window_, kCommand + 1, PUMP_POS_FRONT, &c, Named, nullptr, kCommand + 1));
    EXPECT_TRUE(PumpIsCommandEnabled(window_, kCommand));
    EXPECT_TRUE(PumpIsCommandEnabled(window_, kCommand + 1));
    SendMessageA(window_, WM_COMMAND, kCommand + 1, 0);
    EXPECT_FALSE(PumpIsCommandEnabled(window_, kCommand + 1));
    PumpRaiseObjectEvent(window_, kEndEvent, 0, 0, nullptr, nullptr);
    EXPECT_FALSE(PumpIsCommandEnabled(window_, kCommand));
}

int32_t CALLBACK Journal(PEVENTPARMBLOCK b, PSTATICEVENTDATA) {
    g_calls.push_back(std::to_string(b->event) + ":" + std::to_string(b->wParam));
    return PUMP_CONTINUE;
}

TEST_F(BookDispatch, CommandEntriesAnnounceThemselves) {
    PumpAddEventEvent(window_, PE_ENABLECOMMAND, PUMP_POS_END, nullptr, Journal, nullptr);
    PumpAddEventEvent(window_, PE_DISABLECOMMAND, PUMP_POS_END, nullptr, Journal, nullptr);
    PPUMPHANDLER a = PumpAddCommandEvent(window_, kCommand, PUMP_POS_END, nullptr, Journal, nullptr);
    PPUMPHANDLER b = PumpAddCommandEvent(window_, kCommand, PUMP_POS_END, nullptr, Journal, nullptr);
    EXPECT_TRUE(PumpIsCommandEnabled(window_, kCommand));
    EXPECT_TRUE(PumpRemoveCommandEvent(window_, kCommand, a));
    EXPECT_TRUE(PumpIsCommandEnabled(window_, kCommand));
    EXPECT_TRUE(PumpRemoveCommandEvent(window_, kCommand, b));
    EXPECT_FALSE(PumpIsCommandEnabled(window_, kCommand));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"13718:310", "13719:310"}));
    // Controls come and go silently; removing from an unknown id fails.
    PPUMPHANDLER c = PumpAddControlNotifyEvent(window_, kControl, PUMP_POS_END, nullptr, Journal, nullptr);
    EXPECT_TRUE(PumpRemoveControlNotifyEvent(window_, kControl, c));
    EXPECT_EQ(g_calls.size(), 2u);
    EXPECT_FALSE(PumpRemoveEventEvent(window_, kEvent, nullptr));
    EXPECT_EQ(PlGetPendingError(), 1u);
    PlClearError();
}

TEST_F(BookDispatch, StateChangesRollBackWhatTheyLogged) {
    PPUMPHANDLER keep = AddNamed(window_, kEvent, "before"); // not in any state change
    ASSERT_TRUE(PumpPrepareForStateChange(window_));
    AddNamed(window_, kEvent, "outer1");
    ASSERT_TRUE(PumpPrepareForStateChange(window_));
    AddNamed(window_, kEvent, "inner");
    PumpFinishedStateChange(window_, TRUE); // the inner one succeeded
    PumpAddCommandEvent(window_, kCommand, PUMP_POS_END, nullptr, Journal, nullptr);
    PumpAddControlNotifyEvent(window_, kControl, PUMP_POS_END, nullptr, Journal, nullptr);
    PPUMPHANDLER gone = AddNamed(window_, kEvent, "removed-early");
    EXPECT_TRUE(PumpRemoveEventEvent(window_, kEvent, gone)); // takes its log entry along
    TraceLog().clear();
    PumpFinishedStateChange(window_, FALSE);
    // Newest first: control, command, then the outer event handler.
    std::vector<std::string> cleaned = TraceLines("Clean ");
    ASSERT_EQ(cleaned.size(), 3u);
    EXPECT_EQ(cleaned[0].rfind("Clean PIT_CONTROLNOTIFYEVENT", 0), 0u);
    EXPECT_EQ(cleaned[1].rfind("Clean PIT_COMMANDEVENT", 0), 0u);
    EXPECT_EQ(cleaned[2].rfind("Clean PIT_EVENTEVENT", 0), 0u);
    EXPECT_FALSE(PumpIsCommandEnabled(window_, kCommand));
    g_calls.clear();
    PumpRaiseObjectEvent(window_, kEvent, 0, 0, nullptr, nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"before", "inner"}));
    EXPECT_TRUE(PumpRemoveEventEvent(window_, kEvent, keep));
}

TEST_F(BookDispatch, HeadingsAreSharedByKeyAndName) {
    PHEADING a = PumpAddHeading(window_, 7, "Smith");
    PHEADING b = PumpAddHeading(window_, 7, "Smith");
    PHEADING other = PumpAddHeading(window_, 8, "Smith");
    PHEADING lower = PumpAddHeading(window_, 7, "smith");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->refs, 2u);
    EXPECT_NE(other, a);
    EXPECT_NE(lower, a);
    uintptr_t key = 0;
    LPCSTR name = nullptr;
    EXPECT_TRUE(PumpGetHeadingInfo(window_, a, &key, &name));
    EXPECT_EQ(key, 7u);
    EXPECT_STREQ(name, "Smith");
    PumpRemoveHeading(window_, a);
    EXPECT_EQ(a->refs, 1u);
    PumpRemoveHeading(window_, b); // freed now (ASan would see a later use)
    PHEADING again = PumpAddHeading(window_, 7, "Smith");
    EXPECT_EQ(again->refs, 1u);
    for (PHEADING h : {again, other, lower})
        PumpRemoveHeading(window_, h);
}

int32_t CALLBACK DestroyFromInside(PEVENTPARMBLOCK b, PSTATICEVENTDATA) {
    g_calls.push_back("destroyer");
    EXPECT_TRUE(PumpDestroy(b->hwnd));
    EXPECT_NE(PumpGetInstance(b->hwnd), nullptr); // kept while this handler runs
    return PUMP_CONTINUE;
}

TEST_F(BookDispatch, DestroyFromInsideAHandlerFinishesWhenItReturns) {
    PumpAddCommandEvent(window_, kCommand, PUMP_POS_END, nullptr, Journal, nullptr);
    PumpAddEventEvent(window_, kEvent, PUMP_POS_END, nullptr, DestroyFromInside, nullptr);
    AddNamed(window_, kEvent, "after");
    EXPECT_EQ(PumpRaiseObjectEvent(window_, kEvent, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    // The destruction stopped at the running handler, so the rest of its
    // list still ran; it finished when the raise returned.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"destroyer", "after"}));
    EXPECT_EQ(PumpGetInstance(window_), nullptr);
    // The window's procedure is still the engine's; with no engine it leaves
    // messages to the default procedure.
    EXPECT_EQ(SendMessageA(window_, WM_USER + 9, 0, 0), 0);
}

TEST_F(BookDispatch, DestroyOfTheWindowLetsGoOfItsProcedure) {
    AddNamed(window_, WM_DESTROY, "never"); // WM_DESTROY never reaches registrations
    AddNamed(window_, WM_USER + 4, "user");
    HWND w = window_;
    EXPECT_TRUE(PumpDisengage(w));
    SendMessageA(w, WM_USER + 4, 0, 0); // straight to the window's own procedure
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(HostLog().size(), 1u);
    EXPECT_TRUE(PumpEngage(w));
    HostLog().clear();
    DestroyWindow(w);
    EXPECT_TRUE(g_calls.empty());
    ASSERT_EQ(HostLog().size(), 1u);
    EXPECT_EQ(HostLog()[0].msg, static_cast<UINT>(WM_DESTROY));
}

std::vector<std::string> g_mci;

uint32_t CALLBACK FakeMci(LPCSTR command, LPSTR, uint32_t, HWND, uint32_t) {
    g_mci.emplace_back(command);
    return 0;
}

TEST_F(BookDispatch, SoundCompletionClosesTheDeviceOnlyWhenTheEntryIsSet) {
    AddNamed(window_, PUMP_MSG_MCINOTIFY, "never");
    EXPECT_EQ(SendMessageA(window_, PUMP_MSG_MCINOTIFY, 1, 2), 0); // no entry: nothing else happens
    g.mciSendString = FakeMci;
    EXPECT_EQ(SendMessageA(window_, PUMP_MSG_MCINOTIFY, 1, 2), 0);
    g.mciSendString = nullptr;
    EXPECT_EQ(g_mci, std::vector<std::string>{"close wav1"});
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(HostLog().empty());
}

int g_depth_reached;

int32_t CALLBACK RaiseAgain(PEVENTPARMBLOCK b, PSTATICEVENTDATA) {
    ++g_depth_reached;
    return PumpRaiseObjectEvent(b->hwnd, b->event, 0, 0, nullptr, nullptr);
}

TEST_F(BookDispatch, SelfRaisingChainStopsAtTheNestingCap) {
    g_depth_reached = 0;
    PumpAddEventEvent(window_, kEvent, PUMP_POS_END, nullptr, RaiseAgain, nullptr);
    EXPECT_EQ(PumpRaiseObjectEvent(window_, kEvent, 0, 0, nullptr, nullptr), PUMP_FAILED);
    EXPECT_EQ(PlGetPendingError(), 86u);
    EXPECT_EQ(g_depth_reached, PUMP_MAX_RAISE_DEPTH);
    PlClearError();
    // The depth is back to 0: a plain raise works again.
    AddNamed(window_, kOtherEvent, "plain");
    EXPECT_EQ(PumpRaiseObjectEvent(window_, kOtherEvent, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
}

} // namespace
