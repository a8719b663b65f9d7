// Drawing attributes of a context: the style pool and render data it draws
// with, style application, direct setters that drop the current styles
// they contradict, draw and background modes, and region fills.
#include "graphics/zgl_state.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_attrs.h"
#include "zglo11/zglo11_cache.h"
#include "zglo11/zglo11_elements.h"
#include "zglo11/zglo11_mapping.h"

namespace {

using zgl::State;

constexpr uint32_t kDotted = 1;
constexpr int16_t kTransparent = 1;

WSMsStyleData *Data(WGLContext *c) { return c ? c->render_data : nullptr; }

WGLDCData *Current(WGLContext *c) { return c && c->device ? c->device->current : nullptr; }

// Drops the current style of each chunk listed.
void Drop(WGLContext *c, std::initializer_list<int32_t> chunks) {
    for (int32_t chunk : chunks)
        WGLiDirtyCache(c, chunk);
}

} // namespace

ZGL_API WSMsStyleData *WGLiDefaultRenderData(void) {
    WSMsStyleData &d = State().default_render;
    return &d;
}

ZGL_API WSMsStyleData *WGLSetStyleMgr(WGLContext *c, WSMStylePool *pool) {
    if (!c)
        return nullptr;
    c->style_pool = pool;
    c->render_data = pool ? WSMGetStylePoolRSD(pool) : WGLiDefaultRenderData();
    return c->render_data;
}

ZGL_API void WGLInheritContext(WGLContext *from, WGLContext *to, uint32_t flags) {
    if (!from || !to)
        return;
    if (from->style_pool)
        WGLSetStyleMgr(to, from->style_pool);
    WGLiInheritMapping(from, to, flags);
}

ZGL_API uint32_t WGLGetFillPattern(WGLContext *c) { return Data(c) ? Data(c)->fill_pattern & 0xFF : 0; }
ZGL_API uint32_t WGLGetFillBGColor(WGLContext *c) { return Data(c) ? Data(c)->fill_bg & 0xFF : 0; }
ZGL_API uint32_t WGLGetFillFGColor(WGLContext *c) { return Data(c) ? Data(c)->fill_fg & 0xFF : 0; }

ZGL_API void WGLiDirtyCache(WGLContext *c, int32_t chunk) {
    WSMsStyleData *d = Data(c);
    if (!d || chunk < 0 || chunk >= WSM_CHUNK_COUNT)
        return;
    uint16_t &cur = d->current[chunk];
    if (cur != WSM_ID_NONE && c->style_pool)
        WSMUnsubscribe(c->style_pool, cur, 1);
    cur = WSM_ID_NONE;
}

ZGL_API int32_t WGLSetStyle(WGLContext *c, uint16_t style) {
    if (!c || !c->style_pool || !c->render_data)
        return 0;
    return WSMApply(c->style_pool, style, c->render_data);
}

ZGL_API void WGLSetTextStyle(WGLContext *c, uint16_t style) {
    WGLSetStyle(c, style);
    // The text attributes reach the native context with font selection.
    WGLSetBGMode(c, kTransparent);
}

ZGL_API void WGLSetTextAlign(WGLContext *c, uint16_t align) {
    if (!Data(c))
        return;
    Data(c)->text_align = align;
    Drop(c, {WSM_CHUNK_TEXT, WSM_CHUNK_CELL});
}

ZGL_API void WGLSetTextFace(WGLContext *c, uint16_t face) {
    if (!Data(c))
        return;
    Data(c)->text_face = face;
    Drop(c, {WSM_CHUNK_TEXT, WSM_CHUNK_CELL});
}

ZGL_API void WGLSetTextSize(WGLContext *c, uint32_t size) {
    if (!Data(c))
        return;
    Data(c)->text_size = size & 0xFF;
    Drop(c, {WSM_CHUNK_TEXT, WSM_CHUNK_CELL});
}

ZGL_API void WGLSetTextFont(WGLContext *c, uint32_t font) {
    if (!Data(c))
        return;
    Data(c)->font_slot = font & 0xFF;
    Drop(c, {WSM_CHUNK_TEXT, WSM_CHUNK_CELL});
}

ZGL_API void WGLSetTextColor(WGLContext *c, uint32_t colour) {
    if (!Data(c))
        return;
    Data(c)->text_color = colour & 0xFF;
    Drop(c, {WSM_CHUNK_TEXT, WSM_CHUNK_FILL, WSM_CHUNK_CELL});
}

ZGL_API void WGLSetShadowFillPattern(WGLContext *c, uint32_t pattern) {
    if (!Data(c))
        return;
    Data(c)->shadow_pattern = pattern & 0xFF;
    Drop(c, {WSM_CHUNK_FILL, WSM_CHUNK_FRAME, WSM_CHUNK_CELL});
}

ZGL_API void WGLSetShadowFillBGColor(WGLContext *c, uint32_t colour) {
    if (!Data(c))
        return;
    Data(c)->shadow_bg = colour & 0xFF;
    Drop(c, {WSM_CHUNK_FRAME, WSM_CHUNK_FILL, WSM_CHUNK_CELL});
}

ZGL_API void WGLSetShadowFillFGColor(WGLContext *c, uint32_t colour) {
    if (!Data(c))
        return;
    Data(c)->shadow_fg = colour & 0xFF;
    Drop(c, {WSM_CHUNK_FILL, WSM_CHUNK_FRAME, WSM_CHUNK_TEXT, WSM_CHUNK_CELL});
}

ZGL_API void WGLSetFillPattern(WGLContext *c, uint32_t pattern) {
    if (!Data(c))
        return;
    Data(c)->fill_pattern = pattern & 0xFF;
    Drop(c, {WSM_CHUNK_FILL, WSM_CHUNK_FRAME, WSM_CHUNK_CELL});
}

ZGL_API void WGLSetFillBGColor(WGLContext *c, uint32_t colour) {
    if (!Data(c))
        return;
    Data(c)->fill_bg = colour & 0xFF;
    Drop(c, {WSM_CHUNK_FILL, WSM_CHUNK_FRAME, WSM_CHUNK_CELL});
}

ZGL_API void WGLSetFillFGColor(WGLContext *c, uint32_t colour) {
    if (!Data(c))
        return;
    Data(c)->fill_fg = colour & 0xFF;
    Drop(c, {WSM_CHUNK_FILL, WSM_CHUNK_TEXT, WSM_CHUNK_FRAME, WSM_CHUNK_CELL});
}

ZGL_API void WGLSetEdgeWidth(WGLContext *c, uint32_t width) {
    if (!Data(c))
        return;
    Data(c)->edge_width = width & 0xFF;
    Drop(c, {WSM_CHUNK_EDGE, WSM_CHUNK_FRAME});
}

ZGL_API void WGLSetEdgeDashedStyle(WGLContext *c, uint32_t style) {
    if (!Data(c))
        return;
    Data(c)->edge_dashed = style & 0xFF;
    Drop(c, {WSM_CHUNK_EDGE, WSM_CHUNK_FRAME});
}

ZGL_API void WGLSetEdgeFGColor(WGLContext *c, uint32_t colour) {
    if (!Data(c))
        return;
    Data(c)->edge_fg = colour & 0xFF;
    Drop(c, {WSM_CHUNK_EDGE, WSM_CHUNK_FRAME});
}

ZGL_API void WGLSetDropShadow(WGLContext *c, int32_t on) {
    if (!Data(c))
        return;
    if (on)
        Data(c)->kinds |= WSM_KIND_SHADOW;
    else
        Data(c)->kinds &= ~static_cast<uint32_t>(WSM_KIND_SHADOW);
    Drop(c, {WSM_CHUNK_FRAME, WSM_CHUNK_CELL});
}

ZGL_API uint32_t WGLSetDrawMode(WGLContext *c, uint32_t mode) {
    if (!c)
        return 0;
    const uint32_t previous = c->draw_mode;
    c->draw_mode = mode & 0xFFFF;
    WGLDCData *d = Current(c);
    if (d && d->native && d->ops && d->ops->SetDrawMode)
        d->ops->SetDrawMode(c, c->draw_mode);
    return previous;
}

ZGL_API void WGLSetBGMode(WGLContext *c, int16_t mode) {
    WGLDCData *d = Current(c);
    const WGLScreenOps *ops = d ? d->ops : wgpGetScreenOps();
    if (ops && ops->SetBGMode)
        ops->SetBGMode(c, mode);
}

ZGL_API void WGLiSetGhostingAttrs(WSMsStyleData *d) {
    if (!d)
        return;
    d->kinds &= ~static_cast<uint32_t>(WSM_KIND_SHADOW);
    d->edge_fg = 0;
    d->edge_dashed = kDotted;
    d->edge_width = 0;
    d->current[WSM_CHUNK_EDGE] = WSM_ID_NONE; // without unsubscribing
    d->current[WSM_CHUNK_FRAME] = WSM_ID_NONE;
}

ZGL_API void WGLSetDebugFlag(int32_t) {}
ZGL_API void WGLDebugDC(WGLContext *) {}
ZGL_API void WGLDebug(void) {}

ZGL_API void wgpDrawRgn(WGLContext *c, HRGN region, uint16_t) {
    WGLDCData *d = Current(c);
    if (!d || !d->native || !region)
        return;
    wgpSelectFill(c, WGP_FILL_WANTED);
    PaintRgn(d->native, region);
}

ZGL_API void WGLFillRgn(WGLContext *c, HRGN region, uint16_t style) {
    WGLSetStyle(c, style);
    WGLDCData *d = Current(c);
    const WGLScreenOps *ops = d ? d->ops : wgpGetScreenOps();
    if (ops && ops->DrawRgn)
        ops->DrawRgn(c, region, style);
}
