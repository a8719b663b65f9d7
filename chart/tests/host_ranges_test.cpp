// Host data ranges: carving the whole range into labels, names and series,
// dropping them, item texts and link strings, against the test host's
// range table.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "chart/core/error_report.h"
#include "chart/data/data_sheet.h"
#include "chart/data/host_ranges.h"
#include "chart/tests/engine_fixture.h"
#include "chart/tests/host/range_table.h"

using charttest::HostGrid;
using charttest::MakeGrid;
using charttest::RangeTable;

namespace {

intptr_t TableHost(uintptr_t host, uint16_t code, intptr_t a, intptr_t b) {
    return reinterpret_cast<RangeTable *>(host)->Answer(code, a, b);
}

class HostRanges : public charttest::EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        chart = std::make_unique<ChtInstance>();
        std::memset(chart.get(), 0, sizeof(ChtInstance));
        ASSERT_EQ(chSheetCreate(&chart->data_sheet), 1);
        chart->host_value = reinterpret_cast<uintptr_t>(&table);
        chart->host_callback = &TableHost;
        chart->range_flags = CHT_RANGES_WANTED;
    }
    void TearDown() override {
        chSheetDiscard(chart->data_sheet);
        EngineParts::TearDown();
    }
    void SeriesInColumns(bool on) { chSheetSetFlag(chart->data_sheet, CHT_SQ_BIT0, on ? 1 : 0); }
    std::vector<double> Numbers(uint32_t item) {
        std::vector<double> v;
        for (const auto &row : table.items[item])
            for (const auto &c : row)
                v.push_back(c.number);
        return v;
    }
    std::string Text(uint32_t item, size_t cell = 0) {
        std::vector<std::string> all;
        for (const auto &row : table.items[item])
            for (const auto &c : row)
                all.push_back(c.str);
        return cell < all.size() ? all[cell] : "(none)";
    }

    RangeTable table;
    std::unique_ptr<ChtInstance> chart;
};

} // namespace

TEST_F(HostRanges, AFirstRowOfTextGivesCategoryLabelsAndOneSeriesFewer) {
    SeriesInColumns(false); // each series is a row
    table.whole = MakeGrid({{"", "Q1", "Q2", "Q3", "Q4"}, {"A", "1", "2", "3", "4"}, {"B", "5", "6", "7", "8"}});
    ASSERT_EQ(chCreateRanges(chart.get()), 1);
    EXPECT_EQ(Text(233, 0), "Q1");
    EXPECT_EQ(Text(233, 3), "Q4");
    EXPECT_EQ(Text(121), "A");
    EXPECT_EQ(Text(122), "B");
    EXPECT_EQ(Numbers(1), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(Numbers(2), (std::vector<double>{5, 6, 7, 8}));
    EXPECT_EQ(table.items.count(3), 0u);
    EXPECT_EQ(table.items.count(254), 0u); // the trial range is dropped
    EXPECT_EQ(table.prepared.count(233), 1u);
    char name[16];
    chSheetGetCellText(chart->data_sheet, 122, 0, name, sizeof name, 1);
    EXPECT_STREQ(name, "B");
    EXPECT_TRUE(chart->range_flags & CHT_RANGES_CREATED);
    EXPECT_FALSE(chart->range_flags & CHT_RANGES_WANTED);
    EXPECT_EQ(chart->range_counts[0], 3);
    EXPECT_EQ(chart->range_counts[1], 5);

    // Dropping sends 65517 for the series, their names and the labels.
    table.counts.clear();
    chDestroyRanges(chart.get());
    EXPECT_EQ(table.counts[CHT_HOST_DROP_RANGE], 2 * 3 + 1);
    EXPECT_FALSE(chart->range_flags & CHT_RANGES_CREATED);
    EXPECT_TRUE(table.items.empty());
}

TEST_F(HostRanges, FortyColumnsGiveThirtySeriesAndAWarning) {
    SeriesInColumns(true);
    std::vector<std::vector<std::string>> rows(3, std::vector<std::string>(40));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < 40; ++c)
            rows[r][c] = std::to_string(r * 100 + c);
    table.whole = MakeGrid(rows);
    ASSERT_EQ(chCreateRanges(chart.get()), 1);
    EXPECT_EQ(table.items.count(30), 1u);
    EXPECT_EQ(table.items.count(31), 0u);
    EXPECT_EQ(table.items.count(233), 0u); // no labels: the second cell is a number
    EXPECT_EQ(Numbers(1), (std::vector<double>{0, 100, 200}));
    EXPECT_EQ(Numbers(30), (std::vector<double>{29, 129, 229}));
    // Reported; without a host window it waits for the next paint.
    EXPECT_EQ(chart->pending_error, CHT_REPORT_TOO_MANY_SERIES);
    // Generated category labels in the own sheet.
    char label[8];
    chSheetGetCellText(chart->data_sheet, 233, 3, label, sizeof label, 1);
    EXPECT_STREQ(label, "3");
}

TEST_F(HostRanges, ItemTextsAndLinkStrings) {
    SeriesInColumns(true);
    table.texts["A1:B3"] = MakeGrid({{"", "Sales"}, {"Jan", "5"}, {"Feb", "6"}});
    ASSERT_EQ(chSetItemText(chart.get(), 255, "A1:B3", 0), 1);
    EXPECT_EQ(table.items.count(1), 1u);
    EXPECT_EQ(Text(121), "Sales");
    EXPECT_EQ(Numbers(1), (std::vector<double>{5, 6}));
    EXPECT_EQ(Text(233, 1), "Feb");

    // The text of the whole range, as ANSI and as UTF-16.
    char text[32] = {};
    uint16_t size = sizeof text;
    EXPECT_EQ(chGetLinkStr(chart.get(), 255, text, &size, 0), 2);
    EXPECT_STREQ(text, "A1:B3");
    uint16_t small = 4;
    EXPECT_EQ(chGetLinkStr(chart.get(), 255, text, &small, 0), 7);
    EXPECT_EQ(small, 12);
    EXPECT_EQ(chGetLinkStr(chart.get(), 255, nullptr, &small, 0), 6);

    // An item with no range and no link: size 1 asks for 2.
    uint16_t one = 1;
    EXPECT_EQ(chGetLinkStr(chart.get(), 7, text, &one, 0), 7);
    EXPECT_EQ(one, 2);

    // A text the host takes as no range makes no link (there is no link
    // manager); an empty text drops the whole range and answers 1.
    EXPECT_EQ(chSetItemText(chart.get(), 5, "nonsense", 0), 0);
    EXPECT_EQ(chSetItemText(chart.get(), 255, "", 0), 1);
    EXPECT_TRUE(table.whole.empty());
    EXPECT_EQ(chItemAvailable(chart.get(), 255), 0u);
    EXPECT_EQ(chItemAvailable(chart.get(), 1), 1u);
    chart->sheet_flags |= CHT_SHEET_OWN_DATA;
    EXPECT_EQ(chItemAvailable(chart.get(), 61), 0u);
    EXPECT_EQ(chItemAvailable(chart.get(), 60), 60u);
}

TEST_F(HostRanges, TheHostMayDecideTheLayout) {
    table.whole = MakeGrid({{"1", "2"}});
    table.layout_code = CHT_RANGE_LAYOUT_HOST;
    table.layout_rows = 7;
    table.layout_columns = 3;
    ASSERT_EQ(chCreateRanges(chart.get()), 1);
    EXPECT_EQ(chart->range_counts[0], 7);
    EXPECT_EQ(chart->range_counts[1], 3);
    EXPECT_TRUE(table.items.empty());
    EXPECT_TRUE(chart->range_flags & CHT_RANGES_CREATED);
    // Deciding at activation: a host holding item 255 takes the chart off
    // its own sheet, series by columns when the range is at least as tall.
    ChtInstance other;
    std::memset(&other, 0, sizeof other);
    other.data_sheet = chart->data_sheet;
    other.host_value = chart->host_value;
    other.host_callback = chart->host_callback;
    other.range_flags = CHT_RANGES_WHOLE_HELD;
    table.layout_code = 0;
    table.whole = MakeGrid({{"1", "2"}, {"3", "4"}, {"5", "6"}});
    chDecideRanges(&other);
    EXPECT_EQ(other.sheet_flags & CHT_SHEET_OWN_DATA, 0);
    EXPECT_TRUE(other.range_flags & CHT_RANGES_WANTED);
    EXPECT_EQ(chSheetQuery(chart->data_sheet, CHT_SQ_BIT0), 1);
}
