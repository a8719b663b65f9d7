// The chart-facing start and end, the global screen context, the host
// colour table, and the chart's text calls (angles in tenths of a degree,
// metrics in logical units).
#include "graphics/draw_private.h"
#include "graphics/style_private.h"
#include "graphics/zgl_state.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "zglo11/zglo11_attrs.h"
#include "zglo11/zglo11_chart.h"
#include "zglo11/zglo11_colors.h"
#include "zglo11/zglo11_fontsel.h"
#include "zglo11/zglo11_mapping.h"
#include "zglo11/zglo11_render.h"
#include "zglo11/zglo11_startup.h"
#include "zglo11/zglo11_styles.h"
#include "zglo11/zglo11_text.h"

namespace {

constexpr uint32_t kServiceCodes[] = {VKE_SERVICE_MEM, VKE_SERVICE_SAM, VKE_SERVICE_CLS};
constexpr uint8_t kGlobalPortFlags = WGL_PORT_OWNS_NATIVE | WGL_PORT_NO_PALETTE;

bool Flipped(const WGLContext *c) { return (c->units.x_scale < 0) != (c->units.y_scale < 0); }

const WGLScreenOps *Ops(WGLContext *c) {
    WGLDCData *d = zgl::CurrentData(c);
    return d && d->ops ? d->ops : wgpGetScreenOps();
}

int32_t Magnitude(int32_t v) { return v < 0 ? -v : v; }

} // namespace

// ---- Start and end ---------------------------------------------------------------

ZGL_API int32_t WGLSInit(void) {
    zgl::SharedServices &sam = zgl::State().sam;
    if (sam.ServiceInit)
        for (uint32_t code : kServiceCodes)
            sam.ServiceInit(code);
    int32_t rc = 0;
    zgl::Framed([&] {
        rc = WGLInit();
        return 0;
    });
    return rc;
}

ZGL_API int32_t WGLSTerm(void) {
    zgl::Framed([&] {
        zgl::ZglState &s = zgl::State();
        if (WGLContext *global = s.chart_global) {
            s.chart_global = nullptr;
            if (WGLDCData *d = zgl::CurrentData(global)) {
                // The native context goes back to its window here, not with the record.
                if (d->native)
                    ReleaseDC(HWND::FromValue(d->port.drawable), d->native);
                d->native = d->port.native = nullptr;
                d->port.flags = static_cast<uint8_t>(d->port.flags & ~WGL_PORT_OWNS_NATIVE);
            }
            WGLDestroyContext(global);
        }
        return 0;
    });
    return WGLTerminate();
}

ZGL_API WGLContext *WGLSGetGlobalContext(void) {
    zgl::ZglState &s = zgl::State();
    if (s.chart_global)
        return s.chart_global; // one per process: asking again must not leak the first
    WGLContext *made = nullptr;
    zgl::Framed([&] {
        HWND focus = GetFocus();
        HDC native = GetDC(focus);
        if (!native)
            return 0;
        WGLRenderPort port = {};
        port.drawable = focus.Value();
        port.native = native;
        port.flags = kGlobalPortFlags;
        WGLDC *record = WGLCreateDC(nullptr, nullptr, WGLDC_WINDOW, nullptr, &port, VKE_LEVEL_OWNED);
        if (!record) {
            ReleaseDC(focus, native);
            return 0;
        }
        made = WGLCreateContext(record, 0, VKE_LEVEL_OWNED);
        if (!made) {
            if (record->current)
                record->current->native = nullptr;
            WGLDestroyDC(record);
            ReleaseDC(focus, native);
        }
        return 0;
    });
    s.chart_global = made;
    return made;
}

ZGL_API int32_t WGLSIsPreview(void) { return wgpIsPreview(); }

ZGL_API const uint8_t *WGLSSetColorTab(WGLContext *c, const uint8_t *table, uint32_t size) {
    wgpSetHostColorTable(table, size);
    if (table)
        if (WGLDCData *d = zgl::CurrentData(c))
            d->port.flags |= WGL_PORT_NO_PALETTE;
    return table;
}

// ---- Text ------------------------------------------------------------------------

ZGL_API void WGLSTextRotated(WGLContext *c, const char *text, int32_t x, int32_t y, uint16_t style, int16_t angle) {
    if (!c)
        return;
    zgl::Framed([&] {
        if (style != WGLS_KEEP_STYLE)
            WGLSetStyle(c, style);
        if (!c->render_data)
            return 0;
        int32_t a = angle;
        if (Flipped(c))
            a = -a;
        while (a < 0)
            a += zgl::kFullCircle;
        c->render_data->text_angle = static_cast<uint32_t>(a / zgl::kTenthsPerDegree);
        c->render_data->text_orientation = a != 0 ? WGP_ORIENT_ANGLE : WSM_ORIENT_HORIZONTAL;
        const WGLPoint p = {x, y};
        Ops(c)->TextAt(c, text, &p);
        return 0;
    });
}

ZGL_API void WGLSTextAt(WGLContext *c, const char *text, int32_t x, int32_t y, uint16_t style) {
    WGLSTextRotated(c, text, x, y, style, 0);
}

ZGL_API uint32_t WGLSGetTextExtent(WGLContext *c, const char *text, int32_t length, uint16_t style) {
    return WGLGetTextExtent(c, text, length, style);
}

ZGL_API int32_t WGLSGetTextMetrics(WGLContext *c, uint16_t style, TEXTMETRICA *tm) {
    if (!WGLGetTextMetrics(c, style, tm))
        return 0;
    WGLPoint v[6] = {{0, tm->tmHeight},          {0, tm->tmAscent},          {0, tm->tmDescent},
                     {0, tm->tmInternalLeading}, {0, tm->tmExternalLeading}, {tm->tmAveCharWidth, 0}};
    WGLMapRelPts(c, v, v, 6, WGL_TO_LOGICAL);
    tm->tmHeight = Magnitude(v[0].y);
    tm->tmAscent = Magnitude(v[1].y);
    tm->tmDescent = Magnitude(v[2].y);
    tm->tmInternalLeading = Magnitude(v[3].y);
    tm->tmExternalLeading = Magnitude(v[4].y);
    tm->tmAveCharWidth = Magnitude(v[5].x);
    return 1;
}

ZGL_API HFONT wgpsGetFontID(WGLContext *c) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d || !c->render_data)
        return nullptr;
    HWND window = HWND::FromValue(d->port.drawable);
    const bool borrowed = !d->native;
    if (borrowed) {
        d->native = GetDC(window);
        wgpiInvalidateDCShadow(&d->shadow);
    }
    wgpSelectText(c, c->render_data, 0);
    const HFONT font = HFONT::FromValue(d->shadow.font);
    if (borrowed && d->native) {
        ReleaseDC(window, d->native);
        d->native = nullptr;
        wgpiInvalidateDCShadow(&d->shadow);
    }
    return font;
}

ZGL_API HFONT WGLSGetFontHandle(WGLContext *c, uint16_t style) {
    if (!c)
        return nullptr;
    HFONT font = nullptr;
    zgl::Framed([&] {
        WGLSetStyle(c, style);
        font = wgpsGetFontID(c);
        return 0;
    });
    return font;
}

ZGL_API void WGLSReleaseFontHandle(void) {}
