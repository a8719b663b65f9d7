// ZGLO11 mapping: logical coordinates of a context to the device coordinates
// of its current device data and back, through the matrix, the unit scales,
// the global (combined) scale, the logical origin and the global offset.
#pragma once

#include <cstdint>

#include "zglo11/zglo11_context.h"

// Map modes.
#define WGL_MM_DEVICE 0
#define WGL_MM_TWIPS 1 // 1440 per inch
#define WGL_MM_GRU 2   // 18432 per inch
#define WGL_MM_TMM 3   // tenths of a millimetre, 254 per inch
#define WGL_TWIPS_PER_INCH 1440
#define WGL_GRU_PER_INCH 18432
#define WGL_TMM_PER_INCH 254

// Unit codes.
#define WGL_UNITS_DEVICE 0
#define WGL_UNITS_TWIPS 0xFF
#define WGL_UNITS_GRU 0xFD
#define WGL_UNITS_TMM 0xFC
#define WGL_UNITS_RECTS 50
#define WGL_UNITS_PRINTER_TWIPS 2

// Mapping flags.
#define WGL_MAP_SETUP 0x01
#define WGL_MAP_X_SCALED 0x02
#define WGL_MAP_Y_SCALED 0x04
#define WGL_MAP_OFFSET 0x08
#define WGL_MAP_ORIGIN 0x10
#define WGL_MAP_ZOOM 0x20

// Direction flags.
#define WGL_TO_LOGICAL 0x01
#define WGL_WITH_OFFSET 0x8000
#define WGL_TO_DEVICE_OFFSET 0x8002
#define WGL_TO_LOGICAL_OFFSET 0x8001

// Which scale WGLSetGlobalScale/WGLGetGlobalScale address.
#define WGL_SCALE_1 1
#define WGL_SCALE_2 2
#define WGL_SCALE_COMBINED 4
#define WGL_SCALE_TEXT 256

ZGL_API void WGLiInitMapping(WGLContext *context);
// Makes the next conversion set the factors up again.
ZGL_API void WGLiForceSetup(WGLContext *context);
ZGL_API void WGLiSetupMap(WGLContext *context);
ZGL_API void WGLSetMapMode(WGLContext *context, int32_t mode);
ZGL_API int32_t WGLGetMapMode(WGLContext *context);
ZGL_API int32_t WGLDCGetMapMode(WGLDC *record);
ZGL_API void WGLiDCDataSetMapMode(WGLDCData *data, int32_t mode);
ZGL_API void WGLGetDCUnits(WGLContext *context, int32_t *x, int32_t *y);
// Rectangles here are origin x, origin y, extent x, extent y. A device extent
// of 0 is refused: the 0 result, and nothing changes.
ZGL_API int32_t WGLiSetMapping(WGLMapUnits *units, const WGLRect *logical, const WGLRect *device, int32_t which);
ZGL_API int32_t WGLSetMapping(WGLContext *context, const WGLRect *logical, const WGLRect *device, int32_t which);
ZGL_API int32_t WGLGetMapping(WGLContext *context, WGLRect *logical, WGLRect *device);
ZGL_API void WGLSetGlobalOffset(WGLContext *context, int32_t x, int32_t y);
ZGL_API void WGLGetGlobalOffset(WGLContext *context, int32_t *x, int32_t *y);
ZGL_API void WGLSetGlobalScale(WGLContext *context, FXP x, FXP y, FXP *out_x, FXP *out_y, int32_t which);
ZGL_API void WGLGetGlobalScale(WGLContext *context, FXP *x, FXP *y, int32_t which);
ZGL_API void WGLApplyGlobalScale(WGLContext *context, int32_t *value, uint32_t flags);
ZGL_API int32_t WGLGetZoomMode(WGLContext *context);
ZGL_API int32_t WGLSetZoomMode(WGLContext *context, int32_t on);
ZGL_API void WGLiInheritMapping(WGLContext *from, WGLContext *to, uint32_t flags);

ZGL_API void WGLMapPts(WGLContext *context, const WGLPoint *src, WGLPoint *dst, int16_t count, uint32_t direction);
ZGL_API void WGLMapPoint(WGLContext *context, WGLPoint *point, uint32_t direction);
ZGL_API void WGLMapRect(WGLContext *context, WGLRect *rect, uint32_t direction);
ZGL_API void WGLMapRelPts(WGLContext *context, const WGLPoint *src, WGLPoint *dst, int16_t count, uint32_t direction);
ZGL_API int32_t WGLMapGRULogRel(WGLContext *context, int32_t value, uint32_t flags);
ZGL_API int32_t WGPiScaleXBack(WGLContext *context, int32_t v);
ZGL_API int32_t WGPiScaleYBack(WGLContext *context, int32_t v);
ZGL_API int32_t WGPiScaleXForward(WGLContext *context, int32_t v);
ZGL_API int32_t WGPiScaleYForward(WGLContext *context, int32_t v);

// Matrices: 3x3 doubles row by row; points are row vectors (x, y, 1).
ZGL_API void matClear(double m[9]);
ZGL_API void matApply(WGLPoint *point, const double m[9]);
ZGL_API void matMult(double out[9], const double a[9], const double b[9]);
ZGL_API void matScale(double m[9], double sx, double sy);
ZGL_API void matTranslate(double m[9], double tx, double ty);
ZGL_API void matRotate(double m[9], int32_t angle);
ZGL_API void WGLSetupMatrix(const WGLPoint *centre, int32_t angle, double sx, double sy, double m[9]);
ZGL_API void WGLSetMatrix(WGLContext *context, const double m[9], int16_t delta);
ZGL_API void WGLGetMatrix(WGLContext *context, double m[9]);
ZGL_API void WGLClearMatrix(WGLContext *context);
ZGL_API void WGLPushMatrix(WGLContext *context, const double m[9]);

// Arcs.
ZGL_API void WGLiComputeAnglePt(const WGLRect *rect, int16_t angle, WGLPoint *point);
ZGL_API void WGLiAdjustAngles(int16_t *start, int16_t *sweep);
