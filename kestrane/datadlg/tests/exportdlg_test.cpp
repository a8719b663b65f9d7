// The export dialog over a document of one table, answered through the
// responder queue: the checks of a confirmed name (no field, field limits,
// types the target cannot store), a delimited export written by the
// document core, and a fixed-length export that keeps its stored layout;
// with a table on a server driver, the rules of a copy on the server.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/datadlg/exchange_hooks.h"
#include "kestrane/datadlg/exportdlg.h"
#include "kestrane/datadlg/fieldmapdlg.h"
#include "kestrane/datadlg/tests/dialog_shell.h"
#include "kestrane/datadlg/textlayout.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/dbcore/tests/structure_tables.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/foundation.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/tests/box_texts.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "kstrexpr/key.h"
#include "platform/user/user.h"
#include "zvsqry01/driverinfo.h"

namespace {

using structure_test::Column;

class ExportDialogTest : public structure_test::TablesTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TablesTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(datadlg_test::StartDialogShell(true));
        // The program's copy of the driver table, which the test may change.
        table_.assign(drivers_, drivers_ + count_);
        AppState().driverTable = table_.data();
        AppState().driverCount = count_;
        std::vector<FieldDescriptor> fields = {Column("NAME", kFieldText, 20), Column("TOWN", kFieldText, 20),
                                               Column("NOTE", kFieldMemo, 10)};
        for (int i = 1; i <= 9; ++i)
            fields.push_back(Column(("F" + std::to_string(i)).c_str(), kFieldText, 4));
        ASSERT_NO_FATAL_FAILURE(
            Create("cust.dbf", fields, {{{"NAME", "Ames"}, {"TOWN", "Oslo"}}, {{"NAME", "Bell"}, {"TOWN", "Rome"}}}));
        join_ = CreateDocumentJoin("doc", 0);
        ASSERT_NE(join_, nullptr);
        ASSERT_EQ(AddTable("cust.dbf"), 1);
        delimited_ = FindDriverByType(4);
        fixed_ = FindDriverByType(13);
        ASSERT_GE(delimited_, 0);
        ASSERT_GE(fixed_, 0);
    }
    void TearDown() override {
        AppState().driverTable = nullptr;
        AppState().driverCount = 0;
        datadlg_test::StopDialogShell();
        TablesTest::TearDown();
    }
    std::vector<DriverInfo> table_;
    int32_t delimited_ = -1, fixed_ = -1;
};

HWND TopDialog() { return GetActiveWindow(); }
LRESULT ExportControl(int id, UINT message, WPARAM w = 0, LPARAM l = 0) {
    return SendDlgItemMessageA(TopDialog(), id, message, w, l);
}
// Chooses the fields at rows of list 231 and presses Add.
void AddFields(std::initializer_list<int> rows) {
    ExportControl(kExportFields, LB_SETSEL, FALSE, -1);
    for (int r : rows)
        ExportControl(kExportFields, LB_SETSEL, TRUE, r);
    SendMessageA(TopDialog(), WM_COMMAND, MAKEWPARAM(kExportAdd, BN_CLICKED), 0);
}
int Chosen() { return int(ExportControl(kExportChosen, LB_GETCOUNT)); }

TEST_F(ExportDialogTest, TheChecksOfAConfirmedName) {
    AExportSpec spec;
    spec.targetDriver = delimited_;
    table_[size_t(delimited_)].word494 = 10;
    const std::string out = Path("none.txt");
    // Each step runs when the dialog waits again (a press is handled after
    // the step that made it).
    testkit::Respond("export: no field", [&] {
        ASSERT_EQ(ExportControl(kExportFields, LB_GETCOUNT), 12);
        testkit::ChooseFile(out);
    });
    testkit::Respond("export: too many fields", [&] {
        ASSERT_EQ(Boxes().size(), 1u); // no field chosen: refused
        // Ten at most: eight chosen, three more are refused whole.
        AddFields({0, 1, 3, 4, 5, 6, 7, 8});
        EXPECT_EQ(Chosen(), 8);
        AddFields({9, 10, 11});
        EXPECT_EQ(Chosen(), 8);
        ASSERT_EQ(Boxes().size(), 2u);
        // A type the target stores none of.
        for (DriverTypeLimits &t : table_[size_t(delimited_)].types)
            t.supported = 0;
        testkit::ChooseFile(out);
    });
    testkit::Respond("export: cancel", [&] {
        EXPECT_EQ(Boxes().size(), 3u);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExportFileDialog(join_, &spec, kExportFoundSetThere), 0);
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_NE(Boxes()[1].find("10"), std::string::npos) << Boxes()[1];
    EXPECT_FALSE(Exists(out));
}

// Another type in the type box gives the name typed the type's extension.
TEST_F(ExportDialogTest, AnotherTypeGivesTheNameItsExtension) {
    AExportSpec spec;
    spec.targetDriver = FindDriverByType(7); // dBASE
    static std::vector<std::string> names;
    names.clear();
    testkit::Respond("export: types", [&] {
        SetDlgItemTextA(TopDialog(), edt1, "Sales.DBF");
        HWND types = GetDlgItem(TopDialog(), cmb1);
        const LRESULT count = SendMessageA(types, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[128] = {};
            SendMessageA(types, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            if (!std::strstr(text, "Delimited"))
                continue;
            SendMessageA(types, CB_SETCURSEL, WPARAM(i), 0);
            SendMessageA(TopDialog(), WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), LPARAM(types.Value()));
        }
        char name[300] = {};
        GetDlgItemTextA(TopDialog(), edt1, name, sizeof name);
        names.push_back(name);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExportFileDialog(join_, &spec, kExportFoundSetThere), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"sales.txt"}));
}

TEST_F(ExportDialogTest, ADelimitedExportOfTwoFields) {
    int exported = 0;
    StructureHooksTable().exportDialog = [](AJoin *join, AExportSpec *spec) {
        return RunExportFileDialog(join, spec, kExportFoundSetThere) ? ExportFoundSet(join, spec, 1) : 0;
    };
    AExportSpec spec;
    spec.targetDriver = delimited_;
    const std::string out = Path("out.txt");
    testkit::Respond("export: NAME and TOWN", [&] {
        AddFields({0, 1});
        testkit::ChooseFile(out);
    });
    testkit::Respond("delimited options", [&] {
        CheckRadioButton(TopDialog(), kSeparatorComma, kSeparatorSemicolon, kSeparatorSemicolon);
        testkit::PressButton(IDOK);
        ++exported;
    });
    EXPECT_EQ(ExportFoundSet(join_, &spec, 0), 1);
    StructureHooksTable() = StructureHooks{};
    EXPECT_EQ(exported, 1);
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(spec.rows.size(), 2u);
    EXPECT_EQ(spec.delimited.separator, ';');
    std::ifstream in(out);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    EXPECT_NE(text.find("Ames"), std::string::npos) << text;
    EXPECT_NE(text.find("Oslo"), std::string::npos) << text;
    EXPECT_NE(text.find(";"), std::string::npos) << text;
    EXPECT_EQ(text.find("F1"), std::string::npos) << text;
}

TEST_F(ExportDialogTest, AFixedLengthExportOfTheSameFieldsKeepsItsLayout) {
    AExportSpec spec;
    spec.targetDriver = fixed_;
    spec.rows = {{MakeFieldID(1, 1), kFieldNone}, {MakeFieldID(1, 2), kFieldNone}};
    FixedFieldLayout name{}, town{};
    std::strcpy(name.name, "NAME");
    name.type = kFieldText, name.start = 1, name.width = 33;
    std::strcpy(town.name, "TOWN");
    town.type = kFieldText, town.start = 34, town.width = 7;
    spec.fixed.fields = {name, town};
    std::string shown;
    testkit::Respond("export: the same fields", [&] {
        EXPECT_EQ(Chosen(), 2);
        testkit::ChooseFile(Path("fixed.txt"));
    });
    testkit::Respond("the layout", [&] {
        std::string width;
        SendMessageA(GetDlgItem(TopDialog(), kLayoutGrid), 0x46E, 0x3 | 0 << 16, LPARAM(&width));
        shown = width;
        testkit::PressButton(IDOK);
    });
    ASSERT_EQ(RunExportFileDialog(join_, &spec, 0), 1);
    EXPECT_EQ(shown, "33");
    ASSERT_EQ(spec.fixed.fields.size(), 2u);
    EXPECT_EQ(spec.fixed.fields[0].width, 33u);
    EXPECT_EQ(spec.fixed.fields[1].start, 34u);
    EXPECT_EQ(spec.targetDriver, fixed_);
}

// File > Import's road: a delimited file whose first line names its
// fields, its options, the mapping adjusted, the records added.
TEST_F(ExportDialogTest, ImportOfADelimitedFileByName) {
    {
        std::ofstream out(Path("in.txt"), std::ios::binary);
        out << "TOWN;NAME\r\nLima;Cole\r\nTurin;Dahl\r\n";
    }
    testkit::Respond("import: the file", [&] {
        // The delimited type, then the name.
        for (int i = 0; i < ExportControl(1136, CB_GETCOUNT); ++i) {
            char text[128] = {};
            ExportControl(1136, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            if (std::string(text).find("Delimited") != std::string::npos) {
                ExportControl(1136, CB_SETCURSEL, WPARAM(i));
                SendMessageA(TopDialog(), WM_COMMAND, MAKEWPARAM(1136, CBN_SELCHANGE),
                             LPARAM(GetDlgItem(TopDialog(), 1136).Value()));
            }
        }
        testkit::ChooseFile(Path("in.txt"));
    });
    testkit::Respond("import: its options", [] {
        CheckRadioButton(TopDialog(), kSeparatorComma, kSeparatorSemicolon, kSeparatorSemicolon);
        CheckDlgButton(TopDialog(), kTextOptionCheck, BST_CHECKED);
        testkit::PressButton(IDOK);
    });
    std::vector<std::string> pairs;
    testkit::Respond("import: the mapping", [&] {
        // A text file's fields are as long as the file says, unlike the
        // table's: nothing pairs by name, so the rows stand by position and
        // the user moves NAME down opposite its source.
        char first[64] = {};
        ExportControl(kMapTargets, LB_GETTEXT, 0, LPARAM(first));
        EXPECT_STREQ(first, "NAME");
        ExportControl(kMapTargets, LB_SETCARETINDEX, 0);
        SendMessageA(TopDialog(), WM_COMMAND, MAKEWPARAM(kMapDown, BN_CLICKED), 0);
        for (int r = 0; r < ExportControl(kMapSources, LB_GETCOUNT); ++r)
            if (ExportControl(kMapTransfers, LB_GETSEL, WPARAM(r)) > 0) {
                char source[64] = {}, target[64] = {};
                ExportControl(kMapSources, LB_GETTEXT, WPARAM(r), LPARAM(source));
                ExportControl(kMapTargets, LB_GETTEXT, WPARAM(r), LPARAM(target));
                pairs.push_back(std::string(source) + ">" + target);
            }
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(ImportWithDialogs(join_, 1), 1);
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    EXPECT_EQ(pairs, (std::vector<std::string>{"TOWN>TOWN", "NAME>NAME"}));
    const std::vector<structure_test::Row> rows = Read(Path("cust.dbf"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].at("NAME"), "Cole");
    EXPECT_EQ(rows[2].at("TOWN"), "Lima");
    EXPECT_EQ(rows[3].at("NAME"), "Dahl");
}

} // namespace

namespace {

// The export of a document whose second table lies on a server driver
// (tests/plugins/dbtconn.cpp, with a driver that copies on the server).
class ServerCopyExportTest : public ExportDialogTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("dbtconn.so"));
        ASSERT_NO_FATAL_FAILURE(ExportDialogTest::SetUp());
        server_ = FindDriverByType(18);
        ASSERT_GE(server_, 0);
    }
    void TearDown() override {
        StoredFindServices() = saved_;
        ExportDialogTest::TearDown();
    }
    void AddServerTable() {
        const FieldDescriptor fields[] = {Column("ORDNO", kFieldNumber, 6), Column("TOTAL", kFieldNumber, 8)};
        ASSERT_EQ(JoinAddTableDefinition(join_, "orders", "orders", server_, 18, fields, 2), 2);
    }
    int32_t server_ = -1;
    const StoredFindHooks saved_ = StoredFindServices();
};

// The type line of the drivers that copy on the server, or -1.
LRESULT ServerCopyLine() {
    HWND types = GetDlgItem(TopDialog(), cmb1);
    for (LRESULT i = 0; i < SendMessageA(types, CB_GETCOUNT, 0, 0); ++i) {
        char text[128] = {};
        SendMessageA(types, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        if (std::strstr(text, "Server copy"))
            return i;
    }
    return -1;
}

// The types that copy on the server are offered only while a table of the
// document lies on a server driver; such a copy takes the fields of that
// one table, and a found set sorted on another table is refused.
TEST_F(ServerCopyExportTest, ACopyOnTheServerTakesTheFieldsOfOneServerTable) {
    static LRESULT lineWithout = 0;
    testkit::Respond("export: no server table", [] {
        lineWithout = ServerCopyLine();
        testkit::PressButton(IDCANCEL);
    });
    AExportSpec spec;
    EXPECT_EQ(RunExportFileDialog(join_, &spec, 0), 0);
    EXPECT_EQ(lineWithout, -1);

    ASSERT_NO_FATAL_FAILURE(AddServerTable());
    // The found set is sorted on the first table.
    static KeyExpression *sortKey = nullptr;
    ASSERT_EQ(exprCreateS(&sortKey), 0);
    CompiledExpressionRecord *c = JoinCompileFieldExpression(join_, MakeFieldID(1, 1), 0);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(exprAddS(c->code, int32_t(c->codeLength), c->resultType, c->resultSize, 1, &sortKey), 0);
    FreeCompiledExpression(c);
    StoredFindServices().foundSet = [](AJoin *, uint16_t *find, const KeyExpression **key, TableID *main) {
        *find = 0;
        *key = sortKey;
        *main = 1;
        return true;
    };
    const std::string out = Path("copy.dbf");
    static std::vector<size_t> boxes;
    boxes.clear();
    Boxes().clear();
    auto step = [out](auto act) {
        return [out, act] {
            boxes.push_back(Boxes().size());
            act();
            testkit::ChooseFile(out);
        };
    };
    // Fields of the first table: it lies on no connection.
    testkit::Respond("export: the first table's field", step([] {
                         const LRESULT line = ServerCopyLine();
                         ASSERT_GE(line, 0);
                         ExportControl(cmb1, CB_SETCURSEL, WPARAM(line));
                         SendMessageA(TopDialog(), WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE),
                                      LPARAM(GetDlgItem(TopDialog(), cmb1).Value()));
                         AddFields({0});
                     }));
    // Fields of both tables.
    testkit::Respond("export: fields of two tables", step([] {
                         ExportControl(kExportTables, CB_SETCURSEL, 1);
                         SendMessageA(TopDialog(), WM_COMMAND, MAKEWPARAM(kExportTables, CBN_SELCHANGE), 0);
                         AddFields({0});
                     }));
    // The server table's field alone, with the found set sorted on the
    // first table.
    testkit::Respond("export: the server table's field, sorted elsewhere", step([] {
                         ExportControl(kExportChosen, LB_DELETESTRING, 0);
                         CheckRadioButton(TopDialog(), kExportFoundSet, kExportAllRecords, kExportFoundSet);
                     }));
    // Sorted on the server table itself: accepted, and the user told that
    // the sort is not carried.
    testkit::Respond("export: sorted on the server table", [this, out] {
        boxes.push_back(Boxes().size());
        CompiledExpressionRecord *own = JoinCompileFieldExpression(join_, MakeFieldID(2, 1), 0);
        ASSERT_NE(own, nullptr);
        exprDelS(sortKey);
        sortKey = nullptr;
        ASSERT_EQ(exprCreateS(&sortKey), 0);
        ASSERT_EQ(exprAddS(own->code, int32_t(own->codeLength), own->resultType, own->resultSize, 1, &sortKey), 0);
        FreeCompiledExpression(own);
        testkit::ChooseFile(out);
    });
    EXPECT_EQ(RunExportFileDialog(join_, &spec, kExportFoundSetThere | kExportChooseFoundSet), 1);
    exprDelS(sortKey);
    sortKey = nullptr;
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(boxes, (std::vector<size_t>{0, 1, 2, 3}));
    ASSERT_EQ(Boxes().size(), 4u);
    EXPECT_NE(Boxes()[0].find("lies on a server connection"), std::string::npos) << Boxes()[0];
    EXPECT_NE(Boxes()[1].find("from one table"), std::string::npos) << Boxes()[1];
    EXPECT_NE(Boxes()[2].find("sort uses fields of another table"), std::string::npos) << Boxes()[2];
    EXPECT_NE(Boxes()[3].find("not carried"), std::string::npos) << Boxes()[3];
    EXPECT_EQ(spec.rows.size(), 1u);
    EXPECT_EQ(spec.rows.empty() ? kFieldNone : spec.rows[0].source, MakeFieldID(2, 1));
}

} // namespace

namespace {

// Draws row `row` of the field list `id` as the list would, into a
// bitmap: whether grey text and black text were drawn.
struct DrawnRow {
    bool grey = false, black = false;
};
DrawnRow DrawFieldRow(int id, int row) {
    HWND list = GetDlgItem(TopDialog(), id);
    HDC screen = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 160, 20);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.CtlID = UINT(id);
    item.itemID = UINT(row);
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = list;
    item.hDC = dc;
    item.rcItem = RECT{0, 0, 160, 20};
    item.itemData = ULONG_PTR(SendMessageA(list, LB_GETITEMDATA, WPARAM(row), 0));
    SendMessageA(TopDialog(), WM_DRAWITEM, WPARAM(id), LPARAM(&item));
    DrawnRow seen;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 160; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            seen.grey |= c == GetSysColor(COLOR_GRAYTEXT);
            seen.black |= c == RGB(0, 0, 0);
        }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(HWND(), screen);
    return seen;
}

} // namespace

// The field lists draw the fields the chosen type cannot store greyed:
// the memo field under a type without memos, in both lists. The dialog
// answers the help query with its own topic.
TEST_F(ExportDialogTest, TheFieldListsGreyWhatTheTypeCannotStore) {
    AExportSpec spec;
    spec.targetDriver = delimited_;
    table_[size_t(delimited_)].types[kFieldMemo].supported = 0;
    static DrawnRow name, note, chosenNote, noteStored;
    static LRESULT topic = 0;
    testkit::Respond("export: the field lists", [this] {
        topic = SendMessageA(TopDialog(), kMsgHelpContextQuery, 0, 0);
        AddFields({0, 2});
        name = DrawFieldRow(kExportFields, 0);
        note = DrawFieldRow(kExportFields, 2);
        chosenNote = DrawFieldRow(kExportChosen, 1);
        table_[size_t(delimited_)].types[kFieldMemo].supported = 1;
        noteStored = DrawFieldRow(kExportFields, 2);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExportFileDialog(join_, &spec, kExportFoundSetThere), 0);
    EXPECT_TRUE(name.black);
    EXPECT_FALSE(name.grey);
    EXPECT_TRUE(note.grey);
    EXPECT_FALSE(note.black);
    EXPECT_TRUE(chosenNote.grey);
    EXPECT_TRUE(noteStored.black);
    EXPECT_FALSE(noteStored.grey);
    EXPECT_EQ(topic, LRESULT(kExportDialog));
}
