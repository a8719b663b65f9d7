// File > Join in the running program (headless): the join canvas prints
// itself to the PDF printer, both tables' captions on the page; a link made
// in the dialog is saved with the document and finds go through it.
#include <filesystem>
#include <string>

#include "kestrane/datadlg/joindlg.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/profile.h"
#include "platform/user/controls/controls.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/user_kit.h"

using namespace winmgr_test;
namespace fs = std::filesystem;

namespace join_print_test {

class JoinPrintTest : public ProgramTest {};

TEST_F(JoinPrintTest, TheCanvasPrintsBothTablesCaptions) {
    ASSERT_TRUE(testkit::RequireProgram("pdftotext", "poppler-utils"));
    Start({});
    const std::string dir = testkit::TempDir(), out = dir + "/printed";
    fs::create_directories(out);
    ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + out).c_str()));
    ASSERT_TRUE(WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + out).c_str()));
    const fs::path samples = fs::path(testkit::BuildBinDir()) / "samples";
    for (const char *f : {"customers.dbf", "customers.dbt"})
        fs::copy_file(samples / f, fs::path(dir) / f, fs::copy_options::overwrite_existing);
    // The same table once more under another file name: a second table.
    fs::copy_file(samples / "customers.dbf", fs::path(dir) / "regulars.dbf");
    fs::copy_file(samples / "customers.dbt", fs::path(dir) / "regulars.dbt");
    ASSERT_TRUE(OpenDocumentFile((dir + "/customers.dbf").c_str()));
    testkit::PumpUntilIdle();
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    ASSERT_NE(join, nullptr);
    const ATableDescriptor *first = JoinGetTable(join, 1);
    ASSERT_NE(first, nullptr);
    const TableID second = JoinAddTableDefinition(join, (dir + "/regulars.dbf").c_str(), "", first->driverIndex,
                                                  first->driverKind, nullptr, 0);
    ASSERT_EQ(second, 2);
    ASSERT_EQ(JoinOpenTable(join, second, 0, nullptr), 0);
    testkit::Respond("the join dialog: print", [] {
        testkit::Respond("the print dialog", [] { testkit::PressButton(IDOK); });
        testkit::PressButton(kJoinPrint);
        testkit::PumpUntilIdle();
        testkit::PressButton(IDCANCEL);
    });
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_JOIN_TABLES, 0);
    testkit::PumpUntilIdle();
    std::string pdf;
    for (const auto &e : fs::directory_iterator(out))
        pdf = e.path().string();
    ASSERT_FALSE(pdf.empty());
    int status = 0;
    const std::string text = testkit::RunCommand("pdftotext '" + pdf + "' -", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(text.find("customers"), std::string::npos) << text;
    EXPECT_NE(text.find("regulars"), std::string::npos) << text;
    EXPECT_NE(text.find("NAME"), std::string::npos) << text;
}

// The sample document's customers and orders, their link taken away: the
// user links Id to CustId in the Join dialog, OK, saves. The document file
// holds the link, a find of customers by the total of their orders finds
// the ones with such orders, and each order reads its customer's name.
class JoinFindTest : public RecordViewTest {};

// Takes every link of the join away.
void Unlink(AJoin *join) {
    while (JoinLinkCount(join) > 0) {
        for (int32_t p = JoinLinkPairCount(join, 1); p > 0; --p)
            JoinLinkClearFieldPair(join, 1, p - 1);
        CompactJoinLinks(join);
    }
    ASSERT_EQ(JoinBuildPathTable(join), 0);
}

TEST_F(JoinFindTest, ALinkMadeInTheDialogIsSavedAndFindsGoThroughIt) {
    AJoin *join = Doc()->join;
    ASSERT_NO_FATAL_FAILURE(Unlink(join));
    TableHandle *orders = JoinGetTable(join, 2)->handle;
    ASSERT_TRUE(orders);
    // Orders of Bob (2) and Dee (4) above 200, one of Ada (1) below.
    static const double kOrders[][3] = {{1, 2, 250}, {2, 4, 300}, {3, 1, 20}};
    for (const auto &row : kOrders) {
        std::vector<uint8_t> buf(orders->recordSize);
        DataBuffInit(static_cast<int32_t>(orders->fieldCount), orders->recordIdSize, buf.data());
        for (int f = 0; f < 3; ++f)
            DataBuffSetValue(&orders->fields[f], buf.data(), orders->recordSize, &row[f]);
        ASSERT_EQ(XInsertRecord(orders, buf.data(), 0), 0);
    }
    const FieldID id = JoinFindFieldByName(join, "Id", 1), custId = JoinFindFieldByName(join, "CustId", 2);
    ASSERT_NE(id, kFieldNone);
    ASSERT_NE(custId, kFieldNone);
    static FieldID fields[2];
    fields[0] = id;
    fields[1] = custId;
    testkit::Respond("select Id and CustId, Join, OK", [] {
        HWND dialog = JoinDialog().dialog;
        JoinList *list = CanvasJoinList(GetDlgItem(dialog, kJoinCanvasId));
        ASSERT_TRUE(list && list->Count() == 3);
        for (TableID k = 1; k <= 2; ++k) {
            HWND lb = list->entries[k].listBox;
            SendMessageA(lb, LB_SETCURSEL, WPARAM(JoinListItemOf(lb, JoinDialog().join, fields[k - 1])), 0);
        }
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
        SendMessageA(dialog, WM_COMMAND, kJoinLink, 0);
        testkit::PumpUntilIdle();
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
        testkit::PressButton(IDOK);
    });
    Command(IDM_JOIN_TABLES);
    ASSERT_GT(JoinFindLink(Doc()->join, 1, 2), 0);
    Command(IDM_FILE_SAVE);
    ADocumentFile *saved = nullptr;
    ASSERT_EQ(LoadDocumentFile(path_.c_str(), &saved), 0);
    const int32_t link = JoinFindLink(saved->join, 1, 2);
    EXPECT_GT(link, 0);
    FieldID a = kFieldNone, b = kFieldNone;
    EXPECT_EQ(JoinLinkGetFieldPair(saved->join, link, 0, &a, &b), 0);
    EXPECT_TRUE((a == id && b == custId) || (a == custId && b == id)) << a << " " << b;
    FreeDocumentFile(saved);
    FindBy({{JoinFindFieldByName(Doc()->join, "Total", 2), ">200"}});
    EXPECT_EQ(Found(), (std::vector<std::string>{"Bob", "Dee"}));
    // What a form of orders shows: each order with its customer's name.
    AFoundSet *orderSet = CreateFoundSet(Doc()->join, 2);
    ASSERT_TRUE(orderSet);
    AJoinRecord *r = AllocJoinRecord(Doc()->join, kJoinRecordFull);
    JoinRecordSetFoundSet(r, orderSet);
    std::vector<std::string> names;
    for (bool ok = ReadFirstRecordForObject(r, 2); ok; ok = ReadNextRecordForObject(r, 2)) {
        char buf[64] = "";
        GetFieldText(buf, sizeof buf, Field("Name"), 0, r);
        names.push_back(buf);
    }
    FreeIfSet(r);
    FreeFoundSet(orderSet);
    EXPECT_EQ(names, (std::vector<std::string>{"Bob", "Dee", "Ada"}));
}

// Whichever way the dialog ends, the document shows itself through the join
// as it is then, its records displayed again: on the view it was on, or on
// its first view when the orders can no longer be reached from the
// customers (the tables apart).
class JoinViewTest : public RecordViewTest {};

int g_refreshes = 0;

TEST_F(JoinViewTest, TheDocumentShowsItsViewAgainOrItsFirstWhenTablesFallApart) {
    static void (*refresh)() = nullptr;
    refresh = ViewServices().refreshViewDisplay;
    ViewServices().refreshViewDisplay = [] {
        ++g_refreshes;
        if (refresh)
            refresh();
    };
    const struct {
        const char *name;
        bool linked;
        int button;
        const char *shown;
    } cases[] = {
        {"OK, linked", true, IDOK, "Second"},
        {"Cancel, linked", true, IDCANCEL, "Second"},
        {"Cancel, apart", false, IDCANCEL, "Form 1"},
    };
    HGLOBAL second = CreateViewData(Doc()->join, kViewKindForm, nullptr);
    SetViewName(second, "Second");
    static int button = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.linked) {
            ASSERT_NO_FATAL_FAILURE(Unlink(Doc()->join));
        }
        ASSERT_EQ(SwitchToView(0, second, 0), 1);
        ASSERT_STREQ(static_cast<ViewData *>(AppState().currentViewData)->name, "Second");
        button = c.button;
        testkit::Respond("the join dialog", [] { testkit::PressButton(button); });
        g_refreshes = 0;
        Command(IDM_JOIN_TABLES);
        ActivateDocumentWindow(view_);
        EXPECT_STREQ(static_cast<ViewData *>(AppState().currentViewData)->name, c.shown);
        EXPECT_GE(g_refreshes, 1);
        EXPECT_EQ(Shown(), "Ada");
    }
    ViewServices().refreshViewDisplay = refresh;
}

// A table added in the dialog changes the shape of the join's records: the
// record on screen takes the new shape, so that it can still be written and
// left, and the form shows the same customer.
TEST_F(JoinViewTest, TheRecordOnScreenTakesTheShapeOfTheGrownJoin) {
    namespace fs = std::filesystem;
    static std::string regulars;
    regulars = dir_ + "/Regulars.dbf";
    fs::copy_file(dir_ + "/Customers.dbf", regulars, fs::copy_options::overwrite_existing);
    ASSERT_EQ(Shown(), "Ada");
    testkit::Respond("add a table, link it, OK", [] {
        testkit::Respond("the open dialog", [] { testkit::ChooseFile(regulars); });
        testkit::PressButton(kJoinAddTable);
        testkit::PumpUntilIdle();
        HWND dialog = JoinDialog().dialog;
        JoinList *list = CanvasJoinList(GetDlgItem(dialog, kJoinCanvasId));
        ASSERT_TRUE(list && list->Count() == 4);
        AJoin *join = JoinDialog().join;
        const FieldID fields[] = {JoinFindFieldByName(join, "Id", 1), JoinFindFieldByName(join, "Id", 3)};
        for (TableID k : {TableID(1), TableID(3)}) {
            HWND lb = list->entries[k].listBox;
            SendMessageA(lb, LB_SETCURSEL, WPARAM(JoinListItemOf(lb, join, fields[k == 1 ? 0 : 1])), 0);
        }
        SendMessageA(dialog, WM_COMMAND, kJoinLink, 0);
        testkit::PumpUntilIdle();
        testkit::PressButton(IDOK);
    });
    Command(IDM_JOIN_TABLES);
    AJoin *join = Doc()->join;
    ASSERT_EQ(join->tableCount, 3);
    auto *record = static_cast<AJoinRecord *>(Doc()->editState.record);
    ASSERT_TRUE(record);
    AJoinRecord *fresh = AllocJoinRecord(join, record->kind);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(record->size, fresh->size);
    EXPECT_EQ(record->partCount, fresh->partCount);
    FreeIfSet(fresh);
    EXPECT_EQ(Shown(), "Ada");
    EXPECT_EQ(ViewServices().commitCurrentRecord(1, 2), 1);
}

} // namespace join_print_test
