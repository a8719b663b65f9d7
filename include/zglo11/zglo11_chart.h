// ZGLO11 chart-facing calls: the front end wrapped so that a chart can hand
// in its own native contexts and one global style pool; drawing calls run
// inside a shared-services frame and end quietly when it fails.
#pragma once

#include <cstdint>

#include "platform/gdi/text.h"
#include "zglo11/zglo11_context.h"

struct WSMStylePool;
struct WSMsStyleData;

// A chart's point list.
struct WGLSPointList {
    uint16_t count;
    const WGLPoint *points;
};

#define WGLS_KEEP_STYLE 0xFFFCu // WGLSTextRotated: keep the current style
#define WGLS_HANDLE_SIZE 6

// State.
ZGL_API uint32_t WGLSSetDrawMode(WGLContext *context, uint32_t mode);
ZGL_API int32_t WGLSSetStyle(WGLContext *context, uint16_t style);
ZGL_API WSMsStyleData *WGLSSetStyleMgr(WGLContext *context, WSMStylePool *pool);
ZGL_API WSMStylePool *WGLSGetStyleMgr(WGLContext *context);
ZGL_API WSMsStyleData *WGLSGetStyleData(WGLContext *context);
ZGL_API uint32_t WGLSGetColorRef(WGLContext *context, uint16_t index, uint16_t shift);
ZGL_API void WGLSSetGradFillFrame(WGLContext *context, const WGLRect *rect);
ZGL_API void WGLSBeginRender(WGLContext *context);
ZGL_API void WGLSEndRender(WGLContext *context);

// Mapping, resolution, text scale.
ZGL_API int32_t WGLSSetMapMode(void);
ZGL_API int32_t WGLSSetResolution(WGLContext *context, int32_t ignored, int32_t resolution);
ZGL_API void WGLSGetResolution(WGLContext *context, int32_t *first, int32_t *second);
ZGL_API void WGLSSetTextScale(WGLContext *context, FXP scale);
ZGL_API FXP WGLSGetTextScale(WGLContext *context);
ZGL_API int32_t WGLSGetScaledTextSize(WGLContext *context, int32_t size);
ZGL_API int32_t WGLSGetUnScaledTextSize(WGLContext *context, int32_t size);

// Drawing.
ZGL_API void WGLSMoveTo(WGLContext *context, int32_t x, int32_t y);
ZGL_API void WGLSLineTo(WGLContext *context, int32_t x, int32_t y, uint16_t flags, uint16_t style);
ZGL_API void WGLSLine(WGLContext *context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t flags,
                      uint16_t style);
ZGL_API void WGLSRectangle(WGLContext *context, const WGLRect *rect, uint16_t flags, uint16_t style);
ZGL_API void WGLSRoundRectangle(WGLContext *context, const WGLRect *rect, int32_t corner_w, int32_t corner_h,
                                uint16_t flags, uint16_t style);
ZGL_API void WGLSEllipse(WGLContext *context, const WGLRect *rect, uint16_t flags, uint16_t style);
ZGL_API void WGLSPolyline(WGLContext *context, const WGLSPointList *list, uint16_t flags, uint16_t style);
ZGL_API void WGLSPolygon(WGLContext *context, const WGLSPointList *list, uint16_t flags, uint16_t style);
ZGL_API void WGLSPolyPolyline(WGLContext *context, const WGLPoint *points, const int32_t *counts, int32_t figures,
                              uint16_t flags, uint16_t style);
ZGL_API void WGLSPolyPolygon(WGLContext *context, const WGLPoint *points, const int32_t *counts, int32_t figures,
                             uint16_t flags, uint16_t style);
ZGL_API void WGLSArc(WGLContext *context, const WGLRect *rect, int16_t start, int16_t sweep, uint16_t flags,
                     uint16_t style);
ZGL_API void WGLSSlice(WGLContext *context, const WGLRect *rect, int16_t start, int16_t sweep, uint16_t flags,
                       uint16_t style);
// The angles WGLSSlice hands the back end.
ZGL_API void wgpsSliceAngles(WGLContext *context, int16_t *start, int16_t *sweep);
ZGL_API void WGLSRectHandles(WGLContext *context, const WGLRect *rect);
ZGL_API void WGLSOneHandle(WGLContext *context, int32_t x, int32_t y);
ZGL_API void wgpsRectHandles(WGLContext *context, int32_t left, int32_t top, int32_t right, int32_t bottom);

// Metafiles: recording (to a file, or in memory for null), playing, releasing.
struct WGLMetafile;
ZGL_API int32_t WGLSBeginMetafile(WGLContext *context, const char *file, const WGLRect *rect);
ZGL_API WGLMetafile *WGLSEndMetafile(WGLContext *context);
ZGL_API int32_t WGLSPlayMetafile(WGLContext *context, const WGLMetafile *metafile, const WGLRect *rect);
ZGL_API int32_t WGLSReleaseMetafile(WGLMetafile *metafile);

// Calls that do nothing.
ZGL_API void WGLSDummy(void);
ZGL_API void WGLSlice3D(void);
ZGL_API int32_t WGLSMetafileComment(void);
ZGL_API int32_t WGLSEnableMetafileComments(void);
ZGL_API int32_t WGLSSetClipRect(void);
ZGL_API int32_t WGLSRestoreClip(void);
ZGL_API int32_t wgpsGetColorRef(void);

// Contexts on the chart's own native contexts.
#define WGLS_CREATE_ATTEMPTS 3 // creation is tried again after a failure, at most this often
ZGL_API WGLContext *WGLSCreateContext(HDC native);
ZGL_API void WGLSDestroyContext(WGLContext *context);
ZGL_API void WGLSSetNativeContext(WGLContext *context, HDC native);
ZGL_API void WGLSResetNativeContext(WGLContext *context);
ZGL_API int32_t WGLSIsPrinting(WGLContext *context);
ZGL_API int32_t WGLSSetMapping(WGLContext *context, const WGLRect *logical, const WGLRect *device, int32_t which);
// The values become the global offset, as WGLSSetMapping sets it.
ZGL_API void WGLSSetOffset(WGLContext *context, int32_t x, int32_t y);

// The host's information contexts for a chart's device record.
struct WGLSDeviceInfo {
    HDC screen_ic;
    uint32_t kept; // kept, not used
    HDC printer_ic;
};
ZGL_API void WGLSSetAFIDDeviceInfo(WGLContext *context, const WGLSDeviceInfo *info);

// Start and end; the global screen context.
ZGL_API int32_t WGLSInit(void);
ZGL_API int32_t WGLSTerm(void);
ZGL_API WGLContext *WGLSGetGlobalContext(void);
ZGL_API int32_t WGLSIsPreview(void);
// The host colour table every colour lookup uses (size bytes; null: the
// built-in table). Returns the table stored.
ZGL_API const uint8_t *WGLSSetColorTab(WGLContext *context, const uint8_t *table, uint32_t size);

// Text. Angles in tenths of a degree.
ZGL_API void WGLSTextRotated(WGLContext *context, const char *text, int32_t x, int32_t y, uint16_t style,
                             int16_t angle);
ZGL_API void WGLSTextAt(WGLContext *context, const char *text, int32_t x, int32_t y, uint16_t style);
ZGL_API uint32_t WGLSGetTextExtent(WGLContext *context, const char *text, int32_t length, uint16_t style);
ZGL_API int32_t WGLSGetTextMetrics(WGLContext *context, uint16_t style, TEXTMETRICA *metrics);
ZGL_API HFONT WGLSGetFontHandle(WGLContext *context, uint16_t style);
ZGL_API HFONT wgpsGetFontID(WGLContext *context);
ZGL_API void WGLSReleaseFontHandle(void);
