// The About box, Today and dropped files on the running book.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "alm32b/commands.h"
#include "alm32b/cutout.h"
#include "alm32b/globals.h"
#include "alm32b/shell.h"
#include "book/tests/book_run.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/drop_kit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/dropfiles.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

using booktest::BookWindow;
using booktest::RunBook;

struct Seen {
    int count = 0;
    WPARAM wParam = 0;
    PSECTIONINST section = reinterpret_cast<PSECTIONINST>(uintptr_t{1});
    DATETIME date{};
    std::string requested;
};
Seen g_seen;

int32_t CALLBACK NoteTurn(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    ++g_seen.count;
    g_seen.wParam = block->wParam;
    // The request every raiser of 5444 shares: no section for Today.
    const auto *request = reinterpret_cast<const TURNTODATE *>(block->lParam);
    g_seen.section = request->section;
    g_seen.date = request->date;
    return PUMP_CONTINUE;
}

// Runs after the drop handler: what it left in the requested file.
int32_t CALLBACK NoteRequested(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    char text[300] = "";
    PBOOKINST inst = BookGetInstance(block->hwnd);
    RsGetFileNameText(reinterpret_cast<const VIRTUALFILE *>(&inst->vfRequested), text, sizeof text);
    g_seen.requested = text;
    ++g_seen.count;
    return PUMP_CONTINUE;
}

class BookTools : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
        g_seen = Seen{};
    }
    void TearDown() override {
        testkit::ClearResponses();
        PlClearError();
    }
};

TEST_F(BookTools, TheAboutBoxShowsItsPictureAndClosesWithOK) {
    bool framed = false;
    std::string caption;
    RunBook([&](HWND window) {
        testkit::Respond("look at the About box, press OK", [&] {
            HWND dialog = testkit::ActiveDialog();
            ASSERT_TRUE(dialog);
            char text[64] = "";
            GetWindowTextA(dialog, text, sizeof text);
            caption = text;
            framed = IsWindowVisible(GetDlgItem(dialog, 104));
            testkit::PressButton(IDOK);
        });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_HELPABOUT, 0);
    });
    EXPECT_TRUE(framed);
    EXPECT_NE(caption.find("Almerind"), std::string::npos) << caption;
}

TEST_F(BookTools, TodayTurnsToTheDateOfNow) {
    RunBook([&](HWND window) {
        PumpAddEventEvent(window, BE_TURNTODATE, PUMP_POS_END, nullptr, NoteTurn, nullptr);
        SendMessageA(window, WM_COMMAND, BOOK_CMD_TODAY, 0);
    });
    EXPECT_EQ(g_seen.count, 1);
    EXPECT_EQ(g_seen.wParam, 1u);
    EXPECT_EQ(g_seen.section, nullptr);
    DATETIME now{};
    PlGetNow(&now);
    EXPECT_EQ(g_seen.date.year, now.year);
}

TEST_F(BookTools, ADropOpensTheFirstFile) {
    std::string asked;
    RunBook([&](HWND window) {
        EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
        testkit::Respond("the dropped book is missing: make none", [&] {
            asked = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDNO);
        });
        ASSERT_TRUE(testkit::DropFiles(window, {"C:\\Books\\First.AL4", "C:\\Books\\Second.AL4"}));
        testkit::PumpUntilIdle();
    });
    EXPECT_NE(asked.find("First.AL4"), std::string::npos) << asked;
    EXPECT_EQ(asked.find("Second.AL4"), std::string::npos) << asked;
}

TEST_F(BookTools, TheTextFormNamesAFileAndAnEmptyDropOpensNothing) {
    std::string asked;
    RunBook([&](HWND window) {
        PumpAddEventEvent(window, WM_DROPFILES, PUMP_POS_END, nullptr, NoteRequested, nullptr);
        testkit::Respond("the named book is missing: make none", [&] {
            asked = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDNO);
        });
        SendMessageA(window, BOOK_MSG_DROPFILES, reinterpret_cast<WPARAM>("C:\\Books\\Named.AL4"), 0);
        ASSERT_TRUE(testkit::DropFiles(window, {}));
        testkit::PumpUntilIdle();
    });
    // The open answered the named file; the empty drop stopped before it.
    EXPECT_NE(asked.find("Named.AL4"), std::string::npos) << asked;
    EXPECT_EQ(g_seen.count, 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

TEST_F(BookTools, ANameTooLongForTheBookIsRefusedNotCut) {
    std::string shown;
    RunBook([&](HWND window) {
        PumpAddEventEvent(window, WM_DROPFILES, PUMP_POS_END, nullptr, NoteRequested, nullptr);
        testkit::Respond("read the refusal", [&] {
            shown = testkit::ControlText(0xFFFF);
            testkit::KeyPress(VK_RETURN);
        });
        ASSERT_TRUE(testkit::DropFiles(window, {"C:\\" + std::string(300, 'a') + ".AL4"}));
        testkit::PumpUntilIdle();
    });
    EXPECT_EQ(g_seen.count, 0);
    EXPECT_FALSE(shown.empty());
}

} // namespace
