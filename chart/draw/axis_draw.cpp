// Axis drawing (axis_draw.h).
#include "chart/draw/axis_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "chart/draw/axis_geometry.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/grid_lines.h"
#include "chart/draw/primitives.h"
#include "chart/draw/text_boxes.h"
#include "chart/core/engine.h"
#include "chart/data/data_sheet.h"
#include "chart/layout/axis_frame.h"
#include "chart/layout/axis_position.h"
#include "chart/layout/chart_texts.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/series_records.h"
#include "chart/layout/tick_marks.h"
#include "chart/layout/view3d.h"
#include "chart/data/host_ranges.h"
#include "zglo11/zglo11_elements.h"

namespace {

constexpr uint16_t kAngleQuarter = 900;
constexpr uint16_t kAngleThreeQuarters = 2700;
constexpr uint16_t kAngleSlant = 450;
constexpr uint8_t kFixedLabelWidth = 0x02;
constexpr uint8_t kAttrSkipMajors = 0x01;
constexpr int32_t kTickLengthDivisor = 75; // the default mark: 1/75 of the frame's height
constexpr int32_t kMinTickLength = 2;
constexpr int32_t kLineBefore = 1, kLineAfter = 2;

struct Extent {
    int32_t w, h;
};

Extent Measure(uint16_t style, const char *text) {
    ChtTextMeasure m = {};
    chMeasureText(text, style, &m);
    return {m.width, m.height};
}

int32_t Leading(uint16_t style) {
    ChtTextMetrics tm = {};
    chTextMetrics(style, &tm);
    return tm.leading;
}

// A text drawn from its box's top-left, or turned by an angle and anchored
// where a turned text starts (the box's top-right for three quarters, its
// bottom-left otherwise).
void DrawText(const char *text, const ChtRect32 &box, uint16_t style, uint16_t angle) {
    if (angle == 0) {
        chMoveTo(box.left, box.top);
        chTextAt(text, style);
        return;
    }
    const uint8_t direction = angle == kAngleThreeQuarters ? CHT_TURN_DOWN : CHT_TURN_UP;
    chDrawRotatedText(text, box, style, direction, int16_t(angle));
}

uint16_t AngleOf(uint8_t orientation) {
    switch (orientation) {
    case CHT_LABEL_QUARTER:
        return kAngleQuarter;
    case CHT_LABEL_THREE_QUARTERS:
        return kAngleThreeQuarters;
    case CHT_LABEL_SLANTED:
        return kAngleSlant;
    default:
        return 0;
    }
}

bool Empty(const ChtRect32 &r) { return r.right <= r.left || r.bottom <= r.top; }

// +1 when the labels (outside) lie toward growing coordinates across the
// axis, -1 otherwise.
int32_t Outward(const ChtInstance *chart, const ChtAxisRecord &axis) {
    const bool vertical = chAxisVertical(axis);
    const ChtRect32 labels = chUnitRectToDevice(chart, axis.layout.label_rect);
    const int32_t at = vertical ? axis.device.start.x : axis.device.start.y;
    if (!Empty(labels)) {
        const int32_t mid = vertical ? (labels.left + labels.right) / 2 : (labels.top + labels.bottom) / 2;
        if (mid != at)
            return mid > at ? 1 : -1;
    }
    const bool opposite =
        axis.number == 2 || ((axis.byte_16 & CHT_LABELS_OPPOSITE) && !(axis.byte_16 & CHT_LABELS_OWN_SIDE));
    // Own side: below a horizontal axis, left of a vertical one.
    const int32_t own = vertical ? -1 : 1;
    return opposite ? -own : own;
}

struct Tick {
    int32_t index;
    int32_t unit;
};

// The ticks of an axis: category slots or tick positions of a category or
// logarithmic axis, else its tick values.
std::vector<Tick> Ticks(const ChtInstance *chart, const ChtAxisRecord &axis, bool major) {
    std::vector<Tick> ticks;
    const bool category = chAxisByCategory(chart, axis);
    const bool skip = !major && (axis.attr[0] & kAttrSkipMajors);
    const bool fixed_minimum = !(axis.scale.auto_flags & CHT_AUTO_MINIMUM);
    const std::vector<double> values = chTickValues(chart, axis, major, skip, fixed_minimum);
    const int32_t n = int32_t(values.size());
    for (int32_t i = 0; i < n; ++i) {
        int32_t unit;
        if (category && major)
            unit = chCategoryUnit(chart, i);
        else if (category || (axis.scale.scale_kind & CHT_SCALE_LOG))
            unit = n > 1 ? int32_t(int64_t(i) * CHT_UNITS / (n - 1)) : 0;
        else
            unit = chValueToAxisUnit(axis, values[size_t(i)]);
        ticks.push_back({i, unit});
    }
    return ticks;
}

// The first tick value of a numeric axis's labels.
double LabelStart(const ChtAxisRecord &axis) {
    const ChtAxisScale &s = axis.scale;
    if (!(s.auto_flags & CHT_AUTO_MINIMUM) || !(s.major_step > 0.0))
        return s.scale_minimum;
    return std::ceil(s.scale_minimum / s.major_step - 1e-10) * s.major_step;
}

ChtRect32 Mirror(const ChtInstance *chart, const ChtRect32 &r, bool vertical) {
    const ChtRect32 d = chDataAreaDevice(chart);
    if (vertical)
        return {d.left + d.right - r.right, r.top, d.left + d.right - r.left, r.bottom};
    return {r.left, d.top + d.bottom - r.bottom, r.right, d.top + d.bottom - r.top};
}

// The box of a label w x h at a tick point, hanging from the label area.
ChtRect32 LabelBox(const ChtInstance *chart, const ChtAxisRecord &axis, ChtPoint32 at, ChtPoint32 box, int32_t row,
                   const ChtRect32 &labels) {
    const bool vertical = chAxisVertical(axis);
    const int32_t out = Outward(chart, axis);
    const bool slanted = chLabelPlacement(axis) == CHT_LABEL_SLANTED;
    if (!vertical) {
        int32_t left = slanted ? at.x - box.x : at.x - box.x / 2;
        int32_t edge = Empty(labels) ? at.y : (out > 0 ? labels.top : labels.bottom);
        edge += out * row;
        const int32_t top = out > 0 ? edge : edge - box.y;
        return {left, top, left + box.x, top + box.y};
    }
    const int32_t top = at.y - box.y / 2;
    int32_t edge = Empty(labels) ? at.x : (out > 0 ? labels.left : labels.right);
    edge += out * row;
    const int32_t left = out > 0 ? edge : edge - box.x;
    return {left, top, left + box.x, top + box.y};
}

// Whether an axis's labels hang from the 3D box's front edge: the category
// axis of an upright 3D chart, labels on their own side.
bool LabelsOnTheBox(const ChtInstance *chart, const ChtAxisRecord &axis) {
    const Cht3DSettings *v = ch3DView(chart);
    return axis.number == 0 && v && !v->horizontal && chIs3DBoxChart(chart) && Outward(chart, axis) > 0;
}

// The box of a label w x h hanging from its point below the 3D box.
ChtRect32 BoxLabel(const ChtAxisRecord &axis, ChtPoint32 at, ChtPoint32 box, int32_t row) {
    const int32_t left = chLabelPlacement(axis) == CHT_LABEL_SLANTED ? at.x - box.x : at.x - box.x / 2;
    const int32_t top = at.y + row;
    return {left, top, left + box.x, top + box.y};
}

int32_t StyleWidth(uint16_t style) {
    uintptr_t v = 0;
    if (!style || WSMSElemQuery(chModule().engine.style_pool, style, SE_EDGE_WIDTH, &v) != 0)
        return 0;
    return int32_t(v);
}

// The ticks and labels of an axis, drawn once.
int32_t DrawMarksAndLabels(ChtInstance *chart, const ChtAxisRecord &axis, const ChtAxisRecord &partner) {
    const uint8_t f = axis.layout.text_shown;
    int32_t rc = 0;
    if (f & CHT_AXIS_MAJOR_TICKS)
        rc = chDrawTickMarks(chart, true, axis);
    if (!rc && (f & CHT_AXIS_MINOR_TICKS))
        rc = chDrawTickMarks(chart, false, axis);
    if (!rc && (f & CHT_AXIS_LABELS_SHOWN)) {
        rc = chDrawTickLabels(chart, axis, partner, 1);
        if (!rc && (axis.ref_lines.flags & CHT_REF_LABELS_SHOWN))
            rc = chDrawRefLineLabels(chart, axis);
    }
    return rc;
}

// A text of an axis in a box (title or scale-factor label), centred,
// turned on a vertical axis, cut to the box when flat.
int32_t DrawAxisText(ChtInstance *chart, const ChtAxisRecord &axis, char *text, const ChtUnitRect &rect, uint16_t style,
                     uint8_t kind) {
    const ChtRect32 box = chUnitRectToDevice(chart, rect);
    const bool turned = chAxisVertical(axis) && !axis.layout.title_across;
    uint16_t s = style;
    if (!turned)
        chFitLabelText(text, uint32_t(std::strlen(text)) + 1, box.right - box.left, false, false, 0, &chTextPrefixWidth,
                       &s);
    const uint32_t n = uint32_t(std::strlen(text));
    if (n == 0)
        return 0;
    const Extent e = Measure(style, text);
    // Axes 0 and 1 turn their text a quarter to the left, axis 2 to the right.
    const uint16_t angle = turned ? (axis.number == 2 ? kAngleThreeQuarters : kAngleQuarter) : 0;
    const int32_t w = turned ? e.h : e.w, h = turned ? e.w : e.h;
    const int32_t x = chCentreSpan(box.left, box.right - box.left, w);
    const int32_t y = chCentreSpan(box.top, box.bottom - box.top, h);
    ChtElementSpec spec;
    spec.kind = uint8_t(kind + axis.number);
    spec.item = 1;
    spec.index = axis.number;
    spec.bounds = {x, y, x + w, y + h};
    spec.bounds_test = 1;
    return chWalkElementWith(spec, [&] {
        DrawText(text, spec.bounds, style, angle);
        return 0;
    });
}

bool LaidOutVertical(const ChtInstance *chart, const ChtAxisRecord &axis) {
    const bool flat = chart->axes[0].attr[0] & CHT_AXIS_ATTR_FLAT;
    return (axis.number == 0) != flat;
}

ChtPoint32 ToUnits(const ChtInstance *chart, Extent e) {
    const ChtUnitPoint u = chDeviceToUnits({e.w, e.h}, chart->element_list.frame);
    return {u.x, u.y};
}

ChtPoint32 MeasureLabel(ChtInstance *chart, const ChtAxisRecord *axis, int32_t tick) {
    char text[CHT_LABEL_BYTES];
    const bool numeric = !chAxisByCategory(chart, *axis);
    if (numeric)
        chTickLabelText(axis->scale, chScaleChartOf(chart, axis->number), tick, text, sizeof text, LabelStart(*axis));
    else
        chCategoryLabelText(chart, tick + 1, text, sizeof text, 0);
    const Extent e = Measure(axis->styles.label_text, text);
    const ChtPoint32 box = chLabelBox(chLabelPlacement(*axis), e.w, e.h);
    return ToUnits(chart, {box.x, box.y});
}

ChtPoint32 MeasureAxisText(ChtInstance *chart, const ChtAxisRecord *axis, int32_t which) {
    char text[CHT_LABEL_BYTES] = "";
    uint16_t style = axis->styles.title_text;
    if (which == 0) {
        chItemText(chart, CHT_ITEM_AXIS_TITLE + 4u * axis->number, text, sizeof text);
        chFlattenLineBreaks(text);
    } else {
        const int32_t exponent = chAxisExponent(axis->scale, chScaleChartOf(chart, axis->number));
        if (exponent != 0)
            chScaleFactorText(text, sizeof text, exponent, false);
        style = axis->styles.subtitle_text;
    }
    Extent e = Measure(style, text);
    // A text beside a vertical axis runs along it, turned.
    if (LaidOutVertical(chart, *axis) && !axis->layout.title_across)
        e = {e.h, e.w};
    return ToUnits(chart, e);
}

} // namespace

void chInstallAxisMeasuring(void) {
    ChtLayoutHooks &h = chLayoutHooks();
    if (!h.label_size)
        h.label_size = &MeasureLabel;
    if (!h.axis_text_size)
        h.axis_text_size = &MeasureAxisText;
}

int32_t chLabelWidthLimit(const ChtInstance *chart, const ChtAxisRecord &axis) {
    const ChtRect32 labels = chUnitRectToDevice(chart, axis.layout.label_rect);
    const bool tall = chLabelTurned(chLabelPlacement(axis));
    const bool vertical = chAxisVertical(axis);
    if (chAxisByCategory(chart, axis) && !tall && !vertical) {
        const int32_t n = std::max(1, chart->category_count);
        return std::abs(axis.device.length) / n;
    }
    // Across the band: its width beside a vertical axis, its height under a
    // horizontal one for turned labels.
    if (tall && !vertical)
        return labels.bottom - labels.top;
    return vertical ? labels.right - labels.left : (chAxisByCategory(chart, axis) ? 0 : labels.right - labels.left);
}

int32_t chTickLabelForIndex(ChtInstance *chart, bool numeric, int32_t tick, const ChtAxisRecord &axis, char *buffer,
                            uint32_t size) {
    if (!buffer || size == 0)
        return 0;
    buffer[0] = 0;
    if (numeric)
        chTickLabelText(axis.scale, chScaleChartOf(chart, axis.number), tick, buffer, size, LabelStart(axis));
    else
        chCategoryLabelText(chart, tick + 1, buffer, size, 0);
    const int32_t width = chLabelWidthLimit(chart, axis);
    if (width <= 0)
        return int32_t(std::strlen(buffer));
    uint16_t style = axis.styles.label_text;
    const bool fixed = axis.scale.axis_flags & kFixedLabelWidth;
    return chFitLabelText(buffer, size, width, numeric, fixed, axis.layout.label_char_width, &chTextPrefixWidth,
                          &style);
}

int32_t chTickLength(const ChtInstance *chart, uint16_t style) {
    const int32_t w = StyleWidth(style);
    if (w > 0)
        return w;
    const ChtRect32 &f = chart->element_list.frame;
    return std::max(kMinTickLength, (f.bottom - f.top) / kTickLengthDivisor);
}

int32_t chDrawTickMarks(ChtInstance *chart, bool major, const ChtAxisRecord &axis) {
    if (!major && chAxisByCategory(chart, axis))
        return 0;
    const uint16_t mark_style = major ? axis.styles.major_tick : axis.styles.minor_tick;
    const uint16_t style = mark_style ? mark_style : axis.styles.line;
    const uint8_t placement = major ? axis.major_mark : axis.minor_mark;
    const int32_t len = chTickLength(chart, mark_style);
    const int32_t out = Outward(chart, axis);
    int32_t from = 0, to = out * len; // across the line, from the axis
    if (placement == CHT_MARK_ACROSS) {
        from = -len / 2;
        to = len - len / 2;
    } else if (placement == CHT_MARK_INSIDE) {
        to = -out * len;
    }
    const bool vertical = chAxisVertical(axis);
    for (const Tick &t : Ticks(chart, axis, major)) {
        const ChtPoint32 p = chAxisPoint(axis, t.unit);
        const ChtPoint32 a = vertical ? ChtPoint32{p.x + from, p.y} : ChtPoint32{p.x, p.y + from};
        const ChtPoint32 b = vertical ? ChtPoint32{p.x + to, p.y} : ChtPoint32{p.x, p.y + to};
        ChtElementSpec spec;
        spec.kind = uint8_t((major ? CHT_KIND_MAJOR_TICKS : CHT_KIND_MINOR_TICKS) + axis.number);
        spec.item = int16_t(t.index);
        spec.index = axis.number;
        spec.bounds = chNormaliseRect({a.x, a.y, b.x, b.y});
        const int32_t rc = chWalkElementWith(spec, [&] {
            chDrawLine(a.x, a.y, b.x, b.y, style);
            return 0;
        });
        if (rc)
            return rc;
    }
    return 0;
}

int32_t chDrawTickLabels(ChtInstance *chart, const ChtAxisRecord &axis, const ChtAxisRecord &, int32_t) {
    const ChtRect32 labels = chUnitRectToDevice(chart, axis.layout.label_rect);
    const uint16_t style = axis.styles.label_text;
    const uint8_t orientation = chLabelPlacement(axis);
    const uint16_t angle = AngleOf(orientation);
    const bool numeric = !chAxisByCategory(chart, axis);
    const int32_t step = chLabelStep(chart, axis);
    const int32_t leading = orientation == CHT_LABEL_STAGGERED ? Leading(style) : 0;
    const bool on_box = LabelsOnTheBox(chart, axis);
    ChtElementSpec group;
    group.kind = uint8_t(CHT_KIND_TICK_LABELS + axis.number);
    group.item = 1;
    group.index = axis.number;
    group.bounds = labels;
    return chWalkElementWith(group, [&] {
        int32_t drawn = 0;
        for (const Tick &t : Ticks(chart, axis, true)) {
            if (t.index % step != 0)
                continue;
            char text[CHT_LABEL_BYTES];
            const int32_t n = chTickLabelForIndex(chart, numeric, t.index, axis, text, sizeof text);
            const Extent e = Measure(style, text);
            const ChtPoint32 box = chLabelBox(orientation, e.w, e.h);
            const int32_t row = orientation == CHT_LABEL_STAGGERED && (drawn % 2) ? e.h + leading : 0;
            ++drawn;
            ChtElementSpec spec;
            spec.kind = uint8_t(CHT_KIND_TICK_LABEL + axis.number);
            spec.item = int16_t(t.index);
            spec.index = axis.number;
            spec.bounds = on_box ? BoxLabel(axis, ch3DCategoryLabelPoint(chart, t.unit), box, row)
                                 : LabelBox(chart, axis, chAxisPoint(axis, t.unit), box, row, labels);
            spec.bounds_test = 1;
            const int32_t rc = chWalkElementWith(spec, [&] {
                if (n > 0)
                    DrawText(text, spec.bounds, style, angle);
                return 0;
            });
            if (rc)
                return rc;
        }
        return 0;
    });
}

int32_t chEmitAxisLine(ChtInstance *chart, const ChtAxisRecord &axis, ChtPoint32 from, ChtPoint32 to) {
    ChtRect32 b = chNormaliseRect({from.x, from.y, to.x, to.y});
    // At least 3 units across: one before the line, two after.
    if (b.bottom - b.top < 3) {
        b.top -= kLineBefore;
        b.bottom += kLineAfter;
    }
    if (b.right - b.left < 3) {
        b.left -= kLineBefore;
        b.right += kLineAfter;
    }
    if (chWalkState().mode == CHT_WALK_PAINT) {
        const int32_t w = StyleWidth(axis.styles.line);
        if (w >= 2)
            b = chGrowRect(b, w, w);
    }
    (void)chart;
    ChtElementSpec spec;
    spec.kind = uint8_t(CHT_KIND_AXIS_LINE + axis.number);
    spec.item = 1;
    spec.index = axis.number;
    spec.bounds = b;
    return chWalkElementWith(spec, [&] {
        chDrawLine(from.x, from.y, to.x, to.y, axis.styles.line);
        return 0;
    });
}

int32_t chDrawRefLineLabels(ChtInstance *chart, const ChtAxisRecord &axis) {
    const std::vector<ChtGridValue> lines = chRefLineValues(axis);
    if (lines.empty())
        return 0;
    const ChtRect32 labels = chUnitRectToDevice(chart, axis.layout.label_rect);
    const uint16_t style = axis.styles.label_text;
    const int32_t exponent = chAxisExponent(axis.scale, chScaleChartOf(chart, axis.number));
    const uint8_t orientation = chLabelPlacement(axis);
    ChtElementSpec group;
    group.kind = uint8_t(CHT_KIND_TICK_LABEL + axis.number);
    group.item = 1;
    group.index = axis.number;
    group.bounds = labels;
    return chWalkElementWith(group, [&] {
        for (const ChtGridValue &g : lines) {
            char text[CHT_LABEL_BYTES];
            const double v = exponent ? g.value / std::pow(10.0, exponent) : g.value;
            chNumberText(v, text, sizeof text, axis.scale.label_format, 0, nullptr, nullptr);
            const Extent e = Measure(style, text);
            ChtPoint32 box = chLabelBox(orientation, e.w, e.h);
            if (orientation == CHT_LABEL_SLANTED)
                box = {box.x, int32_t(0.7 * e.h)};
            ChtElementSpec spec;
            spec.kind = uint8_t(CHT_KIND_TICK_LABELS + axis.number);
            spec.item = int16_t(g.item - CHT_REF_LINE_ITEM);
            spec.index = axis.number;
            spec.bounds = LabelBox(chart, axis, chAxisPoint(axis, g.unit), box, 0, labels);
            if (orientation == CHT_LABEL_SLANTED)
                spec.bounds = chOffsetRect(spec.bounds, 0, int32_t(CHT_SLANT_FACTOR * e.h));
            spec.bounds_test = 1;
            const int32_t rc = chWalkElementWith(spec, [&] {
                DrawText(text, spec.bounds, style, AngleOf(orientation));
                return 0;
            });
            if (rc)
                return rc;
        }
        return 0;
    });
}

int32_t chDrawAxisTitle(ChtInstance *chart, const ChtAxisRecord &axis) {
    char text[CHT_LABEL_BYTES];
    chItemText(chart, CHT_ITEM_AXIS_TITLE + 4u * axis.number, text, sizeof text);
    chFlattenLineBreaks(text);
    return DrawAxisText(chart, axis, text, axis.layout.title_rect, axis.styles.title_text, CHT_KIND_AXIS_TITLE);
}

int32_t chDrawAxisScaleLabel(ChtInstance *chart, const ChtAxisRecord &axis) {
    const int32_t exponent = chAxisExponent(axis.scale, chScaleChartOf(chart, axis.number));
    if (exponent == 0)
        return 0;
    char text[CHT_LABEL_BYTES];
    chScaleFactorText(text, sizeof text, exponent, false);
    return DrawAxisText(chart, axis, text, axis.layout.caption_rect, axis.styles.subtitle_text,
                        CHT_KIND_AXIS_SCALE_LABEL);
}

int32_t chDrawAxis(ChtInstance *chart, ChtAxisRecord *axis, const ChtAxisRecord &partner, bool second_crossing) {
    if (!axis || !chart->axis_shown[axis->number % CHT_AXIS_COUNT])
        return 0;
    const uint8_t f = axis->layout.text_shown;
    const bool only_line = second_crossing && chart->axis_shown[1];
    const bool three_d = chart->option_word & 0x3;
    int32_t rc = 0;
    if ((f & CHT_AXIS_LINE) && (axis->number != 0 || three_d))
        rc = chEmitAxisLine(chart, *axis, axis->device.start, axis->device.end);
    if (only_line || rc)
        return rc;
    rc = DrawMarksAndLabels(chart, *axis, partner);
    // Labels on both sides: the opposite side's copy drawn with the label
    // area mirrored across the data area.
    const bool both =
        axis->byte_16 == CHT_LABELS_BOTH_SIDES && (axis->number == 0 || (axis->number == 1 && !chart->axis_shown[2]));
    if (!rc && both) {
        const ChtUnitRect kept = axis->layout.label_rect;
        const ChtAxisDevice kept_device = axis->device;
        const ChtRect32 mirrored = Mirror(chart, chUnitRectToDevice(chart, kept), chAxisVertical(*axis));
        ChtUnitPoint origin, extent;
        chRectToUnits(mirrored, chart->element_list.frame, &origin, &extent);
        axis->layout.label_rect = {origin.x, origin.y, extent.x, extent.y};
        // The axis itself stands on the far edge of the data area.
        const ChtRect32 d = chDataAreaDevice(chart);
        if (chAxisVertical(*axis))
            axis->device.start.x = axis->device.end.x = d.left + d.right - kept_device.start.x;
        else
            axis->device.start.y = axis->device.end.y = d.top + d.bottom - kept_device.start.y;
        axis->byte_16 = CHT_LABELS_OPPOSITE;
        rc = DrawMarksAndLabels(chart, *axis, partner);
        axis->byte_16 = CHT_LABELS_BOTH_SIDES;
        axis->layout.label_rect = kept;
        axis->device = kept_device;
    }
    if (!rc && (f & CHT_AXIS_CAPTION_SHOWN))
        rc = chDrawAxisScaleLabel(chart, *axis);
    if (!rc && (f & CHT_AXIS_TITLE_SHOWN))
        rc = chDrawAxisTitle(chart, *axis);
    return rc;
}
