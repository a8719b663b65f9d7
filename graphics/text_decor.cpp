// The library's own text decorations: single, double and thick underlines
// and strikeout, placed from the font's ascent and descent and turned with
// the line, drawn in the text colour after the line's characters.
#include <algorithm>

#include "graphics/draw_private.h"
#include "graphics/text_private.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_colors.h"
#include "zglo11/zglo11_fontsel.h"

namespace {

constexpr int32_t kSmallDescent = 3; // fonts with no more descent get hairlines

struct Band {
    int32_t along, across, length, thickness;
};

// A point of the line's own frame (along the baseline, down across it) in device units.
POINT Turn(const zgl::TextState &s, const WGPTextLine &line, double a, double b) {
    switch (s.Orientation()) {
    case 3:
        return POINT{static_cast<LONG>(line.x + b), static_cast<LONG>(line.y - a)};
    case 4:
        return POINT{static_cast<LONG>(line.x - b), static_cast<LONG>(line.y + a)};
    case WGP_ORIENT_ANGLE:
        return POINT{static_cast<LONG>(line.x + a * s.cos + b * s.sin),
                     static_cast<LONG>(line.y - a * s.sin + b * s.cos)};
    default:
        return POINT{static_cast<LONG>(line.x + a), static_cast<LONG>(line.y + b)};
    }
}

LONG ClipTo(LONG v, LONG low, LONG high) { return v < low ? low : v > high ? high : v; }

class Painter {
  public:
    Painter(zgl::TextState &s, HDC dc, COLORREF colour) : s_(s), dc_(dc), colour_(colour) {}

    // A filled band: a rectangle, or a five-point polygon at an angle.
    void Fill(const WGPTextLine &line, const Band &b) {
        POINT p[5] = {Turn(s_, line, b.along, b.across),
                      Turn(s_, line, b.along + b.length, b.across),
                      Turn(s_, line, b.along + b.length, b.across + b.thickness),
                      Turn(s_, line, b.along, b.across + b.thickness),
                      {}};
        p[4] = p[0];
        Clip(p, 5);
        HBRUSH brush = CreateSolidBrush(colour_);
        HGDIOBJ old_brush = SelectObject(dc_, brush);
        HGDIOBJ old_pen = SelectObject(dc_, GetStockObject(NULL_PEN));
        if (s_.Orientation() == WGP_ORIENT_ANGLE && s_.angle != 0) {
            Polygon(dc_, p, 5);
        } else {
            const LONG left = std::min({p[0].x, p[1].x, p[2].x, p[3].x});
            const LONG right = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
            const LONG top = std::min({p[0].y, p[1].y, p[2].y, p[3].y});
            const LONG bottom = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
            Rectangle(dc_, left, top, right + 1, bottom + 1); // the null pen leaves out one row and column
        }
        SelectObject(dc_, old_pen);
        SelectObject(dc_, old_brush);
        DeleteObject(brush);
    }

    // A hairline across the band's start.
    void Line(const WGPTextLine &line, const Band &b) {
        POINT p[2] = {Turn(s_, line, b.along, b.across), Turn(s_, line, b.along + b.length, b.across)};
        Clip(p, 2);
        HPEN pen = CreatePen(PS_SOLID, 1, colour_);
        HGDIOBJ old = SelectObject(dc_, pen);
        POINT was{};
        MoveToEx(dc_, p[0].x, p[0].y, &was);
        LineTo(dc_, p[1].x, p[1].y);
        MoveToEx(dc_, was.x, was.y, nullptr);
        SelectObject(dc_, old);
        DeleteObject(pen);
    }

  private:
    void Clip(POINT *p, int n) const {
        if (!(s_.flags & WGP_DT_CLIP_DECORATION))
            return;
        for (int i = 0; i < n; ++i) {
            p[i].x = ClipTo(p[i].x, s_.clip.left, s_.clip.right);
            p[i].y = ClipTo(p[i].y, s_.clip.top, s_.clip.bottom);
        }
    }

    zgl::TextState &s_;
    HDC dc_;
    COLORREF colour_;
};

} // namespace

namespace zgl {

void DrawDecorations(TextState &s, const WGPTextLine &line, uint32_t native_align) {
    WGLDCData *d = CurrentData(s.context);
    if (!d || !d->native)
        return;
    const uint32_t bits = s.attrs.text_face;
    // A metafile's fonts carry their own single underline and strikeout.
    const bool by_font = CurrentSlot(s.context) == WGL_SLOT_METAFILE;
    const bool strike = (bits & WGP_ATTR_STRIKEOUT) && !by_font;
    const bool thick = (bits & WGP_ATTR_THICK_UNDERLINE) != 0;
    const bool twice = (bits & WGP_ATTR_DOUBLE_UNDERLINE) != 0;
    const bool single = (bits & WGP_ATTR_UNDERLINE) && !by_font && !thick && !twice;
    if (!strike && !thick && !twice && !single)
        return;
    const int32_t D = s.metrics.tmDescent, A = s.metrics.tmAscent;
    const int32_t t = D > kSmallDescent ? D / 4 * 2 : 2;
    const int32_t g = D / 5;
    int32_t under = g, strike_at = -A / 3;
    switch (native_align & TA_BASELINE) {
    case TA_TOP:
        under = A + g;
        strike_at = A * 3 / 4;
        break;
    case TA_BOTTOM:
        under = g - D;
        strike_at = -D - A / 3;
        break;
    default:
        break;
    }
    if (single)
        under += std::max(g, 1);
    int32_t length = line.width;
    if (bits & WGP_ATTR_ITALIC)
        length += s.metrics.tmOverhang;
    int32_t along = 0;
    switch (native_align & TA_CENTER) {
    case TA_RIGHT:
        along = -length;
        break;
    case TA_CENTER:
        along = -(length / 2);
        break;
    default:
        break;
    }
    const bool angled = s.Orientation() == WGP_ORIENT_ANGLE && s.angle != 0;
    const bool bands = D > kSmallDescent || angled;
    const int32_t half = std::max(t / 2, 1);
    Painter paint(s, d->native, WGLGetColorRef(s.context, static_cast<uint16_t>(s.attrs.text_color), 0));
    if (strike) {
        if (bands)
            paint.Fill(line, Band{along, strike_at, length, half});
        else
            paint.Line(line, Band{along, strike_at, length, 1});
    }
    if (thick) {
        paint.Fill(line, Band{along, under, length, t});
        return;
    }
    int32_t step = t;
    if (d->kind == WGLDC_PRINTER && d->logical_resolution > 0) // adjustPrinterDoubleOffset
        step =
            t / 2 + static_cast<int32_t>(static_cast<int64_t>(t / 2) * d->logical_resolution / WGL_LOGICAL_RESOLUTION);
    if (bands) {
        paint.Fill(line, Band{along, under, length, half});
        if (twice)
            paint.Fill(line, Band{along, under + step, length, half});
    } else {
        paint.Line(line, Band{along, under, length, 1});
        if (twice)
            paint.Line(line, Band{along, under + step, length, 1});
    }
}

} // namespace zgl
