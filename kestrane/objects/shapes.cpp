// Shape drawers and framed line styles.
#include "kestrane/objects/shapes.h"

#include <algorithm>

#include "kestrane/shell/appstate.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr COLORREF kLightGrey = 0x02C0C0C0;
constexpr COLORREF kWhite = 0x02FFFFFF;
constexpr COLORREF kDarkGrey = 0x02808080;
constexpr COLORREF kBlack = 0x00000000;
constexpr int kBevelMinPixels = 5;
constexpr int kDoubleMinPixels = 4;
constexpr int kPrinterBevelDivisor = 50;
constexpr int kCornerFraction = 4;

bool IsRasterPrinter(HDC dc) { return GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER; }

// Draws shape's outline (null brush) with pen, limited to one half of the
// frame of a raised or sunken line: the top and left bands (first) or the
// bottom and right bands.
void DrawBevelFrame(HDC dc, Shape &shape, HPEN pen, const RECT &outer, int band, bool first) {
    HGDIOBJ oldPen = SelectObject(dc, pen);
    const RECT &r = outer;
    RECT bands[2];
    if (first) {
        bands[0] = RECT{r.left, r.top, r.right - band / 2, r.top + band};
        bands[1] = RECT{r.left, r.top, r.left + band, r.bottom - band / 2};
    } else {
        bands[0] = RECT{r.left + band / 2, r.bottom - band, r.right, r.bottom};
        bands[1] = RECT{r.right - band, r.top + band / 2, r.right, r.bottom};
    }
    for (const RECT &b : bands) {
        int saved = SaveDC(dc);
        IntersectClipRect(dc, b.left, b.top, b.right, b.bottom);
        shape.DrawPrimitive(dc);
        RestoreDC(dc, saved);
    }
    SelectObject(dc, oldPen);
}

} // namespace

BOOL RectShape::DrawPrimitive(HDC dc) { return Rectangle(dc, rect_.left, rect_.top, rect_.right, rect_.bottom); }
BOOL EllipseShape::DrawPrimitive(HDC dc) { return Ellipse(dc, rect_.left, rect_.top, rect_.right, rect_.bottom); }

int RoundRectCorner(const RECT &r) {
    int w = r.right - r.left, h = r.bottom - r.top;
    return (w < h ? w : h) / kCornerFraction;
}

BOOL RoundRectShape::DrawPrimitive(HDC dc) {
    int c = RoundRectCorner(rect_);
    return RoundRect(dc, rect_.left, rect_.top, rect_.right, rect_.bottom, c, c);
}

BOOL Shape::DrawStyled(HDC dc, const ObjectDrawStyle &style) {
    int u = PixelTwips();
    int w = rect_.right - rect_.left, h = rect_.bottom - rect_.top;
    COLORREF line = IsColourNone(style.lineColour) ? kBlack : style.lineColour;
    if ((style.lineStyle == kLineRaised || style.lineStyle == kLineSunken) && w > kBevelMinPixels * u &&
        h > kBevelMinPixels * u) {
        bool raised = style.lineStyle == kLineRaised;
        int bx = u, by = u;
        bool printer = IsRasterPrinter(dc);
        if (printer) {
            bx = std::max(bx, GetDeviceCaps(dc, LOGPIXELSX) / kPrinterBevelDivisor * u);
            by = std::max(by, GetDeviceCaps(dc, LOGPIXELSY) / kPrinterBevelDivisor * u);
        }
        HPEN light = CreatePen(PS_SOLID, bx, kLightGrey), white = CreatePen(PS_SOLID, bx, kWhite);
        HPEN dark = CreatePen(PS_SOLID, bx, kDarkGrey), edge = CreatePen(PS_SOLID, bx, line & kColourMask);
        std::unique_ptr<Shape> inner = Clone(), face = Clone();
        inner->Rect() = RECT{rect_.left + bx, rect_.top + by, rect_.right - bx, rect_.bottom - by};
        int far = printer ? 2 : 1;
        face->Rect() = RECT{rect_.left + 2 * bx, rect_.top + 2 * by, rect_.right - far * bx, rect_.bottom - far * by};
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        int band = 2 * std::max(bx, by);
        DrawBevelFrame(dc, *this, raised ? white : dark, rect_, band, true);
        DrawBevelFrame(dc, *inner, raised ? light : edge, rect_, band, true);
        DrawBevelFrame(dc, *this, raised ? edge : white, rect_, band, false);
        DrawBevelFrame(dc, *inner, raised ? dark : light, rect_, band, false);
        SelectObject(dc, oldBrush);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        BOOL result = face->DrawPrimitive(dc);
        SelectObject(dc, oldPen);
        for (HPEN p : {light, white, dark, edge})
            DeleteObject(p);
        return result;
    }
    if (style.lineStyle == kLineDouble && w > kDoubleMinPixels * u && h > kDoubleMinPixels * u) {
        std::unique_ptr<Shape> outer = Clone(), inner = Clone();
        outer->Rect() = RECT{rect_.left - u, rect_.top - u, rect_.right + u, rect_.bottom + u};
        inner->Rect() = RECT{rect_.left + u, rect_.top + u, rect_.right - u, rect_.bottom - u};
        HPEN pen = IsColourNone(style.lineColour) ? HPEN() : CreatePen(PS_SOLID, u, style.lineColour & kColourMask);
        HGDIOBJ oldPen = SelectObject(dc, pen ? HGDIOBJ(pen) : GetStockObject(NULL_PEN));
        HGDIOBJ oldBrush = HGDIOBJ();
        if (IsColourNone(style.fillColour))
            oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        outer->DrawPrimitive(dc);
        if (oldBrush)
            SelectObject(dc, oldBrush);
        BOOL result = inner->DrawPrimitive(dc);
        SelectObject(dc, oldPen);
        if (pen)
            DeleteObject(pen);
        return result;
    }
    return DrawPrimitive(dc);
}

BOOL DrawRectWithStyle(HDC dc, int left, int top, int right, int bottom, const ObjectDrawStyle &style) {
    RectShape shape(RECT{left, top, right, bottom});
    return shape.DrawStyled(dc, style);
}

BOOL DrawEllipseWithStyle(HDC dc, int left, int top, int right, int bottom, const ObjectDrawStyle &style) {
    EllipseShape shape(RECT{left, top, right, bottom});
    return shape.DrawStyled(dc, style);
}

BOOL DrawRoundRectWithStyle(HDC dc, int left, int top, int right, int bottom, const ObjectDrawStyle &style) {
    RoundRectShape shape(RECT{left, top, right, bottom});
    return shape.DrawStyled(dc, style);
}
