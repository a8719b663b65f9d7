// The chart-facing calls that bind contexts to the chart's own native
// contexts: creation with a bounded number of attempts, the device binding
// of screen, printer and metafile contexts, and the mapping wrappers.
#include "graphics/draw_private.h"
#include "graphics/style_private.h"
#include "graphics/zgl_state.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/user/paint.h"
#include "zglo11/zglo11_attrs.h"
#include "zglo11/zglo11_cache.h"
#include "zglo11/zglo11_chart.h"
#include "zglo11/zglo11_colors.h"
#include "zglo11/zglo11_mapping.h"
#include "zglo11/zglo11_styles.h"

ZGL_API WGLContext *WGLSCreateContext(HDC native) {
    for (int32_t attempt = 0; attempt < WGLS_CREATE_ATTEMPTS; ++attempt) {
        WGLContext *made = nullptr;
        bool no_record = false;
        const int32_t rc = zgl::Framed([&] {
            WGLRenderPort port = {};
            port.native = native;
            port.flags = WGL_PORT_NO_PALETTE;
            WGLDC *record = WGLCreateDC(nullptr, nullptr, WGLDC_WINDOW, nullptr, &port, VKE_LEVEL_OWNED);
            if (!record) {
                no_record = true;
                return 0;
            }
            if (record->screen_ic) { // the host hands its information contexts in later
                wgpiDestroyInfoContext(record->screen_ic);
                record->screen_ic = nullptr;
            }
            made = WGLCreateContext(record, 0, VKE_LEVEL_OWNED);
            if (!made) {
                WGLDestroyDC(record);
                no_record = true;
                return 0;
            }
            WGLSetStyleMgr(made, WSMSGetGlobalPool());
            return 0;
        });
        if (made || no_record)
            return made;
        (void)rc; // a failure of the services: try again
    }
    return nullptr;
}

ZGL_API void WGLSDestroyContext(WGLContext *c) {
    if (!c)
        return;
    if (WGLDC *record = c->device) {
        WGLSetCurrentDC(record, WGL_SLOT_WINDOW);
        record->screen_ic = nullptr; // the host's: not deleted
        record->printer_ic = nullptr;
    }
    WGLDestroyContext(c);
}

namespace {

void Reapply(WGLContext *c) {
    WGLSetDrawMode(c, c->draw_mode);
    WGLiForceSetup(c);
}

} // namespace

ZGL_API void WGLSSetNativeContext(WGLContext *c, HDC native) {
    if (!c || !c->device)
        return;
    WGLDC *record = c->device;
    if (native) {
        const int32_t type = wgpiTypeOfNativeContext(c, native, nullptr);
        if (type == WGL_NATIVE_SCREEN || type == WGL_NATIVE_PRINTER) {
            if (record->slots[type])
                WGLSetCurrentDC(record, type);
            WGLSetNativeContext(c, native);
        } else if (type == WGL_NATIVE_METAFILE) {
            WGLDCData *current = record->current;
            if (current && record->current_slot == WGL_SLOT_METAFILE && current->native == native) {
                WGLSetNativeContext(c, native);
            } else {
                WGLRenderPort port = {};
                port.native = native;
                WGLDCData *data = WGLCreateDCData(nullptr, nullptr, WGLDC_METAFILE, record, &port, VKE_LEVEL_OWNED);
                if (data) {
                    // The data borrows the chart's metafile context instead of
                    // recording one of its own.
                    if (data->native && (data->port.flags & WGL_PORT_OWNS_NATIVE))
                        DeleteMetaFile(CloseMetaFile(data->native));
                    data->native = data->port.native = native;
                    data->port.flags = 0;
                    WGLSetDCData(record, data, WGL_SLOT_METAFILE);
                    WGLSetCurrentDC(record, WGL_SLOT_METAFILE);
                }
            }
            WGLDCData *screen = record->slots[WGL_SLOT_WINDOW];
            if (screen && !screen->native)
                screen->native = GetDC(nullptr);
        }
    }
    if (record->current)
        wgpiFlushDC(record->current);
    Reapply(c);
}

ZGL_API void WGLSResetNativeContext(WGLContext *c) {
    if (c && c->device && c->device->current && c->device->current->native)
        Reapply(c);
}

ZGL_API int32_t WGLSIsPrinting(WGLContext *c) {
    HDC safe = c ? WC_SAFE_NATIVECONTEXT(c) : nullptr;
    return safe && wgpiTypeOfNativeContext(c, safe, nullptr) == WGL_NATIVE_PRINTER ? 1 : 0;
}

ZGL_API int32_t WGLSSetMapping(WGLContext *c, const WGLRect *logical, const WGLRect *device, int32_t which) {
    const int32_t rc = WGLSetMapping(c, logical, device, which);
    if (c && device)
        WGLSetGlobalOffset(c, device->left, device->top);
    return rc;
}

ZGL_API void WGLSSetOffset(WGLContext *c, int32_t x, int32_t y) {
    if (c)
        WGLSetGlobalOffset(c, static_cast<int16_t>(x), static_cast<int16_t>(y));
}

ZGL_API void WGLSSetAFIDDeviceInfo(WGLContext *c, const WGLSDeviceInfo *info) {
    if (!info)
        return;
    zgl::ZglState &s = zgl::State();
    s.chart_screen_ic = info->screen_ic;
    s.chart_kept = info->kept;
    s.chart_printer_ic = info->printer_ic;
    if (c && c->device) {
        c->device->screen_ic = info->screen_ic;
        c->device->printer_ic = info->printer_ic;
    }
}
