// The chart's data window opened from the host: a data request over the
// chart's own sheet (its copy kept in the data block's second sheet), the
// chart's data notifier, its picture as the live preview, and the chart
// told when the user changed the data.
#include <cstdint>

#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/module_state.h"
#include "chart/data/data_block.h"
#include "chart/data/data_sheet.h"
#include "chart/data/datawin_clip.h"
#include "chart/data/datawin_dialog.h"
#include "chart/data/datawin_grid.h"
#include "chart/data/file_dialog.h"
#include "chart/data/host_ranges.h"
#include "chart/data/number_text.h"
#include "chart/host/lent_sheet.h"
#include "chart/host/menus.h"
#include "chart/host/preview.h"
#include "chart/host/seam_model.h"
#include "chart/model/undo.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"

namespace {

// Notices while the window runs: every store sends "changed", and so does
// each ending; more than one means the data changed.
struct SheetWindowRun {
    ChtSheetNotifyFn chart_notify;
    int32_t changes;
    bool cancelled;
};
SheetWindowRun *g_run = nullptr;

constexpr uint32_t kSeriesItems = 30;
constexpr uint32_t kNamesBefore = 120; // series n's name is item 120 + n
constexpr uint32_t kCategoryItem = 233;

// Whether the host holds a range for any of the chart's series or its
// category labels.
bool HostHoldsRanges(ChtInstance *chart) {
    if (!chart)
        return false;
    for (uint32_t item = 1; item <= kSeriesItems; ++item)
        if (chCallHost(chart, CHT_HOST_HOLDS_RANGE, 0, intptr_t(item)))
            return true;
    return chCallHost(chart, CHT_HOST_HOLDS_RANGE, 0, intptr_t(kCategoryItem)) != 0;
}

int32_t Notify(ChtInstance *chart, int32_t code, void *argument) {
    if (g_run) {
        if (code == CHT_DN_CHANGED || code == CHT_DN_CLEARED)
            ++g_run->changes;
        if (code == CHT_DN_CANCELLED)
            g_run->cancelled = true;
    }
    // The data window's button that takes data from the host: a host that
    // holds ranges for the chart gives their values (the chart's notice 8);
    // a host that holds none, as a viewer of charts that keep their own
    // data, has nothing to give, and the button offers the data-file dialog
    // over the window's request (which stays the window's) instead.
    if (code == CHT_DN_HOST_DATA && !HostHoldsRanges(chart)) {
        if (ChtDataRequest *request = dw_current_request())
            fv_start(request, HWND::FromValue(uint32_t(reinterpret_cast<uintptr_t>(argument))), 1);
        return 1;
    }
    const ChtSheetNotifyFn notify = g_run && g_run->chart_notify ? g_run->chart_notify : &chSheetNotify;
    return notify(chart, code, argument);
}

void PaintPreview(ChtInstance *chart, ChtDataSheet *sheet, HDC dc, const RECT *rect, int32_t) {
    if (!chart || !rect || rect->right <= rect->left || rect->bottom <= rect->top)
        return;
    const ChtRect32 target{rect->left, rect->top, rect->right, rect->bottom};
    chFitChartInRect(chart, sheet, dc.Value(), &target);
}

// The kind word of the request: the chart kind in the low bits (7 for a
// chart of X and Y values), bit 4 when the chart has category labels.
uint16_t KindWord(const ChtInstance *chart) {
    if (chart->kind == CHT_KIND_SCATTER)
        return CHT_DK_XY_KIND;
    return uint16_t(1 | CHT_DK_HAS_LABELS);
}

// While the sheet takes data: the chart current, the palette left alone.
struct SheetTaking {
    explicit SheetTaking(ChtInstance *chart) : scope_(chart), chart_(chart), saved_(chart->palette_request) {
        chart->palette_request = 0;
    }
    ~SheetTaking() { chart_->palette_request = saved_; }
    ChtChartScope scope_;
    ChtInstance *chart_;
    uint8_t saved_;
};

// The sheet's paste: the text's fields into the sheet's grid, field n of
// line m at column n - 1, row m (the corner first); numbers as numbers.
// 1 when a cell was stored.
int32_t PasteIntoSheet(ChtDataSheet *sheet, const char *text) {
    if (!sheet || !text)
        return 0;
    ChtSheetBlock *block = dw_block_from_text(text, std::strlen(text) + 1);
    if (!block)
        return 0;
    int32_t pasted = 0;
    char cell[CHT_SHEET_MAX_TEXT * 2 + 1];
    for (uint32_t n = block->range.first_column; n < block->range.end_column; ++n)
        for (uint32_t m = block->range.first_row; m < block->range.end_row; ++m) {
            cell[0] = 0;
            chSheetGetGridText(block->range.sheet, uint16_t(n), uint16_t(m), cell, sizeof cell);
            if (!cell[0])
                continue;
            double value = 0;
            if (chTextToNumber(cell, &value))
                chSheetSetGridNumber(sheet, uint16_t(n - 1), uint16_t(m), value);
            else
                chSheetSetGridText(sheet, uint16_t(n - 1), uint16_t(m), cell);
            pasted = 1;
        }
    dw_block_release(block);
    return pasted;
}

// The sheet's load: every item the host holds a range for (series data,
// series names, category labels) read into the sheet in place of its own;
// the chart reads the host's ranges for the time of it.
void LoadFromHost(ChtInstance *chart, ChtDataSheet *sheet) {
    if (!sheet)
        return;
    const uint8_t flags = chart->sheet_flags;
    chart->sheet_flags = uint8_t(chart->sheet_flags & ~CHT_SHEET_OWN_DATA);
    for (uint32_t series = 1; series <= kSeriesItems; ++series) {
        chCopyHostItem(sheet, series, true);
        char name[CHT_SHEET_MAX_TEXT + 1];
        if (chItemAvailable(chart, kNamesBefore + series) && chFirstCellText(kNamesBefore + series, name, sizeof name))
            chSheetSetCellText(sheet, kNamesBefore + series, 0, name, 1);
    }
    chCopyHostItem(sheet, kCategoryItem, true);
    chart->sheet_flags = flags;
}

} // namespace

void chSetDataEditCommands(ChtInstance *chart, int32_t flag) {
    static const uint16_t kinds[] = {CHT_MENU_KIND_PASTE, CHT_MENU_KIND_COPY, CHT_MENU_KIND_CUT, CHT_MENU_KIND_CLEAR};
    for (uint16_t kind : kinds)
        chSetEditCommand(chart, kind, flag ? CHT_MENU_AVAILABLE : CHT_MENU_UNAVAILABLE);
}

int32_t chPasteSheetData(ChtInstance *chart, void *argument) {
    ChtDataBlock *block = chart ? chart->data_block : nullptr;
    if (!block)
        return 0;
    SheetTaking taking(chart);
    chSetBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_LAYOUT_DECIDED, true);
    chSetBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_SECOND_SHEET, true);
    chCaptureShownStates(chart);
    chSetDataEditCommands(chart, 1);
    if (PasteIntoSheet(block->sheet, static_cast<const char *>(argument)) == 1)
        chCallHost(chart, CHT_HOST_CHANGED, 0, 0);
    if (chart->undo_setting && block->second_present)
        chUndoSheetCopy(chart);
    chSetBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_SECOND_SHEET, false);
    chModule().sheet_windows[1] = 0;
    chart->change_counter = uint16_t(chart->change_counter + 1);
    return 1;
}

int32_t chLoadSheetData(ChtInstance *chart, void *, int32_t second) {
    ChtDataBlock *block = chart ? chart->data_block : nullptr;
    if (!block)
        return 0;
    SheetTaking taking(chart);
    chSetBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_LOADING, true);
    chCaptureShownStates(chart);
    LoadFromHost(chart, second && block->second_sheet ? block->second_sheet : block->sheet);
    chSetBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_LOADING, false);
    return 1;
}

int32_t chSheetWindowClipboard(uint32_t window, int32_t request) {
    HWND target = HWND::FromValue(window);
    if (!target && dw_globals().dialog)
        target = GetDlgItem(dw_globals().dialog, CHT_DW_GRID_ITEM);
    const LONG word = target ? GetWindowLongA(target, CHT_GW_STATE) : 0;
    if (request == CHT_CLIP_CLEAR && word == 0)
        return 0;
    return chSheetWindowRequest(word, request);
}

void chFitChartInRect(ChtInstance *chart, ChtDataSheet *sheet, uint32_t dc, const ChtRect32 *target) {
    ChtDataBlock *block = chart ? chart->data_block : nullptr;
    if (!block || !target)
        return;
    // The chart laid out over the given sheet for the drawing, then over
    // its own sheet again.
    ChtDataSheet *own = block->sheet;
    if (sheet)
        block->sheet = sheet;
    chAnalyseDataLayout(chart);
    ChtRect32 fitted{};
    int32_t resolution[2] = {};
    chFitRect(chart->chart_rect, *target, chart->resolution, &fitted, resolution);
    chart->pending_notice = 0;
    chPaintIntoContext(chart, HDC::FromValue(dc), fitted, resolution[0], resolution[1]);
    block->sheet = own;
    chAnalyseDataLayout(chart);
}

bool chRunSheetWindow(ChtInstance *chart, uint32_t window, int32_t) {
    if (!chart || !(chart->sheet_flags & CHT_SHEET_OWN_DATA) || !chart->data_block || !chart->data_sheet)
        return false;
    ChtDataBlock *block = chart->data_block;
    ChtChartScope scope(chart);
    if (!block->fit)
        block->fit = &chFitChartInRect;
    ChtDataRequest request{};
    request.sheet = chart->data_sheet;
    request.saved_sheet = block->second_sheet;
    request.chart = chart;
    request.notifier = &Notify;
    request.preview_painter = &PaintPreview;
    request.text_filter = block->line_breaks;
    request.flags = 2;
    request.series_reset_mask = 0xFFFFFFFFu;
    request.kind_word = KindWord(chart);
    // What the chart shows now is what Cancel gives back.
    chCaptureShownStates(chart);
    SheetWindowRun run{block->notify, 0, false};
    g_run = &run;
    const intptr_t result = dw_edit_data(&request, HWND::FromValue(window));
    g_run = nullptr;
    dw_free_state(&request);
    // Cancel may have given the sheet back the link list it had.
    block->link_record = chart->data_sheet->links;
    chart->needs_layout = 1;
    return result != IDCANCEL && !run.cancelled && run.changes > 1;
}
