// The command handler of the file dialogs, in the open dialog answered
// through the responder queue: a file chosen in the list shows its date,
// time and size; the name field enables OK; OK on a drive name makes it
// the data directory and opens nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kestrane/datadlg/openfile.h"
#include "kestrane/datadlg/tablesource.h"
#include "kestrane/datadlg/tests/dialog_shell.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/kernel/file.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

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
        const int32_t rc = RunOpenFileDialog(0, nullptr, flags, &source, nullptr);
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

} // namespace
