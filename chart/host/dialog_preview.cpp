// The style preview of the chart dialogs: the chart style drawn by the
// default instance into a bitmap of the preview frame's size, kept as the
// module's current preview and copied into the frame.
#include "chart/host/dialogs.h"
#include "chart/core/engine.h"
#include "chart/host/preview.h"
#include "platform/gdi/gdi.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

namespace {

HBITMAP current_preview{};

// The frame the preview is shown in: while the set-default dialog is open,
// the window the palette's page named as the chart's dialog window (when
// it named one other than the dialog), else control 107 of the dialog.
HWND PreviewWindow(HWND dialog) {
    const ChtInstance *chart = chCurrentChart();
    if (chart && chart->dialogs.set_default_open && chart->dialog_window && HWND(chart->dialog_window) != dialog &&
        IsWindow(HWND(chart->dialog_window)))
        return HWND(chart->dialog_window);
    return GetDlgItem(dialog, CHT_DLG_PREVIEW);
}

} // namespace

void chDeletePreview(void) {
    if (current_preview)
        DeleteObject(current_preview);
    current_preview = HBITMAP();
}

HDC chRepaintPreviewFrame(HWND dialog, RECT *box) {
    HWND frame = PreviewWindow(dialog);
    if (!frame)
        return nullptr;
    InvalidateRect(frame, nullptr, TRUE);
    UpdateWindow(frame);
    GetWindowRect(frame, box);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(box), 2);
    return GetDC(dialog);
}

void chShowPreviewBitmap(HWND dialog, HBITMAP bitmap) {
    if (!bitmap)
        return;
    RECT box = {};
    HDC dc = chRepaintPreviewFrame(dialog, &box);
    if (!dc)
        return;
    HDC memory = CreateCompatibleDC(dc);
    if (memory) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        SetMapMode(memory, GetMapMode(dc));
        BITMAP size = {};
        GetObjectA(bitmap, sizeof size, &size);
        POINT extent = {size.bmWidth, size.bmHeight};
        DPtoLP(dc, &extent, 1);
        BitBlt(dc, box.left, box.top, extent.x, extent.y, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    ReleaseDC(dialog, dc);
}

void chDrawStylePreview(HWND dialog, int32_t subtype) {
    ChtInstance *chart = chCurrentChart();
    HWND frame = PreviewWindow(dialog);
    if (!chart || !frame)
        return;
    RECT box = {};
    GetWindowRect(frame, &box);
    const int32_t width = int16_t(box.right - box.left), height = int16_t(box.bottom - box.top);
    chDeletePreview();
    current_preview = chRenderPreview(uintptr_t(chModule().language_library), width, height, subtype,
                                      chart->style_settings.file_path, chart->style_settings.host_colours);
    chShowPreviewBitmap(dialog, current_preview);
}
