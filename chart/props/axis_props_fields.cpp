// The axis record a designator names, and the axis settings of the axis
// properties in the axis record and in the kept axis body of the stream.
#include <algorithm>
#include <cmath>

#include "chart/draw/axis_geometry.h"
#include "chart/draw/grid_lines.h"
#include "chart/core/instance.h"
#include "chart/model/designator.h"
#include "chart/props/axis_props.h"
#include "chart/store/chart_style_fields.h"
#include "chart/props/chart_type_props.h"
#include "chart/props/prop_dispatch.h"
#include "chart/model/prop_request.h"
#include "chart/store/record_io.h"
#include "chart/store/stored_objects.h"

namespace {

// Places in the axis body (236 bytes).
constexpr uint32_t kBodyScale = 2;       // bit 1 percent, bit 2 logarithmic
constexpr uint32_t kBodyAutoBits = 3;    // flag byte 2: the automatic bits
constexpr uint32_t kBodyTickMarks = 4;   // major in bits 0-3, minor in bits 4-7
constexpr uint32_t kBodyLabelPlace = 5;  // tick-label placement
constexpr uint32_t kBodyCrossPoint = 26; // 64-bit real
constexpr uint32_t kBodyGridValues = 67; // 20 x 64-bit real
constexpr uint32_t kBodyGridFlags = 227; // 32-bit
constexpr uint32_t kBodyGridCount = 231; // 32-bit
constexpr uint8_t kScaleBits = 0x06;     // percent and logarithmic
constexpr uint8_t kNoTicks = 3;          // a tick placement nibble: no tick marks
constexpr uint8_t kRefLineBits = CHT_REF_LINES_SHOWN | CHT_REF_LABELS_SHOWN;

uint8_t *Body(ChtInstance *chart, const ChtAxisRecord *axis) {
    if (axis->number >= CHT_AXIS_COUNT)
        return nullptr;
    ChtStoredObjects *stored = chStoredObjects(chart);
    return stored ? stored->axes[axis->number] : nullptr;
}

// The drawing's reference lines follow the gridline set.
void MirrorGridlines(ChtAxisRecord *axis, const ChtGridlineSet &set) {
    ChtRefLines &lines = axis->ref_lines;
    lines.flags = uint8_t((lines.flags & ~kRefLineBits) | CHT_REF_LINES_SET |
                          ((set.flags & CHT_GRIDLINES_MANUAL) ? CHT_REF_LINES_SHOWN : 0) |
                          ((set.flags & CHT_GRIDLINES_LABELS) ? CHT_REF_LABELS_SHOWN : 0));
    lines.count = uint8_t(std::min<uint32_t>(set.count, CHT_REF_LINE_SLOTS));
    for (int i = 0; i < CHT_REF_LINE_SLOTS; ++i)
        lines.values[i] = set.values[i];
}

} // namespace

void chRecordAxisNumber(ChtInstance *chart, uint32_t designator, uint16_t id, int32_t value) {
    const ChtPropRequest old = {id, 0, 0, 0, value};
    chRecordPropertyUndo(chart, CHT_UNDO_OTHER, designator, &old);
}

bool chRadarIndependentScales(const ChtInstance *chart) {
    if (chart->kind != CHT_KIND_RADAR)
        return false;
    const uint8_t *radar = chRadarSettings(const_cast<ChtInstance *>(chart), false);
    return radar && (radar[0] & CHT_RADAR_INDEPENDENT);
}

ChtAxisRecord *chAxisRecord(ChtInstance *chart, uint32_t designator) {
    if (chRadarIndependentScales(chart))
        return nullptr;
    switch (chDesignatorType(chPropDesignated(chart, designator))) {
    case ChtObjXAxis:
        return &chart->axes[0];
    case ChtObjYAxis:
    case ChtObjSeriesLabels:
        return &chart->axes[1];
    case ChtObjSecondYAxis:
        return &chart->axes[2];
    default:
        return nullptr;
    }
}

int32_t chNoAxisStatus(ChtInstance *chart, uint32_t designator) {
    switch (chDesignatorType(chPropDesignated(chart, designator))) {
    case ChtObjXAxis:
    case ChtObjYAxis:
    case ChtObjSecondYAxis:
    case ChtObjSeriesLabels:
        return CHT_PROP_MISSING;
    default:
        return CHT_PROP_NOT_MINE;
    }
}

void chSetAxisScaleKind(ChtInstance *chart, ChtAxisRecord *axis, uint8_t kind) {
    kind &= kScaleBits;
    axis->scale.scale_kind = uint8_t((axis->scale.scale_kind & ~kScaleBits) | kind);
    if (uint8_t *b = Body(chart, axis))
        b[kBodyScale] = uint8_t((b[kBodyScale] & ~kScaleBits) | kind);
}

void chSetAxisAutoBits(ChtInstance *chart, ChtAxisRecord *axis, uint8_t bits, bool on) {
    uint8_t &flags = axis->scale.auto_flags;
    flags = on ? uint8_t(flags | bits) : uint8_t(flags & ~bits);
    // The kept body follows (the writer lays the whole byte over it).
    if (uint8_t *b = Body(chart, axis))
        b[kBodyAutoBits] = uint8_t((b[kBodyAutoBits] & ~CHT_AUTO_CROSS_POINT) | (flags & CHT_AUTO_CROSS_POINT));
}

void chSetAxisCrossPoint(ChtInstance *chart, ChtAxisRecord *axis, double value) {
    axis->cross_value = value;
    if (uint8_t *b = Body(chart, axis))
        chPutReal(b + kBodyCrossPoint, value);
}

void chSetAxisLabelPlacement(ChtInstance *chart, ChtAxisRecord *axis, uint8_t placement) {
    axis->layout.label_orientation = placement;
    if (uint8_t *b = Body(chart, axis))
        b[kBodyLabelPlace] = placement;
}

ChtGridlineSet chAxisGridlines(ChtInstance *chart, const ChtAxisRecord *axis) {
    ChtGridlineSet set = {};
    const uint8_t *b = Body(chart, axis);
    if (!b)
        return set;
    set.flags = chGet32(b + kBodyGridFlags);
    set.count = chGet32(b + kBodyGridCount);
    for (int i = 0; i < CHT_GRIDLINE_VALUES; ++i)
        set.values[i] = chGetReal(b + kBodyGridValues + 8 * i);
    return set;
}

void chSetAxisGridlines(ChtInstance *chart, ChtAxisRecord *axis, const ChtGridlineSet &set) {
    MirrorGridlines(axis, set);
    uint8_t *b = Body(chart, axis);
    if (!b)
        return;
    chPut32(b + kBodyGridFlags, set.flags);
    chPut32(b + kBodyGridCount, set.count);
    for (int i = 0; i < CHT_GRIDLINE_VALUES; ++i)
        chPutReal(b + kBodyGridValues + 8 * i, set.values[i]);
}

void chAxisSettingsLoaded(ChtInstance *chart, uint32_t number) {
    if (number >= CHT_AXIS_COUNT || !chart->stored_objects)
        return;
    ChtAxisRecord *axis = &chart->axes[number];
    const uint8_t *b = chart->stored_objects->axes[number];
    axis->scale.auto_flags =
        uint8_t((axis->scale.auto_flags & ~CHT_AUTO_CROSS_POINT) | (b[kBodyAutoBits] & CHT_AUTO_CROSS_POINT));
    // The compatibility section, read first, brings the placement in its
    // older form of three values; the axis body's own byte, when it holds
    // one, is the exact one.
    if (b[kBodyLabelPlace])
        axis->layout.label_orientation = b[kBodyLabelPlace];
    if ((b[kBodyTickMarks] & 0x0F) == kNoTicks)
        axis->layout.text_shown &= uint8_t(~CHT_AXIS_MAJOR_TICKS);
    if ((b[kBodyTickMarks] >> 4) == kNoTicks)
        axis->layout.text_shown &= uint8_t(~CHT_AXIS_MINOR_TICKS);
    ChtGridlineSet set = chAxisGridlines(chart, axis);
    if (set.count > CHT_GRIDLINE_VALUES)
        set.count = 0;
    for (double &v : set.values)
        if (!std::isfinite(v))
            v = 0.0;
    if (set.count || set.flags)
        MirrorGridlines(axis, set);
}
