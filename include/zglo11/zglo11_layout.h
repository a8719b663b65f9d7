// ZGLO11 text layout objects: so far the measurement they rest on, text
// widths in GRU measured on the device the text will be printed on.
#pragma once

#include <cstdint>

#include "zglo11/zglo11_context.h"

#define WGL_GRU_PER_INCH_LAYOUT 18432

// The text's extents in GRU (1/18,432 inch) by orientation; length −1 with
// the text "9" measures the widest digit. Answers the (grown) width.
ZGL_API int32_t WGLGetTextWidthEx(WGLContext *context, const WSMsStyleData *attrs, const char *text, int32_t length,
                                  int32_t *x, int32_t *y);
ZGL_API int32_t WGLGetTextWidthEx2(WGLContext *context, const WSMsStyleData *attrs, const char *text, int32_t length,
                                   int32_t *x, int32_t *y, int32_t reserved);
