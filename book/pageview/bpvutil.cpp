// The page view's shared helpers: placing objects, raising events, bitmap
// and font sizes.
#include <algorithm>
#include <cstring>

#include "alm32b/tables.h"
#include "book/pageview/pageview_hooks.h"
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
        if (rows[i].handler &&
            !PumpAddObjectEvent(window, node, rows[i].list, PUMP_POS_END, rows[i].event, rows[i].handler))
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

bool ReadSectionName(PSECTIONINST s, char *name, size_t size) {
    const char *p =
        s && s->record ? static_cast<const char *>(RsGetField(s->record, BOOK_SECTION_FIELD_NAME)) : nullptr;
    int32_t n = p ? RsGetFieldSize(s->record, BOOK_SECTION_FIELD_NAME) : 0;
    if (!p || n <= 0 || size == 0)
        return false;
    size_t len = strnlen(p, std::min(static_cast<size_t>(n), size - 1));
    std::memcpy(name, p, len);
    name[len] = '\0';
    return true;
}

bool SectionName(PSECTIONINST s, char *name, size_t size) {
    return ReadSectionName(s, name, size) || PlReportError(kErrResource, "Table Name") != 0;
}

bool SectionColour(PSECTIONINST s, COLORREF *colour) {
    const void *p = s && s->record ? RsGetField(s->record, BOOK_SECTION_FIELD_COLOR) : nullptr;
    if (!p || RsGetFieldSize(s->record, BOOK_SECTION_FIELD_COLOR) < static_cast<int32_t>(sizeof(COLORREF)))
        return PlReportError(kErrResource, "Page Color") != 0;
    std::memcpy(colour, p, sizeof *colour);
    return true;
}

int32_t TabStyle(PBOOKINST inst) {
    MEMREC *r = inst->tables.bookSettings;
    if (!r)
        return 1;
    const void *field = RsGetField(r, BOOK_SETTING_FIELD_TABWIDTH);
    if (!field || RsGetFieldSize(r, BOOK_SETTING_FIELD_TABWIDTH) < static_cast<int32_t>(sizeof(uint16_t)))
        return -1;
    uint16_t style = 0;
    std::memcpy(&style, field, sizeof style);
    return style;
}

void ClearTabBitmaps(PBOOKINST inst) {
    for (HBITMAP *b : {&inst->hTabMaster, &inst->hTabMask})
        if (*b) {
            DeleteObject(*b);
            *b = HBITMAP();
        }
}

// Draws text sideways, centred in the rectangle: side 0 reads upwards (left
// tabs), side 1 downwards (right tabs).
bool SideText(HDC dc, const char *text, const RECT &r, int side) {
    HGDIOBJ current = GetCurrentObject(dc, OBJ_FONT);
    LOGFONTA lf{};
    if (!current || !GetObjectA(current, sizeof lf, &lf))
        return false;
    SIZE extent{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &extent);
    constexpr int32_t kUpwards = 900, kDownwards = 2700; // tenths of a degree
    lf.lfEscapement = lf.lfOrientation = side == 0 ? kUpwards : kDownwards;
    HFONT sideways = CreateFontIndirectA(&lf);
    if (!sideways)
        return PlReportError(kErrSystem, "CreateFontIndirectA") != 0;
    HGDIOBJ old = SelectObject(dc, sideways);
    int32_t cx = CentreX(r), cy = r.top + Height(r) / 2;
    int mode = SetBkMode(dc, TRANSPARENT);
    INT saved = SaveDC(dc);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    bool ok = side == 0
                  ? TextOutA(dc, cx - extent.cy / 2, cy + extent.cx / 2, text, static_cast<int>(std::strlen(text)))
                  : TextOutA(dc, cx + extent.cy / 2, cy - extent.cx / 2, text, static_cast<int>(std::strlen(text)));
    if (saved)
        RestoreDC(dc, saved);
    SetBkMode(dc, mode);
    SelectObject(dc, old);
    DeleteObject(sideways);
    return ok;
}

} // namespace pageview

PageViewHooks &PageViewHookTable() {
    static PageViewHooks hooks;
    return hooks;
}
