// Zoom steps and the conversions between document units and device units.
//
// Document units are 1/23040 inch (16 to the device unit at 100 %); device
// units are the view DC's logical units, 1/1440 inch on every device. The
// current document's zoomDivisor gives document units per device unit; its
// scroll origin is the document coordinate at the window's left and top.
// Without a current document the conversions use 100 % and origin 0.
//
// Points and rectangles are returned by value (callers used to copy a
// shared result buffer at once; a value needs no copy).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int kZoomStepCount = 6;
constexpr int32_t kZoomDivisors[kZoomStepCount] = {8, 16, 19, 21, 32, 64};
constexpr int kZoomStepHundred = 1;
constexpr int32_t kDocUnitsPerPixel = 16;
constexpr int32_t kSaturated = 0x7FFFFFFF;
constexpr int kGridSpacingCount = 10;
constexpr int32_t kGridSpacings[kGridSpacingCount] = {76, 160, 320, 640, 960, 1920, 3840, 3840, 3840, 3840};
constexpr int kZoomPercentTextMax = 39;

// Zoom steps.
int32_t GetZoomDivisor(int step);
int ZoomStepOf(int32_t divisor);
int32_t NextZoomOutDivisor(int32_t divisor);
int32_t NextZoomInDivisor(int32_t divisor);
int IsSmallestZoom(int32_t divisor);
int IsLargestZoom(int32_t divisor);
// 1600 / divisor, shown as 85 for 19 and 75 for 21.
int ZoomPercent(int32_t divisor);
// The percentage in the format of text 8292 (at most 39 characters).
void FormatZoomPercent(int32_t divisor, char *buffer, size_t size);
void AdjustOriginForZoom(POINT *origin, int32_t oldDivisor, int32_t newDivisor, int32_t extentWidth,
                         int32_t extentHeight);

// The current document's zoom divisor (16 without one).
int32_t CurrentZoomDivisor();

// Lengths.
int32_t PixelsToDocUnits(int32_t n);
int32_t DocUnitsToPixels(int32_t n);
int32_t ScaleToZoom(int32_t n);
int32_t DocUnitsToDevice(int32_t n);
POINT DeviceSizeToDoc(int32_t width, int32_t height);
POINT MakeDocPoint(int32_t x, int32_t y);
POINT MakePixelPoint(int32_t x, int32_t y);

// Points and rectangles with the scroll origin of the current document.
POINT DevicePointToDoc(int32_t x, int32_t y);
RECT DeviceRectToDoc(const RECT &rect);
POINT DocPointToDevice(int32_t x, int32_t y);
RECT DocRectToDevice(const RECT &rect);
RECT DocRectToDeviceAt100(const RECT &rect);
RECT DocRectToDeviceSize(const RECT &rect);
POINT DocPointToDeviceNoOrigin(const POINT &point);
RECT PixelRectToDoc(const RECT &rect);
// Rounds point (document units) to whole device pixels of the mapping DC at
// the current zoom; the pixel's size in logical units.
SIZE AlignToDevicePixel(POINT *point);
void UpdateScrollOrigin();

// Rectangle operations.
int PointInRectInclusive(const RECT &rect, int32_t x, int32_t y);
int IntersectRects(RECT *out, const RECT &a, const RECT &b);
int RectsOverlap(const RECT &a, const RECT &b);
int IsRectNonEmpty(const RECT &rect);
void NormalizeRect(RECT *rect);
void InflateRectCentered(RECT *rect, int32_t dx, int32_t dy);
void InflateRectClamped(RECT *rect, int32_t dx, int32_t dy);
int PointNearRectBorder(const RECT &rect, int32_t x, int32_t y);
// Moves rect by the move that is carried out (bounds null: as asked).
void ConstrainMoveOffset(RECT *rect, int32_t dx, int32_t dy, const RECT *bounds);
int GridSpacingIndex(int32_t spacing);
// The area origin the object code works against (one shared point).
POINT *GetAreaOrigin();
