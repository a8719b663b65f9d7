// The command handler of the file dialogs, in the open dialog answered
// through the responder queue: a file chosen in the list shows its date,
// time and size; the name field enables OK; OK on a drive name makes it
// the data directory and opens nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kestrane/datadlg/driveropts.h"
#include "kestrane/datadlg/openfile.h"
#include "kestrane/datadlg/savefile.h"
#include "kestrane/datadlg/tablesource.h"
#include "kestrane/datadlg/tests/dialog_shell.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/settings.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/driverinfo.h"

namespace {

namespace fs = std::filesystem;

HWND FileDialog() { return GetActiveWindow(); }
std::string ItemText(int id) {
    char text[300] = {};
    GetDlgItemTextA(FileDialog(), id, text, sizeof text);
    return text;
}
// The user picks row `row` of the file list.
void PickFile(int row) {
    HWND list = GetDlgItem(FileDialog(), lst1);
    SendMessageA(list, LB_SETCURSEL, WPARAM(row), 0);
    SendMessageA(FileDialog(), WM_COMMAND, MAKEWPARAM(lst1, LBN_SELCHANGE), LPARAM(list.Value()));
}
// The user types text into the name field.
void TypeName(const char *text) {
    HWND edit = GetDlgItem(FileDialog(), edt1);
    SetWindowTextA(edit, text);
    SendMessageA(FileDialog(), WM_COMMAND, MAKEWPARAM(edt1, EN_CHANGE), LPARAM(edit.Value()));
}

class FileCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(datadlg_test::StartDialogShell(false));
        dir_ = fs::path(testkit::TempDir()) / "files";
        fs::create_directories(dir_);
        std::ofstream(dir_ / "a.ksr", std::ios::binary) << std::string(1234, 'x');
        // Noon of 4 March 2021 (universal time): that day wherever the
        // test runs within twelve hours of it.
        const auto noon = std::chrono::sys_seconds(std::chrono::seconds(1614859200));
        fs::last_write_time(dir_ / "a.ksr", std::chrono::file_clock::from_sys(noon));
        SetDataDirectory(dir_.string().c_str());
    }
    void TearDown() override {
        SetDataDirectory("");
        datadlg_test::StopDialogShell();
    }
    int32_t Run(uint32_t flags = kFileOpenRequest) {
        ATableSource source{};
        source.driverIndex = -1;
        const int32_t rc = RunOpenFileDialog(AppState().driverCount, AppState().driverTable, flags, &source, nullptr);
        CloseTableSource(&source);
        return rc;
    }
    fs::path dir_;
};

TEST_F(FileCommandsTest, TheChosenFileShowsItsDateTimeAndSize) {
    static std::string details, none;
    details = none = "?";
    testkit::Respond("the open dialog", [] {
        ASSERT_EQ(SendDlgItemMessageA(FileDialog(), lst1, LB_GETCOUNT, 0, 0), 1);
        PickFile(0);
        details = ItemText(121);
        PickFile(-1);
        none = ItemText(121);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    char date[32] = {};
    int32_t error = 0;
    datetoa(toDate(2021, 3, 4), 31, date, &error, 128);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(details.rfind(std::string(date) + "  ", 0), 0u) << details;
    const size_t tab = details.find('\t');
    ASSERT_NE(tab, std::string::npos) << details;
    EXPECT_GT(tab, std::string(date).size() + 3) << details; // the time between
    EXPECT_EQ(details.substr(tab), "\t1234 bytes");
    EXPECT_EQ(none, "");
    EXPECT_EQ(FileDetailsLine((dir_ / "gone.txt").string().c_str()), "");
}

// With several names a double click in the file list only chooses: the
// dialog stays until OK or Cancel.
TEST_F(FileCommandsTest, ADoubleClickOnlyChoosesWithSeveralNames) {
    static bool stillOpen;
    stillOpen = false;
    testkit::Respond("the open dialog, several names", [] {
        HWND list = GetDlgItem(FileDialog(), lst1);
        ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 1);
        SendMessageA(list, LB_SETSEL, TRUE, 0);
        SendMessageA(list, LB_SETCARETINDEX, 0, 0);
        SendMessageA(FileDialog(), WM_COMMAND, MAKEWPARAM(lst1, LBN_SELCHANGE), LPARAM(list.Value()));
        SendMessageA(FileDialog(), WM_COMMAND, MAKEWPARAM(lst1, LBN_DBLCLK), LPARAM(list.Value()));
        testkit::PumpUntilIdle();
        stillOpen = OpenDialogStateOf(FileDialog()) != nullptr;
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(kFileOpenRequest | uint32_t(kOpenMultiple) | uint32_t(kOpenAnyFile)), 0);
    EXPECT_TRUE(stillOpen);
}

TEST_F(FileCommandsTest, TheNameFieldEnablesOkAndADriveOpensNothing) {
    static bool emptyDisabled = false, typedEnabled = false, stillOpen = false;
    emptyDisabled = typedEnabled = stillOpen = false;
    testkit::Respond("the open dialog", [] {
        TypeName("");
        emptyDisabled = !IsWindowEnabled(GetDlgItem(FileDialog(), IDOK));
        TypeName("C:");
        typedEnabled = IsWindowEnabled(GetDlgItem(FileDialog(), IDOK));
        testkit::PressButton(IDOK);
        stillOpen = IsWindow(FileDialog()) && GetDlgItem(FileDialog(), edt1);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(emptyDisabled);
    EXPECT_TRUE(typedEnabled);
    EXPECT_TRUE(stillOpen);
    char drive[kSourceNameLength + 1] = {}, data[kSourceNameLength + 1] = {};
    ASSERT_GT(GetFullPathNameA("C:", sizeof drive, drive, nullptr), 0u);
    GetDataDirectory(data, sizeof data);
    EXPECT_STREQ(data, drive);
    EXPECT_NE(std::string(data), dir_.string());

    struct Case {
        const char *name;
        bool drive;
    };
    for (const Case c : {Case{"C:", true}, Case{"d:\\data\\", true}, Case{"C:\\data", false}, Case{"C", false},
                         Case{"1:", false}, Case{"a.ksr", false}})
        EXPECT_EQ(IsDriveName(c.name), c.drive) << c.name;
}

// The file list's caption follows the type: a dialog that names tables
// lists "Tables:", the others "Files:".
TEST_F(FileCommandsTest, TheFileListIsCaptionedByWhatTheDialogIsFor) {
    static std::vector<std::string> captions;
    captions.clear();
    auto choose = [] {
        HWND types = GetDlgItem(FileDialog(), cmb1);
        SendMessageA(types, CB_SETCURSEL, 1, 0);
        SendMessageA(FileDialog(), WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), LPARAM(types.Value()));
        captions.push_back(ItemText(119));
        testkit::PressButton(IDCANCEL);
    };
    testkit::Respond("naming tables", choose);
    EXPECT_EQ(Run(kFileOpenRequest | kTypesName), 0);
    testkit::Respond("opening", choose);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(captions, (std::vector<std::string>{"Tables:", "Files:"}));
}

DriverInfo TypedDriver(uint32_t kind, const char *filter, const char *extensions) {
    DriverInfo d{};
    d.kind = kind;
    d.hostWords[0] = 1; // a file driver
    std::strncpy(reinterpret_cast<char *>(d.filter), filter, sizeof d.filter - 1);
    d.extensionList = extensions;
    return d;
}

// Configure runs the options of the dBASE driver chosen (stored on OK)
// and is off for a driver without options.
TEST_F(FileCommandsTest, ConfigureRunsTheDbaseOptions) {
    static DriverInfo drivers[] = {TypedDriver(7, "DBF Tables (*.dbf)|*.dbf|", "DBF"),
                                   TypedDriver(4, "Text Files (*.txt)|*.txt|", "TXT")};
    AppState().driverTable = drivers;
    AppState().driverCount = 2;
    AppState().connectionFlag = 1;
    static std::vector<bool> enabled;
    static bool dependentOff = false;
    enabled.clear();
    auto chooseType = [](const char *word) {
        HWND types = GetDlgItem(FileDialog(), cmb1);
        for (LRESULT i = 0; i < SendMessageA(types, CB_GETCOUNT, 0, 0); ++i) {
            char text[128] = {};
            SendMessageA(types, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            if (std::strstr(text, word)) {
                SendMessageA(types, CB_SETCURSEL, WPARAM(i), 0);
                SendMessageA(FileDialog(), WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), LPARAM(types.Value()));
            }
        }
        enabled.push_back(IsWindowEnabled(GetDlgItem(FileDialog(), 123)));
    };
    static void (*choose)(const char *) = nullptr;
    choose = chooseType;
    testkit::Respond("the open dialog: DBF", [] {
        choose("DBF");
        testkit::PressButton(123);
    });
    testkit::Respond("dBASE options", [] {
        testkit::PressButton(kDbaseStoredName); // off: the two below go off
        testkit::PumpUntilIdle();
        dependentOff = !IsWindowEnabled(GetDlgItem(FileDialog(), kDbaseOption)) &&
                       !IsWindowEnabled(GetDlgItem(FileDialog(), kDbaseNoPassword));
        testkit::PressButton(kDbaseStoredName); // on again: both on, no password checked
        testkit::PressButton(kDbaseOption);     // the OEM character set
        testkit::PressButton(kDbaseNoPassword);
        testkit::PressButton(IDOK);
    });
    testkit::Respond("the open dialog: text", [] {
        choose("Text");
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    AppState().driverTable = nullptr;
    AppState().driverCount = 0;
    AppState().connectionFlag = 0;
    EXPECT_EQ(enabled, (std::vector<bool>{true, false}));
    EXPECT_TRUE(dependentOff);
    EXPECT_EQ(ReadIniInt(kSettingDbaseStoredName, -1), 1);
    EXPECT_EQ(ReadIniInt(kSettingDbaseNoPassword, -1), 0);
    char set[16] = {};
    ReadIniString(kSettingCharacterSet, "", set, sizeof set);
    EXPECT_STREQ(set, "OEM");
}

} // namespace

namespace {

// The information texts the fake reader knows, by file name.
bool ReadFakeInfo(const char *path, std::string *text) {
    std::string name = path;
    name = name.substr(name.find_last_of("\\/") + 1);
    if (name == "with.ksr")
        *text = "Budget 2021\r\nQuarterly figures\r\nFor the board\r\nnot shown\r\n";
    else if (name == "long.ksr")
        *text = std::string(300, 'w') + "\r\n" + std::string(300, 'v');
    else
        return false;
    return true;
}

struct OwnDetailsSeen {
    std::string details[4], caption[4], allFiles, listCaption, captionAgain;
};
OwnDetailsSeen g_ownDetails;

} // namespace

// A document of the program's own shows its information lines: the first
// before its date, time and size, the second and third under the list; a
// document without them its details line, a vanished one "not found";
// under another type the details line only.
TEST_F(FileCommandsTest, ADocumentShowsItsInformationLines) {
    for (const char *name : {"gone.ksr", "long.ksr", "with.ksr"})
        std::ofstream(dir_ / name, std::ios::binary) << "x";
    TableSourceServices().readDocumentInfo = ReadFakeInfo;
    g_ownDetails = OwnDetailsSeen{};
    static fs::path gone;
    gone = dir_ / "gone.ksr";
    testkit::Respond("the open dialog", [] {
        OwnDetailsSeen &s = g_ownDetails;
        ASSERT_EQ(SendDlgItemMessageA(FileDialog(), lst1, LB_GETCOUNT, 0, 0), 4); // a, gone, long, with
        fs::remove(gone);
        s.listCaption = ItemText(119);
        for (int row = 0; row < 4; ++row) {
            PickFile(row);
            s.details[row] = ItemText(121);
            s.caption[row] = ItemText(119);
        }
        PickFile(0);
        s.captionAgain = ItemText(119);
        HWND types = GetDlgItem(FileDialog(), cmb1);
        const LRESULT all = SendMessageA(types, CB_FINDSTRING, WPARAM(-1), LPARAM("All"));
        SendMessageA(types, CB_SETCURSEL, WPARAM(all), 0);
        SendMessageA(FileDialog(), WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), LPARAM(types.Value()));
        PickFile(int(SendDlgItemMessageA(FileDialog(), lst1, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("with.ksr"))));
        s.allFiles = ItemText(121);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(kFileOpenRequest | uint32_t(kTypesAllFiles)), 0);
    TableSourceServices().readDocumentInfo = nullptr;
    const OwnDetailsSeen &s = g_ownDetails;
    const std::string with = FileDetailsLine((dir_.string() + "\\with.ksr").c_str());
    ASSERT_FALSE(with.empty());
    EXPECT_EQ(s.details[0], FileDetailsLine((dir_ / "a.ksr").string().c_str()));
    ASSERT_FALSE(s.listCaption.empty());
    EXPECT_EQ(s.caption[0], s.listCaption); // no information: the caption stays
    EXPECT_EQ(s.captionAgain, s.listCaption);
    EXPECT_EQ(s.details[1], dir_.string() + "\\gone.ksr not found");
    EXPECT_EQ(s.details[2], std::string(260, 'w') + "  " + with + "\r\n");
    EXPECT_EQ(s.caption[2], std::string(255, 'v') + "\r\n");
    EXPECT_EQ(s.details[3], "Budget 2021  " + with + "\r\n");
    EXPECT_EQ(s.caption[3], "Quarterly figures\r\nFor the board");
    EXPECT_EQ(s.allFiles, with);
}

namespace {

int g_networkCalls = 0;
int32_t g_networkAnswer = 0;
int32_t FakeNetworkOpen(HWND) {
    ++g_networkCalls;
    return g_networkAnswer;
}

} // namespace

// The Network button shows only while the network-file command is there
// (and not for a dialog that adds a table); a cancelled network open
// cancels the dialog, a finished one leaves it open. Help asks the help
// module for the dialog's topic.
TEST_F(FileCommandsTest, NetworkAndHelpButtons) {
    static std::vector<bool> shown;
    static bool openAfterNetwork = false, openAfterHelp = false;
    static uint32_t helpTopic = 0;
    shown.clear();
    g_networkCalls = 0;
    ASSERT_TRUE(testkit::CopyFromBuild("zvhlpo11.so"));
    auto seeButton = [] {
        shown.push_back(IsWindowVisible(GetDlgItem(FileDialog(), kNetworkButton)) != FALSE);
        testkit::PressButton(IDCANCEL);
    };
    testkit::Respond("without the network command", seeButton);
    EXPECT_EQ(Run(), 0);
    TableSourceServices().openNetworkFile = FakeNetworkOpen;
    testkit::Respond("adding a table", seeButton);
    EXPECT_EQ(Run(kFileOpenRequest | uint32_t(kOpenAddTable)), 0);
    testkit::Respond("network kept open", [] {
        shown.push_back(IsWindowVisible(GetDlgItem(FileDialog(), kNetworkButton)) != FALSE);
        g_networkAnswer = 1;
        testkit::PressButton(kNetworkButton);
        testkit::PumpUntilIdle();
        openAfterNetwork = OpenDialogStateOf(FileDialog()) != nullptr;
        testkit::PressButton(pshHelp);
        testkit::PumpUntilIdle();
        HMODULE help = LoadLibraryA("ZVHLPO11.DLL");
        auto topic = reinterpret_cast<uint32_t (*)()>(GetProcAddress(help, "HelpLastData"));
        helpTopic = topic ? topic() : 0;
        FreeLibrary(help);
        openAfterHelp = OpenDialogStateOf(FileDialog()) != nullptr;
        g_networkAnswer = 0;
        testkit::PressButton(kNetworkButton); // cancelled there: the dialog goes too
    });
    EXPECT_EQ(Run(), 0);
    TableSourceServices().openNetworkFile = nullptr;
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(g_networkCalls, 2);
    EXPECT_TRUE(openAfterNetwork);
    EXPECT_TRUE(openAfterHelp);
    EXPECT_EQ(helpTopic, 32402u); // the documents' open dialog
}

// An export to a table: a target named without an extension is offered
// with ".dbf"; one with an extension keeps it; without the flag nothing is
// added.
TEST_F(FileCommandsTest, ATableExportOffersTheTableExtension) {
    static DriverInfo drivers[] = {TypedDriver(7, "DBF Tables (*.dbf)|*.dbf|", "DBF")};
    struct Case {
        uint32_t flags;
        const char *name, *offered;
    };
    const Case cases[] = {
        {kExportAddsDbf, "out", "out.dbf"}, {kExportAddsDbf, "out.txt", "out.txt"}, {0, "out", "out"}};
    static std::string offered;
    for (const Case &c : cases) {
        offered = "?";
        testkit::Respond("the export dialog", [] {
            offered = ItemText(edt1);
            testkit::PressButton(IDCANCEL);
        });
        ATableSource source{};
        source.driverIndex = -1;
        std::strcpy(source.fullName, c.name);
        EXPECT_EQ(RunExportDialog(1, drivers, c.flags | 0x3, &source, nullptr, nullptr), 0);
        EXPECT_EQ(offered, c.offered) << c.name;
    }
}

// The file-name part of a name, found in place: after the last separator
// of the resolved name; nothing for a folder's name.
TEST_F(FileCommandsTest, FileNamePartInPlaceByNameForm) {
    const struct {
        const char *path, *part;
    } cases[] = {
        {"C:\\data\\orders.dbf", "orders.dbf"},
        {"orders.dbf", "orders.dbf"},
        {"sub/dir/x.txt", "x.txt"},
        {"a\\..\\b.txt", "b.txt"},
        {"folder\\", ""},
    };
    for (const auto &c : cases) {
        const char *part = FileNamePartInPlace(c.path);
        ASSERT_NE(part, nullptr) << c.path;
        EXPECT_GE(part, c.path) << c.path;
        EXPECT_STREQ(part, c.part) << c.path;
    }
    EXPECT_EQ(FileNamePartInPlace(nullptr), nullptr);
}
