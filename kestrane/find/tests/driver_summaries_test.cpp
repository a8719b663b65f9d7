// Summaries computed by the driver, end to end: the in-memory test driver
// evaluates the grouped aggregates the summary computation asks for, and
// every summary of every record comes out as reading the records gives it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/dbcore/tests/library_fixture.h"
#include "kestrane/find/driver_summaries.h"
#include "kestrane/find/field_values.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/group_tables.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/find/summary_compute.h"
#include "kestrane/find/summary_plan.h"
#include "kestrane/find/tests/summary_fixture.h"
#include "kestrane/objects/containers.h"
#include "kstrexpr/key.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "zvsqry01/driver_vector.h"
#include "zvsqry01/join.h"
#include "zvsqry01/xapi.h"

// Named: the find tests are compiled together.
namespace driver_summaries_test {

constexpr uint32_t kKindMemory = 301;
constexpr TableID kSales = 1, kWide = 2;
constexpr FieldID kTown = MakeFieldID(kSales, 1), kKind = MakeFieldID(kSales, 2);
constexpr FieldID kWideTown = MakeFieldID(kWide, 1);
// The test driver's call counters (see the driver's head).
constexpr int32_t kCalls = 2000;

struct Sale {
    const char *town;
    const char *kind;
    double x;
};
// In the order of their groups: Aachen's kinds straddle the batches (the
// shared scratch buffer holds four rows of towns and kinds).
const std::vector<Sale> kSaleRows = {
    {"Aachen", "A", 1}, {"Aachen", "A", 2}, {"Aachen", "B", 4}, {"Aachen", "C", 8}, {"Aachen", "D", 16},
    {"Aachen", "E", 7}, {"Bonn", "A", 32},  {"Bonn", "B", 64},  {"Bonn", "B", 3},   {"Koeln", "A", 5},
};

// A calculated field (summary functions allowed) over table.
FieldID AddFormula(AJoin *join, TableID table, const char *name, const std::string &text) {
    return summary_test::AddCalculatedField(join, table, name, text.c_str());
}

class DriverSummariesTest : public dbcore_test::LibraryTest {
  protected:
    void SetUp() override {
        foundJoinHooks_ = JoinHooks();
        ASSERT_NO_FATAL_FAILURE(StartLibrary({"dbtmem.so"}));
        JoinHooks().drivers = drivers_;
        JoinHooks().driverCount = count_;
        driver_ = FindDriverByType(kKindMemory);
        ASSERT_GE(driver_, 0);
        InstallFindSortStateRelease();
        InstallStoredFinds();
        InstallFieldValues();
        sales_ = {dbcore_test::Field("TOWN", kFieldText, 10), dbcore_test::Field("KIND", kFieldText, 2),
                  dbcore_test::Field("X", kFieldNumber, 10)};
        // A record of this table is larger than the shared scratch buffer.
        wide_ = {dbcore_test::Field("TOWN", kFieldText, 400), dbcore_test::Field("W", kFieldNumber, 10)};
        TableHandle *t = Create("sales", sales_);
        ASSERT_NE(t, nullptr);
        for (const Sale &s : kSaleRows)
            Insert(t, {s.town, s.kind}, s.x);
        XCloseTable(t);
        t = Create("wide", wide_);
        ASSERT_NE(t, nullptr);
        for (const Sale &s : kSaleRows)
            Insert(t, {s.town}, s.x);
        XCloseTable(t);
        join_ = CreateDocumentJoin("Sales", 0);
        ASSERT_NE(join_, nullptr);
        ASSERT_EQ(JoinAddTableDefinition(join_, "sales", "Sales", driver_, kKindMemory, sales_.data(), 3), kSales);
        ASSERT_EQ(JoinAddTableDefinition(join_, "wide", "Wide", driver_, kKindMemory, wide_.data(), 2), kWide);
        ASSERT_EQ(RevalidateJoinTables(join_), 0);
        for (TableID table : {kSales, kWide}) {
            TableHandle *h = Handle(table);
            ASSERT_NE(h, nullptr);
            ASSERT_EQ(XSetTableProperty(h, kTablePropDriverQueries, 1), 0);
            ASSERT_EQ(XSetTableProperty(h, kTablePropDriverSummaries, 1), 0);
        }
    }
    void TearDown() override {
        FreeIfSet(shown_);
        FreeFoundSet(set_);
        JoinFree(join_, 1);
        RecordHooksTable() = RecordHooks{};
        JoinHooks() = foundJoinHooks_;
        StopLibrary();
    }

    TableHandle *Create(const char *name, const std::vector<FieldDescriptor> &fields) {
        OpenOptions o{};
        TableHandle *t = nullptr;
        return XCreateTable(driver_, nullptr, name, int32_t(fields.size()), fields.data(), &t, &o) == 0 ? t : nullptr;
    }
    // A record of texts in the first fields and the number x in the next.
    static void Insert(TableHandle *t, std::vector<const char *> texts, double x) {
        std::vector<uint8_t> buf(t->recordSize);
        DataBuffInit(int32_t(t->fieldCount), t->recordIdSize, buf.data());
        for (size_t i = 0; i < texts.size(); ++i)
            DataBuffSetValue(&t->fields[i], buf.data(), t->recordSize, texts[i]);
        DataBuffSetValue(&t->fields[texts.size()], buf.data(), t->recordSize, &x);
        ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
    }
    TableHandle *Handle(TableID table) {
        const ATableDescriptor *d = JoinGetTable(join_, table);
        return d ? d->handle : nullptr;
    }
    int32_t Calls(TableID table, int32_t slot) {
        int32_t v = 0;
        XGetTableProperty(Handle(table), kCalls + slot, &v);
        return v;
    }

    // The plan of the found set of every record of table: a leading band
    // per break (a field, or kPanelNumberedBreak's count), the fields shown.
    struct Break {
        uint16_t kind;
        int32_t key;
    };
    void Plan(TableID table, const std::vector<Break> &breaks, const std::vector<FieldID> &fields,
              const std::vector<const BreakList *> &lists = {}) {
        FreeFoundSet(set_);
        set_ = CreateFoundSet(join_, table);
        ASSERT_NE(set_, nullptr);
        ASSERT_EQ(FoundSetLoadAll(set_), 0);
        root_ = PanelContainer{};
        root_.tableNumber = table;
        root_.rect = RECT{0, 0, 1000, 400};
        for (const Break &b : breaks) {
            PanelEntry &p = root_.panels[root_.panelCount++];
            p.code = uint16_t(257 + root_.panelCount);
            p.flags = uint16_t(b.kind | kPanelTop);
            p.breakKey = b.key;
            p.size = 100;
        }
        fields_ = fields;
        SummaryPlanSource s{};
        s.join = join_;
        s.mainTable = table;
        s.root = &root_;
        s.fields = fields_.data();
        s.fieldCount = fields_.size();
        s.askSortQuestion = [](const char *) { return false; };
        lists_ = lists;
        s.breakLists = lists_.data();
        s.breakListCount = lists_.size();
        ASSERT_EQ(RebuildSummaryPlan(FindSortStateOf(set_, true), s), 1);
    }
    // Every summary field's value for every record in every entry's group
    // (NaN for null), the summaries computed afresh, by the driver when
    // allowed.
    std::vector<double> Values(bool driverAllowed) {
        FindSortState *state = FindSortStateOf(set_, false);
        state->flags =
            uint16_t(driverAllowed ? state->flags | kFindDriverSummaries : state->flags & ~kFindDriverSummaries);
        return Values();
    }
    // The same with the state's own leave.
    std::vector<double> Values() {
        FreeSummaryGroups(FindSortStateOf(set_, false));
        const SummaryPlan *plan = FoundSetSummaryPlan(set_);
        std::vector<double> out;
        FreeIfSet(shown_);
        shown_ = AllocJoinRecord(join_, kJoinRecordFull);
        JoinRecordSetFoundSet(shown_, set_);
        bool more = ReadFirstRecordForObject(shown_, set_->mainTable) != 0;
        for (; more; more = ReadNextRecordForObject(shown_, set_->mainTable) != 0)
            for (size_t entry = 1; plan && entry < plan->entries.size(); ++entry)
                for (FieldID f : fields_) {
                    const uint8_t *r = SummaryValueForEntry(set_, uint16_t(entry), f, shown_);
                    double v = NAN;
                    if (r && !(r[0] & kSummaryResultNull))
                        std::memcpy(&v, r + 1, sizeof v);
                    out.push_back(v);
                }
        return out;
    }

    JoinHostHooks foundJoinHooks_{};
    int32_t driver_ = -1;
    std::vector<FieldDescriptor> sales_, wide_;
    AJoin *join_ = nullptr;
    AFoundSet *set_ = nullptr;
    AJoinRecord *shown_ = nullptr;
    PanelContainer root_{};
    std::vector<FieldID> fields_;
    std::vector<const BreakList *> lists_;
};

std::string Shown(const std::vector<double> &values) {
    std::string s;
    for (double v : values)
        s += std::isnan(v) ? "null " : std::to_string(v) + " ";
    return s;
}

// Each view's summaries come out alike from the driver and from the
// records; the driver is asked exactly when the view allows its path, and
// then no record is read to accumulate. Towns and kinds take two
// batches of rows (four fit the shared scratch buffer), Aachen's rows
// straddling them: a town closes only once the batch
// after it, or the end, is seen.
TEST_F(DriverSummariesTest, TheDriversGroupsGiveTheRecordsSummaries) {
    const FieldID total = AddFormula(join_, kSales, "Total", "SSum(X)");
    const FieldID average = AddFormula(join_, kSales, "Average", "SAvg(X)");
    const FieldID spread = AddFormula(join_, kSales, "Spread", "SStdDev(X * 2)");
    const FieldID least = AddFormula(join_, kSales, "Least", "SMin(X)");
    std::string longText = "SSum(X";
    while (longText.size() <= kAggregateTextMax)
        longText += " + 0";
    const FieldID longSum = AddFormula(join_, kSales, "LongSum", longText + ")");
    const FieldID wideTotal = AddFormula(join_, kWide, "WideTotal", "SSum(W)");
    for (FieldID f : {total, average, spread, least, longSum, wideTotal})
        ASSERT_NE(f, 0u);
    struct Case {
        const char *what;
        TableID table;
        std::vector<Break> breaks;
        std::vector<FieldID> fields;
        bool driver;
        int32_t batches; // at least this many batches of rows (0: none asked)
    };
    const Case cases[] = {
        {"an average and a total by town", kSales, {{kPanelFieldBreak, int32_t(kTown)}}, {total, average}, true, 1},
        {"towns and kinds over batches",
         kSales,
         {{kPanelFieldBreak, int32_t(kTown)}, {kPanelFieldBreak, int32_t(kKind)}},
         {total, spread, least},
         true,
         2},
        {"a count sub-summary", kSales, {{kPanelNumberedBreak, 2}}, {total}, false, 0},
        {"a formula text over the limit", kSales, {{kPanelFieldBreak, int32_t(kTown)}}, {longSum}, false, 0},
        {"a row larger than the scratch", kWide, {{kPanelFieldBreak, int32_t(kWideTown)}}, {wideTotal}, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Plan(c.table, c.breaks, c.fields));
        const std::vector<double> fromRecords = Values(false);
        ASSERT_EQ(fromRecords.size(),
                  kSaleRows.size() * (FoundSetSummaryPlan(set_)->entries.size() - 1) * c.fields.size());
        XSetTableProperty(Handle(c.table), kCalls, 0); // the counters start again
        const std::vector<double> fromDriver = Values(true);
        EXPECT_EQ(Shown(fromDriver), Shown(fromRecords));
        EXPECT_EQ(Calls(c.table, kSlotExtAddSummary), c.driver ? 1 : 0);
        // Each batch is one read of rows (the last one finds none).
        EXPECT_GE(Calls(c.table, kSlotSearchIdx) + Calls(c.table, kSlotSearchNextIdx), c.batches + (c.driver ? 1 : 0));
        EXPECT_EQ(SummaryRecordsRead(set_), c.driver ? 0u : uint32_t(kSaleRows.size()));
    }
}

// A rebuilt plan asks the main table's driver whether it delivers grouped
// rows: while it answers, the state lets it compute the summaries (one
// request, no record read); a driver that no longer answers takes the
// leave back, and the records give the same values.
TEST_F(DriverSummariesTest, ARebuiltPlanLetsTheDriverInWhileItAnswers) {
    const FieldID total = AddFormula(join_, kSales, "Total", "SSum(X)");
    ASSERT_NE(total, 0u);
    ASSERT_NO_FATAL_FAILURE(Plan(kSales, {{kPanelFieldBreak, int32_t(kTown)}}, {total}));
    FindSortState *state = FindSortStateOf(set_, false);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->flags & kFindDriverSummaries);
    XSetTableProperty(Handle(kSales), kCalls, 0);
    const std::vector<double> fromDriver = Values();
    EXPECT_EQ(Calls(kSales, kSlotExtAddSummary), 1);
    EXPECT_EQ(SummaryRecordsRead(set_), 0u);

    NoteDriverSummaries(state, join_, kSales, [](TableHandle *, int32_t, int32_t *) { return int32_t(kDbSyntax); });
    EXPECT_FALSE(state->flags & kFindDriverSummaries);
    XSetTableProperty(Handle(kSales), kCalls, 0);
    EXPECT_EQ(Shown(Values()), Shown(fromDriver));
    EXPECT_EQ(Calls(kSales, kSlotExtAddSummary), 0);
    EXPECT_EQ(SummaryRecordsRead(set_), uint32_t(kSaleRows.size()));
}

// A crosstab's cells come from the driver's rows as well: the rows by town
// and kind are added into the crosstab's rows by kind (over the view's
// town groups) or by town and kind, each cell as the records give it.
TEST_F(DriverSummariesTest, ACrosstabsCellsComeFromTheDriversRows) {
    const FieldID total = AddFormula(join_, kSales, "Total", "SSum(X)");
    const FieldID least = AddFormula(join_, kSales, "Least", "SMin(X)");
    ASSERT_NE(total, 0u);
    ASSERT_NE(least, 0u);
    const FieldID kinds[] = {kKind}, townsAndKinds[] = {kTown, kKind};
    BreakList *byKind = NewBreakList(join_, kinds, 1), *byTownAndKind = NewBreakList(join_, townsAndKinds, 2);
    ASSERT_NE(byKind, nullptr);
    ASSERT_NE(byTownAndKind, nullptr);
    struct Case {
        const char *what;
        const BreakList *list;
        std::vector<Break> breaks;
        size_t cells;
    };
    const Case cases[] = {
        {"kinds over the town groups", byKind, {{kPanelFieldBreak, int32_t(kTown)}}, 5 * 2},
        {"towns and kinds", byTownAndKind, {}, 3 * 5 * 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Plan(kSales, c.breaks, {total, least}, {c.list}));
        // Every cell of both fields, the header positions counted like an
        // odometer.
        auto cells = [&]() {
            std::vector<double> out;
            const size_t n = c.list->fields.size();
            std::vector<int32_t> counts(n), at(n, 0);
            for (size_t i = 0; i < n; ++i)
                counts[i] = GetCrosstabHeaderCount(set_, c.list, uint16_t(i), nullptr, false);
            for (bool more = true; more;) {
                for (FieldID f : {total, least}) {
                    double v = 0;
                    GetCrosstabCell(&v, sizeof v, set_, f, kCellAsNumber, c.list, at.data());
                    out.push_back(v);
                }
                more = false;
                for (size_t i = n; i-- > 0 && !more;) {
                    more = ++at[i] < counts[i];
                    if (!more)
                        at[i] = 0;
                }
            }
            return out;
        };
        Values(false);
        const std::vector<double> fromRecords = cells();
        EXPECT_EQ(fromRecords.size(), c.cells);
        XSetTableProperty(Handle(kSales), kCalls, 0);
        Values(true);
        EXPECT_EQ(Calls(kSales, kSlotExtAddSummary), 1);
        EXPECT_EQ(SummaryRecordsRead(set_), 0u);
        EXPECT_EQ(Shown(cells()), Shown(fromRecords));
    }
    FreeBreakList(byKind);
    FreeBreakList(byTownAndKind);
}

// A driver whose rows carry no record of their group (table property 13
// answered with another value than 1): one index over the group key is
// made and each row's record searched in it, once per row; the summaries
// come out as the records give them. Answered 1, nothing is searched.
TEST_F(DriverSummariesTest, RowsWithoutTheirRecordHaveItSearched) {
    const FieldID total = AddFormula(join_, kSales, "Total", "SSum(X)");
    ASSERT_NE(total, 0u);
    struct Case {
        int32_t property;
        int32_t indexes, searches;
    };
    // Towns and kinds: Aachen A to E, Bonn A and B, Koeln A: 8 rows.
    const Case cases[] = {{1, 0, 0}, {2, 1, 8}, {0, 1, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.property);
        ASSERT_EQ(XSetTableProperty(Handle(kSales), kTablePropDriverSummaries, c.property), 0);
        ASSERT_NO_FATAL_FAILURE(
            Plan(kSales, {{kPanelFieldBreak, int32_t(kTown)}, {kPanelFieldBreak, int32_t(kKind)}}, {total}));
        const std::vector<double> fromRecords = Values(false);
        XSetTableProperty(Handle(kSales), kCalls, 0);
        const std::vector<double> fromDriver = Values(true);
        EXPECT_EQ(Shown(fromDriver), Shown(fromRecords));
        EXPECT_EQ(Calls(kSales, kSlotExtAddSummary), 1);
        EXPECT_EQ(Calls(kSales, kSlotIndex), c.indexes);
        EXPECT_EQ(Calls(kSales, kSlotSearch), c.searches);
        EXPECT_EQ(SummaryRecordsRead(set_), 0u);
    }
}

// A row whose record the search does not find is left out, as if the
// driver had not sent it: no group is made for it and its values count
// nowhere. A row found carries the record found, not the bytes sent.
TEST_F(DriverSummariesTest, ARowWhoseRecordIsNotFoundIsLeftOut) {
    const FieldID total = AddFormula(join_, kSales, "Total", "SSum(X)");
    ASSERT_NE(total, 0u);
    ASSERT_NO_FATAL_FAILURE(Plan(kSales, {{kPanelFieldBreak, int32_t(kTown)}}, {total}));
    FindSortState *state = FindSortStateOf(set_, false);
    state->flags |= kFindDriverSummaries;
    DriverSummaryKeys keys;
    ASSERT_EQ(MakeSummaryKeys(state, join_, kSales, nullptr, &keys), 1);
    ASSERT_EQ(keys.fields.size(), 1u);
    ASSERT_EQ(XSetTableProperty(Handle(kSales), kTablePropDriverSummaries, 2), 0);
    TableHandle *sales = Handle(kSales);
    DriverRowState rows;
    rows.keys = &keys;
    rows.recordSize = sales->recordSize;
    ASSERT_EQ(OpenDriverRowSearch(join_, kSales, keys, &rows), 0);
    ASSERT_NE(rows.searchTable, nullptr);
    const size_t groupSize = size_t(exprSizeS(keys.groupKey)),
                 rowSize = rows.recordSize + groupSize + size_t(exprSizeS(keys.aggregateKey));
    // A row: record bytes that are no record, the town, the total and the
    // records counted.
    auto row = [&](const char *town, double sum, double count) {
        std::vector<uint8_t> r(rowSize, 0);
        std::memset(r.data(), 0xEE, rows.recordSize);
        uint8_t *group = r.data() + rows.recordSize, *values = group + groupSize;
        std::memcpy(group + keys.breakOffsets[0] + 1, town, std::strlen(town));
        kst::StoreLEDouble(values + keys.fields[0].offsets[0] + 1, sum);
        kst::StoreLEDouble(values + keys.counterOffset + 1, count);
        return r;
    };
    std::vector<uint8_t> batch;
    for (const auto &r : {row("Aachen", 38, 6), row("Nowhere", 1000, 2), row("Bonn", 99, 3)})
        batch.insert(batch.end(), r.begin(), r.end());
    ASSERT_EQ(ProcessDriverRows(&rows, batch.data(), 3, true), 0);
    EXPECT_EQ(rows.skipped, 1);
    ASSERT_EQ(rows.closed.size(), 3u) << "Aachen, Bonn and the whole found set";
    const char *towns[] = {"Aachen", "Bonn"};
    for (size_t i = 0; i < 2; ++i) {
        const DriverGroup &g = rows.closed[i];
        EXPECT_EQ(g.depth, 1u);
        ASSERT_EQ(g.record.size(), size_t(rows.recordSize));
        const auto *town = static_cast<const char *>(DataBuffGetValuePtr(&sales->fields[0], g.record.data()));
        ASSERT_NE(town, nullptr) << i;
        EXPECT_EQ(std::string(town, std::strlen(towns[i])), towns[i]);
    }
    double whole = 0;
    EXPECT_EQ(rows.closed[2].depth, 0u);
    ASSERT_TRUE(DriverGroupValue(keys, rows.closed[2], 0, &whole));
    EXPECT_EQ(whole, 38 + 99);
    EXPECT_EQ(rows.totalRecords, 9);
}

} // namespace driver_summaries_test
