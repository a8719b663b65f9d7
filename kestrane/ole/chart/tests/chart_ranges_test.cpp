// The chart's ranges and cursors as the chart engine uses them: the whole
// range with its headers, carved series, header ranges, the query answers
// and the reading of values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/ole/chart/chart_ranges.h"
#include "zvcher22/chart_component.h"

namespace {

struct Value {
    uint16_t reserved;
    uint16_t status;
    uint16_t type;
    const void *value;
};

class Grid : public ChartGridSource {
  public:
    std::vector<std::string> rows = {"Bern", "Genf", "Uri"};
    std::vector<std::string> columns = {"Total AMOUNT"};
    int32_t column_count = 1;
    int32_t RowCount() const override { return int32_t(rows.size()); }
    int32_t ColumnCount() const override { return column_count; }
    std::string RowHeader(int32_t row) const override { return rows[size_t(row)]; }
    std::string ColumnHeader(int32_t column) const override {
        return size_t(column) < columns.size() ? columns[size_t(column)] : "C" + std::to_string(column);
    }
    double Value(int32_t row, int32_t column) const override { return 100.0 * (row + 1) + column; }
};

// Reads a cursor to its end: texts as they are, numbers printed.
std::vector<std::string> ReadAll(ChartRanges &ranges, const Grid &grid, intptr_t cursor) {
    std::vector<std::string> out;
    for (;;) {
        Value v = {1, 5, 0, nullptr};
        if (!ranges.Answer(&grid, CHT_HOST_READ_ONE, reinterpret_cast<intptr_t>(&v), cursor))
            return out;
        EXPECT_TRUE(v.status & 1);
        if (v.type == 1)
            out.push_back(static_cast<const char *>(v.value));
        else
            out.push_back(std::to_string(int(*static_cast<const double *>(v.value))));
    }
}

ChtRangeQuery Extent(ChartRanges &ranges, const Grid &grid, uint32_t item) {
    ChtRangeQuery q = {};
    q.kind = CHT_RANGE_QUERY_EXTENT;
    ranges.Answer(&grid, CHT_HOST_RANGE_QUERY, reinterpret_cast<intptr_t>(&q), item);
    return q;
}

TEST(ChartRanges, WholeRangeHeadersAndCarvedSeries) {
    Grid grid;
    ChartRanges ranges;
    // The whole range exists once asked for; its extent counts the header
    // row and column as row and column 0.
    EXPECT_EQ(ranges.Answer(&grid, CHT_HOST_HOLDS_RANGE, 0, 255), 1);
    const ChtRangeQuery whole = Extent(ranges, grid, 255);
    EXPECT_EQ(whole.result, 2);
    EXPECT_EQ(whole.first_row, 0);
    EXPECT_EQ(whole.last_row, 3);
    EXPECT_EQ(whole.last_column, 1);

    // Category labels from the first column: the row headers.
    EXPECT_EQ(ranges.Answer(&grid, CHT_HOST_DEFINES_RANGE, 255, 233 | CHT_RANGE_FIRST_COLUMN), 1);
    intptr_t cursor = ranges.Answer(&grid, CHT_HOST_BEGIN_RANGE, 0, 233);
    ASSERT_NE(cursor, 0);
    EXPECT_EQ(ReadAll(ranges, grid, cursor), (std::vector<std::string>{"Bern", "Genf", "Uri"}));
    EXPECT_EQ(ranges.live_cursors(), 0u); // gone with its last value

    // A series carved from the whole range: rows 1-3 of column 1.
    ChtSubRange sub = {255, 1, 1, 3, 1};
    EXPECT_EQ(ranges.Answer(&grid, CHT_HOST_SUB_RANGE, reinterpret_cast<intptr_t>(&sub), 1), 1);
    cursor = ranges.Answer(&grid, CHT_HOST_BEGIN_RANGE, 0, 1);
    EXPECT_EQ(ReadAll(ranges, grid, cursor), (std::vector<std::string>{"100", "200", "300"}));
    // Its name: row 0 of column 1.
    ChtSubRange name = {255, 0, 1, 1, 1};
    ranges.Answer(&grid, CHT_HOST_SUB_RANGE, reinterpret_cast<intptr_t>(&name), 121);
    cursor = ranges.Answer(&grid, CHT_HOST_BEGIN_RANGE, 0, 121);
    EXPECT_EQ(ReadAll(ranges, grid, cursor), std::vector<std::string>{"Total AMOUNT"});
    const ChtRangeQuery series = Extent(ranges, grid, 1);
    EXPECT_EQ(series.first_row, 1);
    EXPECT_EQ(series.last_row, 3);
    EXPECT_EQ(series.first_column, 1);
    EXPECT_EQ(series.last_column, 1);

    // A range text names nothing; a carve from a missing range fails.
    const uint16_t text[] = {'A', '1', 0};
    EXPECT_EQ(ranges.Answer(&grid, CHT_HOST_DEFINES_RANGE, reinterpret_cast<intptr_t>(text), 7 | CHT_RANGE_FROM_TEXT),
              0);
    ChtSubRange orphan = {99, 0, 0, 1, 1};
    EXPECT_EQ(ranges.Answer(&grid, CHT_HOST_SUB_RANGE, reinterpret_cast<intptr_t>(&orphan), 8), 0);
    EXPECT_EQ(ranges.Answer(&grid, CHT_HOST_DROP_RANGE, 0, 121), 1);
    EXPECT_EQ(ranges.Answer(&grid, CHT_HOST_DROP_RANGE, 0, 121), 0);
    EXPECT_EQ(ranges.Answer(&grid, CHT_HOST_READ_BATCH, 0, 0), 0);
}

TEST(ChartRanges, ValueRequestWithoutTheValueBitLeavesTheCursor) {
    Grid grid;
    ChartRanges ranges;
    ranges.Answer(&grid, CHT_HOST_HOLDS_RANGE, 0, 255);
    ChtSubRange sub = {255, 1, 1, 3, 1};
    ranges.Answer(&grid, CHT_HOST_SUB_RANGE, reinterpret_cast<intptr_t>(&sub), 1);
    const intptr_t cursor = ranges.Answer(&grid, CHT_HOST_BEGIN_RANGE, 0, 1);
    Value v = {1, 0, 0, nullptr};
    EXPECT_EQ(ranges.Answer(&grid, CHT_HOST_READ_ONE, reinterpret_cast<intptr_t>(&v), cursor), 1);
    EXPECT_EQ(v.value, nullptr);
    EXPECT_EQ(ReadAll(ranges, grid, cursor).size(), 3u);
    // A cursor ended early goes at once; an unknown one reads nothing.
    const intptr_t other = ranges.Answer(&grid, CHT_HOST_BEGIN_RANGE, 0, 1);
    EXPECT_EQ(ranges.live_cursors(), 1u);
    EXPECT_EQ(ranges.Answer(&grid, CHT_HOST_END_RANGE, 0, other), 0);
    EXPECT_EQ(ranges.live_cursors(), 0u);
    Value w = {1, 5, 0, nullptr};
    EXPECT_EQ(ranges.Answer(&grid, CHT_HOST_READ_ONE, reinterpret_cast<intptr_t>(&w), other), 0);
    EXPECT_EQ(ranges.Answer(&grid, CHT_HOST_BEGIN_RANGE, 0, 77), 0);
}

TEST(ChartRanges, WideGridsReportThirtyColumnsAndWarnOnce) {
    Grid grid;
    grid.column_count = 31;
    ChartRanges ranges;
    int warnings = 0;
    ranges.hooks.warnTooManyColumns = [](void *count) { *static_cast<int *>(count) += 1; };
    ranges.hooks.context = &warnings;
    ranges.Answer(&grid, CHT_HOST_HOLDS_RANGE, 0, 255);
    EXPECT_EQ(Extent(ranges, grid, 255).last_column, 30);
    EXPECT_EQ(Extent(ranges, grid, 255).last_column, 30);
    EXPECT_EQ(warnings, 1);
    // Fewer columns clear the mark; more warn again.
    grid.column_count = 2;
    EXPECT_EQ(Extent(ranges, grid, 255).last_column, 2);
    grid.column_count = 40;
    Extent(ranges, grid, 255);
    EXPECT_EQ(warnings, 2);
    // Column headers end after the last reported column.
    ranges.Answer(&grid, CHT_HOST_DEFINES_RANGE, 255, 5 | CHT_RANGE_FIRST_ROW);
    const intptr_t cursor = ranges.Answer(&grid, CHT_HOST_BEGIN_RANGE, 0, 5);
    EXPECT_EQ(ReadAll(ranges, grid, cursor).size(), 30u);
}

TEST(ChartRanges, DataExistsOfTheWholeRangeResetsTheOthers) {
    Grid grid;
    ChartRanges ranges;
    ASSERT_NE(ranges.Add(4), nullptr);
    ASSERT_NE(ranges.Add(9), nullptr);
    EXPECT_EQ(ranges.Answer(&grid, CHT_HOST_HOLDS_RANGE, 0, 4), 1);
    EXPECT_EQ(ranges.Answer(&grid, CHT_HOST_HOLDS_RANGE, 0, 255), 1);
    EXPECT_NE(ranges.Get(255), nullptr);
    EXPECT_EQ(ranges.Get(4), nullptr);
    EXPECT_EQ(ranges.Get(9), nullptr);
    // Without data there is no whole range.
    ChartRanges empty;
    EXPECT_EQ(empty.Answer(nullptr, CHT_HOST_HOLDS_RANGE, 0, 255), 0);
    // A full table adds nothing.
    for (int id = 0; id < kChartRangeSlots; ++id)
        empty.Add(id + 300);
    EXPECT_EQ(empty.Add(1), nullptr);
    // The scatter X values read the row headers as numbers.
    Grid numbers;
    numbers.rows = {"1.5", "2", "4"};
    ranges.separate_x_values = true;
    ranges.Answer(&numbers, CHT_HOST_DEFINES_RANGE, 255, kChartXValuesRange | CHT_RANGE_FIRST_COLUMN);
    const intptr_t cursor = ranges.Answer(&numbers, CHT_HOST_BEGIN_RANGE, 0, kChartXValuesRange);
    Value v = {1, 5, 0, nullptr};
    ASSERT_EQ(ranges.Answer(&numbers, CHT_HOST_READ_ONE, reinterpret_cast<intptr_t>(&v), cursor), 1);
    EXPECT_EQ(v.type, 2);
    EXPECT_DOUBLE_EQ(*static_cast<const double *>(v.value), 1.5);
    // The range text query.
    uint16_t buffer[32] = {};
    ChtRangeQuery q = {};
    q.kind = CHT_RANGE_QUERY_TEXT;
    q.size = 4;
    q.buffer = buffer;
    ranges.Answer(&numbers, CHT_HOST_RANGE_QUERY, reinterpret_cast<intptr_t>(&q), 255);
    EXPECT_EQ(q.result, 7);
    q.size = sizeof buffer;
    ranges.Answer(&numbers, CHT_HOST_RANGE_QUERY, reinterpret_cast<intptr_t>(&q), 255);
    EXPECT_EQ(q.result, 2);
    EXPECT_EQ(buffer[0], 'D');
}

} // namespace
