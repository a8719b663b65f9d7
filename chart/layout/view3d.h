// The geometry of a chart drawn in 3D or with the depth effect: the chart's
// 3D settings as the layout and drawing read them (taken from the kept 3D
// record the properties edit and the stream saves), the projection vectors,
// the 3D box (category slots across, depth rows back, walls up, platform
// below) fitted into the data area, the four projection steps the drawing
// uses, categories grouped into slots when the box gets too narrow, the box
// centred, and where the three axes stand on it.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// Light source values and the face styles' places in the kept 3D record.
constexpr uint8_t CHT_LIGHT_LEFT = 16;
constexpr uint8_t CHT_LIGHT_RIGHT = 32;

// The settings and what the layout computed of them; the instance's
// `view3d`, from the chart heap. Lengths are device units unless named.
struct Cht3DSettings {
    uint8_t elevation; // degrees 0-85
    uint8_t rotation;  // degrees 5-85
    uint8_t light;     // CHT_LIGHT_LEFT or CHT_LIGHT_RIGHT
    uint8_t platform;  // 0 none, 1 small, 2 medium, 3 large
    uint16_t left_wall_fill, spare_fill, platform_front_fill, platform_right_fill, platform_top_fill;
    uint16_t face_edge;
    uint8_t row_gap;            // percent 0-100
    uint8_t label_flags;        // bit 0: the category labels are measured in their own style's size
    uint16_t depth_label_style; // the category labels' style as the 3D fit measured them
    int32_t label_overhang;     // how far turned category labels hang below the box (device units)

    // The projection steps: 1/8 device unit per percent of a slot or row.
    int32_t category_step_x, category_step_y, depth_step_x, depth_step_y;
    int32_t flat_lift;   // elevation 0: the lift of the flat view
    int32_t wall_height; // the extent of the value direction
    int32_t categories_per_slot;
    int32_t platform_thickness;
    int32_t category_count; // the categories laid out
    int32_t rows;           // depth rows counted over the series, 0 none
    uint8_t gap;            // the cluster gap percent the box was fitted with
    bool depth_effect;      // the fixed oblique view
    bool horizontal;        // categories run up the device
};

// The chart's record; null when it has none (or no memory was left).
Cht3DSettings *ch3DView(const ChtInstance *chart);
// Makes the record (when missing) and reads the stored settings into it:
// 0 or 333.
int32_t chMake3DSettings(ChtInstance *chart);
// Whether the chart is laid out as a 3D box (3D view or depth effect, an
// axis chart).
bool chIs3DBoxChart(const ChtInstance *chart);

// The depth row of each series (-1: not laid out, no data) in series
// order from the back: an area or line series takes a row of its own
// (stacked ones share theirs with the next of their kind on the same value
// axis), an unstacked bar series one unless bars share a row (the chart
// flag), stacked bars stand in the row in hand. The rows counted.
int32_t chSeries3DRows(ChtInstance *chart, int32_t rows[CHT_SERIES_COUNT]);

// ceil(categories / categories per slot); the depth rows, at least 1.
int32_t chCategorySlotCount(const Cht3DSettings &view);
int32_t chDepthRowCount(const Cht3DSettings &view);
// The platform's thickness for a data area `height` device units high on
// a frame (0 with the depth effect, on a low data area, for no platform).
int32_t chPlatformThickness(const Cht3DSettings &view, int32_t height, const ChtRect32 &frame);
// The category vector (out[0], out[1]) and the depth vector (out[2],
// out[3]) for an elevation and rotation in degrees.
void chProjectionVectors(int32_t out[4], int32_t elevation, int32_t rotation, bool depth_effect);
// The box fitted into a data area w x h: the scale as out[0] / out[1] and
// the wall height.
struct Cht3DFit {
    int32_t numerator, denominator;
    int32_t wall_height;
};
Cht3DFit chFit3DBox(const Cht3DSettings &view, const int32_t vectors[4], int32_t w, int32_t h);
// The projection steps, categories per slot and flat-view lift for a data
// area w x h (device units).
void ch3DProjectionOn(Cht3DSettings *view, int32_t w, int32_t h);
// The same for the chart's data area as laid out.
void chCompute3DProjection(ChtInstance *chart);
// The box's extent across and up (device units; up without the walls),
// each held within +-CHT_3D_EXTENT_LIMIT.
constexpr int64_t CHT_3D_EXTENT_LIMIT = int64_t(1) << 24;
struct Cht3DExtent {
    int32_t cat_x, cat_y;     // all slots along the category direction
    int32_t depth_x, depth_y; // all rows along the depth direction
};
Cht3DExtent ch3DExtent(const Cht3DSettings &view);
// The margins that centre the box in a w x h data area; false (nothing to
// move) when it does not fit.
bool ch3DBoxMargins(const Cht3DSettings &view, int32_t w, int32_t h, int32_t *mx, int32_t *my);
// Centres the box in the chart's data area as laid out: the plot and the
// data area move in by the margins on each side. False, nothing moved,
// without a record or slots or when the box does not fit.
bool chCentre3DBox(ChtInstance *chart);

// The box on the device (y down): the floor's front corner at the first
// category, the vectors of all slots, of all rows (front to back) and of
// one unit of height (up a vertical chart's walls, rightward in a
// horizontal one's), the walls' height and the platform's thickness (below
// the floor, against the height).
struct Cht3DBox {
    ChtPoint32 origin;
    ChtPoint32 cat, depth, up;
    int32_t wall, platform;
};
Cht3DBox ch3DBox(const ChtInstance *chart, const Cht3DSettings &view);
// A point moved by steps of the box's vectors.
inline ChtPoint32 ch3DMove(ChtPoint32 p, ChtPoint32 v, int32_t times = 1) {
    return {p.x + v.x * times, p.y + v.y * times};
}

// The layout's 3D step, after the axis frame: settings read, rows
// counted, steps computed and the box centred in the data area. 0 or 333.
int32_t chLayout3DView(ChtInstance *chart);
// The category labels of a 3D chart measured against the box (axis 0) or
// the value axes' label band made the wall's height (1, 2). The labels,
// measured at 10 points, may overhang the slots they stand under; the
// automatic placement of labels too wide for their slots on a steep box
// turns them a quarter. Turned labels take a band as deep as the largest
// overhang (at most 3/5 of the data area: the record's label overhang)
// and the box's rise. 0.
int32_t chFit3DCategoryLabels(ChtInstance *chart, int32_t axis);

// The category labels' reduction step while their line is taller than a
// slot's rise: the labels are kept at the measuring size, so it never
// changes the style and answers false (no change).
bool chLabelShrinkStep(ChtInstance *chart, uint16_t *style);

// An axis's ends on the box (device units): the category axis (0) along
// the platform's front edge, the value axis (1) along the left wall's
// front edge, the second value axis (2) along the back wall's far edge.
void chPlace3DAxisOrigin(ChtInstance *chart, int32_t axis);

// The point a vertical 3D chart's category label at `unit` (0..32767 along
// the category axis) hangs from, in device units: a fixed gap below the
// category axis's start on the platform's front edge, moved by the stored
// label offsets times the label's share of the axis.
ChtPoint32 ch3DCategoryLabelPoint(const ChtInstance *chart, int32_t unit);
// How far (device units) the lowest category label of a vertical 3D chart
// would hang below the label band of the axis frame once the box is
// centred in the data area; 0 or less when they all fit, 0 when no labels
// are drawn there.
int32_t ch3DLabelsBelowBand(ChtInstance *chart);
