// The chart-facing calls: thin wrappers of the front end that run inside a
// shared-services frame, the slice angle conversion of the chart's angle
// convention, selection handles, and the resolution and text-scale state.
#include <vector>

#include "graphics/draw_private.h"
#include "graphics/style_private.h"
#include "graphics/zgl_state.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_attrs.h"
#include "zglo11/zglo11_chart.h"
#include "zglo11/zglo11_metafile.h"
#include "zglo11/zglo11_colors.h"
#include "zglo11/zglo11_draw.h"
#include "zglo11/zglo11_mapping.h"
#include "zglo11/zglo11_render.h"
#include "zglo11/zglo11_styles.h"

namespace {

constexpr int32_t kDefaultDpi = 96;
// Resolutions are kept in tenths of a dot per inch.
constexpr int32_t kResolutionTenths = 10;

template <class Op> void Frame(Op op) {
    zgl::Framed([&] {
        op();
        return 0;
    });
}

bool Flipped(const WGLContext *c) { return (c->units.x_scale < 0) != (c->units.y_scale < 0); }

} // namespace

// ---- State -----------------------------------------------------------------------

ZGL_API uint32_t WGLSSetDrawMode(WGLContext *c, uint32_t mode) { return WGLSetDrawMode(c, mode & 0xFFFF); }
ZGL_API int32_t WGLSSetStyle(WGLContext *c, uint16_t style) { return WGLSetStyle(c, style); }
ZGL_API WSMsStyleData *WGLSSetStyleMgr(WGLContext *c, WSMStylePool *pool) {
    return WGLSetStyleMgr(c, pool ? pool : WSMSGetGlobalPool());
}
ZGL_API WSMStylePool *WGLSGetStyleMgr(WGLContext *c) { return c ? c->style_pool : nullptr; }
ZGL_API WSMsStyleData *WGLSGetStyleData(WGLContext *c) { return c ? c->render_data : nullptr; }
ZGL_API uint32_t WGLSGetColorRef(WGLContext *c, uint16_t index, uint16_t shift) {
    return WGLGetColorRef(c, index, shift);
}

ZGL_API void WGLSSetGradFillFrame(WGLContext *c, const WGLRect *rect) {
    if (!c)
        return;
    if (!rect) {
        c->gradient_frame_set = 0;
        return;
    }
    WGLRect r = *rect;
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    WGLMapRect(c, &r, WGL_TO_DEVICE_OFFSET);
    c->gradient_frame = r;
    c->gradient_frame_set = 1;
}

ZGL_API void WGLSBeginRender(WGLContext *c) {
    WGLBeginRender(c);
    if (WGLDCData *d = zgl::CurrentData(c))
        wgpiSelectPalette(d, &d->port, d->kind);
}

ZGL_API void WGLSEndRender(WGLContext *c) { WGLEndRender(c); }

// ---- Mapping, resolution, text scale ---------------------------------------------

ZGL_API int32_t WGLSSetMapMode(void) { return 0; }

ZGL_API int32_t WGLSSetResolution(WGLContext *c, int32_t, int32_t resolution) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d)
        return 0;
    HDC safe = WC_SAFE_NATIVECONTEXT(c);
    int32_t dpi = safe ? static_cast<int16_t>(GetDeviceCaps(safe, LOGPIXELSY)) : 0;
    if (dpi == 0)
        dpi = kDefaultDpi;
    const int32_t res = resolution ? resolution : dpi * kResolutionTenths;
    d->device_resolution = d->logical_resolution = res;
    d->device_dpi = static_cast<uint16_t>(dpi);
    d->pattern_key_offset = 0;
    return res;
}

ZGL_API void WGLSGetResolution(WGLContext *c, int32_t *first, int32_t *second) {
    WGLDCData *d = zgl::CurrentData(c);
    if (first)
        *first = 0;
    if (second)
        *second = d ? d->logical_resolution : 0;
}

ZGL_API void WGLSSetTextScale(WGLContext *c, FXP scale) {
    if (c)
        c->text_scale = scale;
}
ZGL_API FXP WGLSGetTextScale(WGLContext *c) { return c ? c->text_scale : 0; }
ZGL_API int32_t WGLSGetScaledTextSize(WGLContext *c, int32_t size) {
    return c ? fxp_scale_long(size, c->text_scale) : size;
}
ZGL_API int32_t WGLSGetUnScaledTextSize(WGLContext *c, int32_t size) { return c ? fxp_div(size, c->text_scale) : size; }

// ---- Drawing ---------------------------------------------------------------------

ZGL_API void WGLSMoveTo(WGLContext *c, int32_t x, int32_t y) {
    Frame([&] {
        const WGLPoint p = {x, y};
        WGLMoveTo(c, &p);
    });
}

ZGL_API void WGLSLineTo(WGLContext *c, int32_t x, int32_t y, uint16_t flags, uint16_t style) {
    Frame([&] {
        const WGLPoint p = {x, y};
        WGLLineTo(c, &p, flags, style);
    });
}

ZGL_API void WGLSLine(WGLContext *c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t flags, uint16_t style) {
    Frame([&] { WGLLineAbs(c, x1, y1, x2, y2, flags, style); });
}

ZGL_API void WGLSRectangle(WGLContext *c, const WGLRect *r, uint16_t flags, uint16_t style) {
    Frame([&] { WGLDrawRect(c, r, flags, style); });
}

ZGL_API void WGLSRoundRectangle(WGLContext *c, const WGLRect *r, int32_t cw, int32_t ch, uint16_t flags,
                                uint16_t style) {
    Frame([&] { WGLRoundRect(c, r, cw, ch, flags, style); });
}

ZGL_API void WGLSEllipse(WGLContext *c, const WGLRect *r, uint16_t flags, uint16_t style) {
    Frame([&] { WGLEllipse(c, r, flags, style); });
}

ZGL_API void WGLSPolyline(WGLContext *c, const WGLSPointList *list, uint16_t flags, uint16_t style) {
    if (!list || list->count < 1 || !list->points)
        return;
    Frame([&] {
        // The relative form: the start and the steps between the points; the
        // block lives only for this call.
        std::vector<WGLPoint> steps(list->count - 1u);
        for (uint16_t i = 1; i < list->count; ++i)
            steps[i - 1u] = {list->points[i].x - list->points[i - 1].x, list->points[i].y - list->points[i - 1].y};
        const WGLPolyline line = {list->points[0].x, list->points[0].y, static_cast<uint16_t>(list->count - 1),
                                  steps.data()};
        WGLDrawPolyline(c, &line, flags, style);
    });
}

ZGL_API void WGLSPolygon(WGLContext *c, const WGLSPointList *list, uint16_t flags, uint16_t style) {
    if (!list || list->count < 2 || !list->points)
        return;
    Frame([&] {
        const WGLPointList points = {list->count, list->points};
        WGLFastPolygon(c, &points, flags, style);
    });
}

ZGL_API void WGLSPolyPolyline(WGLContext *c, const WGLPoint *points, const int32_t *counts, int32_t figures,
                              uint16_t flags, uint16_t style) {
    Frame([&] { WGLPolyPolyline(c, points, counts, figures, flags, style); });
}

ZGL_API void WGLSPolyPolygon(WGLContext *c, const WGLPoint *points, const int32_t *counts, int32_t figures,
                             uint16_t flags, uint16_t style) {
    Frame([&] { WGLPolyPolygon(c, points, counts, figures, flags, style); });
}

ZGL_API void WGLSArc(WGLContext *c, const WGLRect *r, int16_t start, int16_t sweep, uint16_t flags, uint16_t style) {
    if (!c)
        return;
    Frame([&] {
        WGLiApply(c, flags, style);
        wgpArc(c, r, start, sweep, 0);
    });
}

ZGL_API void wgpsSliceAngles(WGLContext *c, int16_t *start, int16_t *sweep) {
    if (!c || !start || !sweep)
        return;
    const int32_t s = *start, w = *sweep;
    if (!Flipped(c)) {
        *start = static_cast<int16_t>((s + w + 2700) % zgl::kFullCircle);
        *sweep = static_cast<int16_t>(zgl::kFullCircle - w);
    } else if (w >= 0) {
        *start = static_cast<int16_t>((8100 - s - w) % zgl::kFullCircle);
    } else {
        *start = static_cast<int16_t>((4500 - s) % zgl::kFullCircle);
        *sweep = static_cast<int16_t>(-w);
    }
}

ZGL_API void WGLSSlice(WGLContext *c, const WGLRect *r, int16_t start, int16_t sweep, uint16_t flags, uint16_t style) {
    if (!c)
        return;
    Frame([&] {
        const uint16_t applied = WGLiApply(c, flags, style);
        int16_t s = start, w = sweep;
        wgpsSliceAngles(c, &s, &w);
        wgpSlice(c, r, s, w, applied, 0);
    });
}

ZGL_API void wgpsRectHandles(WGLContext *c, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d || !d->native)
        return;
    const int32_t mx = left + (right - left) / 2, my = top + (bottom - top) / 2;
    const WGLPoint centres[8] = {{left, top},    {mx, top},    {right, top},    {right, my},
                                 {left, bottom}, {mx, bottom}, {right, bottom}, {left, my}};
    HGDIOBJ old = SelectObject(d->native, GetStockObject(WHITE_BRUSH));
    const int32_t half = WGLS_HANDLE_SIZE / 2;
    for (const WGLPoint &p : centres)
        PatBlt(d->native, p.x - half, p.y - half, WGLS_HANDLE_SIZE, WGLS_HANDLE_SIZE, PATINVERT);
    if (old)
        SelectObject(d->native, old);
}

ZGL_API void WGLSRectHandles(WGLContext *c, const WGLRect *r) {
    if (!r)
        return;
    Frame([&] { wgpsRectHandles(c, r->left, r->top, r->right, r->bottom); });
}

ZGL_API void WGLSOneHandle(WGLContext *c, int32_t x, int32_t y) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d || !d->native)
        return;
    HGDIOBJ old = SelectObject(d->native, GetStockObject(WHITE_BRUSH));
    const int32_t half = WGLS_HANDLE_SIZE / 2;
    PatBlt(d->native, x - half, y - half, WGLS_HANDLE_SIZE, WGLS_HANDLE_SIZE, PATINVERT);
    if (old)
        SelectObject(d->native, old);
}

// ---- Metafiles and calls that do nothing ------------------------------------------------

ZGL_API int32_t WGLSBeginMetafile(WGLContext *c, const char *file, const WGLRect *rect) {
    return WGLCreateMetafile(c, file, rect);
}
ZGL_API WGLMetafile *WGLSEndMetafile(WGLContext *c) { return WGLCloseMetafile(c); }
ZGL_API int32_t WGLSPlayMetafile(WGLContext *c, const WGLMetafile *metafile, const WGLRect *rect) {
    if (!c || !metafile || !rect)
        return 0;
    WGLPlayMetafile(c, metafile, rect);
    return 1;
}
ZGL_API int32_t WGLSReleaseMetafile(WGLMetafile *metafile) {
    WGLDestroyMetafile(metafile);
    return 1;
}
ZGL_API void WGLSDummy(void) {}
ZGL_API void WGLSlice3D(void) {}
ZGL_API int32_t WGLSMetafileComment(void) { return 1; }
ZGL_API int32_t WGLSEnableMetafileComments(void) { return 1; }
ZGL_API int32_t WGLSSetClipRect(void) { return 1; }
ZGL_API int32_t WGLSRestoreClip(void) { return 1; }
ZGL_API int32_t wgpsGetColorRef(void) { return 0; }
