// Crosstab grids from field lists (NAME as the city down the rows, BORN as
// the year across, NUM summarised): which summary cells their totals ask
// for and with which break fields, the bindings the find layer gives them,
// the fields a crosstab shows, item options and the value counts of its
// axes.
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "kestrane/grid/data/crosstab_range.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/model/tests/grid_fixture.h"

namespace grid_test {
namespace {

using Breaks = std::vector<FieldID>;
using Cells = std::map<std::pair<int, int>, Breaks>;

FieldID SummaryFieldOfKind(AJoin *, uint32_t command, FieldID field, int32_t) {
    return 0x70000000u | ((command - kSummaryCommandBase) << 8) | (field & 0xFF);
}

// A binding that tells which break fields, depth and mode it was asked for.
uint32_t FakeBinding(const FieldID *breaks, int32_t count, int32_t depth, int32_t mode) {
    uint32_t b = uint32_t(count) * 1000 + uint32_t(depth) * 10 + uint32_t(mode);
    for (int32_t i = 0; i < count; ++i)
        b += (breaks[i] & 0xFF) * 100000u;
    return b;
}

int g_valueSource = 0;
const void *FakeSource(const FieldID *, int32_t) { return &g_valueSource; }
// Three cities (break field 0), two years (break field 1).
int32_t FakeValueCount(const void *source, int32_t index, const int32_t *, int32_t) {
    EXPECT_EQ(source, &g_valueSource);
    return index == 0 ? 3 : 2;
}

class CrosstabGrids : public GridDocumentTest {
  protected:
    void SetUp() override {
        GridDocumentTest::SetUp();
        GridAxisItemHooks().findOrMakeSummaryField = SummaryFieldOfKind;
    }
    void TearDown() override {
        GridAxisItemHooks() = AxisItemHooks{};
        GridCrosstabHooks() = CrosstabHooks{};
        GridDataServices() = GridDataHooks{};
        GridDocumentTest::TearDown();
    }
    static Cells CellsOf(const AGridData &g) {
        Cells cells;
        for (int r = 0; r < kSummaryMatrixSide; ++r)
            for (int c = 0; c < kSummaryMatrixSide; ++c)
                if (const auto &cell = (*g.matrix)[size_t(r * kSummaryMatrixSide + c)])
                    cells[{r, c}] = cell->breakFields;
        return cells;
    }
};

TEST_F(CrosstabGrids, SummaryCellsNameTheBreakFieldsOfEveryTotal) {
    const FieldID name[] = {kName}, born[] = {kBorn}, nameBorn[] = {kName, kBorn}, num[] = {kNum};
    struct Case {
        const char *what;
        CrosstabAxisFields rows, columns;
        bool totals;
        Cells cells;
    };
    const Case cases[] = {
        {"no totals: one cell of every level", {name, 1}, {born, 1, num, 1}, false, {{{0, 0}, {kName, kBorn}}}},
        {"a total each way",
         {name, 1},
         {born, 1, num, 1},
         true,
         {{{0, 0}, {kName, kBorn}}, {{1, 0}, {kBorn}}, {{0, 2}, {kName}}, {{1, 2}, {}}}},
        {"two row levels, columns without summaries",
         {nameBorn, 2},
         {num, 1},
         true,
         {{{0, 0}, {kName, kBorn, kNum}},
          {{0, 1}, {kName, kBorn}},
          {{1, 0}, {kName, kNum}},
          {{1, 1}, {kName}},
          {{2, 0}, {kNum}},
          {{2, 1}, {}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<AGridData> g(AGridData::FromAxes(c.rows, c.columns, nullptr, c.totals));
        ASSERT_NE(g, nullptr);
        g->BuildSummaryCells();
        EXPECT_EQ(CellsOf(*g), c.cells);
        // Built again from scratch: the same cells.
        g->BuildSummaryCells();
        EXPECT_EQ(CellsOf(*g), c.cells);
    }
}

TEST_F(CrosstabGrids, FromAxesShowsItsFieldsAndBindsItsCells) {
    GridDataServices().findSummaryFieldByBreakList = FakeBinding;
    const FieldID name[] = {kName}, born[] = {kBorn}, num[] = {kNum};
    std::unique_ptr<AGridData> g(AGridData::FromAxes({name, 1}, {born, 1, num, 1}, nullptr, true));
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->IsCrosstab());
    EXPECT_FALSE(g->IsTableGrid());
    EXPECT_EQ(g->gridFlags, kGridFromAxes);
    auto *range = dynamic_cast<ACrosstabRange *>(g->range);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->matrix, g->matrix);
    EXPECT_EQ(static_cast<AGridAxis *>(g->rows)->FirstFieldItem(0)->fieldId, kName);
    EXPECT_TRUE(static_cast<AGridAxis *>(g->columns)->hasSummaryLevel);

    // The summary of NUM in every cell, the totals' sum of NUM in the
    // cells of totals.
    // Summary mode 2 (the mode bits hold 1 after FromAxes).
    g->gridFlags = uint16_t((g->gridFlags & ~kGridSummaryModeMask) | 0x0200);
    std::set<std::pair<FieldID, Breaks>> shown;
    g->ForEachShownField(
        [](FieldID f, const std::vector<FieldID> *breaks, void *user) {
            ASSERT_NE(breaks, nullptr);
            static_cast<std::set<std::pair<FieldID, Breaks>> *>(user)->insert({f, *breaks});
        },
        &shown);
    const FieldID sum = SummaryFieldOfKind(nullptr, kSummaryCommandBase + kDefaultSummaryKind, kNum, 1);
    const std::set<std::pair<FieldID, Breaks>> expected = {
        {kNum, {kName, kBorn}}, {sum, {kName, kBorn}}, {kNum, {kBorn}}, {sum, {kBorn}}, {sum, {kName}}, {sum, {}}};
    EXPECT_EQ(shown, expected);
    // Bound on the way: the depth below the cell's row level, the mode.
    const auto binding = [&](int r, int c) { return (*g->matrix)[size_t(r * kSummaryMatrixSide + c)]->binding; };
    const FieldID nb[] = {kName, kBorn}, b[] = {kBorn};
    EXPECT_EQ(binding(0, 0), FakeBinding(nb, 2, 1, 2));
    EXPECT_EQ(binding(1, 0), FakeBinding(b, 1, 0, 2));
    EXPECT_EQ(binding(1, 2), FakeBinding(nullptr, 0, 0, 2));

    // A table grid shows its columns, without break fields.
    std::unique_ptr<AGridData> table(AGridData::FromViewFields());
    std::vector<FieldID> columns;
    table->ForEachShownField(
        [](FieldID f, const std::vector<FieldID> *breaks, void *user) {
            EXPECT_EQ(breaks, nullptr);
            static_cast<std::vector<FieldID> *>(user)->push_back(f);
        },
        &columns);
    EXPECT_EQ(columns, (std::vector<FieldID>{kNum, kName, kBorn, kNotes, kOk}));
}

TEST_F(CrosstabGrids, ItemOptionsAndValueCounts) {
    const FieldID name[] = {kName}, born[] = {kBorn}, num[] = {kNum};
    std::unique_ptr<AGridData> g(AGridData::FromAxes({name, 1}, {born, 1, num, 1}, nullptr, true));
    ASSERT_NE(g, nullptr);
    auto *rows = static_cast<AGridAxis *>(g->rows);
    auto *columns = static_cast<AGridAxis *>(g->columns);
    g->SetItemOption(kBorn, 0x8001);
    ASSERT_NE(columns->FirstFieldItem(1)->cellFormat, nullptr);
    EXPECT_EQ(columns->FirstFieldItem(1)->cellFormat->option, 1);
    EXPECT_EQ(rows->FirstFieldItem(0)->cellFormat ? rows->FirstFieldItem(0)->cellFormat->option : 0, 0);
    // A table grid takes no item options.
    std::unique_ptr<AGridData> table(AGridData::FromViewFields());
    table->SetItemOption(kName, 5);

    // Without cell (0, 0) nothing is counted; with it, three cities down
    // (and their total), two years across (and theirs).
    GridDataServices().crosstabValueSource = FakeSource;
    GridCrosstabHooks().valueCount = FakeValueCount;
    g->CountAxisValues();
    EXPECT_EQ(rows->FirstFieldItem(0)->valueCount, 0);
    g->BuildSummaryCells();
    g->CountAxisValues();
    EXPECT_EQ(rows->FirstFieldItem(0)->valueCount, 3);
    EXPECT_EQ(columns->FirstFieldItem(1)->valueCount, 2);
    EXPECT_EQ(rows->CellCount(), 4);
    EXPECT_EQ(columns->CellCount(), 3);
}

} // namespace
} // namespace grid_test
