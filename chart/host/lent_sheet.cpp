// The chart's data lent to its own sheet (lent_sheet.h).
#include "chart/host/lent_sheet.h"

#include "chart/data/data_sheet.h"
#include "chart/data/range_cursor.h"
#include "chart/core/engine.h"
#include "chart/data/host_ranges.h"

namespace {

constexpr uint32_t kFirstSeries = 1;
constexpr uint32_t kLastSeries = 30;
constexpr uint32_t kNamesBefore = 120; // series n's name is item 120 + n
constexpr uint32_t kCategories = 233;

} // namespace

bool chCopyHostItem(ChtDataSheet *sheet, uint32_t item, bool keep_without_range) {
    ChtRangeCursor cursor;
    const bool held = init_range_cursor(item, 0, 0, &cursor) != 0;
    if (!held && keep_without_range)
        return false;
    chSheetClearSeriesCells(sheet, item);
    if (!held)
        return false;
    uint32_t kind = 0;
    for (uint32_t index = 1; index < CHT_SHEET_MAX_INDEX && get_next_cell(&cursor, &kind, CHT_CURSOR_FLAG_VALUE);
         ++index) {
        if (kind == CHT_CURSOR_KIND_TEXT)
            chSheetSetCellText(sheet, item, index, cursor.text ? cursor.text : "", 1);
        else
            chSheetSetCellNumber(sheet, item, index, cursor.value);
    }
    end_range_cursor(&cursor);
    return true;
}

ChtLentSheet::ChtLentSheet(ChtInstance *chart) : chart_(chart) {
    if (!chart || (chart->sheet_flags & CHT_SHEET_OWN_DATA))
        return;
    ChtDataSheet *lent = nullptr;
    if (chSheetCreate(&lent) != 1 || !lent)
        return;
    // The sheet's own settings and texts first, then the host's cells in
    // place of its series, names and categories (read while the chart still
    // takes its data from the host).
    if (chart->data_sheet)
        chSheetCopy(chart->data_sheet, lent);
    lent->holders = 0; // the copy is this lending's alone
    for (uint32_t series = kFirstSeries; series <= kLastSeries; ++series) {
        chCopyHostItem(lent, series, false);
        char name[CHT_SHEET_MAX_TEXT + 1];
        chFirstCellText(kNamesBefore + series, name, sizeof name); // "" when none
        chSheetSetCellText(lent, kNamesBefore + series, 0, name, 1);
    }
    chCopyHostItem(lent, kCategories, false);
    own_ = chart->data_sheet;
    lent_ = lent;
    flags_ = chart->sheet_flags;
    chart->data_sheet = lent;
    chart->sheet_flags |= CHT_SHEET_OWN_DATA;
}

ChtLentSheet::~ChtLentSheet() {
    if (!lent_)
        return;
    chart_->data_sheet = own_;
    chart_->sheet_flags = flags_;
    chSheetDiscard(lent_);
}
