// Import and export close the book's team-mail session while they run and
// open it again afterwards, with the team-mail stand-in loaded: the session
// at the section type's begin event, the closes the book announces, and a
// message sent once the command is over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "book/exchange/tests/exchange_test_util.h"

namespace {

using namespace exchangetest;
namespace fs = std::filesystem;

// What the handlers below saw during one command.
struct Seen {
    int stops = 0;              // closes of the session (event 5406)
    int begins = 0;             // the section type was asked to begin
    uintptr_t sessionAtWork{1}; // the session while the work began
};
Seen g_seen;

int32_t CALLBACK CountStop(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    ++g_seen.stops;
    return PUMP_CONTINUE;
}

int32_t CALLBACK NoteSession(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    ++g_seen.begins;
    g_seen.sessionAtWork = BookGetInstance(block->hwnd)->hMailSession;
    return PUMP_CONTINUE;
}

class MailDuringExchange : public ExchangeTest {
  protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("zvtmr11.so"));
        const char *data = std::getenv("KESTRANE_DATA_DIR");
        ASSERT_TRUE(data);
        outbox_ = fs::path(data) / "mail" / "outbox";
    }
    size_t Sent() const {
        size_t count = 0;
        if (fs::exists(outbox_))
            for (const auto &e : fs::directory_iterator(outbox_))
                count += e.is_regular_file();
        return count;
    }
    fs::path outbox_;
};

TEST_F(MailDuringExchange, ImportAndExportCloseTheSessionWhileTheyRunAndOpenItAfter) {
    const std::string contacts = Copy("contacts.csv", "contacts.csv");
    ASSERT_TRUE(testkit::WriteFile(File("old.txt"), "keep me\r\n"));
    const struct {
        const char *name;
        UINT command;
        uint32_t beginEvent;
        std::string path;
        int overwrite; // the answer to the overwrite question, 0 when none comes
        int32_t result;
        int begins;
    } cases[] = {
        {"import", BOOK_CMD_FILEIMPORT, BE_IMPORTBEGIN, contacts, 0, PUMP_CONTINUE, 1},
        {"export", BOOK_CMD_FILEEXPORT, BE_EXPORTBEGIN, File("out.txt"), 0, PUMP_CONTINUE, 1},
        // The dialog's OK closed the session, but no export follows.
        {"export not replacing", BOOK_CMD_FILEEXPORT, BE_EXPORTBEGIN, File("old.txt"), IDNO, PUMP_HANDLED, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const size_t sentBefore = Sent();
        Run([&](HWND window) {
            PBOOKINST inst = BookGetInstance(window);
            ASSERT_TRUE(inst->hMailSession) << "the stand-in gave the book a session";
            g_seen = Seen{};
            PPUMPHANDLER stop = PumpAddEventEvent(window, BE_ENDSENDMAIL, PUMP_POS_FRONT, nullptr, CountStop, nullptr);
            PPUMPHANDLER begin = PumpAddEventEvent(window, c.beginEvent, PUMP_POS_FRONT, nullptr, NoteSession, nullptr);
            ASSERT_TRUE(stop && begin);
            const int overwrite = c.overwrite;
            EXPECT_EQ(RunCommand(window, c.command, c.path, {},
                                 [overwrite] {
                                     if (overwrite)
                                         AnswerBox(nullptr, overwrite);
                                 }),
                      c.result)
                << PlGetPendingError();
            PumpRemoveEventEvent(window, c.beginEvent, begin);
            EXPECT_EQ(g_seen.begins, c.begins);
            if (c.begins) {
                EXPECT_EQ(g_seen.sessionAtWork, 0u) << "no session while the work runs";
            }
            EXPECT_EQ(g_seen.stops, 1);
            EXPECT_TRUE(inst->hMailSession) << "the session is open again";
            // The mail commands are back, once each: one dialog, one message.
            testkit::Respond("send", [] { testkit::PressButton(IDOK); });
            EVENTPARMBLOCK block{};
            EXPECT_EQ(PumpRaiseObjectEvent(window, WM_COMMAND, BOOK_CMD_SENDMAIL, 0, nullptr, &block), PUMP_CONTINUE);
            testkit::PumpUntilIdle();
            EXPECT_EQ(testkit::PendingResponses(), 0u);
            PumpRemoveEventEvent(window, BE_ENDSENDMAIL, stop);
        });
        EXPECT_EQ(Sent(), sentBefore + 1);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(MailDuringExchange, ACancelledDialogLeavesTheSessionAlone) {
    Run([&](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        const uintptr_t session = inst->hMailSession;
        ASSERT_TRUE(session);
        g_seen = Seen{};
        PPUMPHANDLER stop = PumpAddEventEvent(window, BE_ENDSENDMAIL, PUMP_POS_FRONT, nullptr, CountStop, nullptr);
        testkit::Respond("cancel the file dialog", [] { testkit::PressButton(IDCANCEL); });
        EXPECT_EQ(PumpRaiseObjectEvent(window, WM_COMMAND, BOOK_CMD_FILEEXPORT, 0, nullptr, nullptr), PUMP_HANDLED);
        PumpRemoveEventEvent(window, BE_ENDSENDMAIL, stop);
        EXPECT_EQ(g_seen.stops, 0);
        EXPECT_EQ(inst->hMailSession, session);
    });
}

} // namespace
