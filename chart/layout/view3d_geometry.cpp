// The 3D view's geometry (view3d.h).
#include "chart/layout/view3d.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "chart/core/engine.h"
#include "chart/layout/axis_frame.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/series_records.h"
#include "chart/layout/tick_marks.h"
#include "chart/store/chart_style_fields.h"
#include "chart/store/record_io.h"
#include "chart/style/default_styles.h"
#include "zglo11/zglo11_elements.h"

namespace {

// The fixed gap between the box's front edge and its category labels
// (layout units), and how often the data area gives up room to them.
constexpr int32_t kLabelGapUnits = 2;
constexpr int kLabelRoomPasses = 4;

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr int32_t kLowestElevation = 5; // elevations below 6 are computed as 5
constexpr int32_t kLowPlot = 30;        // a data area this high or lower has no platform
constexpr int32_t kPlatformUnits[4] = {0, 1000, 1400, 1800};
constexpr int32_t kSmallestStep = 16; // categories are grouped below this step
constexpr int32_t kStepFloor = 8;     // a negative step becomes this
constexpr uint8_t kLightBits = 0xF0, kPlatformBits = 0x0F;
// The kept 3D record: face fills from byte 4 (left wall, spare, platform
// front, right and top), the face edge at byte 14.
constexpr uint32_t kFaceFills = 4, kFaceEdge = 14;
constexpr uint16_t kDefaultFill = 0x2000, kDefaultEdge = 0x1000;
constexpr uint16_t kBarsShareRow = 0x0800; // chart flags: unstacked bars in one row
constexpr uint16_t kStackLines = 0x80, kStackBars = 0x40, kStackAreas = 0x20;
constexpr uint8_t kCategoriesFlat = 0x01; // the category axis's first attribute

int16_t Keep16(int32_t v) { return int16_t(v); }

constexpr int64_t kStepLimit = int64_t(1) << 20;
int32_t Bounded(int64_t v, int64_t limit) { return int32_t(std::clamp(v, -limit, limit)); }

bool Stacked(const ChtInstance *chart, uint8_t kind) {
    const uint16_t f = chart->style_flags;
    return (kind == CHT_PLOT_LINE && (f & kStackLines)) || (kind == CHT_PLOT_BAR && (f & kStackBars)) ||
           (kind == CHT_PLOT_AREA && (f & kStackAreas));
}

// The data area's extent on the device.
ChtPoint32 DataAreaSize(const ChtInstance *chart) {
    const ChtRect32 d = chUnitsRectToDevice({chart->data_rect.x, chart->data_rect.y},
                                            {chart->data_rect.w, chart->data_rect.h}, chart->element_list.frame);
    return {d.right - d.left, d.bottom - d.top};
}

// A face style (0-4) of the kept record; while the chart's face styles
// have not been made, the look they are made with.
uint16_t FaceStyle(ChtInstance *chart, const uint8_t *body, int32_t face) {
    const uint16_t id = body ? chGet16(body + kFaceFills + 2 * uint32_t(face)) : 0;
    if (id)
        return id;
    uint16_t made = kDefaultFill;
    if (chart->style_pool && chMakeDefault3DFace(chart->style_pool, face, &made) != CHT_OK)
        made = kDefaultFill;
    return made;
}

} // namespace

Cht3DSettings *ch3DView(const ChtInstance *chart) { return static_cast<Cht3DSettings *>(chart->view3d); }

bool chIs3DBoxChart(const ChtInstance *chart) {
    if (!(ch3DFlags(chart) & CHT_3D_MODE))
        return false;
    const uint8_t k = chart->kind;
    return k != CHT_KIND_PIE && k != CHT_KIND_SCATTER && k != CHT_KIND_RADAR && k != CHT_KIND_NUMBER_GRID;
}

int32_t chMake3DSettings(ChtInstance *chart) {
    auto *view = ch3DView(chart);
    if (!view) {
        view = static_cast<Cht3DSettings *>(chMEM_ALLOC(sizeof(Cht3DSettings)));
        if (!view)
            return CHT_ERR_NO_MEMORY;
        std::memset(view, 0, sizeof *view);
        chart->view3d = view;
    }
    // The stored settings, or a new chart's defaults when there are none.
    const uint8_t *body = ch3DSettings(chart, false);
    view->elevation = body ? body[CHT_3D_ELEVATION] : 15;
    view->rotation = body ? body[CHT_3D_ROTATION] : 30;
    const uint8_t lp = body ? body[CHT_3D_LIGHT_PLATFORM] : uint8_t(CHT_LIGHT_LEFT | 2);
    view->light = (lp & kLightBits) == CHT_LIGHT_RIGHT ? CHT_LIGHT_RIGHT : CHT_LIGHT_LEFT;
    view->platform = lp & kPlatformBits;
    view->row_gap = body ? body[CHT_3D_ROW_GAP] : 0;
    view->left_wall_fill = FaceStyle(chart, body, 0);
    view->spare_fill = FaceStyle(chart, body, 1);
    view->platform_front_fill = FaceStyle(chart, body, 2);
    view->platform_right_fill = FaceStyle(chart, body, 3);
    view->platform_top_fill = FaceStyle(chart, body, CHT_3D_FACE_TOP);
    const uint16_t edge = body ? chGet16(body + kFaceEdge) : 0;
    view->face_edge = edge ? edge : kDefaultEdge;
    return CHT_OK;
}

int32_t chSeries3DRows(ChtInstance *chart, int32_t rows[CHT_SERIES_COUNT]) {
    int32_t present[CHT_SERIES_COUNT];
    int32_t count = 0;
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
        rows[s] = -1;
        if (chSeriesExists(chart, s))
            present[count++] = s;
    }
    const bool share = chart->style_flags & kBarsShareRow;
    int32_t row = 0;
    for (int32_t i = 0; i < count; ++i) {
        const ChtSeriesRecord *r = chSeriesAt(chart, present[i]);
        const uint8_t kind = chSeriesPlotKind(chart, r);
        rows[present[i]] = row;
        if (kind == CHT_PLOT_BAR) {
            if (!Stacked(chart, kind) && !share)
                ++row;
            continue;
        }
        if (kind != CHT_PLOT_AREA && kind != CHT_PLOT_LINE)
            continue;
        bool with_next = false;
        if (Stacked(chart, kind) && i + 1 < count) {
            const ChtSeriesRecord *n = chSeriesAt(chart, present[i + 1]);
            with_next = chSeriesPlotKind(chart, n) == kind && n->value_axis == r->value_axis;
        }
        if (!with_next)
            ++row;
    }
    return row;
}

int32_t chCategorySlotCount(const Cht3DSettings &v) {
    const int32_t per = v.categories_per_slot > 1 ? v.categories_per_slot : 1;
    return v.category_count > 0 ? (v.category_count + per - 1) / per : 0;
}

int32_t chDepthRowCount(const Cht3DSettings &v) { return v.rows > 0 ? v.rows : 1; }

int32_t chPlatformThickness(const Cht3DSettings &v, int32_t height, const ChtRect32 &frame) {
    if (v.depth_effect || height <= kLowPlot || v.platform > 3)
        return 0;
    return chUnitsToDevice(false, {0, kPlatformUnits[v.platform]}, frame).y;
}

void chProjectionVectors(int32_t out[4], int32_t elevation, int32_t rotation, bool depth_effect) {
    if (depth_effect) {
        out[0] = 100, out[1] = 0, out[2] = 8, out[3] = 14;
        return;
    }
    const double e = elevation * kRadiansPerDegree, r = rotation * kRadiansPerDegree;
    const int16_t cx = Keep16(int32_t(std::cos(r) * 100.0));
    const int16_t dx = Keep16(int32_t(std::sin(r) * 100.0));
    out[0] = cx;
    out[1] = Keep16(int32_t(std::sin(e) * dx));
    out[2] = dx;
    out[3] = Keep16(int32_t(std::sin(e) * cx));
}

Cht3DFit chFit3DBox(const Cht3DSettings &v, const int32_t vec[4], int32_t w, int32_t h) {
    const int64_t gap = int64_t(v.gap) + 100;
    const int64_t depth = v.depth_effect ? 100 : int64_t(v.row_gap) + 100;
    const int64_t n = chCategorySlotCount(v), rows = chDepthRowCount(v);
    if (v.depth_effect && v.horizontal)
        std::swap(w, h);
    const uint32_t reserve = std::max<uint32_t>(uint32_t(h) / 5u, 5u);
    const int64_t usable = int64_t(h) - v.platform_thickness;
    const int64_t available = usable > int64_t(reserve) ? usable - reserve : 0;
    const int64_t across = (rows * depth * vec[2] + n * gap * vec[0]) / 100;
    const int64_t up = (rows * depth * vec[3] + n * gap * vec[1]) / 100;
    // Both quotients in single precision, as the fit always compared them.
    const float by_width = across > 0 ? float(w) / float(across) : HUGE_VALF;
    const float by_height = up > 0 ? float(available) / float(up) : HUGE_VALF;
    Cht3DFit fit = {};
    if (by_width < by_height) {
        fit.numerator = w;
        fit.denominator = int32_t(across);
        fit.wall_height = int32_t(available - up * w / across + reserve);
    } else {
        fit.numerator = int32_t(available);
        fit.denominator = up > 0 ? int32_t(up) : 1;
        fit.wall_height = int32_t(reserve);
    }
    return fit;
}

void ch3DProjectionOn(Cht3DSettings *v, int32_t w, int32_t h) {
    v->categories_per_slot = 1;
    v->category_step_x = v->category_step_y = v->depth_step_x = v->depth_step_y = 0;
    v->flat_lift = v->wall_height = 0;
    if (chCategorySlotCount(*v) == 0 || w <= 0 || h <= 0)
        return;
    int32_t vec[4];
    chProjectionVectors(vec, v->elevation < 6 ? kLowestElevation : v->elevation, v->rotation, v->depth_effect);
    int32_t main_cat = 0, cross_cat = 0, main_depth = 0, cross_depth = 0;
    for (;;) {
        const Cht3DFit fit = chFit3DBox(*v, vec, w, h);
        v->wall_height = fit.wall_height;
        const auto step = [&](int32_t c) { return int32_t(int64_t(c) * fit.numerator * 8 / fit.denominator); };
        main_cat = step(vec[0]), cross_cat = step(vec[1]);
        main_depth = step(vec[2]), cross_depth = step(vec[3]);
        if (main_cat < kSmallestStep && v->categories_per_slot < v->category_count) {
            ++v->categories_per_slot;
            continue;
        }
        if (main_cat < 0)
            main_cat = kStepFloor;
        if (cross_cat < 0 && !v->depth_effect)
            cross_cat = kStepFloor;
        if (main_depth < 0)
            main_depth = kStepFloor;
        if (cross_depth < 0)
            cross_depth = kStepFloor;
        break;
    }
    v->flat_lift = 0;
    if (v->elevation == 0) {
        v->flat_lift = cross_depth / 8;
        cross_depth = 0;
    }
    if (v->depth_effect) {
        const int64_t extent = v->horizontal ? h : w;
        const int64_t slots = chCategorySlotCount(*v), gap = int64_t(v->gap) + 100;
        main_cat =
            int32_t((800 * extent - int64_t(chDepthRowCount(*v)) * (v->row_gap + 100) * main_depth) / (slots * gap));
    }
    // Settings no chart takes (a stored elevation or rotation beyond its
    // range) give steps no box fits; they are held where the box's corners
    // stay far within 32 bits.
    main_cat = Bounded(main_cat, kStepLimit), cross_cat = Bounded(cross_cat, kStepLimit);
    main_depth = Bounded(main_depth, kStepLimit), cross_depth = Bounded(cross_depth, kStepLimit);
    v->wall_height = std::clamp(v->wall_height, 0, h);
    if (v->horizontal) {
        v->category_step_y = main_cat, v->category_step_x = cross_cat;
        v->depth_step_y = main_depth, v->depth_step_x = cross_depth;
    } else {
        v->category_step_x = main_cat, v->category_step_y = cross_cat;
        v->depth_step_x = main_depth, v->depth_step_y = cross_depth;
    }
}

Cht3DExtent ch3DExtent(const Cht3DSettings &v) {
    const int64_t cat = int64_t(chCategorySlotCount(v)) * (int64_t(v.gap) + 100);
    const int64_t depth = int64_t(chDepthRowCount(v)) * (v.depth_effect ? 100 : int64_t(v.row_gap) + 100);
    return {Bounded(cat * v.category_step_x / 800, CHT_3D_EXTENT_LIMIT),
            Bounded(cat * v.category_step_y / 800, CHT_3D_EXTENT_LIMIT),
            Bounded(depth * v.depth_step_x / 800, CHT_3D_EXTENT_LIMIT),
            Bounded(depth * v.depth_step_y / 800, CHT_3D_EXTENT_LIMIT)};
}

bool ch3DBoxMargins(const Cht3DSettings &v, int32_t w, int32_t h, int32_t *mx, int32_t *my) {
    // The extents summed before the one division, as the box was fitted.
    const int64_t cat = int64_t(chCategorySlotCount(v)) * (int64_t(v.gap) + 100);
    const int64_t depth = int64_t(chDepthRowCount(v)) * (int64_t(v.row_gap) + 100);
    const int64_t across = (cat * v.category_step_x + depth * v.depth_step_x) / 800;
    const int64_t up = (cat * v.category_step_y + depth * v.depth_step_y) / 800;
    // A horizontal chart's walls and platform stand across, not up.
    const int64_t stand = int64_t(v.wall_height) + v.platform_thickness;
    const int64_t x = (w - across - (v.horizontal ? stand : 0)) / 2;
    const int64_t y = (h - up - (v.horizontal ? 0 : stand)) / 2;
    if (x < 0 || y < 0)
        return false;
    *mx = int32_t(x), *my = int32_t(y);
    return true;
}

int32_t chLayout3DView(ChtInstance *chart) {
    if (!chIs3DBoxChart(chart))
        return CHT_OK;
    const int32_t rc = chMake3DSettings(chart);
    if (rc)
        return rc;
    Cht3DSettings *v = ch3DView(chart);
    const ChtRect32 &frame = chart->element_list.frame;
    int32_t rows[CHT_SERIES_COUNT];
    v->rows = chSeries3DRows(chart, rows);
    v->category_count = chart->category_count;
    v->gap = chart->bar_gap;
    v->depth_effect = (ch3DFlags(chart) & CHT_3D_MODE) == CHT_3D_DEPTH;
    v->horizontal = !(chart->axes[0].attr[0] & kCategoriesFlat);
    const ChtPoint32 size = DataAreaSize(chart);
    v->platform_thickness = chPlatformThickness(*v, size.y, frame);
    chCompute3DProjection(chart);
    // The categories stand in the middle of their slots.
    chart->first_category_pos = chCategoryMargin(true, true, chart->category_count, chart->first_category_pos);
    const auto fit_labels = [&] {
        for (int32_t axis = 0; axis < CHT_AXIS_COUNT; ++axis)
            chFit3DCategoryLabels(chart, axis);
    };
    fit_labels();
    // Turned category labels hang from their ticks below an upright box:
    // the data area gives up what the lowest of them needs, the box is
    // fitted again and its labels with it.
    const ChtAxisLayout &x = chart->axes[0].layout;
    const int32_t more = chDeviceToUnits({0, v->label_overhang}, frame).y;
    if (chLabelTurned(chLabelPlacement(chart->axes[0])) && !v->horizontal && chart->axis_shown[0] &&
        (x.text_shown & CHT_AXIS_LABELS_SHOWN) && more > 0 && more < chart->data_rect.h) {
        chart->data_rect.h -= more;
        v->platform_thickness = chPlatformThickness(*v, DataAreaSize(chart).y, frame);
        chCompute3DProjection(chart);
        fit_labels();
    }
    // The category labels hang from the box's front edge, each further
    // down by its share of the stored offsets (the edge's drop and a line
    // of text): while the lowest would leave the band the axis frame gave
    // them, above the axis title, the data area gives up the rest and the
    // box and its labels are fitted again.
    for (int pass = 0; pass < kLabelRoomPasses; ++pass) {
        const int32_t below = ch3DLabelsBelowBand(chart);
        const int32_t less = chDeviceToUnits({0, below}, frame).y + (below > 0 ? 1 : 0);
        if (below <= 0 || less >= chart->data_rect.h)
            break;
        chart->data_rect.h -= less;
        v->platform_thickness = chPlatformThickness(*v, DataAreaSize(chart).y, frame);
        chCompute3DProjection(chart);
        fit_labels();
    }
    chCentre3DBox(chart);
    return CHT_OK;
}

ChtPoint32 ch3DCategoryLabelPoint(const ChtInstance *chart, int32_t unit) {
    const Cht3DSettings *v = ch3DView(chart);
    if (!v)
        return {0, 0};
    const Cht3DBox b = ch3DBox(chart, *v);
    const ChtPoint32 start = ch3DMove(b.origin, b.up, -b.platform);
    const int32_t *offset = chart->axes[0].layout.label_offset;
    const int64_t u = std::clamp(unit, 0, CHT_UNITS);
    const ChtUnitPoint d = chUnitsToDevice(
        false, {int32_t(offset[0] * u / CHT_UNITS), int32_t(offset[1] * u / CHT_UNITS) + kLabelGapUnits},
        chart->element_list.frame);
    return {start.x + d.x, start.y + d.y};
}

int32_t ch3DLabelsBelowBand(ChtInstance *chart) {
    const Cht3DSettings *v = ch3DView(chart);
    const ChtAxisRecord &axis = chart->axes[0];
    const ChtLayoutHooks &hooks = chLayoutHooks();
    if (!v || v->horizontal || !chart->axis_shown[0] || !(axis.layout.text_shown & CHT_AXIS_LABELS_SHOWN) ||
        !hooks.label_size || chart->category_count <= 0)
        return 0;
    const ChtRect32 &frame = chart->element_list.frame;
    // Where the box will stand once centred in the data area.
    const ChtPoint32 size = DataAreaSize(chart);
    int32_t mx = 0, my = 0;
    if (!ch3DBoxMargins(*v, size.x, size.y, &mx, &my))
        my = 0;
    const ChtRect32 band = chUnitRectToDevice(chart, axis.layout.label_rect);
    const int32_t step = std::max(chLabelStep(chart, axis), 1);
    const int32_t rise = chLabelPlacement(axis) == CHT_LABEL_STAGGERED ? 2 : 1;
    int32_t lowest = INT32_MIN;
    for (int32_t i = 0; i < chart->category_count; i += step) {
        const int32_t unit = chCategoryToAxisUnits(true, chart->category_count, chart->first_category_pos, i);
        const ChtPoint32 at = ch3DCategoryLabelPoint(chart, unit);
        const ChtPoint32 box = hooks.label_size(chart, &axis, i);
        const int32_t h = chUnitsToDevice(false, {0, box.y}, frame).y;
        lowest = std::max(lowest, at.y + my + rise * h);
    }
    return lowest == INT32_MIN ? 0 : lowest - band.bottom;
}

void chCompute3DProjection(ChtInstance *chart) {
    if (Cht3DSettings *v = ch3DView(chart)) {
        const ChtPoint32 size = DataAreaSize(chart);
        ch3DProjectionOn(v, size.x, size.y);
    }
}

bool chCentre3DBox(ChtInstance *chart) {
    const Cht3DSettings *v = ch3DView(chart);
    const ChtPoint32 size = DataAreaSize(chart);
    int32_t mx = 0, my = 0;
    if (!v || chCategorySlotCount(*v) == 0 || !ch3DBoxMargins(*v, size.x, size.y, &mx, &my))
        return false;
    const ChtUnitPoint m = chDeviceToUnits({mx, my}, chart->element_list.frame);
    for (ChtUnitRect *r : {&chart->plot_rect, &chart->data_rect}) {
        r->x += m.x, r->y += m.y;
        r->w -= 2 * m.x, r->h -= 2 * m.y;
    }
    return true;
}

Cht3DBox ch3DBox(const ChtInstance *chart, const Cht3DSettings &v) {
    const ChtRect32 d = chUnitsRectToDevice({chart->data_rect.x, chart->data_rect.y},
                                            {chart->data_rect.w, chart->data_rect.h}, chart->element_list.frame);
    const Cht3DExtent e = ch3DExtent(v);
    Cht3DBox b = {};
    b.cat = {e.cat_x, e.cat_y};
    b.depth = {e.depth_x, -e.depth_y};
    b.wall = v.wall_height;
    b.platform = v.platform_thickness;
    if (v.horizontal) {
        // Turned a quarter: the floor on the left, the walls at the top
        // (the first category) and at the back.
        b.up = {1, 0};
        b.origin = {d.left + b.platform, d.top + e.depth_y};
    } else {
        b.up = {0, -1};
        b.origin = {d.left, d.top + e.depth_y + b.wall};
    }
    return b;
}

void chPlace3DAxisOrigin(ChtInstance *chart, int32_t axis) {
    const Cht3DSettings *v = ch3DView(chart);
    if (!v || axis < 0 || axis >= CHT_AXIS_COUNT)
        return;
    const Cht3DBox b = ch3DBox(chart, *v);
    ChtAxisDevice &dv = chart->axes[axis].device;
    if (axis == 0) {
        // A horizontal chart's labels stand off their ticks across, not
        // down: the offset down moves over (once, however often placed).
        int32_t *offset = chart->axes[0].layout.label_offset;
        if (v->horizontal && offset[1] != 0)
            offset[0] = offset[1], offset[1] = 0;
        dv.start = ch3DMove(b.origin, b.up, -b.platform);
        dv.end = ch3DMove(dv.start, b.cat);
    } else {
        // A horizontal chart's value axis runs along the floor's far end,
        // beside the labels the axis frame placed below the plot; the
        // second value axis stands on the back wall's far edge.
        if (axis == 2)
            dv.start = ch3DMove(ch3DMove(b.origin, b.cat), b.depth);
        else
            dv.start = v->horizontal ? ch3DMove(b.origin, b.cat) : b.origin;
        dv.end = ch3DMove(dv.start, b.up, b.wall);
    }
    dv.length = dv.start.x == dv.end.x ? dv.end.y - dv.start.y : dv.end.x - dv.start.x;
}
