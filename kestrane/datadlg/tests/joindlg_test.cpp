// The join dialog over a document of customers and orders: what it shows,
// linking by dragging a field onto another, the refusals, Cancel putting
// the links back, clicking link lines, and where the dialog opens.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kestrane/datadlg/joindlg.h"
#include "kestrane/datadlg/tests/dialog_shell.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dbcore/tests/structure_tables.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "zvsqry01/connect.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/query_items.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/settings.h"
#include "platform/testkit/testkit.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace joindlg_test {

using structure_test::Column;

constexpr TableID kCust = 1, kOrd = 2;
const FieldID kCustNo = MakeFieldID(kCust, 1), kOrdNo = MakeFieldID(kOrd, 1), kOrdCust = MakeFieldID(kOrd, 2);

std::string g_chosen;

// What the join stores of its tables and links, as text.
std::string Fingerprint(AJoin *join) {
    std::string out = std::to_string(join->tableCount) + " tables;";
    for (TableID k = 1; k <= join->tableCount; ++k) {
        const ATableDescriptor *t = JoinGetTable(join, k);
        int32_t x = 0, y = 0;
        JoinGetTablePosition(join, k, &x, &y);
        out += std::string(" ") + t->path + "=" + JoinGetTableName(join, k) + (t->handle ? " open" : " closed") +
               " at " + std::to_string(x) + "," + std::to_string(y) + ";";
    }
    for (int32_t l = 1; l <= JoinLinkCount(join); ++l) {
        const JoinLink *link = JoinGetLink(join, l);
        out += " link " + std::to_string(link->ends[0].table) + "-" + std::to_string(link->ends[1].table) + " kind " +
               std::to_string(link->kind) + " options " + std::to_string(link->ends[0].committedOptions) + "/" +
               std::to_string(link->ends[1].committedOptions) + " working " + std::to_string(link->ends[0].options) +
               "/" + std::to_string(link->ends[1].options) + " flags " + std::to_string(link->flags) + " pairs";
        for (int32_t p = 0; p < JoinLinkPairCount(join, l); ++p) {
            FieldID a = 0, b = 0;
            JoinLinkGetFieldPair(join, l, p, &a, &b);
            out += " " + std::to_string(a) + ":" + std::to_string(b);
        }
        out += ";";
    }
    return out;
}

class JoinDialogTest : public structure_test::TablesTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TablesTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(datadlg_test::StartDialogShell(false));
        ASSERT_NO_FATAL_FAILURE(
            Create("cust.dbf", {Column("CUSTNO", kFieldNumber, 6), Column("NAME", kFieldText, 20)}, {}));
        ASSERT_NO_FATAL_FAILURE(
            Create("orders.dbf", {Column("ORDNO", kFieldNumber, 6), Column("CUSTNO", kFieldNumber, 6)}, {}));
        ASSERT_NO_FATAL_FAILURE(
            Create("items.dbf", {Column("ORDNO", kFieldNumber, 6), Column("QTY", kFieldNumber, 4)}, {}));
        g_chosen = Path("items.dbf");
        AppState().driverTable = drivers_;
        AppState().driverCount = count_;
        join_ = CreateDocumentJoin("doc", 0);
        ASSERT_NE(join_, nullptr);
        ASSERT_EQ(AddTable("cust.dbf"), kCust);
        JoinHooksOfDialog() = JoinDialogHooks{};
        InstallStoredFinds();
    }
    void TearDown() override {
        AppState().driverTable = nullptr;
        AppState().driverCount = 0;
        JoinHooksOfDialog() = JoinDialogHooks{};
        datadlg_test::StopDialogShell();
        TablesTest::TearDown();
    }
    void AddOrders() { ASSERT_EQ(AddTable("orders.dbf"), kOrd); }
    void LinkInJoin() {
        ASSERT_NE(JoinAddLink(join_, kCustNo, kOrdCust, 0, 0), nullptr);
        ASSERT_EQ(JoinBuildPathTable(join_), 0);
    }
    int32_t Run() { return RunJoinDialog(join_, nullptr, nullptr); }
};

HWND Dialog() { return JoinDialog().dialog; }
HWND Canvas() { return GetDlgItem(Dialog(), kJoinCanvasId); }
HWND List(TableID k) { return CanvasJoinList(Canvas())->entries[k].listBox; }
bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(Dialog(), id)) != FALSE; }

// The screen point at the middle of a field's row in its table's list.
POINT FieldPoint(TableID k, FieldID field) {
    HWND list = List(k);
    const int item = JoinListItemOf(list, JoinDialog().join, field);
    EXPECT_GE(item, 0);
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, WPARAM(item), LPARAM(&r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    return p;
}

// What a user does: presses on a field of one list and lets go over a field
// of the other.
void DragField(TableID from, FieldID a, TableID to, FieldID b) {
    const POINT p = FieldPoint(from, a), q = FieldPoint(to, b);
    testkit::MouseDown(p.x, p.y);
    testkit::MouseMove(q.x, q.y);
    testkit::MouseUp(q.x, q.y);
    testkit::PumpUntilIdle();
}

// Moves a table by its caption.
void MoveTable(TableID k, int dx, int dy) {
    HWND frame = CanvasJoinList(Canvas())->entries[k].frame;
    RECT w{};
    GetWindowRect(frame, &w);
    POINT tl{w.left, w.top};
    ScreenToClient(Canvas(), &tl);
    SetWindowPos(frame, nullptr, tl.x + dx, tl.y + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    testkit::PumpUntilIdle();
}

// Moves the orders table to the right, so that the line to it is long
// enough to click.
void MoveOrdersAway() { MoveTable(kOrd, 120, 0); }

// The middle of the line of the selected link, in the canvas's client
// coordinates.
POINT LineMiddle() {
    RECT seg{};
    HWND c = Canvas();
    const int a = JoinListItemOf(List(kCust), JoinDialog().join, kCustNo),
              b = JoinListItemOf(List(kOrd), JoinDialog().join, kOrdCust);
    EXPECT_TRUE(LinkLineGeometry(c, List(kCust), a, List(kOrd), b, &seg));
    const POINT scroll = JoinCanvasScroll(c);
    return POINT{(seg.left + seg.right) / 2 - scroll.x, (seg.top + seg.bottom) / 2 - scroll.y};
}

TEST_F(JoinDialogTest, OneTableStandsAtColumnThreeRowThreeAndMayBeConfirmed) {
    testkit::Respond("one table", [] {
        HWND canvas = Canvas();
        JoinList *list = CanvasJoinList(canvas);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->Count(), 2);
        HWND frame = list->entries[kCust].frame;
        ASSERT_TRUE(frame && IsWindowVisible(frame));
        RECT w{};
        GetWindowRect(frame, &w);
        POINT tl{w.left, w.top};
        ScreenToClient(canvas, &tl);
        const JoinDialogState &d = JoinDialog();
        const JoinListEntry &e = list->entries[kCust];
        const POINT scroll = JoinCanvasScroll(canvas);
        EXPECT_EQ(tl.x + scroll.x, 4 * d.cellWidth);
        EXPECT_EQ(tl.y + scroll.y, (3 + (e.treeHeight - e.height) / 2) * d.cellHeight);
        EXPECT_TRUE(Enabled(IDOK));
        EXPECT_EQ(SendMessageA(List(kCust), LB_GETCOUNT, 0, 0), 2);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(JoinDialogTest, DraggingAFieldOntoAnotherLinksTheTablesAndOkStoresIt) {
    AddOrders();
    testkit::Respond("link by dragging", [] {
        EXPECT_FALSE(Enabled(IDOK)); // two unlinked tables
        DragField(kCust, kCustNo, kOrd, kOrdCust);
        EXPECT_TRUE(Enabled(IDOK));
        EXPECT_EQ(SendMessageA(Canvas(), kJcSelectedLink, 0, 0), 1);
        // ORDERS was a root: the customers' tree hangs below it.
        EXPECT_EQ(CanvasJoinList(Canvas())->entries[kCust].parent, kOrd);
        EXPECT_EQ(CanvasJoinList(Canvas())->entries[kOrd].parent, 0);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(Run(), 1);
    const int32_t link = JoinFindLink(join_, kCust, kOrd);
    ASSERT_GT(link, 0);
    ASSERT_EQ(JoinLinkPairCount(join_, link), 1);
    FieldID a = 0, b = 0;
    ASSERT_EQ(JoinLinkGetFieldPair(join_, link, 0, &a, &b), 0);
    EXPECT_TRUE((a == kCustNo && b == kOrdCust) || (a == kOrdCust && b == kCustNo));
    EXPECT_EQ(JoinLinkGetFlags(join_, link), 0);
    EXPECT_EQ(JoinNextTableOnPath(join_, kCust, kOrd), kCust);
}

// A join that can take no further link record: the low-memory message,
// and the tables stay apart.
TEST_F(JoinDialogTest, NoRoomForALinkRecordLinksNothing) {
    AddOrders();
    testkit::Respond("no link record", [] {
        AJoin *join = JoinDialog().join;
        Boxes().clear();
        join->linkCount = 0xFFFE; // the most links a join holds
        DragField(kCust, kCustNo, kOrd, kOrdCust);
        join->linkCount = 0;
        EXPECT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(join->links, nullptr);
        EXPECT_EQ(CanvasJoinList(Canvas())->entries[kOrd].parent, 0);
        EXPECT_EQ(CanvasJoinList(Canvas())->entries[kCust].parent, 0);
        EXPECT_FALSE(Enabled(IDOK));
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(JoinLinkCount(join_), 0);
}

TEST_F(JoinDialogTest, RefusesAPairTwiceAndAFieldAlreadyInTheLink) {
    AddOrders();
    LinkInJoin();
    testkit::Respond("refusals", [] {
        Boxes().clear();
        DragField(kCust, kCustNo, kOrd, kOrdCust); // the pair the link has
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], LoadTextString(kMsgJoinPairExists));
        DragField(kCust, kCustNo, kOrd, kOrdNo); // CUSTNO is in the link already
        ASSERT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(Boxes()[1], LoadTextString(int32_t(uint16_t(kMsgJoinFieldUsed))));
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(JoinLinkPairCount(join_, 1), 1);
}

TEST_F(JoinDialogTest, CancelPutsTheLinksBackAsTheyWere) {
    AddOrders();
    LinkInJoin();
    JoinLinkSetSideOptions(join_, 1, 0, 6, 1);
    testkit::Respond("unjoin, join otherwise, cancel", [] {
        // Select the line and unjoin: the tables fall apart.
        MoveOrdersAway();
        const POINT m = LineMiddle();
        testkit::Click(Canvas(), m.x, m.y);
        testkit::PumpUntilIdle();
        ASSERT_EQ(SendMessageA(Canvas(), kJcSelectedLink, 0, 0), 1);
        testkit::PressButton(kJoinRemovePair);
        testkit::PumpUntilIdle();
        EXPECT_FALSE(Enabled(IDOK));
        DragField(kCust, kCustNo, kOrd, kOrdNo);
        EXPECT_TRUE(Enabled(IDOK));
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(JoinLinkCount(join_), 1);
    ASSERT_EQ(JoinLinkPairCount(join_, 1), 1);
    FieldID a = 0, b = 0;
    ASSERT_EQ(JoinLinkGetFieldPair(join_, 1, 0, &a, &b), 0);
    EXPECT_EQ(a, kCustNo);
    EXPECT_EQ(b, kOrdCust);
    EXPECT_EQ(JoinGetLink(join_, 1)->ends[0].committedOptions, 6);
}

TEST_F(JoinDialogTest, CancelAfterAddAliasLinkAndRemoveLeavesTheJoinAsItWas) {
    AddOrders();
    LinkInJoin();
    JoinLinkSetSideOptions(join_, 1, 1, 2, 1);
    // The customers' table holds a use of its connection; its alias takes
    // one of its own while it is there.
    static ConnectionRecord connection{};
    connection.useCount = 1;
    JoinGetTable(join_, kCust)->connection = &connection;
    const std::string before = Fingerprint(join_);
    testkit::Respond("add, alias, link, remove, cancel", [] {
        testkit::Respond("the items table", [] { testkit::ChooseFile(g_chosen); });
        testkit::PressButton(kJoinAddTable);
        testkit::PumpUntilIdle();
        JoinList *list = CanvasJoinList(Canvas());
        ASSERT_EQ(list->Count(), 4);
        ASSERT_TRUE(list->Shown(3));
        EXPECT_EQ(list->entries[3].flags & kJoinEntryInitial, 0);
        MoveTable(3, 0, 150); // out of the way of the alias, placed where it was
        // The customers' list made current, then aliased.
        const POINT p = FieldPoint(kCust, kCustNo);
        testkit::MouseDown(p.x, p.y);
        testkit::MouseUp(p.x, p.y);
        testkit::PumpUntilIdle();
        testkit::PressButton(kJoinAlias);
        testkit::PumpUntilIdle();
        list = CanvasJoinList(Canvas());
        ASSERT_EQ(list->Count(), 5);
        EXPECT_TRUE(list->Shown(4));
        EXPECT_EQ(connection.useCount, 2);
        DragField(3, MakeFieldID(3, 1), kOrd, kOrdNo);
        EXPECT_GT(JoinFindLink(JoinDialog().join, 3, kOrd), 0);
        // The alias, pressed on, is removed.
        const POINT a = FieldPoint(4, MakeFieldID(4, 2));
        testkit::MouseDown(a.x, a.y);
        testkit::MouseUp(a.x, a.y);
        testkit::PumpUntilIdle();
        EXPECT_TRUE(Enabled(kJoinRemoveTable));
        testkit::PressButton(kJoinRemoveTable);
        testkit::PumpUntilIdle();
        EXPECT_FALSE(CanvasJoinList(Canvas())->Shown(4));
        testkit::PressButton(IDCANCEL);
    });
    join_->changed = 0;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Fingerprint(join_), before);
    EXPECT_EQ(join_->changed, 0);
    EXPECT_EQ(connection.useCount, 1);
    JoinGetTable(join_, kCust)->connection = nullptr;
    RemoveConnect(&connection);
}

TEST_F(JoinDialogTest, ARemovedTableAddedAgainComesBackWithItsEntry) {
    AddOrders();
    ASSERT_EQ(AddTable("items.dbf"), 3);
    testkit::Respond("remove, add again", [] {
        JoinList *list = CanvasJoinList(Canvas());
        const POINT p = FieldPoint(3, MakeFieldID(3, 2));
        testkit::MouseDown(p.x, p.y);
        testkit::MouseUp(p.x, p.y);
        testkit::PumpUntilIdle();
        testkit::PressButton(kJoinRemoveTable);
        testkit::PumpUntilIdle();
        ASSERT_FALSE(list->Shown(3));
        EXPECT_FALSE(IsWindowVisible(list->entries[3].listBox));
        testkit::Respond("the items table", [] { testkit::ChooseFile(g_chosen); });
        testkit::PressButton(kJoinAddTable);
        testkit::PumpUntilIdle();
        list = CanvasJoinList(Canvas());
        EXPECT_EQ(list->Count(), 4); // no new entry
        EXPECT_TRUE(list->Shown(3));
        EXPECT_TRUE(IsWindowVisible(list->entries[3].listBox));
        EXPECT_EQ(JoinDialog().join->tableCount, 3);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
}

// A table whose set-up fails (here: its driver reports a record no join
// can hold) is closed once, by the join, and nothing is added; the dialog
// then adds the next table as usual.
TEST_F(JoinDialogTest, ATableThatCannotBeSetUpIsClosedOnceAndNotAdded) {
    static void (*waitOn)() = nullptr;
    waitOn = JoinHooks().services.waitCursorOn;
    // The set-up counts the new table's records under the wait cursor,
    // before it sizes the record: the items table reports one too large.
    JoinHooks().services.waitCursorOn = [] {
        AJoin *join = JoinDialog().join;
        ATableDescriptor *t = join ? JoinGetTable(join, join->tableCount) : nullptr;
        const std::string path = t ? t->path : "";
        if (t && t->handle && path.size() >= 9 && path.compare(path.size() - 9, 9, "items.dbf") == 0)
            t->handle->recordSize = 0x7FFFFFF0u;
        if (waitOn)
            waitOn();
    };
    static std::string orders;
    orders = Path("orders.dbf");
    const std::string before = Fingerprint(join_);
    testkit::Respond("a table that cannot be set up", [] {
        testkit::Respond("the items table", [] { testkit::ChooseFile(g_chosen); });
        testkit::PressButton(kJoinAddTable);
        testkit::PumpUntilIdle();
        EXPECT_EQ(JoinDialog().join->tableCount, 1);
        EXPECT_EQ(CanvasJoinList(Canvas())->Count(), 2);
        g_chosen = orders;
        testkit::Respond("the orders table", [] { testkit::ChooseFile(g_chosen); });
        testkit::PressButton(kJoinAddTable);
        testkit::PumpUntilIdle();
        EXPECT_EQ(JoinDialog().join->tableCount, 2);
        EXPECT_TRUE(CanvasJoinList(Canvas())->Shown(2));
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    JoinHooks().services.waitCursorOn = waitOn;
    EXPECT_EQ(Fingerprint(join_), before);
}

TEST_F(JoinDialogTest, ClickingALineSelectsItAndEmptySpaceClearsIt) {
    AddOrders();
    LinkInJoin();
    bool optionsAsked = false;
    static bool *asked;
    asked = &optionsAsked;
    JoinHooksOfDialog().linkOptions = [](HWND, const char *, const char *, uint16_t *, uint16_t *second) {
        *asked = true;
        *second = 5;
        return true;
    };
    testkit::Respond("click lines", [] {
        HWND canvas = Canvas();
        MoveOrdersAway();
        testkit::Click(canvas, 2, 2); // empty space
        testkit::PumpUntilIdle();
        EXPECT_EQ(SendMessageA(canvas, kJcSelectedLink, 0, 0), 0);
        EXPECT_FALSE(Enabled(kJoinRemovePair));
        EXPECT_FALSE(Enabled(kJoinRemoveTable));
        const POINT m = LineMiddle();
        testkit::Click(canvas, m.x, m.y);
        testkit::PumpUntilIdle();
        EXPECT_EQ(SendMessageA(canvas, kJcSelectedLink, 0, 0), 1);
        EXPECT_TRUE(Enabled(kJoinRemovePair));
        testkit::DoubleClick(canvas, m.x, m.y);
        testkit::PumpUntilIdle();
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(optionsAsked);
    const JoinLink *l = JoinGetLink(join_, 1);
    ASSERT_NE(l, nullptr);
    // The options dialog's words are committed by OK.
    EXPECT_EQ(l->ends[0].committedOptions + l->ends[1].committedOptions, 5 + 0);
}

// Linking tables of two trees makes one tree. The first table with a
// selected field is A, the next one B: a B below another table becomes
// the root of its tree and hangs below A; a B that is a root gets A's tree,
// re-rooted at A, below it.
TEST_F(JoinDialogTest, LinkingTwoTreesReRootsOneBelowTheOther) {
    constexpr TableID kItems = 3;
    const FieldID kItemOrd = MakeFieldID(kItems, 1), kItemQty = MakeFieldID(kItems, 2);
    static const struct Case {
        const char *name;
        FieldID joinedA, joinedB; // the link the join has at first
        TableID parents[4];       // the parents after linking orders to items
    } cases[] = {
        {"items below customers: items goes below orders, customers below items",
         kCustNo,
         kItemQty,
         {0, kItems, 0, kOrd}},
        {"orders below customers, items a root: orders' tree below items", kCustNo, kOrdCust, {0, kOrd, kItems, 0}},
    };
    AddOrders();
    ASSERT_EQ(AddTable("items.dbf"), kItems);
    static std::vector<TableID> parents;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        while (JoinLinkCount(join_) > 0) {
            JoinLinkClearFieldPair(join_, 1, 0);
            CompactJoinLinks(join_);
        }
        ASSERT_NE(JoinAddLink(join_, c.joinedA, c.joinedB, 0, 0), nullptr);
        ASSERT_EQ(JoinBuildPathTable(join_), 0);
        parents.clear();
        testkit::Respond("link orders to items", [&] {
            DragField(kItems, kItemOrd, kOrd, kOrdNo);
            const JoinList *list = CanvasJoinList(Canvas());
            for (TableID k = 1; k <= kItems; ++k)
                parents.push_back(list->entries[k].parent);
            EXPECT_GT(JoinFindLink(JoinDialog().join, kOrd, kItems), 0);
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(parents, std::vector<TableID>(c.parents + 1, c.parents + 4));
    }
}

// OK tells the document's found set that its join changed, the main
// frame's palette (message 1058, command 1540, code 1) and the document's
// field drag list (now and at idle time).
std::vector<int> g_fieldListUpdates;

TEST_F(JoinDialogTest, OkTellsTheFoundSetThePaletteAndTheFieldDragList) {
    AddOrders();
    LinkInJoin();
    InstallFindSortStateRelease();
    DocumentData doc{};
    doc.join = join_;
    doc.foundSet = DocumentFoundSet(join_, kCust);
    ASSERT_NE(doc.foundSet, nullptr);
    HWND frame =
        CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPED, 0, 0, 100, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
    HWND dragList =
        CreateWindowExA(0, "STATIC", "fields", WS_OVERLAPPED, 0, 0, 100, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
    const HWND formerFrame = AppState().mainFrame;
    AppState().mainFrame = frame;
    g_fieldListUpdates.clear();
    JoinHooksOfDialog().updateAddFieldList = [](int later) { g_fieldListUpdates.push_back(later); };
    const struct Case {
        int button;
        HWND dragList;
        int32_t result;
        bool joinEdited;
        std::vector<int> updates;
    } cases[] = {
        {IDCANCEL, dragList, 0, false, {0, 1}},
        {IDOK, HWND(), 1, true, {}},
        {IDOK, dragList, 1, true, {0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        FindSortStateOf(static_cast<AFoundSet *>(doc.foundSet), true)->flags = 0;
        g_fieldListUpdates.clear();
        doc.fieldDragList = c.dragList;
        static int button;
        button = c.button;
        testkit::Respond("close", [] { testkit::PressButton(button); });
        EXPECT_EQ(RunJoinDialog(join_, nullptr, &doc), c.result);
        EXPECT_EQ((FindSortStateOf(static_cast<AFoundSet *>(doc.foundSet), true)->flags & kFindJoinEdited) != 0,
                  c.joinEdited);
        EXPECT_EQ(g_fieldListUpdates, c.updates);
        MSG m{};
        ASSERT_TRUE(PeekMessageA(&m, frame, kMsgProgramCommand, kMsgProgramCommand, PM_REMOVE));
        EXPECT_EQ(m.wParam, MAKEWPARAM(IDM_PALETTE, 1));
        EXPECT_FALSE(PeekMessageA(&m, frame, kMsgProgramCommand, kMsgProgramCommand, PM_REMOVE));
    }
    AppState().mainFrame = formerFrame;
    DestroyWindow(dragList);
    DestroyWindow(frame);
}

// Two children of one parent are not linked to each other.
TEST_F(JoinDialogTest, TablesOfOneTreeThatAreNotParentAndChildAreNotLinked) {
    AddOrders();
    ASSERT_EQ(AddTable("items.dbf"), 3);
    LinkInJoin();
    ASSERT_NE(JoinAddLink(join_, kCustNo, MakeFieldID(3, 2), 0, 0), nullptr);
    ASSERT_EQ(JoinBuildPathTable(join_), 0);
    testkit::Respond("orders to items", [] {
        Boxes().clear();
        DragField(3, MakeFieldID(3, 1), kOrd, kOrdNo);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], LoadTextString(kMsgJoinSameTree));
        EXPECT_EQ(JoinFindLink(JoinDialog().join, kOrd, 3), 0);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(JoinLinkCount(join_), 2);
}

// Removing a table that views use asks, by how many have it as their main
// table and how many use it otherwise; a join that keeps its main tables
// refuses when a view has it as its main table.
struct RemovalCase {
    std::vector<int32_t> uses; // per view: 1 main table, 2 uses it, 0 not
    uint16_t joinFlags;
    int answer;
    int32_t message; // 0: no question
    int32_t result;
};
const RemovalCase *g_removal;
std::vector<uint32_t> g_asked;

TEST_F(JoinDialogTest, RemovingATableViewsUseAsksOrIsRefused) {
    AddOrders();
    for (JoinViewHandle v = 1; v <= 4; ++v)
        ASSERT_EQ(JoinAddView(join_, v), int32_t(v));
    SetJoinDialogContext(join_, nullptr, nullptr);
    JoinHooksOfDialog().viewUse = [](AJoin *, uintptr_t view, TableID, char *name, size_t size) {
        std::snprintf(name, size, "View %u", unsigned(view));
        return view <= g_removal->uses.size() ? g_removal->uses[view - 1] : 0;
    };
    MessageHooks().messageBoxWithHelp = [](HWND, const char *, const char *, UINT, uint32_t help) {
        g_asked.push_back(help);
        return g_removal->answer;
    };
    const RemovalCase cases[] = {
        {{}, 0, IDYES, 0, 1},
        {{1}, 0, IDYES, 32834, 1},
        {{1, 1}, 0, IDNO, 32835, 0},
        {{2}, 0, IDYES, 32836, 1},
        {{2, 2, 0, 2}, 0, IDYES, 32837, 1},
        {{1, 2}, 0, IDYES, 32838, 1},
        {{1, 2, 1}, 0, IDNO, 32839, 0},
        {{2, 1, 2}, 0, IDYES, 32840, 1},
        {{1, 1, 2, 2}, 0, IDYES, 32841, 1},
        {{2, 1}, 0x0800, IDYES, kMsgJoinRemoveRefused, 0},
        {{2, 2}, 0x0800, IDYES, 32837, 1},
    };
    for (const RemovalCase &c : cases) {
        SCOPED_TRACE(c.message);
        g_removal = &c;
        g_asked.clear();
        join_->flags = static_cast<uint16_t>((join_->flags & ~0x0800) | c.joinFlags);
        EXPECT_EQ(ConfirmRemoveTable(kOrd), c.result);
        EXPECT_EQ(g_asked, c.message ? std::vector<uint32_t>{uint16_t(c.message)} : std::vector<uint32_t>{});
    }
    MessageHooks().messageBoxWithHelp = nullptr;
}

// What Add Table and Alias refuse: a table the join shows already, and any
// table while the join takes no more (its temporary table set).
struct RefusedAddCase {
    const char *name;
    bool alias;
    uint8_t stateByte;
    int32_t message;
    const char *chosen; // the table chosen in the Open dialog, named by the message
};
const RefusedAddCase *g_refusedAdd;

TEST_F(JoinDialogTest, AddAndAliasRefuseATableShownAndAJoinThatTakesNoMore) {
    const RefusedAddCase cases[] = {
        {"add the customers again", false, 0, kMsgJoinTableOpen, "cust.dbf"},
        {"add to a join that takes no tables", false, 0x02, kMsgJoinNoTables, nullptr},
        {"alias in a join that takes no tables", true, 0x02, kMsgJoinNoTables, nullptr},
    };
    for (const RefusedAddCase &c : cases) {
        SCOPED_TRACE(c.name);
        g_refusedAdd = &c;
        g_chosen = Path(c.chosen ? c.chosen : "items.dbf");
        join_->stateByte = c.stateByte;
        testkit::Respond("refused", [] {
            Boxes().clear();
            if (g_refusedAdd->alias) {
                const POINT p = FieldPoint(kCust, kCustNo);
                testkit::MouseDown(p.x, p.y);
                testkit::MouseUp(p.x, p.y);
                testkit::PumpUntilIdle();
                SendMessageA(Dialog(), WM_COMMAND, kJoinAlias, 0);
            } else {
                testkit::Respond("the customers table", [] { testkit::ChooseFile(g_chosen); });
                testkit::PressButton(kJoinAddTable);
            }
            testkit::PumpUntilIdle();
            ASSERT_EQ(Boxes().size(), 1u);
            std::string text = LoadTextString(int32_t(uint16_t(g_refusedAdd->message)));
            if (const size_t at = text.find("%s"); at != std::string::npos)
                text.replace(at, 2, g_chosen);
            EXPECT_EQ(Boxes()[0], text);
            EXPECT_EQ(CanvasJoinList(Canvas())->Count(), 2);
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(join_->tableCount, 1);
    }
    join_->stateByte = 0;
}

// More than 50 shown tables: OK says so and the dialog stays open.
TEST_F(JoinDialogTest, OkIsRefusedWhileMoreThanFiftyTablesAreShown) {
    testkit::Respond("fifty-one tables, OK", [] {
        JoinList *list = CanvasJoinList(Canvas());
        const size_t own = list->entries.size();
        list->entries.resize(own + kJoinMaxShownTables); // shown entries without windows
        Boxes().clear();
        testkit::PressButton(IDOK);
        testkit::PumpUntilIdle();
        ASSERT_TRUE(Dialog());
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], LoadTextString(kMsgJoinTooManyToApply));
        // One removed: fifty shown, and OK goes through.
        list->entries.resize(own + kJoinMaxShownTables - 1);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Boxes().size(), 1u);
}

// A caption dragged past an edge of the canvas keeps 5 pixels inside it.
TEST_F(JoinDialogTest, ACaptionDraggedPastAnEdgeKeepsFivePixelsInside) {
    testkit::Respond("drag the caption out", [] {
        HWND frame = CanvasJoinList(Canvas())->entries[kCust].frame;
        RECT f{}, c{};
        GetWindowRect(frame, &f);
        GetClientRect(Canvas(), &c);
        const int width = f.right - f.left, caption = GetSystemMetrics(SM_CYCAPTION);
        const struct {
            int x, y, wantX, wantY;
        } cases[] = {
            {-5000, 20, 5 - width, 20},
            {5000, 20, int(c.right) - 5, 20},
            {20, -5000, 20, 5 - caption},
            {20, 5000, 20, int(c.bottom) - 5},
        };
        for (const auto &k : cases) {
            SetWindowPos(frame, nullptr, k.x, k.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            RECT w{};
            GetWindowRect(frame, &w);
            POINT at{w.left, w.top};
            ScreenToClient(Canvas(), &at);
            EXPECT_EQ(at.x, k.wantX) << k.x << "," << k.y;
            EXPECT_EQ(at.y, k.wantY) << k.x << "," << k.y;
        }
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(JoinDialogTest, LinkedFieldsAreDrawnOnTheGreyTextColour) {
    AddOrders();
    LinkInJoin();
    testkit::Respond("look at the lists", [] {
        // Nothing selected: the linked CUSTNO rows stand out, NAME does not.
        SendMessageA(Canvas(), kJcSelectLink, 0, 0);
        const auto background = [](TableID k, FieldID field) {
            HWND list = List(k);
            RECT r{};
            SendMessageA(list, LB_GETITEMRECT, WPARAM(JoinListItemOf(list, JoinDialog().join, field)), LPARAM(&r));
            InvalidateRect(list, nullptr, TRUE);
            UpdateWindow(list);
            HDC dc = GetDC(list);
            const COLORREF c = GetPixel(dc, r.right - 3, (r.top + r.bottom) / 2);
            ReleaseDC(list, dc);
            return c;
        };
        EXPECT_EQ(background(kCust, kCustNo), GetSysColor(COLOR_GRAYTEXT));
        EXPECT_EQ(background(kOrd, kOrdCust), GetSysColor(COLOR_GRAYTEXT));
        EXPECT_NE(background(kCust, MakeFieldID(kCust, 2)), GetSysColor(COLOR_GRAYTEXT));
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
}

// The query assistant's join page: its host hears of tables added (Alias)
// and removed, and Next keeps the page's rectangle.
std::vector<std::string> g_hostHeard;

TEST_F(JoinDialogTest, ThePageTellsItsHostOfTablesAddedAndRemoved) {
    g_hostHeard.clear();
    HWND host = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 640, 560, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
    // The table's query item goes with its alias, as a copy of its own.
    auto *item = NewQueryItem(kQueryText);
    ASSERT_NE(item, nullptr);
    item->text = "select";
    JoinGetTable(join_, kCust)->queryItem = item;
    SetJoinDialogContext(join_, nullptr, nullptr);
    static int context;
    SetJoinDialogHost(
        &context, [](void *, TableID t) { g_hostHeard.push_back("added " + std::to_string(t)); },
        [](void *, TableID t) { g_hostHeard.push_back("removed " + std::to_string(t)); }, false, nullptr);
    // The page stands inside its host: its buttons are pressed by command,
    // as the host does.
    testkit::Respond("alias, remove, next", [] {
        const POINT p = FieldPoint(kCust, kCustNo);
        testkit::MouseDown(p.x, p.y);
        testkit::MouseUp(p.x, p.y);
        testkit::PumpUntilIdle();
        SendMessageA(Dialog(), WM_COMMAND, kJoinAlias, 0);
        testkit::PumpUntilIdle();
        const POINT a = FieldPoint(2, MakeFieldID(2, 2));
        testkit::MouseDown(a.x, a.y);
        testkit::MouseUp(a.x, a.y);
        testkit::PumpUntilIdle();
        SendMessageA(Dialog(), WM_COMMAND, kJoinRemoveTable, 0);
        testkit::PumpUntilIdle();
        SendMessageA(Dialog(), WM_COMMAND, kJoinPageOk, 0);
    });
    EXPECT_EQ(RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(kJoinPageTemplate), host,
                                     JoinDialogProc, kJoinPageTemplate),
              1);
    EXPECT_EQ(g_hostHeard, (std::vector<std::string>{"added 2", "removed 2"}));
    ASSERT_GE(join_->tableCount, 2);
    const auto *copy = static_cast<const AQueryItem *>(JoinGetTable(join_, 2)->queryItem);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, item);
    EXPECT_EQ(copy->text, "select");
    RECT kept{};
    GetJoinDialogRect(&kept);
    EXPECT_GT(kept.right - kept.left, 0);
    DestroyWindow(host);
}

TEST_F(JoinDialogTest, SmallScreensOpenTheDialogLower) {
    WriteProgramSettingInt(kJoinHeightSetting, 500);
    WriteProgramSettingInt(kJoinWidthSetting, 600);
    EXPECT_EQ(JoinDialogPlacement(599).bottom - JoinDialogPlacement(599).top, 440);
    EXPECT_EQ(JoinDialogPlacement(768).bottom - JoinDialogPlacement(768).top, 500);
    EXPECT_EQ(JoinDialogPlacement(768).right - JoinDialogPlacement(768).left, 600);
    WriteProgramSettingInt(kJoinHeightSetting, 470);
    EXPECT_EQ(JoinDialogPlacement(599).bottom - JoinDialogPlacement(599).top, 470);
}

} // namespace joindlg_test
