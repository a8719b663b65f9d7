// ZGLO11 metafiles: recording into a metafile device, playing a metafile
// into any context (a picture played into a recording lands in its target
// rectangle), the 20-byte-headed metafile bits documents store, and
// clipboard pictures (metafile pictures, bitmaps, device-independent
// bitmaps) turned into metafile records. The platform has standard
// metafiles only: type 2 (enhanced) bits and handles are refused.
#pragma once

#include <cstdint>

#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "zglo11/zglo11_context.h"

#define WGL_MF_NONE 0
#define WGL_MF_STANDARD 1
#define WGL_MF_ENHANCED 2
#define WGL_MF_HEADER_SIZE 20
#define WGL_MF_MAP_MODE 8 // anisotropic, for every record this library makes
#define WGL_HUNDREDTHS_MM_PER_INCH 2540

// Laid out as the platform's metafile picture; sizes in 0.01 mm (0 unknown).
struct WGLMetafile {
    int32_t map_mode;
    int32_t width, height;
    HMETAFILE handle;
};

ZGL_API int32_t WGLCreateMetafile(WGLContext *context, const char *file, const WGLRect *rect);
ZGL_API WGLMetafile *WGLCloseMetafile(WGLContext *context);
ZGL_API void WGLPlayMetafile(WGLContext *context, const WGLMetafile *record, const WGLRect *rect);
ZGL_API WGLMetafile *WGLSetMetafileBits(uint32_t *size, const uint8_t *bits);
// *size: the buffer's size (header included); answers and stores the size
// needed. Nothing is written past *size.
ZGL_API int32_t WGLGetMetafileBits(const WGLMetafile *record, int32_t *size, uint8_t *buffer);
ZGL_API int32_t WGLGetMetafileType(const WGLMetafile *record);
ZGL_API void WGLDestroyMetafile(WGLMetafile *record);
ZGL_API WGLMetafile *WGLMetafileFromClipboard(HGLOBAL picture);
// Clipboard data of format 0 (a bitmap handle's value), 3 and 4 (a bitmap
// description block) or any other (a device-independent bitmap block).
ZGL_API WGLMetafile *WGLBMPPixmapFromClipboard(WGLContext *context, uint32_t data, uint32_t format);

// A pixmap of the picture played into rect (logical; right 0: the picture's
// own size, written back); with make_dib the pixmap becomes a packed DIB.
// Answers the bitmap's or the DIB block's handle value, 0 on failure
// (*flags 0x09 when no pixmap could be made).
ZGL_API uint32_t WGLMetafileToPixmap(WGLContext *context, const WGLMetafile *record, WGLRect *rect, int32_t make_dib,
                                     uint32_t *flags);

// Picture files of other formats through the graphic filter libraries
// (none ships: every kind answers WGL_ERR_NO_FILTERS in *error).
#define WGL_PICTURE_BMP 0
#define WGL_PICTURE_CGM 1
#define WGL_PICTURE_PIC 2
#define WGL_PICTURE_WMF 3
#define WGL_ERR_NO_FILTERS 5318
#define WGL_ERR_NO_METAFILE 5309
ZGL_API WGLMetafile *WGLOpenPictureMetafile(WGLContext *context, const char *file, int32_t kind, int16_t *error);
ZGL_API WGLMetafile *wgpOpenPictureMetafile(WGLContext *context, const char *file, int32_t kind, int16_t *error);
ZGL_API uint32_t WGLTranslateColor(uint32_t color);

// Back end.
ZGL_API HBITMAP wgpMetafileToPixmap(WGLContext *context, const WGLMetafile *record, WGLRect *rect, uint32_t *flags);
ZGL_API int32_t wgpGetMetafileType(HMETAFILE handle);
ZGL_API int32_t wgpCreateMetafile(WGLContext *context, const WGLRect *device);
ZGL_API void wgpPlayMetafile(WGLContext *context, const WGLMetafile *record, const WGLRect *device);
ZGL_API WGLMetafile *wgpBMPPixmapFromClipboard(WGLContext *context, uint32_t data, uint32_t format);
// Plays every record but palette selections.
ZGL_API INT wgpiEnumMetaFileFilt(HDC dc, HANDLETABLE *table, METARECORD *record, INT objects, LPARAM data);
// The window origin and extent that put a nested picture (its own origin and
// extent) into target inside the recording frame (origin and size); false
// for an empty target, which keeps the picture's own.
ZGL_API bool wgpiSetMetaOrgAndExt(const WGLRect *target, const WGLBox *frame, const POINT *origin, const SIZE *extent,
                                  POINT *new_origin, SIZE *new_extent);
