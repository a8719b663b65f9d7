// The handlers of an axis's scale: scale type, limits and intervals with
// their manual switches, cross point, direction, and the units exponent.
#include <cmath>

#include "chart/core/instance.h"
#include "chart/core/property_ids.h"
#include "chart/layout/axis_scale.h"
#include "chart/layout/chart_texts.h"
#include "chart/layout/radar_layout.h"
#include "chart/props/axis_props.h"
#include "chart/props/chart_style.h"
#include "chart/store/chart_style_fields.h"
#include "chart/props/chart_type_props.h"
#include "chart/props/prop_dispatch.h"
#include "chart/props/prop_handlers.h"
#include "chart/core/numeric.h"

namespace {

constexpr int32_t kLinearScale = 0, kPercentScale = 1, kLogScale = 2;
constexpr double kSmallest = 2.225e-308; // magnitudes below (but not 0) are ignored
constexpr double kLargest = 1.78e308;    // magnitudes above are ignored
constexpr double kMostIntervals = 100.0;
constexpr double kPercentLimit = 100.0;
constexpr uint8_t kRecomputeScales = 0x0E;              // the layout flags that have the axes scaled again
constexpr uint8_t kAscending = CHT_AXIS_ATTR_ASCENDING; // an axis's layout bits (attr[0])
constexpr int32_t kUnitsAutomatic = 98;                 // 0xB30E: the layout chooses the exponent
constexpr int32_t kUnitsCustom = 99;                    // 0xB30E: an exponent without a unit name
constexpr int32_t kExponentLimit = 99;

bool IsScatter(const ChtInstance *chart) { return chart->kind == CHT_KIND_SCATTER; }
bool IsLog(const ChtAxisRecord &axis) { return axis.scale.scale_kind & CHT_SCALE_LOG; }
bool IsPercent(const ChtAxisRecord &axis) { return axis.scale.scale_kind & CHT_SCALE_PERCENT; }
bool IsManual(const ChtAxisRecord &axis, uint8_t auto_bit) { return !(axis.scale.auto_flags & auto_bit); }

// The 100% stacked styles.
bool PercentStyle(const ChtInstance *chart) {
    switch (chart->variant) {
    case 2:
    case 7:
    case 36:
    case 37:
    case 38:
        return true;
    default:
        return false;
    }
}

// Values the double-valued setters ignore: too small to hold, too large,
// or not a number.
bool OutOfRange(double v) {
    const double m = std::fabs(v);
    return std::isnan(v) || (m < kSmallest && v != 0.0) || m > kLargest;
}

// The end of a change that stored nothing: the user interface reads the
// kept value again.
ChtPropStatus Unchanged(ChtInstance *chart) {
    chPaletteRefresh(chart);
    return CHT_PROP_DONE;
}
ChtPropStatus Refused(ChtInstance *chart) {
    chPaletteRefresh(chart);
    return CHT_PROP_BAD_VALUE;
}

void ScalesChanged(ChtInstance *chart) {
    chart->layout_flags |= kRecomputeScales;
    chPropChartChanged(chart);
}

void RecordDouble(ChtInstance *chart, uint32_t designator, uint16_t id, double value) {
    double copy = value;
    const ChtPropRequest old = {id, sizeof copy, 0, 0, reinterpret_cast<intptr_t>(&copy)};
    chRecordPropertyUndo(chart, CHT_UNDO_OTHER, designator, &old);
}

// A manual limit on a logarithmic axis is a whole power of ten that keeps
// the value inside the scale: a maximum rounds up, a minimum down.
double LogExponent(double v, bool maximum) {
    const double e = std::log10(v);
    const double nudged = maximum ? (v < 1.0 ? e - 0.00001 : e + 0.99999) : (v < 1.0 ? e - 0.99999 : e + 0.00001);
    return double(chDoubleToInteger(nudged));
}

// One limit or interval and its manual switch.
struct Limit {
    uint16_t value_id, manual_id;
    uint8_t auto_bit;
    double ChtAxisScale::*manual;
    double ChtAxisScale::*computed;
    bool is_limit; // maximum or minimum (else an interval)
    bool maximum;
};
constexpr Limit kLimits[] = {
    {CHT_PROP_MAXIMUM, CHT_PROP_MAXIMUM_IS_MANUAL, CHT_AUTO_MAXIMUM, &ChtAxisScale::user_maximum,
     &ChtAxisScale::scale_maximum, true, true},
    {CHT_PROP_MINIMUM, CHT_PROP_MINIMUM_IS_MANUAL, CHT_AUTO_MINIMUM, &ChtAxisScale::user_minimum,
     &ChtAxisScale::scale_minimum, true, false},
    {CHT_PROP_MAJOR_INTERVAL, CHT_PROP_MAJOR_INTERVAL_IS_MANUAL, CHT_AUTO_MAJOR, &ChtAxisScale::user_major_step,
     &ChtAxisScale::major_step, false, true},
    {CHT_PROP_MINOR_INTERVAL, CHT_PROP_MINOR_INTERVAL_IS_MANUAL, CHT_AUTO_MINOR, &ChtAxisScale::user_minor_step,
     &ChtAxisScale::minor_step, false, false},
};

const Limit *LimitOf(uint16_t id) {
    for (const Limit &l : kLimits)
        if (l.value_id == id || l.manual_id == id)
            return &l;
    return nullptr;
}

// The value a limit shows: the computed one while automatic; a power of ten
// on a logarithmic axis.
double Shown(const ChtAxisRecord &axis, const Limit &l) {
    const double v = IsManual(axis, l.auto_bit) ? axis.scale.*l.manual : axis.scale.*l.computed;
    return l.is_limit && IsLog(axis) ? std::pow(10.0, v) : v;
}

ChtPropStatus SetLimitValue(ChtInstance *chart, uint32_t designator, ChtAxisRecord *axis, const Limit &l,
                            const ChtPropRequest *request, int32_t undo) {
    double v = 0.0;
    if (const ChtPropStatus s = chPropReadDouble(request, &v); s != CHT_PROP_DONE)
        return s;
    if (OutOfRange(v))
        return Unchanged(chart);
    ChtAxisScale &s = axis->scale;
    const bool manual = IsManual(*axis, l.auto_bit);
    if (l.is_limit) {
        if (IsLog(*axis) && v <= 0.0)
            return Refused(chart);
    } else {
        v = std::fabs(v);
        if (v == 0.0)
            return Refused(chart);
        const double range = std::fabs(s.scale_range);
        if (l.maximum && range / v > kMostIntervals)
            v = range / kMostIntervals;
        if (IsPercent(*axis) && v > kPercentLimit)
            return Refused(chart);
    }
    if (manual && v == Shown(*axis, l))
        return Unchanged(chart);
    if (undo) {
        if (!manual)
            chRecordAxisNumber(chart, designator, l.manual_id, 0);
        RecordDouble(chart, designator, l.value_id, Shown(*axis, l));
    }
    if (l.is_limit) {
        const double stored = IsLog(*axis) ? LogExponent(v, l.maximum) : v;
        s.*l.manual = stored;
        s.*l.computed = stored;
        s.scale_range = s.scale_maximum - s.scale_minimum;
    } else {
        s.*l.manual = v;
    }
    chSetAxisAutoBits(chart, axis, l.auto_bit, false);
    chPaletteNotify(chart, l.manual_id);
    ScalesChanged(chart);
    return CHT_PROP_DONE;
}

ChtPropStatus SetLimitManual(ChtInstance *chart, uint32_t designator, ChtAxisRecord *axis, const Limit &l,
                             const ChtPropRequest *request, int32_t undo) {
    const bool on = chPropShort(request) != 0;
    const bool manual = IsManual(*axis, l.auto_bit);
    if (on == manual)
        return Unchanged(chart);
    if (on) {
        axis->scale.*l.manual = axis->scale.*l.computed;
        chSetAxisAutoBits(chart, axis, l.auto_bit, false);
    } else {
        if (undo) {
            RecordDouble(chart, designator, l.value_id, Shown(*axis, l));
            chRecordAxisNumber(chart, designator, l.manual_id, 1);
        }
        chSetAxisAutoBits(chart, axis, l.auto_bit, true);
    }
    ScalesChanged(chart);
    return CHT_PROP_DONE;
}

// The axis the cross point lies on: the other one of the pair.
const ChtAxisRecord &CrossedAxis(const ChtInstance *chart, const ChtAxisRecord &axis) {
    return axis.number == 0 ? chart->axes[1] : chart->axes[0];
}

bool UnitsApply(const ChtInstance *chart, const ChtAxisRecord &axis) {
    return (axis.number != 0 || IsScatter(chart)) && !IsPercent(axis) && !IsLog(axis);
}

bool UserExponent(const ChtAxisRecord &axis) { return axis.scale.axis_flags & CHT_AXIS_FIXED_EXPONENT; }

// Exponents with a unit name: the scale factors and the exponents the
// language module names.
bool HasUnitName(int32_t e) {
    switch (e) {
    case 0:
    case 3:
    case -3:
    case 6:
    case -6:
    case 9:
    case -9:
    case 12:
    case -12:
        return true;
    default: {
        char name[64];
        return e > 0 && chObjectTypeName(e, true, name, sizeof name);
    }
    }
}

} // namespace

ChtPropStatus chPropScaleType(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                              int32_t reading) {
    (void)undo;
    ChtAxisRecord *axis = chAxisRecord(chart, designator);
    if (!axis)
        return chNoAxisStatus(chart, designator);
    if ((axis->number == 0 && !IsScatter(chart)) || PercentStyle(chart))
        return CHT_PROP_NOT_MINE;
    if (reading) {
        if (IsPercent(*axis) && !IsScatter(chart))
            return chPropAnswer(request, kPercentScale);
        return chPropAnswer(request, IsLog(*axis) ? kLogScale : kLinearScale);
    }
    uint8_t kind = 0;
    switch (chPropShort(request)) {
    case kLinearScale:
        break;
    case kPercentScale:
        kind = IsScatter(chart) ? 0 : CHT_SCALE_PERCENT;
        break;
    case kLogScale:
        kind = CHT_SCALE_LOG;
        break;
    default:
        return CHT_PROP_BAD_VALUE;
    }
    chSetAxisScaleKind(chart, axis, kind);
    chSetAxisAutoBits(chart, axis, CHT_AUTO_ALL | CHT_AUTO_CROSS_POINT, true);
    chSetAxisCrossPoint(chart, axis, 0.0);
    ScalesChanged(chart);
    return CHT_PROP_DONE;
}

ChtPropStatus chPropScaleLimits(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                int32_t reading) {
    ChtAxisRecord *axis = chAxisRecord(chart, designator);
    if (!axis)
        return chNoAxisStatus(chart, designator);
    const Limit *l = LimitOf(request->id);
    if (!l)
        return CHT_PROP_NOT_MINE;
    const bool value = request->id == l->value_id;
    if (l->is_limit && IsPercent(*axis))
        return CHT_PROP_NOT_MINE;
    if (!l->is_limit && value && IsLog(*axis))
        return CHT_PROP_NOT_MINE;
    if (reading)
        return value ? chPropWriteDouble(request, Shown(*axis, *l))
                     : chPropAnswer(request, IsManual(*axis, l->auto_bit) ? 1 : 0);
    if (undo)
        chBeginUndoGroup(chart);
    const ChtPropStatus status = value ? SetLimitValue(chart, designator, axis, *l, request, undo)
                                       : SetLimitManual(chart, designator, axis, *l, request, undo);
    if (undo)
        chEndUndoGroup(chart);
    return status;
}

ChtPropStatus chPropCrossPoint(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                               int32_t reading) {
    ChtAxisRecord *axis = chAxisRecord(chart, designator);
    if (!axis)
        return chNoAxisStatus(chart, designator);
    if ((axis->number != 0 && !IsScatter(chart)) || (axis->number == 0 && chChartIsStacked(chart)) ||
        IsPercent(*axis) || chart->kind == CHT_KIND_RADAR)
        return CHT_PROP_NOT_MINE;
    const bool manual = IsManual(*axis, CHT_AUTO_CROSS_POINT);
    if (request->id == CHT_PROP_CROSS_POINT_IS_MANUAL) {
        if (reading)
            return chPropAnswer(request, manual ? 1 : 0);
        const bool on = chPropShort(request) != 0;
        if (on && !manual) {
            chSetAxisAutoBits(chart, axis, CHT_AUTO_CROSS_POINT, false);
            chSetAxisCrossPoint(chart, axis, 0.0);
        } else if (!on && manual) {
            if (undo) {
                chBeginUndoGroup(chart);
                RecordDouble(chart, designator, CHT_PROP_CROSS_POINT, axis->cross_value);
                chRecordAxisNumber(chart, designator, CHT_PROP_CROSS_POINT_IS_MANUAL, 1);
                chEndUndoGroup(chart);
            }
            chSetAxisAutoBits(chart, axis, CHT_AUTO_CROSS_POINT, true);
            chSetAxisCrossPoint(chart, axis, 0.0);
        }
    } else {
        if (reading)
            return chPropWriteDouble(request, manual ? axis->cross_value : 0.0);
        double v = 0.0;
        if (const ChtPropStatus s = chPropReadDouble(request, &v); s != CHT_PROP_DONE)
            return s;
        if (OutOfRange(v) || (manual && v == axis->cross_value))
            return Unchanged(chart);
        if (IsLog(CrossedAxis(chart, *axis)) && v <= 0.0)
            return Refused(chart);
        if (undo) {
            if (!manual)
                chRecordAxisNumber(chart, designator, CHT_PROP_CROSS_POINT_IS_MANUAL, 0);
            RecordDouble(chart, designator, CHT_PROP_CROSS_POINT, manual ? axis->cross_value : 0.0);
        }
        chSetAxisCrossPoint(chart, axis, v);
        chSetAxisAutoBits(chart, axis, CHT_AUTO_CROSS_POINT, false);
        chPaletteNotify(chart, CHT_PROP_CROSS_POINT_IS_MANUAL);
    }
    chPaletteRefresh(chart);
    chPropChartChanged(chart);
    return CHT_PROP_DONE;
}

ChtPropStatus chPropScaleAscending(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                   int32_t reading) {
    (void)undo;
    ChtAxisRecord *axis = chAxisRecord(chart, designator);
    if (!axis)
        return chNoAxisStatus(chart, designator);
    if (chart->kind == CHT_KIND_COMBINATION || (axis->number == 0 && (ch3DFlags(chart) & CHT_3D_MODE)))
        return CHT_PROP_NOT_MINE;
    uint8_t &bits = axis->attr[0];
    if (reading)
        return chPropAnswer(request, (bits & kAscending) ? 1 : 0);
    bits = chPropShort(request) ? uint8_t(bits | kAscending) : uint8_t(bits & ~kAscending);
    chPropChartChanged(chart);
    return CHT_PROP_DONE;
}

ChtPropStatus chPropScaleExponent(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                  int32_t reading) {
    ChtAxisRecord *axis = chAxisRecord(chart, designator);
    if (!axis)
        return chNoAxisStatus(chart, designator);
    if (!UnitsApply(chart, *axis))
        return CHT_PROP_NOT_MINE;
    ChtAxisScale &s = axis->scale;
    if (reading)
        return chPropAnswer(request, UserExponent(*axis) ? s.user_exponent
                                                         : chAxisExponent(s, chScaleChartOf(chart, axis->number)));
    if (undo && !UserExponent(*axis)) {
        chBeginUndoGroup(chart);
        chRecordAxisNumber(chart, designator, CHT_PROP_SCALE_UNITS, kUnitsAutomatic);
        chRecordAxisNumber(chart, designator, CHT_PROP_EXPONENT,
                           chAxisExponent(s, chScaleChartOf(chart, axis->number)));
        chEndUndoGroup(chart);
    }
    s.axis_flags |= CHT_AXIS_FIXED_EXPONENT;
    const int32_t e = chPropShort(request);
    if (e >= -kExponentLimit && e <= kExponentLimit)
        s.user_exponent = int16_t(e);
    chPropChartChanged(chart);
    return CHT_PROP_DONE;
}

ChtPropStatus chPropScaleUnits(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                               int32_t reading) {
    (void)undo;
    ChtAxisRecord *axis = chAxisRecord(chart, designator);
    if (!axis)
        return chNoAxisStatus(chart, designator);
    if (!UnitsApply(chart, *axis))
        return CHT_PROP_NOT_MINE;
    ChtAxisScale &s = axis->scale;
    if (reading) {
        if (!UserExponent(*axis))
            return chPropAnswer(request, kUnitsAutomatic);
        return chPropAnswer(request, HasUnitName(s.user_exponent) ? s.user_exponent : kUnitsCustom);
    }
    const int32_t v = chPropShort(request);
    if (v == kUnitsAutomatic) {
        s.axis_flags &= uint8_t(~CHT_AXIS_FIXED_EXPONENT);
    } else {
        s.axis_flags |= CHT_AXIS_FIXED_EXPONENT;
        if (v != kUnitsCustom && v >= -kExponentLimit && v <= kExponentLimit)
            s.user_exponent = int16_t(v);
    }
    chPaletteRefresh(chart);
    chPropChartChanged(chart);
    return CHT_PROP_DONE;
}
