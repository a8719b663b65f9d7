// Summaries over a found set of sales (TOWN, AMOUNT) checked against
// figures worked out by hand: the whole set, groups by town (nulls stay
// together, letter case ignored where the field ignores it), groups of
// three records; computed lazily as records are shown; the one-pass scan,
// what it leaves out and when it may run; a cancel drops everything.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <set>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/alias_groups.h"
#include "kestrane/find/changed_records.h"
#include "kestrane/find/driver_summaries.h"
#include "kestrane/find/field_values.h"
#include "kestrane/find/find_exec.h"
#include "kestrane/find/find_plan.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/found_set_services.h"
#include "kestrane/find/owner_refs.h"
#include "kestrane/find/group_tables.h"
#include "kestrane/find/panel_context.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/find/record_cache.h"
#include "kestrane/find/report_pages.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/find/summary_compute.h"
#include "kestrane/find/summary_levels.h"
#include "kestrane/find/summary_plan.h"
#include "kestrane/find/summary_scan.h"
#include "kestrane/find/tests/report_view_fixture.h"
#include "kestrane/find/tests/summary_fixture.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/report_scroll.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/page_cache.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/native_windows.h"
#include "kstrexpr/code.h"
#include "kstrexpr/key.h"
#include "zvsqry01/find.h"
#include "platform/base/byteio.h"
#include "platform/kernel/locked_block.h"
#include "platform/user/messages.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_hooks.h"
#include "kestrane/formview/fieldhit.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/shape_objects.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/user/scroll.h"
#include "platform/user/user.h"

namespace {

using namespace records_test;

constexpr TableID kSalesTable = 3;
constexpr FieldID kSaleTown = MakeFieldID(kSalesTable, 1), kSaleAmount = MakeFieldID(kSalesTable, 2);

// The sales in found-set order: two without a town, Bonn three times in
// three spellings, Koeln twice.
const std::vector<std::tuple<const char *, double>> kSalesRows = {
    {nullptr, 7}, {nullptr, 3}, {"Bonn", 10}, {"BONN", 20}, {"bonn", 5}, {"Koeln", 100}, {"Koeln", 50},
};

int g_summarySteps = 0;
int32_t g_summaryCancelAt = 0;

class SummaryComputeTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        InstallFindSortStateRelease();
        InstallStoredFinds(); // the document slot that holds the formula analysis
        InstallFieldValues();
        g_summarySteps = 0;
        g_summaryCancelAt = 0;
        sales_ = {Field("TOWN", kFieldText, 20), Field("AMOUNT", kFieldNumber, 10, 2)};
        TableHandle *t = Create("sales.dbf", sales_);
        ASSERT_NE(t, nullptr);
        for (auto [town, amount] : kSalesRows)
            InsertSale(t, town, amount);
        XCloseTable(t);
        ASSERT_EQ(JoinAddTableDefinition(join_, Path("sales.dbf").c_str(), "", driver_, kKindDbase, sales_.data(), 2),
                  kSalesTable);
        ASSERT_EQ(RevalidateJoinTables(join_), 0);
        sales_set_ = CreateFoundSet(join_, kSalesTable);
        ASSERT_NE(sales_set_, nullptr);
        ASSERT_EQ(FoundSetLoadAll(sales_set_), 0);
        total_ = Calc("Total", "SSum(AMOUNT)");
        count_ = Calc("Count", "SCount(AMOUNT)");
        average_ = Calc("Average", "SAvg(AMOUNT)");
        ASSERT_NE(average_, 0u);
        root_.tableNumber = kSalesTable;
        JoinHooks().services.progressStep = [](int32_t) {
            ++g_summarySteps;
            return int32_t(g_summaryCancelAt && g_summarySteps >= g_summaryCancelAt ? 1 : 0);
        };
    }
    void TearDown() override {
        FreeIfSet(shown_);
        FreeFoundSet(sales_set_);
        RecordsTest::TearDown();
    }
    void InsertSale(TableHandle *t, const char *town, double amount) {
        std::vector<uint8_t> buf(t->recordSize);
        DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
        if (town)
            DataBuffSetValue(&t->fields[0], buf.data(), t->recordSize, town);
        SetNumber(t, buf, 1, amount);
        ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
    }
    FieldID Calc(const char *name, const char *text) {
        return summary_test::AddCalculatedField(join_, kSalesTable, name, text);
    }
    void AddPanel(uint16_t flags, int32_t key) {
        PanelEntry &p = root_.panels[root_.panelCount++];
        p.code = uint16_t(257 + root_.panelCount);
        p.flags = flags;
        p.breakKey = key;
    }
    // The view: the panels added, the body showing TOWN, AMOUNT and the
    // summary fields.
    int Rebuild(AFoundSet *set = nullptr, std::vector<FieldID> fields = {}) {
        fields_ = fields.empty() ? std::vector<FieldID>{kSaleTown, kSaleAmount, total_, count_, average_} : fields;
        SummaryPlanSource s{};
        s.join = join_;
        s.mainTable = kSalesTable;
        s.root = &root_;
        s.fields = fields_.data();
        s.fieldCount = fields_.size();
        return RebuildSummaryPlan(FindSortStateOf(set ? set : sales_set_, true), s);
    }
    // Groups by town, each opened by a band 100 high, the body 400 high; 1
    // when the plan was built.
    int GroupByTown() {
        AddPanel(kPanelFieldBreak | kPanelTop, int32_t(kSaleTown));
        root_.panels[0].size = 100;
        root_.rect = RECT{0, 0, 1000, 400};
        return Rebuild();
    }
    // The plan's entry of a kind (0 when there is none).
    uint16_t Entry(uint16_t kind) {
        const SummaryPlan *plan = FoundSetSummaryPlan(sales_set_);
        for (size_t i = 1; plan && i < plan->entries.size(); ++i)
            if (plan->entries[i].kind == kind && plan->entries[i].use != kSummaryUseForField)
                return uint16_t(i);
        for (size_t i = 1; plan && i < plan->entries.size(); ++i)
            if (plan->entries[i].kind == kind)
                return uint16_t(i);
        return 0;
    }
    // A record of the sales found set at place position (0-based).
    AJoinRecord *Show(int32_t position) {
        FreeIfSet(shown_);
        shown_ = AllocJoinRecord(join_, kJoinRecordFull);
        EXPECT_NE(shown_, nullptr);
        JoinRecordSetFoundSet(shown_, sales_set_);
        EXPECT_NE(ReadFirstRecordForObject(shown_, kSalesTable), 0);
        for (int32_t i = 0; i < position; ++i)
            EXPECT_NE(ReadNextRecordForObject(shown_, kSalesTable), 0);
        return shown_;
    }
    // A summary's value for the record in the group of entry: NaN for null.
    double Value(uint16_t entry, FieldID field, AJoinRecord *record) {
        const uint8_t *r = SummaryValueForEntry(sales_set_, entry, field, record);
        if (!r || (r[0] & kSummaryResultNull))
            return NAN;
        double v;
        std::memcpy(&v, r + 1, sizeof v);
        return v;
    }

    // A report view over root_ (its body bodyHeight tall) and its document,
    // current while the object lives; the page cache goes with it.
    struct ReportView : report_test::ReportViewScope {
        ReportView(SummaryComputeTest *test, int32_t bodyHeight)
            : ReportViewScope(&test->root_, test->sales_set_, test->join_, bodyHeight) {}
    };

    // A report view in browse with its pages (the page hook set while the
    // object lives), each page height units tall.
    struct BrowsedReport : ReportView {
        BrowsedReport(SummaryComputeTest *test, int32_t height)
            : ReportView(test, height), saved(RecordViewServices()) {
            view.pageHeight = height;
            doc.modeWord |= kModeRecordsShown;
            RecordViewServices().openReportPages = [] { return OpenReportPages(Doc()) != nullptr; };
        }
        ~BrowsedReport() { RecordViewServices() = saved; }
        RecordViewHooks saved;
    };
    // Where the record at position stands on the pages (laid out as far as
    // needed); page 0 when it is on none.
    PagePosition PlaceOf(DocumentData &doc, int32_t position) {
        for (uint16_t p = 1; p < 0xFFFF && LayOutPage(&doc, p, false, true); ++p)
            if (const PageRow *row = RowOfRecord(&doc, p, Show(position)))
                return PagePosition{p, 0, row->rect.left, row->rect.top};
        return PagePosition{};
    }

    // A window standing for the view's: the current view window from now on.
    static HWND FramesWindow() {
        HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, HWND(), HMENU(),
                                      HINSTANCE(), nullptr);
        AppState().currentViewWindow = window;
        return window;
    }
    // The current-record frames (inverted blue rectangles) drawn while f
    // runs, in order.
    template <class F> static std::vector<RECT> FramesDrawn(F f) {
        testkit::DcJournal journal;
        f();
        std::vector<RECT> frames;
        for (const KstJournalEntry &e : journal.Entries())
            if (e.kind == KstJournalKind::Rectangle && e.rop == DWORD(R2_NOTXORPEN)) {
                EXPECT_EQ(e.color, RGB(0, 0, 255));
                EXPECT_EQ(e.pen_style, PS_INSIDEFRAME);
                EXPECT_EQ(e.pen_width, 2);
                frames.push_back(RECT{e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y});
            }
        return frames;
    }

    // Sales by city and year (table 4: CITY, YEAR, PRICE) and a found set of
    // every sale but Oslo's of 2022: Bergen 2021 5, Bergen 2023 7 + 3,
    // Oslo 2021 10 + 1. *total: a sum of PRICE. Null when it cannot be made.
    static constexpr TableID kCity = 4;
    static constexpr FieldID kCityName = MakeFieldID(kCity, 1), kYear = MakeFieldID(kCity, 2);
    AFoundSet *CityYearSet(FieldID *total) {
        std::vector<FieldDescriptor> fields = {Field("CITY", kFieldText, 10), Field("YEAR", kFieldNumber, 4),
                                               Field("PRICE", kFieldNumber, 8, 2)};
        TableHandle *t = Create("cityyear.dbf", fields);
        if (!t)
            return nullptr;
        for (auto [city, year, amount] : std::vector<std::tuple<const char *, double, double>>{{"Oslo", 2021, 10},
                                                                                               {"Bergen", 2021, 5},
                                                                                               {"Oslo", 2022, 20},
                                                                                               {"Bergen", 2023, 7},
                                                                                               {"Oslo", 2021, 1},
                                                                                               {"Bergen", 2023, 3}}) {
            std::vector<uint8_t> buf(t->recordSize);
            DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
            DataBuffSetValue(&t->fields[0], buf.data(), t->recordSize, city);
            SetNumber(t, buf, 1, year);
            SetNumber(t, buf, 2, amount);
            EXPECT_EQ(XInsertRecord(t, buf.data(), 0), 0);
        }
        XCloseTable(t);
        if (JoinAddTableDefinition(join_, Path("cityyear.dbf").c_str(), "", driver_, kKindDbase, fields.data(), 3) !=
                kCity ||
            RevalidateJoinTables(join_) != 0)
            return nullptr;
        *total = summary_test::AddCalculatedField(join_, kCity, "CityTotal", "SSum(PRICE)");
        AFoundSet *set = *total ? CreateFoundSet(join_, kCity) : nullptr;
        if (!set || FoundSetLoadAll(set) != 0) {
            FreeFoundSet(set);
            return nullptr;
        }
        std::vector<uint8_t> ids;
        for (int32_t n : {0, 1, 3, 4, 5})
            ids.insert(ids.end(), FoundSetRecordId(set, n), FoundSetRecordId(set, n) + set->idSize);
        EXPECT_EQ(FoundSetAssign(set, ids.data(), 5, set->idSize), 0);
        return set;
    }
    // A plan for set whose summary fields group by each of lists.
    int PlanCrosstabs(AFoundSet *set, const std::vector<FieldID> &shown, std::vector<const BreakList *> lists) {
        PanelContainer root{};
        root.tableNumber = kCity;
        SummaryPlanSource s{};
        s.join = join_;
        s.mainTable = kCity;
        s.root = &root;
        s.fields = shown.data();
        s.fieldCount = shown.size();
        s.breakLists = lists.data();
        s.breakListCount = lists.size();
        return RebuildSummaryPlan(FindSortStateOf(set, true), s);
    }

    std::vector<FieldDescriptor> sales_;
    AFoundSet *sales_set_ = nullptr;
    AJoinRecord *shown_ = nullptr;
    PanelContainer root_{};
    std::vector<FieldID> fields_;
    FieldID total_ = 0, count_ = 0, average_ = 0;
};

TEST_F(SummaryComputeTest, SummariesOfTheWholeSetAndOfEachGroup) {
    // The dBASE tables compare texts with case; a calculated field of the
    // town compares without (its formula has no case marker).
    const FieldID place = Calc("Place", "TOWN");
    ASSERT_NE(place, 0u);
    uint8_t *code = JoinGetCalcFieldInfo(join_, place)->code;
    exprSetCase(
        code, [](uint32_t, int32_t *flag, void *) { *flag = 0; }, nullptr);
    ASSERT_NE(exprIsCaseSens(code), 1);
    AddPanel(kPanelFieldBreak, int32_t(place));
    AddPanel(kPanelFieldBreak | kPanelTrailing, int32_t(place));
    AddPanel(kPanelNumberedBreak, 3);
    ASSERT_EQ(Rebuild(), 1);
    const uint16_t town = Entry(kGroupByField), threes = Entry(kGroupEveryN), whole = Entry(kGroupByTable);
    ASSERT_NE(town, 0);
    ASSERT_NE(threes, 0);
    ASSERT_NE(whole, 0);
    struct Case {
        int32_t position;
        uint16_t entry;
        FieldID field;
        double expected;
    };
    const Case cases[] = {
        // The whole set: 195 over 7 records.
        {0, whole, total_, 195},
        {6, whole, count_, 7},
        {3, whole, average_, 195.0 / 7},
        // By town: the two without a town are one group; Bonn, BONN and
        // bonn one more; Koeln the last.
        {0, town, total_, 10},
        {1, town, count_, 2},
        {2, town, total_, 35},
        {4, town, average_, 35.0 / 3},
        {6, town, total_, 150},
        // Groups of three: 3, 3 and 1 records.
        {0, threes, total_, 20},
        {5, threes, count_, 3},
        {5, threes, total_, 125},
        {6, threes, count_, 1},
        {6, threes, total_, 50},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Value(c.entry, c.field, Show(c.position)), c.expected)
            << "record " << c.position << " entry " << c.entry;
    // Position words: the second town group opens at record 2 and closes
    // at record 4.
    EXPECT_NE(GetPositionWord(sales_set_, town, 2) & kPositionOpens, 0u);
    EXPECT_EQ(GetPositionWord(sales_set_, town, 3) & (kPositionOpens | kPositionCloses), 0u);
    EXPECT_NE(GetPositionWord(sales_set_, town, 4) & kPositionCloses, 0u);
    EXPECT_EQ(GetPositionWord(sales_set_, town, 2) & kPositionOffsetMask,
              GetPositionWord(sales_set_, town, 4) & kPositionOffsetMask);
    // Grouped by the table's own TOWN, the spellings of Bonn part.
    root_.panelCount = 0;
    AddPanel(kPanelFieldBreak | kPanelTrailing, int32_t(kSaleTown));
    ASSERT_EQ(Rebuild(), 1);
    for (auto [position, total] : {std::tuple{2, 10.0}, {3, 20.0}, {4, 5.0}, {1, 10.0}})
        EXPECT_DOUBLE_EQ(Value(Entry(kGroupByField), total_, Show(position)), total) << position;
    // A record shown without panel context reads the whole set's value
    // through the document core.
    AJoinRecord *r = Show(5);
    const void *v = GetRecordFieldValue(total_, r);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))), 195);
}

// A list row needs the walk from the first record unless nothing groups
// records or every group is one of a related table's (and the row is none
// of the found set's): the whole set's total and a town group both do.
TEST_F(SummaryComputeTest, AListRowNeedsTheSummaryPassWhenTheFoundSetIsGrouped) {
    struct Case {
        const char *name;
        bool byTown;
        std::vector<FieldID> fields;
        bool below, row; // a negative row index, row 2
    };
    const Case cases[] = {
        {"nothing summarised", false, {kSaleTown, kSaleAmount}, false, false},
        {"the whole set's total", false, {kSaleTown, kSaleAmount, total_}, true, true},
        {"a town group", true, {kSaleTown, kSaleAmount}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        root_.panelCount = 0;
        if (c.byTown)
            AddPanel(kPanelFieldBreak | kPanelTrailing, int32_t(kSaleTown));
        EXPECT_EQ(Rebuild(nullptr, c.fields), c.row ? 1 : 0); // 0: no plan
        EXPECT_EQ(NeedsSummaryPass(sales_set_, -1), c.below);
        EXPECT_EQ(NeedsSummaryPass(sales_set_, 2), c.row);
    }
}

TEST_F(SummaryComputeTest, PanelsBreakWhereTheirGroupsOpenOrCloseAndShowTheirSummaries) {
    const FieldID place = Calc("Place", "TOWN");
    ASSERT_NE(place, 0u);
    exprSetCase(
        JoinGetCalcFieldInfo(join_, place)->code, [](uint32_t, int32_t *flag, void *) { *flag = 0; }, nullptr);
    AddPanel(kPanelFieldBreak, int32_t(place));
    AddPanel(kPanelFieldBreak | kPanelTrailing, int32_t(place));
    AddPanel(kPanelTop, 0); // a plain band: no group
    ASSERT_EQ(Rebuild(), 1);
    PanelEntry *leading = &root_.panels[0], *trailing = &root_.panels[1], *plain = &root_.panels[2];
    EXPECT_EQ(FindPanelEntry(&root_, trailing->code), trailing);
    EXPECT_EQ(FindPanelEntry(nullptr, trailing->code), nullptr);
    EXPECT_EQ(NodeForPanel(sales_set_, &root_, leading), NodeForPanel(sales_set_, &root_, trailing));
    EXPECT_EQ(NodeForPanel(sales_set_, &root_, plain), 0);
    // The same definition in a container the plan does not know.
    PanelContainer other{};
    other.tableNumber = kSalesTable;
    other.panels[0] = *trailing;
    other.panelCount = 1;
    // Groups: no town 0-1, Bonn 2-4, Koeln 5-6.
    struct Case {
        int32_t position;
        int32_t leading, trailing;
    };
    for (const Case &c : {Case{0, 1, 0}, {1, 0, 1}, {2, 1, 0}, {3, 0, 0}, {4, 0, 1}, {5, 1, 0}, {6, 0, 1}}) {
        AJoinRecord *r = Show(c.position);
        EXPECT_EQ(RecordIsSummaryBreak(r, &root_, leading), c.leading) << c.position;
        EXPECT_EQ(RecordIsSummaryBreak(r, &root_, trailing), c.trailing) << c.position;
        EXPECT_EQ(RecordIsSummaryBreak(r, &root_, plain), 0) << c.position;
        EXPECT_EQ(RecordIsSummaryBreak(r, &other, &other.panels[0]), 0) << c.position;
    }
    // A request row of find mode breaks for every panel.
    AJoinRecord *request = Show(3);
    request->findMode = 1;
    EXPECT_EQ(RecordIsSummaryBreak(request, &root_, leading), 1);
    EXPECT_EQ(RecordIsSummaryBreak(request, &root_, plain), 1);
    request->findMode = 0;

    // A summary field drawn in the trailing panel shows its town's total;
    // drawn in the body (no context) or a plain band, the whole set's.
    auto shown = [&](AJoinRecord *r) {
        const void *v = GetRecordFieldValue(total_, r);
        return v ? std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))) : NAN;
    };
    AJoinRecord *bonn = Show(4);
    AJoinRecord *inPanel = MakeWorkRecord(bonn, trailing, &root_);
    ASSERT_NE(inPanel, nullptr);
    ASSERT_NE(PanelContextOf(inPanel), nullptr);
    EXPECT_TRUE(PanelContextOf(inPanel)->trailing);
    EXPECT_EQ(FindFieldNodeForRecord(inPanel), NodeForPanel(sales_set_, &root_, trailing));
    EXPECT_DOUBLE_EQ(shown(inPanel), 35);
    AJoinRecord *inBand = MakeWorkRecord(bonn, plain, &root_);
    EXPECT_DOUBLE_EQ(shown(inBand), 195);
    EXPECT_EQ(PanelContextOf(bonn), nullptr);
    EXPECT_DOUBLE_EQ(shown(bonn), 195);
    FreeWorkRecord(inPanel);
    FreeWorkRecord(inBand);
    FreeWorkRecord(nullptr);
}

// A field group nested in another ends where the outer one ends, even when
// its own key goes on (here one value for every sale).
TEST_F(SummaryComputeTest, AFieldGroupInsideAnotherEndsWithIt) {
    const FieldID place = Calc("Place", "TOWN"), large = Calc("Large", "AMOUNT > 1000");
    ASSERT_NE(place, 0u);
    ASSERT_NE(large, 0u);
    exprSetCase(
        JoinGetCalcFieldInfo(join_, place)->code, [](uint32_t, int32_t *flag, void *) { *flag = 0; }, nullptr);
    AddPanel(kPanelFieldBreak, int32_t(place));
    AddPanel(kPanelFieldBreak | kPanelTrailing, int32_t(large));
    ASSERT_EQ(Rebuild(), 1);
    const SummaryPlan *plan = FoundSetSummaryPlan(sales_set_);
    uint16_t inner = 0;
    for (size_t i = 1; i < plan->entries.size(); ++i)
        if (plan->entries[i].kind == kGroupByField && plan->entries[i].key == large)
            inner = uint16_t(i);
    ASSERT_NE(inner, 0);
    // Towns: none 0-1, Bonn 2-4, Koeln 5-6.
    for (auto [position, total, closes] : {std::tuple{0, 10.0, false},
                                           {1, 10.0, true},
                                           {2, 35.0, false},
                                           {4, 35.0, true},
                                           {5, 150.0, false},
                                           {6, 150.0, true}}) {
        EXPECT_DOUBLE_EQ(Value(inner, total_, Show(position)), total) << position;
        EXPECT_EQ((GetPositionWord(sales_set_, inner, position) & kPositionCloses) != 0, closes) << position;
    }
    // The outer group alone keeps its own breaks.
    root_.panelCount = 0;
    AddPanel(kPanelFieldBreak | kPanelTrailing, int32_t(large));
    ASSERT_EQ(Rebuild(), 1);
    EXPECT_DOUBLE_EQ(Value(Entry(kGroupByField), total_, Show(1)), 195);
}

// A display rebuilt for a view gives the found set that view's plan, its
// summaries computed in the one pass; a view over another table leaves the
// found set alone.
TEST_F(SummaryComputeTest, TheFoundSetFollowsTheViewShown) {
    ReportView report(this, 900);
    report.doc.join = join_;
    EXPECT_EQ(FoundSetSummaryPlan(sales_set_), nullptr);
    AddPanel(kPanelFieldBreak | kPanelTrailing, int32_t(kSaleTown));
    EXPECT_EQ(SyncFoundSetToView(), 1);
    const SummaryPlan *plan = FoundSetSummaryPlan(sales_set_);
    ASSERT_NE(plan, nullptr);
    EXPECT_NE(Entry(kGroupByField), 0);
    EXPECT_EQ(SummaryRecordsRead(sales_set_), kSalesRows.size()); // read at once, in one pass
    // Another view: the same set, other panels.
    root_.panelCount = 0;
    AddPanel(kPanelNumberedBreak, 3);
    EXPECT_EQ(SyncFoundSetToView(), 1);
    EXPECT_EQ(Entry(kGroupByField), 0);
    EXPECT_NE(Entry(kGroupEveryN), 0);
    // A view of customers: nothing changes.
    root_.tableNumber = kCustomers;
    AddPanel(kPanelFieldBreak, int32_t(kSaleTown));
    EXPECT_EQ(SyncFoundSetToView(), 0);
    EXPECT_NE(Entry(kGroupEveryN), 0);
    root_.tableNumber = kSalesTable;
}

// A moved band sorts the found set again by the view's field groups, in
// the panels' order; a view grouping by no field leaves the order alone.
TEST_F(SummaryComputeTest, TheFoundSetIsSortedAgainForTheViewsGroups) {
    ReportView report(this, 900);
    report.doc.join = join_;
    struct Case {
        const char *what;
        std::vector<std::pair<uint16_t, FieldID>> panels; // flags, field (0: a numbered break of 3)
        int sorted;
        std::vector<double> amounts; // in found-set order afterwards
    } cases[] = {
        {"no panels", {}, 0, {7, 3, 10, 20, 5, 100, 50}},
        {"groups of three", {{kPanelNumberedBreak, 0}}, 0, {7, 3, 10, 20, 5, 100, 50}},
        {"by amount", {{kPanelFieldBreak | kPanelTop, kSaleAmount}}, 1, {3, 5, 7, 10, 20, 50, 100}},
        {"by town, then amount",
         {{kPanelFieldBreak | kPanelTop, kSaleTown}, {kPanelFieldBreak | kPanelTop, kSaleAmount}},
         1,
         {3, 7, 20, 10, 50, 100, 5}}, // no town, BONN, Bonn, Koeln, bonn
        {"by amount, then town",
         {{kPanelFieldBreak | kPanelTrailing, kSaleAmount}, {kPanelFieldBreak, kSaleTown}},
         1,
         {3, 5, 7, 10, 20, 50, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(FoundSetLoadAll(sales_set_), 0); // the table's order
        SetFoundSetSortKey(sales_set_, nullptr);
        root_.panelCount = 0;
        for (auto [flags, field] : c.panels)
            AddPanel(flags, field ? int32_t(field) : 3);
        EXPECT_EQ(SortForViewSummaries(), c.sorted);
        std::vector<double> amounts;
        for (int32_t i = 0; i < int32_t(kSalesRows.size()); ++i) {
            const void *v = GetRecordFieldValue(kSaleAmount, Show(i));
            amounts.push_back(v ? std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))) : NAN);
        }
        EXPECT_EQ(amounts, c.amounts);
    }
    root_.panelCount = 0;
    // Without a current view there is nothing to sort by.
    AppState().currentViewData = nullptr;
    EXPECT_EQ(SortForViewSummaries(), 0);
}

// A found set not listed yet is listed by the one-pass scan, in the
// table's order, and its summaries computed.
TEST_F(SummaryComputeTest, TheScanListsASetNotListedYet) {
    AFoundSet *fresh = CreateFoundSet(join_, kSalesTable);
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(FoundSetRecordCount(fresh), 0);
    AddPanel(kPanelFieldBreak | kPanelTrailing, int32_t(kSaleTown));
    ASSERT_EQ(Rebuild(fresh), 1);
    ASSERT_TRUE(CanPrecomputeSummaries(fresh));
    EXPECT_EQ(ScanFoundSetForSummaries(fresh), 0);
    EXPECT_EQ(FoundSetRecordCount(fresh), int32_t(kSalesRows.size()));
    EXPECT_EQ(SummaryRecordsRead(fresh), kSalesRows.size());
    uint16_t whole = 0;
    const SummaryPlan *plan = FoundSetSummaryPlan(fresh);
    for (size_t i = 1; i < plan->entries.size(); ++i)
        if (plan->entries[i].kind == kGroupByTable)
            whole = uint16_t(i);
    AJoinRecord *record = AllocJoinRecord(join_, kJoinRecordFull);
    JoinRecordSetFoundSet(record, fresh);
    ASSERT_NE(ReadFirstRecordForObject(record, kSalesTable), 0);
    const uint8_t *total = SummaryValueForEntry(fresh, whole, total_, record);
    ASSERT_NE(total, nullptr);
    EXPECT_DOUBLE_EQ(std::bit_cast<double>(kst::LoadLE64(total + 1)), 195);
    FreeIfSet(record);
    FreeFoundSet(fresh);
}

TEST_F(SummaryComputeTest, AnOwnerReferenceNamesTheGroupWhereverTheFieldIsDrawn) {
    ASSERT_EQ(GroupByTown(), 1);
    PanelEntry *byTown = &root_.panels[0];
    const uint16_t townEntry = NodeForPanel(sales_set_, &root_, byTown);
    ASSERT_NE(townEntry, 0);
    auto shown = [&](AJoinRecord *r) {
        const void *v = GetRecordFieldValue(total_, r);
        return v ? std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))) : NAN;
    };
    AFieldEntry *entry = JoinGetField(join_, total_);
    uint16_t node = 0;
    const SummaryPlanField *field = nullptr;
    EXPECT_EQ(FindSummaryFieldNode(sales_set_, total_, &node, &field), 0); // no reference
    EXPECT_EQ(node, 0);
    struct Case {
        OwnerRef *ref;
        double inBody, inPanel; // record 3 (BONN: a group of its own here) in the body and the panel
    };
    const Case cases[] = {
        {NewOwnerRef(1, &root_, byTown->code, 0), 20, 20},   // the town panel's group
        {NewOwnerRef(0, nullptr, 0, kSalesTable), 195, 195}, // the sales table: every record
        {NewOwnerRef(0, nullptr, 0, 0), 195, 195},           // table 0 alike
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.ref, nullptr);
        entry->summaryDefinition = c.ref;
        EXPECT_EQ(FindSummaryFieldNode(sales_set_, total_, &node, &field), 1);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->field, total_);
        EXPECT_EQ(node == townEntry, c.inBody == 20);
        AJoinRecord *bonn = Show(3);
        EXPECT_DOUBLE_EQ(shown(bonn), c.inBody);
        AJoinRecord *inPanel = MakeWorkRecord(bonn, byTown, &root_);
        EXPECT_DOUBLE_EQ(shown(inPanel), c.inPanel);
        FreeWorkRecord(inPanel);
        entry->summaryDefinition = FreeItemChain(c.ref);
    }
    // A reference to a panel the plan has no group for serves nothing.
    PanelContainer other{};
    entry->summaryDefinition = NewOwnerRef(1, &other, byTown->code, 0);
    EXPECT_EQ(FindSummaryFieldNode(sales_set_, total_, &node, &field), 0);
    EXPECT_TRUE(std::isnan(shown(Show(3))));
    entry->summaryDefinition = FreeItemChain(static_cast<OwnerRef *>(entry->summaryDefinition));
}

TEST_F(SummaryComputeTest, PanelGroupsCompareByHowTheyNest) {
    AddPanel(kPanelFieldBreak, int32_t(kSaleTown));
    AddPanel(kPanelFieldBreak | kPanelTrailing, int32_t(kSaleTown));
    AddPanel(kPanelNumberedBreak, 3);
    AddPanel(kPanelTop, 0);
    ASSERT_EQ(Rebuild(), 1);
    PanelEntry *lead = &root_.panels[0], *trail = &root_.panels[1], *threes = &root_.panels[2],
               *plain = &root_.panels[3];
    const uint16_t town = NodeForPanel(sales_set_, &root_, lead), count = NodeForPanel(sales_set_, &root_, threes);
    ASSERT_NE(town, 0);
    ASSERT_NE(count, 0);
    ASSERT_NE(town, count);
    // A whole-set band: the outermost group.
    AddPanel(kPanelFixedBand | kPanelTrailing | kPanelBottom, 0);
    ASSERT_EQ(Rebuild(), 1);
    PanelEntry *whole = &root_.panels[4];
    ASSERT_NE(NodeForPanel(sales_set_, &root_, whole), 0);
    struct Case {
        PanelEntry *a, *b;
        int expected;
    };
    // The town's group lies inside the whole set, and groups of three inside
    // the town's (a field group before a count group).
    for (const Case &c : {Case{lead, trail, 0},
                          {plain, plain, 0},
                          {plain, lead, 1},
                          {lead, plain, -1},
                          {lead, threes, 1},
                          {threes, trail, -1},
                          {whole, trail, 1},
                          {trail, whole, -1},
                          {whole, threes, 1}})
        EXPECT_EQ(ComparePanelGroups(sales_set_, &root_, c.a, &root_, c.b), c.expected)
            << c.a->code << " " << c.b->code;
    // Without a plan no panel leads anywhere.
    EXPECT_EQ(ComparePanelGroups(nullptr, &root_, lead, &root_, threes), 0);
}

TEST_F(SummaryComputeTest, MovingByGroupsLandsOnTheRecordThePanelsAreDrawnAt) {
    const FieldID place = Calc("Place", "TOWN");
    ASSERT_NE(place, 0u);
    exprSetCase(
        JoinGetCalcFieldInfo(join_, place)->code, [](uint32_t, int32_t *flag, void *) { *flag = 0; }, nullptr);
    // Groups: no town 0-1, Bonn 2-4, Koeln 5-6.
    struct Case {
        uint16_t flags; // the panels: leading, trailing or both
        int32_t from;
        std::vector<int32_t> stops; // where each move lands; then no move
    };
    const Case cases[] = {
        {kPanelFieldBreak, 0, {2, 5}},
        {kPanelFieldBreak | kPanelTrailing, 0, {1, 4, 6}},
        {kPanelFieldBreak | kPanelTrailing, 2, {4, 6}},
        // Both: from an opening record to its group's closing one, from a
        // closing record to the next group's opening one.
        {0, 1, {2, 4, 5, 6}},
    };
    for (const Case &c : cases) {
        root_.panelCount = 0;
        if (c.flags)
            AddPanel(c.flags, int32_t(place));
        else {
            AddPanel(kPanelFieldBreak, int32_t(place));
            AddPanel(kPanelFieldBreak | kPanelTrailing, int32_t(place));
        }
        ASSERT_EQ(Rebuild(), 1);
        const uint16_t entry = Entry(kGroupByField);
        AJoinRecord *r = Show(c.from);
        for (int32_t stop : c.stops) {
            EXPECT_EQ(NextGroupRecord(r, entry), 1) << c.flags << " from " << c.from;
            EXPECT_EQ(r->position, stop) << c.flags << " from " << c.from;
        }
        const int32_t last = r->position;
        EXPECT_EQ(NextGroupRecord(r, entry), 0) << c.flags;
        EXPECT_EQ(r->position, last);
        EXPECT_EQ(Text(kSaleTown, r), Text(kSaleTown, Show(last)));
    }
}

// Moving on to a group that lies far ahead reads the records between
// under the gauge; cancelled, the summaries and the caches go and the
// record stays. Asked again, it moves.
TEST_F(SummaryComputeTest, MovingByGroupsCanBeCancelled) {
    TableHandle *t = OpenTable("sales.dbf");
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 63; ++i)
        InsertSale(t, "Ulm", 1);
    XCloseTable(t);
    ASSERT_EQ(FoundSetLoadAll(sales_set_), 0);
    AddPanel(kPanelFieldBreak | kPanelTrailing, int32_t(kSaleTown));
    ASSERT_EQ(Rebuild(), 1);
    const uint16_t entry = Entry(kGroupByField);
    // Groups: no town 0-1, Bonn 2-4, Koeln 5-6, Ulm 7-69.
    AJoinRecord *r = Show(6);
    ASSERT_EQ(Text(kSaleTown, r), "Koeln");
    const uint32_t readBefore = SummaryRecordsRead(sales_set_);
    ASSERT_LT(readBefore, 70u);
    g_summarySteps = 0;
    g_summaryCancelAt = 1;
    FindSortState *state = FindSortStateOf(sales_set_, false);
    const auto findState = std::tuple{state->foundFind, state->currentFind, state->performed, state->flags};
    EXPECT_EQ(NextGroupRecord(r, entry), 0);
    EXPECT_EQ(g_summarySteps, 1);
    EXPECT_EQ(r->position, 6);
    EXPECT_EQ(Text(kSaleTown, r), "Koeln");
    EXPECT_EQ(SummaryRecordsRead(sales_set_), 0u);
    EXPECT_EQ(state->caches, nullptr) << "the record caches go with the summaries";
    // The found set, its plan and its find state stay.
    EXPECT_EQ(FindSortStateOf(sales_set_, false), state);
    EXPECT_EQ(FoundSetRecordCount(sales_set_), 70);
    EXPECT_EQ(FoundSetSummaryPlan(sales_set_), &state->plan);
    EXPECT_EQ(Entry(kGroupByField), entry);
    EXPECT_EQ((std::tuple{state->foundFind, state->currentFind, state->performed, state->flags}), findState);
    g_summaryCancelAt = 0;
    EXPECT_EQ(NextGroupRecord(r, entry), 1);
    EXPECT_EQ(r->position, 69);
    EXPECT_EQ(Text(kSaleTown, r), "Ulm");
}

TEST_F(SummaryComputeTest, RecordsAreReadOnlyAsFarAsTheShownGroupsReach) {
    AddPanel(kPanelFieldBreak | kPanelTrailing, int32_t(kSaleTown));
    fields_.clear();
    // The town groups alone: no summary of the whole set.
    SummaryPlanSource s{};
    s.join = join_;
    s.mainTable = kSalesTable;
    s.root = &root_;
    ASSERT_EQ(RebuildSummaryPlan(FindSortStateOf(sales_set_, true), s), 1);
    ComputeSummaries(Show(0));
    EXPECT_EQ(SummaryRecordsRead(sales_set_), 2u); // the first town group
    ComputeSummaries(Show(1));
    EXPECT_EQ(SummaryRecordsRead(sales_set_), 2u);
    ComputeSummaries(Show(3)); // BONN: its own group in a table with case
    EXPECT_EQ(SummaryRecordsRead(sales_set_), 4u);

    // With the whole set's summaries the first record reads every record
    // once; later records read nothing more.
    ASSERT_EQ(Rebuild(), 1);
    EXPECT_EQ(SummaryRecordsRead(sales_set_), 0u); // rebuilt: nothing computed
    ComputeSummaries(Show(0));
    EXPECT_EQ(SummaryRecordsRead(sales_set_), 7u);
    for (int32_t i = 1; i < 7; ++i)
        ComputeSummaries(Show(i));
    EXPECT_EQ(SummaryRecordsRead(sales_set_), 7u);
    EXPECT_EQ(FoundSetSummaryPlan(sales_set_)->levelsDone, 1);
    // A second request for a group's value is answered from its slot.
    const uint8_t *first = SummaryValueForEntry(sales_set_, Entry(kGroupByField), total_, Show(5));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first[0] & kSummaryResultComputed, 0);
    EXPECT_EQ(SummaryValueForEntry(sales_set_, Entry(kGroupByField), total_, Show(6)), first);
}

TEST_F(SummaryComputeTest, GroupTablesOfCityAndYearAndTheirCrosstab) {
    FieldID total = 0;
    AFoundSet *set = CityYearSet(&total);
    ASSERT_NE(set, nullptr);

    const FieldID byCityYear[] = {kCityName, kYear}, byCity[] = {kCityName};
    BreakList *cityYear = NewBreakList(join_, byCityYear, 2);
    BreakList *city = NewBreakList(join_, byCity, 1);
    ASSERT_NE(cityYear, nullptr);
    ASSERT_NE(city, nullptr);
    EXPECT_FALSE(BreakListsEqual(cityYear, city));
    PanelContainer root{};
    root.tableNumber = kCity;
    const BreakList *lists[] = {cityYear, city};
    const FieldID shown[] = {total};
    SummaryPlanSource s{};
    s.join = join_;
    s.mainTable = kCity;
    s.root = &root;
    s.fields = shown;
    s.fieldCount = 1;
    s.breakLists = lists;
    s.breakListCount = 2;
    ASSERT_EQ(RebuildSummaryPlan(FindSortStateOf(set, true), s), 1);
    EXPECT_EQ(FindEntryForBreaks(set, city), FindEntryForBreaks(set, city));
    ASSERT_NE(SetRowBreakCount(set, cityYear, 1, 0), 0); // rows: CITY; columns: YEAR

    auto headers = [&](uint16_t index, bool all) {
        std::vector<std::string> out;
        const int32_t count = GetCrosstabHeaderCount(set, cityYear, index, nullptr, all);
        for (int32_t i = 0; i < count; ++i) {
            char text[32];
            int32_t at[2] = {};
            at[index] = i;
            GetCrosstabHeaderText(text, sizeof text, set, cityYear, index, at, all);
            out.emplace_back(text);
        }
        return out;
    };
    using Strings = std::vector<std::string>;
    EXPECT_EQ(headers(0, false), (Strings{"Bergen", "Oslo"}));
    EXPECT_EQ(headers(1, false), (Strings{"2021", "2023"}));
    EXPECT_EQ(headers(1, true), (Strings{"2021", "2022", "2023"}));

    auto cell = [&](const BreakList *list, std::vector<int32_t> positions) {
        double v = 0;
        GetCrosstabCell(&v, sizeof v, set, total, kCellAsNumber, list, positions.data());
        return v;
    };
    struct Case {
        std::vector<int32_t> positions;
        double expected; // NaN: an empty cell
    };
    const double empty = NAN;
    for (const Case &c : {Case{{0, 0}, 5}, {{0, 1}, 10}, {{1, 0}, 11}, {{1, 1}, empty}})
        EXPECT_TRUE(cell(cityYear, c.positions) == c.expected ||
                    (std::isnan(c.expected) && std::isnan(cell(cityYear, c.positions))))
            << c.positions[0] << "," << c.positions[1];
    char text[32] = "x";
    const int32_t at[] = {1, 0};
    EXPECT_EQ(GetCrosstabCell(text, sizeof text, set, total, 0, cityYear, at), 1);
    EXPECT_STREQ(text, "11");
    // Every year of the table: 2022 is a column of empty cells.
    SetRowBreakCount(set, cityYear, 1, kBreakAllValues);
    EXPECT_TRUE(std::isnan(cell(cityYear, {1, 1}))); // Oslo 2022 was not found
    EXPECT_TRUE(std::isnan(cell(cityYear, {0, 1})));
    EXPECT_EQ(cell(cityYear, {1, 0}), 11);
    EXPECT_EQ(cell(cityYear, {0, 2}), 10);

    // City and year rolled up into the cities: the sums per city.
    EXPECT_EQ(RollUpGroups(set, cityYear, city), 1);
    EXPECT_EQ(cell(city, {0}), 15);
    EXPECT_EQ(cell(city, {1}), 11);
    EXPECT_EQ(RollUpGroups(set, city, cityYear), 0); // the year is not among the cities' fields

    FreeBreakList(cityYear);
    FreeBreakList(city);
    FreeFoundSet(set);
}

// Nested headers: a row (or column) field after the first of its axis
// lists, under each value of the fields before it, the values met with
// them; the first field of an axis, or a list without the flag, lists its
// own. Found: Bergen 2021 and 2023, Oslo 2021 (every year of the table:
// Oslo 2021 and 2022).
TEST_F(SummaryComputeTest, NestedHeadersListTheValuesMetUnderEachHeader) {
    FieldID total = 0;
    AFoundSet *set = CityYearSet(&total);
    ASSERT_NE(set, nullptr);
    const FieldID byCityYear[] = {kCityName, kYear};
    BreakList *list = NewBreakList(join_, byCityYear, 2);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(PlanCrosstabs(set, {total}, {list}), 1);
    struct Case {
        const char *what;
        uint16_t rows, flags;
        std::vector<int32_t> yearCounts; // of YEAR under Bergen, under Oslo
        std::string osloSecondYear;      // the header text at positions {1, 1}
        std::vector<double> cells;       // at {0, 1}, {1, 0}, {1, 1}; NaN: empty
    };
    const double empty = NAN;
    const Case cases[] = {
        {"independent", 2, 0, {2, 2}, "2023", {10, 11, empty}},
        {"nested rows", 2, kBreakNestedHeaders, {2, 1}, "", {10, 11, empty}},
        {"nested columns", 0, kBreakNestedHeaders, {2, 1}, "", {10, 11, empty}},
        {"nested rows, every value", 2, kBreakNestedHeaders | kBreakAllValues, {2, 2}, "2022", {10, 11, empty}},
        // YEAR first of the columns: its own values whatever the city.
        {"a column's first field", 1, kBreakNestedHeaders, {2, 2}, "2023", {10, 11, empty}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(SetRowBreakCount(set, list, c.rows, c.flags), 0);
        const bool all = c.flags & kBreakAllValues;
        EXPECT_EQ(GetCrosstabHeaderCount(set, list, 0, nullptr, all), 2);
        std::vector<int32_t> counts;
        for (int32_t city : {0, 1}) {
            const int32_t at[] = {city, 0};
            counts.push_back(GetCrosstabHeaderCount(set, list, 1, at, all));
        }
        EXPECT_EQ(counts, c.yearCounts);
        char text[32] = "?";
        const int32_t osloSecond[] = {1, 1}, bergenSecond[] = {0, 1};
        GetCrosstabHeaderText(text, sizeof text, set, list, 1, osloSecond, all);
        EXPECT_EQ(std::string(text), c.osloSecondYear);
        GetCrosstabHeaderText(text, sizeof text, set, list, 1, bergenSecond, all);
        EXPECT_STREQ(text, "2023");
        const std::vector<std::vector<int32_t>> at = {{0, 1}, {1, 0}, {1, 1}};
        for (size_t i = 0; i < at.size(); ++i) {
            double v = 0;
            EXPECT_EQ(GetCrosstabCell(&v, sizeof v, set, total, kCellAsNumber, list, at[i].data()),
                      std::isnan(c.cells[i]) ? 0 : 1)
                << i;
            EXPECT_TRUE(v == c.cells[i] || (std::isnan(v) && std::isnan(c.cells[i]))) << i << ": " << v;
        }
    }
    FreeBreakList(list);
    FreeFoundSet(set);
}

// A cell asked as a number converts a summary of another type (a yes or
// no gives 1 or 0); asked as text the value shows in its own format. An
// empty cell gives the empty number.
TEST_F(SummaryComputeTest, ACellAskedAsANumberConvertsItsValue) {
    FieldID total = 0;
    AFoundSet *set = CityYearSet(&total);
    ASSERT_NE(set, nullptr);
    const FieldID large = summary_test::AddCalculatedField(join_, kCity, "Large", "SSum(PRICE) > 12");
    const FieldID byCityYear[] = {kCityName, kYear};
    BreakList *list = NewBreakList(join_, byCityYear, 2);
    bool ready = large && list;
    EXPECT_TRUE(ready);
    ready = ready && JoinGetCalcFieldInfo(join_, large)->resultType == EXPR_BOOL;
    EXPECT_TRUE(ready) << "a yes-or-no summary";
    ready = ready && PlanCrosstabs(set, {total, large}, {list}) == 1 && SetRowBreakCount(set, list, 1, 0) != 0;
    EXPECT_TRUE(ready);
    struct Case {
        FieldID field;
        std::vector<int32_t> at; // city (0 Bergen, 1 Oslo), year (0 2021, 1 2023)
        double number;           // NaN: the empty number
    };
    const Case cases[] = {
        {total, {0, 1}, 10}, {large, {1, 0}, 0}, {large, {0, 1}, 0}, {total, {1, 1}, NAN}, {large, {1, 1}, NAN},
    };
    for (const Case &c : cases) {
        if (!ready)
            break;
        double v = 0;
        const bool empty = std::isnan(c.number);
        EXPECT_EQ(GetCrosstabCell(&v, sizeof v, set, c.field, kCellAsNumber, list, c.at.data()), empty ? 0 : 1)
            << c.field << " " << c.at[0] << "," << c.at[1];
        EXPECT_TRUE(v == c.number || (std::isnan(v) && empty))
            << c.field << " " << c.at[0] << "," << c.at[1] << ": " << v;
        char text[32] = "?";
        EXPECT_EQ(GetCrosstabCell(text, sizeof text, set, c.field, 0, list, c.at.data()), empty ? 0 : 1);
        EXPECT_EQ(text[0] != 0, !empty);
    }
    // Oslo's 2021 (11) is no larger than 12, Bergen's 2023 (10) neither;
    // rolled up into the cities, Bergen (15) is.
    const FieldID byCity[] = {kCityName};
    BreakList *cities = NewBreakList(join_, byCity, 1);
    ASSERT_NE(cities, nullptr);
    ASSERT_EQ(PlanCrosstabs(set, {total, large}, {cities}), 1);
    double v = 0;
    const int32_t bergen = 0, oslo = 1;
    EXPECT_EQ(GetCrosstabCell(&v, sizeof v, set, large, kCellAsNumber, cities, &bergen), 1);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(GetCrosstabCell(&v, sizeof v, set, large, kCellAsNumber, cities, &oslo), 1);
    EXPECT_EQ(v, 0);
    FreeBreakList(cities);
    FreeBreakList(list);
    FreeFoundSet(set);
}

TEST_F(SummaryComputeTest, AWrittenRecordCountsWithItsNewValue) {
    InstallRecordCaches(); // the document core tells them of every write
    AddPanel(kPanelFieldBreak | kPanelTrailing, int32_t(kSaleTown));
    ASSERT_EQ(Rebuild(), 1);
    EXPECT_DOUBLE_EQ(Value(Entry(kGroupByTable), total_, Show(5)), 195);
    AJoinRecord *koeln = Show(5);
    FieldConversion conversion{};
    ASSERT_EQ(SetRecordFieldValue(koeln, kSaleAmount, "130", &conversion, 0), 0);
    int32_t wroteNew = 0;
    ASSERT_NE(CommitRecord(koeln, &wroteNew), 0);
    EXPECT_DOUBLE_EQ(Value(Entry(kGroupByTable), total_, Show(0)), 225);
    EXPECT_DOUBLE_EQ(Value(Entry(kGroupByField), total_, Show(6)), 180);
}

TEST_F(SummaryComputeTest, TheScanLeavesOutChangedRecordsAndMayBeCancelled) {
    AddPanel(kPanelFieldBreak | kPanelTrailing, int32_t(kSaleTown));
    ASSERT_EQ(Rebuild(), 1);
    EXPECT_TRUE(CanPrecomputeSummaries(sales_set_));
    // A Koeln sale changed since the find does not count.
    ASSERT_EQ(NoteChangedRecord(Show(6), kSalesTable, 1), 1);
    EXPECT_EQ(ScanFoundSetForSummaries(sales_set_), 0);
    EXPECT_EQ(SummaryRecordsRead(sales_set_), 7u);
    EXPECT_DOUBLE_EQ(Value(Entry(kGroupByTable), total_, Show(0)), 145);
    EXPECT_DOUBLE_EQ(Value(Entry(kGroupByField), total_, Show(5)), 100);

    // A set of 70: cancelled at the gauge's second step, nothing is left.
    TableHandle *t = OpenTable("sales.dbf");
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 63; ++i)
        InsertSale(t, "Ulm", 1);
    XCloseTable(t);
    ASSERT_EQ(FoundSetLoadAll(sales_set_), 0);
    ASSERT_EQ(Rebuild(), 1);
    g_summaryCancelAt = 2;
    EXPECT_EQ(ScanFoundSetForSummaries(sales_set_), kSummaryCancelled);
    EXPECT_EQ(g_summarySteps, 2);
    EXPECT_EQ(SummaryRecordsRead(sales_set_), 0u);
    EXPECT_EQ(GetPositionWord(sales_set_, Entry(kGroupByField), 0), 0u);
    EXPECT_EQ(FindSortStateOf(sales_set_, false)->caches, nullptr) << "the record caches go with the summaries";
    // Computing the whole set steps the gauge every 64 records; cancelled,
    // a form shown is asked to draw again (the redraw command posted).
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "SummaryCancelView";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "SummaryCancelView", "", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    ViewData form{};
    form.viewFlags = kViewKindForm;
    DocumentData doc{};
    AppStateBlock &st = AppState();
    st.currentViewWindow = window;
    st.currentViewData = &form;
    st.currentDocumentData = &doc;
    g_summarySteps = 0;
    g_summaryCancelAt = 1;
    EXPECT_EQ(ComputeAllSummaries(sales_set_), kSummaryCancelled);
    EXPECT_EQ(g_summarySteps, 1);
    EXPECT_EQ(SummaryRecordsRead(sales_set_), 0u);
    MSG posted{};
    EXPECT_TRUE(PeekMessageA(&posted, window, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(posted.wParam, WPARAM(4341));
    st.currentViewWindow = HWND();
    st.currentViewData = nullptr;
    st.currentDocumentData = nullptr;
    DestroyWindow(window);
    g_summaryCancelAt = 0;
    EXPECT_EQ(ComputeAllSummaries(sales_set_), 0);
    EXPECT_DOUBLE_EQ(Value(Entry(kGroupByTable), count_, Show(0)), 70);
}

// The document's option 0x40 keeps a form, and any view in design, from
// computing its summaries in one pass ahead; other views still may.
// Reading ahead under the gauge shows the wait cursor and holds the
// painting of the current view's document (the gauge's message pump would
// draw records in the middle of the reading), and gives both back whether
// it ran to its end or was cancelled; showing a record reads on without
// them. Painting held already stays held.
TEST_F(SummaryComputeTest, ReadingAheadShowsTheWaitCursorAndHoldsThePainting) {
    static int on = 0, off = 0;
    static bool held = false; // painting held at a step of the gauge
    static HGLOBAL data;
    auto painting = [] {
        kst::Locked<DocumentData> d(data);
        return d && !(d->displayFlags & kDisplayRedrawSuspended);
    };
    JoinHooks().services.waitCursorOn = [] { ++on; };
    JoinHooks().services.waitCursorOff = [] { ++off; };
    data = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DocumentData));
    ASSERT_TRUE(data);
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(window);
    SetPropA(window, kDocumentDataProperty, HANDLE(data));
    AppState().currentViewWindow = window;
    JoinHooks().services.progressStep = [](int32_t) {
        {
            kst::Locked<DocumentData> d(data);
            held = held || (d && (d->displayFlags & kDisplayRedrawSuspended));
        }
        ++g_summarySteps;
        return int32_t(g_summaryCancelAt && g_summarySteps >= g_summaryCancelAt ? 1 : 0);
    };
    TableHandle *t = OpenTable("sales.dbf");
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 63; ++i)
        InsertSale(t, "Ulm", 1);
    XCloseTable(t);
    ASSERT_EQ(FoundSetLoadAll(sales_set_), 0);
    AddPanel(kPanelFieldBreak | kPanelTrailing, int32_t(kSaleTown));
    struct Case {
        const char *what;
        int32_t cancelAt;
        std::function<int32_t()> run;
        int32_t result;
        bool underGauge; // the cursor shown once, the painting held
    };
    const Case cases[] = {
        {"the scan", 0, [this] { return ScanFoundSetForSummaries(sales_set_); }, 0, true},
        {"the scan cancelled", 1, [this] { return ScanFoundSetForSummaries(sales_set_); }, kSummaryCancelled, true},
        {"the whole set", 0, [this] { return ComputeAllSummaries(sales_set_); }, 0, true},
        {"the next group", 0, [this] { return NextGroupRecord(Show(0), Entry(kGroupByField)); }, 1, true},
        {"a record shown", 0,
         [this] {
             ComputeSummaries(Show(1));
             return int32_t(SummaryRecordsRead(sales_set_));
         },
         70, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Rebuild(), 1); // nothing computed
        on = off = 0;
        held = false;
        g_summarySteps = 0;
        g_summaryCancelAt = c.cancelAt;
        EXPECT_EQ(c.run(), c.result);
        EXPECT_EQ(on, c.underGauge ? 1 : 0);
        EXPECT_EQ(off, on);
        EXPECT_EQ(held, c.underGauge);
        EXPECT_TRUE(painting());
    }
    // Held by someone else before: held all along, and still afterwards.
    {
        kst::Locked<DocumentData> d(data);
        d->displayFlags |= kDisplayRedrawSuspended;
    }
    ASSERT_EQ(Rebuild(), 1);
    held = false;
    g_summaryCancelAt = 0;
    EXPECT_EQ(ComputeAllSummaries(sales_set_), 0);
    EXPECT_TRUE(held);
    EXPECT_FALSE(painting());

    AppState().currentViewWindow = HWND();
    RemovePropA(window, kDocumentDataProperty);
    DestroyWindow(window);
    GlobalFree(data);
    JoinHooks().services.waitCursorOn = nullptr;
    JoinHooks().services.waitCursorOff = nullptr;
}

TEST_F(SummaryComputeTest, TheDocumentsOptionKeepsAFormFromScanningAhead) {
    AddPanel(kPanelFieldBreak | kPanelTrailing, int32_t(kSaleTown));
    ASSERT_EQ(Rebuild(), 1);
    struct Case {
        bool option, form, design;
        bool scans;
    };
    const Case cases[] = {
        {false, true, true, true},  {true, false, false, true}, {true, true, false, false},
        {true, false, true, false}, {false, false, true, true},
    };
    AppStateBlock &st = AppState();
    for (const Case &c : cases) {
        ViewData view{};
        view.viewFlags = c.form ? kViewKindForm : 0;
        DocumentData doc{};
        doc.optionWord = c.option ? kOptionChartPlaceholders : 0;
        doc.modeWord = c.design ? kModeDesign : kModeRecordsShown;
        st.currentViewData = &view;
        st.currentDocumentData = &doc;
        EXPECT_EQ(CanPrecomputeSummaries(sales_set_), c.scans) << c.option << c.form << c.design;
        st.currentViewData = nullptr;
        st.currentDocumentData = nullptr;
    }
}

TEST_F(SummaryComputeTest, AnEmptySetAndGroupsOverAnotherTable) {
    AddPanel(kPanelFieldBreak | kPanelTrailing, int32_t(kSaleTown));
    ASSERT_EQ(FoundSetAssign(sales_set_, nullptr, 0, sales_set_->idSize), 0);
    ASSERT_EQ(Rebuild(), 1);
    EXPECT_EQ(ScanFoundSetForSummaries(sales_set_), 0);
    EXPECT_EQ(SummaryRecordsRead(sales_set_), 0u);
    EXPECT_EQ(FoundSetSummaryPlan(sales_set_)->levelsDone, 1);
    EXPECT_EQ(g_summarySteps, 0);
    // The whole set's group is there, over no record: a count of 0.
    for (FieldID field : {count_, total_}) {
        double number = NAN;
        EXPECT_EQ(GetWholeSetCell(&number, sizeof number, sales_set_, field, kCellAsNumber), 1) << field;
        EXPECT_EQ(number, 0) << field;
    }
    char text[16] = "?";
    EXPECT_EQ(GetWholeSetCell(text, sizeof text, sales_set_, count_, 0), 1);
    EXPECT_STREQ(text, "0");

    // A field group over a customer's name: not of the sales table, so no
    // single pass over the sales computes it.
    root_.panelCount = 0;
    AddPanel(kPanelFieldBreak, int32_t(kCustName));
    ASSERT_EQ(FoundSetLoadAll(sales_set_), 0);
    ASSERT_EQ(Rebuild(), 1);
    EXPECT_FALSE(CanPrecomputeSummaries(sales_set_));

    // A crosstab's break list alike: by the sales' towns it scans, by a
    // customer's name it does not.
    root_.panelCount = 0;
    for (auto [field, scans] : {std::pair{kSaleTown, true}, {kCustName, false}}) {
        BreakList *list = NewBreakList(join_, &field, 1);
        ASSERT_NE(list, nullptr);
        const BreakList *lists[] = {list};
        fields_ = {kSaleTown, kSaleAmount, total_};
        SummaryPlanSource s{};
        s.join = join_;
        s.mainTable = kSalesTable;
        s.root = &root_;
        s.fields = fields_.data();
        s.fieldCount = fields_.size();
        s.breakLists = lists;
        s.breakListCount = 1;
        ASSERT_EQ(RebuildSummaryPlan(FindSortStateOf(sales_set_, true), s), 1);
        EXPECT_EQ(CanPrecomputeSummaries(sales_set_), scans) << field;
        FreeBreakList(list);
    }
}

} // namespace

namespace {

// A report of the sales grouped by town (a leading and a trailing band of
// the group, 100 units each, around a body row of 200) on pages 2000 units
// high: the rows stand in found-set order, each with the bands of the groups
// that open or close at its record, a group's first row marked as a
// beginning; the whole set fits one page, which is the last.
TEST_F(SummaryComputeTest, ReportPagesShowEachGroupBetweenItsBands) {
    const FieldID place = Calc("Place", "TOWN");
    ASSERT_NE(place, 0u);
    exprSetCase(
        JoinGetCalcFieldInfo(join_, place)->code, [](uint32_t, int32_t *flag, void *) { *flag = 0; }, nullptr);
    AddPanel(kPanelFieldBreak | kPanelTop, int32_t(place));
    AddPanel(kPanelFieldBreak | kPanelTrailing | kPanelBottom, int32_t(place));
    root_.panels[0].size = root_.panels[1].size = 100;
    root_.rect = RECT{0, 0, 1000, 400};
    ASSERT_EQ(Rebuild(), 1);
    ReportView report(this, 2000);
    DocumentData &doc = report.doc;
    ASSERT_NE(OpenReportPages(&doc), nullptr);
    EXPECT_EQ(LayOutPage(&doc, 1, false, true), 1);
    const PageEntryHead *page = GetPageEntry(&doc, 1);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->rows, nullptr);
    // Groups: no town 0-1, Bonn 2-4, Koeln 5-6 (bit 1 leading, bit 2 trailing).
    std::vector<uint32_t> bits;
    std::vector<int32_t> heights;
    std::vector<bool> begins;
    for (const PageRow &r : page->rows->rows) {
        bits.push_back(r.panelBits);
        heights.push_back(r.rect.bottom - r.rect.top);
        begins.push_back(r.flags & kRowBegins);
    }
    EXPECT_EQ(bits, (std::vector<uint32_t>{1, 2, 1, 0, 2, 1, 2}));
    EXPECT_EQ(heights, (std::vector<int32_t>{300, 300, 300, 200, 300, 300, 300}));
    EXPECT_EQ(begins, (std::vector<bool>{true, false, true, false, false, true, false}));
    EXPECT_EQ(PageCacheOf(&doc)->lastPage, 1);
    EXPECT_EQ(EstimateScrollPages(&doc, 7), 1);
}

TEST_F(SummaryComputeTest, PageDownTurnsTheReportsPagesToTheLastAndBack) {
    ASSERT_EQ(GroupByTown(), 1);
    ReportView report(this, 900); // two rows a page at most
    ViewData &view = report.view;
    DocumentData &doc = report.doc;
    RecordViewHooks &h = RecordViewServices();
    const RecordViewHooks saved = h;
    h.openReportPages = [] { return OpenReportPages(Doc()) != nullptr; };
    ASSERT_TRUE(ReportPagesShown());
    // Down page by page: each page starts at a later record; past the last
    // nothing moves.
    std::vector<uint16_t> pages{std::max<uint16_t>(doc.currentPage, 1)};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(ScrollReportPages(SB_PAGEDOWN, 0), 1);
        if (doc.currentPage == pages.back())
            break;
        pages.push_back(doc.currentPage);
    }
    ASSERT_GT(pages.size(), 2u);
    EXPECT_EQ(pages.back(), PageCacheOf(&doc)->lastPage);
    for (size_t i = 1; i < pages.size(); ++i)
        EXPECT_EQ(pages[i], pages[i - 1] + 1);
    std::vector<std::vector<uint8_t>> starts;
    for (uint16_t p : pages) {
        PageEntryHead *e = GetPageEntry(&doc, p);
        ASSERT_NE(e, nullptr);
        starts.emplace_back(e->startRecord(), e->startRecord() + PageCacheOf(&doc)->recordSize);
    }
    EXPECT_EQ(std::set<std::vector<uint8_t>>(starts.begin(), starts.end()).size(), starts.size());
    EXPECT_EQ(ShowReportPage(pages.back() + 1u), 0);
    EXPECT_EQ(doc.currentPage, pages.back());
    // Up, the first page, the last page, a thumb position.
    EXPECT_EQ(ScrollReportPages(SB_PAGEUP, 0), 1);
    EXPECT_EQ(doc.currentPage, pages.back() - 1);
    EXPECT_EQ(ScrollReportPages(SB_TOP, 0), 1);
    EXPECT_EQ(doc.currentPage, 1);
    EXPECT_EQ(ScrollReportPages(SB_PAGEUP, 0), 1);
    EXPECT_EQ(doc.currentPage, 1);
    EXPECT_EQ(ScrollReportPages(SB_BOTTOM, 0), 1);
    EXPECT_EQ(doc.currentPage, pages.back());
    EXPECT_EQ(ShowReportPage(2), 1);
    EXPECT_EQ(doc.currentPage, 2);
    // A form, or design, turns no report pages.
    view.viewFlags = kViewKindForm;
    EXPECT_FALSE(ReportPagesShown());
    EXPECT_EQ(ScrollReportPages(SB_PAGEDOWN, 0), 0);
    view.viewFlags = kViewKindReport;
    doc.modeWord |= kModeDesign;
    EXPECT_EQ(ScrollReportPages(SB_PAGEDOWN, 0), 0);
    EXPECT_EQ(doc.currentPage, 2);
    h = saved;
}

// Deleting the shown record of a report: the pages are laid out afresh
// over the records left, and the next record (after the last one the one
// before, its number one lower) becomes the current record on its row.
TEST_F(SummaryComputeTest, DeletingOnAReportShowsTheNeighbourOnItsRow) {
    ASSERT_EQ(GroupByTown(), 1);
    ReportView report(this, 900); // two rows a page at most
    DocumentData &doc = report.doc;
    RecordViewHooks &h = RecordViewServices();
    const RecordViewHooks saved = h;
    h.openReportPages = [] { return OpenReportPages(Doc()) != nullptr; };
    ASSERT_TRUE(ReportPagesShown());
    // The place deleted in the set left, the place shown after, the
    // number shown after (the number before is the place deleted + 1).
    struct Case {
        int32_t deleted, shownAt, number;
    };
    const Case cases[] = {{0, 0, 1}, {3, 3, 4}, {4, 3, 4}, {1, 1, 2}};
    int32_t left = int32_t(kSalesRows.size());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.deleted);
        // The record to delete is made current where it stands.
        ASSERT_EQ(ScrollReportPages(SB_BOTTOM, 0), 1);
        const uint16_t lastBefore = PageCacheOf(&doc)->lastPage;
        PagePosition place{};
        for (uint16_t p = 1; p <= lastBefore && !place.page && LayOutPage(&doc, p, false, true); ++p)
            if (const PageRow *row = RowOfRecord(&doc, p, Show(c.deleted)))
                place = PagePosition{p, 0, row->rect.left, row->rect.top};
        ASSERT_NE(place.page, 0);
        ASSERT_EQ(ShowRecordAtPlacement(Show(c.deleted), place, 0), 1);
        ASSERT_EQ(ShowReportPage(place.page), 1);
        ASSERT_TRUE(JoinRecordsEqual(CurrentRecord(), Show(c.deleted), kSalesTable));
        doc.shownRecordNumber = c.deleted + 1;
        ASSERT_EQ(DeleteRecords(IDM_DELETE_RECORD, 1), 1);
        --left;
        int32_t count = -1;
        GetFoundSetCount(sales_set_, &count, 0);
        EXPECT_EQ(count, left);
        AJoinRecord *current = CurrentRecord();
        ASSERT_NE(current, nullptr);
        EXPECT_TRUE(JoinRecordsEqual(current, Show(c.shownAt), kSalesTable));
        EXPECT_EQ(doc.shownRecordNumber, c.number);
        // Fresh pages: their rows hold exactly the records left, and the
        // current record sits on the row its placement names.
        const PageCache *cache = PageCacheOf(&doc);
        ASSERT_NE(cache, nullptr);
        size_t rows = 0;
        for (uint32_t p = 1; LayOutPage(&doc, p, false, true); ++p)
            rows += GetPageEntry(&doc, p)->rows->rows.size();
        EXPECT_EQ(rows, size_t(left));
        EXPECT_LE(PageCacheOf(&doc)->lastPage, lastBefore);
        EXPECT_LE(doc.currentPage, PageCacheOf(&doc)->lastPage);
        const PagePosition at = doc.instancePlacement;
        const PageRow *row = RowOfRecord(&doc, at.page, current);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->rect.top, at.y);
    }
    h = saved;
}

// The view's vertical bar spans the report's pages in scrollPages slices:
// the estimate comes from the found set's count until the last page is
// known, each page has its own thumb position further down, and a thumb
// moved to a page's position shows that page.
// The current record of a report carries an inverted blue frame around its
// row: a move takes it off the old row and draws it on the new one (the
// new row's page shown); the marks going with a redraw draw it again.
TEST_F(SummaryComputeTest, TheCurrentRecordsFrameFollowsItFromRowToRow) {
    ASSERT_EQ(GroupByTown(), 1);
    BrowsedReport report(this, 1300); // records 0 and 1 on page 1
    DocumentData &doc = report.doc;
    HWND window = FramesWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(ReportPagesShown());
    // Where a record of the set stands, and its frame there.
    auto placeOf = [&](int32_t position) { return PlaceOf(doc, position); };
    auto frameOf = [&](int32_t position) {
        const PagePosition at = placeOf(position);
        RECT r = DocRectToDevice(RowOfRecord(&doc, at.page, Show(position))->rect);
        InflateRect(&r, 1, 1);
        return r;
    };
    auto framesDrawn = [](auto f) { return FramesDrawn(f); };
    auto shownFrame = [](const PagePosition *at) { return CurrentRecordFrameRect(nullptr, at, nullptr); };
    auto same = [](const std::vector<RECT> &a, const std::vector<RECT> &b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                                  [](const RECT &x, const RECT &y) { return EqualRect(&x, &y) != 0; });
    };
    const PagePosition first = placeOf(0), next = placeOf(1), later = placeOf(5);
    ASSERT_EQ(first.page, 1);
    ASSERT_EQ(next.page, 1);
    ASSERT_GT(later.page, 1);
    ASSERT_EQ(ShowReportPage(1), 1);
    ASSERT_EQ(ShowRecordAtPlacement(Show(0), first, 0), 1);
    const RECT atFirst = frameOf(0), atNext = frameOf(1);
    EXPECT_TRUE(same({shownFrame(nullptr)}, {atFirst}));

    // A move: off the old row, on the new one; the instance's place and
    // area code become the current record's.
    RecordInstance instance{};
    instance.record = Show(1);
    instance.container = &root_;
    instance.placement = next;
    instance.areaCode = 7;
    EXPECT_TRUE(same(framesDrawn([&] { EXPECT_EQ(ShowRecordAtPlacement(instance, 0), 1); }), {atFirst, atNext}));
    EXPECT_TRUE(JoinRecordsEqual(CurrentRecord(), Show(1), kSalesTable));
    EXPECT_EQ(doc.instancePlacement.y, next.y);
    EXPECT_EQ(doc.focusAreaCode, 7);
    // The same instance again does not move: no frame drawn, its area code
    // taken over.
    instance.record = Show(1);
    instance.areaCode = 9;
    EXPECT_TRUE(same(framesDrawn([&] { EXPECT_EQ(ShowRecordAtPlacement(instance, 0), 1); }), {}));
    EXPECT_EQ(doc.focusAreaCode, 9);
    // A record on a later page: that page is shown and the frame drawn there.
    EXPECT_EQ(framesDrawn([&] { EXPECT_EQ(ShowRecordAtPlacement(Show(5), later, 0), 1); }).size(), 2u);
    EXPECT_EQ(doc.currentPage, later.page);
    const RECT atLater = frameOf(5);
    EXPECT_TRUE(same({shownFrame(nullptr)}, {atLater}));
    // Not on the page shown, or in a form: no frame.
    EXPECT_TRUE(same({shownFrame(&first)}, {RECT{}}));
    report.view.viewFlags = kViewKindForm;
    EXPECT_TRUE(same(framesDrawn([] { ToggleCurrentRecordFrame(nullptr, nullptr, nullptr); }), {}));
    report.view.viewFlags = kViewKindReport;

    // Marks cleared with a redraw draw the frame again; without, nothing.
    for (int redraw : {1, 0}) {
        ASSERT_EQ(ToggleRecordMark(Show(6), &root_, 1), 1);
        const auto frames = framesDrawn([&] { ClearMarkedRecords(redraw); });
        EXPECT_TRUE(same(frames, redraw ? std::vector<RECT>{atLater} : std::vector<RECT>{})) << redraw;
        EXPECT_EQ(doc.markedRecords, nullptr);
    }

    // An edited record is written before another row becomes current; the
    // display is rebuilt and the new row's page shown.
    report.doc.join = join_;
    ASSERT_NE(placeOf(6).page, 0);
    int32_t status = 0;
    ASSERT_NE(PrepareFieldChange(CurrentRecord(), kSaleAmount, nullptr, nullptr, &status), 0);
    FieldConversion conversion{};
    ASSERT_EQ(SetRecordFieldValue(CurrentRecord(), kSaleAmount, "101", &conversion, 0), 0);
    const PagePosition sixth = placeOf(6);
    EXPECT_EQ(ShowRecordAtPlacement(Show(6), sixth, 1), 1);
    EXPECT_TRUE(JoinRecordsEqual(CurrentRecord(), Show(6), kSalesTable));
    EXPECT_EQ(doc.currentPage, sixth.page);
    EXPECT_EQ(doc.instancePlacement.y, sixth.y);
    EXPECT_DOUBLE_EQ(Number(kSaleAmount, Show(5)), 101);
    ASSERT_EQ(ShowRecordAtPlacement(Show(5), later, 0), 1);

    // A refused commit moves nothing and draws nothing.
    doc.focusObject = 1;
    RecordViewServices().endFocusFieldEdit = [](int) { return 0; };
    EXPECT_TRUE(same(framesDrawn([&] { EXPECT_EQ(ShowRecordAtPlacement(Show(0), first, 1), 0); }), {}));
    EXPECT_TRUE(JoinRecordsEqual(CurrentRecord(), Show(5), kSalesTable));
    EXPECT_EQ(doc.currentPage, later.page);
    doc.focusObject = 0;
    AppState().currentViewWindow = HWND();
    DestroyWindow(window);
}

// A press on a report row that no object takes picks the row's record; with
// Ctrl or Shift it marks (and unmarks) the row instead, drawing its frame;
// the current row, a point beside the rows and a refused commit move nothing.
TEST_F(SummaryComputeTest, APressOnAReportRowPicksOrMarksItsRecord) {
    ASSERT_EQ(GroupByTown(), 1);
    BrowsedReport report(this, 1300); // records 0 and 1 on page 1
    DocumentData &doc = report.doc;
    HWND window = FramesWindow();
    ASSERT_TRUE(window);
    ASSERT_EQ(ShowReportPage(1), 1);
    const PagePosition first = PlaceOf(doc, 0), second = PlaceOf(doc, 1);
    ASSERT_EQ(first.page, 1);
    ASSERT_EQ(second.page, 1);
    ASSERT_EQ(ShowRecordAtPlacement(Show(0), first, 0), 1);
    doc.shownRecordNumber = 1;
    // A point inside a record's row (its lower right part: below the band
    // that opens the group), and that row's frame.
    auto pointIn = [&](int32_t position) {
        const RECT r = DocRectToDevice(RowOfRecord(&doc, 1, Show(position))->rect);
        return POINT{r.right - 3, r.bottom - 3};
    };
    auto frameOf = [&](int32_t position) {
        RECT r = DocRectToDevice(RowOfRecord(&doc, 1, Show(position))->rect);
        InflateRect(&r, 1, 1);
        return r;
    };
    auto framesDrawn = [](auto f) { return FramesDrawn(f); };
    auto isCurrent = [&](int32_t position) { return JoinRecordsEqual(CurrentRecord(), Show(position), kSalesTable); };

    // The instance under a point: the row's record, placement and rectangle.
    RecordInstance hit{};
    const POINT inSecond = pointIn(1);
    ASSERT_EQ(FindInstanceAtPoint(nullptr, PagePosition{}, inSecond.x, inSecond.y, &hit), 1);
    EXPECT_TRUE(JoinRecordsEqual(static_cast<AJoinRecord *>(hit.record), Show(1), kSalesTable));
    EXPECT_EQ(hit.container, &root_);
    EXPECT_EQ(hit.placement.page, 1);
    EXPECT_EQ(hit.placement.y, second.y);
    EXPECT_EQ(hit.areaCode, kAreaContainerBody);
    FreeIfSet(hit.record);
    // Another container is not shown in report rows.
    PanelContainer other{};
    EXPECT_EQ(FindInstanceAtPoint(&other, PagePosition{}, inSecond.x, inSecond.y, &hit), 0);

    struct Case {
        const char *what;
        POINT at;
        WPARAM keys;
        int result;
        int32_t current;         // the current record's position after the press
        int32_t marked;          // CountMarkedRecords after it
        std::vector<RECT> drawn; // the frames drawn
    };
    const POINT inFirst = pointIn(0);
    const RECT page = DocRectToDevice(RECT{0, 0, 1000, 1300});
    const Case cases[] = {
        {"the current row", inFirst, 0, 1, 0, 0, {}},
        {"Ctrl on the current row", inFirst, MK_CONTROL, 1, 0, 0, {}},
        {"Ctrl on another row marks it", inSecond, MK_CONTROL, 1, 0, 1, {frameOf(1)}},
        {"Shift on it again unmarks it", inSecond, MK_SHIFT, 1, 0, 0, {frameOf(1)}},
        {"beside the rows", POINT{page.right + 50, inSecond.y}, 0, 0, 0, 0, {}},
        {"a plain press picks the row", inSecond, 0, 1, 1, 0, {frameOf(0), frameOf(1)}},
        {"and back", inFirst, 0, 1, 0, 0, {frameOf(1), frameOf(0)}},
    };
    for (const Case &c : cases) {
        if (!c.keys)
            ClearMarkedRecords(0); // as a plain press does before it looks for a row
        const auto drawn = framesDrawn([&] { EXPECT_EQ(PickReportRow(c.at.x, c.at.y, c.keys), c.result) << c.what; });
        EXPECT_TRUE(isCurrent(c.current)) << c.what;
        EXPECT_EQ(CountMarkedRecords(), c.marked) << c.what;
        EXPECT_EQ(drawn.size(), c.drawn.size()) << c.what;
        for (size_t i = 0; i < std::min(drawn.size(), c.drawn.size()); ++i)
            EXPECT_TRUE(EqualRect(&drawn[i], &c.drawn[i])) << c.what << " " << i;
    }
    // A repaint of the page draws the current record's frame again over
    // the rows it painted; once the frame is forgotten (a rebuilt display)
    // it does not.
    auto repaintFrames = [&] {
        return framesDrawn([&] { PaintViewObjects(page, PaintObjectCallback, kWalkPaint, 1); });
    };
    const auto repainted = repaintFrames();
    ASSERT_EQ(repainted.size(), 1u);
    EXPECT_TRUE(EqualRect(&repainted[0], &cases[6].drawn[1]));
    ForgetCurrentRecordFrame();
    EXPECT_TRUE(repaintFrames().empty());
    ShowCurrentRecordFrame(true);
    EXPECT_EQ(repaintFrames().size(), 1u);
    // A marked row's frame is drawn again too, the current row's once.
    ASSERT_EQ(PickReportRow(inSecond.x, inSecond.y, MK_CONTROL), 1);
    auto sameFrames = [](const std::vector<RECT> &a, const std::vector<RECT> &b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                                  [](const RECT &x, const RECT &y) { return EqualRect(&x, &y) != 0; });
    };
    EXPECT_TRUE(sameFrames(repaintFrames(), {frameOf(1), frameOf(0)}));
    // All marked: every row of the page, the current one last.
    ASSERT_EQ(ToggleRecordMark(nullptr, &root_, 1), 1);
    std::vector<RECT> everyRow;
    for (int32_t i = 1; RowOfRecord(&doc, 1, Show(i)); ++i)
        everyRow.push_back(frameOf(i));
    everyRow.push_back(frameOf(0));
    EXPECT_GT(everyRow.size(), 2u);
    EXPECT_TRUE(sameFrames(repaintFrames(), everyRow));
    ClearMarkedRecords(0);
    EXPECT_TRUE(sameFrames(repaintFrames(), {frameOf(0)}));
    // A pick moves the placement and leaves the shown number to be counted.
    EXPECT_EQ(doc.instancePlacement.y, first.y);
    EXPECT_EQ(doc.shownRecordNumber, -1);
    // A copy of the current record is not marked in its own container.
    AJoinRecord *copy = CopyOfRecord(CurrentRecord());
    ASSERT_TRUE(copy);
    EXPECT_EQ(ToggleRecordMark(copy, &root_, 0), 0);
    FreeIfSet(copy);

    // A refused commit keeps the current record and marks nothing.
    doc.focusObject = 1;
    RecordViewServices().endFocusFieldEdit = [](int) { return 0; };
    for (WPARAM keys : {WPARAM(0), WPARAM(MK_CONTROL)}) {
        EXPECT_EQ(PickReportRow(inSecond.x, inSecond.y, keys), 0) << keys;
        EXPECT_TRUE(isCurrent(0)) << keys;
        EXPECT_EQ(CountMarkedRecords(), 0) << keys;
    }
    doc.focusObject = 0;
    AppState().currentViewWindow = HWND();
    DestroyWindow(window);
}

// Next, Previous, First and Last on a report move the current record from
// row to row, the page of its row shown and the record number following.
TEST_F(SummaryComputeTest, RecordMovesOnAReportGoFromRowToRow) {
    ASSERT_EQ(GroupByTown(), 1);
    BrowsedReport report(this, 1300);
    DocumentData &doc = report.doc;
    ASSERT_TRUE(ReportPagesShown());
    // The page of each record's row.
    std::vector<uint16_t> pageOf;
    for (int32_t i = 0; i < int32_t(kSalesRows.size()); ++i)
        pageOf.push_back(PlaceOf(doc, i).page);
    ASSERT_GT(pageOf.back(), 2);
    auto at = [&](int32_t position, int32_t number) {
        EXPECT_TRUE(JoinRecordsEqual(CurrentRecord(), Show(position), kSalesTable)) << position;
        EXPECT_EQ(doc.currentPage, pageOf[size_t(position)]) << position;
        EXPECT_EQ(doc.instancePlacement.page, pageOf[size_t(position)]) << position;
        EXPECT_EQ(doc.shownRecordNumber, number) << position;
    };
    ASSERT_EQ(ShowReportPage(1), 1);
    // No current record: the moves are not offered.
    EXPECT_EQ(RecordCommandEnabled(IDM_NEXT_RECORD), 0);
    ASSERT_EQ(ShowRecordAtPlacement(Show(0), PagePosition{1, 0, 0, 0}, 0), 1);
    doc.shownRecordNumber = 1;
    // With one, the moves are, and deleting it (with the marked rows);
    // the other record commands stay the forms'.
    for (UINT id : {IDM_NEXT_RECORD, IDM_PREVIOUS_RECORD, IDM_FIRST_RECORD, IDM_LAST_RECORD, IDM_GO_TO_RECORD,
                    IDM_DELETE_RECORD, IDM_DELETE_RECORD_2, IDM_SELECT_ALL})
        EXPECT_EQ(RecordCommandEnabled(id), 1) << id;
    EXPECT_EQ(RecordCommandEnabled(IDM_NEW_RECORD), 0);
    EXPECT_EQ(RecordCommandEnabled(IDM_DUPLICATE_RECORD), 0);
    EXPECT_EQ(RecordCommandEnabled(IDM_DELETE_FOUND_RECORDS), 0);
    for (int32_t i = 1; i < int32_t(kSalesRows.size()); ++i) {
        EXPECT_EQ(GoToNextRecord(), 1) << i;
        at(i, i + 1);
    }
    const int32_t last = int32_t(kSalesRows.size()) - 1;
    EXPECT_EQ(GoToNextRecord(), 0); // past the end nothing moves
    at(last, last + 1);
    EXPECT_EQ(GoToPreviousRecord(), 1);
    at(last - 1, last);
    EXPECT_EQ(GoToFirstRecord(), 1);
    at(0, 1);
    EXPECT_EQ(GoToPreviousRecord(), 0);
    at(0, 1);
    EXPECT_EQ(GoToLastRecord(), 1);
    at(last, last + 1);
    // Go to a record number: there, back and on; the number shown or one
    // past the set moves nothing.
    EXPECT_EQ(MoveToRecordNumber(3), 1);
    at(2, 3);
    EXPECT_EQ(MoveToRecordNumber(3), 0);
    EXPECT_EQ(MoveToRecordNumber(int32_t(kSalesRows.size()) + 1), 0);
    at(2, 3);
    EXPECT_EQ(MoveToRecordNumber(6), 1);
    at(5, 6);
    // A page and an offset on it: the record that many after the page's
    // first one; a page past the last moves nothing.
    const uint16_t page = pageOf[5];
    int32_t firstOnPage = 0;
    while (pageOf[size_t(firstOnPage)] != page)
        ++firstOnPage;
    ASSERT_LT(firstOnPage + 1, int32_t(kSalesRows.size()));
    ASSERT_EQ(pageOf[size_t(firstOnPage + 1)], page);
    EXPECT_EQ(GoToRecordNumber(page, 1), 1);
    EXPECT_TRUE(JoinRecordsEqual(CurrentRecord(), Show(firstOnPage + 1), kSalesTable));
    EXPECT_EQ(doc.currentPage, page);
    EXPECT_EQ(GoToRecordNumber(pageOf.back() + 1, 0), 0);
    EXPECT_TRUE(JoinRecordsEqual(CurrentRecord(), Show(firstOnPage + 1), kSalesTable));
}

// A report's preview has no current record: Last shows the last page, Go To
// a page number (asked without a maximum) shows that page; the other moves
// are not offered and a page past the last shows nothing new.
// An object redrawn on a report in browse is drawn in every row of the
// page that shows it, at that row's place and with that row's record: the
// body's box in each row below the band, the band's box only where a town
// begins (letter case counts); a rectangle that meets one row draws only there.
struct RowVisit {
    uint16_t index;
    int32_t originY;
    double amount;
};
std::vector<RowVisit> g_rowVisits;

// An object table of the report's own for the test's objects, freed with it.
struct ReportObjects {
    ViewData &view;
    explicit ReportObjects(ViewData &v) : view(v) { view.objectTable = CreateObjectTable(); }
    ~ReportObjects() { FreeObjectTable(std::exchange(view.objectTable, nullptr)); }
};

TEST_F(SummaryComputeTest, AnObjectRedrawnOnAReportIsDrawnAtEachRowsPlace) {
    ASSERT_EQ(GroupByTown(), 1); // a band of 100 over a body of 300
    BrowsedReport report(this, 3000);
    ReportObjects table(report.view);
    ASSERT_NE(report.view.objectTable, nullptr);
    ASSERT_TRUE(ReportPagesShown());
    DesignObject templ{};
    templ.proc = RectObjectProc;
    templ.rect = RECT{160, 16, 480, 80};
    const uint16_t body = AddDesignObject(templ, 0, AreaRef{kAreaContainerBody, &root_});
    const uint16_t band = AddDesignObject(templ, 0, AreaRef{root_.panels[0].code, &root_});
    ASSERT_NE(body, 0);
    ASSERT_NE(band, 0);
    auto walk = [](const RECT &rect) {
        g_rowVisits.clear();
        WalkObjectsForDrawing(rect, 0, [](uint16_t index, uintptr_t value) {
            const auto *instance = reinterpret_cast<const RecordInstance *>(value);
            const void *v = GetRecordFieldValue(kSaleAmount, static_cast<AJoinRecord *>(instance->record));
            g_rowVisits.push_back(
                RowVisit{index, GetAreaOrigin()->y,
                         v ? std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))) : NAN});
        });
        return g_rowVisits;
    };
    // Every row is on page 1: the band opens rows 0 (no town), 2 (Bonn),
    // 3 (BONN), 4 (bonn) and 5 (Koeln).
    std::vector<RowVisit> expected;
    int32_t top = 0;
    for (int32_t i = 0; i < int32_t(kSalesRows.size()); ++i) {
        const bool opens = i != 1 && i != 6;
        const double amount = std::get<1>(kSalesRows[size_t(i)]);
        expected.push_back(RowVisit{body, top + (opens ? 100 : 0), amount});
        if (opens)
            expected.push_back(RowVisit{band, top, amount});
        top += opens ? 400 : 300;
    }
    const std::vector<RowVisit> all = walk(RECT{0, 0, 1000, 1000});
    ASSERT_EQ(all.size(), expected.size());
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i].index, expected[i].index);
        EXPECT_EQ(all[i].originY, expected[i].originY);
        EXPECT_DOUBLE_EQ(all[i].amount, expected[i].amount);
    }
    // The second row (300 high, from 400) only.
    const std::vector<RowVisit> one = walk(DocRectToDevice(RECT{0, 420, 1000, 680}));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].index, body);
    EXPECT_EQ(one[0].originY, 400);
    EXPECT_DOUBLE_EQ(one[0].amount, 3);
}

// A press on a report page in browse hits the object under it in the row
// it lies in, with that row's record and placement: the topmost of two
// overlapping objects first, then the one below it; a band's object in the
// row its band opens; nothing between the objects.
TEST_F(SummaryComputeTest, AFieldHitOnAReportTakesTheRowUnderThePoint) {
    ASSERT_EQ(GroupByTown(), 1); // a band of 100 over a body of 300
    BrowsedReport report(this, 3000);
    ReportObjects table(report.view);
    ASSERT_NE(report.view.objectTable, nullptr);
    ASSERT_TRUE(ReportPagesShown());
    DesignObject templ{};
    templ.proc = RectObjectProc;
    templ.rect = RECT{160, 16, 480, 80};
    const uint16_t body = AddDesignObject(templ, 0, AreaRef{kAreaContainerBody, &root_});
    templ.rect = RECT{400, 40, 600, 120};
    const uint16_t over = AddDesignObject(templ, 0, AreaRef{kAreaContainerBody, &root_});
    templ.rect = RECT{160, 16, 480, 80};
    const uint16_t band = AddDesignObject(templ, 0, AreaRef{root_.panels[0].code, &root_});
    // Strip objects, drawn at their strips' places under the rows: one
    // beside the rows' objects, one under the first row's body object, and
    // one of the second pair over the first (a preview's alone).
    const auto inStrip = [&](uint16_t code, RECT doc) {
        const RECT strip = GetAreaRect(AreaRef{code, nullptr});
        OffsetRect(&doc, -strip.left, -strip.top);
        templ.rect = doc;
        return AddDesignObject(templ, 0, AreaRef{code, nullptr});
    };
    const uint16_t beside = inStrip(1, RECT{700, 10, 800, 60});
    const uint16_t underBody = inStrip(2, RECT{180, 120, 300, 170});
    const uint16_t previewOnly = inStrip(3, RECT{700, 10, 800, 60});
    ASSERT_TRUE(body && over && band && beside && underBody && previewOnly);
    // Rows: 0 from 0 (its band, then its body from 100), 1 from 400.
    struct Case {
        const char *what;
        POINT doc;
        std::vector<uint16_t> hits; // topmost first, then below it
        int32_t position;           // the rows' record
        int32_t rowTop;
        bool preview = false;
    };
    const Case cases[] = {
        {"two objects of the second row", {450, 460}, {over, body}, 1, 400},
        {"the first row's body object over a strip object", {200, 140}, {body, underBody}, 0, 0},
        {"the band the first row opens", {200, 40}, {band}, 0, 0},
        {"the second row beside its objects", {100, 600}, {}, 1, 400},
        {"a top strip object beside the rows", {750, 30}, {beside}, 0, 0},
        {"the same in a preview, under the second pair's", {750, 30}, {previewOnly, beside}, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        report.doc.modeWord =
            uint16_t(c.preview ? report.doc.modeWord | kModePreview : report.doc.modeWord & ~kModePreview);
        const Placement current = report.doc.instancePlacement;
        const RECT device = DocRectToDevice(RECT{c.doc.x, c.doc.y, c.doc.x + 1, c.doc.y + 1});
        RecordInstance hit{};
        hit.objectIndex = kHitFromTop;
        std::vector<uint16_t> hits;
        while (HitTestFieldAt(HWND(), device.left, device.top, &hit, nullptr)) {
            hits.push_back(hit.objectIndex);
            const uint16_t code = ObjectAt(hit.objectIndex)->area.code;
            EXPECT_EQ(hit.areaCode, code);
            if (code >= 1 && code <= 4) {
                // No record's field: the current record instance's place.
                EXPECT_EQ(hit.fieldId, 0u);
                EXPECT_EQ(hit.container, nullptr);
                EXPECT_EQ(hit.placement.page, current.page);
                EXPECT_EQ(hit.placement.y, current.y);
            } else {
                EXPECT_TRUE(JoinRecordsEqual(static_cast<AJoinRecord *>(hit.record), Show(c.position), kSalesTable));
                EXPECT_EQ(hit.container, &root_);
                EXPECT_EQ(hit.placement.page, 1);
                EXPECT_EQ(hit.placement.y, c.rowTop);
            }
            hit.record = FreeIfSet(hit.record);
            if (hits.size() > 3)
                break;
        }
        EXPECT_EQ(hits, c.hits);
    }
    report.doc.modeWord &= uint16_t(~kModePreview);
}

TEST_F(SummaryComputeTest, APreviewOfAReportTurnsItsPages) {
    ASSERT_EQ(GroupByTown(), 1);
    BrowsedReport report(this, 1300);
    DocumentData &doc = report.doc;
    doc.modeWord |= kModePreview;
    ASSERT_TRUE(ReportPagesShown());
    ASSERT_EQ(CurrentRecord(), nullptr);
    const uint16_t lastPage = PlaceOf(doc, int32_t(kSalesRows.size()) - 1).page;
    ASSERT_GT(lastPage, 2);
    ASSERT_EQ(ShowReportPage(1), 1);
    struct Enabled {
        UINT id;
        int enabled;
    };
    for (const Enabled &c : {Enabled{IDM_LAST_RECORD, 1}, Enabled{IDM_GO_TO_RECORD, 1}, Enabled{IDM_NEXT_RECORD, 0},
                             Enabled{IDM_PREVIOUS_RECORD, 0}, Enabled{IDM_FIRST_RECORD, 0}})
        EXPECT_EQ(RecordCommandEnabled(c.id), c.enabled) << c.id;
    EXPECT_EQ(GoToLastRecord(), 1);
    EXPECT_EQ(doc.currentPage, lastPage);
    EXPECT_EQ(GoToRecordNumber(2, 0), 1);
    EXPECT_EQ(doc.currentPage, 2);
    EXPECT_EQ(GoToRecordNumber(lastPage + 1, 0), 0);
    EXPECT_EQ(GoToRecordNumber(0, 0), 0);
    EXPECT_EQ(doc.currentPage, 2);
    EXPECT_EQ(CurrentRecord(), nullptr);
    // Go To: the page number dialog without a maximum.
    static uint32_t asked[2];
    RecordViewServices().runNumberDialog = [](uint32_t maximum, uint16_t templateId) -> uint32_t {
        asked[0] = maximum;
        asked[1] = templateId;
        return 3;
    };
    GoToRecordCommand(HWND());
    EXPECT_EQ(asked[0], uint32_t(-1));
    EXPECT_EQ(asked[1], uint32_t(IDD_NUMBER_WITHOUT_MAXIMUM));
    EXPECT_EQ(doc.currentPage, 3);
    // Nothing to delete in a preview.
    EXPECT_EQ(RecordCommandEnabled(IDM_DELETE_RECORD), 0);
    EXPECT_EQ(RecordCommandEnabled(IDM_SELECT_ALL), 0);
    // Out of the preview the moves need a current record again.
    doc.modeWord &= uint16_t(~kModePreview);
    EXPECT_EQ(RecordCommandEnabled(IDM_LAST_RECORD), 0);
}

// Page views take finds as forms do, in browse and in find mode; a chart
// (which shares the report bit) and a form shown as a worksheet do not.
TEST_F(SummaryComputeTest, ReportsAndLabelsOfferTheFindCommands) {
    BrowsedReport report(this, 1300);
    struct Case {
        uint16_t kind;
        uint16_t mode;
        int enabled;
    };
    const Case cases[] = {
        {kViewKindReport, 0, 1},
        {kViewKindReport, kModeFind, 1},
        {kViewKindColumns, kModeFind, 1},
        {kViewKindChart, kModeFind, 0},
        {kViewKindForm | kViewKindWorksheet, kModeFind, 0},
    };
    const uint16_t kept = report.view.viewFlags, keptMode = report.doc.modeWord;
    for (const Case &c : cases) {
        report.view.viewFlags = uint16_t((kept & ~kViewKindMask) | c.kind);
        report.doc.modeWord = uint16_t(keptMode | c.mode);
        for (UINT id : {IDM_FIND, IDM_FIND_STORED, IDM_SHOW_ALL_RECORDS, IDM_SHOW_ALL_RECORDS_2, IDM_ENTER_RECORD})
            EXPECT_EQ(RecordCommandEnabled(id), c.enabled) << c.kind << " " << c.mode << " " << id;
        // Design still offers none of them.
        report.doc.modeWord |= kModeDesign;
        EXPECT_EQ(RecordCommandEnabled(IDM_FIND), 0) << c.kind;
    }
    report.view.viewFlags = kept;
    report.doc.modeWord = keptMode;
}

TEST_F(SummaryComputeTest, TheScrollBarSpansTheReportsPages) {
    AddPanel(kPanelFieldBreak | kPanelTop, int32_t(kSaleTown));
    root_.panels[0].size = 1000;
    root_.rect = RECT{0, 0, 1000, 4000};
    ASSERT_EQ(Rebuild(), 1);
    ReportView report(this, 9000);
    report.view.pageHeight = 9000;
    DocumentData &doc = report.doc;
    doc.modeWord |= kModeRecordsShown;
    HWND window =
        CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(), HINSTANCE(), nullptr);
    HWND bar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | SBS_VERT, 0, 0, 10, 10, window,
                               HMENU(uintptr_t(kViewVerticalBarId)), HINSTANCE(), nullptr);
    ASSERT_TRUE(window && bar);
    AppState().currentViewWindow = window;
    RecordViewHooks &h = RecordViewServices();
    const RecordViewHooks saved = h;
    h.openReportPages = [] { return OpenReportPages(Doc()) != nullptr; };

    // Before the end is seen: 7 records at 9000 / 4000 = 2 rows a page
    // estimate 7 / 2 + 1 = 4 pages.
    UpdatePageScrollRange(true);
    EXPECT_EQ(doc.currentPage, 1);
    EXPECT_EQ(doc.scrollPages, 4);
    // At the end the last page is known and the estimate becomes it.
    EXPECT_EQ(ScrollReportPages(SB_BOTTOM, 0), 1);
    const uint16_t last = PageCacheOf(&doc)->lastPage;
    ASSERT_GT(last, 2);
    EXPECT_EQ(doc.scrollPages, last);
    EXPECT_EQ(doc.currentPage, last);
    int low = 0, high = 0;
    GetScrollRange(bar, SB_CTL, &low, &high);
    EXPECT_GT(high, 0);
    std::vector<int> thumbs;
    for (uint16_t p = 1; p <= last; ++p) {
        ASSERT_EQ(ShowReportPage(p), 1);
        thumbs.push_back(GetScrollPos(bar, SB_CTL));
    }
    for (size_t i = 1; i < thumbs.size(); ++i)
        EXPECT_GT(thumbs[i], thumbs[i - 1]) << i;
    for (uint16_t p = last; p >= 1; --p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(ScrollReportPages(SB_THUMBPOSITION, thumbs[p - 1u]), 1);
        EXPECT_EQ(doc.currentPage, p);
    }
    // The thumb at the bar's end shows the last page, not one past it.
    EXPECT_EQ(ScrollReportPages(SB_THUMBPOSITION, high), 1);
    EXPECT_EQ(doc.currentPage, last);

    h = saved;
    AppState().currentViewWindow = HWND();
    DestroyWindow(window);
}

// The summary-aware finds and sorts: Total placed in a trailing TOWN panel
// (groups by the table's own TOWN, which compares with case).
class SummaryLevelsTest : public SummaryComputeTest {
  protected:
    void SetUp() override {
        SummaryComputeTest::SetUp();
        AddPanel(kPanelFieldBreak | kPanelTrailing, int32_t(kSaleTown));
        fields_ = {kSaleTown, kSaleAmount, total_};
        source_.join = join_;
        source_.mainTable = kSalesTable;
        source_.root = &root_;
        source_.fields = fields_.data();
        source_.fieldCount = fields_.size();
        source_.answerSortQuestion = true;
        JoinGetField(join_, total_)->summaryDefinition = NewOwnerRef(1, &root_, root_.panels[0].code, 0);
        context_.join = join_;
        context_.mainTable = kSalesTable;
        context_.summarySource = &source_;
    }
    void TearDown() override {
        AFieldEntry *e = JoinGetField(join_, total_);
        e->summaryDefinition = FreeItemChain(static_cast<OwnerRef *>(e->summaryDefinition));
        SummaryComputeTest::TearDown();
    }
    // A find of one request: each condition text on its field's column.
    // The conditions on one table are chained (the next field's follow) and
    // their table's group attached once, as find mode compiles them.
    uint16_t Find(const std::vector<std::pair<FieldID, const char *>> &conditions) {
        uint8_t *block = FndAlloc(1, int32_t(conditions.size()));
        std::vector<TableID> tables;
        for (auto [field, text] : conditions)
            if (std::find(tables.begin(), tables.end(), FieldTable(field)) == tables.end())
                tables.push_back(FieldTable(field));
        auto connectLast = [&](uint16_t word) {
            kst::StoreLE16(block + kFndHeaderSize + (kst::LoadLE16(block + 252) - 1u) * kFndPartSize + 2, word);
        };
        for (TableID table : tables) {
            int32_t first = -1;
            for (auto [field, text] : conditions) {
                if (FieldTable(field) != table)
                    continue;
                if (first >= 0)
                    connectLast(kFndNextField);
                int32_t node = -1;
                EXPECT_EQ(FndParse(text, &block, table, uint16_t(FieldNumber(field) - 1), &node, join_), 0);
                if (first < 0)
                    first = node;
            }
            EXPECT_EQ(FndAddTblPtr(&block, 0, table, first), 0);
            connectLast(kFndEndTable);
        }
        const uint16_t n = FindAllocate(join_, false);
        StoredFind *f = JoinStoredFind(join_, n);
        f->mainTable = kSalesTable;
        f->compiledFind = block;
        return n;
    }
    // The amounts of the records the plan leaves, in order.
    std::vector<double> Run(uint16_t find, KeyExpression *key) {
        bool quick = false;
        int32_t noMainKey = 0;
        FindPlanStep *plan = BuildFindPlan(context_, find, &key, &quick, &noMainKey, 0);
        EXPECT_NE(plan, nullptr);
        if (key) // the caller's, perhaps replaced by the plan's sort key
            exprDelS(key);
        FoundSetRecord out;
        const int32_t rc = plan ? ExecuteFindPlan(context_, plan, &out) : -1;
        FreeFindPlan(plan);
        EXPECT_EQ(rc, 0);
        std::vector<double> amounts;
        if (rc != 0)
            return amounts;
        EXPECT_EQ(FoundSetAssign(sales_set_, out.ids.data(), out.Count(), out.idSize), 0);
        for (int32_t i = 0; i < out.Count(); ++i) {
            const void *v = GetRecordFieldValue(kSaleAmount, Show(i));
            amounts.push_back(v ? std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))) : NAN);
        }
        return amounts;
    }
    KeyExpression *KeyOn(FieldID field, int32_t direction) { return KeyOf({{field, direction}}); }
    // A key of one part per field, each in its direction (1 ascending).
    KeyExpression *KeyOf(const std::vector<std::pair<FieldID, int32_t>> &parts) {
        KeyExpression *key = nullptr;
        EXPECT_EQ(exprCreateS(&key), 0);
        for (auto [field, direction] : parts) {
            CompiledExpressionRecord *code = JoinCompileFieldExpression(join_, field, 0);
            EXPECT_NE(code, nullptr);
            if (!code)
                continue;
            EXPECT_EQ(
                exprAddS(code->code, int32_t(code->codeLength), code->resultType, code->resultSize, direction, &key),
                0);
            FreeCompiledExpression(code);
        }
        return key;
    }

    SummaryPlanSource source_{};
    FindPlanContext context_;
};

TEST_F(SummaryLevelsTest, AFindOnASummaryKeepsTheGroupsWhoseSummaryPasses) {
    struct Case {
        const char *name;
        std::vector<std::pair<FieldID, const char *>> conditions;
        std::multiset<double> amounts;
    };
    const Case cases[] = {
        // Town totals: none 10, Bonn 10, BONN 20, bonn 5, Koeln 150.
        {"summary alone", {{total_, ">12"}}, {20, 100, 50}},
        // Totals over what the plain condition found: Koeln's is 50 then.
        {"plain then summary", {{kSaleAmount, "<60"}, {total_, ">12"}}, {20, 50}},
        {"plain then summary, none passes", {{kSaleAmount, "<8"}, {total_, ">12"}}, {}},
        {"plain alone", {{kSaleAmount, ">=50"}}, {100, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t n = Find(c.conditions);
        bool quick = false;
        int32_t noMainKey = 0;
        KeyExpression *none = nullptr;
        FindPlanStep *plan = BuildFindPlan(context_, n, &none, &quick, &noMainKey, 0);
        ASSERT_NE(plan, nullptr);
        // One summary level per summary condition after the plain find.
        int32_t levels = 0;
        for (FindPlanStep *s = plan; s; s = s->next)
            levels += (s->flags & kStepSummary) ? 1 : 0;
        EXPECT_EQ(levels, c.conditions.back().first == total_ ? 1 : 0);
        FreeFindPlan(plan);
        // Nothing else orders the records: the view's groups do, and their
        // order becomes the sort key.
        EXPECT_NE(none, nullptr);
        if (none) {
            KeyExpression *grouped = SortKeyFromPanels(join_, context_.summarySource->root);
            ASSERT_NE(grouped, nullptr);
            EXPECT_EQ(exprCmpS(none, grouped), 0);
            exprDelS(grouped);
            exprDelS(none);
            none = nullptr;
        }
        if (c.amounts.empty()) {
            FoundSetRecord out;
            plan = BuildFindPlan(context_, n, &none, &quick, &noMainKey, 0);
            EXPECT_EQ(ExecuteFindPlan(context_, plan, &out), kFindStatusNothingFound);
            FreeFindPlan(plan);
            continue;
        }
        const std::vector<double> got = Run(n, nullptr);
        EXPECT_EQ(std::multiset<double>(got.begin(), got.end()), c.amounts);
    }
    // Not summary-aware: the find engine refuses the summary condition.
    context_.summarySource = nullptr;
    bool quick = false;
    int32_t noMainKey = 0;
    KeyExpression *none = nullptr;
    FindPlanStep *plan = BuildFindPlan(context_, Find({{total_, ">12"}}), &none, &quick, &noMainKey, 0);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->next, nullptr);
    FoundSetRecord out;
    EXPECT_EQ(ExecuteFindPlan(context_, plan, &out), EXPR_ERR_NOSUMMARY);
    FreeFindPlan(plan);
}

// With summary-aware sorts the view's field panels whose field the sort
// key does not read go before the key, which the plan hands back: the
// records of a town stay together whatever else orders them. A key that
// reads the panel's field already stands as it is, and without the
// setting nothing is put before the key.
TEST_F(SummaryLevelsTest, TheViewsFieldPanelsGoBeforeTheSortKey) {
    using Parts = std::vector<std::pair<FieldID, int32_t>>;
    struct Case {
        const char *name;
        bool summaryAware;
        Parts key;                 // the sort key given (empty: none)
        Parts planned;             // the sort key the plan hands back
        std::vector<double> order; // the amounts in the order found
    };
    // Amounts in record order: none 7, 3; Bonn 10; BONN 20; bonn 5;
    // Koeln 100, 50. Towns ascending (the table's order, letter case
    // first): none, BONN, Bonn, Koeln, bonn.
    const Case cases[] = {
        {"amounts within the towns",
         true,
         {{kSaleAmount, 0}},
         {{kSaleTown, 1}, {kSaleAmount, 0}},
         {7, 3, 20, 10, 100, 50, 5}},
        {"no key: the towns alone", true, {}, {{kSaleTown, 1}}, {7, 3, 20, 10, 100, 50, 5}},
        {"the town descending stands",
         true,
         {{kSaleTown, 0}, {kSaleAmount, 1}},
         {{kSaleTown, 0}, {kSaleAmount, 1}},
         {5, 50, 100, 10, 20, 3, 7}},
        {"the town read later stands",
         true,
         {{kSaleAmount, 0}, {kSaleTown, 1}},
         {{kSaleAmount, 0}, {kSaleTown, 1}},
         {100, 50, 20, 10, 7, 5, 3}},
        {"not summary-aware", false, {{kSaleAmount, 0}}, {{kSaleAmount, 0}}, {100, 50, 20, 10, 7, 5, 3}},
        // Town totals: none 10, Bonn 10, BONN 20, Koeln 150, bonn 5. The
        // groups by their totals; the two of 10 in the towns' order.
        {"a summary part alone", true, {{total_, 0}}, {{kSaleTown, 1}, {total_, 0}}, {100, 50, 20, 7, 3, 10, 5}},
        {"a summary part after the town descending",
         true,
         {{kSaleTown, 0}, {total_, 0}},
         {{kSaleTown, 0}, {total_, 0}},
         {100, 50, 20, 10, 7, 3, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        context_.summarySource = c.summaryAware ? &source_ : nullptr;
        bool quick = false;
        int32_t noMainKey = 0;
        KeyExpression *key = c.key.empty() ? nullptr : KeyOf(c.key);
        FindPlanStep *plan = BuildFindPlan(context_, 0, &key, &quick, &noMainKey, 0);
        ASSERT_NE(plan, nullptr);
        ASSERT_NE(key, nullptr);
        KeyExpression *planned = KeyOf(c.planned);
        EXPECT_EQ(exprCmpS(key, planned), 0);
        exprDelS(planned);
        exprDelS(key);
        FoundSetRecord out;
        ASSERT_EQ(ExecuteFindPlan(context_, plan, &out), 0);
        FreeFindPlan(plan);
        ASSERT_EQ(FoundSetAssign(sales_set_, out.ids.data(), out.Count(), out.idSize), 0);
        std::vector<double> amounts;
        for (int32_t i = 0; i < out.Count(); ++i) {
            const void *v = GetRecordFieldValue(kSaleAmount, Show(i));
            amounts.push_back(v ? std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))) : NAN);
        }
        EXPECT_EQ(amounts, c.order);
    }
}

// Two summary conditions make two levels after the plain find, each tested
// over the records the level before kept, its summaries computed over them.
TEST_F(SummaryLevelsTest, TwoSummaryConditionsMakeTwoLevels) {
    JoinGetField(join_, count_)->summaryDefinition = NewOwnerRef(1, &root_, root_.panels[0].code, 0);
    fields_ = {kSaleTown, kSaleAmount, total_, count_};
    source_.fields = fields_.data();
    source_.fieldCount = fields_.size();
    struct Case {
        const char *name;
        std::vector<std::pair<FieldID, const char *>> conditions;
        int32_t levels;
        std::multiset<double> amounts;
    };
    // Town totals: none 10, Bonn 10, BONN 20, bonn 5, Koeln 150; counts 2,
    // 1, 1, 1, 2.
    const Case cases[] = {
        {"a total and a count", {{total_, ">12"}, {count_, ">=2"}}, 2, {100, 50}},
        {"a count and a total", {{count_, ">=2"}, {total_, ">12"}}, 2, {100, 50}},
        // Over the sales below 60 Koeln's total is 50 and its count 1.
        {"plain, then both", {{kSaleAmount, "<60"}, {total_, ">12"}, {count_, ">=2"}}, 2, {}},
        {"plain, then a count", {{kSaleAmount, "<60"}, {count_, ">=2"}}, 1, {7, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t n = Find(c.conditions);
        bool quick = false;
        int32_t noMainKey = 0;
        KeyExpression *key = nullptr;
        FindPlanStep *plan = BuildFindPlan(context_, n, &key, &quick, &noMainKey, 0);
        ASSERT_NE(plan, nullptr);
        int32_t levels = 0;
        for (FindPlanStep *s = plan; s; s = s->next)
            levels += (s->flags & kStepSummary) && s->compiledFind ? 1 : 0;
        EXPECT_EQ(levels, c.levels);
        FoundSetRecord out;
        const int32_t rc = ExecuteFindPlan(context_, plan, &out);
        FreeFindPlan(plan);
        if (key)
            exprDelS(key);
        if (c.amounts.empty()) {
            EXPECT_EQ(rc, kFindStatusNothingFound);
            continue;
        }
        ASSERT_EQ(rc, 0);
        const std::vector<double> got = Run(n, nullptr);
        EXPECT_EQ(std::multiset<double>(got.begin(), got.end()), c.amounts);
    }
    AFieldEntry *e = JoinGetField(join_, count_);
    e->summaryDefinition = FreeItemChain(static_cast<OwnerRef *>(e->summaryDefinition));
}

// A summary field placed by no owner reference is placed where the view
// shows it, as a report shows its bands: shown in the town's band (as well
// as in a band over every record) a condition on it keeps the towns whose
// total passes. Shown only in a band over every record, in the body, or in
// the bands of two groups it is the total of every record found.
TEST_F(SummaryLevelsTest, ASummaryShownInAGroupsBandIsFoundInThatGroup) {
    AFieldEntry *e = JoinGetField(join_, total_);
    e->summaryDefinition = FreeItemChain(static_cast<OwnerRef *>(e->summaryDefinition));
    AddPanel(kPanelFixedBand | kPanelTrailing, 0);
    AddPanel(kPanelNumberedBreak | kPanelTrailing, 2);
    const uint16_t town = root_.panels[0].code, every = root_.panels[1].code, pairs = root_.panels[2].code;
    const std::multiset<double> all{100, 50, 20, 7, 3, 10, 5};
    struct Case {
        const char *name;
        std::vector<uint16_t> areas; // where Total is shown
        std::multiset<double> amounts;
    };
    // Town totals: none 10, Bonn 10, BONN 20, bonn 5, Koeln 150; 195 in all.
    const Case cases[] = {
        {"the town's band and the band of every record", {town, every}, {20, 100, 50}},
        {"the town's band alone", {town}, {20, 100, 50}},
        {"the band of every record", {every}, all},
        {"the body", {kAreaContainerBody}, all},
        {"the bands of two groups", {town, pairs}, all},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SummaryFieldPlace> places;
        for (uint16_t area : c.areas)
            places.push_back(SummaryFieldPlace{total_, area, &root_});
        source_.places = places.data();
        source_.placeCount = places.size();
        const std::vector<double> got = Run(Find({{total_, ">12"}}), nullptr);
        EXPECT_EQ(std::multiset<double>(got.begin(), got.end()), c.amounts);
    }
    source_.places = nullptr;
    source_.placeCount = 0;
}

TEST_F(SummaryLevelsTest, SortingByASummaryOrdersTheGroups) {
    // Descending totals: Koeln 150, BONN 20, then the two groups of 10 in
    // their town order (no town first), bonn 5.
    std::vector<double> got = Run(0, KeyOn(total_, 0));
    EXPECT_EQ(got, (std::vector<double>{100, 50, 20, 7, 3, 10, 5}));
    // Ascending: each group's records stay together in their order.
    got = Run(0, KeyOn(total_, 1));
    EXPECT_EQ(got, (std::vector<double>{5, 7, 3, 10, 20, 100, 50}));
    // A summary placed in no panel orders nothing: the TOWN order alone.
    AFieldEntry *e = JoinGetField(join_, total_);
    e->summaryDefinition = FreeItemChain(static_cast<OwnerRef *>(e->summaryDefinition));
    got = Run(0, KeyOn(total_, 0));
    EXPECT_EQ(got.size(), 7u);
}

// A summary of a group nested in the town's orders its groups within each
// town: the towns stay together in their order unless a part on the
// town's own summary orders them first.
TEST_F(SummaryLevelsTest, SortingByANestedSummaryKeepsTheEnclosingGroups) {
    const FieldID size = Calc("Size", "AMOUNT > 5");
    const FieldID sizeTotal = Calc("SizeTotal", "SSum(AMOUNT)");
    ASSERT_NE(size, 0u);
    ASSERT_NE(sizeTotal, 0u);
    AddPanel(kPanelFieldBreak | kPanelTrailing, int32_t(size));
    JoinGetField(join_, sizeTotal)->summaryDefinition = NewOwnerRef(1, &root_, root_.panels[1].code, 0);
    fields_ = {kSaleTown, kSaleAmount, size, total_, sizeTotal};
    source_.fields = fields_.data();
    source_.fieldCount = fields_.size();
    // Amounts in record order: 7, 3, 10, 20, 5, 100, 50; the sizes of the
    // town without a name are 7 (over 5) and 3.
    const std::map<double, std::string> townOf = {{7, ""},     {3, ""},        {10, "Bonn"}, {20, "BONN"},
                                                  {5, "bonn"}, {100, "Koeln"}, {50, "Koeln"}};
    for (int32_t direction : {1, 0}) {
        SCOPED_TRACE(direction);
        const std::vector<double> got = Run(0, KeyOn(sizeTotal, direction));
        ASSERT_EQ(got.size(), 7u);
        // Each town's records together.
        std::vector<std::string> towns;
        for (double amount : got)
            if (towns.empty() || towns.back() != townOf.at(amount))
                towns.push_back(townOf.at(amount));
        EXPECT_EQ(std::set<std::string>(towns.begin(), towns.end()).size(), towns.size());
        // Within the town without a name its two groups by their totals.
        const auto at3 = std::find(got.begin(), got.end(), 3.0), at7 = std::find(got.begin(), got.end(), 7.0);
        EXPECT_EQ(at3 < at7, direction == 1);
    }
    // The towns by their totals first (descending), then within each town
    // its groups ascending: Koeln 150, BONN 20, the two towns of 10 in
    // their order (no name first: 3 before 7), bonn 5.
    KeyExpression *key = KeyOn(total_, 0);
    CompiledExpressionRecord *code = JoinCompileFieldExpression(join_, sizeTotal, 0);
    ASSERT_NE(code, nullptr);
    ASSERT_EQ(exprAddS(code->code, int32_t(code->codeLength), code->resultType, code->resultSize, 1, &key), 0);
    FreeCompiledExpression(code);
    EXPECT_EQ(Run(0, key), (std::vector<double>{100, 50, 20, 3, 7, 10, 5}));
    AFieldEntry *e = JoinGetField(join_, sizeTotal);
    e->summaryDefinition = FreeItemChain(static_cast<OwnerRef *>(e->summaryDefinition));
}

// The highest records leave out those changed since the found set was made:
// a change was filtered when it was written, and counted again here it
// would take a place of its own.
TEST_F(SummaryLevelsTest, TheHighestRecordsLeaveOutChangedOnes) {
    context_.summarySource = nullptr;
    context_.foundSet = sales_set_;
    struct Case {
        const char *name;
        std::vector<int32_t> changed; // positions noted as changed
        std::multiset<double> amounts;
    };
    // Amounts in record order: 7, 3, 10, 20, 5, 100, 50.
    const Case cases[] = {
        {"nothing changed", {}, {100, 50, 20}},
        {"the highest changed", {5}, {50, 20, 10}},
        {"two changed", {5, 3}, {50, 10, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(FoundSetLoadAll(sales_set_), 0);
        ResetChangedRecords(sales_set_, 1);
        for (int32_t position : c.changed)
            ASSERT_EQ(NoteChangedRecord(Show(position), kSalesTable, kRecordChanged), 1);
        const uint16_t n = FindAllocate(join_, false);
        StoredFind *f = JoinStoredFind(join_, n);
        f->mainTable = kSalesTable;
        f->topNKey = KeyOn(kSaleAmount, 0);
        f->topNKind = kTopCount;
        f->topNValue = 3;
        const std::vector<double> found = Run(n, nullptr);
        EXPECT_EQ(std::multiset<double>(found.begin(), found.end()), c.amounts);
    }
    ResetChangedRecords(sales_set_, 1);
}

// Over a view whose panels group the records (by town), a summary-aware
// top-N find keeps the highest (or lowest) records of each group, the count
// starting again in every group; without summary-aware finds it keeps those
// of the whole found set.
TEST_F(SummaryLevelsTest, ATopFindKeepsTheHighestRecordsOfEachOfTheViewsGroups) {
    struct Case {
        const char *name;
        bool aware;
        int32_t direction; // 0 highest, 1 lowest
        uint16_t value;
        std::multiset<double> amounts;
    };
    // Towns and amounts: none 7 and 3, Bonn 10, BONN 20, bonn 5, Koeln 100
    // and 50.
    const Case cases[] = {
        {"highest of each town", true, 0, 1, {7, 10, 20, 5, 100}},
        {"lowest of each town", true, 1, 1, {3, 10, 20, 5, 50}},
        {"two highest of each town: all", true, 0, 2, {7, 3, 10, 20, 5, 100, 50}},
        {"not summary-aware: of the whole set", false, 0, 1, {100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        context_.summarySource = c.aware ? &source_ : nullptr;
        const uint16_t n = FindAllocate(join_, false);
        StoredFind *f = JoinStoredFind(join_, n);
        f->mainTable = kSalesTable;
        f->topNKey = KeyOn(kSaleAmount, c.direction);
        f->topNKind = kTopCount;
        f->topNValue = c.value;
        const std::vector<double> found = Run(n, nullptr);
        EXPECT_EQ(std::multiset<double>(found.begin(), found.end()), c.amounts);
    }
    context_.summarySource = &source_;
}

// A summary's result is evaluated once per group: the second request hands
// back the stored result (here overwritten to tell it from a new one).
TEST_F(SummaryLevelsTest, ASecondRequestForAGroupsSummaryReadsTheStoredResult) {
    ASSERT_EQ(Rebuild(nullptr, fields_), 1);
    AJoinRecord *bonn = Show(3); // BONN: one sale of 20
    const uint8_t *first = SummaryValueForRecord(total_, bonn);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first[0], kSummaryResultComputed);
    EXPECT_DOUBLE_EQ(kst::LoadLEDouble(first + 1), 20);
    kst::StoreLEDouble(const_cast<uint8_t *>(first) + 1, -1);
    const uint8_t *second = SummaryValueForRecord(total_, Show(3));
    EXPECT_EQ(second, first);
    EXPECT_DOUBLE_EQ(kst::LoadLEDouble(second + 1), -1);
    // Another group's result is a slot of its own, computed on its request.
    const uint8_t *koeln = SummaryValueForRecord(total_, Show(6));
    ASSERT_NE(koeln, nullptr);
    EXPECT_NE(koeln, first);
    EXPECT_DOUBLE_EQ(kst::LoadLEDouble(koeln + 1), 150);
    // A field without a node has no stored result.
    EXPECT_EQ(SummaryValueForRecord(count_, Show(3)), nullptr);
}

// A new document finds and sorts summary-aware; a stored document keeps the
// settings word it was saved with, the flag on or off.
TEST_F(SummaryLevelsTest, NewDocumentsAreSummaryAwareAndStoredOnesKeepTheirWord) {
    EXPECT_TRUE(SummaryAwareFinds(join_));
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        ADocumentFile *doc = NewDocumentFile();
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(SummaryAwareFinds(doc->join));
        doc->join->flags2 = uint16_t(on ? kJoinSummaryAwareFinds | 0x01 : 0x01);
        const std::string path = testkit::TempDir() + "/settings.ksr";
        ASSERT_EQ(SaveDocumentFile(doc, path.c_str()), 0);
        FreeDocumentFile(doc);
        ADocumentFile *back = nullptr;
        ASSERT_EQ(LoadDocumentFile(path.c_str(), &back), 0);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(SummaryAwareFinds(back->join), on);
        EXPECT_EQ(back->join->flags2 & 0x01, 0x01);
        FreeDocumentFile(back);
    }
}

// The highest or lowest records by an alias of Total: each record's key is
// its group's Total, the group the alias names (the TOWN panel of the view
// that owns it, or the whole set), whether or not finds are summary-aware.
TEST_F(SummaryLevelsTest, TopAndLowestByAnAliasReadTheAliasGroupsTotals) {
    constexpr uint32_t kView = 7;
    context_.summarySource = nullptr;
    context_.viewSource = &source_;
    context_.viewHandle = kView;
    uint8_t inPanel[6] = {}, whole[6] = {};
    kst::StoreLE16(inPanel, root_.panels[0].code);
    kst::StoreLE32(inPanel + 2, 1); // the view's root container
    kst::StoreLE32(whole + 2, kSalesTable);
    const FieldID byTown = JoinAddAlias(join_, total_, kView, inPanel);
    const FieldID byAll = JoinAddAlias(join_, total_, kView, whole);
    const FieldID otherView = JoinAddAlias(join_, total_, kView + 1, inPanel);
    ASSERT_EQ(FieldTable(byTown), kTableAlias);
    ASSERT_NE(byTown, byAll);
    ASSERT_NE(byTown, otherView);
    struct Case {
        const char *name;
        FieldID alias;
        int32_t direction; // 0 highest, 1 lowest
        uint8_t kind;
        uint16_t value;
        std::multiset<double> amounts;
    };
    // Town totals: none 10 (7 and 3), Bonn 10, BONN 20, bonn 5, Koeln 150.
    const Case cases[] = {
        {"two highest: Koeln's two", byTown, 0, kTopCount, 2, {100, 50}},
        {"three highest: then BONN", byTown, 0, kTopCount, 3, {100, 50, 20}},
        {"lowest: bonn", byTown, 1, kTopCount, 1, {5}},
        {"two lowest: bonn, then every total of 10", byTown, 1, kTopCount, 2, {5, 7, 3, 10}},
        {"30 per cent highest: two records", byTown, 0, kTopPercent, 30, {100, 50}},
        {"the whole set's total: all tie", byAll, 0, kTopCount, 2, {7, 3, 10, 20, 5, 100, 50}},
        {"another view's panel: no group here", otherView, 0, kTopCount, 2, {7, 3, 10, 20, 5, 100, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t n = FindAllocate(join_, false);
        StoredFind *f = JoinStoredFind(join_, n);
        f->mainTable = kSalesTable;
        CompiledExpressionRecord *code = CompileGroupFieldExpression(join_, c.alias);
        ASSERT_NE(code, nullptr);
        EXPECT_TRUE(exprUsesFld(code->code, c.alias));
        ASSERT_EQ(exprCreateS(&f->topNKey), 0);
        ASSERT_EQ(exprAddS(code->code, int32_t(code->codeLength), code->resultType, code->resultSize, c.direction,
                           &f->topNKey),
                  0);
        FreeCompiledExpression(code);
        f->topNKind = c.kind;
        f->topNValue = c.value;
        const std::vector<double> found = Run(n, nullptr);
        EXPECT_EQ(std::multiset<double>(found.begin(), found.end()), c.amounts);
    }
}

// Summaries of summaries, over the whole found set: each record adds the
// Total of its town (Total placed in the town panel), as a brute force over
// the rows (towns in runs of equal names) computes them.
TEST_F(SummaryLevelsTest, ASummaryOfSummariesAddsEachRecordsTownTotal) {
    const FieldID best = Calc("Best", "SMax(Total)");
    const FieldID least = Calc("Least", "SMin(Total)");
    const FieldID added = Calc("Added", "SSum(Total)");
    ASSERT_NE(best, 0u);
    ASSERT_NE(least, 0u);
    ASSERT_NE(added, 0u);
    fields_ = {kSaleTown, kSaleAmount, total_, best, least, added};
    source_.fields = fields_.data();
    source_.fieldCount = fields_.size();
    ASSERT_EQ(RebuildSummaryPlan(FindSortStateOf(sales_set_, true), source_), 1);
    const SummaryPlan *plan = FoundSetSummaryPlan(sales_set_);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->levelCount, 2);
    // Each record's town total.
    std::vector<double> totals;
    for (size_t i = 0; i < kSalesRows.size();) {
        const char *town = std::get<0>(kSalesRows[i]);
        size_t end = i;
        double sum = 0;
        for (; end < kSalesRows.size(); ++end) {
            const char *other = std::get<0>(kSalesRows[end]);
            if (!town != !other || (town && std::strcmp(town, other) != 0))
                break;
            sum += std::get<1>(kSalesRows[end]);
        }
        totals.insert(totals.end(), end - i, sum);
        i = end;
    }
    const double most = *std::max_element(totals.begin(), totals.end());
    const double fewest = *std::min_element(totals.begin(), totals.end());
    double all = 0;
    for (double t : totals)
        all += t;
    const uint16_t whole = Entry(kGroupByTable);
    ASSERT_NE(whole, 0);
    for (int32_t i = 0; i < int32_t(kSalesRows.size()); ++i) {
        SCOPED_TRACE(i);
        AJoinRecord *record = Show(i);
        EXPECT_DOUBLE_EQ(Value(whole, best, record), most);
        EXPECT_DOUBLE_EQ(Value(whole, least, record), fewest);
        EXPECT_DOUBLE_EQ(Value(whole, added, record), all);
    }
    // The levels below were read once: level 0 read each record once.
    EXPECT_EQ(SummaryRecordsRead(sales_set_), uint32_t(kSalesRows.size()));
}

// Performed in the document, the find reads the alias in the groups of the
// current view's panels: the view's handle owns the alias.
TEST_F(SummaryLevelsTest, APerformedTopFindByAnAliasTakesTheCurrentViewsGroups) {
    ReportView report(this, 400);
    report.doc.join = join_;
    AppStateBlock &st = AppState();
    const HGLOBAL savedHandle = st.currentViewDataHandle;
    st.currentViewDataHandle = HGLOBAL::FromValue(7);
    uint8_t inPanel[6] = {};
    kst::StoreLE16(inPanel, root_.panels[0].code);
    kst::StoreLE32(inPanel + 2, 1);
    const FieldID alias = JoinAddAlias(join_, total_, 7, inPanel);
    const uint16_t n = FindAllocate(join_, false);
    StoredFind *f = JoinStoredFind(join_, n);
    f->mainTable = kSalesTable;
    CompiledExpressionRecord *code = CompileGroupFieldExpression(join_, alias);
    ASSERT_NE(code, nullptr);
    ASSERT_EQ(exprCreateS(&f->topNKey), 0);
    ASSERT_EQ(exprAddS(code->code, int32_t(code->codeLength), code->resultType, code->resultSize, 0, &f->topNKey), 0);
    FreeCompiledExpression(code);
    f->topNKind = kTopCount;
    f->topNValue = 3;
    EXPECT_EQ(PerformFind(n, nullptr, kPerformNoMessage), 0);
    std::multiset<double> amounts;
    for (int32_t i = 0; i < int32_t(sales_set_->recordIds.size() / sales_set_->idSize); ++i) {
        const void *v = GetRecordFieldValue(kSaleAmount, Show(i));
        amounts.insert(v ? std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))) : NAN);
    }
    EXPECT_EQ(amounts, (std::multiset<double>{100, 50, 20}));
    st.currentViewDataHandle = savedHandle;
}

// The driver stand-in: the sales table's driver answers that it delivers
// grouped rows needing no index search (1).
int32_t DriverAnswersSummaries(TableHandle *, int32_t property, int32_t *value) {
    if (property != kTablePropDriverSummaries)
        return kDbNotOffered;
    *value = 1;
    return 0;
}

// The aggregates each summary function asks the driver for.
TEST(DriverSummaryTexts, EachFunctionAsksForItsAggregates) {
    struct Case {
        int32_t fn;
        std::string formula;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {61, "SAvg(AMOUNT)", {"SSum(AMOUNT)", "SCount(AMOUNT)"}},
        {63, "SSum(AMOUNT)", {"SSum(AMOUNT)"}},
        {64, "SMin(AMOUNT)", {"SMin(AMOUNT)"}},
        {66, "SStdDev(AMOUNT * 2)", {"SSum(AMOUNT * 2)", "SCount(AMOUNT * 2)", "SSum(Pow(AMOUNT * 2,2))"}},
        {67, "SVar(X)", {"SSum(X)", "SCount(X)", "SSum(Pow(X,2))"}},
        {68, "SNPV(X)", {}},
        {63, "SSum(X) + SSum(Y)", {}},                                 // two calls: not one aggregate
        {63, "SSum(" + std::string(kAggregateTextMax, 'X') + ")", {}}, // longer than allowed: never cut
    };
    for (const Case &c : cases)
        EXPECT_EQ(AggregateTexts(c.fn, c.formula), c.texts) << c.fn << " " << c.formula.substr(0, 20);
}

// Grouped by town, the driver path makes a group key of TOWN and an
// aggregate key where the average and the total share the sum column; it
// is refused without the state's leave, without the driver's answer, or
// with a count group.
TEST_F(SummaryComputeTest, TheDriverPathsKeysShareColumns) {
    ASSERT_EQ(GroupByTown(), 1);
    FindSortState *state = FindSortStateOf(sales_set_, false);
    ASSERT_NE(state, nullptr);
    DriverSummaryKeys keys;
    EXPECT_EQ(MakeSummaryKeys(state, join_, kSalesTable, nullptr, &keys, DriverAnswersSummaries), 0) << "no leave";
    state->flags |= kFindDriverSummaries;
    EXPECT_EQ(MakeSummaryKeys(state, join_, kSalesTable, nullptr, &keys), 0) << "the real driver does not answer";
    ASSERT_EQ(MakeSummaryKeys(state, join_, kSalesTable, nullptr, &keys, DriverAnswersSummaries), 1);
    EXPECT_EQ(keys.breakFields, (std::vector<FieldID>{kSaleTown}));
    ASSERT_NE(keys.groupKey, nullptr);
    EXPECT_EQ(exprPartCountS(keys.groupKey), 1u);
    auto columnsOf = [&](FieldID f) {
        for (const DriverSummaryKeys::Columns &c : keys.fields)
            if (c.field == f)
                return c;
        ADD_FAILURE() << "no columns for " << f;
        return DriverSummaryKeys::Columns{};
    };
    const auto total = columnsOf(total_), average = columnsOf(average_), count = columnsOf(count_);
    EXPECT_EQ(total.offsets[0], average.offsets[0]) << "one sum column";
    EXPECT_EQ(count.offsets[0], average.offsets[1]) << "one count column";
    EXPECT_GE(keys.counterOffset, 0);
    // sum, count and the record counter: three parts.
    EXPECT_EQ(exprPartCountS(keys.aggregateKey), 3u);
    // For the driver's index the group key reads 0-based field numbers.
    KeyExpression *index = CopyKeyExpression(keys.groupKey);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(exprFindFldS(index, DriverFieldNumbers, nullptr), 0);
    std::vector<uint32_t> read;
    exprFindFldS(
        index,
        [](uint8_t *operands, void *v) {
            static_cast<std::vector<uint32_t> *>(v)->push_back(kst::LoadLE32(operands + 1));
            return int32_t(0);
        },
        &read);
    EXPECT_EQ(read, (std::vector<uint32_t>{kSaleTown - 1}));
    exprDelS(index);
    // A crosstab's break list reading another table's field never takes it.
    const FieldID other[] = {kCustName}, own[] = {kSaleTown};
    for (const FieldID *field : {other, own}) {
        BreakList *list = NewBreakList(join_, field, 1);
        ASSERT_NE(list, nullptr);
        const BreakList *lists[] = {list};
        SummaryPlanSource s{};
        s.join = join_;
        s.mainTable = kSalesTable;
        s.root = &root_;
        s.fields = fields_.data();
        s.fieldCount = fields_.size();
        s.breakLists = lists;
        s.breakListCount = 1;
        ASSERT_EQ(RebuildSummaryPlan(FindSortStateOf(sales_set_, true), s), 1);
        state = FindSortStateOf(sales_set_, false);
        state->flags |= kFindDriverSummaries;
        EXPECT_EQ(MakeSummaryKeys(state, join_, kSalesTable, nullptr, &keys, DriverAnswersSummaries),
                  field == own ? 1 : 0)
            << field[0];
        FreeBreakList(list);
    }
    // A count group never takes the driver path.
    AddPanel(kPanelNumberedBreak | kPanelTop, 3);
    ASSERT_EQ(Rebuild(), 1);
    state = FindSortStateOf(sales_set_, false);
    state->flags |= kFindDriverSummaries;
    EXPECT_EQ(MakeSummaryKeys(state, join_, kSalesTable, nullptr, &keys, DriverAnswersSummaries), 0);
    EXPECT_EQ(keys.aggregateKey, nullptr);
}

// A standard deviation over AMOUNT * 2 asks for the sum of the squares of
// AMOUNT * 2.
TEST_F(SummaryComputeTest, TheDriverIsAskedForTheSumOfSquares) {
    const FieldID spread = Calc("Spread", "SStdDev(AMOUNT * 2)");
    ASSERT_NE(spread, 0u);
    AddPanel(kPanelFieldBreak | kPanelTop, int32_t(kSaleTown));
    ASSERT_EQ(Rebuild(nullptr, {kSaleTown, spread}), 1);
    FindSortState *state = FindSortStateOf(sales_set_, false);
    ASSERT_NE(state, nullptr);
    state->flags |= kFindDriverSummaries;
    DriverSummaryKeys keys;
    ASSERT_EQ(MakeSummaryKeys(state, join_, kSalesTable, nullptr, &keys, DriverAnswersSummaries), 1);
    ASSERT_EQ(keys.fields.size(), 1u);
    const int32_t squares = keys.fields[0].offsets[2];
    ASSERT_GE(squares, 0);
    // Asked again, the sum of squares is the part already there.
    EXPECT_EQ(AddAggregatePart(join_, kSalesTable, "SSum(Pow(AMOUNT * 2,2))", &keys.aggregateKey), squares);
    EXPECT_EQ(exprPartCountS(keys.aggregateKey), 4u);
}

// Rows by town from the driver stand-in, in two batches and a final call:
// a town's group closes only when the row after it is seen; the whole
// found set's closes at the end, with the driver's record count.
TEST_F(SummaryComputeTest, DriverRowsCloseTheirGroupsWhenTheNextRowIsSeen) {
    ASSERT_EQ(GroupByTown(), 1);
    FindSortState *state = FindSortStateOf(sales_set_, false);
    state->flags |= kFindDriverSummaries;
    DriverSummaryKeys keys;
    ASSERT_EQ(MakeSummaryKeys(state, join_, kSalesTable, nullptr, &keys, DriverAnswersSummaries), 1);
    const auto columnsOf = [&](FieldID f) {
        for (const DriverSummaryKeys::Columns &c : keys.fields)
            if (c.field == f)
                return c;
        return DriverSummaryKeys::Columns{};
    };
    constexpr uint32_t kRecordSize = 4;
    const size_t groupSize = size_t(exprSizeS(keys.groupKey)),
                 rowSize = kRecordSize + groupSize + size_t(exprSizeS(keys.aggregateKey));
    // A row: the record bytes (unused here), the town, then sum, count and
    // the records counted.
    auto row = [&](const char *town, double sum, double count) {
        std::vector<uint8_t> r(rowSize, 0);
        uint8_t *group = r.data() + kRecordSize, *values = group + groupSize;
        if (town)
            std::memcpy(group + keys.breakOffsets[0] + 1, town, std::strlen(town));
        else
            group[keys.breakOffsets[0]] = KEY_BLANK_FLAG;
        const auto total = columnsOf(total_), average = columnsOf(average_);
        kst::StoreLEDouble(values + total.offsets[0] + 1, sum);
        kst::StoreLEDouble(values + average.offsets[1] + 1, count);
        kst::StoreLEDouble(values + keys.counterOffset + 1, count);
        return r;
    };
    auto batch = [](std::vector<std::vector<uint8_t>> rows) {
        std::vector<uint8_t> out;
        for (const auto &r : rows)
            out.insert(out.end(), r.begin(), r.end());
        return out;
    };
    DriverRowState rows;
    rows.keys = &keys;
    rows.recordSize = kRecordSize;
    const std::vector<uint8_t> first = batch({row(nullptr, 10, 2), row("Bonn", 35, 3)});
    ASSERT_EQ(ProcessDriverRows(&rows, first.data(), 2, false), 0);
    ASSERT_EQ(rows.closed.size(), 1u) << "Bonn waits for the row after it";
    EXPECT_EQ(rows.closed[0].depth, 1u);
    const std::vector<uint8_t> second = batch({row("Koeln", 150, 2)});
    ASSERT_EQ(ProcessDriverRows(&rows, second.data(), 1, false), 0);
    ASSERT_EQ(rows.closed.size(), 2u);
    ASSERT_EQ(ProcessDriverRows(&rows, nullptr, 0, true), 0);
    ASSERT_EQ(rows.closed.size(), 4u);
    EXPECT_TRUE(rows.done);
    EXPECT_EQ(rows.totalRecords, 7);
    size_t totalField = 0, averageField = 0;
    for (size_t i = 0; i < keys.fields.size(); ++i) {
        if (keys.fields[i].field == total_)
            totalField = i;
        if (keys.fields[i].field == average_)
            averageField = i;
    }
    struct Want {
        uint32_t depth;
        double total, average, records;
    };
    const Want want[] = {{1, 10, 5, 2}, {1, 35, 35.0 / 3, 3}, {1, 150, 75, 2}, {0, 195, 195.0 / 7, 7}};
    for (size_t i = 0; i < 4; ++i) {
        double total = 0, average = 0;
        EXPECT_EQ(rows.closed[i].depth, want[i].depth) << i;
        ASSERT_TRUE(DriverGroupValue(keys, rows.closed[i], totalField, &total)) << i;
        ASSERT_TRUE(DriverGroupValue(keys, rows.closed[i], averageField, &average)) << i;
        EXPECT_DOUBLE_EQ(total, want[i].total) << i;
        EXPECT_DOUBLE_EQ(average, want[i].average) << i;
        EXPECT_EQ(rows.closed[i].records, want[i].records) << i;
    }
}

} // namespace
