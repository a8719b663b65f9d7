// Painting an item's header cell: the heading on one line or word-wrapped,
// then a plain separator or a raised outline.
#include <cstring>

#include "kestrane/shell/appstate.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/display_items.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/sysmetrics.h"

namespace {

constexpr int32_t kHeaderInsetPixels = 3;
// A heading wraps only in a cell taller than five thirds of a line.
constexpr int32_t kWrapHeightNumerator = 5;
constexpr int32_t kWrapHeightDenominator = 3;

// Draws the outline from the bottom-left corner: left, top, right, bottom
// edges, each in its colour; a pen is made whenever the colour changes.
void DrawOutline(HDC dc, const POINT corners[5], const COLORREF colours[4]) {
    HPEN pen = CreatePen(0, 1, static_cast<COLORREF>(kPaletteGrey & kColourMask));
    COLORREF current = kPaletteGrey & kColourMask;
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, corners[0].x, corners[0].y, nullptr);
    for (int i = 0; i < 4; ++i) {
        if (colours[i] != current) {
            HPEN next = CreatePen(0, 1, colours[i]);
            SelectObject(dc, next);
            DeleteObject(pen);
            pen = next;
            current = colours[i];
        }
        LineTo(dc, corners[i + 1].x, corners[i + 1].y);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace

int32_t VItem::PaintHeader(HDC dc, const RECT &rect, VAxis *axis, GridViewHost *view, int32_t orientation,
                           VPos *position) {
    if (!dc || !view)
        return 0;
    const char *heading = GetHeading() ? GetHeading() : "";
    const uint32_t render = view->RenderFlags();
    if (render & kRenderTextOutput) {
        view->OutputText(heading);
        return 0;
    }
    const VCellFormat *format = GetEffectiveHeaderFormat(axis, position);
    VCellFormat fallback(true);
    if (!format)
        format = &fallback;
    const int32_t pixel = ZoomDivisor();
    const bool buttonFace = format->style.fillColour == kPaletteSilver;
    ObjectDrawStyle style = format->style;
    if (buttonFace)
        style.fillColour = view->UsesPlainHeaders() ? kColourWhite : GetSysColor(COLOR_BTNFACE);
    SelectDrawStyle(style, kSelectFont);
    const uint16_t fontFlags = style.font.fontFlags;

    HDC measure = AppState().measuringDC ? AppState().measuringDC : dc;
    SIZE extent{};
    const INT length = static_cast<INT>(std::strlen(heading));
    GetTextExtentPoint32A(measure, heading, length, &extent);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const int32_t line = tm.tmHeight;
    const int32_t cellWidth = rect.right - rect.left, cellHeight = rect.bottom - rect.top;
    const int32_t inset = kHeaderInsetPixels * pixel;
    if (extent.cx > cellWidth && cellHeight * kWrapHeightDenominator > line * kWrapHeightNumerator) {
        ExtTextOutA(dc, rect.left, rect.top, ETO_OPAQUE | ETO_CLIPPED, &rect, "", 0, nullptr);
        WrappedText wrapped = PlaceWrappedText(dc, heading, length, rect, fontFlags, inset, pixel);
        DrawTextA(dc, heading, length, &wrapped.block, wrapped.format);
    } else {
        int32_t x = rect.left + inset;
        if (fontFlags & kAlignCentre)
            x = (rect.left + rect.right - extent.cx) / 2;
        else if (fontFlags & kAlignRight)
            x = rect.right - inset - extent.cx;
        int32_t y = rect.top;
        if (fontFlags & kAlignBottom) {
            int32_t full = line + ((render & kRenderOtherDevice) ? 0 : tm.tmExternalLeading);
            full = (full + pixel - 1) / pixel * pixel;
            y = rect.bottom - full - pixel;
        } else if (fontFlags & kAlignMiddle) {
            y = (rect.top + rect.bottom) / 2 - line / 2 - pixel;
        }
        ExtTextOutA(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &rect, heading, static_cast<UINT>(length), nullptr);
    }

    if ((render & kRenderOtherDevice) || view->UsesPlainHeaders()) {
        if (int32_t standalone = view->IsStandalone())
            return standalone;
        HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
        const bool secondLine = !position || position->GetLevel() != 1;
        if (orientation == 1) {
            MoveToEx(dc, rect.left, rect.top, nullptr);
            LineTo(dc, rect.right, rect.top);
            if (secondLine) {
                MoveToEx(dc, rect.left, rect.bottom - pixel, nullptr);
                LineTo(dc, rect.right, rect.bottom - pixel);
            }
        } else {
            MoveToEx(dc, rect.left, rect.top, nullptr);
            LineTo(dc, rect.left, rect.bottom);
            if (secondLine) {
                MoveToEx(dc, rect.right - pixel, rect.top, nullptr);
                LineTo(dc, rect.right - pixel, rect.bottom);
            }
        }
        SelectObject(dc, old);
        return 0;
    }
    COLORREF colours[4];
    for (int i = 0; i < 4; ++i)
        colours[i] = static_cast<COLORREF>(format->borders[i].colour & kColourMask);
    if (buttonFace) {
        colours[0] = colours[1] = GetSysColor(COLOR_BTNHIGHLIGHT);
        colours[2] = colours[3] = GetSysColor(COLOR_BTNSHADOW);
    }
    POINT corners[5];
    if (!format->HasLineColour()) {
        const LONG r = rect.right - pixel, b = rect.bottom - pixel;
        corners[0] = {rect.left, b};
        corners[1] = {rect.left, rect.top};
        corners[2] = {r, rect.top};
        corners[3] = {r, b};
        corners[4] = {rect.left, b};
    } else {
        const LONG l = rect.left - pixel;
        corners[0] = {l, rect.bottom};
        corners[1] = {l, rect.top};
        corners[2] = {rect.right, rect.top};
        corners[3] = {rect.right, rect.bottom};
        corners[4] = {l, rect.bottom};
    }
    DrawOutline(dc, corners, colours);
    return 0;
}
