// The database pages of the preferences dialog over the sample document
// (two xBase tables): what each page shows, and what OK applies to the
// tables and the document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kestrane/chrome/menu_bar.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/dialogs/database_pages.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/index_editors.h"
#include "kestrane/dialogs/preferences.h"
#include "kestrane/dialogs/progress.h"
#include "kestrane/dialogs/tests/status_bar_fixture.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/rulers.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
#include "kstrexpr/key.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/commctrl.h"
#include "platform/user/controls/controls.h"
#include "zvsqry01/xapi.h"

namespace {

using namespace winmgr_test;

enum : int { kSlotPasswords = 2, kSlotDatabase = 4 };

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class DatabasePagesTest : public RecordViewTest {
  protected:
    void SetUp() override {
        RecordViewTest::SetUp();
        Boxes().clear();
        // No dialer library here unless a test gives one, whatever the
        // program's wiring (installed by an earlier suite) put in the slot.
        savedDialer_ = DialogHooksTable().dialerPageSettings;
        DialogHooksTable().dialerPageSettings = nullptr;
    }
    // Opening the document ran gauges of its own.
    void TearDown() override {
        DialogHooksTable().dialerPageSettings = savedDialer_;
        FreeProgressGaugeRecords();
        RecordViewTest::TearDown();
    }
    int32_t (*savedDialer_)(int32_t, HWND) = nullptr;
    AJoin *Join() { return Doc()->join; }
    ATableDescriptor *T(uint16_t t) { return JoinGetTable(Join(), t); }
    // Runs the dialog; act runs while it is up.
    uint16_t Run(std::function<void(PreferencesState *)> act) {
        uint16_t result = 0;
        testkit::Respond("preferences", [&] { act(CurrentPreferences()); });
        Doc();
        PreferencesRequest request{};
        uint16_t options = 0;
        result = RunPreferencesDialog(&request, &options);
        testkit::PumpUntilIdle();
        return result;
    }
    static ADatabasePageState *Database(PreferencesState *s) { return &s->databasePages[0]; }
    static ADatabasePageState *Passwords(PreferencesState *s) { return &s->databasePages[1]; }
    static void Click(HWND pane, int id, bool on) {
        CheckDlgButton(pane, id, on ? BST_CHECKED : BST_UNCHECKED);
        SendMessageA(pane, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(pane, id).Value()));
    }
    static void SelectTable(HWND page, int index) {
        SendMessageA(GetDlgItem(page, kTableList), CB_SETCURSEL, WPARAM(index), 0);
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(kTableList, CBN_SELCHANGE),
                     LPARAM(GetDlgItem(page, kTableList).Value()));
    }
    static void PressOK() { SendMessageA(testkit::ActiveDialog(), WM_COMMAND, IDOK, 0); }
    static void SetPassword(ATableDescriptor *d, int kind, const char *text) {
        uint8_t stored[17] = {uint8_t(std::strlen(text))};
        std::memcpy(stored + 1, text, std::strlen(text));
        ASSERT_EQ(XSetPassword(d->handle, DrvArg(kind), reinterpret_cast<DrvArg>(stored), 0), 0);
    }
    static bool PasswordSet(ATableDescriptor *d, int kind) {
        uint8_t read[17] = {};
        return XGetPassword(d->handle, DrvArg(kind), reinterpret_cast<DrvArg>(read)) == 0 && read[0] != 0;
    }
    // The password companion of the first table (empty path: none).
    std::string KpwPath() {
        for (const auto &entry : std::filesystem::directory_iterator(dir_)) {
            std::string name = entry.path().filename().string();
            for (char &ch : name)
                ch = char(std::toupper(static_cast<unsigned char>(ch)));
            if (name == "CUSTOMERS.KPW")
                return entry.path().string();
        }
        return "";
    }
};

TEST_F(DatabasePagesTest, WithADocumentEveryPageIsShownInItsSlot) {
    std::vector<std::string> tabs;
    bool save = false;
    Run([&](PreferencesState *) {
        HWND box = GetDlgItem(testkit::ActiveDialog(), kPreferencesTabBox);
        for (int i = 0; i < int(SendMessageA(box, LB_GETCOUNT, 0, 0)); ++i) {
            char text[64] = {};
            SendMessageA(box, LB_GETTEXT, WPARAM(i), LPARAM(text));
            tabs.push_back(text);
        }
        save = IsWindowVisible(GetDlgItem(testkit::ActiveDialog(), kSaveAsDefault));
        testkit::KeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(tabs,
              (std::vector<std::string>{"Display", "Sort", "Passwords", "Dialer", "Database", "Indexes", "General"}));
    EXPECT_TRUE(save);
}

TEST_F(DatabasePagesTest, PrivilegesRunningOpensOnThePasswordsWithoutItsButton) {
    SetPropA(AppState().mainFrame, kPrivsActiveProperty, HANDLE::FromValue(1));
    int shown = -1;
    bool button = true, dialerEnabled = true;
    Run([&](PreferencesState *s) {
        shown = s->currentPage;
        button = IsWindowEnabled(GetDlgItem(s->pageWindows[kSlotPasswords], kPrivilegesButton));
        dialerEnabled = IsWindowEnabled(s->pageWindows[3]);
        testkit::KeyPress(VK_ESCAPE);
    });
    RemovePropA(AppState().mainFrame, kPrivsActiveProperty);
    EXPECT_EQ(shown, kSlotPasswords);
    EXPECT_FALSE(button);
    EXPECT_FALSE(dialerEnabled);
}

// The tone and pulse buttons change the character after "ATD" in the dial
// string, and only that.
// With the dialer library at hand (its slot here a stand-in) the page is
// enabled and filled by the library, and OK hands it the page; without a
// library the page stays disabled.
std::vector<int32_t> g_dialerCalls;
TEST_F(DatabasePagesTest, TheDialerPageIsTheLibrarysWhileTheLibraryLoads) {
    const auto saved = DialogHooksTable().dialerPageSettings;
    g_dialerCalls.clear();
    DialogHooksTable().dialerPageSettings = [](int32_t fill, HWND page) -> int32_t {
        g_dialerCalls.push_back(fill);
        if (fill)
            SetDlgItemTextA(page, 402, "ATDT9");
        return 1;
    };
    bool enabled = false;
    std::string shown;
    Run([&](PreferencesState *s) {
        enabled = IsWindowEnabled(s->pageWindows[3]);
        char text[32] = {};
        GetDlgItemTextA(s->pageWindows[3], 402, text, sizeof text);
        shown = text;
        SendMessageA(testkit::ActiveDialog(), WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(enabled);
    EXPECT_EQ(shown, "ATDT9");
    EXPECT_EQ(g_dialerCalls, (std::vector<int32_t>{1, 0}));
    DialogHooksTable().dialerPageSettings = [](int32_t, HWND) -> int32_t { return 0; };
    Run([&](PreferencesState *s) {
        enabled = IsWindowEnabled(s->pageWindows[3]);
        SendMessageA(testkit::ActiveDialog(), WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(enabled) << "no library: the page is disabled";
    DialogHooksTable().dialerPageSettings = saved;
}

TEST_F(DatabasePagesTest, ToneAndPulseChangeTheCharacterAfterATD) {
    enum : int { kDialEdit = 402, kTone = 413, kPulse = 414 };
    struct Case {
        const char *before;
        int button;
        const char *after;
    } cases[] = {
        {"ATDT5551234", kPulse, "ATDP5551234"}, {"ATDP5551234", kTone, "ATDT5551234"},
        {"X&ATDP0,1", kTone, "X&ATDT0,1"},      {"ATD", kTone, "ATD"},
        {"5551234", kPulse, "5551234"},         {"", kTone, ""},
    };
    std::vector<std::string> got;
    Run([&](PreferencesState *s) {
        HWND dialer = s->pageWindows[3];
        for (const Case &c : cases) {
            SetDlgItemTextA(dialer, kDialEdit, c.before);
            SendMessageA(dialer, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED),
                         LPARAM(GetDlgItem(dialer, c.button).Value()));
            char text[160] = {};
            GetDlgItemTextA(dialer, kDialEdit, text, sizeof text);
            got.push_back(text);
        }
        SendMessageA(testkit::ActiveDialog(), WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], cases[i].after) << cases[i].before;
}

TEST_F(DatabasePagesTest, ASourceReadOnlyTableDisablesEveryControl) {
    T(1)->accessWord |= 0x8000;
    std::vector<int> enabled;
    Run([&](PreferencesState *s) {
        HWND pane = Database(s)->pane;
        ASSERT_TRUE(pane);
        for (int id : {kReadOnlyCheck, kOemRadio, kAnsiRadio, kCompactButton})
            if (IsWindowEnabled(GetDlgItem(pane, id)))
                enabled.push_back(id);
        HWND passwords = Passwords(s)->pane;
        for (int id : {kPrimaryPasswordEdit, kPrimaryPasswordCheck, kSecondaryPasswordEdit, kSecondaryPasswordCheck})
            if (IsWindowEnabled(GetDlgItem(passwords, id)))
                enabled.push_back(id);
        // The other table's controls are there to use.
        SelectTable(Database(s)->pageWindow, 1);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Database(s)->pane, kReadOnlyCheck)));
        testkit::KeyPress(VK_ESCAPE);
    });
    T(1)->accessWord &= uint16_t(~0x8000);
    EXPECT_TRUE(enabled.empty()) << enabled.front();
}

TEST_F(DatabasePagesTest, ReadOnlyGoesToTheAliasesAndAnAliasIsSkipped) {
    T(2)->aliasWord = uint16_t(1 << 8); // the second table shares the first one's source
    Run([&](PreferencesState *s) {
        ADatabasePageState *db = Database(s);
        Click(db->pane, kReadOnlyCheck, true);
        // The alias's own choices change nothing.
        SelectTable(db->pageWindow, 1);
        Click(db->pane, kOemRadio, true);
        PressOK();
    });
    EXPECT_TRUE(T(1)->aliasWord & 1);
    EXPECT_TRUE(T(2)->aliasWord & 1);
    int32_t oem = -1;
    ASSERT_EQ(XGetTableProperty(T(2)->handle, 9, &oem), 0);
    EXPECT_EQ(oem, 0);
}

TEST_F(DatabasePagesTest, ANewCharacterSetReadsTheFieldNamesAgain) {
    struct Case {
        bool oem;
        int32_t property;
        uint8_t structureChanged;
    } cases[] = {{false, 0, 0}, {true, 1, 1}};
    for (const Case &c : cases) {
        Join()->structureChanged = 0;
        const std::string name = T(1)->fields[0].desc.name;
        std::strcpy(T(1)->fields[0].desc.name, "STALE");
        Run([&](PreferencesState *s) {
            Click(Database(s)->pane, c.oem ? kOemRadio : kAnsiRadio, true);
            Click(Database(s)->pane, c.oem ? kAnsiRadio : kOemRadio, false);
            PressOK();
        });
        int32_t property = -1;
        ASSERT_EQ(XGetTableProperty(T(1)->handle, 9, &property), 0);
        EXPECT_EQ(property, c.property);
        EXPECT_EQ(Join()->structureChanged, c.structureChanged);
        EXPECT_EQ(std::string(T(1)->fields[0].desc.name), c.oem ? name : "STALE");
        std::strcpy(T(1)->fields[0].desc.name, name.c_str());
    }
}

TEST_F(DatabasePagesTest, PlaceholdersKeepPasswordsAndClearing191ClearsBoth) {
    SetPassword(T(1), 2, "OPEN");
    SetPassword(T(1), 1, "PEEK");
    ASSERT_NE(KpwPath(), "");
    const std::string before = ReadAll(KpwPath());
    std::string shown;
    bool primaryOn = false, secondaryOn = false;
    Run([&](PreferencesState *s) {
        HWND pane = Passwords(s)->pane;
        char text[32] = {};
        GetDlgItemTextA(pane, kPrimaryPasswordEdit, text, sizeof text);
        shown = text;
        primaryOn = IsDlgButtonChecked(pane, kPrimaryPasswordCheck) == BST_CHECKED;
        secondaryOn = IsDlgButtonChecked(pane, kSecondaryPasswordCheck) == BST_CHECKED;
        PressOK();
    });
    EXPECT_EQ(shown, kPasswordPlaceholder);
    EXPECT_TRUE(primaryOn);
    EXPECT_TRUE(secondaryOn);
    EXPECT_EQ(ReadAll(KpwPath()), before); // nothing was sent back
    EXPECT_TRUE(PasswordSet(T(1), 2));
    EXPECT_TRUE(PasswordSet(T(1), 1));

    Run([&](PreferencesState *s) {
        Click(Passwords(s)->pane, kPrimaryPasswordCheck, false);
        PressOK();
    });
    EXPECT_FALSE(PasswordSet(T(1), 2));
    EXPECT_FALSE(PasswordSet(T(1), 1));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DatabasePagesTest, CompactionIsRequestedByItsButtonAndDoneOnOKOnly) {
    struct Case {
        bool ok;
        uint16_t result;
    } cases[] = {{false, 2}, {true, kPreferencesChanged}};
    for (const Case &c : cases) {
        T(1)->recordCount = -7; // counted again after a compaction only
        bool disabled = false;
        const uint16_t result = Run([&](PreferencesState *s) {
            HWND pane = Database(s)->pane;
            SendMessageA(pane, WM_COMMAND, MAKEWPARAM(kCompactButton, BN_CLICKED),
                         LPARAM(GetDlgItem(pane, kCompactButton).Value()));
            disabled = !IsWindowEnabled(GetDlgItem(pane, kCompactButton));
            if (c.ok)
                PressOK();
            else
                testkit::KeyPress(VK_ESCAPE);
        });
        EXPECT_TRUE(disabled);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(T(1)->recordCount, c.ok ? kCustomerCount : -7);
    }
}

// A table's sub-page shares its page's record without taking it over, and
// going away leaves the page's entries alone.
TEST_F(DatabasePagesTest, ASubPageSharesItsPagesRecordAndLeavesItsEntries) {
    Run([&](PreferencesState *s) {
        ADatabasePageState *record = Database(s);
        ADatabasePrefsPage *object = nullptr;
        struct Case {
            uint16_t templateId;
            ADatabasePageState *state;
        } missing[] = {{0, record}, {kFileTableSubPage, nullptr}};
        for (const Case &c : missing) {
            EXPECT_FALSE(CreateTableSubPage(c.templateId, c.state, &object));
            EXPECT_EQ(object, nullptr);
        }
        ADatabasePrefsPage *page = record->pageObject;
        ADatabaseTableEntry *entries = record->entries;
        HWND sub = CreateTableSubPage(kFileTableSubPage, record, &object);
        ASSERT_TRUE(sub);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(GetParent(sub), record->pageWindow);
        EXPECT_EQ(object->pageState, record);
        EXPECT_EQ(object->passwordFlag, 0);
        EXPECT_EQ(record->pageObject, page);
        DestroyWindow(sub);
        delete object;
        EXPECT_EQ(record->entries, entries);
        EXPECT_TRUE(record->pageWindow);
        // The page still answers for its tables.
        SelectTable(record->pageWindow, 1);
        EXPECT_EQ(record->currentTable, 2);
        testkit::KeyPress(VK_ESCAPE);
    });
}

// A table of another kind than the file and indexed ones: the sample's
// second table posing as one, its driver's page-options value set as the
// case says. Kind and value are put back afterwards.
class TableKindTest : public DatabasePagesTest {
  protected:
    void Pose(int32_t kind, uint32_t pageOptions) {
        kind_ = T(2)->tableKind;
        T(2)->tableKind = kind;
        PageOptions() = pageOptions;
    }
    void TearDown() override {
        T(2)->tableKind = kind_;
        PageOptions() = 0;
        T(2)->aliasWord = 0;
        DatabasePagesTest::TearDown();
    }
    uint32_t &PageOptions() { return AppState().driverTable[T(2)->driverIndex].hostWords[kDriverPageOptionsWord]; }
    int32_t kind_ = 0;
};

TEST_F(TableKindTest, TheSubPageFollowsTheKindAndTheDriversPageOptions) {
    struct Case {
        int32_t kind;
        uint32_t pageOptions;
        int32_t subPage; // 0: none
    } cases[] = {
        {17, 0, kServerTableSubPage},
        {18, 1, kServerTableSubPage},
        {5, 1, kOptionsTableSubPage},
        {5, 0, 0},
        {14, 1, 0},
        {5, 2, 0},
    };
    for (const Case &c : cases) {
        Pose(c.kind, c.pageOptions);
        Run([&](PreferencesState *s) {
            ADatabasePageState *db = Database(s);
            SelectTable(db->pageWindow, 1);
            EXPECT_EQ(db->entries[1].subPageTemplate, c.subPage) << c.kind << " " << c.pageOptions;
            EXPECT_EQ(bool(db->pane), c.subPage != 0) << c.kind << " " << c.pageOptions;
            if (db->pane) {
                EXPECT_TRUE(GetWindowLongA(db->pane, GWL_STYLE) & WS_VISIBLE);
                // The options can be chosen only where the driver takes them.
                for (int id : {kOptionACheck, kOptionBCheck, kOptionCCheck})
                    EXPECT_EQ(bool(IsWindowEnabled(GetDlgItem(db->pane, id))), c.pageOptions == 1)
                        << c.kind << " " << id;
            }
            // A server table's passwords are not the page's to change.
            if (c.subPage == kServerTableSubPage) {
                for (int id :
                     {kPrimaryPasswordEdit, kPrimaryPasswordCheck, kSecondaryPasswordEdit, kSecondaryPasswordCheck}) {
                    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(db->pane, id))) << id;
                }
            }
            SendMessageA(testkit::ActiveDialog(), WM_COMMAND, IDCANCEL, 0);
        });
    }
}

// Options A-C show and keep the settings; option A is the read-only mark
// of every table whose driver takes the options, and of no other.
TEST_F(TableKindTest, ThePageOptionsAreSavedAndOptionAMarksTheirTablesReadOnly) {
    WriteIniIntInSection(kOptionsSection, kOptionAKey, 0);
    WriteIniIntInSection(kOptionsSection, kOptionBKey, 1);
    WriteIniIntInSection(kOptionsSection, kOptionCKey, 0);
    Pose(17, 1);
    bool shownB = false, shownA = true;
    Run([&](PreferencesState *s) {
        ADatabasePageState *db = Database(s);
        SelectTable(db->pageWindow, 1);
        shownA = IsDlgButtonChecked(db->pane, kOptionACheck) == BST_CHECKED;
        shownB = IsDlgButtonChecked(db->pane, kOptionBCheck) == BST_CHECKED;
        Click(db->pane, kOptionACheck, true);
        Click(db->pane, kOptionBCheck, false);
        Click(db->pane, kOptionCCheck, true);
        // Leaving the table keeps what was chosen.
        SelectTable(db->pageWindow, 0);
        SelectTable(db->pageWindow, 1);
        EXPECT_EQ(IsDlgButtonChecked(db->pane, kOptionACheck), BST_CHECKED);
        PressOK();
    });
    EXPECT_FALSE(shownA);
    EXPECT_TRUE(shownB);
    EXPECT_EQ(ReadIniIntInSection(kOptionsSection, kOptionAKey, -1), 1);
    EXPECT_EQ(ReadIniIntInSection(kOptionsSection, kOptionBKey, -1), 0);
    EXPECT_EQ(ReadIniIntInSection(kOptionsSection, kOptionCKey, -1), 1);
    EXPECT_TRUE(T(2)->aliasWord & 1);
    EXPECT_FALSE(T(1)->aliasWord & 1);
    EXPECT_TRUE(Join()->structureChanged);

    // A driver without the options: option A leaves its tables alone.
    T(2)->aliasWord = 0;
    Join()->structureChanged = 0;
    Pose(17, 0);
    Run([&](PreferencesState *) { PressOK(); });
    EXPECT_FALSE(T(2)->aliasWord & 1);
    EXPECT_FALSE(Join()->structureChanged);
}

// A database page made without a current view lists no table.
TEST_F(DatabasePagesTest, WithoutAViewTheTableListIsDisabled) {
    Run([&](PreferencesState *s) {
        HWND page = CreateDialogParamA(HINSTANCE(AppState().languageModule), MAKEINTRESOURCEA(kIndexPageTemplate),
                                       Database(s)->pageWindow, nullptr, 0);
        ASSERT_TRUE(page);
        ADatabasePageState record{};
        record.pageKind = 2;
        void *view = AppState().currentViewData;
        AppState().currentViewData = nullptr;
        EXPECT_EQ(DatabasePageHandler(page, WM_INITDIALOG, 0, LPARAM(&record)), 1);
        AppState().currentViewData = view;
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, kTableList)));
        EXPECT_EQ(SendDlgItemMessageA(page, kTableList, CB_GETCOUNT, 0, 0), 0);
        EXPECT_EQ(record.currentTable, 0);
        FreeDatabasePageEntries(&record);
        DestroyWindow(page);
        SendMessageA(testkit::ActiveDialog(), WM_COMMAND, IDCANCEL, 0);
    });
}

TEST_F(DatabasePagesTest, ChangingOptionDTellsWhenItTakesEffect) {
    WriteIniInt(kOptionDKey, 0);
    Run([&](PreferencesState *s) {
        Database(s)->optionD = 1;
        PressOK();
    });
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("next time"), std::string::npos);
    EXPECT_EQ(ReadIniInt(kOptionDKey, 0), 1);
}

// A typed password counts only once the user typed it again; a refused
// confirmation keeps the dialog open and the table as it was.
TEST_F(DatabasePagesTest, ATypedPasswordIsConfirmedBeforeItIsKept) {
    struct Case {
        const char *again;
        bool kept;
    } cases[] = {{"other", false}, {"secret", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.again);
        bool open = false;
        std::string after;
        Run([&](PreferencesState *s) {
            HWND pane = Passwords(s)->pane;
            SetDlgItemTextA(pane, kPrimaryPasswordEdit, "Secret");
            SendDlgItemMessageA(pane, kPrimaryPasswordEdit, EM_SETMODIFY, 1, 0);
            CheckDlgButton(pane, kPrimaryPasswordCheck, BST_CHECKED);
            testkit::Respond("confirm", [&] {
                testkit::TypeInto(101, c.again);
                testkit::PressButton(IDOK);
            });
            PressOK();
            open = IsWindow(s->pageWindows[kSlotPasswords]) && CurrentPreferences() == s;
            char text[32] = {};
            GetDlgItemTextA(pane, kPrimaryPasswordEdit, text, sizeof text);
            after = text;
            if (!c.kept)
                testkit::KeyPress(VK_ESCAPE);
        });
        EXPECT_EQ(PasswordSet(T(1), 2), c.kept);
        EXPECT_TRUE(open);
        if (!c.kept) {
            EXPECT_EQ(after, ""); // no password before: the edit is emptied again
        }
    }
}

TEST_F(DatabasePagesTest, AFailingSecondaryPasswordIsReported) {
    SetPassword(T(1), 2, "OPEN");
    const std::string kpw = KpwPath();
    ASSERT_NE(kpw, "");
    Run([&](PreferencesState *s) {
        HWND pane = Passwords(s)->pane;
        SetDlgItemTextA(pane, kSecondaryPasswordEdit, "peek");
        SendDlgItemMessageA(pane, kSecondaryPasswordEdit, EM_SETMODIFY, 1, 0);
        CheckDlgButton(pane, kSecondaryPasswordCheck, BST_CHECKED);
        // The driver can no longer read its passwords.
        testkit::WriteFile(kpw, std::string(8, 'X'));
        testkit::Respond("confirm", [&] {
            testkit::TypeInto(101, "peek");
            testkit::PressButton(IDOK);
        });
        PressOK();
    });
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("could not be changed"), std::string::npos) << Boxes()[0];
}

class DocumentDisplayTest : public DatabasePagesTest {};

// Save as Default writes the settings and leaves the document alone; OK
// sets the document's display flags and leaves the settings alone.
TEST_F(DocumentDisplayTest, SaveAsDefaultWritesSettingsOKChangesTheDocument) {
    WriteIniInt(586, 0);
    const uint16_t before = Doc()->displayFlags;
    ASSERT_FALSE(before & kDisplaySnapToGrid);
    Run([&](PreferencesState *s) {
        CheckDlgButton(s->pageWindows[0], 62, BST_CHECKED);
        SendMessageA(testkit::ActiveDialog(), WM_COMMAND, kSaveAsDefault, 0);
        EXPECT_TRUE(IsWindow(s->pageWindows[0])); // still open
        testkit::KeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(ReadIniInt(586, -1), 1);
    EXPECT_EQ(Doc()->displayFlags, before);
    WriteIniInt(586, 0);
    Run([&](PreferencesState *s) {
        CheckDlgButton(s->pageWindows[0], 62, BST_CHECKED);
        PressOK();
    });
    EXPECT_TRUE(Doc()->displayFlags & kDisplaySnapToGrid);
    EXPECT_EQ(ReadIniInt(586, -1), 0);
}

// In design mode the rulers come and go with their check on OK, and the
// view moves beside them; in browse mode only the document's flag changes.
TEST_F(DocumentDisplayTest, TheRulersFollowTheirCheckInDesignMode) {
    struct Case {
        bool design, checked, shown;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.design << c.checked);
        if (((Doc()->modeWord & kModeDesign) != 0) != c.design)
            Command(c.design ? IDM_DESIGN_MODE : IDM_BROWSE_MODE);
        ASSERT_EQ((Doc()->modeWord & kModeDesign) != 0, c.design);
        Run([&](PreferencesState *s) {
            CheckDlgButton(s->pageWindows[0], 22, c.checked ? BST_CHECKED : BST_UNCHECKED);
            PressOK();
        });
        EXPECT_EQ((Doc()->displayFlags & kDisplayRulers) != 0, c.checked);
        EXPECT_EQ(IsWindowVisible(GetDlgItem(frame_, kRulerCornerId)) != FALSE, c.shown);
        EXPECT_EQ(IsWindowVisible(GetDlgItem(frame_, kHorizontalRulerId)) != FALSE, c.shown);
        RECT view{};
        GetWindowRect(view_, &view);
        MapWindowPoints(HWND(), frame_, reinterpret_cast<POINT *>(&view), 2);
        EXPECT_EQ(view.left, c.shown ? kRulerWidth : 0);
    }
}

// The field-list check on OK: in design the view's own field-list command
// opens the add-field window (at idle time) or closes it; in browse the
// window is made or removed at once (and stays hidden there).
TEST_F(DocumentDisplayTest, TheFieldListCheckOpensAndClosesTheAddFieldWindow) {
    struct Case {
        bool design, checked, exists, visible;
    } cases[] = {{true, true, true, true},
                 {true, false, false, false},
                 {false, true, true, false},
                 {false, false, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.design << c.checked);
        if (((Doc()->modeWord & kModeDesign) != 0) != c.design)
            Command(c.design ? IDM_DESIGN_MODE : IDM_BROWSE_MODE);
        Run([&](PreferencesState *s) {
            CheckDlgButton(s->pageWindows[0], 20, c.checked ? BST_CHECKED : BST_UNCHECKED);
            PressOK();
        });
        for (LONG i = 0; i < 64 && GetApplication()->IdleStep(i); ++i) {
        }
        HWND window = Doc()->fieldDragList;
        EXPECT_EQ(window && IsWindow(window), c.exists);
        EXPECT_EQ(window && IsWindowVisible(window), c.visible);
    }
}

// The status bar over the program's bar module: the frame's command shows
// or hides it, and the document keeps the state its views show again.
class StatusBarDocumentTest : public dialogs_test::WithStatusBar<DatabasePagesTest> {};

TEST_F(StatusBarDocumentTest, TheCommandTogglesTheBarAndTheDocumentKeepsIt) {
    Join()->optionWord |= kJoinStatusBarShown;
    ShowStatusBar(1);
    for (bool shown : {false, true, false}) {
        SCOPED_TRACE(shown);
        Command(IDM_VIEW_STATUS_BAR);
        EXPECT_EQ(ShowStatusBar(-1) != 0, shown);
        EXPECT_EQ(GetStatusBarHeight() > 0, shown);
        EXPECT_EQ(IsCommandChecked(IDM_VIEW_STATUS_BAR) != 0, shown);
        EXPECT_EQ((Join()->optionWord & kJoinStatusBarShown) != 0, shown);
    }
    // The view's next activation shows the bar as the document says.
    ActivateViewWindow(view_, 1, 0);
    EXPECT_EQ(ShowStatusBar(-1), 0);
}

// ---- sort keys

// OK commits each table's chosen sort key: a new key gets its index, the
// same key keeps it, no key drops both; Cancel changes nothing.
// A sort key: the customers by name, ascending.
KeyExpression *ByName(AJoin *join, FieldID name) {
    CompiledExpressionRecord *rec = JoinCompileFieldExpression(join, name, 0);
    KeyExpression *key = nullptr;
    EXPECT_EQ(exprCreateS(&key), 0);
    if (rec) {
        EXPECT_EQ(exprAddS(rec->code, int32_t(rec->codeLength), rec->resultType, rec->resultSize, 1, &key), 0);
    }
    FreeCompiledExpression(rec);
    return key;
}

// The driver's index over a field of table 1 read as the driver numbers
// its fields, ascending (0: none).
uint32_t DriverFieldIndex(AJoin *join, FieldID field) {
    KeyExpression *key = JoinFieldKeyExpression(join, field);
    uint32_t index = 0;
    if (key && XIndex(JoinGetTable(join, 1)->handle, key, &index, 1, 0) != 0)
        index = 0;
    exprDelS(key);
    return index;
}

TEST_F(DatabasePagesTest, TheChosenSortKeysBecomeTheTablesKeysOnOK) {
    auto byName = [&]() { return ByName(Join(), Field("Name")); };
    // The keys are set here as the page's chooser would set them.
    const auto chooser = DialogHooksTable().sortKeyChooserProc;
    DialogHooksTable().sortKeyChooserProc = nullptr;
    // A changed order marks the document's found set to be sorted again.
    static AFoundSet *marked;
    const auto mark = DialogHooksTable().markSortChanged;
    DialogHooksTable().markSortChanged = [](AFoundSet *set) { marked = set; };
    auto *document = static_cast<DocumentData *>(AppState().currentDocumentData);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->foundSet, nullptr);
    enum Choice { kNewKey, kKeep, kNone };
    struct Case {
        Choice choice;
        bool ok, keyed, sameIndex;
        uint16_t result;
    } cases[] = {
        {kNewKey, true, true, false, kPreferencesChanged},
        {kKeep, true, true, true, 1},
        {kNone, false, true, true, 2},  // Cancel
        {kNewKey, true, true, true, 1}, // an equal key is the same key
        {kNone, true, false, false, kPreferencesChanged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.choice << c.ok);
        const uint32_t indexBefore = T(1)->sortIndex;
        marked = nullptr;
        bool copied = false;
        const uint16_t result = Run([&](PreferencesState *s) {
            ASSERT_EQ(s->sortKeyCount, JoinGetTableCount(Join()));
            KeyExpression *&slot = s->sortKeys[0];
            // The page works on a copy of the table's own key.
            copied =
                slot ? T(1)->sortKey && slot != T(1)->sortKey && exprCmpS(slot, T(1)->sortKey) == 0 : !T(1)->sortKey;
            if (c.choice != kKeep) {
                exprDelS(slot);
                slot = c.choice == kNewKey ? byName() : nullptr;
            }
            if (c.ok)
                PressOK();
            else
                testkit::KeyPress(VK_ESCAPE);
        });
        EXPECT_TRUE(copied);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(marked, result == kPreferencesChanged ? document->foundSet : nullptr);
        EXPECT_EQ(T(1)->sortKey != nullptr, c.keyed);
        EXPECT_EQ(T(1)->sortIndex != 0, c.keyed);
        if (c.sameIndex) {
            EXPECT_EQ(T(1)->sortIndex, indexBefore);
        }
        if (c.keyed) {
            KeyExpression *expected = byName();
            EXPECT_EQ(exprCmpS(T(1)->sortKey, expected), 0);
            exprDelS(expected);
            // The index orders the names themselves.
            EXPECT_EQ(T(1)->sortIndex, DriverFieldIndex(Join(), Field("Name")));
        }
    }
    DialogHooksTable().sortKeyChooserProc = chooser;
    DialogHooksTable().markSortChanged = mark;
}

// The sort page is the field chooser over the tables' keys: a field added
// there is the table's key after OK.
TEST_F(DatabasePagesTest, AFieldChosenOnTheSortPageSortsItsTable) {
    ASSERT_EQ(T(1)->sortKey, nullptr);
    bool enabled = false;
    Run([&](PreferencesState *s) {
        HWND page = s->pageWindows[1];
        enabled = IsWindowEnabled(page);
        HWND fields = GetDlgItem(page, 102);
        const LRESULT at = SendMessageA(fields, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("Name"));
        ASSERT_GE(at, 0);
        SendMessageA(fields, LB_SETCURSEL, WPARAM(at), 0);
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(102, LBN_SELCHANGE), LPARAM(fields.Value()));
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(111, BN_CLICKED), LPARAM(GetDlgItem(page, 111).Value()));
        testkit::PumpUntilIdle();
        EXPECT_EQ(SendMessageA(GetDlgItem(page, 105), LVM_GETITEMCOUNT, 0, 0), 1);
        PressOK();
    });
    EXPECT_TRUE(enabled);
    ASSERT_NE(T(1)->sortKey, nullptr);
    KeyExpression *expected = ByName(Join(), Field("Name"));
    EXPECT_EQ(exprCmpS(T(1)->sortKey, expected), 0);
    exprDelS(expected);
    EXPECT_NE(T(1)->sortIndex, 0u);
}

// ---- index files

TEST_F(DatabasePagesTest, RemovingTheLastIndexFileDisablesRemove) {
    std::vector<int> counts;
    bool removeEnabled = true;
    Run([&](PreferencesState *s) {
        HWND pane = Database(s)->pane;
        FillIndexFileList(pane, std::string("ONE.KDX\0TWO.KDX\0\0", 17));
        HWND list = GetDlgItem(pane, kIndexFileList);
        for (int i = 0; i < 2; ++i) {
            SendMessageA(pane, WM_COMMAND, MAKEWPARAM(kRemoveIndexFile, BN_CLICKED),
                         LPARAM(GetDlgItem(pane, kRemoveIndexFile).Value()));
            counts.push_back(int(SendMessageA(list, LB_GETCOUNT, 0, 0)));
        }
        removeEnabled = IsWindowEnabled(GetDlgItem(pane, kRemoveIndexFile));
        testkit::KeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(counts, (std::vector<int>{1, 0}));
    EXPECT_FALSE(removeEnabled);
}

TEST_F(DatabasePagesTest, AnAddedIndexFileGoesToTheDriverOnOK) {
    const std::string file = dir_ + "/Broken.KDX";
    testkit::WriteFile(file, "x");
    std::string listed;
    Run([&](PreferencesState *s) {
        HWND pane = Database(s)->pane;
        testkit::Respond("index file", [&] { testkit::ChooseFile(file); });
        SendMessageA(pane, WM_COMMAND, MAKEWPARAM(kAddIndexFiles, BN_CLICKED),
                     LPARAM(GetDlgItem(pane, kAddIndexFiles).Value()));
        char text[300] = {};
        SendDlgItemMessageA(pane, kIndexFileList, LB_GETTEXT, 0, LPARAM(text));
        listed = text;
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(pane, kRemoveIndexFile)));
        std::filesystem::remove(file); // gone before the driver opens it
        PressOK();
    });
    EXPECT_NE(listed.find("Broken.KDX"), std::string::npos) << listed;
    // The driver cannot use the file: the user is told.
    EXPECT_EQ(Boxes().size(), 1u);
}

std::vector<UINT> g_hookMessages;
UINT_PTR CALLBACK RecordFileHookMessage(HWND, UINT message, WPARAM, LPARAM) {
    g_hookMessages.push_back(message);
    return 0;
}

// The index files are chosen on their own dialog, which passes its messages
// to the data-source dialogs' hook, all but the file-name check.
TEST_F(DatabasePagesTest, TheIndexFileDialogIsItsOwnAndKeepsTheDataSourceHook) {
    const std::string file = dir_ + "/Chosen.KDX";
    testkit::WriteFile(file, "x");
    const auto saved = DialogHooksTable().dataSourceFileHook;
    DialogHooksTable().dataSourceFileHook = RecordFileHookMessage;
    g_hookMessages.clear();
    std::string caption, listed;
    Run([&](PreferencesState *s) {
        HWND pane = Database(s)->pane;
        testkit::Respond("index file", [&] {
            char text[64] = {};
            GetWindowTextA(testkit::ActiveDialog(), text, sizeof text);
            caption = text;
            testkit::ChooseFile(file);
        });
        SendMessageA(pane, WM_COMMAND, MAKEWPARAM(kAddIndexFiles, BN_CLICKED),
                     LPARAM(GetDlgItem(pane, kAddIndexFiles).Value()));
        char text[300] = {};
        SendDlgItemMessageA(pane, kIndexFileList, LB_GETTEXT, 0, LPARAM(text));
        listed = text;
        SendMessageA(testkit::ActiveDialog(), WM_COMMAND, IDCANCEL, 0);
    });
    DialogHooksTable().dataSourceFileHook = saved;
    EXPECT_EQ(caption, "Add Index Files");
    EXPECT_NE(listed.find("Chosen.KDX"), std::string::npos) << listed;
    auto seen = [](UINT message) {
        return std::find(g_hookMessages.begin(), g_hookMessages.end(), message) != g_hookMessages.end();
    };
    EXPECT_TRUE(seen(WM_INITDIALOG));
    EXPECT_TRUE(seen(WM_COMMAND));
    EXPECT_TRUE(seen(WM_NCDESTROY));
    EXPECT_FALSE(seen(RegisterWindowMessageA("commdlg_FileNameOK")));
}

TEST_F(DatabasePagesTest, IndexFilesAreOfferedUnderEnglishOnly) {
    const std::string program = ProgramLanguageCode(), language = LanguageCode(), text = LanguageCodeText();
    SetLanguageCodes(program.c_str(), "DEU", text.c_str());
    bool label = true;
    Run([&](PreferencesState *s) {
        label = IsWindowVisible(GetDlgItem(Database(s)->pane, kIndexFilesLabel));
        testkit::KeyPress(VK_ESCAPE);
    });
    SetLanguageCodes(program.c_str(), language.c_str(), text.c_str());
    EXPECT_FALSE(label);
}

// ---- secondary indexes (the second table taken for one with them)

class SecondaryIndexTest : public DatabasePagesTest {
  protected:
    void SetUp() override {
        DatabasePagesTest::SetUp();
        T(2)->tableKind = 2;
    }
    static void Command(HWND pane, int id, int code) {
        SendMessageA(pane, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(GetDlgItem(pane, id).Value()));
    }
    static bool On(HWND pane, int id) { return IsWindowEnabled(GetDlgItem(pane, id)); }
};

TEST_F(SecondaryIndexTest, ANewNameWithFieldsEnablesCreate) {
    Run([&](PreferencesState *s) {
        ADatabasePageState *db = Database(s);
        SelectTable(db->pageWindow, 1);
        HWND pane = db->pane;
        ASSERT_TRUE(GetDlgItem(pane, kIndexNameCombo));
        SetDlgItemTextA(pane, kIndexNameCombo, "ByName");
        Command(pane, kIndexNameCombo, CBN_EDITCHANGE);
        EXPECT_FALSE(On(pane, kCreateIndex)); // no fields yet
        EXPECT_FALSE(On(pane, kDeleteIndex));
        HWND fields = GetDlgItem(pane, kTableFieldList);
        ASSERT_GT(SendMessageA(fields, LB_GETCOUNT, 0, 0), 1);
        SendMessageA(fields, LB_SETCURSEL, 0, 0);
        Command(pane, kAddIndexField, BN_CLICKED);
        HWND chosen = GetDlgItem(pane, kIndexFieldList);
        EXPECT_EQ(SendMessageA(chosen, LB_GETCOUNT, 0, 0), 1);
        EXPECT_EQ(SendMessageA(fields, LB_GETCURSEL, 0, 0), 1); // on to the next field
        EXPECT_TRUE(On(pane, kCreateIndex));
        EXPECT_TRUE(On(pane, kRemoveIndexField));
        // The same field again adds nothing.
        SendMessageA(fields, LB_SETCURSEL, 0, 0);
        Command(pane, kAddIndexField, BN_CLICKED);
        EXPECT_EQ(SendMessageA(chosen, LB_GETCOUNT, 0, 0), 1);
        // Without a name there is nothing to create.
        SetDlgItemTextA(pane, kIndexNameCombo, "");
        Command(pane, kIndexNameCombo, CBN_EDITCHANGE);
        EXPECT_FALSE(On(pane, kCreateIndex));
        // Removing the last field disables remove, clear and create.
        Command(pane, kRemoveIndexField, BN_CLICKED);
        EXPECT_EQ(SendMessageA(chosen, LB_GETCOUNT, 0, 0), 0);
        EXPECT_FALSE(On(pane, kRemoveIndexField));
        EXPECT_FALSE(On(pane, kClearIndexFields));
        // An index this driver does not list afterwards leaves the editor
        // empty and ready for another.
        SetDlgItemTextA(pane, kIndexNameCombo, "ByName");
        SendMessageA(fields, LB_SETCURSEL, 0, 0);
        Command(pane, kAddIndexField, BN_CLICKED);
        Command(pane, kCreateIndex, BN_CLICKED);
        char name[32] = "x";
        GetDlgItemTextA(pane, kIndexNameCombo, name, sizeof name);
        EXPECT_STREQ(name, "");
        EXPECT_EQ(SendMessageA(chosen, LB_GETCOUNT, 0, 0), 0);
        EXPECT_TRUE(On(pane, kCreateIndex));
        EXPECT_FALSE(On(pane, kDeleteIndex));
        testkit::KeyPress(VK_ESCAPE);
    });
}

TEST_F(SecondaryIndexTest, OKAsksAboutANameNotMadeIntoAnIndex) {
    MessageHooks().messageBoxWithHelp = AnswerBox;
    struct Case {
        int answer;
        bool closed;
    } cases[] = {{IDNO, false}, {IDYES, true}};
    for (const Case &c : cases) {
        g_boxes.clear();
        g_answers = {c.answer};
        bool open = false;
        Run([&](PreferencesState *s) {
            ADatabasePageState *db = Database(s);
            SendMessageA(GetDlgItem(testkit::ActiveDialog(), kPreferencesTabBox), LB_SETCURSEL, 4, 0);
            SendMessageA(testkit::ActiveDialog(), WM_COMMAND, MAKEWPARAM(kPreferencesTabBox, 1), 0);
            SelectTable(db->pageWindow, 1);
            SetDlgItemTextA(db->pane, kIndexNameCombo, "Pending");
            PressOK();
            open = CurrentPreferences() == s && IsWindowVisible(db->pageWindow);
            if (open)
                testkit::KeyPress(VK_ESCAPE);
        });
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].id, kMsgIndexNameNotMade);
        EXPECT_EQ(g_boxes[0].style & MB_YESNO, UINT(MB_YESNO));
        EXPECT_EQ(open, !c.closed);
    }
    MessageHooks().messageBoxWithHelp = nullptr;
}

TEST_F(DatabasePagesTest, ATemporaryTableSetIsSwitchedOutWhileTheDialogRuns) {
    ASSERT_EQ(BeginTemporaryTableSet(Join(), 1, 0), 0);
    ATableDescriptor *temporary = T(1);
    bool out = false;
    ATableDescriptor *shown = nullptr;
    Run([&](PreferencesState *) {
        out = JoinTemporaryTableSet(Join())->swappedOut;
        shown = T(1);
        testkit::KeyPress(VK_ESCAPE);
    });
    EXPECT_TRUE(out);
    EXPECT_NE(shown, temporary); // the document's own table meanwhile
    EXPECT_FALSE(JoinTemporaryTableSet(Join())->swappedOut);
    EXPECT_EQ(T(1), temporary);
    EXPECT_EQ(EndTemporaryTableSet(Join()), 0);
}

// Button 181 of the display and general pages runs the document's named
// styles once per press when the program has the dialog; without it the
// buttons stay disabled.
std::vector<AJoin *> g_stylesRuns;

TEST_F(DocumentDisplayTest, TheNamedStylesButtonsRunTheDocumentsStyles) {
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        g_stylesRuns.clear();
        DialogHooksTable().runNamedStyles = nullptr;
        if (present)
            DialogHooksTable().runNamedStyles = [](AJoin *join) { g_stylesRuns.push_back(join); };
        std::vector<bool> enabled;
        Run([&](PreferencesState *s) {
            for (HWND page : s->pageWindows) {
                HWND button = page ? GetDlgItem(page, 181) : HWND();
                if (!button)
                    continue;
                enabled.push_back(IsWindowEnabled(button));
                SendMessageA(page, WM_COMMAND, MAKEWPARAM(181, BN_CLICKED), LPARAM(button.Value()));
            }
            testkit::KeyPress(VK_ESCAPE);
        });
        DialogHooksTable().runNamedStyles = nullptr;
        EXPECT_EQ(enabled, std::vector<bool>(2, present));
        EXPECT_EQ(g_stylesRuns, present ? std::vector<AJoin *>(2, Join()) : std::vector<AJoin *>{});
    }
}

} // namespace

namespace {

// Button 182 of the display page edits the document's Default style when
// the program has the style dialog; without it the button stays disabled.
std::vector<AJoin *> g_defaultStyleRuns;

TEST_F(DocumentDisplayTest, TheDefaultStyleButtonEditsTheDocumentsDefaultStyle) {
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        g_defaultStyleRuns.clear();
        DialogHooksTable().runDefaultStyle = nullptr;
        if (present)
            DialogHooksTable().runDefaultStyle = [](AJoin *join) { g_defaultStyleRuns.push_back(join); };
        std::vector<bool> enabled;
        Run([&](PreferencesState *s) {
            for (HWND page : s->pageWindows) {
                HWND button = page ? GetDlgItem(page, 182) : HWND();
                if (!button)
                    continue;
                enabled.push_back(IsWindowEnabled(button));
                SendMessageA(page, WM_COMMAND, MAKEWPARAM(182, BN_CLICKED), LPARAM(button.Value()));
            }
            testkit::KeyPress(VK_ESCAPE);
        });
        DialogHooksTable().runDefaultStyle = nullptr;
        EXPECT_EQ(enabled, std::vector<bool>{present});
        EXPECT_EQ(g_defaultStyleRuns, present ? std::vector<AJoin *>{Join()} : std::vector<AJoin *>{});
    }
}

} // namespace
