// Text layout objects: rendering (native writes with the runs' advances, a
// print preview's advances rescaled from its printer, the text engine for
// turned, wrapped or decorated runs), truncation and relocation, the
// accessors, and the system layout context.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/draw_private.h"
#include "graphics/layout_private.h"
#include "graphics/text_private.h"
#include "graphics/zgl_hooks.h"
#include "graphics/zgl_state.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_attrs.h"
#include "zglo11/zglo11_colors.h"
#include "zglo11/zglo11_fontsel.h"
#include "zglo11/zglo11_layout.h"
#include "zglo11/zglo11_mapping.h"
#include "zglo11/zglo11_startup.h"

namespace {

constexpr uint32_t kNativeAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;

// A point in the printer's pixels as the preview's pixels: through logical
// units on each slot.
WGLPoint PrinterToPreview(WGLContext *c, WGLPoint p) {
    const int32_t preview = WGLSetCurrentDC(c->device, WGL_SLOT_PRINTER);
    WGLiForceSetup(c);
    WGLMapPoint(c, &p, WGL_TO_LOGICAL_OFFSET);
    WGLSetCurrentDC(c->device, preview);
    WGLiForceSetup(c);
    WGLMapPoint(c, &p, WGL_TO_DEVICE_OFFSET);
    return p;
}

int32_t Dpi(HDC dc) { return dc ? GetDeviceCaps(dc, LOGPIXELSX) : 0; }

void SetNativeAlign(WGLDCData *d) {
    SetTextAlign(d->native, kNativeAlign);
    d->shadow.text_align_h = static_cast<uint16_t>(kNativeAlign);
    d->shadow.text_align_v = 0;
}

bool ThroughEngine(const WGLLayoutRun &r) {
    return (r.flags & WGL_RUN_ENGINE) || r.attrs.text_orientation != WSM_ORIENT_HORIZONTAL ||
           r.attrs.text_code_e != 0 || (r.attrs.text_face & WGP_ATTR_DECORATED);
}

} // namespace

// Advances rescaled cumulatively from one resolution to another: each is the
// rounded running sum less the previous rounded sum, so the total is off by
// at most one pixel.
ZGL_API void wgpiScaleLayoutAdvances(const int32_t *in, int32_t count, int32_t from_dpi, int32_t to_dpi, int32_t *out) {
    int64_t running = 0, previous = 0;
    for (int32_t i = 0; i < count; ++i) {
        running += in[i];
        const int64_t rounded = from_dpi > 0 ? std::llround(static_cast<double>(running) * to_dpi / from_dpi) : running;
        out[i] = static_cast<int32_t>(rounded - previous);
        previous = rounded;
    }
}

ZGL_API void wgpLayoutTextOut(WGLContext *c, const WGLPoint *position, const char *text, const WGLLayoutRun *run,
                              const WGLRect *clip, const WGLRect *frame, uint16_t flags) {
    zgl::TextState s;
    zgl::BeginText(s, c, &run->attrs, text, run->count, WGP_CALL_LAYOUT);
    s.attrs.text_align = run->halign;
    s.attrs.text_code_d = run->valign;
    s.frame = *frame;
    s.clip = *clip;
    s.flags = static_cast<uint16_t>(flags | run->pop_flags);
    const uint32_t orientation = s.attrs.text_orientation;
    if (!(orientation >= 3 && orientation <= 6) && run->valign != WGL_LAYOUT_MIDDLE)
        s.frame.top = position->y;
    zgl::TextOut(s);
}

ZGL_API void wgpRenderLayout(WGLLayout *l) {
    WGLContext *c = l->context;
    WGLDCData *d = zgl::CurrentData(c);
    if (!d || !d->native)
        return;
    const bool preview = zgl::LayoutIsPreview(c);
    const WGLLayoutRun &first = l->runs[0];
    const bool first_now = (first.flags & WGL_RUN_SELECT_FONT) && l->batch == 1;
    if (first_now)
        wgpSelectText(c, &first.attrs, WGP_TEXT_NO_ALIGN);
    else
        SetBkMode(d->native, TRANSPARENT);
    int32_t printer_dpi = 0, preview_dpi = 0;
    if (preview) {
        WGLDCData *p = c->device->slots[WGL_SLOT_PRINTER];
        printer_dpi = Dpi(p->native ? p->native : p->printer_ic);
        preview_dpi = Dpi(d->native);
    }
    for (uint16_t i = 0; i <= l->run; ++i) {
        const WGLLayoutRun &r = l->runs[i];
        if (r.count == 0 || r.first + r.count > l->length)
            continue;
        if ((r.flags & WGL_RUN_SELECT_FONT) && !(i == 0 && first_now))
            wgpSelectText(c, &r.attrs, WGP_TEXT_NO_ALIGN);
        else if (r.flags & WGL_RUN_SET_COLOUR)
            SetTextColor(d->native, WGLGetColorRef(c, static_cast<uint16_t>(r.attrs.text_color), 0));
        WGLRect clip{r.rect.left, l->top, r.rect.right + 1, l->top + l->height};
        bool clipped = (r.flags & (WGL_RUN_TRUNCATED | WGL_RUN_EXCEEDS)) || r.left < 0;
        if ((r.flags & WGL_RUN_EXCEEDS) && !(r.flags & WGL_RUN_TRUNCATED)) {
            clip.right += 2 * (r.right - r.left);
            if (r.halign == WGL_LAYOUT_RIGHT || r.halign == WGL_LAYOUT_CENTRE)
                clip.left = 0;
        }
        WGLPoint at{r.left, l->top + r.baseline};
        int32_t raise = 0;
        if (r.valign == WGL_LAYOUT_BOTTOM && r.attrs.text_code_e == 0 && r.attrs.text_orientation == 1)
            raise = (l->height - l->margin) + r.height - r.ascent;
        const int32_t *advances = l->advances + r.first;
        int32_t stack[WGL_LAYOUT_STACK_ADVANCES];
        std::vector<int32_t> block;
        if (preview) {
            at = PrinterToPreview(c, at);
            const WGLPoint a = PrinterToPreview(c, WGLPoint{clip.left, clip.top});
            const WGLPoint b = PrinterToPreview(c, WGLPoint{clip.right, clip.bottom});
            clip = WGLRect{a.x, a.y, b.x, b.y};
            if (printer_dpi > 0)
                raise = static_cast<int32_t>(static_cast<int64_t>(raise) * preview_dpi / printer_dpi);
            int32_t *scaled = stack;
            if (r.count > WGL_LAYOUT_STACK_ADVANCES) {
                block.resize(r.count);
                scaled = block.data();
            }
            wgpiScaleLayoutAdvances(advances, r.count, printer_dpi, preview_dpi, scaled);
            advances = scaled;
        }
        at.y -= raise;
        clip.bottom -= raise;
        const char *text = l->chars + r.first;
        if (ThroughEngine(r)) {
            WGLRect engine_clip = clip;
            if (r.halign == WGL_LAYOUT_RIGHT || r.halign == WGL_LAYOUT_JUSTIFY || r.halign == WGL_LAYOUT_JUSTIFY_EVEN) {
                engine_clip.left += r.overhang / 2;
                engine_clip.right += r.overhang / 2;
            }
            WGLRect frame = r.rect;
            wgpLayoutTextOut(c, &at, text, &r, &engine_clip, &frame, 0);
            continue;
        }
        SetNativeAlign(d);
        const RECT native_clip{clip.left, clip.top, clip.right, clip.bottom};
        wgpExtTextOut(d->native, at.x, at.y, clipped ? ETO_CLIPPED : 0, &native_clip, text, r.count, advances);
    }
}

ZGL_API void WGLRenderLayout(WGLLayout *l) {
    if (!l || !l->context)
        return;
    wgpGetScreenOps()->RenderLayout(l);
    if (l->batch)
        ++l->batch;
}

ZGL_API void WGLSetLayoutBatchMode(WGLLayout *l, int32_t on) {
    if (l)
        l->batch = on ? 1 : 0;
}

ZGL_API void WGLTruncateLayout(WGLLayout *l, const WGLRect *rect, uint16_t flags) {
    if (!l || !l->context || !rect)
        return;
    WGLRect device = *rect;
    {
        zgl::LayoutDeviceSwitch on(l->context);
        WGLMapRect(l->context, &device, WGL_TO_DEVICE_OFFSET);
    }
    uint16_t index = l->run;
    if ((flags & WGL_TRUNC_PREVIOUS) && index > 0)
        --index;
    WGLLayoutRun &r = l->runs[index];
    r.flags |= WGL_RUN_TRUNCATED;
    if (flags & WGL_TRUNC_LEFT) {
        // The clip's left moves; the text stays where it was laid out.
        for (int32_t i = index; i >= 0; --i) {
            WGLLayoutRun &run = l->runs[i];
            if (i != index && run.halign != WGL_LAYOUT_JUSTIFY_EVEN)
                break;
            run.offset += run.rect.left - device.left;
            run.rect.left = device.left;
        }
    } else if (r.offset < 0) {
        r.rect.left += r.offset;
        r.offset = 0;
    }
    if ((flags & WGL_TRUNC_RIGHT) || r.right < r.left) {
        r.right = device.right;
        r.rect.right = device.right;
    }
}

ZGL_API void WGLRelocateLayout(WGLLayout *l, int32_t dx, int32_t dy) {
    if (!l || !l->context)
        return;
    WGLPoint p{dx, dy};
    {
        zgl::LayoutDeviceSwitch on(l->context);
        WGLMapRelPts(l->context, &p, &p, 1, zgl::kToDevice);
    }
    l->top += p.y;
    for (uint16_t i = 0; i <= l->run; ++i) {
        WGLLayoutRun &r = l->runs[i];
        r.left += p.x;
        r.right += p.x;
        r.rect.left += p.x;
        r.rect.right += p.x;
    }
}

ZGL_API void WGLGetRunInfo(WGLLayout *l, int32_t *count, int32_t *offset, const char **text, uint32_t *align) {
    if (!l)
        return;
    const WGLLayoutRun &r = l->runs[l->run];
    if (count)
        *count = r.count;
    if (offset)
        *offset = r.offset;
    if (text)
        *text = l->chars ? l->chars + r.first : nullptr;
    if (align)
        *align = l->halign;
}

ZGL_API WGLContext *WGLGetLayoutContext(WGLLayout *l) { return l ? l->context : nullptr; }

ZGL_API const WSMsStyleData *WGLGetLayoutAttributes(WGLLayout *l) { return l ? &l->runs[l->run].attrs : nullptr; }

ZGL_API int32_t WGLGetLayoutCharWidth(WGLLayout *l, uint8_t ch) {
    if (!l || !l->context)
        return 0;
    WGLPoint p{l->widths[ch], 0};
    zgl::LayoutDeviceSwitch on(l->context);
    WGLMapRelPts(l->context, &p, &p, 1, WGL_TO_LOGICAL);
    return p.x;
}

ZGL_API int32_t WGLGetLayoutCharWidthEx(WGLLayout *l, uint8_t ch) {
    if (!l || !l->context)
        return 0;
    const char text[1] = {static_cast<char>(ch)};
    int32_t x = 0, y = 0;
    return WGLGetTextWidthEx(l->context, &l->runs[l->run].attrs, text, 1, &x, &y);
}

ZGL_API void WGLMapPointToCharPosLayout(WGLLayout *) {}
ZGL_API void WGLMapCharPosToPointLayout(WGLLayout *) {}
ZGL_API void WGLCalcTextLayout(WGLLayout *) {}
ZGL_API void WGLSetTextLayoutText(WGLLayout *) {}
ZGL_API void WGLGetLayoutString(WGLLayout *) {}

ZGL_API WGLContext *WGLGetSysLayoutContext(WGLContext *caller) {
    zgl::ZglState &st = zgl::State();
    if (!st.sys_layout_context) {
        WGLRenderPort port;
        wgpGetSysContext(&port);
        WGLDC *record = WGLCreateDC(nullptr, nullptr, WGLDC_WINDOW, nullptr, &port, VKE_LEVEL_OWNED);
        if (!record)
            return nullptr;
        st.sys_layout_context = WGLCreateContext(record, 0, VKE_LEVEL_OWNED);
        if (!st.sys_layout_context) {
            WGLDestroyDC(record);
            return nullptr;
        }
    }
    WGLContext *slc = st.sys_layout_context;
    WGLDC *record = slc->device;
    WGLSetCurrentDC(record, WGL_SLOT_WINDOW);
    if (caller) {
        WGLSetStyleMgr(slc, caller->style_pool);
        slc->options = caller->options;
        WGLSetMapMode(slc, WGLGetMapMode(caller));
        const WGLDCData *d = zgl::CurrentData(caller);
        if (d && (d->kind == WGLDC_PREVIEW || d->kind == WGLDC_PRINTER)) {
            WGLDCData *printer =
                d->kind == WGLDC_PRINTER ? caller->device->current : caller->device->slots[WGL_SLOT_PRINTER];
            if (printer) {
                WGLSetDCData(record, printer, WGL_SLOT_PRINTER);
                WGLSetCurrentDC(record, WGL_SLOT_PRINTER);
            }
        }
    }
    WGLiForceSetup(slc);
    return slc;
}

ZGL_API void WGLDestroySysLayout(void) {
    zgl::ZglState &st = zgl::State();
    if (!st.sys_layout_context)
        return;
    WGLDC *record = st.sys_layout_context->device;
    WGLSetCurrentDC(record, WGL_SLOT_WINDOW);
    WGLSetDCData(record, nullptr, WGL_SLOT_PRINTER);
    WGLDestroyContext(st.sys_layout_context); // the last context takes its record along
    st.sys_layout_context = nullptr;
}

namespace {

struct InstallHooks {
    InstallHooks() { zgl::Hooks().DestroySysLayout = WGLDestroySysLayout; }
} install_hooks;

} // namespace
