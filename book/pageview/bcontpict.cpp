// Container painters of pictures and lines: a stored picture field, the
// page-fold widget's picture, the dotted line, and the labelled text and
// date (a small picture of the language module before the field's text).
#include <cstring>
#include <string>

#include "alm32b/container.h"
#include "alm32b/globals.h"
#include "book/pageview/bcontpaint_private.h"
#include "book/pageview/pageview_private.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32_picture.h"

using namespace pageview;

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255), kGrey = RGB(128, 128, 128), kBlack = RGB(0, 0, 0),
                   kWhite = RGB(255, 255, 255);
constexpr int32_t kDottedStyle = 2;
constexpr DWORD kPatternAnd = 0xA000C9; // pattern and destination
constexpr size_t kDateTextSize = 128;

bool BitmapSize(HBITMAP bitmap, int32_t *w, int32_t *h) {
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info))
        return false;
    *w = info.bmWidth;
    *h = info.bmHeight;
    return true;
}

// A date value's text; false for stored bytes that are no date. "No date"
// (every part 1, or every part 2) gives an empty text.
bool DateText(const OBJECTDATA *d, const CONTAINERCREATE *e, std::string *text) {
    text->clear();
    const char *bytes = nullptr;
    size_t size = 0;
    if (!FieldBytes(d, e, &bytes, &size))
        return true;
    if (size != sizeof(DATETIME))
        return PlReportError(kErrResource, "date field"), false;
    DATETIME date{};
    std::memcpy(&date, bytes, sizeof date);
    auto every = [&date](unsigned v) {
        return date.year == v && date.month == v && date.day == v && date.hour == v && date.minute == v &&
               date.second == v && date.hundredths == v;
    };
    if (every(1) || every(2))
        return true;
    char buffer[kDateTextSize] = {};
    if (!PlFormatDate(&date, buffer, nullptr, static_cast<uint32_t>(e->param2), sizeof buffer))
        return false;
    *text = buffer;
    return true;
}

// The labelled painters: the picture of parameter 1, then the text one
// average character width to its right, in the element's font.
BOOL PaintLabelled(HWND window, HDC dc, POBJECTDATA d, const std::string &text) {
    PCONTAINERCREATE e = ContainerElement(d);
    HBITMAP picture = PlLoadBitmap(g.hResources, static_cast<UINT>(e->param1));
    int32_t w = 0, h = 0;
    if (!BitmapSize(picture, &w, &h)) {
        if (picture)
            DeleteObject(picture);
        return PlReportError(kErrResource, static_cast<uint32_t>(e->param1));
    }
    HGDIOBJ font = e->font > 0 ? BookGetStockObject(window, static_cast<uint32_t>(e->font)) : HGDIOBJ();
    if (e->font > 0 && !font) {
        DeleteObject(picture);
        return PlReportError(kErrSystem);
    }
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : HGDIOBJ();
    TEXTMETRICA tm{};
    BOOL ok = GetTextMetricsA(dc, &tm);
    if (ok && Measuring(d)) {
        int32_t line = tm.tmHeight + tm.tmExternalLeading;
        d->rect.bottom = d->rect.top + (h > line ? h : line);
        if (e->size & CSZ_WCONTENT) {
            SIZE extent{};
            if (!text.empty())
                ok = GetTextExtentPoint32A(dc, text.c_str(), static_cast<INT>(text.size()), &extent);
            d->rect.right = d->rect.left + w + tm.tmAveCharWidth + extent.cx;
        }
    } else if (ok) {
        HDC memory = BookGetCompatibleDC(window);
        ok = memory != HDC();
        if (ok) {
            HGDIOBJ old = SelectObject(memory, picture);
            ok = StretchBlt(dc, d->rect.left, d->rect.top, w, Height(d->rect), memory, 0, 0, w, h, SRCCOPY);
            SelectObject(memory, old);
        }
        RECT rest{d->rect.left + w + tm.tmAveCharWidth, d->rect.top, d->rect.right, d->rect.bottom};
        if (ok && !text.empty())
            BookDrawText(dc, text.c_str(), -1, &rest, e->textFlags | kContainerTextFlags, FALSE);
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    DeleteObject(picture);
    return ok ? TRUE : PlReportError(kErrSystem);
}

} // namespace

BOOL CALLBACK Book_OnFieldBitmapPaint(HWND, HDC dc, POBJECTTREE, POBJECTDATA d) {
    PCONTAINERCREATE e = ContainerElement(d);
    if (!e)
        return PlReportError(kErrResource, "element");
    const char *bytes = nullptr;
    size_t size = 0;
    // An entry without a picture shows none.
    if (!FieldBytes(d, e, &bytes, &size) || size == 0)
        return TRUE;
    HGLOBAL block = PlBitmapFromField(bytes, static_cast<uint32_t>(size));
    if (!block)
        return FALSE;
    HBITMAP bitmap = PlCreateBitmap(dc, block);
    BOOL ok = bitmap && PlDrawTransparentBitmap(dc, &d->rect, bitmap, HBITMAP(), kMagenta);
    if (bitmap)
        DeleteObject(bitmap);
    if (!PlFreeBitmap(block))
        ok = FALSE;
    return ok;
}

BOOL CALLBACK Book_OnStaticFoldWidgetPaint(HWND, HDC dc, POBJECTTREE, POBJECTDATA d) {
    PCONTAINERCREATE e = ContainerElement(d);
    HBITMAP picture = HBITMAP::FromValue(static_cast<uint32_t>(ContainerContext2(d)));
    int32_t w = 0, h = 0;
    if (!e || !BitmapSize(picture, &w, &h))
        return PlReportError(kErrResource, "fold picture");
    if (Measuring(d)) {
        if (e->size & CSZ_WCONTENT)
            d->rect.right = d->rect.left + w;
        if (e->size & CSZ_HCONTENT)
            d->rect.bottom = d->rect.top + h;
        return TRUE;
    }
    return PlDrawTransparentBitmap(dc, &d->rect, picture, HBITMAP(), kCyan);
}

BOOL CALLBACK Book_OnStaticLinePaint(HWND, HDC dc, POBJECTTREE, POBJECTDATA d) {
    PCONTAINERCREATE e = ContainerElement(d);
    if (!e)
        return PlReportError(kErrResource, "element");
    if (Measuring(d)) {
        if (Height(d->rect) < 1)
            d->rect.bottom = d->rect.top + 1;
        return TRUE;
    }
    if (e->param1 != kDottedStyle)
        return PlReportError(kErrResource, "line style");
    // Every other pixel grey, the others as they were: a pattern of
    // alternating bits put on three times (invert with grey, and with
    // black, invert with grey). The pattern's other bits take the background
    // colour, white for the duration, so that they leave the page alone.
    static const uint16_t kRows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kRows);
    HBRUSH brush = pattern ? CreatePatternBrush(pattern) : HBRUSH();
    if (!brush) {
        if (pattern)
            DeleteObject(pattern);
        return PlReportError(kErrSystem);
    }
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    COLORREF oldText = SetTextColor(dc, kGrey), oldBack = SetBkColor(dc, kWhite);
    const RECT &r = d->rect;
    INT w = Width(r);
    BOOL ok = PatBlt(dc, r.left, r.top, w, 1, PATINVERT);
    SetTextColor(dc, kBlack);
    ok = PatBlt(dc, r.left, r.top, w, 1, kPatternAnd) && ok;
    SetTextColor(dc, kGrey);
    ok = PatBlt(dc, r.left, r.top, w, 1, PATINVERT) && ok;
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    DeleteObject(pattern);
    return ok;
}

BOOL CALLBACK Book_LabelledTextPaintProc(HWND window, HDC dc, POBJECTTREE, POBJECTDATA d) {
    PCONTAINERCREATE e = ContainerElement(d);
    if (!e)
        return PlReportError(kErrResource, "element");
    return PaintLabelled(window, dc, d, FieldText(d, e));
}

BOOL CALLBACK Book_LabelledDatePaintProc(HWND window, HDC dc, POBJECTTREE, POBJECTDATA d) {
    PCONTAINERCREATE e = ContainerElement(d);
    if (!e)
        return PlReportError(kErrResource, "element");
    std::string text;
    if (!DateText(d, e, &text))
        return FALSE;
    return PaintLabelled(window, dc, d, text);
}
