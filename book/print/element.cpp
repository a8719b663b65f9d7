// Print elements: the lookups that turn an element of the layout (found by
// element number, object and sub key) into a font, a brush, colours and a
// text on the printer, and the element cache that keeps those fonts and
// brushes for the length of a job. The delete tools leave cached objects
// alone, so callers release element fonts and brushes freely.
#include <algorithm>
#include <cstring>

#include "book/print/print_private.h"
#include "platform/kernel/memory.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

PELEMENTCACHE FindNode(PPRINTDEF print, uint32_t element, uint32_t object, int32_t subKey) {
    PDISPATCHERINFO d = Dispatcher(print);
    for (PELEMENTCACHE n = d ? d->pElementCache : nullptr; n; n = n->next)
        if (n->nElement == element && n->dwObjectId == object && n->dwSubKey == subKey)
            return n;
    return nullptr;
}

// The node of the key, appended at the tail when there is none; null with
// error 3.
PELEMENTCACHE NodeFor(PPRINTDEF print, uint32_t element, uint32_t object, int32_t subKey) {
    if (PELEMENTCACHE n = FindNode(print, element, object, subKey))
        return n;
    PDISPATCHERINFO d = Dispatcher(print);
    if (!d)
        return PlReportError(kErrFailed), nullptr;
    auto *n = static_cast<PELEMENTCACHE>(PrintAlloc(sizeof(ELEMENTCACHE)));
    if (!n)
        return nullptr;
    n->nElement = element;
    n->dwObjectId = object;
    n->dwSubKey = subKey;
    PELEMENTCACHE tail = d->pElementCache;
    while (tail && tail->next)
        tail = tail->next;
    n->prev = tail;
    (tail ? tail->next : d->pElementCache) = n;
    return n;
}

uint32_t StyleFlags(const FONTINFO &f) {
    return (f.bBold ? PRINT_FONT_BOLD : 0) | (f.bItalic ? PRINT_FONT_ITALIC : 0) |
           (f.bUnderline ? PRINT_FONT_UNDERLINE : 0) | (f.bStrikeOut ? PRINT_FONT_STRIKEOUT : 0);
}

} // namespace

bool FindElement(PPRINTDEF print, uint32_t element, uint32_t object, int32_t subKey, ELEMENT *out) {
    PDISPATCHERINFO d = Dispatcher(print);
    PREPORT report = d ? d->pReport : nullptr;
    if (!report || !report->hStyles || report->nStyles <= 0)
        return false;
    size_t count = std::min(static_cast<size_t>(report->nStyles), GlobalSize(report->hStyles) / sizeof(ELEMENT));
    auto *styles = static_cast<const ELEMENT *>(GlobalLock(report->hStyles));
    bool found = false;
    for (size_t i = 0; styles && i < count && !found; ++i) {
        const ELEMENT &e = styles[i];
        if (e.wKind == element && e.dwObjectId == object && e.dwSubKey == subKey) {
            *out = e;
            out->szText[sizeof out->szText - 1] = 0;
            out->font.szFaceName[sizeof out->font.szFaceName - 1] = 0;
            found = true;
        }
    }
    if (styles)
        GlobalUnlock(report->hStyles);
    return found;
}

HFONT PrintCreateElementFont(uint32_t element, uint32_t object, int32_t subKey, PPRINTDEF print) {
    if (HFONT cached = PrintGetCachedElementFont(element, object, subKey, print))
        return cached;
    ELEMENT e{};
    Print_SetDefaultFont(&e.font);
    FindElement(print, element, object, subKey, &e);
    HFONT font = PrintCreateFont(print ? print->hdcPrinter : HDC(), e.font.szFaceName, e.font.nPointSize,
                                 StyleFlags(e.font), FALSE, print);
    if (!font)
        return PlReportError(kErrDevice), HFONT();
    if (!PrintCacheElementFont(font, element, object, subKey, print)) {
        DeleteObject(font);
        return HFONT();
    }
    return font;
}

HBRUSH PrintCreateElementBrush(uint32_t element, uint32_t object, int32_t subKey, PPRINTDEF print) {
    if (HBRUSH cached = PrintGetCachedElementBrush(element, object, subKey, print))
        return cached;
    ELEMENT e{};
    e.crBackground = kWhite;
    FindElement(print, element, object, subKey, &e);
    // Element brushes are solid brushes of their colour, also on a monochrome job.
    HBRUSH brush = e.wPattern ? PrintCreatePatternBrush(e.wPattern - 1u, print) : CreateSolidBrush(e.crBackground);
    if (!brush)
        return PlReportError(kErrDevice), HBRUSH();
    if (!PrintCacheElementBrush(brush, element, object, subKey, print)) {
        DeleteObject(brush);
        PrintForgetPatternBrush(Dispatcher(print), brush);
        return HBRUSH();
    }
    return brush;
}

COLORREF PrintGetElementTextColor(uint32_t element, uint32_t object, int32_t subKey, PPRINTDEF print) {
    ELEMENT e;
    return FindElement(print, element, object, subKey, &e) ? e.font.crText : 0;
}

COLORREF PrintGetElementBkColor(uint32_t element, uint32_t object, int32_t subKey, PPRINTDEF print) {
    ELEMENT e;
    return FindElement(print, element, object, subKey, &e) ? e.crBackground : kWhite;
}

int32_t PrintGetElementTextLen(uint32_t element, uint32_t object, int32_t subKey, PPRINTDEF print) {
    ELEMENT e;
    return FindElement(print, element, object, subKey, &e) ? static_cast<int32_t>(std::strlen(e.szText)) : 0;
}

int32_t PrintGetElementText(uint32_t element, uint32_t object, int32_t subKey, LPSTR buffer, PPRINTDEF print) {
    ELEMENT e;
    if (!FindElement(print, element, object, subKey, &e)) {
        if (buffer)
            buffer[0] = 0;
        return 0;
    }
    size_t n = std::strlen(e.szText);
    if (buffer)
        std::memcpy(buffer, e.szText, n + 1);
    return static_cast<int32_t>(n);
}

HFONT PrintGetCachedElementFont(uint32_t element, uint32_t object, int32_t subKey, PPRINTDEF print) {
    PELEMENTCACHE n = FindNode(print, element, object, subKey);
    return n ? n->hFont : HFONT();
}

HBRUSH PrintGetCachedElementBrush(uint32_t element, uint32_t object, int32_t subKey, PPRINTDEF print) {
    PELEMENTCACHE n = FindNode(print, element, object, subKey);
    return n ? n->hBrush : HBRUSH();
}

int32_t PrintCacheElementFont(HFONT font, uint32_t element, uint32_t object, int32_t subKey, PPRINTDEF print) {
    PELEMENTCACHE n = NodeFor(print, element, object, subKey);
    if (!n)
        return 0;
    n->hFont = font;
    return 1;
}

int32_t PrintCacheElementBrush(HBRUSH brush, uint32_t element, uint32_t object, int32_t subKey, PPRINTDEF print) {
    PELEMENTCACHE n = NodeFor(print, element, object, subKey);
    if (!n)
        return 0;
    n->hBrush = brush;
    return 1;
}

int32_t PrintIsElementFontCached(HFONT font, PPRINTDEF print) {
    PDISPATCHERINFO d = Dispatcher(print);
    for (PELEMENTCACHE n = d && font ? d->pElementCache : nullptr; n; n = n->next)
        if (n->hFont == font)
            return 1;
    return 0;
}

int32_t PrintIsElementBrushCached(HBRUSH brush, PPRINTDEF print) {
    PDISPATCHERINFO d = Dispatcher(print);
    for (PELEMENTCACHE n = d && brush ? d->pElementCache : nullptr; n; n = n->next)
        if (n->hBrush == brush)
            return 1;
    return 0;
}

int32_t PrintClearElementCacheList(PDISPATCHERINFO dispatcher) {
    if (!dispatcher)
        return 0;
    PELEMENTCACHE n = dispatcher->pElementCache;
    dispatcher->pElementCache = nullptr;
    while (n) {
        PELEMENTCACHE next = n->next;
        if (n->hFont)
            DeleteObject(n->hFont);
        if (n->hBrush) {
            DeleteObject(n->hBrush);
            PrintForgetPatternBrush(dispatcher, n->hBrush);
        }
        PrintFree(n);
        n = next;
    }
    return 0;
}

bool FillWithElement(PPRINTDEF print, uint32_t element, uint32_t object, int32_t subKey, const RECT &rect) {
    HBRUSH brush = PrintCreateElementBrush(element, object, subKey, print);
    if (!brush)
        return false;
    bool ok = PrintFillRect(print->hdcDraw, &rect, brush, print) != 0;
    PrintDeleteBrush(brush, print);
    return ok;
}

bool DrawElementLine(PPRINTDEF print, uint32_t element, uint32_t object, int32_t subKey, LPCSTR text, RECT rect,
                     UINT format) {
    HDC dc = print->hdcDraw;
    HFONT font = PrintCreateElementFont(element, object, subKey, print);
    if (!font)
        return false;
    HGDIOBJ oldFont = PrintSelectFont(dc, font, print);
    if (!oldFont) {
        PrintDeleteFont(font, print);
        return false;
    }
    COLORREF oldText = PrintSetTextColor(dc, PrintGetElementTextColor(element, object, subKey, print), print);
    COLORREF oldBack = PrintSetBkColor(dc, PrintGetElementBkColor(element, object, subKey, print), print);
    bool ok = PrintDrawText(dc, text, -1, &rect, format, print) != 0;
    PrintSetBkColor(dc, oldBack, print);
    PrintSetTextColor(dc, oldText, print);
    PrintSelectFont(dc, oldFont, print);
    PrintDeleteFont(font, print);
    return ok;
}
