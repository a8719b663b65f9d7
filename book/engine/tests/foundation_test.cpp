// The foundation's mouse machine on the headless host: button presses,
// releases and clicks from synthesised input, auto-repeat and film buttons on
// the virtual clock, radio buttons and their menu marks, and the paint guard.
#include <string>
#include <vector>

#include "alm32b/foundation.h"
#include "book/engine/tests/engine_test_util.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/paint.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/menu.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

using namespace enginetest;

namespace {

struct Seen {
    uint32_t event;
    WPARAM wParam;
};
std::vector<Seen> g_seen;

int32_t CALLBACK Journal(PEVENTPARMBLOCK b, PSTATICEVENTDATA) {
    g_seen.push_back({b->event, b->wParam});
    return PUMP_CONTINUE;
}

std::vector<WPARAM> Clicks() {
    std::vector<WPARAM> out;
    for (const Seen &s : g_seen)
        if (s.event == PE_CLICK)
            out.push_back(s.wParam);
    return out;
}

size_t Count(uint32_t event) {
    size_t n = 0;
    for (const Seen &s : g_seen)
        n += s.event == event;
    return n;
}

int32_t CALLBACK ObjectJournal(PEVENTPARMBLOCK b, POBJECTTREE, POBJECTDATA) {
    g_seen.push_back({b->event, b->wParam});
    return PUMP_CONTINUE;
}

class BookFoundation : public EngineTest {
  protected:
    // Every timer of the engine runs on this clock (it exists before the
    // engine sets its film timer).
    BookFoundation() { clock.SetAutoStep(0); }
    testkit::VirtualClock clock;
    void SetUp() override {
        flags_ = FM_BUTTONS | FM_SELECTION | FM_COMMANDS;
        EngineTest::SetUp();
        g_seen.clear();
        for (uint32_t e : {PE_BUTTONPRESSED, PE_BUTTONRELEASED})
            ASSERT_TRUE(PumpAddEventEvent(window_, e, PUMP_POS_END, nullptr, Journal, nullptr));
        testkit::PumpUntilIdle();
    }
    void TearDown() override {
        ReleaseCapture();
        EngineTest::TearDown();
    }
    POBJECTTREE Add(uint32_t cls, uint32_t id, RECT r, uint32_t flags = 0, POBJECTTREE parent = nullptr) {
        OBJECTDATA d = Data(cls, id, r, flags | FMF_SHAREDBITMAP);
        POBJECTTREE node =
            PumpAppendChildObject(window_, parent ? parent : PumpGetRootObject(window_), &d, nullptr, nullptr);
        // Clicks reach the object whether raised at its point or performed on it.
        if (node) {
            EXPECT_TRUE(PumpAddObjectEvent(window_, node, PUMP_LIST_A, PUMP_POS_END, PE_CLICK, ObjectJournal));
        }
        return node;
    }
    void Press(int x, int y) {
        testkit::MouseDown(x, y);
        testkit::PumpUntilIdle();
    }
    void Move(int x, int y) {
        testkit::MouseMove(x, y);
        testkit::PumpUntilIdle();
    }
    void Release(int x, int y) {
        testkit::MouseUp(x, y);
        testkit::PumpUntilIdle();
    }
};

TEST_F(BookFoundation, PressAndReleaseClickOnceAndOnlyOnAnEnabledButton) {
    struct Case {
        const char *what;
        uint32_t cls, flags;
        size_t clicks;
    } cases[] = {
        {"push button", FM_CLASS_BUTTON, 0, 1},
        {"check box", FM_CLASS_CHECKBOX, 0, 1},
        {"disabled button", FM_CLASS_BUTTON, FMF_DISABLED, 0},
        {"checked radio", FM_CLASS_RADIO, FMF_CHECKED, 0},
        {"plain object", PUMP_CLASS_PLAIN, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        g_seen.clear();
        POBJECTTREE b = Add(c.cls, 7, RECT{10, 10, 50, 30}, c.flags);
        ASSERT_TRUE(b);
        Press(20, 20);
        EXPECT_EQ(GetCapture(), window_);
        EXPECT_EQ(Count(PE_BUTTONPRESSED), c.clicks);
        EXPECT_EQ((PumpObjectAttributes(b)->flags & FMF_PRESSED) != 0, c.clicks != 0);
        Release(20, 20);
        EXPECT_EQ(GetCapture(), HWND());
        EXPECT_EQ(Clicks(), std::vector<WPARAM>(c.clicks, 0));
        EXPECT_FALSE(PumpObjectAttributes(b)->flags & FMF_PRESSED);
        ASSERT_TRUE(PumpRemoveObjectTree(window_, b));
    }
}

TEST_F(BookFoundation, LeavingThePressedButtonCancelsAndComingBackClicks) {
    POBJECTTREE b = Add(FM_CLASS_BUTTON, 7, RECT{10, 10, 50, 30});
    ASSERT_TRUE(b);
    Press(20, 20);
    Move(80, 80);
    EXPECT_FALSE(PumpObjectAttributes(b)->flags & FMF_PRESSED);
    EXPECT_EQ(Count(PE_BUTTONRELEASED), 1u);
    Release(80, 80);
    EXPECT_TRUE(Clicks().empty());

    Press(20, 20);
    Move(80, 80);
    Move(21, 21);
    EXPECT_TRUE(PumpObjectAttributes(b)->flags & FMF_PRESSED);
    Release(21, 21);
    EXPECT_EQ(Clicks(), std::vector<WPARAM>{0});
    // The machine is armed again for the next press.
    g_seen.clear();
    testkit::Click(window_, 15, 15);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Clicks(), std::vector<WPARAM>{0});
}

TEST_F(BookFoundation, AutoRepeatClicksAfterTheFirstDelay) {
    POBJECTTREE b = Add(FM_CLASS_BUTTON, 7, RECT{10, 10, 50, 30}, FMF_REPEAT);
    ASSERT_TRUE(b);
    // Released before the first delay: one plain click.
    Press(20, 20);
    testkit::AdvanceAndPump(clock, FM_REPEAT_FIRST_MS - 5);
    Release(20, 20);
    EXPECT_EQ(Clicks(), std::vector<WPARAM>{0});

    // Held: nothing until 245 ms, then wParam 1 every 55 ms and 2 at the end.
    g_seen.clear();
    Press(20, 20);
    testkit::AdvanceAndPump(clock, FM_REPEAT_FIRST_MS);
    EXPECT_TRUE(Clicks().empty());
    testkit::AdvanceAndPump(clock, 3 * FM_REPEAT_NEXT_MS);
    EXPECT_EQ(Clicks(), (std::vector<WPARAM>{1, 1, 1}));
    Release(20, 20);
    EXPECT_EQ(Clicks(), (std::vector<WPARAM>{1, 1, 1, 2}));
    // No repeat timer outlives the press.
    g_seen.clear();
    testkit::AdvanceAndPump(clock, 10 * FM_REPEAT_NEXT_MS);
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(BookFoundation, ADoubleClickCountsAsTwoPresses) {
    SetClassLongA(window_, GCL_STYLE, static_cast<LONG>(GetClassLongA(window_, GCL_STYLE) | CS_DBLCLKS));
    ASSERT_TRUE(Add(FM_CLASS_BUTTON, 7, RECT{10, 10, 50, 30}));
    testkit::DoubleClick(window_, 20, 20);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Count(PE_BUTTONPRESSED), 2u);
    EXPECT_EQ(Clicks().size(), 2u);
}

TEST_F(BookFoundation, RadioClickMovesTheCheckAndTheMenuMarks) {
    HMENU menu = CreateMenu();
    for (UINT id : {201u, 202u})
        AppendMenuA(menu, MF_STRING, id, "item");
    ASSERT_TRUE(SetMenu(window_, menu));
    for (UINT id : {201u, 202u})
        ASSERT_TRUE(PumpAddCommandEvent(window_, id, PUMP_POS_END, nullptr, Journal, nullptr));
    POBJECTTREE group = Add(PUMP_CLASS_PLAIN, 1, RECT{0, 0, 200, 100});
    POBJECTTREE first = Add(FM_CLASS_RADIO, 201, RECT{10, 10, 40, 30}, FMF_COMMAND | FMF_CHECKED, group);
    POBJECTTREE second = Add(FM_CLASS_RADIO, 202, RECT{50, 10, 80, 30}, FMF_COMMAND, group);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(GetMenuState(menu, 201, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));

    testkit::Click(window_, 60, 20);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(PumpObjectAttributes(first)->flags & FMF_CHECKED);
    EXPECT_TRUE(PumpObjectAttributes(second)->flags & FMF_CHECKED);
    EXPECT_EQ(GetMenuState(menu, 201, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(menu, 202, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    // The command button raised its command.
    EXPECT_EQ(Count(WM_COMMAND), 1u);

    // The command from the menu checks the radio the same way.
    SendMessageA(window_, WM_COMMAND, 201, 0);
    EXPECT_TRUE(PumpObjectAttributes(first)->flags & FMF_CHECKED);
    EXPECT_FALSE(PumpObjectAttributes(second)->flags & FMF_CHECKED);
    SetMenu(window_, HMENU());
    DestroyMenu(menu);
}

TEST_F(BookFoundation, CommandButtonsFollowTheirCommand) {
    // No handler for the command: the button starts disabled; a radio
    // command button needs the window menu.
    POBJECTTREE b = Add(FM_CLASS_BUTTON, 301, RECT{10, 10, 40, 30}, FMF_COMMAND);
    ASSERT_TRUE(b);
    EXPECT_TRUE(PumpObjectAttributes(b)->flags & FMF_DISABLED);
    PumpRaiseObjectEvent(window_, PE_ENABLECOMMAND, 301, 0, nullptr, nullptr);
    EXPECT_FALSE(PumpObjectAttributes(b)->flags & FMF_DISABLED);
    PumpRaiseObjectEvent(window_, PE_DISABLECOMMAND, 302, 0, nullptr, nullptr);
    EXPECT_FALSE(PumpObjectAttributes(b)->flags & FMF_DISABLED);
    PumpRaiseObjectEvent(window_, PE_DISABLECOMMAND, 301, 0, nullptr, nullptr);
    EXPECT_TRUE(PumpObjectAttributes(b)->flags & FMF_DISABLED);

    PlClearError();
    EXPECT_EQ(Add(FM_CLASS_RADIO, 302, RECT{50, 10, 80, 30}, FMF_COMMAND), nullptr);
    EXPECT_EQ(PlGetPendingError(), 5u);
    PlClearError();
}

TEST_F(BookFoundation, FilmsStepHoldAndLoopOrFinish) {
    POBJECTTREE loop = Add(FM_CLASS_FILMBUTTON, 1, RECT{10, 10, 30, 30});
    POBJECTTREE once = Add(FM_CLASS_FILMONCE, 2, RECT{40, 10, 60, 30});
    ASSERT_TRUE(loop && once);
    PumpObjectAttributes(loop)->flags |= FMF_CHECKED;
    PumpObjectAttributes(once)->flags |= FMF_CHECKED;
    auto frame = [](POBJECTTREE n) { return FmFilm(PumpObjectAttributes(n))->frame; };
    testkit::AdvanceAndPump(clock, FM_FILM_TICK_MS); // switched on: frame 0
    EXPECT_EQ(frame(loop), 0u);
    testkit::AdvanceAndPump(clock, 5 * FM_FILM_TICK_MS);
    EXPECT_EQ(frame(loop), 5u);
    testkit::AdvanceAndPump(clock, 40 * FM_FILM_TICK_MS); // 45 ticks after the start: still held
    EXPECT_EQ(frame(loop), 11u);
    EXPECT_FALSE(PumpObjectAttributes(once)->flags & FMF_FILMDONE);
    testkit::AdvanceAndPump(clock, FM_FILM_TICK_MS); // the 46th: past 5000 ms
    EXPECT_EQ(frame(loop), 0u);
    EXPECT_EQ(frame(once), 11u);
    EXPECT_TRUE(PumpObjectAttributes(once)->flags & FMF_FILMDONE);
    testkit::AdvanceAndPump(clock, 3 * FM_FILM_TICK_MS);
    EXPECT_EQ(frame(loop), 3u);
    EXPECT_EQ(frame(once), 11u);
    // The owner clears the mark: the one-shot film starts again.
    PumpObjectAttributes(once)->flags &= ~FMF_FILMDONE;
    testkit::AdvanceAndPump(clock, FM_FILM_TICK_MS);
    EXPECT_EQ(frame(once), 0u);
}

// The film's paint copies the cell of the state: frame k is cell 3 + k of
// a strip of fifteen cells (normal, pressed, disabled, twelve frames).
TEST_F(BookFoundation, AFilmPaintsTheCellOfItsFrame) {
    constexpr int kCell = 4, kCells = 15;
    HDC screen = GetDC(HWND());
    HBITMAP strip = CreateCompatibleBitmap(screen, kCell * kCells, kCell);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, strip);
    auto colour = [](int cell) { return RGB(10 * cell, 255 - 10 * cell, 40); };
    for (int c = 0; c < kCells; ++c) {
        HBRUSH b = CreateSolidBrush(colour(c));
        RECT r{c * kCell, 0, (c + 1) * kCell, kCell};
        FillRect(mem, &r, b);
        DeleteObject(b);
    }
    SelectObject(mem, old);
    DeleteDC(mem);
    POBJECTTREE film = Add(FM_CLASS_FILMBUTTON, 1, RECT{0, 0, kCell, kCell});
    ASSERT_TRUE(film);
    POBJECTDATA d = PumpObjectAttributes(film);
    FmSetBitmap(d, strip);
    auto painted = [&] {
        HDC target = CreateCompatibleDC(screen);
        HBITMAP canvas = CreateCompatibleBitmap(screen, kCell, kCell);
        HGDIOBJ was = SelectObject(target, canvas);
        PumpFMFilmButtonFastPaint(window_, target, film, d, 0);
        COLORREF c = GetPixel(target, 1, 1);
        SelectObject(target, was);
        DeleteObject(canvas);
        DeleteDC(target);
        return c;
    };
    EXPECT_EQ(painted(), colour(0)); // not running: the normal cell
    d->flags |= FMF_CHECKED;
    testkit::AdvanceAndPump(clock, FM_FILM_TICK_MS);
    EXPECT_EQ(painted(), colour(3)); // frame 0
    testkit::AdvanceAndPump(clock, 4 * FM_FILM_TICK_MS);
    EXPECT_EQ(painted(), colour(7)); // frame 4
    d->flags |= FMF_DISABLED;
    EXPECT_EQ(painted(), colour(2));
    d->flags &= ~(FMF_DISABLED | FMF_CHECKED);
    FmSetBitmap(d, HBITMAP());
    ReleaseDC(HWND(), screen);
    DeleteObject(strip);
}

// A paint handler that runs a nested message loop while the window is
// invalid again: the nested WM_PAINT must not spin, and the region comes
// back once the outer paint has ended.
int g_paints = 0;
int32_t CALLBACK NestedLoop(PEVENTPARMBLOCK b, PSTATICEVENTDATA) {
    if (++g_paints == 1) {
        InvalidateRect(b->hwnd, nullptr, FALSE);
        testkit::PumpUntilIdle(200);
    }
    return PUMP_CONTINUE;
}

TEST_F(BookFoundation, APaintInsideAPaintIsDeferredNotSpun) {
    g_paints = 0;
    ASSERT_TRUE(PumpAddEventEvent(window_, PE_BEGINPAINT, PUMP_POS_END, nullptr, NestedLoop, nullptr));
    InvalidateRect(window_, nullptr, FALSE);
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_paints, 2);
    RECT r{};
    EXPECT_FALSE(GetUpdateRect(window_, &r, FALSE));
}

TEST_F(BookFoundation, SizeKeepsTheRootOnTheClientArea) {
    ASSERT_TRUE(PumpAddEventEvent(window_, PE_WINDOWSIZED, PUMP_POS_END, nullptr, Journal, nullptr));
    SetWindowPos(window_, HWND(), 0, 0, 150, 90, SWP_NOMOVE | SWP_NOZORDER);
    testkit::PumpUntilIdle();
    RECT client{};
    GetClientRect(window_, &client);
    EXPECT_EQ(PumpObjectAttributes(PumpGetRootObject(window_))->rect.right, client.right);
    EXPECT_EQ(PumpObjectAttributes(PumpGetRootObject(window_))->rect.bottom, client.bottom);
    EXPECT_GE(Count(PE_WINDOWSIZED), 1u);
}

} // namespace
