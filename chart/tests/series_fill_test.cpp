// The series fill over a data window's sheet: names of the language
// library's groups, numbers of a constant step and dates written as text,
// down a column and across a row.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "chart/core/module_state.h"
#include "chart/data/cell_store.h"
#include "chart/data/data_sheet.h"
#include "chart/data/datawin_edit.h"
#include "chart/data/series_fill.h"
#include "chart/store/number_format.h"
#include "chart/tests/datawin_fixture.h"

namespace {

// A cell given as a number ("=5") or a text.
struct Given {
    ChtViewCell cell;
    const char *content;
};

class SeriesFill : public charttest::DataWindowState {
  protected:
    void SetUp() override {
        DataWindowState::SetUp();
        Orient(true);
    }
    void Put(const Given &g) {
        ChtDataSheet *sheet = request.sheet;
        const uint32_t item = dw_cell_item(state.get(), sheet, g.cell.column, g.cell.row);
        const uint32_t point = dw_cell_point(sheet, g.cell.column, g.cell.row);
        if (g.content[0] == '=')
            chSheetSetCellNumber(sheet, item, point, std::stod(g.content + 1));
        else
            chSheetSetCellText(sheet, item, point, g.content, 1);
    }
    // A cell as the table writes it: "=n" for a number, the text, or "".
    std::string Shown(int32_t column, int32_t row) {
        ChtDataSheet *sheet = request.sheet;
        const uint32_t item = dw_cell_item(state.get(), sheet, column, row);
        const uint32_t point = dw_cell_point(sheet, column, row);
        const uint16_t type = chSheetGetCellType(sheet, item, point);
        if (type == CHT_CELL_EMPTY)
            return "";
        if (type == CHT_CELL_TEXT) {
            char text[256] = "";
            chSheetGetCellText(sheet, item, point, text, sizeof text, 1);
            return text;
        }
        char number[64];
        std::snprintf(number, sizeof number, "=%.17g", chSheetGetCellNumber(sheet, item, point));
        return number;
    }
};

// Each case fills the block (first to last) over the given cells and is
// read back cell by cell in fill order, the given cells included.
TEST_F(SeriesFill, FillsNamesNumbersAndDates) {
    // A text as long as a cell holds: a date whose year has too many digits
    // to read, and a name followed by blanks.
    const std::string long_year = "1/1/" + std::string(CHT_SHEET_MAX_TEXT - 4, '9');
    const std::string long_name = "Jan" + std::string(CHT_SHEET_MAX_TEXT - 3, ' ');
    struct Case {
        const char *name;
        std::vector<Given> given;
        ChtViewCell first, last;
        std::vector<std::pair<ChtViewCell, const char *>> expected;
        int32_t result;
    };
    const Case cases[] = {
        {"months across a row",
         {{{2, 2}, "Jan"}},
         {2, 2},
         {5, 2},
         {{{3, 2}, "Feb"}, {{4, 2}, "Mar"}, {{5, 2}, "Apr"}},
         1},
        {"the months wrap down a column",
         {{{2, 2}, "November"}},
         {2, 2},
         {2, 5},
         {{{2, 3}, "December"}, {{2, 4}, "January"}, {{2, 5}, "February"}},
         1},
        {"the week in lower case", {{{2, 2}, "sat"}}, {2, 2}, {2, 4}, {{{2, 3}, "sun"}, {{2, 4}, "mon"}}, 1},
        {"quarters in a group of four", {{{2, 2}, "q3"}}, {2, 2}, {4, 2}, {{{3, 2}, "q4"}, {{4, 2}, "q1"}}, 1},
        {"series names across the heading row",
         {{{2, 1}, "Quarter 1"}},
         {2, 1},
         {4, 1},
         {{{3, 1}, "Quarter 2"}, {{4, 1}, "Quarter 3"}},
         1},
        {"numbers by the first two",
         {{{2, 2}, "=1"}, {{2, 3}, "=3"}},
         {2, 2},
         {2, 5},
         {{{2, 4}, "=5"}, {{2, 5}, "=7"}},
         1},
        {"a block fills down and runs on",
         {{{2, 2}, "=1"}},
         {2, 2},
         {3, 4},
         {{{2, 3}, "=2"}, {{2, 4}, "=3"}, {{3, 2}, "=4"}, {{3, 3}, "=5"}, {{3, 4}, "=6"}},
         1},
        {"a block across when the right cell is given",
         {{{2, 2}, "=10"}, {{3, 2}, "=20"}},
         {2, 2},
         {4, 3},
         {{{4, 2}, "=30"}, {{2, 3}, "=40"}, {{3, 3}, "=50"}, {{4, 3}, "=60"}},
         1},
        {"a step past the doubles stays the largest",
         {{{2, 2}, "=1.5e308"}, {{2, 3}, "=1.7e308"}},
         {2, 2},
         {2, 4},
         {{{2, 4}, "=1.7976931348623157e+308"}},
         1},
        {"a day at a time over the month's end",
         {{{2, 2}, "1/31/99"}},
         {2, 2},
         {2, 4},
         {{{2, 3}, "2/1/99"}, {{2, 4}, "2/2/99"}},
         1},
        {"a month and two days back from two dates",
         {{{2, 2}, "1/31/96"}, {{2, 3}, "2/29/96"}},
         {2, 2},
         {2, 5},
         {{{2, 4}, "3/27/96"}, {{2, 5}, "4/25/96"}},
         1},
        {"month names with the year into 2000", {{{2, 2}, "Dec-99"}}, {2, 2}, {2, 3}, {{{2, 3}, "Jan-2000"}}, 1},
        {"a month and a year at a time",
         {{{2, 2}, "Nov-98"}, {{2, 3}, "Dec-99"}},
         {2, 2},
         {2, 4},
         {{{2, 4}, "Jan-2001"}},
         1},
        {"a day and a month name", {{{2, 2}, "30 April 2001"}}, {2, 2}, {2, 3}, {{{2, 3}, "1 May 2001"}}, 1},
        {"dates across fill the first row only",
         {{{2, 2}, "Mar-98"}, {{3, 2}, "Apr-98"}},
         {2, 2},
         {4, 3},
         {{{4, 2}, "May-98"}, {{2, 3}, ""}, {{3, 3}, ""}, {{4, 3}, ""}},
         1},
        {"one cell", {{{2, 2}, "=4"}}, {2, 2}, {2, 2}, {{{2, 2}, "=4"}}, 0},
        {"an empty first cell", {{{2, 3}, "=4"}}, {2, 2}, {2, 4}, {{{2, 4}, ""}}, 0},
        {"texts that are no series", {{{2, 2}, "abc"}, {{2, 3}, "def"}}, {2, 2}, {2, 4}, {{{2, 4}, ""}}, 0},
        {"a day past 31 is no date", {{{2, 2}, "1/32/99"}}, {2, 2}, {2, 3}, {{{2, 3}, ""}}, 0},
        {"a month name of another layout", {{{2, 2}, "Jan-98"}, {{2, 3}, "3/1/98"}}, {2, 2}, {2, 4}, {{{2, 4}, ""}}, 0},
        {"a year too long to read is no date", {{{2, 2}, long_year.c_str()}}, {2, 2}, {2, 3}, {{{2, 3}, ""}}, 0},
        {"a name with blanks after it is no name", {{{2, 2}, long_name.c_str()}}, {2, 2}, {2, 3}, {{{2, 3}, ""}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        chSheetClear(request.sheet);
        for (const Given &g : c.given)
            Put(g);
        EXPECT_EQ(chFillSeries(state.get(), c.first, c.last), c.result);
        for (const auto &[cell, content] : c.expected) {
            EXPECT_EQ(Shown(cell.column, cell.row), content) << cell.column << "," << cell.row;
        }
    }
}

// With the series in rows the same block maps to other sheet items, and the
// fill follows the window's cells, not the sheet's.
TEST_F(SeriesFill, FollowsTheWindowsCellsInEitherOrientation) {
    for (bool columns : {true, false}) {
        SCOPED_TRACE(columns ? "series in columns" : "series in rows");
        Orient(columns);
        chSheetClear(request.sheet);
        Put({{2, 2}, "=2"});
        Put({{3, 2}, "=4"});
        ASSERT_EQ(chFillSeries(state.get(), {2, 2}, {4, 2}), 1);
        EXPECT_EQ(Shown(4, 2), "=6");
    }
}

// With the day before the month: day-first texts step by a day over the
// year's end and through February by the leap years, a month-first text is
// no date.
TEST_F(SeriesFill, DayFirstDatesAndLeapYears) {
    chIntlWord(CHT_INTL_DATE_ORDER); // the settings read, then the order changed
    ChtIntlCache &intl = chModule().intl;
    intl.bytes[intl.offset[CHT_INTL_DATE_ORDER]] = 1;
    ASSERT_EQ(chIntlWord(CHT_INTL_DATE_ORDER), 1u);
    struct Case {
        const char *first;
        const char *second, *third; // null: no date series
    };
    const Case cases[] = {
        {"31/12/98", "1/1/99", "2/1/99"},      {"12/31/98", nullptr, nullptr},   {"28/2/2000", "29/2/2000", "1/3/2000"},
        {"28/2/1900", "1/3/1900", "2/3/1900"}, {"28/2/96", "29/2/96", "1/3/96"}, {"28/2/31", "1/3/31", "2/3/31"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first);
        chSheetClear(request.sheet);
        Put({{2, 2}, c.first});
        EXPECT_EQ(chFillSeries(state.get(), {2, 2}, {2, 4}), c.second ? 1 : 0);
        EXPECT_EQ(Shown(2, 3), c.second ? c.second : "");
        EXPECT_EQ(Shown(2, 4), c.third ? c.third : "");
    }
}

} // namespace
