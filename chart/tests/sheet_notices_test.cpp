// The data sheet's notices that paste text into the chart's own sheet (7)
// and read the host's ranges into it (8).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chart/core/engine.h"
#include "chart/core/instance.h"
#include "chart/data/cell_store.h"
#include "chart/data/data_block.h"
#include "chart/data/data_sheet.h"
#include "chart/tests/engine_fixture.h"
#include "chart/tests/host/range_table.h"
#include "zvcher22/chart_component.h"

namespace {

charttest::RangeTable *g_notice_ranges = nullptr;
std::vector<uint16_t> g_notice_codes;

intptr_t NoticeHost(uintptr_t, uint16_t code, intptr_t a, intptr_t b) {
    g_notice_codes.push_back(code);
    if (g_notice_ranges && charttest::RangeTable::Handles(code))
        return g_notice_ranges->Answer(code, a, b);
    return 0;
}

class SheetNotices : public charttest::CurrentOwnDataChart {
  protected:
    void SetUp() override {
        CurrentOwnDataChart::SetUp();
        g_notice_codes.clear();
        g_notice_ranges = &ranges;
        chart->host_callback = &NoticeHost;
        chart->data_block = chCreateDataBlock(chart);
        ASSERT_NE(chart->data_block, nullptr);
        sheet = chart->data_sheet;
        // Two series over two categories, names and labels.
        chSheetSetFlag(sheet, CHT_SQ_BIT0, 1);
        chSheetSetGridText(sheet, 1, 0, "North");
        chSheetSetGridText(sheet, 2, 0, "South");
        chSheetSetGridText(sheet, 3, 0, "Third");
        chSheetSetGridText(sheet, 0, 1, "Q1");
        for (uint16_t c = 1; c <= 3; ++c)
            chSheetSetGridNumber(sheet, c, 1, 10.0 * c);
    }
    void TearDown() override {
        g_notice_ranges = nullptr;
        if (chart && chart->data_block) {
            chFreeDataBlock(chart->data_block, chart);
            chart->data_block = nullptr;
        }
        CurrentOwnDataChart::TearDown();
    }
    std::string Grid(uint16_t column, uint16_t row) {
        char text[256] = {};
        chSheetGetGridText(sheet, column, row, text, sizeof text);
        return text;
    }
    std::string Text(uint32_t item, uint32_t point) {
        char text[256] = {};
        chSheetGetCellText(sheet, item, point, text, sizeof text, 1);
        return text;
    }
    int Changed() { return int(std::count(g_notice_codes.begin(), g_notice_codes.end(), uint16_t(CHT_HOST_CHANGED))); }

    charttest::RangeTable ranges;
    ChtDataSheet *sheet = nullptr;
};

TEST_F(SheetNotices, PastedTextFillsTheSheetFromItsCorner) {
    const uint16_t counter = chart->change_counter;
    char text[] = "\tA\tB\r\nQ9\t1\t2,5x\r\n";
    EXPECT_EQ(chSheetNotify(chart, 7, text), 1);
    EXPECT_EQ(Grid(1, 0), "A");
    EXPECT_EQ(Grid(0, 1), "Q9");
    EXPECT_EQ(chSheetGetGridType(sheet, 1, 1), CHT_CELL_NUMBER);
    EXPECT_EQ(chSheetGetGridNumber(sheet, 1, 1), 1);
    EXPECT_EQ(chSheetGetGridType(sheet, 2, 1), CHT_CELL_TEXT); // not a number: kept as text
    EXPECT_EQ(Grid(2, 1), "2,5x");
    EXPECT_EQ(Grid(3, 0), "Third"); // past the text: as it was
    EXPECT_EQ(Changed(), 1);
    EXPECT_EQ(chart->change_counter, counter + 1);
    EXPECT_EQ(chBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_SECOND_SHEET), 0);
    EXPECT_EQ(chBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_LAYOUT_DECIDED), 1);

    // Nothing to paste: the host is not told; the change still counts.
    char empty[] = "";
    EXPECT_EQ(chSheetNotify(chart, 7, empty), 1);
    EXPECT_EQ(chSheetNotify(chart, 7, nullptr), 1);
    EXPECT_EQ(Changed(), 1);
    EXPECT_EQ(chart->change_counter, counter + 3);
}

TEST_F(SheetNotices, LoadingTakesTheItemsTheHostHolds) {
    charttest::HoldTwoSeries(&ranges);
    const double third = chSheetGetCellNumber(sheet, 3, 1);
    const std::string third_name = Text(123, 0);
    EXPECT_EQ(chSheetNotify(chart, 8, nullptr), 1);
    EXPECT_EQ(chSheetGetCellNumber(sheet, 1, 1), 7);
    EXPECT_EQ(chSheetGetCellNumber(sheet, 2, 2), 11);
    EXPECT_EQ(Text(121, 0), "East");
    EXPECT_EQ(Text(233, 2), "Feb");
    // What the host does not hold stays.
    EXPECT_EQ(chSheetGetCellNumber(sheet, 3, 1), third);
    EXPECT_EQ(Text(123, 0), third_name);
    EXPECT_EQ(chBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_LOADING), 0);
    EXPECT_TRUE(chart->sheet_flags & CHT_SHEET_OWN_DATA);
}

} // namespace
