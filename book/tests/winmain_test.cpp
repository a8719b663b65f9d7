// The book as a program, in the test process: WinMain with the language
// module, the book window and its loop, answered by the test kit's responder
// at each idle moment; a stage named to fail unwinds what was done.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/globals.h"
#include "alm32b/section.h"
#include "alm32b/shell.h"
#include "book/tests/book_run.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

using booktest::BookWindow;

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

class BookProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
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

TEST(BookOdbc, TheOdbcModulesAreBoundWhenTheProgramDirectoryHasThem) {
    // Without them nothing is bound, and nothing is reported unless asked.
    EXPECT_FALSE(BookBindODBC(FALSE));
    EXPECT_FALSE(PlIsErrorPending());
    EXPECT_FALSE(BookBindODBC(TRUE));
    EXPECT_EQ(PlGetPendingError(), 38u);
    PlClearError();
    EXPECT_FALSE(g.odbcLibraries[BOOK_ODBC_MANAGER] || g.odbcLibraries[BOOK_ODBC_INSTALLER]);

    ASSERT_TRUE(testkit::CopyFromBuild("odbc.so"));
    ASSERT_TRUE(testkit::CopyFromBuild("odbccp.so"));
    ASSERT_TRUE(BookBindODBC(FALSE));
    for (int i = 0; i <= BOOK_ODBC_GET_PROFILE; ++i)
        EXPECT_TRUE(g.odbcEntries[i]) << i;
    EXPECT_EQ(g.odbcEntries[BOOK_ODBC_FETCH],
              reinterpret_cast<void *>(GetProcAddress(g.odbcLibraries[BOOK_ODBC_MANAGER], "SQLFetch")));
    EXPECT_EQ(
        g.odbcEntries[BOOK_ODBC_GET_PROFILE],
        reinterpret_cast<void *>(GetProcAddress(g.odbcLibraries[BOOK_ODBC_INSTALLER], "SQLGetPrivateProfileString")));
    EXPECT_EQ(g.odbcSetupEntries[BOOK_ODBC_SETUP_DRIVER_CONNECT],
              reinterpret_cast<void *>(GetProcAddress(g.odbcLibraries[BOOK_ODBC_MANAGER], "SQLDriverConnect")));
    EXPECT_TRUE(BookBindODBC(TRUE)); // bound already
    BookMgrUninit();
    EXPECT_FALSE(g.odbcLibraries[BOOK_ODBC_MANAGER] || g.odbcLibraries[BOOK_ODBC_INSTALLER]);
}

TEST_F(BookProgram, StartsRunsTheDeferredInitialisationAndEndsAtClose) {
    bool checked = false;
    testkit::Respond("look at the book, then close it", [&] {
        HWND window = BookWindow();
        ASSERT_TRUE(window);
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_FALSE(FindWindowA("__VYSplash", nullptr)); // shown at the start, gone at 5393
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

TEST_F(BookProgram, TheHelpFilesAreRegisteredAndHelpQuitsAtTheEnd) {
    ASSERT_TRUE(testkit::CopyFromBuild("zvhlpo11.so"));
    HMODULE help = LoadLibraryA("ZVHLPO11.DLL");
    ASSERT_TRUE(help);
    typedef uint32_t (*Query)();
    auto command = reinterpret_cast<Query>(GetProcAddress(help, "HelpLastCommand"));
    auto data = reinterpret_cast<Query>(GetProcAddress(help, "HelpLastData"));
    ASSERT_TRUE(command && data);
    uint32_t atIdle = 0, dataAtIdle = 0;
    testkit::Respond("see the help registration", [&] {
        atIdle = command();
        dataAtIdle = data();
        PostMessageA(BookWindow(), WM_CLOSE, 0, 0);
    });
    char line[] = "";
    EXPECT_EQ(WinMain(HINSTANCE(), HINSTANCE(), line, SW_SHOWNORMAL), 1);
    EXPECT_EQ(atIdle, 9u);
    EXPECT_EQ(dataAtIdle, 16856u);
    EXPECT_EQ(command(), 2u); // HELP_QUIT from the window's destruction
    FreeLibrary(help);
}

TEST_F(BookProgram, F1AsksForContextHelpUnlessCtrlIsDown) {
    uint32_t before = 0, afterF1 = 0, afterCtrlF1 = 0;
    HWND asked{};
    auto count = [] {
        PLHELPREQUEST r{};
        PlGetLastHelpRequest(&r);
        return r.count;
    };
    testkit::Respond("press F1, then Ctrl+F1", [&] {
        HWND window = BookWindow();
        SetActiveWindow(window);
        SetFocus(window);
        before = count();
        testkit::KeyPress(VK_F1);
        testkit::PumpUntilIdle();
        afterF1 = count();
        PLHELPREQUEST r{};
        PlGetLastHelpRequest(&r);
        asked = r.window;
        testkit::KeyDown(VK_CONTROL);
        testkit::KeyPress(VK_F1);
        testkit::KeyUp(VK_CONTROL);
        testkit::PumpUntilIdle();
        afterCtrlF1 = count();
        PostMessageA(window, WM_CLOSE, 0, 0);
    });
    char line[] = "";
    EXPECT_EQ(WinMain(HINSTANCE(), HINSTANCE(), line, SW_SHOWNORMAL), 1);
    EXPECT_EQ(afterF1, before + 1);
    EXPECT_TRUE(asked);
    EXPECT_EQ(afterCtrlF1, afterF1);
}

TEST_F(BookProgram, TheWindowKeepsItsMinimumSizeUnlessGriefIsSet) {
    MINMAXINFO plain{}, grief{};
    testkit::Respond("ask for the tracking sizes", [&] {
        HWND window = BookWindow();
        SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&plain));
        PlWriteSettingInt("Software\\Zorva\\Almerind\\97.1\\UserSetup", "Grief", 1, g.pszIniFile, PL_STORE_USER);
        SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&grief));
        PlWriteSettingInt("Software\\Zorva\\Almerind\\97.1\\UserSetup", "Grief", 0, g.pszIniFile, PL_STORE_USER);
        PostMessageA(window, WM_CLOSE, 0, 0);
    });
    char line[] = "";
    EXPECT_EQ(WinMain(HINSTANCE(), HINSTANCE(), line, SW_SHOWNORMAL), 1);
    EXPECT_EQ(plain.ptMinTrackSize.x, 542);
    EXPECT_EQ(plain.ptMinTrackSize.y, 440);
    EXPECT_EQ(plain.ptMaxTrackSize.x, 32000);
    EXPECT_EQ(grief.ptMinTrackSize.x, 0); // left as the platform gave it
}

TEST_F(BookProgram, TheClipboardChainTakesTheRemovedViewersSuccessor) {
    HWND before{}, after{};
    testkit::Respond("change the viewer chain", [&] {
        HWND window = BookWindow();
        PBOOKINST inst = BookGetInstance(window);
        HWND next = inst->hwndNextViewer;
        inst->hwndNextViewer = HWND::FromValue(0x4321);
        SendMessageA(window, WM_CHANGECBCHAIN, 0x4321, 0x5678);
        after = inst->hwndNextViewer;
        SendMessageA(window, WM_CHANGECBCHAIN, 0x1111, 0x2222); // another window's removal
        before = inst->hwndNextViewer;
        inst->hwndNextViewer = next;
        PostMessageA(window, WM_CLOSE, 0, 0);
    });
    char line[] = "";
    EXPECT_EQ(WinMain(HINSTANCE(), HINSTANCE(), line, SW_SHOWNORMAL), 1);
    EXPECT_EQ(after, HWND::FromValue(0x5678));
    EXPECT_EQ(before, HWND::FromValue(0x5678));
}

TEST_F(BookProgram, AdministratorMigrationRegistersNoStartupCommand) {
    int32_t administrator = 0;
    testkit::Respond("close the book", [&] {
        administrator = IsAdministratorMigration();
        PostMessageA(BookWindow(), WM_CLOSE, 0, 0);
    });
    char line[] = "-alxtoqkf";
    EXPECT_EQ(WinMain(HINSTANCE(), HINSTANCE(), line, SW_SHOWNORMAL), 1);
    EXPECT_EQ(administrator, 1);
    long deferred = Find("Add event 5348");
    ASSERT_GE(deferred, 0);
    EXPECT_GE(Find("Add event 513 ", deferred), 0);
    EXPECT_EQ(Find("Add event 5353", deferred), -1); // posted, but nothing answers it
}

TEST_F(BookProgram, FileExitPostsTheCloseAndEndsTheBook) {
    testkit::Respond("choose File > Exit", [] { PostMessageA(BookWindow(), WM_COMMAND, BOOK_CMD_FILEEXIT, 0); });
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

TEST_F(BookProgram, AnAddInListedTwiceStartsTwiceBeforeTheBackCover) {
    // The program directory holds the library; the book looks for add-ins in
    // the directory of its module, here the library itself.
    ASSERT_TRUE(testkit::CopyFromBuild("booktypes.so"));
    HMODULE self = LoadLibraryA("BOOKTYPES.DLL");
    ASSERT_TRUE(self);
    HKEY key{};
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Zorva\\Almerind\\97.1\\Sections", &key), 0);
    const char value[] = "booktypes.dll";
    for (const char *name : {"First", "Second"})
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value), sizeof value);
    RegCloseKey(key);
    std::vector<uint32_t> types;
    std::vector<std::string> names;
    testkit::Respond("look at the types, purge twice, close", [&] {
        HWND window = BookWindow();
        PBOOKINST inst = BookGetInstance(window);
        for (PSECTIONTYPE t = inst->pSectionTypes; t; t = t->next) {
            types.push_back(t->dwSectionType);
            names.push_back(t->name ? t->name : "");
        }
        // A purge raised twice frees each descriptor once.
        PumpRaiseObjectEvent(window, BE_PURGEDLL, 0, 0, nullptr, nullptr);
        EXPECT_EQ(inst->pSectionTypes, nullptr);
        PumpRaiseObjectEvent(window, BE_PURGEDLL, 0, 0, nullptr, nullptr);
        PostMessageA(window, WM_CLOSE, 0, 0);
    });
    char line[] = "";
    EXPECT_EQ(WinMain(self, HINSTANCE(), line, SW_SHOWNORMAL), 1);
    EXPECT_EQ(types,
              (std::vector<uint32_t>{DBID_FALLBACK, DBID_FRONTCOVER, DBID_DIVIDER, 0x1100, 0x1100, DBID_BACKCOVER}));
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names[3], "First");
    EXPECT_EQ(names[4], "Second");
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Zorva\\Almerind\\97.1\\Sections");
    FreeLibrary(self);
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

TEST_F(BookProgram, TheClockMovesToTheMinuteTimerOnceAligned) {
    testkit::VirtualClock clock(testkit::VirtualClock::kDefaultStartUtcMs + 30 * 1000);
    clock.SetAutoStep(0);
    int32_t before = -1, after = -1;
    testkit::Respond("let 25 seconds pass", [&] { clock.Advance(25 * 1000); });
    testkit::Respond("at 09:00:55 the clock still ticks by the second", [&] {
        before = BookGetInstance(BookWindow())->fMinuteTimer;
        clock.Advance(6 * 1000);
    });
    testkit::Respond("at 09:01:01 it ticks by the minute", [&] {
        after = BookGetInstance(BookWindow())->fMinuteTimer;
        PostMessageA(BookWindow(), WM_CLOSE, 0, 0);
    });
    char line[] = "";
    EXPECT_EQ(WinMain(HINSTANCE(), HINSTANCE(), line, SW_SHOWNORMAL), 1);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 1);
}

TEST_F(BookProgram, TheHelpRequestIsAnsweredByTheSectionOnShow) {
    LRESULT none = -1, typed = -1;
    BookHelpRequest request{HINSTANCE(), 0, 7};
    HINSTANCE resources{};
    testkit::Respond("ask for help", [&] {
        HWND window = BookWindow();
        resources = g.hResources;
        PBOOKINST inst = BookGetInstance(window);
        none = SendMessageA(window, g.helpMessage, 0, reinterpret_cast<LPARAM>(&request));
        // A divider on the left and a section of type 512 on the right.
        SECTIONINST divider{}, right{};
        divider.dwSectionType = DBID_DIVIDER;
        right.dwSectionType = 512;
        inst->pLeftSection = &divider;
        inst->pRightSection = &right;
        typed = SendMessageA(window, g.helpMessage, 0, reinterpret_cast<LPARAM>(&request));
        inst->pLeftSection = inst->pRightSection = nullptr;
        PostMessageA(window, WM_CLOSE, 0, 0);
    });
    char line[] = "";
    EXPECT_EQ(WinMain(HINSTANCE(), HINSTANCE(), line, SW_SHOWNORMAL), 1);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(typed, 70);
    EXPECT_EQ(request.number, 31u);
    EXPECT_EQ(request.module, resources);
    EXPECT_EQ(request.flag, 0u);
}

TEST_F(BookProgram, BuiltInTypesTakeTheirSections) {
    testkit::Respond("add sections", [&] {
        HWND window = BookWindow();
        PBOOKINST inst = BookGetInstance(window);
        SECTIONINST front{}, divider{}, lost{}, changed{}, plain{};
        front.dwSectionType = DBID_FRONTCOVER;
        divider.dwSectionType = DBID_DIVIDER;
        lost.dwSectionType = DBID_FALLBACK;
        changed.dwSectionType = 512;
        changed.changed = 1;
        plain.dwSectionType = 512;
        // front, divider, lost, changed, plain in the book's order.
        SECTIONINST *chain[] = {&front, &divider, &lost, &changed, &plain};
        for (int i = 0; i < 5; ++i) {
            chain[i]->check = BOOK_SECTION_CHECK;
            chain[i]->previous = i ? chain[i - 1] : nullptr;
            chain[i]->next = i < 4 ? chain[i + 1] : nullptr;
        }
        for (SECTIONINST *s : {&front, &lost, &changed, &plain})
            PumpRaiseObjectEvent(window, BE_ADDSECTION, 0, reinterpret_cast<LPARAM>(s), nullptr, nullptr);
        ASSERT_TRUE(front.type);
        EXPECT_EQ(front.type->dwSectionType, DBID_FRONTCOVER);
        EXPECT_EQ(inst->frontCover, &front);
        EXPECT_EQ(front.pageCount, 2);
        ASSERT_TRUE(lost.type);
        EXPECT_EQ(lost.type->dwSectionType, DBID_FALLBACK);
        EXPECT_EQ(lost.pageCount, 2);
        ASSERT_TRUE(changed.type);
        EXPECT_EQ(changed.type->dwSectionType, DBID_FALLBACK);
        EXPECT_EQ(plain.type, nullptr); // no library type takes 512 here
        // Divider data comes and goes with the section instance.
        PumpRaiseObjectEvent(window, BE_SECTIONCREATED, 0, reinterpret_cast<LPARAM>(&divider), nullptr, nullptr);
        EXPECT_TRUE(divider.typeData);
        divider.fDivider = 1;
        EXPECT_EQ(BookGetDividerFromSection(window, &plain), &divider);
        EXPECT_EQ(BookGetDividerFromSection(window, &divider), &divider);
        EXPECT_EQ(BookGetDividerFromSection(window, &front), nullptr);
        EXPECT_EQ(BookGetDividerFromSection(window, nullptr), nullptr);
        divider.fDivider = 0;
        EXPECT_EQ(BookGetDividerFromSection(window, &plain), nullptr);
        EXPECT_EQ(BookGetFileVersion(&plain), 0u);
        PumpRaiseObjectEvent(window, BE_SECTIONFREED, 0, reinterpret_cast<LPARAM>(&divider), nullptr, nullptr);
        EXPECT_EQ(divider.typeData, nullptr);
        // Removing the sections lets the cover go.
        PumpRaiseObjectEvent(window, BE_REMOVESECTIONS, 0, 0, nullptr, nullptr);
        EXPECT_EQ(inst->frontCover, nullptr);
        PostMessageA(window, WM_CLOSE, 0, 0);
    });
    char line[] = "";
    EXPECT_EQ(WinMain(HINSTANCE(), HINSTANCE(), line, SW_SHOWNORMAL), 1);
}

TEST_F(BookProgram, PrintModeWithoutABookEndsInsteadOfWaiting) {
    // The print command's tabbed set-up comes from the printer set-up runtime.
    ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so"));
    // The book to print is not there and none is made: print mode closes
    // the book.
    std::string asked;
    testkit::Respond("make no book to print", [&] {
        asked = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDNO);
    });
    // The book window's own book is printed: without the section types it
    // has no section of a named type, so the print command shows no set-up
    // (no answer is queued for one) and print mode still ends.
    char line[] = "-print DIARY";
    EXPECT_EQ(WinMain(HINSTANCE(), HINSTANCE(), line, SW_SHOWNORMAL), 1);
    EXPECT_NE(asked.find("DIARY"), std::string::npos) << asked;
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

TEST_F(BookProgram, ModelessDialogsAreListedUntilTheyGo) {
    testkit::Respond("list a dialog", [] {
        HWND window = BookWindow();
        PlClearError();
        EXPECT_FALSE(BookAddModelessDialog(HWND::FromValue(0x7777), 1, 0));
        EXPECT_EQ(PlGetPendingError(), 0x56u);
        PlClearError();
        HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, window, HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(BookAddModelessDialog(dialog, 7, 0x1234));
        EXPECT_TRUE(BookModelessDialogCheck());
        EXPECT_TRUE(Book_FindEditingRecord(window, 0x1234));
        EXPECT_FALSE(Book_FindEditingRecord(window, 0x9999));
        // A dialog destroyed without being taken off the list is dropped by
        // the next message.
        DestroyWindow(dialog);
        MSG msg{};
        msg.hwnd = window;
        msg.message = WM_NULL;
        BookHandleMessage(window, &msg);
        EXPECT_FALSE(BookModelessDialogCheck());
        PostMessageA(window, WM_CLOSE, 0, 0);
    });
    char line[] = "";
    EXPECT_EQ(WinMain(HINSTANCE(), HINSTANCE(), line, SW_SHOWNORMAL), 1);
}

// The window's first place from the saved settings, and saving it again.
class BookStartupSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        savedKey_ = g.pszSettingsKey;
        savedIni_ = g.pszIniFile;
        g.pszSettingsKey = settings_;
        g.pszIniFile = ini_;
    }
    void TearDown() override {
        g.pszSettingsKey = savedKey_;
        g.pszIniFile = savedIni_; // the module's own copy, freed when it unloads
        PlClearError();
    }
    LPSTR savedKey_ = nullptr, savedIni_ = nullptr;
    char settings_[64] = "Software\\Zorva\\Almerind\\97.1\\Settings";
    char ini_[16] = "ALMERIND.INI";
};

TEST_F(BookStartupSettings, SmallSavedSizesGrowUnlessGriefSaysNo) {
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_TRUE(PlWriteSetting(g.pszSettingsKey, "LastPos", "10,10,300,200", g.pszIniFile, PL_STORE_INI));
    uint32_t style = 0;
    int32_t maximised = -1, x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(Startup_GetSettings(&style, &maximised, &x, &y, &w, &h));
    EXPECT_EQ(maximised, 0);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(w, std::min(screenWidth, 640));
    EXPECT_EQ(h, std::min(screenHeight, 480));
    ASSERT_TRUE(
        PlWriteSettingInt("Software\\Zorva\\Almerind\\97.1\\UserSetup", "Grief", 1, g.pszIniFile, PL_STORE_USER));
    ASSERT_TRUE(Startup_GetSettings(&style, &maximised, &x, &y, &w, &h));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    PlWriteSettingInt("Software\\Zorva\\Almerind\\97.1\\UserSetup", "Grief", 0, g.pszIniFile, PL_STORE_USER);
    // Nothing saved: centred at most 640 x 480.
    ASSERT_TRUE(PlWriteSetting(g.pszSettingsKey, "LastPos", "", g.pszIniFile, PL_STORE_INI));
    ASSERT_TRUE(Startup_GetSettings(&style, &maximised, &x, &y, &w, &h));
    EXPECT_EQ(x, (screenWidth - w) / 2);
}

TEST_F(BookStartupSettings, AZoomedWindowSavesOnlyThatItWasMaximised) {
    HWND window =
        CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 20, 30, 500, 400, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(window);
    ShowWindow(window, SW_SHOWNORMAL);
    ASSERT_TRUE(Startup_SaveSettings(window));
    char saved[64] = "";
    PlReadSetting(g.pszSettingsKey, "LastPos", "", saved, sizeof saved, g.pszIniFile, PL_STORE_INI);
    EXPECT_STREQ(saved, "20,30,500,400");
    ShowWindow(window, SW_SHOWMAXIMIZED);
    ASSERT_TRUE(Startup_SaveSettings(window));
    EXPECT_EQ(PlReadSettingInt(g.pszSettingsKey, "Maximized", 0, g.pszIniFile, PL_STORE_INI), 1);
    PlReadSetting(g.pszSettingsKey, "LastPos", "", saved, sizeof saved, g.pszIniFile, PL_STORE_INI);
    EXPECT_STREQ(saved, "20,30,500,400");
    DestroyWindow(window);
}

TEST(BookSections, TheFileVersionIsTheBooksOfTheMainTable) {
    VIRTUALFILE file{RS_VF_KIND, HGLOBAL{}, 0};
    std::string path = testkit::TempDir() + "/version.al4";
    ASSERT_TRUE(RsSetFileNameText(&file, nullptr, path.c_str()));
    ASSERT_TRUE(RsCreateFile(&file, RS_VERSION_CURRENT, nullptr, nullptr));
    MEMFILE *book = RsOpenFile(HWND{}, &file, nullptr, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
    ASSERT_TRUE(book);
    ASSERT_TRUE(RsCreateTable(book, "Entries", 0x100));
    MEMTABLE *table = RsOpenTable(book, "Entries");
    ASSERT_TRUE(table && table != RS_FAILED_TABLE);
    SECTIONINST section{};
    EXPECT_EQ(BookGetFileVersion(&section), 0u); // no main table
    section.mainTable = table;
    EXPECT_EQ(BookGetFileVersion(&section), static_cast<uint32_t>(RS_VERSION_CURRENT));
    EXPECT_EQ(BookGetFileVersion(nullptr), 0u);
    RsCloseTable(table, 0);
    RsCloseFile(book);
    RsReleaseFileName(&file);
}

} // namespace
