// Top and lowest finds over customers by an alias of a summary of their
// orders: the alias bound to the orders' table group, or to the table band
// of a nested orders container, reads each customer's summary over his own
// orders (Ada three orders 10, 12, 13; Bob one, 11; Cy none). Groups further
// down (the lines of an order, a field or count band of the orders) hold
// several groups per customer: a customer reads the group of the chain row
// he is shown with. Expected answers come from a brute-force computation
// over the rows below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kestrane/dbcore/records/record_hooks.h"
#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/alias_groups.h"
#include "kestrane/find/field_values.h"
#include "kestrane/find/find_exec.h"
#include "kestrane/find/find_plan.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/owner_refs.h"
#include "kestrane/find/panel_context.h"
#include "kestrane/find/report_pages.h"
#include "kestrane/find/summary_scan.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/find/summary_compute.h"
#include "kestrane/find/summary_plan.h"
#include "kestrane/find/tests/lines_fixture.h"
#include "kestrane/find/tests/report_view_fixture.h"
#include "kestrane/find/tests/summary_fixture.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/report_scroll.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"

namespace {

using namespace records_test;
using namespace lines_test;

constexpr uint32_t kView = 7;

// The rows of the fixture, as the brute force reads them (orders as the
// records fixture writes them, in their related order).
struct OrderRow {
    double id, customer;
    const char *item;
};
constexpr OrderRow kOrderRows[] = {{10, 1, "pen"}, {11, 2, "ink"}, {12, 1, "pad"}, {13, 1, "cap"}};
constexpr const char *kCustomerNames[] = {"Ada", "Bob", "Cy"};

std::vector<OrderRow> OrdersOf(double customer) {
    std::vector<OrderRow> rows;
    for (const OrderRow &o : kOrderRows)
        if (o.customer == customer)
            rows.push_back(o);
    return rows;
}
// The lines of an order: their total quantity and count.
std::pair<double, double> LinesOf(double order) {
    std::pair<double, double> r{0, 0};
    for (const LineRow &l : kLineRows)
        if (l.order == order)
            r = {r.first + l.qty, r.second + 1};
    return r;
}
// The orders of a customer's group that holds the order at index: the run
// of equal items, or the block of n (n 0: all of them).
std::vector<OrderRow> OrderGroup(const std::vector<OrderRow> &orders, size_t index, bool byItem, size_t n) {
    size_t first = 0, last = orders.size();
    if (byItem) {
        first = last = index;
        while (first > 0 && std::strcmp(orders[first - 1].item, orders[index].item) == 0)
            --first;
        while (last < orders.size() && std::strcmp(orders[last].item, orders[index].item) == 0)
            ++last;
    } else if (n) {
        first = index / n * n;
        last = std::min(orders.size(), first + n);
    }
    return {orders.begin() + long(first), orders.begin() + long(last)};
}
double SumOfCustomers(const std::vector<OrderRow> &orders) {
    double sum = 0;
    for (const OrderRow &o : orders)
        sum += o.customer;
    return sum;
}
// The customers a top-N find keeps by value (highest: direction 0),
// ties with the last one kept as well.
std::vector<std::string> BruteTop(const std::function<double(double)> &value, int32_t direction, size_t count) {
    std::vector<std::pair<double, std::string>> rows;
    for (size_t i = 0; i < 3; ++i)
        rows.emplace_back(value(double(i + 1)), kCustomerNames[i]);
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const auto &a, const auto &b) { return direction ? a.first < b.first : a.first > b.first; });
    std::vector<std::string> names;
    for (size_t i = 0; i < rows.size() && (i < count || rows[i].first == rows[count - 1].first); ++i)
        names.push_back(rows[i].second);
    return names;
}

class AliasGroupsTest : public lines_test::LinesTest {
  protected:
    void SetUp() override {
        LinesTest::SetUp();
        InstallFindSortStateRelease();
        InstallStoredFinds();
        InstallFieldValues();
        root_.tableNumber = kCustomers;
        orders_.tableNumber = kOrders;
        root_.children[root_.childCount++] = &orders_;
        orders_.parent = &root_;
        AddPanel(orders_, kPanelFixedBand | kPanelTrailing, 0);
        AddPanel(orders_, kPanelFieldBreak | kPanelTrailing, int32_t(kOrderItem));
        fields_ = {kCustName};
        source_.join = join_;
        source_.mainTable = kCustomers;
        source_.root = &root_;
        source_.fields = fields_.data();
        source_.fieldCount = fields_.size();
        source_.answerSortQuestion = true;
        context_.join = join_;
        context_.mainTable = kCustomers;
        context_.viewSource = &source_;
        context_.viewHandle = kView;
    }
    void TearDown() override {
        for (FieldID f : placed_)
            if (AFieldEntry *e = JoinGetField(join_, f))
                e->summaryDefinition = FreeItemChain(static_cast<OwnerRef *>(e->summaryDefinition));
        LinesTest::TearDown();
        FoundSetHooksTable() = FoundSetHooks{};
    }
    // A container of each order's lines (place 3) in the orders container,
    // with a table band.
    void NestLines() {
        lines_.tableNumber = kLines;
        lines_.parent = &orders_;
        orders_.children[orders_.childCount++] = &lines_;
        AddPanel(lines_, kPanelFixedBand | kPanelTrailing, 0);
    }
    static void AddPanel(PanelContainer &c, uint16_t flags, int32_t key) {
        PanelEntry &p = c.panels[c.panelCount++];
        p.code = uint16_t(257 + c.panelCount);
        p.flags = flags;
        p.breakKey = key;
    }
    FieldID Alias(FieldID summary, uint16_t code, uint32_t place) {
        uint8_t context[6] = {};
        kst::StoreLE16(context, code);
        kst::StoreLE32(context + 2, place);
        return JoinAddAlias(join_, summary, kView, context);
    }
    // The customers the top-N find by alias keeps, in its order.
    std::vector<std::string> Top(FieldID alias, int32_t direction, uint16_t count) {
        const uint16_t n = FindAllocate(join_, false);
        StoredFind *f = JoinStoredFind(join_, n);
        f->mainTable = kCustomers;
        CompiledExpressionRecord *code = CompileGroupFieldExpression(join_, alias);
        EXPECT_NE(code, nullptr);
        std::vector<std::string> names;
        if (!code)
            return names;
        EXPECT_EQ(exprCreateS(&f->topNKey), 0);
        EXPECT_EQ(
            exprAddS(code->code, int32_t(code->codeLength), code->resultType, code->resultSize, direction, &f->topNKey),
            0);
        FreeCompiledExpression(code);
        f->topNKind = kTopCount;
        f->topNValue = count;
        bool quick = false;
        int32_t noMainKey = 0;
        KeyExpression *key = nullptr;
        FindPlanStep *plan = BuildFindPlan(context_, n, &key, &quick, &noMainKey, 0);
        EXPECT_NE(plan, nullptr);
        FoundSetRecord out;
        const int32_t rc = plan ? ExecuteFindPlan(context_, plan, &out) : -1;
        FreeFindPlan(plan);
        EXPECT_EQ(rc, 0);
        if (rc != 0)
            return names;
        EXPECT_EQ(FoundSetAssign(set_, out.ids.data(), out.Count(), out.idSize), 0);
        for (int32_t i = 0; i < out.Count(); ++i) {
            EXPECT_NE(i == 0 ? ReadFirstRecordForObject(record_, kCustomers)
                             : ReadNextRecordForObject(record_, kCustomers),
                      0);
            names.push_back(Text(kCustName));
        }
        return names;
    }

    // A summary's result as a number (-1 for null or none).
    static double SummaryNumber(const uint8_t *v) {
        double d = -1;
        if (v && !(v[0] & kSummaryResultNull))
            std::memcpy(&d, v + 1, sizeof d);
        return d;
    }
    // Customers 1 and 2 each shown with each of their orders in turn:
    // visit(the customer's orders, the index of the order shown).
    void ForEachCustomerOrder(const std::function<void(const std::vector<OrderRow> &, size_t)> &visit) {
        for (double customer : {1.0, 2.0}) {
            ASSERT_TRUE(GoToCustomer(customer));
            const auto orders = OrdersOf(customer);
            for (size_t i = 0; i < orders.size(); ++i) {
                SCOPED_TRACE(orders[i].id);
                ASSERT_NE(
                    i == 0 ? ReadFirstRecordForObject(record_, kOrders) : ReadNextRecordForObject(record_, kOrders), 0);
                ASSERT_EQ(Number(kOrderId), orders[i].id);
                visit(orders, i);
            }
        }
    }

    PanelContainer root_{};
    PanelContainer orders_{};
    PanelContainer lines_{};
    std::vector<FieldID> placed_; // fields given owner references
    std::vector<FieldID> fields_;
    SummaryPlanSource source_{};
    FindPlanContext context_;
};

TEST_F(AliasGroupsTest, TopAndLowestReadEachCustomersOwnOrders) {
    const FieldID total = summary_test::AddCalculatedField(join_, kOrders, "OrderTotal", "SSum(CUSTID)");
    const FieldID count = summary_test::AddCalculatedField(join_, kOrders, "OrderCount", "SCount(CUSTID)");
    ASSERT_NE(total, 0u);
    ASSERT_NE(count, 0u);
    const uint16_t tableBand = orders_.panels[0].code, itemBand = orders_.panels[1].code;
    struct Case {
        const char *what;
        FieldID alias;
        int32_t direction; // 0 highest, 1 lowest
        uint16_t count;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"the orders' table group: highest total", Alias(total, 0, kOrders), 0, 1, {"Ada"}},
        {"the orders' table group: two highest", Alias(total, 0, kOrders), 0, 2, {"Ada", "Bob"}},
        {"the nested band: highest count", Alias(count, tableBand, 2), 0, 1, {"Ada"}},
        {"the nested band: lowest count", Alias(count, tableBand, 2), 1, 1, {"Cy"}},
        {"the nested band: two lowest totals", Alias(total, tableBand, 2), 1, 2, {"Cy", "Bob"}},
        // A field band: Ada's first group is her order 10 alone.
        {"a field band of the nested container", Alias(total, itemBand, 2), 0, 1, {"Bob"}},
        // Read as a plain key: the summary as a customer's record reads it
        // (the total of his orders).
        {"a container the view does not have", Alias(total, tableBand, 5), 0, 1, {"Ada"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(FieldTable(c.alias), kTableAlias);
        EXPECT_EQ(Top(c.alias, c.direction, c.count), c.names);
    }
}

// Groups below a table linked to the main table: the lines of the order a
// customer is shown with (his first), the table band of a lines container
// nested in the orders container, and a field band (by item) or count band
// (of 2) of the orders.
TEST_F(AliasGroupsTest, TopAndLowestReadTheGroupOfTheChainRowShown) {
    const FieldID lineTotal = summary_test::AddCalculatedField(join_, kLines, "LineTotal", "SSum(QTY)");
    const FieldID lineCount = summary_test::AddCalculatedField(join_, kLines, "LineCount", "SCount(QTY)");
    const FieldID orderTotal = summary_test::AddCalculatedField(join_, kOrders, "OrderTotal", "SSum(CUSTID)");
    const FieldID orderCount = summary_test::AddCalculatedField(join_, kOrders, "OrderCount", "SCount(CUSTID)");
    ASSERT_NE(lineTotal, 0u);
    ASSERT_NE(lineCount, 0u);
    ASSERT_NE(orderCount, 0u);
    NestLines();
    AddPanel(orders_, kPanelNumberedBreak | kPanelTrailing, 2);
    const uint16_t itemBand = orders_.panels[1].code, pairBand = orders_.panels[2].code;
    const uint16_t linesBand = lines_.panels[0].code;
    auto firstLines = [](double customer) {
        const auto orders = OrdersOf(customer);
        return orders.empty() ? std::pair<double, double>{0, 0} : LinesOf(orders[0].id);
    };
    auto firstGroup = [](double customer, bool byItem, size_t n) {
        const auto orders = OrdersOf(customer);
        return orders.empty() ? std::vector<OrderRow>{} : OrderGroup(orders, 0, byItem, n);
    };
    struct Case {
        const char *what;
        FieldID alias;
        int32_t direction;
        uint16_t count;
        std::function<double(double)> value;
    };
    const Case cases[] = {
        {"the lines' table group: highest total", Alias(lineTotal, 0, kLines), 0, 1,
         [&](double c) { return firstLines(c).first; }},
        {"the lines' table group: two lowest totals", Alias(lineTotal, 0, kLines), 1, 2,
         [&](double c) { return firstLines(c).first; }},
        {"the nested lines band: highest count", Alias(lineCount, linesBand, 3), 0, 1,
         [&](double c) { return firstLines(c).second; }},
        {"the orders' item band: highest total", Alias(orderTotal, itemBand, 2), 0, 1,
         [&](double c) { return SumOfCustomers(firstGroup(c, true, 0)); }},
        {"the orders' count band: highest count", Alias(orderCount, pairBand, 2), 0, 1,
         [&](double c) { return double(firstGroup(c, false, 2).size()); }},
        {"the orders' count band: two lowest counts", Alias(orderCount, pairBand, 2), 1, 2,
         [&](double c) { return double(firstGroup(c, false, 2).size()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> expected = BruteTop(c.value, c.direction, c.count);
        EXPECT_LT(expected.size(), 3u); // the case tells the customers apart
        EXPECT_EQ(Top(c.alias, c.direction, c.count), expected);
    }
}

// Moving by the groups of a band below the main table: Ada's orders 10,
// 12 and 13 in twos ({10, 12}, {13}). A trailing band lands on the next
// order that closes a group, a leading one on the next that opens one, both
// on whichever comes next; past Ada's last group nothing moves and the
// record stays on her.
TEST_F(AliasGroupsTest, MovingByGroupsBelowTheMainTableFollowsTheRelatedRecords) {
    struct Case {
        const char *what;
        std::vector<uint16_t> panels; // the orders container's bands, each a count of 2
        double from;
        std::vector<double> stops; // where each move lands; then no move
    };
    const Case cases[] = {
        {"trailing", {kPanelNumberedBreak | kPanelTrailing}, 10, {12, 13}},
        {"trailing from a closing order", {kPanelNumberedBreak | kPanelTrailing}, 12, {13}},
        {"leading", {kPanelNumberedBreak}, 10, {13}},
        {"leading from the middle", {kPanelNumberedBreak}, 12, {13}},
        {"both", {kPanelNumberedBreak, kPanelNumberedBreak | kPanelTrailing}, 10, {12, 13}},
    };
    ASSERT_EQ(FoundSetLoadAll(set_), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        orders_.panelCount = 0;
        for (uint16_t flags : c.panels)
            AddPanel(orders_, flags, 2);
        ASSERT_EQ(RebuildSummaryPlan(FindSortStateOf(set_, true), source_), 1);
        const SummaryPlan *plan = FoundSetSummaryPlan(set_);
        uint16_t entry = 0;
        for (size_t i = 1; i < plan->entries.size(); ++i)
            if (plan->entries[i].table == kOrders && plan->entries[i].kind == kGroupEveryN)
                entry = uint16_t(i);
        ASSERT_NE(entry, 0);
        ASSERT_TRUE(GoToCustomer(1));
        ASSERT_NE(ReadFirstRecordForObject(record_, kOrders), 0);
        while (Number(kOrderId) != c.from)
            ASSERT_NE(ReadNextRecordForObject(record_, kOrders), 0);
        for (double stop : c.stops) {
            EXPECT_EQ(NextGroupRecord(record_, entry), 1);
            EXPECT_EQ(Number(kOrderId), stop);
        }
        EXPECT_EQ(NextGroupRecord(record_, entry), 0);
        EXPECT_EQ(Number(kOrderId), c.stops.back());
        EXPECT_EQ(Text(kCustName), "Ada");
    }
}

// A report's summaries of groups below the main table: as the record moves
// through a customer's orders, the item band and the lines' table group
// read the group of the order it stands on.
TEST_F(AliasGroupsTest, SummariesOfGroupsBelowTheMainTableFollowTheChainRow) {
    const FieldID lineTotal = summary_test::AddCalculatedField(join_, kLines, "LineTotal", "SSum(QTY)");
    const FieldID orderCount = summary_test::AddCalculatedField(join_, kOrders, "OrderCount", "SCount(CUSTID)");
    ASSERT_NE(lineTotal, 0u);
    ASSERT_NE(orderCount, 0u);
    NestLines();
    const uint16_t itemBand = orders_.panels[1].code;
    JoinGetField(join_, orderCount)->summaryDefinition = NewOwnerRef(kView, &orders_, itemBand, 0);
    JoinGetField(join_, lineTotal)->summaryDefinition = NewOwnerRef(0, nullptr, 0, kLines);
    placed_ = {orderCount, lineTotal};
    fields_ = {kCustName, lineTotal, orderCount};
    source_.fields = fields_.data();
    source_.fieldCount = fields_.size();
    ASSERT_EQ(FoundSetLoadAll(set_), 0);
    ASSERT_EQ(RebuildSummaryPlan(FindSortStateOf(set_, true), source_), 1);
    const SummaryPlan *plan = FoundSetSummaryPlan(set_);
    ASSERT_NE(plan, nullptr);
    uint16_t itemEntry = 0, linesEntry = 0;
    for (size_t i = 1; i < plan->entries.size(); ++i) {
        if (plan->entries[i].table == kOrders && plan->entries[i].kind == kGroupByField)
            itemEntry = uint16_t(i);
        if (plan->entries[i].table == kLines && plan->entries[i].kind == kGroupByTable)
            linesEntry = uint16_t(i);
    }
    ASSERT_NE(itemEntry, 0);
    ASSERT_NE(linesEntry, 0);
    ForEachCustomerOrder([&](const std::vector<OrderRow> &orders, size_t i) {
        EXPECT_EQ(SummaryNumber(SummaryValueForEntry(set_, itemEntry, orderCount, record_)),
                  double(OrderGroup(orders, i, true, 0).size()));
        EXPECT_EQ(SummaryNumber(SummaryValueForEntry(set_, linesEntry, lineTotal, record_)),
                  LinesOf(orders[i].id).first);
        // Placed there by their owner references, the fields read the same
        // wherever they are drawn.
        EXPECT_EQ(Number(orderCount), double(OrderGroup(orders, i, true, 0).size()));
        EXPECT_EQ(Number(lineTotal), LinesOf(orders[i].id).first);
    });
    // A field the plan does not compute has no value there.
    EXPECT_EQ(SummaryValueForEntry(set_, linesEntry, kLineQty, record_), nullptr);
}

// Summary fields without an owner reference drawn in a band of a nested
// container read that container's group of the row shown: the orders'
// table band the customer's orders, their item band the run of equal
// items, the lines' table band the lines of the order; the body reads the
// customer's related orders as before.
TEST_F(AliasGroupsTest, ABandOfANestedContainerReadsItsOwnContainersGroup) {
    const FieldID lineTotal = summary_test::AddCalculatedField(join_, kLines, "LineTotal", "SSum(QTY)");
    const FieldID orderCount = summary_test::AddCalculatedField(join_, kOrders, "OrderCount", "SCount(CUSTID)");
    ASSERT_NE(lineTotal, 0u);
    ASSERT_NE(orderCount, 0u);
    NestLines();
    fields_ = {kCustName, lineTotal, orderCount};
    source_.fields = fields_.data();
    source_.fieldCount = fields_.size();
    ASSERT_EQ(FoundSetLoadAll(set_), 0);
    ASSERT_EQ(RebuildSummaryPlan(FindSortStateOf(set_, true), source_), 1);
    // The field's value drawn in panel of container (none: the body).
    auto drawnIn = [&](FieldID field, PanelContainer *container, const PanelEntry *panel) {
        AJoinRecord *work = panel ? MakeWorkRecord(record_, panel, container) : record_;
        EXPECT_NE(work, nullptr);
        const double v = work ? SummaryNumber(SummaryFieldValue(field, work)) : -2;
        if (panel)
            FreeWorkRecord(work);
        return v;
    };
    const PanelEntry *ordersBand = &orders_.panels[0], *itemBand = &orders_.panels[1], *linesBand = &lines_.panels[0];
    ForEachCustomerOrder([&](const std::vector<OrderRow> &orders, size_t i) {
        EXPECT_EQ(drawnIn(orderCount, &orders_, ordersBand), double(orders.size()));
        EXPECT_EQ(drawnIn(orderCount, &orders_, itemBand), double(OrderGroup(orders, i, true, 0).size()));
        EXPECT_EQ(drawnIn(lineTotal, &lines_, linesBand), LinesOf(orders[i].id).first);
        EXPECT_EQ(drawnIn(orderCount, nullptr, nullptr), double(orders.size()));
    });
}

// A report in browse over the customers, each row 100 high holding the
// orders' container (20 below its top, 30 high), on pages 5000 high; the
// view, its document and its page hook current while the object lives.
struct CustomerReport : report_test::ReportViewScope {
    CustomerReport(PanelContainer *root, PanelContainer *orders, AFoundSet *set, AJoin *join)
        : ReportViewScope(root, set, join, 5000), saved(RecordViewServices()) {
        root->rect = RECT{0, 0, 1000, 100};
        orders->rect = RECT{0, 20, 1000, 50};
        view.pageHeight = 5000;
        doc.modeWord = kModeRecordsShown;
        RecordViewServices().openReportPages = [] { return OpenReportPages(Doc()) != nullptr; };
    }
    ~CustomerReport() { RecordViewServices() = saved; }
    RecordViewHooks saved;
};

// A report over the customers whose row holds the orders' container: each
// customer's row grows by one row per order (none keeps the row's own
// height), and the orders' rows stand one below the other, each showing its
// own order.
TEST_F(AliasGroupsTest, AReportRowGrowsByTheRowsOfItsNestedContainer) {
    ASSERT_EQ(FoundSetLoadAll(set_), 0);
    CustomerReport report(&root_, &orders_, set_, join_);
    DocumentData &doc = report.doc;
    ASSERT_NE(OpenReportPages(&doc), nullptr);
    ASSERT_EQ(LayOutPage(&doc, 1, false, true), 1);
    PageEntryHead *page = GetPageEntry(&doc, 1);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->rows, nullptr);
    const std::vector<PageRow> rows = page->rows->rows;
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_NE(i == 0 ? ReadFirstRecordForObject(record_, kCustomers) : ReadNextRecordForObject(record_, kCustomers),
                  0);
        const auto orders = int32_t(OrdersOf(Number(kCustId)).size());
        EXPECT_EQ(rows[i].rect.bottom - rows[i].rect.top, std::max(100, 20 + 30 * orders + 50)) << Text(kCustName);
    }
    // The first customer's orders, as the rows are drawn.
    std::vector<uint8_t> start(page->startRecord(), page->startRecord() + PageCacheOf(&doc)->recordSize);
    auto *first = reinterpret_cast<AJoinRecord *>(start.data());
    const double customer = Number(kCustId, first);
    std::vector<double> shown;
    std::vector<int32_t> tops;
    PagePosition at{1, 0, 0, 0}, end{};
    ASSERT_EQ(LoadContainerRecords(&at, &end, &root_, first, rows[0].panelBits,
                                   [&](PanelContainer *k, const PagePosition &p, uint32_t, void *r) {
                                       if (k == &orders_) {
                                           shown.push_back(Number(kOrderId, static_cast<AJoinRecord *>(r)));
                                           tops.push_back(p.y);
                                       }
                                   }),
              1);
    std::vector<double> want;
    for (const OrderRow &o : OrdersOf(customer))
        want.push_back(o.id);
    EXPECT_EQ(shown, want);
    for (size_t i = 0; i < tops.size(); ++i)
        EXPECT_EQ(tops[i], 20 + 30 * int32_t(i));
}

// A sort by a field of a repeating panel's table orders that panel's rows:
// the plan sorts the customers by their own part and the orders by theirs;
// the found set keeps the orders' key and each customer's orders are read
// in its order (without it, in the link's index order).
TEST_F(AliasGroupsTest, ASortPartOnAPanelsTableOrdersItsRows) {
    KeyExpression *sort = nullptr;
    ASSERT_EQ(exprCreateS(&sort), 0);
    for (FieldID f : {kCustName, kOrderItem}) {
        CompiledExpressionRecord *code = JoinCompileFieldExpression(join_, f, 0);
        ASSERT_NE(code, nullptr);
        // Ascending (direction 1).
        EXPECT_EQ(exprAddS(code->code, int32_t(code->codeLength), code->resultType, code->resultSize, 1, &sort), 0);
        FreeCompiledExpression(code);
    }
    context_.panelTables = {kOrders};
    bool quick = false;
    int32_t noMainKey = 0;
    FindPlanStep *plan = BuildFindPlan(context_, 0, &sort, &quick, &noMainKey, 0);
    ASSERT_NE(plan, nullptr);
    std::vector<std::pair<TableID, uint32_t>> steps;
    for (const FindPlanStep *s = plan; s; s = s->next)
        steps.push_back({s->table, s->key ? exprPartCountS(s->key) : 0});
    EXPECT_EQ(steps, (std::vector<std::pair<TableID, uint32_t>>{{kCustomers, 1}, {kOrders, 1}}));
    EXPECT_EQ(noMainKey, 0);
    FoundSetRecord out;
    ASSERT_EQ(ExecuteFindPlan(context_, plan, &out), 0);
    FreeFindPlan(plan);
    exprDelS(sort);
    EXPECT_EQ(out.Count(), 3);
    ASSERT_NE(out.tables[kOrders].key, nullptr);
    EXPECT_EQ(out.tables[kCustomers].key, nullptr);
    ASSERT_EQ(FoundSetAssign(set_, out.ids.data(), out.Count(), out.idSize), 0);
    SetFoundSetRelatedKeys(set_, &out.tables);
    RecordHooks &h = RecordHooksTable();
    h.orderRelated = OrderRelatedRecords;
    auto itemsOfAda = [&] {
        std::vector<std::string> items;
        EXPECT_TRUE(GoToCustomer(1));
        for (int32_t moved = ReadFirstRecordForObject(record_, kOrders); moved;
             moved = ReadNextRecordForObject(record_, kOrders))
            items.push_back(Text(kOrderItem));
        return items;
    };
    EXPECT_EQ(itemsOfAda(), (std::vector<std::string>{"cap", "pad", "pen"}));
    SetFoundSetRelatedKeys(set_, nullptr);
    EXPECT_EQ(itemsOfAda(), (std::vector<std::string>{"pen", "pad", "cap"}));
    h.orderRelated = nullptr;
}

// On a report of the customers with their orders nested in each row, a
// press on an order's row picks that order; Next and Previous then move
// from order to order of the customer, and past the last one on to the
// next customer's row.
TEST_F(AliasGroupsTest, MovesFromANestedRowGoThroughItsContainer) {
    ASSERT_EQ(FoundSetLoadAll(set_), 0);
    CustomerReport report(&root_, &orders_, set_, join_);
    DocumentData &doc = report.doc;
    ASSERT_TRUE(ReportPagesShown());
    ASSERT_EQ(ShowReportPage(1), 1);
    ASSERT_TRUE(GoToCustomer(1));
    const auto orders = OrdersOf(1);
    ASSERT_EQ(orders.size(), 3u);
    // The second order's row: its rectangle on page 1.
    PageEntryHead *page = GetPageEntry(&doc, 1);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->rows, nullptr);
    RECT second{};
    {
        std::vector<uint8_t> start(page->startRecord(), page->startRecord() + PageCacheOf(&doc)->recordSize);
        PagePosition at{1, 0, 0, 0}, end{};
        int n = 0;
        LoadContainerRecords(&at, &end, &root_, start.data(), 0,
                             [&](PanelContainer *k, const PagePosition &p, uint32_t bits, void *r) {
                                 if (k == &orders_ && n++ == 1) {
                                     second = RECT{p.x, p.y, p.x, p.y};
                                     GetRenderedRowRect(k, bits, &second, r);
                                 }
                             });
    }
    const RECT device = DocRectToDevice(second);
    ASSERT_GT(device.bottom, device.top);
    RecordInstance hit{};
    ASSERT_EQ(FindInstanceAtPoint(nullptr, PagePosition{}, (device.left + device.right) / 2,
                                  (device.top + device.bottom) / 2, &hit),
              1);
    EXPECT_EQ(hit.container, &orders_);
    EXPECT_EQ(Number(kOrderId, static_cast<AJoinRecord *>(hit.record)), orders[1].id);
    ASSERT_EQ(ShowRecordAtPlacement(hit, 0), 1);
    FreeIfSet(hit.record);
    EXPECT_EQ(doc.focusContainer, &orders_);
    auto shown = [&] { return std::make_pair(Number(kCustId, CurrentRecord()), Number(kOrderId, CurrentRecord())); };
    EXPECT_EQ(shown(), std::make_pair(1.0, orders[1].id));
    EXPECT_EQ(GoToNextRecord(), 1);
    EXPECT_EQ(shown(), std::make_pair(1.0, orders[2].id));
    EXPECT_EQ(doc.focusContainer, &orders_);
    EXPECT_EQ(GoToPreviousRecord(), 1);
    EXPECT_EQ(shown().second, orders[1].id);
    EXPECT_EQ(GoToNextRecord(), 1);
    // Past the customer's last order: the next customer's row.
    EXPECT_EQ(GoToNextRecord(), 1);
    EXPECT_EQ(shown().first, 2.0);
    EXPECT_EQ(doc.focusContainer, nullptr);
}

} // namespace
