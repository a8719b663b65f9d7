// ZGLO11 render passes. Drawing happens between WGLBeginRender and
// WGLEndRender; passes nest. A nested begin saves the device data's clip
// region on a stack of WGL_CLIP_STACK_SIZE entries and its end restores it;
// a begin deeper than the stack saves nothing and its end restores nothing.
// With off-screen rendering wanted (WGLSetOSR) the outermost pass draws into
// a bitmap of the window bounds, which every end copies to the window.
#pragma once

#include "zglo11/zglo11_context.h"

ZGL_API void WGLBeginRender(WGLContext *context);
ZGL_API void WGLEndRender(WGLContext *context);
ZGL_API void WGLiPushDC(WGLContext *context);
ZGL_API void WGLiPopDC(WGLContext *context);
ZGL_API void WGLiSetRenderAttribs(WGLContext *context);
ZGL_API void WGLSetRenderAttribs(WGLContext *context);
ZGL_API void wgpiPrepDC(WGLContext *context);

// 1 while a print-preview pass runs.
ZGL_API int32_t wgpIsPreview(void);
