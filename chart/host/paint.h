// Painting, sizing and device set-up: the glue between a host's paint call
// (a DC, a device record and a geometry record) and the layout and drawing
// of the chart. The paint itself (chPaint), laying out for a device and
// invalidation are declared with the other seams in seam_layout.h.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// Change flags of an instance (change_flags[]).
constexpr int CHT_CHANGE_SIZE = 0;
constexpr int CHT_CHANGE_MOVED = 1;
constexpr int CHT_CHANGE_RESOLUTION = 2;
constexpr int CHT_CHANGE_PALETTE = 3;

constexpr int32_t CHT_PAINT_LAYOUT_ONLY = 0;
constexpr int32_t CHT_PAINT_ALL = 1;
constexpr int32_t CHT_PAINT_IN_PLACE = 2;
constexpr int32_t CHT_RECT_DEFAULT = -1; // the third rectangle: the host's default
constexpr int32_t CHT_RECT_LAYOUT = -2;  // the third rectangle: lay out only
constexpr int32_t CHT_RESOLUTION_OWN = 14400;
constexpr int32_t CHT_COLOUR_BACKGROUND = 297;
constexpr uint32_t CHT_ATTR_DEFAULT_RECT = 0xF005;
constexpr int32_t CHT_MM_ANISOTROPIC = 8;

// Reads the DC's window and viewport mapping and its pixels per inch into
// the chart's metrics and scaled mapping values; 1 when the window and
// viewport mappings differ, 0 when they agree or there is no DC (the
// metrics then stay as they were).
int32_t chReadDeviceMetrics(ChtInstance *chart, uint32_t dc);
// Whether the chart works in logical units: the mapping of the device it
// was last painted on turns the host's coordinates into other device units
// (its window and viewport differ). A chart never painted works in device
// units.
bool chWorksInLogicalUnits(const ChtInstance *chart);
// Gives the drawing context the mapping and takes the chart rectangle from
// the geometry (the visible part, or the object when that is empty).
void chSetMapping(ChtInstance *chart, const ChtGeometry *geometry);
// The resolution the chart is drawn at and its pixel scales.
void chSetResolution(ChtInstance *chart, const ChtGeometry *geometry);
// While on, the resolution is the geometry's whatever the host answers
// about keeping the chart (a paint into a preview).
void chTakeGeometryResolution(int32_t on);
// The host's default rectangle (attribute 0xF005) made the geometry.
void chDefaultRectFromHost(ChtInstance *chart);
// For an instance opened in place: its geometry from the host; 1 when in place.
int32_t chInPlaceGeometry(ChtInstance *chart);
// Once per instance: the class name of its second window.
void chReadHostWindowClass(ChtInstance *chart);
// The chart as a metafile picture on the clipboard (format 3); 1 when the
// clipboard took it.
int32_t chRenderMetafile(ChtInstance *chart, const ChtDeviceInfo *device);
// The picture's size in hundredths of a millimetre for pixels at dpi.
int32_t chPixelsToHimetric(int32_t pixels, int32_t dpi);

// The paint procedure: 0 or 4.
int32_t chPaint(ChtInstance *chart, const ChtDeviceInfo *device, const ChtGeometry *geometry, int32_t kind,
                int32_t fill);
// Lays the chart out for a device without drawing.
void chLayoutWithDevice(ChtInstance *chart, const ChtDeviceInfo *device);
// Sets up the geometry of an opened chart.
void chSetupGeometry(ChtInstance *chart, const ChtDeviceInfo *device, const ChtGeometry *geometry);
