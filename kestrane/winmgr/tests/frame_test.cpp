// The main frame: command states, menu marks, File commands, documents.
#include <cctype>
#include <filesystem>
#include <map>
#include <string>

#include "kestrane/chrome/command_prompt.h"
#include "kestrane/chrome/menu_bar.h"
#include "kestrane/datadlg/dataready.h"
#include "kestrane/datadlg/passwords.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/frame.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "kestrane/winmgr/tests/sales_copy.h"
#include "platform/user/controls/controls.h"
#include "platform/kernel/memory.h"
#include "platform/user/dialog.h"

using namespace winmgr_test;
namespace fs = std::filesystem;

namespace {

// a.ksr: Sales.ksr saved without its password and privilege set (the data
// access must run); p.ksr (keepPassword): without its privilege set only.
std::string MakeOpenCopy(const std::string &dir, bool keepPassword = false) {
    return MakeOpenSalesCopy(dir, keepPassword ? "p.ksr" : "a.ksr", keepPassword);
}

HWND ActiveChild() { return HWND::FromValue(uint32_t(SendMessageA(AppState().mdiClient, WM_MDIGETACTIVE, 0, 0))); }

} // namespace

TEST_F(ProgramTest, UnknownCommandsAreGreyAndTheFileMenuIsMarked) {
    Start({});
    EXPECT_EQ(IsCommandAvailable(IDM_FILE_OPEN), 1);
    EXPECT_EQ(IsCommandAvailable(IDM_FILE_SAVE), 0);  // no document window
    EXPECT_EQ(IsCommandAvailable(IDM_FILE_CLOSE), 0); // no document window
    EXPECT_EQ(IsCommandAvailable(IDM_EDIT_COPY), 0);
    EXPECT_EQ(IsCommandAvailable(9000), 1); // outside 800-8000
    EXPECT_EQ(IsCommandAvailable(500), 1);

    HMENU bar = GetMenu(AppState().mainFrame);
    ASSERT_TRUE(bar);
    HMENU file = FilePopup(bar), edit = GetSubMenu(bar, 1), script = GetSubMenu(bar, 3);
    ASSERT_TRUE(script);
    // The Script popup opens the script IDE first; the IDE's own commands
    // are in the IDE frame's menus.
    EXPECT_EQ(GetMenuItemID(script, 0), UINT(IDM_SCRIPT_EDITOR));
    EXPECT_EQ(GetMenuItemCount(script), 4);
    SendMessageA(AppState().mainFrame, WM_INITMENUPOPUP, WPARAM(file.Value()), 0);
    SendMessageA(AppState().mainFrame, WM_INITMENUPOPUP, WPARAM(edit.Value()), 1);
    EXPECT_FALSE(GetMenuState(file, IDM_FILE_OPEN, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(file, IDM_FILE_EXIT, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(file, IDM_FILE_SAVE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(edit, IDM_EDIT_PASTE, MF_BYCOMMAND) & MF_GRAYED);

    // A registered check predicate shows.
    RegisterCommand(IDM_VIEW_BROWSE, {[](UINT, LPARAM) {}, nullptr, [](UINT) { return true; }});
    HMENU view = GetSubMenu(bar, 2);
    SendMessageA(AppState().mainFrame, WM_INITMENUPOPUP, WPARAM(view.Value()), 2);
    EXPECT_TRUE(GetMenuState(view, IDM_VIEW_BROWSE, MF_BYCOMMAND) & MF_CHECKED);
    UnregisterCommand(IDM_VIEW_BROWSE);
}

// The Edit menu acts on the edit control with the focus, through the
// control; without one it is grey. Help > About names the version.
TEST_F(ProgramTest, TheEditMenuWorksOnTheFocusedEditAndAboutNamesTheVersion) {
    Start({});
    for (UINT id = IDM_EDIT_UNDO; id <= IDM_EDIT_SELECT_ALL; ++id)
        EXPECT_EQ(IsCommandEnabled(id), 0) << id;
    EXPECT_EQ(IsCommandEnabled(IDM_WINDOW_CASCADE), 0) << "no document windows";
    HWND edit = CreateWindowExA(0, "Edit", "kestrel", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, AppState().mainFrame,
                                HMENU(77), HINSTANCE(), nullptr);
    ASSERT_TRUE(edit);
    SetFocus(edit);
    auto run = [](UINT id) {
        SendMessageA(AppState().mainFrame, WM_COMMAND, id, 0);
        testkit::PumpUntilIdle();
    };
    auto text = [&] {
        char buffer[64] = "";
        GetWindowTextA(edit, buffer, sizeof buffer);
        return std::string(buffer);
    };
    SendMessageA(edit, EM_SETSEL, 0, 0);
    EXPECT_EQ(IsCommandEnabled(IDM_EDIT_COPY), 0) << "nothing selected";
    EXPECT_EQ(IsCommandEnabled(IDM_EDIT_SELECT_ALL), 1);
    run(IDM_EDIT_SELECT_ALL);
    EXPECT_EQ(IsCommandEnabled(IDM_EDIT_CUT), 1);
    run(IDM_EDIT_CUT);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(IsCommandEnabled(IDM_EDIT_PASTE), 1) << "the clipboard holds text";
    run(IDM_EDIT_PASTE);
    run(IDM_EDIT_PASTE);
    EXPECT_EQ(text(), "kestrelkestrel");
    EXPECT_EQ(IsCommandEnabled(IDM_EDIT_UNDO), 1);
    run(IDM_EDIT_UNDO);
    EXPECT_NE(text(), "kestrelkestrel");
    run(IDM_EDIT_SELECT_ALL);
    run(IDM_EDIT_CLEAR);
    EXPECT_EQ(text(), "");
    DestroyWindow(edit);

    // About: the about box with the version and the build's month and year.
    std::string version, stamp;
    testkit::Respond("read and close the about box", [&] {
        version = testkit::ControlText(105);
        stamp = testkit::ControlText(114);
        testkit::PressButton(IDOK);
    });
    run(IDM_HELP_ABOUT);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_NE(version.find("97.00"), std::string::npos) << version;
    EXPECT_NE(stamp.find(std::string(__DATE__).substr(7)), std::string::npos) << stamp;
}

TEST_F(ProgramTest, ExitClosesTheMainFrame) {
    Start({});
    HWND frame = AppState().mainFrame;
    SendMessageA(frame, WM_COMMAND, IDM_FILE_EXIT, 0);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(AppState().mainFrame);
}

TEST_F(ProgramTest, ADocumentOnTheCommandLineOpensIntoAChildFrame) {
    Start({});
    std::string a = MakeOpenCopy(testkit::TempDir());
    ASSERT_FALSE(a.empty());
    StopProgram();
    started_ = false;
    DestroyApplication();

    Start({a});
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    ASSERT_EQ(OpenDocumentCount(), 1);
    HWND child = ActiveChild();
    ASSERT_TRUE(child);
    char title[100] = "";
    GetWindowTextA(child, title, sizeof title);
    // The file and its first form view, then where the user is.
    EXPECT_STREQ(title, "a.ksr:Form 1 - Browse - No records");
    HWND view = GetDlgItem(child, kViewWindowId);
    ASSERT_TRUE(view);
    HGLOBAL data = HGLOBAL(GetPropA(view, kDocumentDataProperty));
    ASSERT_TRUE(data);
    EXPECT_EQ(GetWindowDocumentData(child), data);
    auto *d = static_cast<DocumentData *>(GlobalLock(data));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(FindOpenDocument(d->join)->join, d->join);
    GlobalUnlock(data);
    EXPECT_EQ(AppState().currentViewWindow, view); // the new window is current

    // Recent files: the document heads the File menu's list.
    HMENU file = FilePopup(GetMenu(AppState().mainFrame));
    char entry[300] = "";
    ASSERT_GT(GetMenuStringA(file, IDM_RECENT_FIRST, entry, sizeof entry, MF_BYCOMMAND), 0);
    EXPECT_NE(std::string(entry).find("a.ksr"), std::string::npos);

    // Closing the window frees the document.
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_FILE_CLOSE, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(OpenDocumentCount(), 0);
    EXPECT_FALSE(ActiveChild());
}

namespace {

// The next prompt gets text and then the button.
void AnswerPrompt(const char *text, int button) {
    testkit::Respond(std::string("password ") + text, [text, button] {
        testkit::TypeInto(kPasswordEdit, text);
        testkit::PressButton(button);
    });
}

} // namespace

// A copy protected by its document password (p.ksr) asks it (dialog 32712)
// before anything of it is shown: Cancel opens nothing and says nothing, a
// wrong password says so (33041), the password typed as it was set opens
// the document, whose data are then ready without asking again.
TEST_F(ProgramTest, AProtectedDocumentAsksItsPassword) {
    Start({});
    const std::string path = MakeOpenCopy(testkit::TempDir(), true);
    ASSERT_FALSE(path.empty());
    AnswerPrompt("opensesame", IDCANCEL);
    EXPECT_FALSE(OpenDocumentFile(path.c_str()));
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    EXPECT_EQ(OpenDocumentCount(), 0);

    AnswerPrompt("open sesame", IDOK);
    EXPECT_FALSE(OpenDocumentFile(path.c_str()));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("p.ksr"), std::string::npos) << Boxes()[0];
    EXPECT_EQ(OpenDocumentCount(), 0);

    AnswerPrompt("opensesame", IDOK);
    HWND child = OpenDocumentFile(path.c_str());
    ASSERT_TRUE(child);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(OpenDocumentCount(), 1);
    auto *d = static_cast<DocumentData *>(GlobalLock(GetWindowDocumentData(child)));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->join->docFlagByte & kJoinPasswordAccepted);
    GlobalUnlock(GetWindowDocumentData(child));
    EXPECT_EQ(ViewServices().checkDataReady(AppState().currentViewDataHandle, 3), 1);
}

// The original has a privilege set as well: its login decides (a user with
// design rights), never the document password. A wrong login is said and
// asked again; Cancel opens nothing.
TEST_F(ProgramTest, TheOriginalAsksForALoginWithDesignRights) {
    CopySales(testkit::TempDir());
    const std::string path = testkit::TempDir() + "/Sales.ksr";
    AnswerPrompt("opensesame", IDOK);
    AnswerPrompt("", IDCANCEL);
    Start({path});
    EXPECT_EQ(OpenDocumentCount(), 0);
    EXPECT_FALSE(ActiveChild());
    EXPECT_EQ(testkit::PendingResponses(), 0u);

    Boxes().clear();
    AnswerPrompt("LetMeIn", IDOK);
    AnswerPrompt("letmein", IDOK);
    ASSERT_TRUE(OpenDocumentFile(path.c_str()));
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(Boxes().size(), 1u) << "the wrong login is said once";
    EXPECT_EQ(OpenDocumentCount(), 1);
}

TEST_F(ProgramTest, OtherFilesAreRefused) {
    // Neither a document nor a table of a loaded driver (a table opens as
    // an untitled document).
    std::string path = testkit::TempDir() + "/notes.abc";
    ASSERT_TRUE(testkit::WriteFile(path, "a,b\n1,2\n"));
    Start({path});
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(OpenDocumentCount(), 0);
}

// Writes the end-to-end fixtures a.ksr and p.ksr (with their tables) into the folder
// named by KST_WINMGR_WRITE_FIXTURE; skipped otherwise (see data/README.md).
TEST_F(ProgramTest, WritesTheOpenCopyFixture) {
    const char *dir = std::getenv("KST_WINMGR_WRITE_FIXTURE");
    if (!dir)
        GTEST_SKIP() << "KST_WINMGR_WRITE_FIXTURE not set";
    Start({});
    std::string work = testkit::TempDir() + "/fixture";
    fs::create_directories(work);
    ASSERT_FALSE(MakeOpenCopy(work).empty());
    ASSERT_FALSE(MakeOpenCopy(work, true).empty());
    for (const char *f : {"a.ksr", "p.ksr", "Customers.dbf", "Orders.dbf"})
        fs::copy_file(fs::path(work) / f, fs::path(dir) / f, fs::copy_options::overwrite_existing);
}

TEST_F(ProgramTest, TimersRaiseTheScriptEventOnceAndTheMenuBarWaitsForItsRebuild) {
    static std::vector<UINT> timers;
    timers.clear();
    FrameHooks().userTimer = [](UINT id) {
        timers.push_back(id);
        return id != 5;
    };
    Start({});
    HWND frame = AppState().mainFrame;
    SendMessageA(frame, WM_TIMER, 7, 0);
    SendMessageA(frame, WM_TIMER, 8, 0); // the first is still pending
    SendMessageA(frame, WM_TIMER, 44, 0);
    EXPECT_EQ(timers, (std::vector<UINT>{7}));
    AppState().timerEventPending = 0;
    SendMessageA(frame, WM_TIMER, 44, 0); // the framework's own
    SendMessageA(frame, WM_TIMER, 9, 0);
    EXPECT_EQ(timers, (std::vector<UINT>{7, 9}));
    AppState().timerEventPending = 0;
    // A tick that raised nothing does not hold the next one.
    SendMessageA(frame, WM_TIMER, 5, 0);
    SendMessageA(frame, WM_TIMER, 6, 0);
    EXPECT_EQ(timers, (std::vector<UINT>{7, 9, 5, 6}));
    AppState().timerEventPending = 0;
    FrameHooks().userTimer = nullptr;

    // A point on the menu bar: HTMENU, but 0 while a rebuild is pending.
    RECT window{};
    GetWindowRect(frame, &window);
    POINT onBar{window.left + 40, window.top + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) / 2 + 4};
    LPARAM at = MAKELPARAM(onBar.x, onBar.y);
    ASSERT_EQ(SendMessageA(frame, WM_NCHITTEST, 0, at), HTMENU);
    GetApplication()->RequestViewBarUpdate();
    EXPECT_EQ(SendMessageA(frame, WM_NCHITTEST, 0, at), 0);
    GetApplication()->ClearMenuBarRequest();
}

// The prompt over the title while a popup of the program's menu bar is
// highlighted (the menu loop's WM_MENUSELECT to the frame) describes that
// popup, not its neighbour, with or without a document window maximised.
TEST_F(ProgramTest, EachMenuOfTheBarShowsItsOwnPrompt) {
    Start({});
    const std::string a = MakeOpenCopy(testkit::TempDir());
    ASSERT_FALSE(a.empty());
    ASSERT_TRUE(OpenDocumentFile(a.c_str()));
    testkit::PumpUntilIdle();
    // A word of each popup's prompt, by the popup's title.
    const std::map<std::string, std::string> words = {
        {"File", "documents"}, {"Edit", "paste"}, {"Records", "records"}, {"Find", "find"},
        {"Sort", "sort"},      {"View", "view"},  {"Window", "windows"},  {"Help", "help"},
    };
    const auto lower = [](std::string s) {
        for (char &c : s)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (bool maximised : {false, true}) {
        if (maximised)
            SendMessageA(AppState().mdiClient, WM_MDIMAXIMIZE, WPARAM(ActiveChild().Value()), 0);
        RebuildMenuBar();
        testkit::PumpUntilIdle();
        HMENU bar = GetMenu(AppState().mainFrame);
        ASSERT_TRUE(bar);
        size_t seen = 0;
        for (int p = 0, n = GetMenuItemCount(bar); p < n; ++p) {
            char title[64] = "";
            GetMenuStringA(bar, UINT(p), title, sizeof title, MF_BYPOSITION);
            std::string name;
            for (const char *c = title; *c; ++c)
                if (*c != '&')
                    name += *c;
            const auto word = words.find(name);
            if (word == words.end())
                continue;
            ++seen;
            SendMessageA(AppState().mainFrame, WM_MENUSELECT, MAKEWPARAM(p, MF_POPUP | MF_HILITE), LPARAM(bar.Value()));
            EXPECT_NE(lower(CommandPromptText()).find(word->second), std::string::npos)
                << name << (maximised ? " (maximised)" : "") << ": " << CommandPromptText();
        }
        EXPECT_EQ(seen, words.size()) << (maximised ? "maximised" : "");
        SendMessageA(AppState().mainFrame, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    }
}
