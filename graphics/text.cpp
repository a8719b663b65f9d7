// Text calls: the front end (style, then the back end's slot), and the back
// end's text at a point, text in a frame, measuring and metrics.
#include <cstring>

#include "graphics/draw_private.h"
#include "graphics/style_private.h"
#include "graphics/text_private.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_elements.h"
#include "zglo11/zglo11_fontsel.h"
#include "zglo11/zglo11_mapping.h"

namespace {

constexpr int32_t kQuarter = 90;
constexpr int32_t kThreeQuarters = 270;
constexpr int32_t kFullTurn = 360;
constexpr uint32_t kMeasureFlags = WGP_TEXT_NO_ALIGN | WGP_TEXT_NO_COLOUR | WGP_TEXT_MEASURE;

const WGLScreenOps *Ops(WGLContext *c) {
    WGLDCData *d = zgl::CurrentData(c);
    return d && d->ops ? d->ops : wgpGetScreenOps();
}

void ApplyTextStyle(WGLContext *c, uint16_t style) {
    if (style != WGL_KEEP_TEXT_STYLE && c->style_pool && c->render_data)
        WSMApply(c->style_pool, style, c->render_data);
}

int32_t Length(const char *text) {
    const size_t n = text ? std::strlen(text) : 0;
    return n > WGP_TEXT_MAX ? WGP_TEXT_MAX : static_cast<int32_t>(n);
}

SIZE ToLogical(WGLContext *c, SIZE size) {
    WGLPoint p = {size.cx, size.cy};
    WGLMapRelPts(c, &p, &p, 1, WGL_TO_LOGICAL);
    return SIZE{p.x < 0 ? -p.x : p.x, p.y < 0 ? -p.y : p.y};
}

void Normalise(WGLRect &r) {
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
}

SIZE MeasureDevice(zgl::TextState &s) {
    zgl::BreakLines(s);
    zgl::PositionLines(s);
    return zgl::BlockSize(s);
}

// Writes a text at a device point with the attributes' font, alignment and
// colour, advances from the width table.
void WriteNative(WGLContext *c, const WSMsStyleData *attrs, const char *text, int32_t length, const WGLPoint &p) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d || !d->native || length <= 0 || !wgpSelectText(c, attrs, 0))
        return;
    const int32_t *widths = WGPCharwidths(c);
    std::vector<INT> advances(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i)
        advances[static_cast<size_t>(i)] = widths ? widths[static_cast<uint8_t>(text[i])] : 0;
    wgpExtTextOut(d->native, p.x, p.y, 0, nullptr, text, length, widths ? advances.data() : nullptr);
}

} // namespace

// ---- Back end ----------------------------------------------------------------------

ZGL_API SIZE wgpGetTextBBoxExtents(WGLContext *c, const WSMsStyleData *attrs, const char *text, int32_t length,
                                   WGLRect *frame, int32_t kind, uint16_t flags) {
    if (!c || !frame || !zgl::CurrentData(c))
        return SIZE{};
    zgl::TextState s;
    s.flags = flags;
    zgl::BeginText(s, c, attrs ? attrs : c->render_data, text, length, kind);
    s.frame = s.clip = *frame;
    const SIZE size = MeasureDevice(s);
    WGLRect &f = *frame;
    if (s.VAlign() == WGP_VALIGN_MIDDLE)
        f.top += (f.bottom - f.top) / 2 - size.cy / 2;
    else if (s.VAlign() == WGP_VALIGN_BOTTOM)
        f.top = f.bottom - size.cy;
    f.bottom = f.top + size.cy;
    if (s.HAlign() == WGP_HALIGN_RIGHT)
        f.left = f.right - size.cx;
    else if (s.HAlign() == WGP_HALIGN_CENTRE)
        f.left += (f.right - f.left) / 2 - size.cx / 2;
    f.right = f.left + size.cx;
    return ToLogical(c, size);
}

ZGL_API void wgpTextAt(WGLContext *c, const char *text, const WGLPoint *point) {
    if (!c || !text || !point || !c->render_data)
        return;
    WGLPoint p = *point;
    WGLMapPoint(c, &p, WGL_TO_DEVICE_OFFSET);
    zgl::TextState s;
    zgl::BeginText(s, c, c->render_data, text, Length(text), WGP_CALL_AT);
    if (!s.Decorated()) {
        WriteNative(c, &s.attrs, s.text, s.length, p);
        return;
    }
    const uint32_t o = s.Orientation();
    const int32_t angle = o == WGP_ORIENT_ANGLE ? static_cast<int32_t>(s.attrs.text_angle % kFullTurn)
                          : o == WSM_ORIENT_90  ? kQuarter
                          : o == WSM_ORIENT_270 ? kThreeQuarters
                                                : 0;
    const bool y_up = c->units.y_scale < 0;
    uint32_t orientation;
    if (angle == 0)
        orientation = WSM_ORIENT_HORIZONTAL;
    else if (angle == kQuarter)
        orientation = y_up ? WSM_ORIENT_270 : WSM_ORIENT_90;
    else if (angle == kThreeQuarters)
        orientation = y_up ? WSM_ORIENT_90 : WSM_ORIENT_270;
    else {
        WriteNative(c, &s.attrs, s.text, s.length, p);
        return;
    }
    s.attrs.text_orientation = orientation;
    s.frame = s.clip = WGLRect{p.x, p.y, p.x, p.y};
    zgl::TextState measure = s;
    const SIZE size = MeasureDevice(measure);
    if (orientation == WSM_ORIENT_90)
        s.frame = WGLRect{p.x, p.y - size.cy, p.x + size.cx, p.y};
    else if (orientation == WSM_ORIENT_270)
        s.frame = WGLRect{p.x - size.cx, p.y, p.x, p.y + size.cy};
    else
        s.frame = WGLRect{p.x, p.y, p.x + size.cx, p.y + size.cy};
    s.clip = s.frame;
    zgl::TextOut(s);
}

ZGL_API void wgpFastTextAt(WGLContext *c, const char *text, const WGLPoint *point) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d || !d->native || !text || !point)
        return;
    WGLPoint p = *point;
    WGLMapPoint(c, &p, WGL_TO_DEVICE_OFFSET);
    wgpExtTextOut(d->native, p.x, p.y, 0, nullptr, text, Length(text), nullptr);
}

namespace {

int32_t TextInFrame(WGLContext *c, const char *text, int32_t length, WGLRect *frame, uint16_t flags, int32_t kind,
                    bool may_measure) {
    if (!c || !frame || !c->render_data || !zgl::CurrentData(c))
        return 0;
    WGLRect f = *frame;
    Normalise(f);
    WGLMapRect(c, &f, WGL_TO_DEVICE_OFFSET);
    Normalise(f);
    if (may_measure && (flags & WGP_DT_MEASURE)) {
        const SIZE size = wgpGetTextBBoxExtents(c, c->render_data, text, length, &f, kind, flags);
        WGLMapRect(c, &f, WGL_TO_LOGICAL_OFFSET);
        Normalise(f);
        *frame = f;
        return size.cy;
    }
    zgl::TextState s;
    s.flags = static_cast<uint16_t>((flags & ~WGP_DT_MEASURE) | ((flags & WGP_DT_NO_CLIP) ? 0 : ETO_CLIPPED));
    zgl::BeginText(s, c, c->render_data, text, length, kind);
    s.frame = s.clip = f;
    const int32_t height = zgl::TextOut(s);
    return ToLogical(c, SIZE{0, height}).cy;
}

} // namespace

ZGL_API void wgpTextZone(WGLContext *c, const char *text, int32_t length, const WGLRect *frame, uint16_t flags) {
    if (!frame)
        return;
    WGLRect f = *frame;
    TextInFrame(c, text, length, &f, flags, WGP_CALL_ZONE, false);
}

ZGL_API int32_t wgpDrawText(WGLContext *c, const char *text, int32_t length, WGLRect *frame, uint16_t flags) {
    return TextInFrame(c, text, length, frame, flags, WGP_CALL_DRAW, true);
}

ZGL_API uint32_t wgpGetTextExtent(WGLContext *c, const char *text, int32_t length) {
    if (!c || !c->render_data)
        return 0;
    WGLRect frame = {0, 0, 0, 0};
    const SIZE size = wgpGetTextBBoxExtents(c, c->render_data, text, length, &frame, WGP_CALL_AT, 0);
    return (static_cast<uint32_t>(size.cy) << 16) + (static_cast<uint32_t>(size.cx) & 0xFFFF);
}

ZGL_API SIZE wgpGetRawTextExtentPoint(WGLContext *c, const char *text, int32_t length) {
    SIZE size{};
    if (c && c->render_data && text && length > 0)
        wgpWinGetTextExtentPoint(c, c->render_data, text, length > WGP_TEXT_MAX ? WGP_TEXT_MAX : length, &size);
    return SIZE{size.cx < 0 ? -size.cx : size.cx, size.cy < 0 ? -size.cy : size.cy};
}

ZGL_API SIZE wgpGetTextExtentPoint(WGLContext *c, const char *text, int32_t length) {
    return c ? ToLogical(c, wgpGetRawTextExtentPoint(c, text, length)) : SIZE{};
}

ZGL_API int32_t wgpGetTextMetrics(WGLContext *c, const WSMsStyleData *attrs, TEXTMETRICA *out, uint32_t which) {
    if (!c || !out || !(attrs = attrs ? attrs : c->render_data))
        return 0;
    if (!wgpSelectText(c, attrs, kMeasureFlags))
        return 0;
    const TEXTMETRICA *tm = WGPFontMetric(c);
    if (!tm)
        return 0;
    if (which == WGP_METRICS_ALL)
        *out = *tm;
    else if (which & WGP_METRICS_HEIGHT)
        out->tmHeight = tm->tmHeight;
    return 1;
}

// ---- Front end ---------------------------------------------------------------------

ZGL_API void WGLTextAt(WGLContext *c, const char *text, const WGLPoint *point, uint16_t style) {
    if (!c)
        return;
    ApplyTextStyle(c, style);
    Ops(c)->TextAt(c, text, point);
}

ZGL_API void WGLFastTextAt(WGLContext *c, const char *text, const WGLPoint *point) { wgpFastTextAt(c, text, point); }

ZGL_API void WGLTextZone(WGLContext *c, const char *text, int32_t length, const WGLRect *frame, int32_t, uint16_t flags,
                         uint16_t style) {
    if (!c)
        return;
    ApplyTextStyle(c, style);
    Ops(c)->TextZone(c, text, length, frame, flags);
}

ZGL_API int32_t WGLDrawText(WGLContext *c, const char *text, int32_t length, WGLRect *frame, uint16_t flags,
                            uint16_t style) {
    if (!c)
        return 0;
    ApplyTextStyle(c, style);
    return Ops(c)->DrawText(c, text, length, frame, flags);
}

ZGL_API uint32_t WGLGetTextExtent(WGLContext *c, const char *text, int32_t length, uint16_t style) {
    if (!c)
        return 0;
    uint32_t result = 0;
    zgl::Framed([&] {
        ApplyTextStyle(c, style);
        result = Ops(c)->GetTextExtent(c, text, length);
        return 0;
    });
    return result;
}

ZGL_API SIZE WGLGetTextExtentPoint(WGLContext *c, const char *text, int32_t length, uint16_t style) {
    if (!c)
        return SIZE{};
    ApplyTextStyle(c, style);
    return wgpGetTextExtentPoint(c, text, length);
}

ZGL_API SIZE WGLGetRawTextExtentPoint(WGLContext *c, const char *text, int32_t length) {
    return wgpGetRawTextExtentPoint(c, text, length);
}

ZGL_API int32_t WGLGetTextDimensions(WGLContext *c, const WSMsStyleData *attrs, const char *text, int32_t length,
                                     int32_t wrap_width, int32_t *height, int32_t *width, int32_t *descent) {
    if (!c || !(attrs = attrs ? attrs : c->render_data))
        return 0;
    TEXTMETRICA tm{};
    if (!wgpGetTextMetrics(c, attrs, &tm, WGP_METRICS_ALL))
        return 0;
    const SIZE line = ToLogical(c, SIZE{0, tm.tmHeight});
    const uint32_t o = attrs->text_orientation;
    if (descent)
        *descent = o == WSM_ORIENT_HORIZONTAL || o == WGP_ORIENT_ANGLE ? ToLogical(c, SIZE{0, tm.tmDescent}).cy : 0;
    const bool turned = o == WSM_ORIENT_90 || o == WSM_ORIENT_270;
    if (length <= 0 || !text || (attrs->text_code_e == 1 && turned)) {
        if (height)
            *height = line.cy;
        if (width)
            *width = length > 0 && text ? wgpGetTextExtentPoint(c, text, length).cx : 0;
        return 1;
    }
    WGLRect frame = {0, 0, wrap_width > 0 ? wrap_width - 2 : 0, 0};
    WGLMapRect(c, &frame, WGL_TO_DEVICE_OFFSET);
    Normalise(frame);
    const SIZE size = wgpGetTextBBoxExtents(c, attrs, text, length, &frame, WGP_CALL_DIMENSIONS, 0);
    if (height)
        *height = size.cy;
    if (width)
        *width = size.cx;
    return line.cy > 0 ? size.cy / line.cy : 1;
}

ZGL_API int32_t WGLGetTextMetrics(WGLContext *c, uint16_t style, TEXTMETRICA *metrics) {
    if (!c || !metrics)
        return 0;
    int32_t ok = 0;
    zgl::Framed([&] {
        ApplyTextStyle(c, style);
        ok = Ops(c)->GetTextMetrics(c, c->render_data, metrics, WGP_METRICS_ALL);
        return 0;
    });
    return ok;
}

ZGL_API HFONT WGLGetFontHandle(WGLContext *c, uint16_t style) {
    if (!c)
        return nullptr;
    HFONT font = nullptr;
    zgl::Framed([&] {
        ApplyTextStyle(c, style);
        font = Ops(c)->GetFontHandle(c);
        return 0;
    });
    return font;
}
