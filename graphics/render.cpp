// Render passes: nesting, the clip stack and off-screen passes.
#include "graphics/zgl_state.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_mapping.h"
#include "zglo11/zglo11_regions.h"
#include "zglo11/zglo11_render.h"

namespace {

WGLDCData *Current(WGLContext *c) { return c->device ? c->device->current : nullptr; }

void ResetDCAsset(void *record) { WGLiResetDC(static_cast<WGLDC *>(record)); }

// Makes or reuses the off-screen data in slot 2; false when none can be made.
bool PrepareOffscreen(WGLContext *c) {
    WGLDC *record = c->device;
    if (!record->slots[WGL_SLOT_OFFSCREEN] || (c->flags & WGL_CTX_BOUNDS_CHANGED)) {
        WGLMemDCSize size = {c->win_bounds.right - c->win_bounds.left, c->win_bounds.bottom - c->win_bounds.top, 0, 0};
        WGLDCData *data = WGLCreateDCData(&size, nullptr, WGLDC_OFFSCREEN, record, nullptr, VKE_LEVEL_OWNED);
        if (data) {
            WGLSetDCData(record, data, WGL_SLOT_OFFSCREEN);
            c->flags &= ~WGL_CTX_BOUNDS_CHANGED;
            if (record->current && record->current->kind == WGLDC_PREVIEW)
                WGLiDCDataSetMapMode(data, WGL_MM_TWIPS);
        }
    }
    return record->slots[WGL_SLOT_OFFSCREEN] != nullptr;
}

} // namespace

ZGL_API void wgpiPrepDC(WGLContext *c) {
    WGLDCData *d = Current(c);
    if (d && !(d->port.flags & WGL_PORT_OWNS_NATIVE)) {
        d->port.native = d->native;
        wgpiInvalidateDCShadow(&d->shadow);
    }
}

ZGL_API void WGLiSetRenderAttribs(WGLContext *c) {
    wgpiPrepDC(c);
    if (WGLDCData *d = Current(c))
        d->ops->SetDrawMode(c, c->draw_mode);
}

ZGL_API void WGLSetRenderAttribs(WGLContext *c) { WGLiSetRenderAttribs(c); }

ZGL_API void WGLiPushDC(WGLContext *c) {
    WGLDCData *d = Current(c);
    if (!d || d->clip_index == 0)
        return; // the stack is full: this pass saves nothing
    HRGN copy = nullptr;
    if (d->clip) {
        copy = CreateRectRgn(0, 0, 0, 0);
        if (copy)
            CombineRgn(copy, d->clip, nullptr, WGL_RGN_COPY);
    }
    d->clip_stack[--d->clip_index] = copy;
}

ZGL_API void WGLiPopDC(WGLContext *c) {
    WGLDCData *d = Current(c);
    if (!d || d->clip_index >= WGL_CLIP_STACK_SIZE)
        return;
    HRGN &saved = d->clip_stack[d->clip_index];
    if (saved) {
        wgpSetClipRgnRaw(c, saved);
        DeleteObject(saved);
        saved = nullptr;
    }
    ++d->clip_index;
}

ZGL_API void WGLBeginRender(WGLContext *c) {
    WGLDC *record = c->device;
    if (!record || !record->current)
        return;
    if ((c->flags & WGL_CTX_OSR_WANTED) && !(record->flags & WGL_DC_OSR_RUNNING) && PrepareOffscreen(c)) {
        record->flags |= WGL_DC_OSR_RUNNING;
        c->flags |= WGL_CTX_OSR_ACTIVE;
        WGLSetCurrentDC(record, WGL_SLOT_OFFSCREEN);
        zgl::AssetSave(record, ResetDCAsset, VKE_LEVEL_OWNED);
    }
    WGLDCData *d = record->current;
    d->ops->BeginRender(c);
    // Nested passes 1..64 deep save the clip; deeper ones save nothing, and
    // their ends restore nothing.
    if (d->render_nesting != 0 && d->render_nesting <= WGL_CLIP_STACK_SIZE)
        WGLiPushDC(c);
    ++c->render_depth;
    ++d->render_nesting;
    WGLiSetRenderAttribs(c);
}

ZGL_API void WGLEndRender(WGLContext *c) {
    WGLDC *record = c->device;
    if (!record || !record->current || c->render_depth <= 0)
        return;
    WGLDCData *d = record->current;
    --c->render_depth;
    if (d->render_nesting > 0)
        --d->render_nesting;
    if (d->render_nesting > 0 && d->render_nesting <= WGL_CLIP_STACK_SIZE)
        WGLiPopDC(c);
    if (c->flags & WGL_CTX_OSR_ACTIVE) {
        WGLDCData *off = record->slots[WGL_SLOT_OFFSCREEN];
        HRGN clip = off ? off->clip : nullptr;
        WGLSetCurrentDC(record, WGL_SLOT_WINDOW);
        if (record->current) {
            record->current->ops->SetClipRgn(c, clip);
            if (clip) {
                DeleteObject(clip);
                off->clip = nullptr;
            }
            record->current->ops->EndRender(c);
        }
        if (off && off->render_nesting == 0) {
            record->flags &= ~WGL_DC_OSR_RUNNING;
            c->flags &= ~WGL_CTX_OSR_ACTIVE;
            WGLSetCurrentDC(record, WGL_SLOT_OFFSCREEN);
            if (off->clip) {
                DeleteObject(off->clip);
                off->clip = nullptr;
            }
            WGLSetCurrentDC(record, WGL_SLOT_WINDOW);
        } else {
            WGLSetCurrentDC(record, WGL_SLOT_OFFSCREEN);
        }
        return;
    }
    d->ops->EndRender(c);
    if (d->render_nesting == 0 && d->clip) {
        DeleteObject(d->clip);
        d->clip = nullptr;
    }
}
