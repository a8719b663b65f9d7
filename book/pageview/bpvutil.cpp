// The page view's shared helpers: placing objects, raising events, bitmap
// and font sizes.
#include "book/pageview/pageview_private.h"
#include "vyiso32/vyiso32.h"

namespace pageview {

OBJECTDATA ObjectData(uint32_t dwClass, uint32_t id, uint32_t flags, const RECT &rect) {
    OBJECTDATA data{};
    data.dwClass = dwClass;
    data.id = id;
    data.flags = flags;
    data.rect = rect;
    return data;
}

bool Resize(HWND window, POBJECTTREE node, const RECT &rect) {
    return PumpChangeObjectSize(window, node, &rect, nullptr) != PUMP_FAILED;
}

POBJECTTREE Place(HWND window, POBJECTTREE parent, const OBJECTDATA &data, PUMPPAINTPROC paint,
                  PUMPFASTPAINTPROC fastPaint, const HandlerRow *rows, size_t count, bool *existed) {
    if (POBJECTTREE node = PumpGetChildObjectFromID(window, parent, data.id)) {
        if (existed)
            *existed = true;
        return Resize(window, node, data.rect) ? node : nullptr;
    }
    if (existed)
        *existed = false;
    OBJECTDATA copy = data;
    POBJECTTREE node = PumpAppendChildObject(window, parent, &copy, paint, fastPaint);
    if (!node)
        return nullptr;
    for (size_t i = 0; i < count; ++i)
        if (!PumpAddObjectEvent(window, node, rows[i].list, PUMP_POS_END, rows[i].event, rows[i].handler))
            return nullptr;
    return node;
}

int32_t Raise(HWND window, uint32_t event, WPARAM wParam, LPARAM lParam) {
    return PumpRaiseObjectEvent(window, event, wParam, lParam, nullptr, nullptr);
}

int32_t Ask(HWND window, uint32_t event, LPARAM lParam, LRESULT *result) {
    EVENTPARMBLOCK block{};
    int32_t r = PumpRaiseObjectEvent(window, event, 0, lParam, nullptr, &block);
    *result = block.result;
    return r;
}

bool BitmapSize(HGDIOBJ bitmap, int32_t *width, int32_t *height) {
    BITMAP bm{};
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm))
        return false;
    if (width)
        *width = bm.bmWidth;
    if (height)
        *height = bm.bmHeight;
    return true;
}

HBITMAP StockBitmap(HWND window, uint32_t index, int32_t *width, int32_t *height) {
    HGDIOBJ bitmap = BookGetStockObject(window, index);
    if (!bitmap || !BitmapSize(bitmap, width, height))
        return HBITMAP();
    return HBITMAP(bitmap);
}

bool FontLineHeight(HWND window, uint32_t index, int32_t *height) {
    const TEXTMETRICA *tm = BookGetTextMetrics(window, index);
    if (!tm)
        return false;
    *height = tm->tmHeight + tm->tmExternalLeading;
    return true;
}

} // namespace pageview
