// The preferences dialog (command 5545) and its directory paths dialog,
// headless: the pages without and with a document, the settings they store,
// the measurement unit handed back, and the directory checks (the process's
// own current directory never changes).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kestrane/datadlg/tablesource.h"
#include "kestrane/dialogs/dialogs_private.h"
#include "kestrane/dialogs/index_editors.h"
#include "kestrane/dialogs/paths_dialog.h"
#include "kestrane/dialogs/preferences.h"
#include "kestrane/dialogs/preferences_private.h"
#include "kestrane/dialogs/tests/status_bar_fixture.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app_services.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/file.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

std::string Cwd() {
    char buffer[4096] = {};
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

std::string Text(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// The page in a slot of the running dialog.
HWND Page(int slot) {
    PreferencesState *state = CurrentPreferences();
    return state ? state->pageWindows[slot] : HWND();
}

int TabCount() { return int(SendMessageA(GetDlgItem(testkit::ActiveDialog(), kPreferencesTabBox), LB_GETCOUNT, 0, 0)); }

void SetCheck(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Selects an item of a page's combo box as a user would (with its
// selection-change notice).
void Choose(HWND page, int id, int index) {
    SendMessageA(GetDlgItem(page, id), CB_SETCURSEL, WPARAM(index), 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(GetDlgItem(page, id).Value()));
}

std::string SelectedText(HWND page, int id) {
    HWND combo = GetDlgItem(page, id);
    const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    char text[64] = {};
    if (index >= 0)
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(index), LPARAM(text));
    return text;
}

void PressOK() { SendMessageA(testkit::ActiveDialog(), WM_COMMAND, IDOK, 0); }

class PreferencesTest : public winmgr_test::RunningProgramTest {
  protected:
    void Started() override {
        Boxes().clear();
        MessageHooks().messageBox = RecordBox;
        MessageHooks().messageBoxWithHelp = nullptr;
    }
    void RunPreferences(std::function<void()> act) {
        testkit::Respond("preferences", std::move(act));
        SendMessageA(frame_, WM_COMMAND, IDM_PREFERENCES, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
    }
};

TEST_F(PreferencesTest, WithoutADocumentTwoPagesAndNoSaveAsDefault) {
    int tabs = 0;
    bool saveShown = true, saveEnabled = true;
    uint16_t second = 99;
    RunPreferences([&] {
        tabs = TabCount();
        HWND save = GetDlgItem(testkit::ActiveDialog(), kSaveAsDefault);
        saveShown = IsWindowVisible(save);
        saveEnabled = IsWindowEnabled(save);
        PreferencesRequest request{};
        second = RunPreferencesDialog(&request, nullptr);
        testkit::KeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(tabs, 2);
    EXPECT_FALSE(saveShown);
    EXPECT_FALSE(saveEnabled);
    EXPECT_EQ(second, 0); // a second run while one runs is refused
    EXPECT_FALSE(GetPropA(frame_, kPrefsActiveProperty));
}

TEST_F(PreferencesTest, ChangingTheSystemSelectsItsFirstUnitAndOKStoresIt) {
    struct Case {
        uint16_t stored;
        const char *shownSystem, *shownUnit;
        int chooseSystem; // index in combo 60 (0 inches, 1 centimetres); -1 none
        const char *chosenUnit;
        uint16_t expected;
    } cases[] = {
        {10, "Centimetres", "1/10 cm", 0, "1/2 inch", 0x1002},
        {0x100C, "Inches", "1/12 inch", 1, "1 cm", 1},
        {0x1007, "Inches", "1/2 inch", -1, "1/2 inch", 0x1002}, // a code of no unit: the first
        {0x1010, "Inches", "1/16 inch", -1, "1/16 inch", 0x1010},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        ASSERT_TRUE(WriteIniInt(kUnitSetting, c.stored));
        std::string system, unit, chosen;
        RunPreferences([&] {
            HWND page = Page(0);
            system = SelectedText(page, 60);
            unit = SelectedText(page, 61);
            if (c.chooseSystem >= 0)
                Choose(page, 60, c.chooseSystem);
            chosen = SelectedText(page, 61);
            PressOK();
        });
        EXPECT_EQ(system, c.shownSystem);
        EXPECT_EQ(unit, c.shownUnit);
        EXPECT_EQ(chosen, c.chosenUnit);
        EXPECT_EQ(ReadIniInt(kUnitSetting, -1), c.expected);
    }
}

TEST_F(PreferencesTest, ProgressWindowsComeOnScreenAtAHundred) {
    struct Case {
        int32_t left, top;
        bool check;
        int32_t storedLeft, storedTop;
    } cases[] = {
        {-9999, -9999, true, 100, 100},
        {250, -9999, true, 250, 100},
        {250, 40, false, -9999, -9999},
    };
    for (const Case &c : cases) {
        WriteIniInt(369, c.left);
        WriteIniInt(370, c.top);
        bool shown = false;
        RunPreferences([&] {
            HWND general = Page(1);
            shown = IsDlgButtonChecked(general, 160) == BST_CHECKED;
            SetCheck(general, 160, c.check);
            PressOK();
        });
        EXPECT_EQ(shown, c.left != -9999);
        EXPECT_EQ(ReadIniInt(369, 0), c.storedLeft);
        EXPECT_EQ(ReadIniInt(370, 0), c.storedTop);
    }
}

TEST_F(PreferencesTest, OKWithoutADocumentWritesTheSettingsOfBothPages) {
    RunPreferences([&] {
        HWND display = Page(0), general = Page(1);
        SetCheck(display, 62, true);  // snap to grid
        SetCheck(display, 35, false); // page margins
        SetCheck(display, 23, false); // welcome dialog: stored inverted
        SetCheck(general, 12, true);  // Enter as Tab
        SetCheck(general, 41, true);  // exclusive
        SetCheck(general, 80, false); // no table password asked
        PressOK();
    });
    EXPECT_EQ(ReadIniInt(586, -1), 1);
    EXPECT_EQ(ReadIniInt(583, -1), 0);
    EXPECT_EQ(ReadIniInt(581, -1), 1);
    EXPECT_EQ(ReadIniInt(817, -1), 1);
    EXPECT_EQ(ReadIniInt(353, -1), 2);
    EXPECT_EQ(ReadIniInt(354, -1), 1);
    // Cancel writes nothing.
    RunPreferences([&] {
        SetCheck(Page(0), 62, false);
        testkit::KeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(ReadIniInt(586, -1), 1);
}

// Check 455 of the general page is the switch for code stored in
// documents: on until turned off, and stored by OK.
TEST_F(PreferencesTest, TheDocumentScriptsCheckTurnsDocumentCodeOff) {
    RunPreferences([&] {
        EXPECT_EQ(IsDlgButtonChecked(Page(1), 455), BST_CHECKED);
        SetCheck(Page(1), 455, false);
        PressOK();
    });
    EXPECT_EQ(ReadIniInt(IDK_DOCUMENT_SCRIPTS, -1), 0);
    RunPreferences([&] {
        EXPECT_EQ(IsDlgButtonChecked(Page(1), 455), BST_UNCHECKED);
        SetCheck(Page(1), 455, true);
        PressOK();
    });
    EXPECT_EQ(ReadIniInt(IDK_DOCUMENT_SCRIPTS, -1), 1);
}

// Check 31 shows the program's command-prompt switch, not the setting,
// and OK sets the switch at once and writes setting 591 (read again only
// by a new run).
TEST_F(PreferencesTest, ThePromptCheckSetsTheProgramsSwitch) {
    struct Case {
        uint16_t switchBefore;
        int32_t settingBefore;
        bool checked;
    } cases[] = {{1, 0, false}, {0, 1, true}, {1, 1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.checked);
        SetCommandPromptSwitch(c.switchBefore);
        WriteIniInt(591, c.settingBefore);
        bool shown = !c.switchBefore;
        RunPreferences([&] {
            shown = IsDlgButtonChecked(Page(0), 31) == BST_CHECKED;
            SetCheck(Page(0), 31, c.checked);
            PressOK();
        });
        EXPECT_EQ(shown, c.switchBefore != 0) << "the check shows the switch";
        EXPECT_EQ(GetCommandPromptSwitch(), c.checked ? 1 : 0);
        EXPECT_EQ(ReadIniInt(591, -1), c.checked ? 1 : 0);
    }
    SetCommandPromptSwitch(1);
}

// Without a document the status-bar check is stored, and a check that
// differs from the bar on screen has the frame show or hide the bar.
class StatusBarPreferencesTest : public dialogs_test::WithStatusBar<PreferencesTest> {};

TEST_F(StatusBarPreferencesTest, TheStatusBarCheckShowsAndHidesTheBar) {
    ASSERT_EQ(ShowStatusBar(-1), 1);
    bool stored = true; // setting 589's default
    for (bool checked : {false, false, true}) {
        SCOPED_TRACE(checked);
        bool shown = !stored;
        RunPreferences([&] {
            shown = IsDlgButtonChecked(Page(0), 33) == BST_CHECKED;
            SetCheck(Page(0), 33, checked);
            PressOK();
        });
        EXPECT_EQ(shown, stored) << "the check shows the setting";
        stored = checked;
        EXPECT_EQ(ReadIniInt(589, -1), checked ? 1 : 0);
        EXPECT_EQ(ShowStatusBar(-1) != 0, checked);
        EXPECT_EQ(IsCommandChecked(IDM_VIEW_STATUS_BAR) != 0, checked);
    }
}

TEST_F(PreferencesTest, DirectoriesGoBackToThePageAndAreStoredOnOK) {
    const std::string dir = testkit::TempDir() + "/work";
    std::filesystem::create_directories(dir);
    RunPreferences([&] {
        auto *general = static_cast<AGeneralPrefsPage *>(DialogObjectOfWindow(Page(1)));
        ASSERT_TRUE(general);
        testkit::Respond("directories", [&] {
            HWND paths = testkit::ActiveDialog();
            SetDlgItemTextA(paths, kWorkDirectoryEdit, (dir + "\\").c_str());
            SetDlgItemTextA(paths, kSecondaryDirectoryEdit, "");
            SetFocus(GetDlgItem(paths, IDOK));
            PressOK();
        });
        SendMessageA(Page(1), WM_COMMAND, kDirectoriesButton, 0);
        EXPECT_EQ(general->workDirectory, dir + "\\");
        EXPECT_EQ(general->secondaryDirectory, "");
        EXPECT_TRUE(IsWindowEnabled(testkit::ActiveDialog()));
        PressOK();
    });
    char work[300] = {};
    GetWorkDirectory(work, sizeof work);
    EXPECT_EQ(std::string(work), dir + "\\");
}

// Edit 193 of the general page: it shows the stored start directory, else
// the current directory; OK makes an existing directory current and stores
// it; a missing one is refused with a message and changes nothing; an empty
// edit leaves both alone.
TEST_F(PreferencesTest, TheStartDirectoryBecomesCurrentOnOKAndAMissingOneIsRefused) {
    char before[300] = {};
    ASSERT_GT(GetCurrentDirectoryA(sizeof before, before), 0u);
    const std::string dir = testkit::TempDir() + "/start";
    std::filesystem::create_directories(dir);
    auto current = [] {
        char text[300] = {};
        GetCurrentDirectoryA(sizeof text, text);
        return std::filesystem::path(text);
    };
    auto stored = [] {
        char text[300] = {};
        ReadIniString(38103, "", text, sizeof text);
        return std::string(text);
    };
    WriteIniString(38103, nullptr);

    std::string shown;
    RunPreferences([&] {
        shown = Text(GetDlgItem(Page(1), 193));
        SetDlgItemTextA(Page(1), 193, (dir + "/").c_str());
        PressOK();
    });
    EXPECT_EQ(shown, before) << "no setting: the current directory";
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(current(), std::filesystem::path(dir));
    EXPECT_EQ(stored(), dir);

    struct Case {
        std::string text;
        bool refused;
    } cases[] = {{dir + "/missing", true}, {dir + "/start.txt", true}, {"", false}};
    std::FILE *file = std::fopen((dir + "/start.txt").c_str(), "w");
    ASSERT_TRUE(file);
    std::fclose(file);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Boxes().clear();
        RunPreferences([&] {
            shown = Text(GetDlgItem(Page(1), 193));
            SetDlgItemTextA(Page(1), 193, c.text.c_str());
            PressOK();
        });
        EXPECT_EQ(shown, dir) << "the stored directory";
        ASSERT_EQ(Boxes().size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_NE(Boxes()[0].find("does not exist"), std::string::npos) << Boxes()[0];
        }
        EXPECT_EQ(current(), std::filesystem::path(dir));
        EXPECT_EQ(stored(), dir);
    }
    SetCurrentDirectoryA(before);
}

// ---- the paths dialog

class PathsDialogTest : public PreferencesTest {
  protected:
    // Runs the dialog over a page's strings; act runs while it is up.
    void RunPaths(std::function<void(HWND)> act) {
        AGeneralPrefsPage page(HWND(), nullptr);
        page.workDirectory = work;
        page.secondaryDirectory = secondary;
        testkit::Respond("paths", [&] { act(testkit::ActiveDialog()); });
        result = RunPathsDialog(&page);
        work = page.workDirectory;
        secondary = page.secondaryDirectory;
    }
    std::string work, secondary;
    INT_PTR result = 0;
};

TEST_F(PathsDialogTest, ReadPathEditTextKeepsARootsSeparatorAndNeverCuts) {
    HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD, 0, 0, 100, 20, frame_, HMENU(), HINSTANCE(), nullptr);
    struct Case {
        std::string in;
        bool ok;
        std::string out;
    } cases[] = {
        {"C:\\", true, "C:\\"},
        {"C:\\DATA\\", true, "C:\\DATA"},
        {"C:\\DATA", true, "C:\\DATA"},
        {"\\", true, "\\"},
        {"/tmp/x/", true, "/tmp/x"},
        {"", true, ""},
        {std::string(260, 'a'), true, std::string(260, 'a')},
        {std::string(261, 'a'), false, ""},
    };
    for (const Case &c : cases) {
        SetWindowTextA(edit, c.in.c_str());
        char buffer[kPathRoom] = "x";
        EXPECT_EQ(ReadPathEditText(edit, buffer, sizeof buffer), c.ok) << c.in;
        EXPECT_EQ(std::string(buffer), c.out) << c.in;
    }
    DestroyWindow(edit);
}

TEST_F(PathsDialogTest, LeavingAnEditChecksItsDirectory) {
    const std::string cwd = Cwd();
    const std::string dir = testkit::TempDir() + "/data";
    std::filesystem::create_directories(dir);
    const std::string file = testkit::TempDir() + "/plain.txt";
    testkit::WriteFile(file, "x");
    RegisterName((testkit::TempDir() + "/KEPT").c_str());
    std::filesystem::create_directories(testkit::TempDir() + "/KEPT");
    struct Case {
        std::string text;
        int32_t code; // 0: accepted
        bool dataDirectory;
    } cases[] = {
        {dir, 0, true},
        {dir + "\\", 0, true},
        {"C:\\", 0, false},
        {"", 0, false},
        {testkit::TempDir() + "/missing", kPathMissing, false},
        {file, kPathMissing, false},
        {testkit::TempDir() + "/KEPT", kPathRegisteredName, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SetDataDirectory("");
        Boxes().clear();
        bool backInEdit = false;
        RunPaths([&](HWND paths) {
            HWND edit = GetDlgItem(paths, kWorkDirectoryEdit);
            SetWindowTextA(edit, c.text.c_str());
            SetFocus(edit);
            SetFocus(GetDlgItem(paths, kSecondaryDirectoryEdit));
            backInEdit = GetFocus() == edit;
            SendMessageA(paths, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(backInEdit, c.code != 0);
        ASSERT_EQ(Boxes().size(), c.code ? 1u : 0u);
        if (c.code == kPathMissing) {
            EXPECT_NE(Boxes()[0].find("does not exist"), std::string::npos) << Boxes()[0];
        } else if (c.code == kPathRegisteredName) {
            EXPECT_NE(Boxes()[0].find("keeps for itself"), std::string::npos) << Boxes()[0];
        }
        char data[300] = {};
        GetDataDirectory(data, sizeof data);
        if (c.dataDirectory) {
            EXPECT_EQ(std::filesystem::path(data), std::filesystem::path(dir));
        }
        EXPECT_EQ(Cwd(), cwd);
    }
}

TEST_F(PathsDialogTest, CancelWithABadPathSaysNothingAndOKKeepsTheTexts) {
    const std::string cwd = Cwd();
    work = "C:\\old";
    secondary = "C:\\older";
    RunPaths([&](HWND paths) {
        EXPECT_EQ(Text(GetDlgItem(paths, kWorkDirectoryEdit)), "C:\\old");
        EXPECT_EQ(Text(GetDlgItem(paths, kSecondaryDirectoryEdit)), "C:\\older");
        SetDlgItemTextA(paths, kWorkDirectoryEdit, (testkit::TempDir() + "/nowhere").c_str());
        SetFocus(GetDlgItem(paths, kWorkDirectoryEdit));
        SetFocus(GetDlgItem(paths, IDCANCEL));
        SendMessageA(paths, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(work, "C:\\old");

    // OK in a bad edit stays open, reports, and keeps the focus there.
    int shown = -1;
    RunPaths([&](HWND paths) {
        HWND edit = GetDlgItem(paths, kSecondaryDirectoryEdit);
        SetDlgItemTextA(paths, kWorkDirectoryEdit, "");
        SetWindowTextA(edit, (testkit::TempDir() + "/nowhere").c_str());
        SetFocus(edit);
        PressOK();
        shown = int(Boxes().size());
        EXPECT_EQ(GetFocus(), edit);
        EXPECT_TRUE(IsWindow(paths));
        SetWindowTextA(edit, "");
        PressOK();
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(work, "");
    EXPECT_EQ(secondary, "");
    EXPECT_EQ(Cwd(), cwd);
}

// ---- index-file paths

TEST_F(PreferencesTest, SeveralIndexFilesResolveTheirParentsAndAreNeverCut) {
    const std::string top = testkit::TempDir();
    std::filesystem::create_directories(top + "/a/b");
    const std::string dir = top + "/a/b";
    struct Case {
        std::string result;
        bool ok;
        std::vector<std::string> paths;
    } cases[] = {
        {"C:\\x\\ONE.KDX", true, {"C:\\x\\ONE.KDX"}},
        {dir + " ONE.KDX TWO.KDX", true, {dir + "\\ONE.KDX", dir + "\\TWO.KDX"}},
        {dir + " ..\\UP.KDX ..\\..\\TOP.KDX", true, {top + "/a\\UP.KDX", top + "\\TOP.KDX"}},
        {dir + " " + std::string(250, 'N') + ".KDX", false, {}},
        {"/ ..\\ABOVE.KDX", false, {}},
        {top + "/missing ONE.KDX", false, {}}, // no such directory
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.result);
        Boxes().clear();
        std::vector<std::string> paths;
        EXPECT_EQ(ComposeIndexFilePaths(c.result.c_str(), &paths), c.ok);
        if (c.ok) {
            EXPECT_EQ(paths, c.paths);
        }
        EXPECT_EQ(Boxes().size(), c.ok ? 0u : 1u);
    }
}

} // namespace
