// Host data ranges: carving the whole range into labels, names and series,
// dropping them, item texts and link strings, against the test host's
// range table.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "chart/core/error_report.h"
#include "chart/data/data_sheet.h"
#include "chart/data/host_ranges.h"
#include "chart/data/item_links.h"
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

// Item links over the host's ranges: an item's range comes from the sizes
// of the host's range; a group's range is carved by the host into one
// column per member (series in columns), the members left over losing
// theirs; an item made inactive keeps its range text in its first cell and
// takes its range back from it when made active again; rebuilding empties
// the cells of the items the host holds.
TEST_F(HostRanges, ItemLinksFollowTheHostsRanges) {
    SeriesInColumns(true);
    table.items[226] = MakeGrid({{"1", "2"}, {"3", "4"}, {"5", "6"}});
    table.items[3] = MakeGrid({{"9"}});
    ChtItemLink group{};
    link_init(&group, chart.get(), nullptr, 226);
    CellRange r{};
    ASSERT_EQ(link_get_range(&group, &r), 1);
    EXPECT_EQ((std::vector<int>{r.first_column, r.last_column, r.first_row, r.last_row, r.first_sheet, r.last_sheet}),
              (std::vector<int>{0, 1, 0, 2, 0, 0}));
    ChtItemLink none{};
    link_init(&none, chart.get(), nullptr, 7);
    EXPECT_EQ(link_get_range(&none, &r), 0);
    EXPECT_GT(r.first_row, r.last_row);

    EXPECT_EQ(link_refresh_group(&group), 0);
    EXPECT_EQ(Numbers(1), (std::vector<double>{1, 3, 5}));
    EXPECT_EQ(Numbers(2), (std::vector<double>{2, 4, 6}));
    EXPECT_EQ(table.items.count(3), 0u) << "a member left over loses its range";
    EXPECT_EQ(table.prepared.count(2), 1u);

    // Off and on again through the range text the item's cell keeps.
    table.texts["D1:D2"] = MakeGrid({{"7"}, {"8"}});
    ASSERT_EQ(chSetItemText(chart.get(), 5, "D1:D2", 0), 1);
    ChtItemLink five{};
    link_init(&five, chart.get(), nullptr, 5);
    EXPECT_EQ(link_set_active(&five, 0), 1);
    EXPECT_EQ(table.items.count(5), 0u);
    char text[32] = "";
    EXPECT_NE(chSheetGetCellText(chart->data_sheet, 5, 1, text, sizeof text, 1), 0);
    EXPECT_STREQ(text, "D1:D2");
    table.counts.erase(64776);
    EXPECT_EQ(link_set_active(&five, 1), 1);
    EXPECT_EQ(Numbers(5), (std::vector<double>{7, 8}));
    EXPECT_EQ(table.counts[64776], 2) << "the change is bracketed";
    // An item whose cell holds no text cannot be made active.
    EXPECT_EQ(link_set_active(&none, 1), 0);

    ASSERT_NE(chSheetSetCellNumber(chart->data_sheet, 1, 1, 42), 0);
    ASSERT_NE(chSheetSetCellNumber(chart->data_sheet, 6, 1, 43), 0);
    EXPECT_EQ(link_rebuild(chart.get()), 1);
    EXPECT_NE(chChartLinks(chart.get(), false), nullptr);
    EXPECT_EQ(chSheetGetCellType(chart->data_sheet, 1, 1), CHT_CELL_EMPTY);
    EXPECT_EQ(chSheetGetCellNumber(chart->data_sheet, 6, 1), 43);
    // On the host's ranges a turn is allowed without asking, even over an
    // active link of the sheet's list (no dialog answer is queued).
    ChtLinkList *links = chChartLinks(chart.get(), false);
    ASSERT_NE(chLinkAdd(links, 1, "Sales!Q1", CHT_LINK_FORMAT_CHART, CHT_LINK_ACTIVE, chLinkForward), nullptr);
    EXPECT_EQ(dw_orientation_links(chart.get(), links, 0), 1);
    chFreeChartLinks(chart.get());
}

// Reading the host's ranges into the sheet: the group's text becomes its
// link (inactive), each member's its link (active and automatic), and the
// members' cells come in, texts as texts and numbers as numbers.
TEST_F(HostRanges, RefreshingAllReadsTheHostsRangesIntoTheSheet) {
    SeriesInColumns(true);
    const char *group_text = "C:\\data\\a.xls!R1C2:R1C3";
    table.item_texts[224] = group_text;
    table.item_texts[121] = "C:\\data\\a.xls!R1C2";
    table.item_texts[1] = "C:\\data\\a.xls!R2C2:R3C2";
    table.item_texts[231] = "C:\\data\\a.xls!R9C9";
    table.items[121] = MakeGrid({{"Sales"}});
    table.items[1] = MakeGrid({{"5"}, {"6"}});
    table.items[231] = MakeGrid({{"Note"}, {"more"}});
    ASSERT_EQ(link_refresh_all(chart.get()), 1);
    ChtLinkList *links = chChartLinks(chart.get(), false);
    ASSERT_NE(links, nullptr);
    ChtLink *group = chLinkFind(links, 224);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(LMQueryStatus(group) & (CHT_LINK_ACTIVE | CHT_LINK_AUTOMATIC), 0);
    for (uint32_t item : {121u, 1u, 231u}) {
        ChtLink *member = chLinkFind(links, item);
        ASSERT_NE(member, nullptr) << item;
        EXPECT_EQ(LMQueryStatus(member) & (CHT_LINK_ACTIVE | CHT_LINK_AUTOMATIC), CHT_LINK_ACTIVE | CHT_LINK_AUTOMATIC)
            << item;
    }
    EXPECT_EQ(chLinkFind(links, 122), nullptr);
    char text[32] = "";
    EXPECT_NE(chSheetGetCellText(chart->data_sheet, 121, 1, text, sizeof text, 1), 0);
    EXPECT_STREQ(text, "Sales");
    EXPECT_EQ(chSheetGetCellNumber(chart->data_sheet, 1, 1), 5);
    EXPECT_EQ(chSheetGetCellNumber(chart->data_sheet, 1, 2), 6);
    EXPECT_NE(chSheetGetCellText(chart->data_sheet, 231, 1, text, sizeof text, 1), 0);
    EXPECT_STREQ(text, "Note");

    // The link's texts in UCS-2: the whole text, and a size that does not
    // fit answered with the size needed.
    ChtItemLink names{};
    link_init(&names, chart.get(), links, 224);
    uint16_t wide[64] = {};
    uint32_t size = sizeof wide;
    ASSERT_EQ(link_info(&names, wide, 4, &size), 1);
    EXPECT_EQ(std::string(wide, wide + std::strlen(group_text)),
              std::string(group_text, group_text + std::strlen(group_text)));
    uint32_t small = 4;
    EXPECT_EQ(link_info(&names, wide, 4, &small), 0);
    EXPECT_EQ(small, 2 * (std::strlen(group_text) + 1));
    EXPECT_EQ(link_info(&names, wide, 9, &size), 0);
    EXPECT_EQ(link_info(&names, nullptr, 4, &size), 0);
    chFreeChartLinks(chart.get());
}

// A range text given to an item of the host's ranges: the host's range
// follows it when the host takes the text as a range with cells, a group
// spreads it over its members, and an empty text drops the range.
TEST_F(HostRanges, ARangeTextSetsTheItemsHostRange) {
    SeriesInColumns(true);
    const auto wide = [](const std::string &s) { return std::vector<uint16_t>(s.begin(), s.end() + 1); };
    table.texts["D1:D2"] = MakeGrid({{"7"}, {"8"}});
    table.texts["A1:C1"] = MakeGrid({{"a", "b", "c"}});
    table.texts["E1:E1"] = HostGrid{};
    ASSERT_NE(chSheetSetCellNumber(chart->data_sheet, 5, 1, 42), 0);
    ChtItemLink five{};
    link_init(&five, chart.get(), nullptr, 5);
    ASSERT_EQ(link_set_host_range(&five, wide("D1:D2").data()), 1);
    EXPECT_EQ(Numbers(5), (std::vector<double>{7, 8}));
    EXPECT_EQ(table.prepared.count(5), 1u);
    EXPECT_EQ(table.items.count(254), 0u) << "the trial range is dropped";
    EXPECT_EQ(chSheetGetCellType(chart->data_sheet, 5, 1), CHT_CELL_EMPTY);

    // No range, or one without cells: the item keeps the range it had.
    for (const char *text : {"nowhere", "E1:E1"}) {
        EXPECT_EQ(link_set_host_range(&five, wide(text).data()), 0) << text;
        EXPECT_EQ(Numbers(5), (std::vector<double>{7, 8})) << text;
    }

    ChtItemLink names{};
    link_init(&names, chart.get(), nullptr, 224);
    ASSERT_EQ(link_set_host_range(&names, wide("A1:C1").data()), 1);
    EXPECT_EQ(Text(121), "a");
    EXPECT_EQ(Text(122), "b");
    EXPECT_EQ(Text(123), "c");
    EXPECT_EQ(table.items.count(124), 0u);

    EXPECT_EQ(link_set_host_range(&five, wide("").data()), 1);
    EXPECT_EQ(table.items.count(5), 0u);
    chFreeChartLinks(chart.get());
}
