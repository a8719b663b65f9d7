// BMP files: the 14-byte file header ("BM", size, offset of the bits), an
// information header (12-byte core or 40-byte and longer), the colour
// table and the rows of pixels. Read: 1, 4, 8, 24 and 32 bits per pixel,
// uncompressed; written: the same depths.
#pragma once

#include <cstddef>

#include "platform/base/api.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

// A bitmap (32 bits per pixel) from a complete BMP file image; null for
// anything malformed (ERROR_INVALID_DATA).
KST_API HBITMAP KstBitmapFromBmp(const void *data, size_t size);
KST_API HBITMAP KstLoadBmpFile(LPCSTR file);
// Writes a bitmap as a BMP file of 1, 4, 8, 24 or 32 bits per pixel. Four
// and eight bits use the 16 standard colours and a 256-colour cube with
// greys; each pixel takes the nearest entry.
KST_API BOOL KstSaveBmpFile(LPCSTR file, HBITMAP bitmap, UINT bit_count);
