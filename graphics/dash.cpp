// The dash renderer: the edge types no platform pen draws (the library's dot
// patterns, wide patterned lines, wide lines on memory devices) are stepped
// pixel by pixel along each segment, and every run of ink is drawn as a
// native line or, for wide lines, as a filled quadrilateral.
#include <cstdlib>
#include <vector>

#include "graphics/draw_private.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_cache.h"
#include "zglo11/zglo11_colors.h"
#include "zglo11/zglo11_draw.h"
#include "zglo11/zglo11_styles.h"

namespace {

constexpr int32_t kFlatSlope = 1000; // slope mark of a horizontal segment
constexpr int32_t kSteepLimit = 999; // |slope| up to this: offset horizontally
constexpr uint16_t kColourFlags = 0xA0;

struct DashPattern {
    uint32_t type;
    uint8_t bytes[2];
    int32_t byte_len, bit_len;
};

const DashPattern kPatterns[] = {
    {WGL_EDGE_LONG_DOTS, {0xF0, 0}, 1, 8},
    {1, {0xCC, 0}, 1, 8},
    {19, {0xFC, 0}, 1, 8},
    {12, {0xF2, 0x40}, 2, 12},
    {13, {0xF2, 0x00}, 2, 9},
    {WGL_EDGE_DOTS, {0xAA, 0}, 1, 8},
    {WGL_EDGE_SPARSE_DOTS, {0x88, 0}, 1, 8},
    {0, {0xFF, 0x00}, 2, 16},
};
constexpr int32_t kSolidBits = 16;

struct DashState {
    HDC dc;
    const DashPattern *pattern;
    int32_t repeat;
    int32_t left; // pixels left for the current bit
    int32_t byte, bit;
    bool previous_ink;
    bool end;
    int32_t last_x, last_y;
    bool fat;
    int32_t width;
    int32_t slope;
};

void FatLine(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, int32_t slope) {
    const int32_t o = -width;
    int32_t ox = 0, oy = 0;
    if (std::abs(slope) <= kSteepLimit)
        ox = o;
    else
        oy = o;
    const POINT quad[4] = {{x1 + ox / 2, y1 + oy / 2},
                           {x2 + ox / 2, y2 + oy / 2},
                           {x2 + ox / 2 - ox, y2 + oy / 2 - oy},
                           {x1 + ox / 2 - ox, y1 + oy / 2 - oy}};
    Polygon(dc, quad, 4);
}

void DashLineProc(int32_t x, int32_t y, DashState &s) {
    if (s.pattern->bit_len == kSolidBits) {
        if (s.fat)
            FatLine(s.dc, s.last_x, s.last_y, x, y, s.width, s.slope);
        else if (x != s.last_x || y != s.last_y)
            LineTo(s.dc, x, y);
        s.last_x = x;
        s.last_y = y;
        return;
    }
    const bool ink = (s.pattern->bytes[s.byte] & (0x80 >> s.bit)) != 0;
    if (ink != s.previous_ink)
        s.end = false;
    if (ink != s.previous_ink || s.end) {
        if ((ink && !s.end) || (!ink && s.end)) {
            if (!s.fat)
                MoveToEx(s.dc, x, y, nullptr);
        } else if (s.fat) {
            FatLine(s.dc, s.last_x, s.last_y, x, y, s.width, s.slope);
        } else if (x != s.last_x || y != s.last_y) {
            LineTo(s.dc, x, y);
        }
        s.last_x = x;
        s.last_y = y;
    }
    // The state compared is the last pixel's, so a bit drawn several pixels
    // wide makes one transition, not one per pixel.
    s.previous_ink = ink;
    if (--s.left <= 0) {
        s.left = s.repeat;
        if (++s.bit == 8) {
            s.bit = 0;
            s.byte = (s.byte + 1) % s.pattern->byte_len;
        }
        if (s.byte * 8 + s.bit >= s.pattern->bit_len)
            s.byte = s.bit = 0;
    }
}

// Bresenham from (x1, y1) to (x2, y2), both ends included; the last pixel
// carries the end mark.
void DigLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, DashState &s) {
    const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    s.slope = dy == 0 ? kFlatSlope : static_cast<int32_t>(dx * kFlatSlope / dy);
    const int64_t ddx = 2 * std::llabs(dx), ddy = 2 * std::llabs(dy);
    const int32_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    int32_t x = x1, y = y1;
    if (ddy < ddx) {
        int64_t error = ddy - ddx / 2;
        for (;;) {
            const bool last = x == x2;
            s.end = last;
            DashLineProc(x, y, s);
            if (last)
                break;
            if (error >= 0) {
                y += sy;
                error -= ddx;
            }
            error += ddy;
            x += sx;
        }
    } else {
        int64_t error = ddx - ddy / 2;
        for (;;) {
            const bool last = y == y2;
            s.end = last;
            DashLineProc(x, y, s);
            if (last)
                break;
            if (error >= 0) {
                x += sx;
                error -= ddy;
            }
            error += ddx;
            y += sy;
        }
    }
}

} // namespace

namespace zgl {

uint32_t DashStartPosition(WGLDCData *d, const WGLPoint *points, int32_t count, int32_t repeat, int32_t bits) {
    if (count != 2 || repeat <= 0 || bits <= 0)
        return 0;
    uint32_t position;
    if (points[0].y == points[1].y)
        position = static_cast<uint32_t>(points[0].x) - static_cast<uint32_t>(std::abs(d->brush_x));
    else if (points[0].x == points[1].x)
        position = static_cast<uint32_t>(points[0].y) - static_cast<uint32_t>(std::abs(d->brush_y));
    else
        return 0;
    return position % static_cast<uint32_t>(repeat * bits) / static_cast<uint32_t>(repeat);
}

} // namespace zgl

ZGL_API void wgpRenderFastDashPolyline(WGLContext *c, const WGLPointList *list, uint16_t flags) {
    WGLDCData *d = zgl::CurrentData(c);
    const WSMsStyleData *rd = c ? c->render_data : nullptr;
    if (!d || !d->native || !rd || !list || !list->points || list->count == 0)
        return;
    const uint32_t type = rd->edge_dashed & 0xFF;
    const DashPattern *pattern = nullptr;
    for (const DashPattern &p : kPatterns)
        if (p.type == type)
            pattern = &p;
    if (!pattern)
        return;
    const uint32_t colour = WGLGetColorRef(c, static_cast<uint16_t>(rd->edge_fg), flags & kColourFlags);
    const int32_t width =
        static_cast<int32_t>((rd->edge_width & 0xFF) * static_cast<uint32_t>(d->logical_resolution) / 720u);
    DashState s{};
    s.dc = d->native;
    s.pattern = pattern;
    s.fat = width > 1;
    s.width = width;
    HGDIOBJ made = nullptr, old_pen = nullptr, old_brush = nullptr;
    if (s.fat) {
        made = CreateSolidBrush(colour);
        if (!made)
            return;
        old_pen = SelectObject(d->native, GetStockObject(NULL_PEN));
        old_brush = SelectObject(d->native, made);
    } else {
        LOGBRUSH brush = {BS_SOLID, colour, 0};
        made = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, width > 0 ? width : 1, &brush, 0,
                            nullptr);
        if (!made)
            return;
        old_pen = SelectObject(d->native, made);
    }
    s.repeat = 1 + (c->global_scale_active ? (c->comb_x >> 16) : 0) + (s.fat ? width : 0);
    if (s.repeat < 1)
        s.repeat = 1;
    const uint32_t start = zgl::DashStartPosition(d, list->points, list->count, s.repeat, pattern->bit_len);
    s.byte = static_cast<int32_t>(start / 8);
    s.bit = static_cast<int32_t>(start % 8);
    s.left = s.repeat;
    s.last_x = list->points[0].x;
    s.last_y = list->points[0].y;
    MoveToEx(d->native, s.last_x, s.last_y, nullptr);
    if (list->count == 1)
        DigLine(s.last_x, s.last_y, s.last_x, s.last_y, s);
    for (uint16_t i = 1; i < list->count; ++i)
        DigLine(list->points[i - 1].x, list->points[i - 1].y, list->points[i].x, list->points[i].y, s);
    SelectObject(d->native, old_pen);
    if (old_brush)
        SelectObject(d->native, old_brush);
    DeleteObject(made);
}

ZGL_API void wgpFastDashPolyline(WGLContext *c, const WGLPointList *list, uint16_t flags) {
    if (!list || !list->points || list->count == 0)
        return;
    std::vector<WGLPoint> device(list->points, list->points + list->count);
    zgl::MapToDevice(c, device.data(), static_cast<int32_t>(device.size()));
    const WGLPointList mapped = {list->count, device.data()};
    wgpRenderFastDashPolyline(c, &mapped, flags);
}
