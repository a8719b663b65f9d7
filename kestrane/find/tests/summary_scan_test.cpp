// Summaries over related records: customers and their orders (customer 1
// has orders 10, 12 and 13, customer 2 order 11, customer 3 none); a
// summary over the orders, shown on a customer with no summary plan,
// walks that customer's orders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/field_values.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/find/summary_compute.h"
#include "kestrane/find/summary_scan.h"
#include "kestrane/find/tests/summary_fixture.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/report_scroll.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/containers.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/user/sysmetrics.h"

namespace {

using namespace records_test;

class SummaryScanTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        InstallFindSortStateRelease();
        InstallStoredFinds();
        InstallFieldValues();
        total_ = Calc(kOrders, "OrderTotal", "SSum");
        count_ = Calc(kOrders, "OrderCount", "SCount");
        ASSERT_NE(total_, 0u);
        ASSERT_NE(count_, 0u);
    }
    // The order IDs the walk from the customer's row visits (admitted by
    // filter), stopping at stopAt when it is met.
    std::vector<double> OrdersWalked(RelatedTableFilter filter, double stopAt = -1) {
        struct Seen {
            RecordsTest *test;
            std::vector<double> ids;
            double stopAt;
        } seen{this, {}, stopAt};
        auto visit = [](AJoinRecord *record, TableID table, void *context) -> int32_t {
            auto &s = *static_cast<Seen *>(context);
            const auto *v = static_cast<const uint8_t *>(GetRecordFieldValue(kOrderId, record));
            double id = -1;
            if (v)
                std::memcpy(&id, v, sizeof id);
            s.ids.push_back(table == kOrders ? id : -2);
            return id == s.stopAt ? 7 : 0;
        };
        const int32_t rc = WalkRelatedRecords(record_, kCustomers, filter, visit, &seen);
        EXPECT_EQ(rc, stopAt >= 0 && !seen.ids.empty() && seen.ids.back() == stopAt ? 7 : 0);
        return seen.ids;
    }
    // A summary function over the ID field of table.
    FieldID Calc(TableID table, const char *name, const char *function) {
        const std::string text = std::string(function) + "(\"" + JoinGetTable(join_, table)->name + "\".ID)";
        return summary_test::AddCalculatedField(join_, table, name, text.c_str());
    }
    double Summary(FieldID field) {
        const void *v = GetRecordFieldValue(field, record_);
        double d = NAN;
        if (v)
            std::memcpy(&d, v, sizeof d);
        return d;
    }

    FieldID total_ = 0, count_ = 0;
};

TEST_F(SummaryScanTest, TheWalkVisitsTheRelatedRecordsTheFilterAdmits) {
    ASSERT_TRUE(GoToCustomer(1));
    EXPECT_EQ(OrdersWalked(nullptr), (std::vector<double>{10, 12, 13}));
    EXPECT_EQ(OrdersWalked([](AJoin *, TableID, void *) { return int32_t(0); }), std::vector<double>{});
    // A visit's nonzero answer ends the walk there.
    EXPECT_EQ(OrdersWalked(nullptr, 12), (std::vector<double>{10, 12}));
    // The customer's own row stays where it was.
    EXPECT_DOUBLE_EQ(Number(kCustId), 1);
    ASSERT_TRUE(GoToCustomer(3));
    EXPECT_EQ(OrdersWalked(nullptr), std::vector<double>{});
}

TEST_F(SummaryScanTest, AScanStartsAtTheTableBeforeTheGroupTable) {
    ASSERT_TRUE(GoToCustomer(2));
    AJoinRecord *work = AllocJoinRecord(join_, kJoinRecordFull);
    ASSERT_NE(work, nullptr);
    ASSERT_NE(CopyJoinRecordBody(work, record_), 0u);
    EXPECT_EQ(PositionForSummaryScan(work, kOrders), kCustomers);
    EXPECT_TRUE(RecordPartIsLoaded(work, kCustomers));
    EXPECT_EQ(PositionForSummaryScan(work, kCustomers), 0); // the main table
    EXPECT_EQ(PositionForSummaryScan(work, 0), 0);
    FreeIfSet(work);
}

TEST_F(SummaryScanTest, ASummaryOfRelatedRecordsOutsideAPlan) {
    struct Case {
        double customer, total, count;
    };
    for (const Case &c : {Case{1, 35, 3}, {2, 11, 1}, {3, 0, 0}}) {
        ASSERT_TRUE(GoToCustomer(c.customer));
        EXPECT_DOUBLE_EQ(Summary(total_), c.total) << c.customer;
        EXPECT_DOUBLE_EQ(Summary(count_), c.count) << c.customer;
        uint8_t out[16] = {};
        EXPECT_EQ(SummaryOverGroup(total_, record_, kCustomers, kOrders, out, sizeof out), 1);
        EXPECT_EQ(out[0], 0);
        double v = 0;
        std::memcpy(&v, out + 1, sizeof v);
        EXPECT_DOUBLE_EQ(v, c.total);
    }
    // Not a summary, or a buffer without room: no value, the flag byte null.
    uint8_t out[16] = {};
    EXPECT_EQ(SummaryOverGroup(kOrderId, record_, kCustomers, kOrders, out, sizeof out), 0);
    EXPECT_EQ(out[0], kSummaryResultNull);
    EXPECT_EQ(SummaryOverGroup(total_, record_, kCustomers, kOrders, out, 1), 0);
    // A summary of the main table's own field has no related records to
    // walk: without a plan it stays null.
    const FieldID own = Calc(kCustomers, "Ids", "SSum");
    ASSERT_NE(own, 0u);
    EXPECT_TRUE(std::isnan(Summary(own)));
}

// A form showing customers with a repeating panel of their orders: a row
// picked in the panel becomes the current record by its values (the
// customer stays), in the panel's container, without a frame.
TEST_F(SummaryScanTest, AFormTakesARowPickedInItsPanel) {
    PanelContainer root{}, orders{};
    root.tableNumber = kCustomers;
    root.rect = RECT{0, 0, 1000, 2000};
    orders.tableNumber = kOrders;
    orders.parent = &root;
    orders.rect = RECT{0, 500, 1000, 1500};
    root.children[0] = &orders;
    root.childCount = 1;
    ViewData view{};
    view.viewFlags = kViewKindForm;
    view.rootContainer = &root;
    DocumentData doc{};
    doc.foundSet = set_;
    doc.join = join_;
    doc.modeWord = kModeRecordsShown;
    AppStateBlock &st = AppState();
    void *savedJoin = st.currentJoin;
    st.currentJoin = join_;
    st.currentViewData = &view;
    st.currentDocumentData = &doc;
    ASSERT_TRUE(GoToCustomer(1));
    ASSERT_EQ(SetViewCurrentRecord(record_, 1), 1);
    AJoinRecord *current = CurrentRecord();
    ASSERT_NE(current, nullptr);
    EXPECT_DOUBLE_EQ(Number(kOrderId, current), 10);
    // The customer's second order, picked in the panel.
    AJoinRecord *picked = AllocJoinRecord(join_, kJoinRecordFull);
    ASSERT_NE(CopyJoinRecordBody(picked, record_), 0u);
    ASSERT_NE(ReadFirstRecordForObject(picked, kOrders), 0);
    ASSERT_NE(ReadNextRecordForObject(picked, kOrders), 0);
    ASSERT_DOUBLE_EQ(Number(kOrderId, picked), 12);
    RecordInstance instance{};
    instance.record = picked;
    instance.container = &orders;
    instance.placement = PagePosition{1, 0, 0, 900};
    instance.areaCode = 3;
    EXPECT_EQ(ShowRecordAtPlacement(instance, 1), 1);
    EXPECT_EQ(CurrentRecord(), current); // the same record block, new values
    EXPECT_DOUBLE_EQ(Number(kOrderId, current), 12);
    EXPECT_DOUBLE_EQ(Number(kCustId, current), 1);
    EXPECT_EQ(doc.focusContainer, &orders);
    EXPECT_EQ(doc.instancePlacement.y, 900);
    EXPECT_EQ(doc.focusAreaCode, 3);
    const RECT frame = CurrentRecordFrameRect(nullptr, nullptr, nullptr);
    EXPECT_TRUE(IsRectEmpty(&frame)); // forms draw no frame
    FreeIfSet(picked);
    FreeIfSet(doc.editState.record);
    st.currentViewData = nullptr;
    st.currentDocumentData = nullptr;
    st.currentJoin = savedJoin;
}

} // namespace
