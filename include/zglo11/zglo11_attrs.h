// ZGLO11 drawing attributes of a context: applying a style to the render
// data of the context's pool, or setting one attribute of it directly. A
// direct change drops the render data's current style of every chunk that
// holds the attribute, so the next application of that style is not
// skipped.
#pragma once

#include <cstdint>

#include "zglo11/zglo11_context.h"

// The pool and its render data; returns the render data.
ZGL_API WSMsStyleData *WGLSetStyleMgr(WGLContext *context, WSMStylePool *pool);
// The pool (when the source has one), then the mapping parts of flags.
ZGL_API void WGLInheritContext(WGLContext *from, WGLContext *to, uint32_t flags);
// The library's render data of contexts without a pool.
ZGL_API WSMsStyleData *WGLiDefaultRenderData(void);
ZGL_API uint32_t WGLGetFillPattern(WGLContext *context);
ZGL_API uint32_t WGLGetFillBGColor(WGLContext *context);
ZGL_API uint32_t WGLGetFillFGColor(WGLContext *context);

ZGL_API void WGLiDirtyCache(WGLContext *context, int32_t chunk);
ZGL_API int32_t WGLSetStyle(WGLContext *context, uint16_t style);
ZGL_API void WGLSetTextStyle(WGLContext *context, uint16_t style);
ZGL_API void WGLSetTextAlign(WGLContext *context, uint16_t align);
ZGL_API void WGLSetTextFace(WGLContext *context, uint16_t face);
ZGL_API void WGLSetTextSize(WGLContext *context, uint32_t size);
ZGL_API void WGLSetTextFont(WGLContext *context, uint32_t font);
ZGL_API void WGLSetTextColor(WGLContext *context, uint32_t colour);
ZGL_API void WGLSetShadowFillPattern(WGLContext *context, uint32_t pattern);
ZGL_API void WGLSetShadowFillBGColor(WGLContext *context, uint32_t colour);
ZGL_API void WGLSetShadowFillFGColor(WGLContext *context, uint32_t colour);
ZGL_API void WGLSetFillPattern(WGLContext *context, uint32_t pattern);
ZGL_API void WGLSetFillBGColor(WGLContext *context, uint32_t colour);
ZGL_API void WGLSetFillFGColor(WGLContext *context, uint32_t colour);
ZGL_API void WGLSetEdgeWidth(WGLContext *context, uint32_t width);
ZGL_API void WGLSetEdgeDashedStyle(WGLContext *context, uint32_t style);
ZGL_API void WGLSetEdgeFGColor(WGLContext *context, uint32_t colour);
ZGL_API void WGLSetDropShadow(WGLContext *context, int32_t on);
// The previous draw mode; applied at once when the data has a native
// context, else at the next render start.
ZGL_API uint32_t WGLSetDrawMode(WGLContext *context, uint32_t mode);
ZGL_API void WGLSetBGMode(WGLContext *context, int16_t mode);
ZGL_API void WGLiSetGhostingAttrs(WSMsStyleData *data);
ZGL_API void WGLSetDebugFlag(int32_t flag);
ZGL_API void WGLDebugDC(WGLContext *context);
ZGL_API void WGLDebug(void);

// Fills a region with the style's fill (slot 33 of the back end).
ZGL_API void WGLFillRgn(WGLContext *context, HRGN region, uint16_t style);
ZGL_API void wgpDrawRgn(WGLContext *context, HRGN region, uint16_t style);
