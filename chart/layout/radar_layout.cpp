// The radar chart's settings, layout and shared geometry (radar_layout.h).
#include "chart/layout/radar_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "chart/data/range_cursor.h"
#include "chart/style/default_styles.h"
#include "chart/style/text_measure.h"
#include "chart/core/engine.h"
#include "chart/layout/axis_frame.h"
#include "chart/layout/axis_scale.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/series_records.h"
#include "chart/layout/tick_marks.h"
#include "chart/layout/value_ranges.h"
#include "chart/store/chart_style_fields.h"
#include "chart/store/record_io.h"
#include "chart/store/stored_objects.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kFullTurn = 3600;
constexpr int32_t kQuarterTurn = 900;
constexpr uint8_t kGridBits = 0x0C;   // major and minor gridlines of an axis's flags
constexpr int32_t kNoResolution = 30; // half an inch of a device that reports none
constexpr uint8_t kLabelKinds = CHT_RADAR_LABEL_NAME | CHT_RADAR_LABEL_VALUE | CHT_RADAR_LABEL_PERCENT;

// The sine and cosine of the last angle used.
struct AngleCache {
    int32_t angle = std::numeric_limits<int32_t>::min();
    double sine = 0.0, cosine = 1.0;
};
AngleCache g_angle;

int16_t Trunc16(double v) {
    if (!std::isfinite(v))
        return 0;
    v = std::trunc(v);
    return int16_t(
        std::clamp(v, double(std::numeric_limits<int16_t>::min()), double(std::numeric_limits<int16_t>::max())));
}

ChtRadarSettings *Settings(const ChtInstance *chart) { return static_cast<ChtRadarSettings *>(chart->radar_data); }

void FreeAxisRecords(ChtRadarSettings *s) {
    if (s->axes)
        chMEM_FREE(s->axes);
    s->axes = nullptr;
    s->axis_records = 0;
}

// Where a spoke's own axis record keeps its settings in the chart stream:
// its axis record (index 3 + spoke) among the kept radar axes.
constexpr uint32_t kFirstRadarAxis = 3;
constexpr uint32_t kVersionValues = 20; // the scale values at their places
constexpr uint32_t kAxisFlags = 1, kAxisScale = 2, kAxisAuto = 3, kAxisMarks = 4;
constexpr uint32_t kAxisMajorStep = 34, kAxisMinorStep = 42, kAxisMaximum = 51, kAxisMinimum = 59;
constexpr uint8_t kScaleTypeFlagBit = 0x10;

// The place of a spoke's kept axis record in the kept list, -1 for none.
int32_t KeptAxisAt(const ChtStoredObjects *stored, int32_t spoke) {
    if (!stored)
        return -1;
    const ChtVarList &list = stored->kept[CHT_KEPT_RADAR_AXES];
    for (uint32_t i = 0; i < list.count; ++i) {
        const auto *item = static_cast<const uint8_t *>(chVarListItem(const_cast<ChtVarList *>(&list), i));
        if (chGet16(item) == CHT_REC_AXIS && chVarListItemSize(&list, i) > 2 &&
            item[2] == kFirstRadarAxis + uint32_t(spoke))
            return int32_t(i);
    }
    return -1;
}

// The settings a spoke's kept axis record carries (as the chart stream's
// reader takes them into an axis): its flags, scale type, automatic bits,
// tick placements, intervals and limits. The styles stay the value axis's.
void ApplyKeptAxis(ChtInstance *chart, int32_t spoke, ChtAxisRecord *axis) {
    const ChtStoredObjects *stored = chart->stored_objects;
    const int32_t at = KeptAxisAt(stored, spoke);
    if (at >= 0) {
        const ChtVarList &list = stored->kept[CHT_KEPT_RADAR_AXES];
        const auto *item = static_cast<const uint8_t *>(chVarListItem(const_cast<ChtVarList *>(&list), uint32_t(at)));
        const uint32_t length = chVarListItemSize(&list, uint32_t(at)) - 2;
        const uint8_t *b = item + 2;
        if (length > kAxisFlags)
            axis->layout.text_shown = b[kAxisFlags];
        if (length > kAxisScale)
            axis->scale.scale_kind = uint8_t(b[kAxisScale] & ~kScaleTypeFlagBit);
        if (length > kAxisAuto)
            axis->scale.auto_flags = b[kAxisAuto];
        if (length > kAxisMarks) {
            axis->major_mark = b[kAxisMarks] & 0x0F;
            axis->minor_mark = uint8_t(b[kAxisMarks] >> 4);
        }
        const bool values = stored->version == 0 || stored->version >= kVersionValues;
        if (values && length >= kAxisMinorStep + 8) {
            axis->scale.user_major_step = chGetReal(b + kAxisMajorStep);
            axis->scale.user_minor_step = chGetReal(b + kAxisMinorStep);
        }
        if (values && length >= kAxisMinimum + 8) {
            axis->scale.user_maximum = chGetReal(b + kAxisMaximum);
            axis->scale.user_minimum = chGetReal(b + kAxisMinimum);
        }
    }
}

// A spoke's own record: a copy of the value axis with the settings of its
// kept record; no stacks or cached blocks of its own, no gridlines.
void MakeSpokeAxis(ChtInstance *chart, int32_t spoke, ChtAxisRecord *to) {
    *to = chart->axes[1];
    for (ChtStackTable &t : to->stacks)
        t = {};
    ApplyKeptAxis(chart, spoke, to);
    to->layout.text_shown = uint8_t(to->layout.text_shown & ~kGridBits);
}

// The own axis records of independent scales, one per spoke; existing
// records are kept when the array grows or shrinks.
int32_t BuildAxisRecords(ChtInstance *chart, ChtRadarSettings *s) {
    if (!s->independent) {
        if (s->axis_records) {
            FreeAxisRecords(s);
            s->rebuild = 1;
        }
        return CHT_OK;
    }
    const int32_t n = s->axis_count;
    if (s->rebuild || n != s->axis_records) {
        auto *axes =
            static_cast<ChtAxisRecord *>(chMEM_ALLOC(uint32_t(sizeof(ChtAxisRecord) * size_t(std::max(n, 1)))));
        if (!axes)
            return CHT_ERR_NO_MEMORY;
        for (int32_t i = 0; i < n; ++i) {
            if (i < s->axis_records && !s->rebuild)
                axes[i] = s->axes[i];
            else
                MakeSpokeAxis(chart, i, &axes[i]);
        }
        FreeAxisRecords(s);
        s->axes = axes;
        s->axis_records = n;
        s->rebuild = 1; // made
    }
    // Each spoke scaled from its own values.
    std::vector<double> low(size_t(n), 0.0), high(size_t(n), 0.0);
    chCategoryExtremes(chart, n, low.data(), high.data());
    const ChtScaleChart c = chScaleChartOf(chart, 1);
    for (int32_t i = 0; i < n; ++i) {
        double lo = low[size_t(i)], hi = high[size_t(i)];
        if (lo >= CHT_NO_LOW)
            lo = std::min(0.0, hi);
        ChtAxisScale &scale = s->axes[i].scale;
        scale.axis_number = 1;
        if (!chComputeAxisScale(&scale, c, lo, hi, 0))
            chart->layout_state |= CHT_LAYOUT_SCALE_FAILED;
    }
    return CHT_OK;
}

uint16_t SeriesKinds(ChtInstance *chart) {
    uint16_t kinds = 0;
    for (int32_t i = 0; i < CHT_SERIES_COUNT; ++i) {
        const ChtSeriesRecord *r = chSeriesAt(chart, i);
        if (!r || !r->has_data || (r->flags & CHT_SERIES_HIDDEN))
            continue;
        const uint8_t k = chSeriesPlotKind(chart, r);
        const bool labels = r->show_labels & kLabelKinds;
        const bool percent = r->show_labels & CHT_RADAR_LABEL_PERCENT;
        if (k & CHT_PLOT_AREA)
            kinds |= uint16_t(CHT_RADAR_AREAS | (labels ? CHT_RADAR_AREA_LABELS : 0) |
                              (percent ? CHT_RADAR_AREA_PERCENT : 0));
        else if (k & CHT_PLOT_LINE)
            kinds |= uint16_t(CHT_RADAR_LINES | (labels ? CHT_RADAR_LINE_LABELS : 0) |
                              (percent ? CHT_RADAR_LINE_PERCENT : 0));
    }
    const uint16_t flags = chChartFlags(chart);
    if (flags & CHT_FLAGS_STACK_AREAS)
        kinds |= CHT_RADAR_AREAS_STACKED;
    if (flags & CHT_FLAGS_STACK_LINES)
        kinds |= CHT_RADAR_LINES_STACKED;
    return kinds;
}

// The per-spoke sums of the series of one plot kind.
void SumTotals(ChtInstance *chart, uint8_t kind, int32_t n, ChtRadarTotals *totals) {
    *totals = {};
    for (int32_t i = 0; i < CHT_SERIES_COUNT; ++i) {
        const ChtSeriesRecord *r = chSeriesAt(chart, i);
        if (!r || !r->has_data || (r->flags & CHT_SERIES_HIDDEN) || !(chSeriesPlotKind(chart, r) & kind))
            continue;
        ChtRangeCursor c = {};
        if (!init_range_cursor(CHT_ITEM_SERIES_FIRST + r->number, 0, 0, &c))
            continue;
        double v = 0.0;
        for (int32_t k = 0; k < n && chNextSeriesValue(&c, false, &v); ++k)
            if (v != CHT_MISSING_VALUE)
                (v > 0.0 ? totals->positive[k] : totals->negative[k]) += v;
        end_range_cursor(&c);
    }
}

int32_t FontHeight(uint16_t style) {
    ChtTextMeasure m = {};
    chMeasureText("X", style, &m);
    return m.height;
}

// The room the category labels take around the radar (device units): how
// far the labels reach beyond the spoke ends on each side.
ChtRect32 LabelRoom(ChtInstance *chart, const ChtRadarSettings &s) {
    ChtRect32 room = {-1, -1, 1, 1};
    const ChtAxisRecord &categories = chart->axes[0];
    if (!(categories.layout.text_shown & CHT_AXIS_LABELS_SHOWN))
        return room;
    const uint16_t style = categories.styles.label_text;
    const int32_t d = std::max(2 * FontHeight(style) / 5, 2) + 2;
    const int32_t step = chLabelStep(chart, categories);
    for (int32_t i = 0; i < s.axis_count; i += step) {
        char text[CHT_LABEL_BYTES];
        if (chCategoryLabelText(chart, i + 1, text, sizeof text, 0) <= 0)
            continue;
        ChtTextMeasure m = {};
        chMeasureText(text, style, &m);
        const int32_t angle = chRadarAngle(s, i);
        const ChtPoint32 at = chRadarPoint({0, 0}, d, angle);
        const ChtPoint32 corner = chRadarAnchorByAngle(at.x, at.y, m.width, m.height, angle);
        room.left = std::min(room.left, corner.x);
        room.top = std::min(room.top, corner.y);
        room.right = std::max(room.right, corner.x + m.width);
        room.bottom = std::max(room.bottom, corner.y + m.height);
    }
    return {room.left - d, room.top - d, room.right + d, room.bottom + d};
}

ChtUnitRect ToUnits(const ChtInstance *chart, const ChtRect32 &r) {
    ChtUnitPoint origin, extent;
    chRectToUnits(r, chart->element_list.frame, &origin, &extent);
    return {origin.x, origin.y, extent.x, extent.y};
}

// Centres a length within [from, from + extent) when it is shorter, or
// around the same middle when longer.
void Centre(int32_t *from, int32_t *to, int32_t length) {
    const int32_t middle = *from + (*to - *from) / 2;
    *from = middle - length / 2;
    *to = *from + length;
}

// The plot rectangle less the label room, at least half an inch each way,
// made square; the label rectangle centred on it.
void FitRadar(ChtInstance *chart, ChtRadarSettings *s) {
    const ChtRect32 &frame = chart->element_list.frame;
    const ChtUnitRect &p = chart->plot_rect;
    const ChtRect32 plot = chUnitsRectToDevice({p.x, p.y}, {p.w, p.h}, frame);
    const ChtRect32 room = LabelRoom(chart, *s);
    ChtRect32 r = {plot.left - room.left, plot.top - room.top, plot.right - room.right, plot.bottom - room.bottom};
    const int32_t least = chart->metrics.dpi_x > 0 ? chart->metrics.dpi_x / 2 : kNoResolution;
    if (r.right - r.left < least)
        Centre(&r.left, &r.right, least);
    if (r.bottom - r.top < least)
        Centre(&r.top, &r.bottom, least);
    const int32_t side = std::min(r.right - r.left, r.bottom - r.top);
    Centre(&r.left, &r.right, side);
    Centre(&r.top, &r.bottom, side);
    ChtRect32 labels = {r.left + room.left, r.top + room.top, r.right + room.right, r.bottom + room.bottom};
    const int32_t dx = (r.left + r.right) / 2 - (labels.left + labels.right) / 2;
    const int32_t dy = (r.top + r.bottom) / 2 - (labels.top + labels.bottom) / 2;
    labels = {labels.left + dx, labels.top + dy, labels.right + dx, labels.bottom + dy};
    s->radar_rect = ToUnits(chart, r);
    s->label_rect = ToUnits(chart, labels);
    chart->data_rect = s->radar_rect;
}

} // namespace

ChtRadarSettings *chRadarSettingsOf(ChtInstance *chart, bool make) {
    if (!chart)
        return nullptr;
    if (ChtRadarSettings *s = Settings(chart))
        return s;
    if (!make)
        return nullptr;
    auto *s = static_cast<ChtRadarSettings *>(chMEM_ALLOC(sizeof(ChtRadarSettings)));
    if (!s)
        return nullptr;
    std::memset(static_cast<void *>(s), 0, sizeof *s);
    s->value_axis = CHT_RADAR_VALUE_AXIS;
    s->rebuild = 1;
    chart->radar_data = s;
    chRadarReadSwitches(chart, s);
    return s;
}

void chRadarReadSwitches(ChtInstance *chart, ChtRadarSettings *s) {
    const uint8_t *record = chRadarSettings(chart, false);
    const uint16_t flags = record ? chGet16(record) : 0;
    s->independent = (flags & CHT_RADAR_INDEPENDENT) ? 1 : 0;
    s->label_each = (flags & CHT_RADAR_LABEL_EACH) ? 1 : 0;
    s->polygonal = (flags & CHT_RADAR_POLYGONAL) ? 1 : 0;
    s->label_side = (flags & CHT_RADAR_DISPLAY_A) ? 1 : 0;
    s->counterclockwise = (flags & CHT_RADAR_DISPLAY_B) ? 1 : 0;
}

void chFreeRadarData(ChtInstance *chart) {
    if (!chart)
        return;
    if (ChtRadarSettings *s = Settings(chart)) {
        FreeAxisRecords(s);
        chMEM_FREE(s);
    }
    chart->radar_data = nullptr;
}

ChtAxisRecord *chRadarSpokeAxis(ChtInstance *chart, int32_t spoke) {
    ChtRadarSettings *s = chart && chart->kind == CHT_KIND_RADAR ? Settings(chart) : nullptr;
    if (!s || !s->independent || !s->axes || spoke < 0 || spoke >= s->axis_records)
        return nullptr;
    return &s->axes[spoke];
}

int32_t chKeepRadarAxisFlags(ChtInstance *chart, int32_t spoke, uint8_t flags) {
    ChtStoredObjects *stored = chStoredObjects(chart);
    if (!stored || spoke < 0 || spoke >= CHT_RADAR_MAX_AXES)
        return CHT_ERR_NO_MEMORY;
    const int32_t at = KeptAxisAt(stored, spoke);
    if (at < 0) {
        // A record of the axis's number and flags alone: the rest of the
        // spoke's settings stay the value axis's.
        const uint8_t body[2] = {uint8_t(kFirstRadarAxis + uint32_t(spoke)), flags};
        return chKeepRecord(stored, CHT_KEPT_RADAR_AXES, CHT_REC_AXIS, body, sizeof body) == 0 ? CHT_OK
                                                                                               : CHT_ERR_NO_MEMORY;
    }
    ChtVarList &list = stored->kept[CHT_KEPT_RADAR_AXES];
    auto *item = static_cast<uint8_t *>(chVarListItem(&list, uint32_t(at)));
    if (chVarListItemSize(&list, uint32_t(at)) < 2 + 1 + kAxisFlags) {
        item = static_cast<uint8_t *>(chVarListResizeItem(&list, uint32_t(at), 2 + 1 + kAxisFlags));
        if (!item)
            return CHT_ERR_NO_MEMORY;
    }
    item[2 + kAxisFlags] = flags;
    return CHT_OK;
}

int32_t chIsRadarIndependentScale(const ChtInstance *chart) {
    if (!chart || chart->kind != CHT_KIND_RADAR)
        return 0;
    const ChtRadarSettings *s = Settings(chart);
    return s && s->independent ? 1 : 0;
}

int32_t chLayoutRadar(ChtInstance *chart) {
    if (!chart || chart->category_count < 1)
        return CHT_OK;
    ChtRadarSettings *s = chRadarSettingsOf(chart, true);
    if (!s)
        return CHT_ERR_NO_MEMORY;
    chRadarReadSwitches(chart, s);
    const int32_t count = std::min(chart->category_count, CHT_RADAR_MAX_AXES);
    if (count != s->axis_count)
        s->rebuild = 1;
    s->axis_count = uint16_t(count);
    const int32_t step = kFullTurn / (count < 2 ? 1 : count);
    s->angle_step = int16_t(s->counterclockwise ? -step : step);
    s->series_kinds = SeriesKinds(chart);
    const int32_t rc = BuildAxisRecords(chart, s);
    if (rc != CHT_OK)
        return rc;
    FitRadar(chart, s);
    if (s->series_kinds & CHT_RADAR_AREA_PERCENT)
        SumTotals(chart, CHT_PLOT_AREA, count, &s->area_totals);
    if (s->series_kinds & CHT_RADAR_LINE_PERCENT)
        SumTotals(chart, CHT_PLOT_LINE, count, &s->line_totals);
    return CHT_OK;
}

ChtAxisRecord *chRadarAxisScale(ChtInstance *chart, int32_t axis, ChtRadarSettings *settings, bool item) {
    if (!chart)
        return nullptr;
    if (!settings || !settings->independent || axis == -1)
        return &chart->axes[1];
    if (item && axis >= CHT_RADAR_AXIS_ITEM)
        axis -= CHT_RADAR_AXIS_ITEM;
    if (axis < 0 || axis >= settings->axis_records || !settings->axes)
        return nullptr;
    return &settings->axes[axis];
}

int32_t chRadarAngle(const ChtRadarSettings &settings, int32_t spoke) {
    if (settings.axis_count < 3)
        return (spoke * kQuarterTurn) % kFullTurn;
    const int32_t a = (spoke * settings.angle_step) % kFullTurn;
    return a < 0 ? a + kFullTurn : a;
}

ChtPoint32 chRadarPoint(ChtPoint32 centre, double radius, int32_t angle) {
    if (angle != g_angle.angle) {
        const double a = angle * kPi / 1800.0;
        g_angle = {angle, std::sin(a), std::cos(a)};
    }
    return {centre.x + Trunc16(radius * g_angle.sine), centre.y - Trunc16(radius * g_angle.cosine)};
}

int32_t chRadarRadius(const ChtAxisScale &scale, double value, int32_t radius, bool descending) {
    double v = value;
    if (scale.scale_kind & CHT_SCALE_LOG) {
        if (!(v > 0.0))
            return 0;
        v = std::log10(v);
    }
    const double range = scale.scale_maximum - scale.scale_minimum;
    if (range == 0.0 || !std::isfinite(v))
        return 0;
    const double rim = double(std::max(radius, 0));
    double r = std::clamp((v - scale.scale_minimum) * radius / range, 0.0, rim);
    if (descending)
        r = rim - r;
    return r < 1.0 ? 0 : int32_t(r);
}

ChtPoint32 chRadarAnchorByAngle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t angle) {
    int32_t a = ((angle + 5) / 10) % 360;
    if (a < 0)
        a += 360;
    int32_t top = y;
    if (a <= 59 || a >= 301)
        top = y - h;
    else if (a <= 84 || (a >= 276 && a <= 300))
        top = y - 2 * h / 3;
    else if (a <= 95 || (a >= 265 && a <= 275))
        top = y - h / 2;
    else if (a <= 120 || (a >= 240 && a <= 264))
        top = y - h / 3;
    int32_t left = x;
    if (a >= 355 || a <= 5 || (a >= 175 && a <= 185))
        left = x - w / 2;
    else if (a >= 186 && a <= 354)
        left = x - w;
    else if (a >= 6 && a <= 174)
        left = x + 1;
    if (a >= 60 && a <= 120)
        left += h / 4;
    else if (a >= 240 && a <= 300)
        left -= h / 4;
    return {left, top};
}

ChtPoint32 chRadarAnchorByOctant(int32_t x, int32_t y, int32_t w, int32_t h, int32_t angle, bool other_side) {
    int32_t d = angle % kFullTurn;
    if (d < 0)
        d += kFullTurn;
    if (other_side)
        d = (d + 1800) % kFullTurn;
    int32_t e = 0, f = 0;
    if (d >= 451 && d < 1350)
        e = -((w - 1) * (d - 450) / 900);
    else if (d >= 1350 && d < 2251)
        e = 1 - w;
    else if (d >= 2251 && d < 3150)
        e = (w - 1) * (d - 3150) / 900;
    if (d >= 1351 && d < 2250)
        f = -((h - 1) * (d - 1350) / 900);
    else if (d >= 2250 && d < 3151)
        f = 1 - h;
    else if (d >= 3151 || d < 450)
        f = (h - 1) * ((d < 450 ? d + kFullTurn : d) - 4050) / 900;
    if (d >= 900 && d <= 1800)
        --f;
    return {x + e, y + f};
}
