// A form's repeating panel of the customers' orders: its rows show the
// related records in order from the panel's top row with the empty row
// after them, the walk places each row's objects a row lower, a row's
// record is edited and written before another row takes the focus, a
// value typed into the empty row makes an order of the shown customer, and
// the panel's foot band is walked once with the master record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/panelrows.h"
#include "kestrane/formview/tests/textscan_fixture.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/view_areas.h"
#include "platform/user/scroll.h"
#include "platform/user/window.h"

namespace {

using namespace textscan_test;

constexpr int32_t kRowHeight = 600;

class PanelRowsTest : public TextScanFormTest {
  protected:
    // A root over the customers and a repeating panel of their orders
    // (rows rows of kRowHeight) with a box for ITEM.
    void MakePanel(uint16_t rows) {
        RECT whole{0, 0, 12000, 12000}, area{0, 6000, 12000, 6000 + rows * kRowHeight};
        root_ = CreateContainerObject(kCustomers, 0, nullptr, &whole);
        ASSERT_NE(root_, nullptr);
        panel_ = CreateContainerObject(kOrders, kLayoutRepeatingPanel | kLayoutRepeating | rows, root_, &area);
        ASSERT_NE(panel_, nullptr);
        view_.rootContainer = root_;
        item_ = AddBox(kOrderItem, AreaRef{kAreaContainerBody, panel_});
        ASSERT_NE(item_, 0);
        doc_.zoomDivisor = 16;
    }
    void TearDown() override {
        Release();
        view_.rootContainer = nullptr;
        if (root_)
            DestroyContainer(root_);
        TextScanFormTest::TearDown();
    }
    // The rows shown: ITEM of each ("" for the empty row, unless it shows
    // the new order being typed).
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        VisitPanelRows(record_, panel_, [&](const PanelRow &row) {
            out.push_back(row.empty && row.record != record_ ? "" : Text(kOrderItem, row.record));
            return true;
        });
        return out;
    }
    // ITEM of every order of customer (as stored), with its customer.
    std::vector<std::string> StoredOrders(double customer) {
        AJoinRecord *r = AllocJoinRecord(join_, kJoinRecordFull);
        JoinRecordSetFoundSet(r, set_);
        std::vector<std::string> out;
        for (bool more = ReadFirstRecordForObject(r, kCustomers); more; more = ReadNextRecordForObject(r, kCustomers))
            if (Number(kCustId, r) == customer)
                for (int32_t o = ReadFirstRecordForObject(r, kOrders); o; o = ReadNextRecordForObject(r, kOrders))
                    if (!TableRecordAbsent(r, kOrders))
                        out.push_back(Text(kOrderItem, r) + "/" + std::to_string(int(Number(kOrderCust, r))));
        FreeIfSet(r);
        return out;
    }
    PanelContainer *root_ = nullptr, *panel_ = nullptr;
    uint16_t item_ = 0;
};

// What a walk saw: the object, its row, the value it shows and its area
// origin's y.
struct Seen {
    uint16_t index;
    uint16_t row;
    std::string item;
    int32_t originY;
    bool operator==(const Seen &) const = default;
};
std::ostream &operator<<(std::ostream &out, const Seen &s) {
    return out << "{" << s.index << ", " << s.row << ", " << s.item << ", " << s.originY << "}";
}
std::vector<Seen> g_seen;
uint16_t g_watched = 0; // the object whose visits are kept
int RecordVisit(uint16_t index, RecordInstance *visit) {
    if (index != g_watched)
        return 1;
    char text[64] = "";
    GetFieldText(text, sizeof text, records_test::kOrderItem, 0, static_cast<AJoinRecord *>(visit->record));
    g_seen.push_back(Seen{index, visit->row, text, GetAreaOrigin()->y});
    return 1;
}

TEST_F(PanelRowsTest, RowsShowTheRelatedRecordsThenTheEmptyRow) {
    ASSERT_NO_FATAL_FAILURE(MakePanel(4));
    EXPECT_TRUE(IsFormRepeatingPanel(panel_));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"pen", "pad", "cap", ""}));
    EXPECT_EQ(CountPanelRecords(record_, panel_), 3u);
    // Another customer: its own orders, from the top again.
    doc_.panelRows[0].topRow = 1;
    ASSERT_TRUE(GoToCustomer(2));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ink", ""}));
    ASSERT_TRUE(GoToCustomer(3));
    EXPECT_EQ(Rows(), (std::vector<std::string>{""}));
    // In design the panel shows its one row of design.
    doc_.modeWord = kModeDesign;
    EXPECT_FALSE(IsFormRepeatingPanel(panel_));
}

TEST_F(PanelRowsTest, TheWalkPlacesEachRowARowLower) {
    ASSERT_NO_FATAL_FAILURE(MakePanel(4));
    const RECT everything{-100000, -100000, 100000, 100000};
    g_watched = item_;
    g_seen.clear();
    PaintViewObjects(everything, RecordVisit, kWalkNoHitTest, 0);
    const int32_t top = GetAreaRect(AreaRef{kAreaContainerBody, panel_}).top;
    // The empty row takes hits (a walk without painting visits it).
    EXPECT_EQ(g_seen, (std::vector<Seen>{{item_, 0, "pen", top},
                                         {item_, 1, "pad", top + kRowHeight},
                                         {item_, 2, "cap", top + 2 * kRowHeight},
                                         {item_, 3, "", top + 3 * kRowHeight}}));
    // A panel of two rows scrolled down one row.
    Release();
    DestroyContainer(root_);
    root_ = nullptr;
    Attach();
    ASSERT_NO_FATAL_FAILURE(MakePanel(2));
    doc_.panelRows[0].topRow = 1;
    std::memcpy(doc_.panelMasterId, JoinRecordPart(record_, kCustomers)->recordId, 16);
    g_watched = item_;
    g_seen.clear();
    PaintViewObjects(everything, RecordVisit, kWalkNoHitTest, 0);
    EXPECT_EQ(g_seen, (std::vector<Seen>{{item_, 1, "pad", top}, {item_, 2, "cap", top + kRowHeight}}));
}

// A band docked at the foot of the panel (its footer) is visited once,
// below the rows, with the master record: a customer's value shown there
// (as a total of the customer's orders would be) is the shown customer's.
TEST_F(PanelRowsTest, TheFootBandOfThePanelIsVisitedOnceWithTheMaster) {
    ASSERT_NO_FATAL_FAILURE(MakePanel(2));
    PanelEntry band{};
    band.flags = kPanelBottom | kPanelTrailing;
    band.size = kRowHeight;
    band.styleRef = -1;
    AreaRef foot{0, panel_};
    ASSERT_TRUE(InsertContainerPanel(&foot, &band));
    RecomputeViewLayout(&view_);
    struct Areas {
        ViewData *view;
        ~Areas() { FreeViewAreaList(view); }
    } areas{&view_};
    const uint16_t name = AddBox(kCustName, foot);
    ASSERT_NE(name, 0);
    const RECT everything{-100000, -100000, 100000, 100000};
    struct Visit {
        uint16_t index;
        std::string name;
    };
    static std::vector<Visit> seen;
    seen.clear();
    g_watched = name;
    PaintViewObjects(
        everything,
        [](uint16_t index, RecordInstance *visit) {
            if (index == g_watched) {
                char text[64] = "";
                GetFieldText(text, sizeof text, records_test::kCustName, 0, static_cast<AJoinRecord *>(visit->record));
                seen.push_back(Visit{index, text});
            }
            return 1;
        },
        kWalkNoHitTest, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name, Text(kCustName, record_));
    seen.clear();
    PaintViewObjects(
        everything,
        [](uint16_t index, RecordInstance *visit) {
            if (index == g_watched) {
                char text[64] = "";
                GetFieldText(text, sizeof text, records_test::kCustName, 0, static_cast<AJoinRecord *>(visit->record));
                seen.push_back(Visit{index, text});
            }
            return 1;
        },
        kWalkNoHitTest | kWalkPaint, 0);
    ASSERT_EQ(seen.size(), 1u) << "painted once";
}

TEST_F(PanelRowsTest, APanelOfTwoRowsOverThreeOrdersScrollsByRow) {
    ASSERT_NO_FATAL_FAILURE(MakePanel(2));
    HWND frame = CreateWindowExA(0, "STATIC", "", WS_VISIBLE, 0, 0, 800, 600, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(frame);
    doc_.window = frame;
    SetUpPanelScrollBars();
    HWND bar = doc_.panelRows[0].scrollBar;
    ASSERT_TRUE(bar);
    EXPECT_EQ(PanelOfScrollBar(bar), panel_);
    int low = -1, high = -1;
    GetScrollRange(bar, SB_CTL, &low, &high);
    // Three orders and the empty row in rows of two: the top row runs 0-2.
    EXPECT_EQ(high, 2);
    EXPECT_EQ(ScrollRepeatingPanel(panel_, SB_LINEDOWN, 0), 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"pad", "cap"}));
    EXPECT_EQ(ScrollRepeatingPanel(panel_, SB_BOTTOM, 0), 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"cap", ""}));
    EXPECT_EQ(ScrollRepeatingPanel(panel_, SB_LINEDOWN, 0), 0); // at the end already
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 2);
    // Customer 2's one order and its empty row fit: no bar.
    ASSERT_TRUE(GoToCustomer(2));
    SetUpPanelScrollBars();
    EXPECT_FALSE(doc_.panelRows[0].scrollBar);
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ink", ""}));
    RemovePanelScrollBars();
    doc_.window = HWND();
    DestroyWindow(frame);
}

// A panel of two rows over ten orders counts no further than seven (more
// than three panels of rows): the count is an estimate whose range leaves
// two panels more to scroll into. Scrolling on raises it, an end met
// makes it exact, and the bottom counts every order.
TEST_F(PanelRowsTest, ManyOrdersAreCountedAsAnEstimateThatScrollingMakesExact) {
    Release();
    CloseDocument();
    TableHandle *orders = OpenTable("ord.dbf");
    ASSERT_TRUE(orders);
    const char *items[] = {"a1", "a2", "a3", "a4", "a5", "a6", "a7"};
    for (int i = 0; i < 7; ++i)
        InsertOrder(orders, 20 + i, 1, items[i]);
    XCloseTable(orders);
    ASSERT_NO_FATAL_FAILURE(OpenDocument());
    ASSERT_NO_FATAL_FAILURE(Attach());
    ASSERT_NO_FATAL_FAILURE(MakePanel(2));
    ASSERT_EQ(CountPanelRecords(record_, panel_), 10u);
    HWND frame = CreateWindowExA(0, "STATIC", "", WS_VISIBLE, 0, 0, 800, 600, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(frame);
    doc_.window = frame;
    SetUpPanelScrollBars();
    DocumentData::PanelRows &rows = doc_.panelRows[0];
    HWND bar = rows.scrollBar;
    ASSERT_TRUE(bar);
    auto high = [&] {
        int low = -1, top = -1;
        GetScrollRange(bar, SB_CTL, &low, &top);
        return top;
    };
    EXPECT_EQ(rows.count, 7);
    EXPECT_TRUE(rows.flags & kPanelCountEstimate);
    EXPECT_EQ(high(), 7 + 4);
    // Rows 3-4 shown: five read, still short of the estimate.
    EXPECT_EQ(ScrollRepeatingPanel(panel_, SB_THUMBPOSITION, 3), 1);
    EXPECT_EQ(rows.count, 7);
    EXPECT_EQ(high(), 7 + 4);
    // Rows 6-7 shown: eight read reach it, two panels more.
    EXPECT_EQ(ScrollRepeatingPanel(panel_, SB_THUMBPOSITION, 6), 1);
    EXPECT_EQ(rows.count, 8 + 4);
    EXPECT_TRUE(rows.flags & kPanelCountEstimate);
    EXPECT_EQ(high(), 12 + 4);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a4", "a5"}));
    // The record cursor is kept on the top row: the rows are shown again
    // reading the two shown and the one after them, not the six above.
    EXPECT_EQ(rows.cursorRow, 6);
    EXPECT_NE(rows.cursorIdSize, 0);
    const uint64_t reads = FoundSetDriverReads();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a4", "a5"}));
    EXPECT_LE(FoundSetDriverReads() - reads, 3u);
    // Scrolled up above the cursor, the rows are read from the first.
    EXPECT_EQ(ScrollRepeatingPanel(panel_, SB_THUMBPOSITION, 1), 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"pad", "cap"}));
    EXPECT_EQ(rows.cursorRow, 1);
    EXPECT_EQ(ScrollRepeatingPanel(panel_, SB_THUMBPOSITION, 6), 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a4", "a5"}));
    // Rows 10-11 would pass the last order: the count is exact, the top row
    // the last that still shows a whole panel (the last order, the empty
    // row).
    EXPECT_EQ(ScrollRepeatingPanel(panel_, SB_THUMBPOSITION, 10), 1);
    EXPECT_EQ(rows.count, 10);
    EXPECT_FALSE(rows.flags & kPanelCountEstimate);
    EXPECT_EQ(rows.topRow, 9);
    EXPECT_EQ(high(), 9);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a7", ""}));

    // Another customer and back: estimated again; the bottom counts all.
    // The cursor is dropped with the count.
    ASSERT_TRUE(GoToCustomer(2));
    SetUpPanelScrollBars();
    EXPECT_EQ(rows.cursorIdSize, 0);
    ASSERT_TRUE(GoToCustomer(1));
    SetUpPanelScrollBars();
    bar = rows.scrollBar;
    ASSERT_TRUE(bar);
    EXPECT_TRUE(rows.flags & kPanelCountEstimate);
    EXPECT_EQ(ScrollRepeatingPanel(panel_, SB_BOTTOM, 0), 1);
    EXPECT_EQ(rows.count, 10);
    EXPECT_FALSE(rows.flags & kPanelCountEstimate);
    EXPECT_EQ(rows.topRow, 9);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a7", ""}));
    RemovePanelScrollBars();
    doc_.window = HWND();
    DestroyWindow(frame);
}

TEST_F(PanelRowsTest, ARowIsWrittenBeforeAnotherTakesTheFocusAndTheEmptyRowAddsAnOrder) {
    ASSERT_NO_FATAL_FAILURE(MakePanel(4));
    // The rows as a hit takes them: copies of each row's record.
    std::vector<AJoinRecord *> rows;
    VisitPanelRows(record_, panel_, [&](const PanelRow &row) {
        rows.push_back(CopyOfRecord(row.record));
        return true;
    });
    ASSERT_EQ(rows.size(), 4u);
    ASSERT_TRUE(MoveCurrentRecordToRow(rows[1], panel_, 1));
    EXPECT_EQ(doc_.focusRow, 1);
    EXPECT_EQ(CurrentPanelRow(record_, panel_), 1);
    // A tab move gives the current record itself: its row is the one its
    // order stands on, whatever row it names.
    ASSERT_TRUE(MoveCurrentRecordToRow(record_, panel_, 0));
    EXPECT_EQ(doc_.focusRow, 1);
    int32_t status = 0;
    ASSERT_NE(PrepareFieldChange(record_, kOrderItem, panel_, nullptr, &status), 0) << status;
    ASSERT_EQ(SetRecordFieldValue(record_, kOrderItem, "quill", nullptr, 0), 0);
    // The row shows what was typed before it is written.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"pen", "quill", "cap", ""}));
    // The empty row: the pad's change is written first, then a new order
    // of customer 1 begins with the value typed.
    ASSERT_TRUE(MoveCurrentRecordToRow(rows[3], panel_, 3));
    EXPECT_EQ(StoredOrders(1), (std::vector<std::string>{"pen/1", "quill/1", "cap/1"}));
    ASSERT_NE(EditFieldOfRecord(record_, kOrderItem, 0, &status), 0) << status;
    ASSERT_EQ(SetRecordFieldValue(record_, kOrderItem, "nib", nullptr, 0), 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"pen", "quill", "cap", "nib"}));
    ASSERT_TRUE(MoveCurrentRecordToRow(rows[0], panel_, 0));
    for (AJoinRecord *r : rows)
        FreeIfSet(r);
    EXPECT_EQ(StoredOrders(1), (std::vector<std::string>{"pen/1", "quill/1", "cap/1", "nib/1"}));
    EXPECT_EQ(StoredOrders(2), (std::vector<std::string>{"ink/2"}));
}

} // namespace
