// Chart data from a grid view: a table view gives none; a crosstab's axes
// give the chart's lists (outermost grouping first, at most 30 summaries,
// headings cut to 24 characters), and a crosstab gives no selected fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/grid/data/chart_data.h"
#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/grid/view/chart_selection.h"
#include "kestrane/grid/view/crosstab_view.h"
#include "kestrane/grid/view/view_paste.h"

namespace chart_selection_test {

using namespace grid_view_test;
using grid_test::kBorn;
using grid_test::kName;
using grid_test::kNum;
using grid_test::kOk;

// Summary kind k of a field is a field of its own, so that the kind the
// item reports can be read back.
FieldID ChartKindField(AJoin *, int32_t kind, FieldID field) {
    return 0x70000000u | (uint32_t(kind) << 8) | (field & 0xFFu);
}

class ChartSelectionTest : public GridViewTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GridViewTest::SetUp());
        GridAxisItemHooks().addSummaryCalcField = ChartKindField;
    }
    void TearDown() override {
        GridAxisItemHooks() = AxisItemHooks{};
        GridViewTest::TearDown();
    }
    void Show(const CrosstabAxisFields &rows, const CrosstabAxisFields &columns, const int32_t *kinds) {
        std::unique_ptr<AGridData> grid(AGridData::FromAxes(rows, columns, kinds, true));
        ASSERT_NE(grid, nullptr);
        LoadGridIntoView(view_, grid.get(), nullptr);
        ASSERT_TRUE(view_->IsSelectionInComposite());
    }
    AGridAxis *Across() { return static_cast<AGridAxis *>(view_->xAxis); }
    std::unique_ptr<AChartDataForm> Build() {
        return std::unique_ptr<AChartDataForm>(BuildChartDataFromSelection(view_));
    }
};

TEST_F(ChartSelectionTest, ATableViewGivesNoChartDataAndACrosstabNoFieldList) {
    ASSERT_FALSE(view_->IsSelectionInComposite());
    EXPECT_EQ(Build(), nullptr);
    EXPECT_EQ(BuildChartDataFromSelection(nullptr), nullptr);
    const FieldID down[] = {kName}, across[] = {kBorn}, sums[] = {kNum};
    ASSERT_NO_FATAL_FAILURE(Show({down, 1}, {across, 1, sums, 1}, nullptr));
    EXPECT_EQ(CollectSelectionFields(view_, 1), nullptr);
    EXPECT_NE(Build(), nullptr);
}

// Two grouping levels down, one across with two summaries: the breaks run
// from the outermost level in, the value fields are the fields summarised
// in the order the axis shows them (the last given first), each with its
// kind; a kind above 7 passes as 62.
TEST_F(ChartSelectionTest, ACrosstabsAxesGiveTheListsKindsAndHeadings) {
    const FieldID down[] = {kName, kOk}, across[] = {kBorn}, sums[] = {kNum, kOk};
    const int32_t kinds[] = {3, 9};
    ASSERT_NO_FATAL_FAILURE(Show({down, 2}, {across, 1, sums, 2}, kinds));
    auto chart = Build();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->rowBreaks, (std::vector<FieldID>{kName, kOk}));
    EXPECT_TRUE(chart->rowSummaries.empty());
    EXPECT_EQ(chart->columnBreaks, (std::vector<FieldID>{kBorn}));
    EXPECT_EQ(chart->columnSummaries, (std::vector<FieldID>{kOk, kNum}));
    ASSERT_EQ(chart->records.size(), 2u);
    EXPECT_EQ(chart->records[0].kind, kChartOtherSummaryKind);
    EXPECT_EQ(chart->records[1].kind, 3);
    EXPECT_EQ(std::string(chart->records[1].heading), "NUM");
    EXPECT_EQ(chart->summaryKinds[0], kChartOtherSummaryKind);
    EXPECT_EQ(chart->summaryKinds[1], 3);
    EXPECT_EQ(chart->summaryKinds[2], 0);
    EXPECT_EQ(chart->chartType, 1);
    FieldID x = 0, series = 0;
    int32_t hasSeries = 0, kind = 0;
    chart->GetChartAxisFields(&x, &series, &hasSeries, &kind);
    EXPECT_EQ(x, kName);
    EXPECT_EQ(series, kBorn);
    EXPECT_EQ(hasSeries, 1);
    EXPECT_EQ(kind, kChartOtherSummaryKind);
    AFieldIDArray all;
    chart->ForEachField(&all);
    EXPECT_EQ(all.GetSize(), 5);
    EXPECT_EQ(all.GetAt(4), kNum);
}

TEST_F(ChartSelectionTest, AxesWithoutSummaryLevelsGiveEmptyListsAndKindTwoFirst) {
    const FieldID down[] = {kName}, across[] = {kBorn};
    ASSERT_NO_FATAL_FAILURE(Show({down, 1}, {across, 1}, nullptr));
    auto chart = Build();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->rowSummaries.empty());
    EXPECT_TRUE(chart->columnSummaries.empty());
    EXPECT_TRUE(chart->records.empty());
    EXPECT_EQ(chart->rowBreaks, (std::vector<FieldID>{kName}));
    EXPECT_EQ(chart->columnBreaks, (std::vector<FieldID>{kBorn}));
    ASSERT_EQ(chart->summaryKinds.size(), size_t(kChartDataMaxFields));
    EXPECT_EQ(chart->summaryKinds[0], kChartDefaultSummaryKind);
    for (int32_t i = 1; i < kChartDataMaxFields; ++i)
        EXPECT_EQ(chart->summaryKinds[size_t(i)], 0) << i;
}

TEST_F(ChartSelectionTest, AThirtyCharacterHeadingPassesItsFirstTwentyFour) {
    const FieldID down[] = {kName}, across[] = {kBorn}, sums[] = {kNum};
    ASSERT_NO_FATAL_FAILURE(Show({down, 1}, {across, 1, sums, 1}, nullptr));
    AGridAxisItem *summary = AGridAxis::AsAxisItem(Across()->Level(0)->items.front());
    ASSERT_NE(summary, nullptr);
    const std::string heading = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    summary->SetHeading(heading.c_str());
    auto chart = Build();
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->records.size(), 1u);
    EXPECT_EQ(std::string(chart->records[0].heading), heading.substr(0, 24));
    EXPECT_EQ(chart->records[0].heading[24], '\0');
}

TEST_F(ChartSelectionTest, ThirtyOneSummaryItemsPassThirty) {
    std::vector<FieldID> sums(31);
    for (size_t i = 0; i < sums.size(); ++i)
        sums[i] = i % 2 ? kNum : kOk;
    sums.front() = kName; // shown thirty-first (the axis shows the list reversed)
    const FieldID down[] = {kName}, across[] = {kBorn};
    ASSERT_NO_FATAL_FAILURE(Show({down, 1}, {across, 1, sums.data(), 31}, nullptr));
    ASSERT_EQ(Across()->CountSummaryItems(), 31);
    auto chart = Build();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->columnSummaries, std::vector<FieldID>(sums.rbegin(), sums.rbegin() + 30));
    EXPECT_EQ(chart->records.size(), 30u);
    FieldID values[40] = {};
    EXPECT_EQ(chart->ChartValueFieldsToArray(values, nullptr, 40), 30);
    EXPECT_EQ(chart->ChartValueFieldsToArray(values, nullptr, 5), 5);
}

// The form itself: lists past 30 are cut, a heading without a zero inside
// its room is read only within it, absent axes answer -1.
TEST(ChartDataForm, ListsAndHeadingsStayWithinTheirRoom) {
    std::vector<FieldID> many(40, 7);
    ChartHeadingRecord record;
    std::memset(record.heading, 'x', sizeof record.heading);
    std::vector<ChartHeadingRecord> records(40, record);
    AChartDataForm form(many.data(), 40, nullptr, 5, many.data(), -3, many.data(), 40, 1, nullptr, records.data(), 40);
    EXPECT_EQ(form.rowBreaks.size(), 30u);
    EXPECT_TRUE(form.rowSummaries.empty());
    EXPECT_TRUE(form.columnBreaks.empty());
    EXPECT_EQ(form.columnSummaries.size(), 30u);
    ASSERT_EQ(form.records.size(), 30u);
    EXPECT_EQ(std::string(form.records[0].heading), std::string(24, 'x'));
    FieldID x = 0, series = 0;
    int32_t hasSeries = 1;
    form.GetChartAxisFields(&x, &series, &hasSeries, nullptr);
    EXPECT_EQ(x, 7u);
    EXPECT_EQ(series, kChartNoField);
    EXPECT_EQ(hasSeries, 0);
}

} // namespace chart_selection_test
