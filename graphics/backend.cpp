// The device back end: creating and destroying device data of each kind,
// the shadow of native-context state and the simple state setters.
#include <cstring>
#include <string>

#include "graphics/zgl_hooks.h"
#include "graphics/zgl_state.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "zglo11/zglo11_attrs.h"
#include "zglo11/zglo11_colors.h"
#include "zglo11/zglo11_context.h"
#include "zglo11/zglo11_draw.h"
#include "zglo11/zglo11_fonts.h"
#include "zglo11/zglo11_fontsel.h"
#include "zglo11/zglo11_layout.h"
#include "zglo11/zglo11_text.h"
#include "zglo11/zglo11_pixmap.h"
#include "zglo11/zglo11_regions.h"

namespace {

// Print-preview passes open now, and whether the previewed printer is black
// and white.
struct PreviewState {
    int32_t passes = 0;
    bool black_and_white = false;
};

PreviewState &Preview() {
    static PreviewState state;
    return state;
}

WGLDCData *Current(WGLContext *c) { return c && c->device ? c->device->current : nullptr; }

bool OwnsNative(const WGLDCData *d) { return (d->port.flags & WGL_PORT_OWNS_NATIVE) != 0; }

// The native context a spec names, with its fields cut to their size.
std::string Field(const char (&f)[64]) { return std::string(f, strnlen(f, sizeof f)); }

void TakeNative(WGLDCData *d, HDC native) {
    d->native = native;
    zgl::Hooks().SelectPalette(d);
    wgpiInvalidateDCShadow(&d->shadow);
}

void SetDrawMode(WGLContext *c, uint32_t mode) {
    WGLDCData *d = Current(c);
    if (!d)
        return;
    if (d->shadow.draw_mode != mode) {
        d->shadow.draw_mode = mode;
        if (d->native)
            SetROP2(d->native, static_cast<INT>(mode));
    }
    d->applied_attrs = 0;
}

void SetPolyFillModeOp(WGLContext *c, int16_t mode) {
    WGLDCData *d = Current(c);
    if (!d || d->shadow.poly_fill_mode == static_cast<uint16_t>(mode))
        return;
    d->shadow.poly_fill_mode = static_cast<uint16_t>(mode);
    if (d->native)
        SetPolyFillMode(d->native, mode);
}

void SetTextAlignOp(WGLContext *c, uint32_t align) {
    WGLDCData *d = Current(c);
    if (d && d->native)
        SetTextAlign(d->native, static_cast<uint16_t>(align));
}

int32_t GetDeviceCapsOp(WGLDCData *d, uint16_t count, const int32_t *indexes, int32_t *values) {
    HDC native = d->native;
    HWND window = HWND::FromValue(d->port.drawable);
    bool fetched = false;
    if (!native) {
        native = GetDC(window);
        fetched = true;
    }
    for (uint16_t i = 0; i < count; ++i)
        values[i] = GetDeviceCaps(native, indexes[i]);
    if (fetched)
        ReleaseDC(window, native);
    return count;
}

void SetBGModeOp(WGLContext *c, int16_t mode) {
    WGLDCData *d = Current(c);
    if (!d)
        return;
    d->shadow.bk_mode = static_cast<uint16_t>(mode);
    if (d->native)
        SetBkMode(d->native, mode);
}

// Passes and colours come with their parts; until then the begin only
// refreshes the shadow of a data's first pass and the end forgets a borrowed
// native context at the end of the outermost pass.
void BeginRenderOp(WGLContext *c) {
    WGLDCData *d = Current(c);
    if (!d)
        return;
    if (d->render_nesting == 0)
        wgpiInvalidateDCShadow(&d->shadow);
    PreviewState &p = Preview();
    if (d->kind == WGLDC_PREVIEW) {
        ++p.passes;
        p.black_and_white = wgpiIsBlackAndWhitePrinter(c) != 0;
    }
    if (p.passes > 0)
        wgpiSetPrintPreviewColorMap(c, p.black_and_white ? 1 : 0);
}

void EndRenderOp(WGLContext *c) {
    WGLDCData *d = Current(c);
    if (!d)
        return;
    PreviewState &p = Preview();
    if (d->kind != WGLDC_PREVIEW) {
        if (p.passes > 0)
            wgpiSetPrintPreviewColorMap(c, 0);
    } else if (p.passes > 0 && --p.passes == 0) {
        wgpiSetPrintPreviewColorMap(c, 0);
    }
    if (!OwnsNative(d) && d->kind != WGLDC_INFO)
        zgl::Hooks().FlushDC(d);
    WGLDCData *off = c->device->slots[WGL_SLOT_OFFSCREEN];
    if ((c->flags & WGL_CTX_OSR_ACTIVE) && off && off->native && d->native) {
        // Show the drawing: the window's clip box, from the bitmap at the same place.
        RECT box = {0, 0, 0, 0};
        GetClipBox(d->native, &box);
        BitBlt(d->native, box.left, box.top, box.right - box.left, box.bottom - box.top, off->native, box.left, box.top,
               SRCCOPY);
    }
    if (d->render_nesting == 0) {
        wgpiInvalidateDCShadow(&d->shadow);
        if (d->kind != WGLDC_METAFILE && d->native)
            SelectClipRgn(d->native, nullptr);
        if (!OwnsNative(d))
            d->native = nullptr;
    }
}

void SetFGColorOp(WGLContext *, int32_t) {}

const WGLScreenOps kScreenOps = {
    .CreateDCData = wgpCreateDCData,
    .DestroyDCData = wgpDestroyDCData,
    .SetClipRgn = wgpSetClipRgn,
    .SetDrawMode = SetDrawMode,
    .SetPolyFillMode = SetPolyFillModeOp,
    .SetTextAlign = SetTextAlignOp,
    .MoveTo = wgpMoveTo,
    .LineTo = wgpLineTo,
    .Line = wgpLine,
    .Polyline = wgpPolyline,
    .SetBrushOrigin = wgpSetBrushOrigin,
    .Rect = wgpRect,
    .RoundRect = wgpRoundRect,
    .Polygon = wgpPolygon,
    .Ellipse = wgpEllipse,
    .Arc = wgpArc,
    .Slice = wgpSlice,
    .TextAt = wgpTextAt,
    .TextZone = wgpTextZone,
    .GetTextExtent = wgpGetTextExtent,
    .GetTextMetrics = wgpGetTextMetrics,
    .GetFontHandle = wgpGetFontHandle,
    .GetDeviceCaps = GetDeviceCapsOp,
    .BitBlt = wgpBitBlt,
    .CreateRgn = wgpCreateRgn,
    .ResetRgn = wgpResetRgn,
    .CombineRgn = wgpCombineRgn,
    .OffsetRgn = wgpOffsetRgn,
    .GetRgnBounds = wgpGetRgnBounds,
    .EqualRgn = wgpEqualRgn,
    .EmptyRgn = wgpEmptyRgn,
    .PtInRgn = wgpPtInRgn,
    .DrawRgn = wgpDrawRgn,
    .SetBGMode = SetBGModeOp,
    .RenderBMPPixmap = wgpRenderBMPPixmap,
    .RenderPixmap = wgpRenderPixmap,
    .LoadBMPPixmap = wgpLoadBMPPixmap,
    .SetStretchBltMode = wgpSetStretchBltMode,
    .SetMemPixmapBits = wgpSetMemPixmapBits,
    .HitTest = wgpHitTest,
    .BeginRender = BeginRenderOp,
    .EndRender = EndRenderOp,
    .GridLines = wgpGridLines,
    .PatBlt = wgpPatBlt,
    .RenderLayout = wgpRenderLayout,
    .SetFGColor = SetFGColorOp,
    .DrawText = wgpDrawText,
    .CreateLayout = wgpCreateLayout,
    .DestroyLayout = wgpDestroyLayout,
    .SetLayoutStyle = wgpSetLayoutStyle,
    .PopulateLayout = wgpPopulateLayout,
    .CreatePolyRgn = wgpCreatePolyRgn,
    .FastPolyline = wgpFastPolyline,
    .FastPolygon = wgpFastPolygon,
    .CreateFastPolyRgn = wgpCreateFastPolyRgn,
    .PolyPolygon = wgpPolyPolygon,
    .PolyPolyline = wgpPolyPolyline,
};

} // namespace

ZGL_API const WGLScreenOps *wgpGetScreenOps(void) { return &kScreenOps; }

ZGL_API int32_t wgpIsPreview(void) { return Preview().passes > 0 ? 1 : 0; }

ZGL_API int32_t wgpNoOp(void) { return 0; }

ZGL_API void wgpiInvalidateDCShadow(WGLDCShadow *s) {
    s->text_color = s->bk_color = WGL_SHADOW_INVALID;
    s->text_align_h = s->text_align_v = WGL_SHADOW_INVALID;
    s->bk_mode = WGL_SHADOW_INVALID;
    s->draw_mode = WGL_SHADOW_INVALID;
    s->poly_fill_mode = WGL_SHADOW_INVALID;
    s->stretch_mode = WGL_SHADOW_INVALID;
    s->brush = s->pen = s->font = 0;
    s->cached1 = s->cached2 = -1;
}

ZGL_API void wgpiSetPrinterLineScale(WGLDCData *d) {
    HDC screen = GetDC(nullptr);
    int32_t screen_x = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    int32_t printer_x = d->native ? GetDeviceCaps(d->native, LOGPIXELSX) : 0;
    if (screen_x > 0 && printer_x > 0)
        d->logical_resolution *= printer_x / screen_x;
}

ZGL_API int32_t wgpCreateDCData(WGLDCData *d, WGLMemDCSize *size, WGLDeviceSpec *spec, int32_t kind, WGLDC *templ,
                                const WGLRenderPort *port) {
    switch (kind) {
    case WGLDC_WINDOW:
    case WGLDC_PREVIEW:
        if (port->flags & WGL_PORT_OWNS_NATIVE)
            TakeNative(d, port->native);
        d->port.drawable = port->drawable;
        d->port.flags = port->flags;
        break;
    case WGLDC_PRINTER: {
        if (!spec)
            return 0;
        HDC dc = CreateDCA(Field(spec->driver).c_str(), Field(spec->device).c_str(), Field(spec->output).c_str(),
                           spec->device_mode);
        if (!dc)
            return 0;
        TakeNative(d, dc);
        d->port.flags = WGL_PORT_OWNS_NATIVE;
        wgpiSetPrinterLineScale(d);
        WSMSynchFontList(dc); // the printer's faces join the installed list
        break;
    }
    case WGLDC_INFO: {
        if (!spec)
            return 0;
        HDC ic =
            CreateICA(Field(spec->driver).c_str(), Field(spec->device).c_str(), Field(spec->output).c_str(), nullptr);
        if (!ic)
            return 0;
        d->native = ic;
        d->port.flags = WGL_PORT_OWNS_NATIVE;
        break;
    }
    case WGLDC_METAFILE: {
        HDC mf = nullptr;
        if (spec) {
            // The file name is the output name appended to the driver name.
            std::string name = Field(spec->driver) + Field(spec->output);
            size_t n = std::min(name.size(), sizeof spec->driver - 1);
            std::memcpy(spec->driver, name.data(), n);
            spec->driver[n] = '\0';
            mf = CreateMetaFileA(spec->driver);
        } else {
            mf = CreateMetaFileA(nullptr);
        }
        if (!mf)
            return 0;
        TakeNative(d, mf);
        d->port.flags = WGL_PORT_OWNS_NATIVE;
        break;
    }
    case WGLDC_OFFSCREEN:
    case WGLDC_MEMORY:
        if (!wgpiCreateMemDCData(d, size, templ, kind))
            return 0;
        break;
    default:
        return 0;
    }
    zgl::Hooks().InitFontCache(d);
    return 1;
}

ZGL_API int32_t wgpiCreateMemDCData(WGLDCData *d, WGLMemDCSize *size, WGLDC *templ, int32_t) {
    if (!size)
        return 0;
    WGLDCData *ref = templ ? templ->current : nullptr;
    if (ref && ref->kind == WGLDC_METAFILE)
        ref = templ->slots[WGL_SLOT_WINDOW];
    HDC ref_dc = ref ? ref->native : nullptr;
    HWND ref_window = ref ? HWND::FromValue(ref->port.drawable) : nullptr;
    bool fetched = false;
    if (!ref_dc) {
        ref_dc = GetDC(ref_window);
        fetched = true;
    }
    HDC mem = CreateCompatibleDC(ref_dc);
    HBITMAP bitmap = nullptr;
    if (mem) {
        if (size->monochrome)
            bitmap = CreateBitmap(size->width, size->height, 1, 1, nullptr);
        else
            bitmap = CreateCompatibleBitmap(ref_dc, size->width, size->height);
    }
    if (fetched)
        ReleaseDC(ref_window, ref_dc);
    if (!mem)
        return 0;
    if (!bitmap) {
        size->result_flags |= WGL_MEM_BITMAP_FAILED;
        DeleteDC(mem);
        return 0;
    }
    size->result_flags |= WGL_MEM_BITMAP_MADE;
    d->native = mem;
    d->port.drawable = bitmap.Value();
    d->port.prev_bitmap = static_cast<HBITMAP>(SelectObject(mem, bitmap));
    zgl::Hooks().SelectPalette(d);
    wgpiInvalidateDCShadow(&d->shadow);
    d->port.flags = WGL_PORT_OWNS_NATIVE;
    return 1;
}

ZGL_API void wgpDestroyDCData(WGLDCData *d) {
    switch (d->kind) {
    case WGLDC_WINDOW:
    case WGLDC_PREVIEW:
        if (OwnsNative(d))
            zgl::Hooks().FlushDC(d);
        break;
    case WGLDC_PRINTER:
    case WGLDC_INFO:
        if (d->native)
            DeleteDC(d->native);
        break;
    case WGLDC_OFFSCREEN:
    case WGLDC_MEMORY:
        if (OwnsNative(d))
            zgl::Hooks().FlushDC(d);
        if (d->native && d->port.prev_bitmap)
            SelectObject(d->native, d->port.prev_bitmap);
        if (d->port.drawable)
            DeleteObject(HBITMAP::FromValue(d->port.drawable));
        if (d->native)
            DeleteDC(d->native);
        break;
    case WGLDC_METAFILE:
    default:
        break;
    }
    d->native = nullptr;
    zgl::Hooks().TermFontCache(d);
}

ZGL_API int32_t wgpGetDC(WGLContext *c) {
    WGLDCData *d = Current(c);
    if (!d || d->native)
        return 0;
    d->native = GetDC(HWND::FromValue(d->port.drawable));
    wgpiInvalidateDCShadow(&d->shadow);
    return 1;
}

ZGL_API void wgpGetSysContext(WGLRenderPort *port) {
    *port = WGLRenderPort{};
    port->drawable = GetDesktopWindow().Value();
}
