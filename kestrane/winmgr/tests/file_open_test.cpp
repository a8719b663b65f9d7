// File > Open in the running program: the type list of the open dialog,
// the name accepted for the chosen type, and the document or table that
// opens (headless; the test kit answers the dialog).
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kestrane/datadlg/filetypes.h"
#include "kestrane/datadlg/openfile.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/file_commands.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"
#include "platform/user/sysmetrics.h"
#include "zvsqry01/driverinfo.h"
#include "zvsqry01/join.h"

using namespace winmgr_test;
namespace fs = std::filesystem;

namespace {

constexpr int kTypeList = 0x0470;
constexpr const char *kDocumentsType = "Kestrane Documents (*.ksr;*.kst;*.vew)";
constexpr const char *kAllFilesType = "All Files (*.*)";

DriverInfo Driver(uint32_t kind, uint32_t classWord, const char *filter, const char *extensions) {
    DriverInfo d{};
    d.kind = kind;
    d.hostWords[0] = classWord;
    std::strncpy(reinterpret_cast<char *>(d.filter), filter, sizeof d.filter - 1);
    d.extensionList = extensions;
    return d;
}

// The filter's description and pattern texts, in order.
std::vector<std::string> Parts(const std::string &filter) {
    std::vector<std::string> out;
    for (size_t at = 0; at < filter.size() && filter[at];) {
        out.emplace_back(filter.c_str() + at);
        at += out.back().size() + 1;
    }
    return out;
}

class FileOpenTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start({});
        dir_ = testkit::TempDir();
        const fs::path samples = fs::path(testkit::BuildBinDir()) / "samples";
        for (const char *f : {"customers.dbf", "customers.dbt"})
            fs::copy_file(samples / f, fs::path(dir_) / f, fs::copy_options::overwrite_existing);
        fs::create_directories(fs::path(dir_) / "docs");
        for (const char *f : {"a.ksr", "Customers.dbf", "Orders.dbf"})
            fs::copy_file(fs::path(KST_WINMGR_TEST_DATA) / f, fs::path(dir_) / "docs" / f,
                          fs::copy_options::overwrite_existing);
    }
    // File > Open with the answers given; the open documents afterwards.
    int Open(std::function<void()> answer) {
        const int before = OpenDocumentCount();
        testkit::Respond("the open dialog", std::move(answer));
        SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_FILE_OPEN, 0);
        testkit::PumpUntilIdle();
        return OpenDocumentCount() - before;
    }
    static AJoin *ActiveJoin() {
        HWND child = HWND::FromValue(uint32_t(SendMessageA(AppState().mdiClient, WM_MDIGETACTIVE, 0, 0)));
        ActivateDocumentWindow(child);
        auto *d = Doc();
        return d ? d->join : nullptr;
    }

    std::string dir_;
};

TEST_F(FileOpenTest, TheTypeListOffersDocumentsAllFilesAndTheShownDrivers) {
    ASSERT_NE(WriteSettingString(kSectionHiddenFileTypes, "Text Files", "1"), 0);
    const DriverInfo drivers[] = {
        Driver(4, 1, "Text Files (*.txt)|*.txt|", "TXT"),
        Driver(7, 1, "DBF Tables (*.dbf)|*.dbf|", "DBF"),
        Driver(9, 2, "Server Tables (*.srv)|*.srv|", "SRV"), // a server driver
        Driver(16, 1, "Work Tables (*.wrk)|*.wrk|", "WRK"),  // never offered
        Driver(11, 1, "Broken (*.brk)", "BRK"),              // no separators
    };
    const OwnFileKind own[] = {
        {"KSR;KST;VEW", "Kestrane Documents", 1, "Kestrane Documents (*.ksr;*.kst;*.vew)|*.ksr;*.kst;*.vew|", 1},
        {nullptr, nullptr, 0, nullptr, 0}};
    std::string filter;
    std::vector<FileTypeEntry> table;
    int32_t separators = 0;
    const int32_t index = BuildFileTypeFilter(kFileOpenRequest | kTypesSettingsDefault, own, drivers, 5, &filter,
                                              &table, -1, &separators);
    const std::vector<std::string> expected = {
        kAllFilesType,        "*.*",   kDocumentsType,          "*.ksr;*.kst;*.vew",
        "DBF Tables (*.dbf)", "*.dbf", "Server Tables (*.srv)", "*.srv"};
    EXPECT_EQ(Parts(filter), expected);
    EXPECT_EQ(separators, 8);
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[0].kind, kTypeAllFiles);
    EXPECT_EQ(table[1].kind, kTypeAllFiles);
    EXPECT_EQ(table[2].kind, kTypeOwnKind);
    EXPECT_EQ(table[3].kind, kTypeDriver);
    EXPECT_EQ(table[3].data, 1u);
    EXPECT_EQ(table[4].kind, kTypeDriver);
    EXPECT_EQ(table[4].data, 2u) << "File > Open offers the server drivers too";
    // Asked for, the default type is the dBASE-style driver's (setting 364), the
    // same line in the filter and in the table.
    EXPECT_EQ(index, 3);
    EXPECT_EQ(expected[size_t(2 * (index - 1))], "DBF Tables (*.dbf)");
    // File > Open itself starts on the documents.
    filter.clear();
    EXPECT_EQ(BuildFileTypeFilter(kFileOpenRequest, own, drivers, 5, &filter, &table, -1, nullptr), 2);
    // Another default by the setting; with everything hidden only the
    // all-files entry and the own kinds are left.
    constexpr uint32_t kBySetting = kFileOpenRequest | kTypesSettingsDefault;
    ASSERT_NE(WriteIniInt(kSettingDefaultFileType, 4), 0);
    ASSERT_NE(WriteSettingString(kSectionHiddenFileTypes, "Text Files", nullptr), 0);
    filter.clear();
    EXPECT_EQ(BuildFileTypeFilter(kBySetting, own, drivers, 5, &filter, &table, -1, nullptr), 3);
    EXPECT_EQ(table[3].data, 0u);
    ASSERT_NE(WriteSettingString(kSectionHiddenFileTypes, "Text Files", "1"), 0);
    ASSERT_NE(WriteSettingString(kSectionHiddenFileTypes, "DBF Tables", "1"), 0);
    ASSERT_NE(WriteSettingString(kSectionHiddenFileTypes, "Server Tables", "1"), 0);
    filter.clear();
    EXPECT_EQ(BuildFileTypeFilter(kBySetting, own, drivers, 5, &filter, &table, -1, nullptr), 2);
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(FindFileTypeEntry(FileTypeEntry{kTypeDriver, 1, 0}, table), -1);
    EXPECT_EQ(FindFileTypeEntry(FileTypeEntry{kTypeOwnKind, 0, 0}, table), 2);
}

TEST_F(FileOpenTest, ATypeExtensionReplacesOnlyTheLastOne) {
    const FileTypeEntry dbf{kTypeDriver, 0, 0};
    ASSERT_GT(AppState().driverCount, 0);
    ASSERT_STREQ(AppState().driverTable[0].extensionList, "DBF");
    const OwnFileKind own[] = {{"KSR;KST;VEW", "Kestrane Documents", 1, "", 1}, {nullptr, nullptr, 0, nullptr, 0}};
    const FileTypeEntry documents{kTypeOwnKind, 0, 0};
    const FileTypeEntry all{kTypeAllFiles, 0, 0};
    struct Case {
        const char *name;
        const FileTypeEntry *type;
        bool ensure;
        const char *result;
    } cases[] = {
        {"sales.2024.dbf", &dbf, false, "sales.2024.dbf"},
        {"sales.2024.txt", &dbf, false, "sales.2024.DBF"},
        {"/data/people.old", &documents, false, "people.KSR"},
        {"people.kst", &documents, false, "people.kst"},
        {"people.dbf", &all, false, "people.*"},
        {"people", &dbf, true, "people.DBF"},
        {"people", &all, true, "people.*"},
        {"people", &documents, false, "people"},
    };
    for (const Case &c : cases) {
        char name[kSourceNameLength + 1] = {};
        std::strcpy(name, c.name);
        if (c.ensure)
            EnsureTypeExtension(name, *c.type, 0, own);
        else
            ApplyTypeExtension(name, *c.type, 0, own);
        EXPECT_STREQ(name, c.result) << c.name;
    }
}

TEST_F(FileOpenTest, ADbfOpensAnUntitledFormAndKeepsItsName) {
    fs::copy_file(fs::path(dir_) / "customers.dbf", fs::path(dir_) / "sales.2024.dbf");
    fs::copy_file(fs::path(dir_) / "customers.dbt", fs::path(dir_) / "sales.2024.dbt");
    HWND dialog;
    std::string type;
    // The dialog starts on the documents; the typed table name is taken by
    // its extension.
    int textWidth = 0, boxWidth = 0;
    EXPECT_EQ(Open([&] {
                  dialog = testkit::ActiveDialog();
                  type = testkit::ControlText(kTypeList);
                  // The type box shows its text whole.
                  HWND box = GetDlgItem(dialog, kTypeList);
                  HDC dc = GetDC(box);
                  HGDIOBJ old = SelectObject(dc, HGDIOBJ::FromValue(uint32_t(SendMessageA(box, WM_GETFONT, 0, 0))));
                  SIZE size{};
                  GetTextExtentPoint32A(dc, type.c_str(), int(type.size()), &size);
                  SelectObject(dc, old);
                  ReleaseDC(box, dc);
                  RECT r{};
                  GetClientRect(box, &r);
                  textWidth = size.cx;
                  boxWidth = r.right - r.left - GetSystemMetrics(SM_CXVSCROLL);
                  testkit::ChooseFile(dir_ + "/sales.2024.dbf");
              }),
              1);
    EXPECT_EQ(type, kDocumentsType) << "the default type";
    EXPECT_GT(textWidth, 0);
    EXPECT_LE(textWidth, boxWidth);
    AJoin *join = ActiveJoin();
    ASSERT_TRUE(join);
    ADocumentFile *doc = FindOpenDocument(join);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->path.empty()) << "a table opens as an untitled document";
    ATableDescriptor *t = JoinGetTable(join, 1);
    ASSERT_TRUE(t);
    EXPECT_NE(std::string(t->path).find("sales.2024.dbf"), std::string::npos) << t->path;
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FileOpenTest, ADocumentOpensFromTheDocumentsType) {
    // Typed while the tables are listed: the extension names the type.
    EXPECT_EQ(Open([&] {
                  testkit::ChooseItem(kTypeList, "DBF Tables (*.dbf)");
                  testkit::ChooseFile(dir_ + "/docs/a.ksr");
              }),
              1);
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    AJoin *join = ActiveJoin();
    ASSERT_TRUE(join);
    ADocumentFile *doc = FindOpenDocument(join);
    ASSERT_TRUE(doc);
    EXPECT_NE(doc->path.find("a.ksr"), std::string::npos) << doc->path;
    // The same document again is refused in the dialog, which stays.
    Boxes().clear();
    EXPECT_EQ(Open([&] {
                  testkit::ChooseItem(kTypeList, kDocumentsType);
                  testkit::ChooseFile(dir_ + "/docs/a.ksr");
                  testkit::Respond("cancel", [] { testkit::PressButton(IDCANCEL); });
              }),
              0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("already open"), std::string::npos) << Boxes()[0];
}

TEST_F(FileOpenTest, SaveAsProposesTheDocumentsNameSaveWritesAndTheFileOpensAgain) {
    ASSERT_TRUE(OpenDocumentFile((dir_ + "/customers.dbf").c_str()));
    testkit::PumpUntilIdle();
    AJoin *join = ActiveJoin();
    ASSERT_TRUE(join);
    EXPECT_NE(IsCommandEnabled(IDM_FILE_SAVE), 0);
    EXPECT_NE(IsCommandEnabled(IDM_FILE_SAVE_AS), 0);
    // Save As starts on the untitled document's name in its table's folder.
    std::string proposed, shownFolder;
    const std::string mine = dir_ + "/mine.ksr";
    testkit::Respond("the save dialog", [&] {
        proposed = testkit::ControlText(edt1);
        shownFolder = testkit::ControlText(stc1);
        testkit::ChooseFile(mine);
    });
    // The table's dialog: the document goes on using its own table.
    testkit::Respond("the table", [] {
        testkit::PressButton(132);
        testkit::PressButton(IDOK);
    });
    const std::string name = join->name;
    ATableDescriptor *table = JoinGetTable(join, 1);
    ASSERT_TRUE(table);
    const std::string folder = fs::path(table->path).parent_path().string();
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_FILE_SAVE_AS, 0);
    testkit::PumpUntilIdle();
    // The dialog stands in the table's folder and proposes the join's file
    // name (made as a full name in the folder current then) alone.
    EXPECT_EQ(proposed, fs::path(name).filename().string()) << table->path;
    EXPECT_TRUE(fs::equivalent(shownFolder, folder)) << shownFolder;
    EXPECT_TRUE(fs::equivalent(folder, dir_)) << "the table's folder: " << folder;
    ASSERT_TRUE(fs::exists(mine));
    ADocumentFile *doc = FindOpenDocument(join);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->path, mine);
    // Save (Ctrl+S) writes under that name without asking (an unanswered
    // dialog would fail the test).
    fs::remove(mine);
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_FILE_SAVE, 0);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(fs::exists(mine));
    // Closed and opened again through File > Open: the saved document.
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_FILE_CLOSE, 0);
    testkit::PumpUntilIdle();
    ASSERT_EQ(OpenDocumentCount(), 0);
    EXPECT_EQ(IsCommandEnabled(IDM_FILE_SAVE), 0) << "nothing to save";
    EXPECT_EQ(Open([&] { testkit::ChooseFile(mine); }), 1);
    AJoin *again = ActiveJoin();
    ASSERT_TRUE(again);
    EXPECT_EQ(FindOpenDocument(again)->path, mine);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FileOpenTest, NewOpensAnEmptyUntitledDocument) {
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_FILE_NEW, 0);
    testkit::PumpUntilIdle();
    ASSERT_EQ(OpenDocumentCount(), 1);
    AJoin *join = ActiveJoin();
    ASSERT_TRUE(join);
    EXPECT_TRUE(FindOpenDocument(join)->path.empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FileOpenTest, AnUnlistedExtensionIsRefusedAndCancelOpensNothing) {
    ASSERT_TRUE(testkit::WriteFile(dir_ + "/notes.xyz", "not a table"));
    EXPECT_EQ(Open([&] {
                  testkit::ChooseItem(kTypeList, kAllFilesType);
                  testkit::ChooseFile(dir_ + "/notes.xyz");
                  testkit::Respond("cancel", [] { testkit::PressButton(IDCANCEL); });
              }),
              0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("no type offered"), std::string::npos) << Boxes()[0];
    // Cancel leaves the cancel marker on the main frame.
    HWND frame = AppState().mainFrame;
    const ATOM marker = PropertyAtomByValue(kCancelMarkerAtom);
    ASSERT_TRUE(marker);
    RemovePropA(frame, MAKEINTATOM(marker));
    EXPECT_EQ(Open([] { testkit::PressButton(IDCANCEL); }), 0);
    EXPECT_EQ(GetPropA(frame, MAKEINTATOM(marker)).Value(), 1u);
}

// The shell's own File > Open (the one a program without later commands
// keeps) runs its dialog as the program's modal dialog: the frame disabled
// and OLE told while it shows, the directory the user wandered to put back
// on cancel, everything restored afterwards.
TEST_F(FileOpenTest, TheShellsFileOpenRunsAsAModalDialog) {
    const CommandEntry *program = FindCommand(IDM_FILE_OPEN);
    ASSERT_TRUE(program);
    const CommandEntry programs = *program;
    RegisterFileCommands();
    HWND frame = AppState().mainFrame;
    char before[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, before);
    bool disabled = false;
    int depth = 0;
    const int opened = Open([&] {
        disabled = !IsWindowEnabled(frame);
        depth = OleModalDepth();
        SetCurrentDirectoryA((dir_ + "/docs").c_str());
        testkit::PressButton(IDCANCEL);
    });
    RegisterCommand(IDM_FILE_OPEN, programs);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(depth, 1);
    char after[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, after);
    EXPECT_STREQ(after, before);
    EXPECT_TRUE(IsWindowEnabled(frame));
    EXPECT_EQ(OleModalDepth(), 0);
    // Chosen, the document opens.
    RegisterFileCommands();
    EXPECT_EQ(Open([&] { testkit::ChooseFile(dir_ + "/docs/a.ksr"); }), 1);
    RegisterCommand(IDM_FILE_OPEN, programs);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FileOpenTest, TheDialogsHelpContextFollowsItsTitle) {
    testkit::VirtualClock clock; // a zone without offset
    EXPECT_EQ(OpenDialogHelpContext("Open"), 32402u);
    EXPECT_EQ(OpenDialogHelpContext("Import"), 32470u);
    EXPECT_EQ(OpenDialogHelpContext("Something else"), 0u);
    EXPECT_EQ(FileTimeToDayNumber(0), 719163);
    EXPECT_EQ(FileTimeToTimeOfDay(0), 0);
    EXPECT_EQ(FileTimeToTimeOfDay(86399), 8639900);
}

} // namespace
