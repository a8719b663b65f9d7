// The chart's data window opened from the host: a data request over the
// chart's own sheet (its copy kept in the data block's second sheet), the
// chart's data notifier, its picture as the live preview, and the chart
// told when the user changed the data.
#include <cstdint>

#include "chart/core/engine.h"
#include "chart/data/data_block.h"
#include "chart/data/data_sheet.h"
#include "chart/data/datawin_dialog.h"
#include "chart/data/file_dialog.h"
#include "chart/host/preview.h"
#include "chart/host/seam_model.h"
#include "platform/user/dialog.h"

namespace {

// Notices while the window runs: every store sends "changed", and so does
// each ending; more than one means the data changed.
struct SheetWindowRun {
    ChtSheetNotifyFn chart_notify;
    int32_t changes;
    bool cancelled;
};
SheetWindowRun *g_run = nullptr;

int32_t Notify(ChtInstance *chart, int32_t code, void *argument) {
    if (g_run) {
        if (code == CHT_DN_CHANGED || code == CHT_DN_CLEARED)
            ++g_run->changes;
        if (code == CHT_DN_CANCELLED)
            g_run->cancelled = true;
    }
    // The data window's data-file button: the data-file dialog over the
    // window's request, which stays the window's.
    if (code == CHT_DN_HOST_DATA) {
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

} // namespace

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
