// Save As with table copies on a document of two dBASE tables (customers
// with a memo, orders): the non-interactive mode words, a save into a
// storage, a copy that fails after others were made, and the dialogs a
// user answers (cancel, the same file twice, keeping a table, an existing
// target).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kestrane/datadlg/saveas.h"
#include "kestrane/datadlg/tests/dialog_shell.h"
#include "kestrane/datadlg/tests/document_files.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/find/changed_records.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/datadlg/openfile.h"
#include "kestrane/shell/settings.h"
#include "kstrexpr/key.h"
#include "zvsqry01/find.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/tests/structure_tables.h"
#include "kestrane/shell/appstate.h"
#include "platform/ole/hglobal.h"
#include "platform/ole/storage.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"

namespace {

using structure_test::Column;

int g_steps = 0;
int g_cancelAt = 0;
std::vector<std::string> g_reported; // failures of the copies

class SaveAsTest : public structure_test::TablesTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(datadlg_test::StartDialogShell(false));
        ASSERT_NO_FATAL_FAILURE(TablesTest::SetUp());
        // The dialogs' type lists come from the program's driver table.
        AppState().driverTable = drivers_;
        AppState().driverCount = count_;
        g_steps = 0;
        g_cancelAt = 0;
        StructureHooksTable().reportDbError = [](AJoin *, int32_t status, const char *name) {
            g_reported.push_back(std::to_string(status) + " " + (name ? name : ""));
        };
        g_reported.clear();
        JoinHooks().services.progressBegin = [] { return 0; };
        JoinHooks().services.progressStep = [](int32_t) { return ++g_steps == g_cancelAt ? 1 : 0; };
        ASSERT_NO_FATAL_FAILURE(
            Create("cust.dbf",
                   {Column("ID", kFieldNumber, 8), Column("NAME", kFieldText, 20), Column("NOTES", kFieldMemo, 10)},
                   {{{"ID", "1"}, {"NAME", "Ames"}, {"NOTES", "likes tea"}}, {{"ID", "2"}, {"NAME", "Bell"}}}));
        ASSERT_NO_FATAL_FAILURE(Create("ord.dbf", {Column("ID", kFieldNumber, 8), Column("CUSTID", kFieldNumber, 8)},
                                       {{{"ID", "10"}, {"CUSTID", "1"}}, {{"ID", "11"}, {"CUSTID", "2"}}}));
        ASSERT_NO_FATAL_FAILURE(NewDocument());
    }
    void TearDown() override {
        doc_.join = nullptr;
        AppState().driverTable = nullptr;
        AppState().driverCount = 0;
        StructureHooksTable() = StructureHooks{};
        TablesTest::TearDown();
        datadlg_test::StopDialogShell();
    }
    // A document of the two tables, named doc.ksr in the test folder.
    void NewDocument() {
        if (join_)
            JoinFree(join_, 1);
        join_ = CreateDocumentJoin(Path("doc.ksr").c_str(), 0);
        ASSERT_NE(join_, nullptr);
        ASSERT_EQ(AddTable("cust.dbf"), 1);
        ASSERT_EQ(AddTable("ord.dbf"), 2);
        doc_ = ADocumentFile{};
        doc_.join = join_;
        doc_.path = Path("doc.ksr");
    }
    // A fresh, empty folder of the test folder.
    std::string Folder(const std::string &name) {
        const std::string dir = Path(name);
        CreateDirectoryA(dir.c_str(), nullptr);
        return dir;
    }
    static std::vector<std::string> Files(const std::string &dir) { return datadlg_test::FolderFiles(dir, true); }
    static std::string Content(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    static std::vector<std::string> SavedTablePaths(const std::string &path) {
        return datadlg_test::DocumentTablePaths(path);
    }
    std::string TablePath(TableID t) { return JoinGetTable(join_, t)->path; }
    // The dialogs' driver table made a copy of the test's own, to be
    // changed; the dBASE and the text drivers' indexes.
    void UseOwnDriverTable() {
        ownDrivers_.assign(drivers_, drivers_ + count_);
        AppState().driverTable = ownDrivers_.data();
        dbase_ = FindDriverByType(7);
        text_ = FindDriverByType(4);
        ASSERT_GE(dbase_, 0);
        ASSERT_GE(text_, 0);
    }

    ADocumentFile doc_;
    std::vector<DriverInfo> ownDrivers_;
    int32_t dbase_ = -1, text_ = -1;
};

TEST_F(SaveAsTest, NonInteractiveModeWords) {
    struct Case {
        const char *name;
        uint16_t mode;
        std::vector<std::string> files; // of the target folder afterwards
        bool renamed;                   // the open document takes the new name and the copies
    } cases[] = {
        {"document only", 5, {"new.ksr"}, true},
        {"every table", 1, {"cust.dbf", "cust.dbt", "new.ksr", "ord.dbf"}, true},
        {"keep the open name", 0x4001, {"new.ksr"}, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(NewDocument());
        const std::string dir = Folder("out" + std::to_string(++n));
        char target[kSourceNameLength + 1] = {};
        std::snprintf(target, sizeof target, "%s/new.ksr", dir.c_str());
        EXPECT_EQ(SaveDocumentAs(&doc_, target, nullptr, c.mode, 0), 1) << (g_reported.empty() ? "" : g_reported[0]);
        EXPECT_EQ(Files(dir), c.files);
        const bool copies = c.mode != 5;
        EXPECT_EQ(doc_.path, c.renamed ? dir + "/new.ksr" : Path("doc.ksr"));
        EXPECT_EQ(TablePath(1), copies && c.renamed ? dir + "/cust.dbf" : Path("cust.dbf"));
        // The document written names the copies.
        const std::vector<std::string> saved = SavedTablePaths(dir + "/new.ksr");
        ASSERT_EQ(saved.size(), 2u);
        EXPECT_EQ(saved[1], copies ? dir + "/ord.dbf" : Path("ord.dbf"));
        EXPECT_EQ(Read(Path("cust.dbf")).size(), 2u);
        EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    }
}

TEST_F(SaveAsTest, CopiesForAStorageGoToAPrivateDirectoryThatIsRemoved) {
    char temp[MAX_PATH + 1] = {};
    ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
    auto privateDirectories = [&temp] {
        std::set<std::string> out;
        WIN32_FIND_DATAA found{};
        HANDLE find = FindFirstFileA((std::string(temp) + "KSR*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do
                out.insert(found.cFileName);
            while (FindNextFileA(find, &found));
            FindClose(find);
        }
        return out;
    };
    const std::set<std::string> before = privateDirectories();
    ILockBytes *bytes = nullptr;
    IStorage *root = nullptr;
    ASSERT_TRUE(SUCCEEDED(CreateILockBytesOnHGlobal(HGLOBAL{}, TRUE, &bytes)));
    ASSERT_TRUE(
        SUCCEEDED(StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root)));
    EXPECT_EQ(SaveDocumentAs(&doc_, nullptr, root, 1, 0), 1);
    STATSTG stat{};
    IStream *main = nullptr;
    EXPECT_TRUE(SUCCEEDED(root->OpenStream(reinterpret_cast<const OLECHAR *>(u"DOCUMENT"), nullptr,
                                           STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &main)));
    if (main) {
        main->Stat(&stat, STATFLAG_NONAME);
        main->Release();
    }
    EXPECT_GT(stat.cbSize.QuadPart, 0u);
    root->Release();
    bytes->Release();
    EXPECT_EQ(privateDirectories(), before);
    EXPECT_EQ(TablePath(1), Path("cust.dbf"));
    EXPECT_EQ(doc_.path, Path("doc.ksr"));
    EXPECT_EQ(Read(Path("ord.dbf")).size(), 2u);
}

TEST_F(SaveAsTest, AFailedCopyLeavesTheTargetFolderAndTheDocumentAsTheyWere) {
    // A third table that goes through the gauge (text into dBASE); the
    // copy is stopped there, after the two others were made.
    {
        std::ofstream text(Path("notes.txt"), std::ios::binary);
        text << "1,alpha\r\n2,beta\r\n";
    }
    const int32_t textDriver = FindDriverByType(4);
    ASSERT_GE(textDriver, 0);
    const TableID third = JoinAddTableDefinition(join_, Path("notes.txt").c_str(), "", textDriver, 4, nullptr, 0);
    ASSERT_EQ(third, 3);
    ASSERT_EQ(JoinOpenTable(join_, third, 0, nullptr), 0);
    const std::string dir = Folder("out");
    // An existing table of the first copy's name survives.
    { std::ofstream(dir + "/cust.dbf", std::ios::binary) << "keep"; }
    g_cancelAt = 1;
    char target[kSourceNameLength + 1] = {};
    std::snprintf(target, sizeof target, "%s/new.ksr", dir.c_str());
    EXPECT_EQ(SaveDocumentAs(&doc_, target, nullptr, 1, 0), 0);
    EXPECT_GE(g_steps, 1);
    EXPECT_EQ(Files(dir), (std::vector<std::string>{"cust.dbf"}));
    EXPECT_EQ(Content(dir + "/cust.dbf"), "keep");
    EXPECT_EQ(doc_.path, Path("doc.ksr"));
    for (TableID t = 1; t <= 3; ++t)
        EXPECT_EQ(TablePath(t), Path(t == 1 ? "cust.dbf" : t == 2 ? "ord.dbf" : "notes.txt")) << t;
    EXPECT_EQ(Read(Path("cust.dbf")).size(), 2u);
}

// The dialogs: the Save As dialog, then one per table.
TEST_F(SaveAsTest, CancellingLeavesNothingBehind) {
    const std::string dir = Folder("out");
    // An existing table the user agrees to replace.
    ASSERT_NO_FATAL_FAILURE(Create("out/c1.dbf", {Column("ID", kFieldNumber, 8)}, {{{"ID", "7"}}}));
    const std::string before = Content(dir + "/c1.dbf");
    // The Save As dialog cancelled: 0, nothing said.
    testkit::Respond("save as", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(SaveDocumentAs(&doc_, nullptr, nullptr, 0, 0), 0);
    // The second table's dialog cancelled after the first chose an existing
    // file (and agreed to replace it).
    testkit::Respond("save as", [&] { testkit::ChooseFile(dir + "/new.ksr"); });
    testkit::Respond("table 1", [&] { testkit::ChooseFile(dir + "/c1.dbf"); });
    testkit::Respond("replace?", [] { testkit::PressButton(IDYES); });
    testkit::Respond("table 2", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(SaveDocumentAs(&doc_, nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(Files(dir), (std::vector<std::string>{"c1.dbf"}));
    EXPECT_EQ(Content(dir + "/c1.dbf"), before);
    EXPECT_EQ(doc_.path, Path("doc.ksr"));
    EXPECT_EQ(TablePath(1), Path("cust.dbf"));
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
}

TEST_F(SaveAsTest, TheSameFileTwiceIsAskedAgainAndTablesMayBeKept) {
    const std::string dir = Folder("out");
    ASSERT_NO_FATAL_FAILURE(Create("out/c1.dbf", {Column("ID", kFieldNumber, 8)}, {{{"ID", "7"}}}));
    testkit::Respond("save as", [&] { testkit::ChooseFile(dir + "/new.ksr"); });
    testkit::Respond("table 1", [&] {
        testkit::PressButton(131);
        testkit::ChooseFile(dir + "/c1.dbf");
    });
    testkit::Respond("replace?", [] { testkit::PressButton(IDYES); });
    testkit::Respond("table 2, the same file", [&] { testkit::ChooseFile(dir + "/c1.dbf"); });
    testkit::Respond("replace?", [] { testkit::PressButton(IDYES); });
    // The keep button notes its state as set last (+ 1).
    uint32_t keepAtStart = 0, keepChosen = 0;
    testkit::Respond("table 2 again: kept", [&] {
        HWND d = testkit::ActiveDialog();
        keepAtStart = GetPropA(GetDlgItem(d, 132), "KeepTableCheck").Value();
        CheckRadioButton(d, 130, 132, 132);
        keepChosen = GetPropA(GetDlgItem(d, 132), "KeepTableCheck").Value();
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(SaveDocumentAs(&doc_, nullptr, nullptr, 0, 0), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("already the copy"), std::string::npos) << Boxes()[0];
    // The existing file was replaced only now, with its companion.
    EXPECT_EQ(Files(dir), (std::vector<std::string>{"c1.dbf", "c1.dbt", "new.ksr"}));
    EXPECT_EQ(Read(dir + "/c1.dbf").size(), 2u);
    EXPECT_EQ(doc_.path, dir + "/new.ksr");
    EXPECT_EQ(TablePath(1), dir + "/c1.dbf");
    EXPECT_EQ(TablePath(2), Path("ord.dbf"));
    EXPECT_EQ(SavedTablePaths(dir + "/new.ksr"), (std::vector<std::string>{dir + "/c1.dbf", Path("ord.dbf")}));
    EXPECT_EQ(keepAtStart, uint32_t(BST_UNCHECKED) + 1);
    EXPECT_EQ(keepChosen, uint32_t(BST_CHECKED) + 1);
}

// Keeping a table takes OK whatever the name field holds: the document
// goes on with its own table, and no name is asked again.
TEST_F(SaveAsTest, KeepingATableNeedsNoName) {
    const std::string dir = Folder("out");
    testkit::Respond("save as", [&] { testkit::ChooseFile(dir + "/new.ksr"); });
    testkit::Respond("table 1: kept, a name of no type offered", [&] {
        HWND d = testkit::ActiveDialog();
        CheckRadioButton(d, 130, 132, 132);
        SetDlgItemTextA(d, edt1, "x.zzz");
        testkit::PressButton(IDOK);
    });
    testkit::Respond("table 2", [&] { testkit::ChooseFile(dir + "/c2.dbf"); });
    EXPECT_EQ(SaveDocumentAs(&doc_, nullptr, nullptr, 0, 0), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    EXPECT_EQ(TablePath(1), Path("cust.dbf"));
    EXPECT_EQ(TablePath(2), dir + "/c2.dbf");
    EXPECT_EQ(Files(dir), (std::vector<std::string>{"c2.dbf", "new.ksr"}));
}

// Three tables: the file chosen for table 1 chosen again for table 3 is
// told (naming table 1) and table 3 is asked again.
TEST_F(SaveAsTest, TheFileOfTable1ChosenForTable3IsAskedAgain) {
    ASSERT_NO_FATAL_FAILURE(Create("third.dbf", {Column("ID", kFieldNumber, 8)}, {{{"ID", "3"}}}));
    ASSERT_EQ(AddTable("third.dbf"), 3);
    const std::string dir = Folder("out");
    testkit::Respond("save as", [&] { testkit::ChooseFile(dir + "/new.ksr"); });
    testkit::Respond("table 1", [&] { testkit::ChooseFile(dir + "/c1.dbf"); });
    testkit::Respond("table 2", [&] { testkit::ChooseFile(dir + "/c2.dbf"); });
    testkit::Respond("table 3, the file of table 1", [&] { testkit::ChooseFile(dir + "/c1.dbf"); });
    testkit::Respond("table 3 again", [&] { testkit::ChooseFile(dir + "/c3.dbf"); });
    EXPECT_EQ(SaveDocumentAs(&doc_, nullptr, nullptr, 0, 0), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("/c1.dbf is already the copy of the table cust.dbf."), std::string::npos) << Boxes()[0];
    EXPECT_EQ(TablePath(3), dir + "/c3.dbf");
    EXPECT_EQ(Files(dir), (std::vector<std::string>{"c1.dbf", "c1.dbt", "c2.dbf", "c3.dbf", "new.ksr"}));
}

// A table whose file name no file dialog takes ("|"): its dialog is shown
// again with an empty name field, and the name typed there is used.
TEST_F(SaveAsTest, AnInvalidNameIsAskedAgainWithAnEmptyField) {
    ASSERT_NO_FATAL_FAILURE(Create("c|x.dbf", {Column("ID", kFieldNumber, 8)}, {{{"ID", "3"}}}));
    ASSERT_NO_FATAL_FAILURE(NewDocument());
    const TableID third = AddTable("c|x.dbf");
    ASSERT_EQ(third, 3);
    const std::string dir = Folder("out");
    std::string shownName = "?";
    testkit::Respond("save as", [&] { testkit::ChooseFile(dir + "/new.ksr"); });
    testkit::Respond("table 1", [&] { testkit::ChooseFile(dir + "/c1.dbf"); });
    testkit::Respond("table 2", [&] { testkit::ChooseFile(dir + "/c2.dbf"); });
    testkit::Respond("table 3, asked again", [&] {
        char text[MAX_PATH] = {};
        GetDlgItemTextA(testkit::ActiveDialog(), edt1, text, sizeof text);
        shownName = text;
        testkit::ChooseFile(dir + "/c3.dbf");
    });
    EXPECT_EQ(SaveDocumentAs(&doc_, nullptr, nullptr, 0, 0), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(shownName, "");
    EXPECT_EQ(Files(dir), (std::vector<std::string>{"c1.dbf", "c1.dbt", "c2.dbf", "c3.dbf", "new.ksr"}));
    EXPECT_EQ(TablePath(3), dir + "/c3.dbf");
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
}

// The Save As dialog offers the import-mapping kind; when it is chosen the
// table dialogs offer it as well.
TEST_F(SaveAsTest, TheMappingKindChosenIsOfferedForTheTables) {
    auto typeLine = [](const char *text) {
        return int(SendDlgItemMessageA(testkit::ActiveDialog(), cmb1, CB_FINDSTRING, WPARAM(-1), LPARAM(text)));
    };
    const struct {
        const char *name;
        bool pickMapping;
    } cases[] = {{"a document", false}, {"an import mapping", true}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(NewDocument());
        const std::string dir = Folder("kind" + std::to_string(++n));
        bool offeredInSaveAs = false, offeredForTable = !c.pickMapping;
        testkit::Respond("save as", [&] {
            const int line = typeLine("Import Mappings");
            offeredInSaveAs = line >= 0;
            if (c.pickMapping) {
                SendDlgItemMessageA(testkit::ActiveDialog(), cmb1, CB_SETCURSEL, WPARAM(line), 0);
            }
            testkit::ChooseFile(dir + "/new.ksr");
        });
        testkit::Respond("table 1", [&] {
            offeredForTable = typeLine("Import Mappings") >= 0;
            testkit::ChooseFile(dir + "/c1.dbf");
        });
        testkit::Respond("table 2", [&] { testkit::ChooseFile(dir + "/c2.dbf"); });
        EXPECT_EQ(SaveDocumentAs(&doc_, nullptr, nullptr, 0, 0), 1);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_TRUE(offeredInSaveAs);
        EXPECT_EQ(offeredForTable, c.pickMapping);
    }
}

// In the Save As dialog the import-mapping kind hides the option of
// saving the document alone (132); another type shows it again.
TEST_F(SaveAsTest, TheMappingKindHidesTheTableOptions) {
    auto typeLine = [](const char *text) {
        return int(SendDlgItemMessageA(testkit::ActiveDialog(), cmb1, CB_FINDSTRING, WPARAM(-1), LPARAM(text)));
    };
    auto choose = [](int line) {
        HWND types = GetDlgItem(testkit::ActiveDialog(), cmb1);
        SendMessageA(types, CB_SETCURSEL, WPARAM(line), 0);
        SendMessageA(testkit::ActiveDialog(), WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), LPARAM(types.Value()));
    };
    auto shown = [] { return IsWindowVisible(GetDlgItem(testkit::ActiveDialog(), 132)) != FALSE; };
    ASSERT_NO_FATAL_FAILURE(NewDocument());
    const std::string dir = Folder("options");
    bool before = false, whileMapping = true, after = false;
    testkit::Respond("save as", [&] {
        const int documents = int(SendDlgItemMessageA(testkit::ActiveDialog(), cmb1, CB_GETCURSEL, 0, 0));
        before = shown();
        choose(typeLine("Import Mappings"));
        whileMapping = shown();
        choose(documents);
        after = shown();
        testkit::ChooseFile(dir + "/new.ksr");
    });
    testkit::Respond("table 1", [&] { testkit::ChooseFile(dir + "/c1.dbf"); });
    testkit::Respond("table 2", [&] { testkit::ChooseFile(dir + "/c2.dbf"); });
    EXPECT_EQ(SaveDocumentAs(&doc_, nullptr, nullptr, 0, 0), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_TRUE(before);
    EXPECT_FALSE(whileMapping);
    EXPECT_TRUE(after);
}

// The line of the type list that offers driver (-1 none).
int TypeLineOf(HWND dialog, int32_t driver) {
    const OpenFileDialogState *state = OpenDialogStateOf(dialog);
    for (size_t i = 1; state && i < state->typeTable.size(); ++i) {
        const FileTypeEntry &type = state->typeTable[i];
        if ((type.kind == kTypeDriver || type.kind == kTypeServerCopyDriver) && int32_t(type.data) == driver)
            return int(i) - 1;
    }
    return -1;
}

// Chooses a line of the type list as a user does.
void ChooseType(HWND dialog, int line) {
    HWND types = GetDlgItem(dialog, cmb1);
    SendMessageA(types, CB_SETCURSEL, WPARAM(line), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), LPARAM(types.Value()));
}

// The type code of the locked type box's selection (-1 none).
int LockedTypeCode(HWND dialog) {
    const LRESULT at = SendDlgItemMessageA(dialog, 216, CB_GETCURSEL, 0, 0);
    return at < 0 ? -1 : int(SendDlgItemMessageA(dialog, 216, CB_GETITEMDATA, WPARAM(at), 0));
}

// The tables of an import mapping go to the secondary data folder: the
// table dialog walks there and locks it, hides the choice of the
// document's own table, and offers the types without a connection in its
// locked type box. A connection type chosen is told and replaced by the
// dBASE type; a type chosen in the locked box becomes the dialog's type.
TEST_F(SaveAsTest, AMappingsTablesGoToTheSecondaryDataFolder) {
    ASSERT_NO_FATAL_FAILURE(UseOwnDriverTable());
    std::vector<DriverInfo> &drivers = ownDrivers_;
    const int32_t dbase = dbase_, text = text_;
    drivers[size_t(text)].options = 0x2; // a file-location driver: it works through a connection
    const std::string second = Folder("second"), dir = Folder("out");
    SetSecondaryDataDirectory(second.c_str());
    struct Seen {
        bool listLocked = false, drivesLocked = false, lockedShown = false, typesHidden = true, keepHidden = false;
        int lockedCode = -1, afterConnection = -1, afterLockedChoice = -1;
        size_t boxes = 0;
    } seen;
    testkit::Respond("save as: an import mapping", [&] {
        HWND d = testkit::ActiveDialog();
        const int line = int(SendDlgItemMessageA(d, cmb1, CB_FINDSTRING, WPARAM(-1), LPARAM("Import Mappings")));
        SendDlgItemMessageA(d, cmb1, CB_SETCURSEL, WPARAM(line), 0);
        testkit::ChooseFile(dir + "/new.ksr");
    });
    testkit::Respond("table 1", [&] {
        HWND d = testkit::ActiveDialog();
        seen.listLocked = !IsWindowEnabled(GetDlgItem(d, lst2));
        seen.drivesLocked = !IsWindowEnabled(GetDlgItem(d, cmb2));
        seen.lockedShown = IsWindowVisible(GetDlgItem(d, 216)) != 0;
        seen.typesHidden = !IsWindowVisible(GetDlgItem(d, cmb1));
        seen.keepHidden = !IsWindowVisible(GetDlgItem(d, 132));
        seen.lockedCode = LockedTypeCode(d);
        // The connection type chosen, the lock made again.
        ChooseType(d, TypeLineOf(d, text));
        SendMessageA(d, UINT(-9948), 0, 0);
        seen.boxes = Boxes().size();
        seen.afterConnection = LockedTypeCode(d);
        // The locked box's choice is the dialog's type.
        SendDlgItemMessageA(d, 216, CB_SETCURSEL, 0, 0);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(216, CBN_SELENDOK), LPARAM(GetDlgItem(d, 216).Value()));
        const FileTypeEntry *type = SelectedFileType(OpenDialogStateOf(d));
        seen.afterLockedChoice = type ? int(drivers[type->data].kind) : -1;
        SendDlgItemMessageA(d, 216, CB_SETCURSEL, WPARAM(0), 0);
        ChooseType(d, TypeLineOf(d, dbase));
        testkit::ChooseFile("c1.dbf");
    });
    testkit::Respond("table 2", [] { testkit::ChooseFile("c2.dbf"); });
    EXPECT_EQ(SaveDocumentAs(&doc_, nullptr, nullptr, 0, 0), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    SetSecondaryDataDirectory("");
    EXPECT_TRUE(seen.listLocked);
    EXPECT_TRUE(seen.drivesLocked);
    EXPECT_TRUE(seen.lockedShown);
    EXPECT_TRUE(seen.typesHidden);
    EXPECT_TRUE(seen.keepHidden);
    EXPECT_EQ(seen.lockedCode, 7); // the table's own type
    ASSERT_EQ(seen.boxes, 1u);
    EXPECT_NE(Boxes()[0].find("secondary data folder"), std::string::npos) << Boxes()[0];
    EXPECT_EQ(seen.afterConnection, 7);
    EXPECT_GE(seen.afterLockedChoice, 0);
    EXPECT_NE(seen.afterLockedChoice, 4) << "a connection type is not offered in the locked box";
    EXPECT_EQ(Files(second), (std::vector<std::string>{"c1.dbf", "c1.dbt", "c2.dbf"}));
    EXPECT_EQ(TablePath(1), second + "/c1.dbf");
}

// A copy on the server (a driver of type code 10) takes the table's found
// records: the table must lie on a connection, and the current find and
// sort may read that table alone. Each refusal keeps the dialog open.
TEST_F(SaveAsTest, ACopyOnTheServerFollowsTheFindAndSortOfItsTableAlone) {
    ASSERT_NO_FATAL_FAILURE(UseOwnDriverTable());
    std::vector<DriverInfo> &drivers = ownDrivers_;
    const int32_t dbase = dbase_, server = text_;
    InstallStoredFinds(); // the document's finds go with its join
    static uint16_t findNumber = 0;
    static KeyExpression *sortKey = nullptr;
    const StoredFindHooks saved = StoredFindServices();
    StoredFindServices().foundSet = [](AJoin *, uint16_t *find, const KeyExpression **key, TableID *main) {
        *find = findNumber;
        *key = sortKey;
        *main = 1;
        return true;
    };
    // A find with a condition on each of the tables given; a sort over
    // their first fields.
    auto find = [this](std::vector<TableID> tables) -> uint16_t {
        if (tables.empty())
            return 0;
        const uint16_t n = FindAllocate(join_, false);
        uint8_t *block = FndAlloc(1, int32_t(tables.size()));
        for (TableID t : tables) {
            int32_t first = -1;
            EXPECT_EQ(FndParse("1...3", &block, t, 1, &first, join_), 0);
            EXPECT_EQ(FndAddTblPtr(&block, 0, t, first), 0);
        }
        JoinStoredFind(join_, n)->compiledFind = block;
        return n;
    };
    auto sort = [this](std::vector<TableID> tables) -> KeyExpression * {
        if (tables.empty())
            return nullptr;
        KeyExpression *key = nullptr;
        EXPECT_EQ(exprCreateS(&key), 0);
        for (TableID t : tables) {
            CompiledExpressionRecord *c = JoinCompileFieldExpression(join_, MakeFieldID(t, 1), 0);
            EXPECT_NE(c, nullptr);
            if (c) {
                EXPECT_EQ(exprAddS(c->code, int32_t(c->codeLength), c->resultType, c->resultSize, 1, &key), 0);
                FreeCompiledExpression(c);
            }
        }
        return key;
    };
    const struct {
        const char *name;
        bool onConnection; // the tables' driver works through a connection
        std::vector<TableID> findTables, sortTables;
        const char *told;
    } cases[] = {
        {"a table on no connection", false, {}, {}, "lies on a server connection"},
        {"a find on another table", true, {2}, {1}, "find reads fields of another table"},
        {"a find on several tables", true, {1, 2}, {}, "find reads fields of several tables"},
        {"a sort on another table", true, {1}, {2}, "sort uses fields of another table"},
        {"a sort on several tables", true, {}, {1, 2}, "sort uses fields of several tables"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(NewDocument());
        Boxes().clear();
        // The server-copy driver stands in the text driver's place; without a
        // connection the tables' own driver copies on the server itself.
        drivers[size_t(server)].kind = 10;
        drivers[size_t(dbase)].options = c.onConnection ? 0x2 : 0;
        drivers[size_t(dbase)].kind = c.onConnection ? 7 : 10;
        findNumber = find(c.findTables);
        sortKey = sort(c.sortTables);
        const std::string dir = Folder("server");
        bool offered = false, stayed = false;
        testkit::Respond("save as", [&] { testkit::ChooseFile(dir + "/new.ksr"); });
        testkit::Respond("table 1: a copy on the server, refused", [&] {
            HWND d = testkit::ActiveDialog();
            const int line = TypeLineOf(d, server);
            offered = line >= 0;
            ChooseType(d, line);
            testkit::ChooseFile(dir + "/c1.dbf");
            stayed = IsWindow(d) && testkit::ActiveDialog() == d;
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(SaveDocumentAs(&doc_, nullptr, nullptr, 0, 0), 0);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_TRUE(offered);
        EXPECT_TRUE(stayed);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_NE(Boxes()[0].find(c.told), std::string::npos) << Boxes()[0];
        EXPECT_TRUE(Files(dir).empty());
        if (findNumber)
            FreeStoredFindParts(JoinStoredFind(join_, findNumber));
        if (sortKey)
            exprDelS(sortKey);
    }
    StoredFindServices() = saved;
}

// The default name a driver proposes (message 865): kept in the dialog's
// "DefaultName" property, its folder walked to and its name put into the
// name field.
TEST_F(SaveAsTest, TheDefaultNameFillsTheTableDialog) {
    const std::string dir = Folder("out");
    std::string shown;
    bool kept = false;
    testkit::Respond("save as", [&] { testkit::ChooseFile(dir + "/new.ksr"); });
    testkit::Respond("table 1", [&] {
        HWND d = testkit::ActiveDialog();
        SetDlgItemTextA(d, edt1, "elsewhere.dbf");
        SendMessageA(d, 865, 0, 0);
        char text[MAX_PATH] = {};
        GetDlgItemTextA(d, edt1, text, sizeof text);
        shown = text;
        kept = GetPropA(d, "DefaultName").Value() != 0;
        SetDlgItemTextA(d, edt1, "t1.dbf");
        testkit::PressButton(IDOK);
    });
    testkit::Respond("table 2", [&] { testkit::ChooseFile(dir + "/t2.dbf"); });
    EXPECT_EQ(SaveDocumentAs(&doc_, nullptr, nullptr, 0, 0), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(shown, "cust.dbf");
    EXPECT_TRUE(kept);
    EXPECT_EQ(TablePath(1), Path("t1.dbf")) << "the copy went to the folder of the default name";
}

// Save a copy: the copies stay and the written document names them, while
// the open document keeps its name and its own tables; going on with the
// own tables is not offered then.
TEST_F(SaveAsTest, ACopyLeavesTheOpenDocumentAsItWas) {
    const std::string dir = Folder("out");
    bool keepOffered = true;
    testkit::Respond("save a copy", [&] { testkit::ChooseFile(dir + "/copy.ksr"); });
    testkit::Respond("table 1", [&] {
        keepOffered = IsWindowEnabled(GetDlgItem(testkit::ActiveDialog(), 132)) != 0;
        testkit::ChooseFile(dir + "/c1.dbf");
    });
    testkit::Respond("table 2", [&] { testkit::ChooseFile(dir + "/c2.dbf"); });
    SaveAsOptions copy;
    copy.saveACopy = true;
    EXPECT_EQ(SaveDocumentAs(&doc_, nullptr, nullptr, 0, 0, copy), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_FALSE(keepOffered);
    EXPECT_EQ(Files(dir), (std::vector<std::string>{"c1.dbf", "c1.dbt", "c2.dbf", "copy.ksr"}));
    EXPECT_EQ(SavedTablePaths(dir + "/copy.ksr"), (std::vector<std::string>{dir + "/c1.dbf", dir + "/c2.dbf"}));
    EXPECT_EQ(doc_.path, Path("doc.ksr"));
    EXPECT_EQ(TablePath(1), Path("cust.dbf"));
    EXPECT_EQ(Read(Path("cust.dbf")).size(), 2u);
    EXPECT_EQ(Read(dir + "/c1.dbf").size(), 2u);
}

// A table chosen as its own copy ends the save: nothing is written.
TEST_F(SaveAsTest, ATableOntoItselfEndsTheSave) {
    const std::string dir = Folder("out");
    testkit::Respond("save as", [&] { testkit::ChooseFile(dir + "/new.ksr"); });
    testkit::Respond("table 1", [&] { testkit::ChooseFile(Path("cust.dbf")); });
    testkit::Respond("replace?", [] { testkit::PressButton(IDYES); });
    EXPECT_EQ(SaveDocumentAs(&doc_, nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("cannot be copied onto itself"), std::string::npos) << Boxes()[0];
    EXPECT_TRUE(Files(dir).empty());
    EXPECT_EQ(doc_.path, Path("doc.ksr"));
    EXPECT_EQ(Read(Path("cust.dbf")).size(), 2u);
}

// After a real Save As the found sets forget what they noted of the old
// tables, and the desktop-shell worker hears the old name closed, then the
// new one opened; a save that keeps the open name keeps both.
std::vector<std::string> g_shellCalls;

TEST_F(SaveAsTest, ARealSaveDropsFoundSetCachesAndTellsTheShellWorker) {
    InstallFindSortStateRelease();
    SaveAsShellHooksTable().shellObject = [](ADocumentFile *) { return HWND(0x51); };
    SaveAsShellHooksTable().notifyClose = [](HWND object, const char *name) {
        g_shellCalls.push_back("close " + std::to_string(object.Value()) + " " + name);
    };
    SaveAsShellHooksTable().notifyOpen = [](HWND, const char *name) {
        g_shellCalls.push_back(std::string("open ") + name);
    };
    const struct {
        const char *name;
        uint16_t mode;
        bool dropped; // the found set's changed records are forgotten
        bool renamed;
    } cases[] = {
        {"every table copied", 1, true, true},
        {"keep the open name", 0x4001, false, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(NewDocument());
        g_shellCalls.clear();
        ASSERT_EQ(JoinBuildPathTable(join_), 0);
        AFoundSet *set = CreateFoundSet(join_, 1);
        ASSERT_NE(set, nullptr);
        AJoinRecord *record = AllocJoinRecord(join_, kJoinRecordFull);
        ASSERT_NE(record, nullptr);
        JoinRecordSetFoundSet(record, set);
        const bool noted = ReadFirstRecordForObject(record, 1) && NoteChangedRecord(record, 1, kRecordChanged) == 1;
        EXPECT_TRUE(noted);
        EXPECT_EQ(ChangedRecordCount(set), 1);
        const std::string dir = Folder("shell" + std::to_string(++n));
        char target[kSourceNameLength + 1] = {};
        std::snprintf(target, sizeof target, "%s/new.ksr", dir.c_str());
        EXPECT_EQ(SaveDocumentAs(&doc_, target, nullptr, c.mode, 0), 1);
        EXPECT_EQ(ChangedRecordCount(set), c.dropped ? 0 : 1);
        // Each table is called by the file it is kept in, never by the
        // passing name its copy was made under.
        for (TableID t = 1; t <= JoinGetTableCount(join_); ++t) {
            const ATableDescriptor *d = JoinGetTable(join_, t);
            if (!d || d->pseudo)
                continue;
            const std::string path = d->path;
            EXPECT_EQ(std::string(d->name), path.substr(path.find_last_of("\\/") + 1)) << t;
        }
        const std::string now = c.renamed ? dir + "/new.ksr" : Path("doc.ksr");
        EXPECT_EQ(g_shellCalls, (std::vector<std::string>{"close 81 " + Path("doc.ksr"), "open " + now}));
        FreeIfSet(record);
        FreeFoundSet(set);
    }
    SaveAsShellHooksTable() = SaveAsShellHooks{};
}

TEST_F(SaveAsTest, FileNamesOfTargets) {
    const struct {
        const char *name;
        bool plain;
    } cases[] = {{"ORDERS1.DBF", true}, {"", false}, {".", false}, {"..", false}, {"a/b", false}, {"a\\b", false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
}

} // namespace
