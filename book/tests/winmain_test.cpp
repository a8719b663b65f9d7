// The book as a program, in the test process: WinMain with the language
// module, the book window and its loop, answered by the test kit's responder
// at each idle moment; a stage named to fail unwinds what was done.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "alm32b/globals.h"
#include "alm32b/section.h"
#include "alm32b/shell.h"
#include "platform/kernel/registry.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

std::vector<std::string> g_journal;

void Journal(const char *line) { g_journal.emplace_back(line); }

// The place of the first journal line from `from` on that starts with text;
// -1 when none.
long Find(const std::string &text, long from = 0) {
    if (from < 0)
        return -1;
    auto it = std::find_if(g_journal.begin() + from, g_journal.end(),
                           [&](const std::string &l) { return l.rfind(text, 0) == 0; });
    return it == g_journal.end() ? -1 : it - g_journal.begin();
}

HWND BookWindow() { return FindWindowA("VoDoza", nullptr); }

class BookProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
        g_journal.clear();
        PumpSetTraceProc(Journal);
        BookSetFailStage("");
    }
    void TearDown() override {
        PumpSetTraceProc(nullptr);
        BookSetFailStage("");
        testkit::ClearResponses();
        PlClearError();
        EXPECT_FALSE(BookWindow());
        WNDCLASSA wc{};
        EXPECT_FALSE(GetClassInfoA(HINSTANCE(), "VoDoza", &wc));
    }
    // Answers message boxes (the failure reports) with Enter.
    static void AnswerBoxes(int count) {
        for (int i = 0; i < count; ++i)
            testkit::Respond("press Enter on a report", [] { testkit::KeyPress(VK_RETURN); });
    }
};

TEST_F(BookProgram, StartsRunsTheDeferredInitialisationAndEndsAtClose) {
    bool checked = false;
    testkit::Respond("look at the book, then close it", [&] {
        HWND window = BookWindow();
        ASSERT_TRUE(window);
        EXPECT_TRUE(IsWindowVisible(window));
        HMENU menu = GetMenu(window);
        ASSERT_TRUE(menu);
        EXPECT_GE(GetMenuItemCount(menu), 4);
        PBOOKINST inst = BookGetInstance(window);
        ASSERT_TRUE(inst);
        EXPECT_EQ(inst->fStarted, 1);
        EXPECT_EQ(inst->fMenuBar, 1);
        EXPECT_EQ(inst->nFindScope, 2000);
        EXPECT_EQ(inst->hPool, -1);
        EXPECT_EQ(inst->undoFlags[0], 1);
        EXPECT_TRUE(inst->fLoggedOn);
        // Section types in their order of start.
        std::vector<uint32_t> types;
        for (PSECTIONTYPE t = inst->pSectionTypes; t; t = t->next) {
            EXPECT_EQ(t->magic, BOOK_SECTION_TYPE_MAGIC);
            types.push_back(t->dwSectionType);
        }
        EXPECT_EQ(types, (std::vector<uint32_t>{DBID_FALLBACK, DBID_FRONTCOVER, DBID_DIVIDER, DBID_BACKCOVER}));
        // 5348 ran first and registered the book's handlers in order; the
        // start-up command and the splash clear were posted and ran.
        long deferred = Find("Add event 5348");
        long button = Find("Add event 513 ", deferred), startup = Find("Add event 5353", button),
             exit = Find("Add command 1019", startup), splash = Find("Add event 5393", exit);
        EXPECT_GE(deferred, 0);
        EXPECT_GE(button, 0);
        EXPECT_GE(startup, 0);
        EXPECT_GE(exit, 0);
        EXPECT_GE(splash, 0);
        EXPECT_GE(Find("Remove event 5393"), 0);
        EXPECT_EQ(g.pszWindowClass, std::string("VoDoza"));
        EXPECT_TRUE(g.hMainAccel);
        checked = true;
        PostMessageA(window, WM_CLOSE, 0, 0);
    });
    char line[] = "";
    EXPECT_EQ(WinMain(HINSTANCE(), HINSTANCE(), line, SW_SHOWNORMAL), 1);
    EXPECT_TRUE(checked);
}

TEST_F(BookProgram, FileExitPostsTheCloseAndEndsTheBook) {
    testkit::Respond("choose File > Exit", [] { PostMessageA(BookWindow(), WM_COMMAND, 1019, 0); });
    char line[] = "";
    EXPECT_EQ(WinMain(HINSTANCE(), HINSTANCE(), line, SW_SHOWNORMAL), 1);
}

TEST_F(BookProgram, AFailureAtAnyStageUnwindsWhatWasDone) {
    const char *const stages[] = {
        "WinMain.process",
        "BookMgrInit",
        "WinMain.bitmaps",
        "WinMain.counts",
        "BookInstanceStart.switches",
        "BookInstanceStart.instance",
        "BookInstanceStart.store",
        "BookInstanceStart.class",
        "BookInstanceStart.services",
        "BookInstanceStart.menu",
        "Book_OnCreate.instance",
        "Book_OnCreate.engine",
        "Book_OnCreate.deferred",
        "Book_OnCreate.fallback",
        "Book_OnCreate.types",
        "Book_OnCreate.paint",
        "BookInstanceStart.window",
        "BookInstanceStart.callbacks",
        "BookInstanceStart.hook",
        "Book_OnDeferredInit.handlers",
        "Book_OnDeferredInit.timers",
        "Book_OnDeferredInit.logon",
        "Book_OnDeferredInit.mail",
    };
    for (const char *stage : stages) {
        SCOPED_TRACE(stage);
        BookSetFailStage(stage);
        AnswerBoxes(8);
        char line[] = "";
        int32_t result = WinMain(HINSTANCE(), HINSTANCE(), line, SW_SHOWNORMAL);
        // A failed deferred initialisation quits the loop: the book ends.
        if (std::string(stage).rfind("Book_OnDeferredInit", 0) != 0) {
            EXPECT_EQ(result, 0);
        }
        testkit::ClearResponses();
        EXPECT_FALSE(BookWindow());
        WNDCLASSA wc{};
        EXPECT_FALSE(GetClassInfoA(HINSTANCE(), "VoDoza", &wc));
        MSG msg{};
        EXPECT_FALSE(PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) << msg.message;
    }
}

TEST_F(BookProgram, ALongRestartNumberIsRefused) {
    AnswerBoxes(8);
    char line[] = "-restart:123456789012345678901234567890123 BOOK";
    EXPECT_EQ(WinMain(HINSTANCE(), HINSTANCE(), line, SW_SHOWNORMAL), 0);
}

TEST_F(BookProgram, AnAddInThatCannotLoadIsReportedAndSkipped) {
    // A value with a path separator is refused like a missing library.
    HKEY key{};
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Zorva\\Almerind\\97.1\\Sections", &key), 0);
    const char value[] = "..\\evil.dll";
    RegSetValueExA(key, "Evil", 0, REG_SZ, reinterpret_cast<const BYTE *>(value), sizeof value);
    RegCloseKey(key);
    std::string shown;
    testkit::Respond("read message 8002", [&] {
        shown = testkit::ControlText(0xFFFF);
        testkit::KeyPress(VK_RETURN);
    });
    testkit::Respond("close the book", [] { PostMessageA(BookWindow(), WM_CLOSE, 0, 0); });
    char line[] = "";
    EXPECT_EQ(WinMain(HINSTANCE(), HINSTANCE(), line, SW_SHOWNORMAL), 1);
    EXPECT_NE(shown.find("Evil"), std::string::npos) << shown;
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Zorva\\Almerind\\97.1\\Sections");
}

} // namespace
