// ZGLO11 pixmaps: platform bitmaps rendered into contexts (plain, stretched
// or with a transparent colour), made off-screen, loaded from BMP files and
// resources, turned into device-independent bitmaps; blits; and the 7 x 7
// probe of the hit test. Rectangles here are origin and size (WGLBox); a
// width or height of 0 stands for the pixmap's own.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_context.h"

#define WGL_ROP_COPY 0xCC0020u
#define WGL_ROP_INVERTED_COPY 0x330008u
#define WGL_ROP_AND 0x8800C6u
#define WGL_ROP_OR 0xEE0086u
#define WGL_ROP_PATTERN_COPY 0xF00021u
#define WGL_ROP_WHITENESS 0xFF0062u
#define WGL_TRANSPARENT_DEFAULT 0x200FF00u // palette-relative pure green
#define WGL_NO_BACKGROUND 0x2FFFFFFu
// WGLRenderPixmapExt flags.
#define WGL_PIX_TRANSPARENT 0x01
#define WGL_PIX_BACKGROUND 0x04
#define WGL_PIX_BACKGROUND_INDEX 0x08
// The hit-test probe: 7 x 7 pixels, rows of 2 bytes.
#define WGL_PROBE_SIZE 7
#define WGL_PROBE_ROW_BYTES 2
#define WGL_PROBE_BYTES 14
// A BMP file that cannot be read or does not hold what its headers say.
#define WGL_ERR_BMP_FILE 0xBFFFC108u

// ---- Front end ---------------------------------------------------------------------

ZGL_API int32_t WGLCreatePixmap(WGLContext *context, const WGLBox *rect, uint16_t style);
ZGL_API HBITMAP WGLClosePixmap(WGLContext *context);
ZGL_API int32_t WGLRenderPixmap(WGLContext *context, HBITMAP pixmap, const WGLBox *src, const WGLBox *dst,
                                uint32_t rop);
ZGL_API int32_t WGLRenderPixmapExt(WGLContext *context, HBITMAP pixmap, const WGLBox *src, const WGLBox *dst,
                                   uint32_t rop, uint32_t transparent, uint32_t background, uint32_t flags);
ZGL_API HBITMAP WGLLoadFilePixmap(WGLContext *context, const char *file, uint32_t flag);
ZGL_API int32_t WGLRenderFilePixmap(WGLContext *context, const char *file, const WGLBox *rect, uint32_t rop,
                                    uint32_t code);
ZGL_API HBITMAP WGLLoadResPixmap(uint32_t id, HMODULE module);
ZGL_API int32_t WGLBitBlt(WGLContext *dst, WGLContext *src, const WGLBox *dst_rect, const WGLBox *src_rect,
                          uint32_t rop);
ZGL_API int32_t WGLBitBltRaw(WGLContext *dst, WGLContext *src, const WGLBox *dst_rect, const WGLBox *src_rect,
                             uint32_t rop);
ZGL_API int32_t WGLSetPixmapBits(HBITMAP pixmap, uint32_t size, const void *bits);
ZGL_API int32_t WGLGetPixmapBits(HBITMAP pixmap, uint32_t size, void *bits);
// Width and height (the third value is 0).
ZGL_API int32_t WGLGetPixmapInfo(HBITMAP pixmap, int32_t info[3]);
ZGL_API void WGLDestroyPixmap(HBITMAP pixmap);
// A packed device-independent bitmap in a movable global block; on success
// the pixmap is destroyed (wgpDIBFromPixmap keeps it).
ZGL_API HGLOBAL WGLDIBFromPixmap(WGLContext *context, HBITMAP pixmap);
ZGL_API HGLOBAL wgpDIBFromPixmap(WGLContext *context, HBITMAP pixmap);
ZGL_API int32_t WGLHitTest(WGLContext *context);
ZGL_API int32_t WGLSetMemPixmapBits(WGLContext *context, const void *bits, uint32_t count);
// Fills zero extents: the source from the pixmap's size, the destination
// from the source's, scaled by the context's global scale.
ZGL_API void WGLiGetPixExtents(WGLContext *context, WGLBox *src, WGLBox *dst, int32_t width, int32_t height);

// ---- Back end (the operations table's slots) ----------------------------------------

ZGL_API int32_t wgpBitBlt(WGLContext *dst, WGLContext *src, const WGLBox *dst_rect, const WGLBox *src_rect,
                          uint32_t rop); // 24
ZGL_API int32_t wgpRenderBMPPixmap(WGLContext *context, const char *file, const WGLBox *dst, const WGLBox *src,
                                   uint32_t rop); // 36
ZGL_API int32_t wgpRenderPixmap(WGLContext *context, HBITMAP pixmap, const WGLBox *src, const WGLBox *dst,
                                uint32_t rop);                                              // 37
ZGL_API HBITMAP wgpLoadBMPPixmap(WGLContext *context, const char *file);                    // 38
ZGL_API void wgpSetStretchBltMode(WGLContext *context, int32_t mode);                       // 39
ZGL_API int32_t wgpSetMemPixmapBits(WGLContext *context, const void *bits, uint32_t count); // 40
ZGL_API int32_t wgpHitTest(WGLContext *context);                                            // 41
ZGL_API int32_t wgpPatBlt(WGLContext *context, const WGLBox *rect, uint32_t rop);           // 45
ZGL_API int32_t wgpRenderPixmapExt(WGLContext *context, HBITMAP pixmap, const WGLBox *src, const WGLBox *dst,
                                   uint32_t rop, uint32_t transparent, uint32_t background, uint32_t flags);
ZGL_API int32_t wgpRenderTransparentPixmap(WGLContext *context, HDC memory, HBITMAP pixmap, const WGLBox *dst,
                                           uint32_t rop, uint32_t transparent, uint32_t background);

// ---- BMP files -------------------------------------------------------------------------

// What a checked BMP file holds: the information header made canonical (40
// bytes, no compression), its colour table and where its bits lie.
struct WGPBmpImage {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
    uint32_t color_count;
    size_t bits_offset; // in the whole file
    size_t bits_size;   // row size x height
};
// Checks a whole BMP file image field by field: signature, header sizes,
// depth (1, 4, 8, 24, 32 bits, uncompressed), colour table, bits offset and
// image size against the bytes there are; 0 or WGL_ERR_BMP_FILE.
ZGL_API uint32_t wgpiParseBMP(const uint8_t *data, size_t size, WGPBmpImage *image);
// Checks a packed device-independent bitmap (information header, colour
// table, bits) as wgpiParseBMP checks a file.
ZGL_API uint32_t wgpiParseDIB(const uint8_t *data, size_t size, WGPBmpImage *image);
// Stretches checked bits (data and size as parsed) onto a device.
ZGL_API int32_t wgpiStretchDIB(HDC dc, const WGLBox &dst, const uint8_t *data, size_t size, const WGPBmpImage &image,
                               uint32_t rop);
// Reads a BMP file whole (file holds every byte of it) and checks it.
ZGL_API uint32_t wgpiReadBMPFile(const char *name, std::vector<uint8_t> *file, WGPBmpImage *image);
// A bitmap compatible with dc from checked file bytes; null on failure.
ZGL_API HBITMAP wgpiBitmapFromBMP(HDC dc, const std::vector<uint8_t> &file, const WGPBmpImage &image);
