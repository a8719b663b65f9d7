// The regression property handlers (regression_props.h).
#include "chart/props/regression_props.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "chart/core/property_ids.h"
#include "chart/style/default_styles.h"
#include "chart/draw/regression_fit.h"
#include "chart/core/engine.h"
#include "chart/core/instance.h"
#include "chart/layout/axis_scale.h"
#include "chart/layout/scatter_points.h"
#include "chart/model/designator.h"
#include "chart/props/axis_props.h"
#include "chart/store/chart_style_fields.h"
#include "chart/props/chart_type_props.h"
#include "chart/props/own_props.h"
#include "chart/props/prop_dispatch.h"
#include "chart/props/prop_handlers.h"
#include "chart/props/series_props.h"
#include "chart/store/stored_objects.h"

namespace {

constexpr uint8_t kRecomputeScales = 0x0E; // the layout flags that have the axes scaled again
constexpr uint32_t kSeriesFlagByte = 31;   // of the series record body
constexpr int32_t kTypeLimit = CHT_REGRESSION_POWER;
constexpr uint32_t kResultBytes = 64;
constexpr size_t kLongResult = 12;

// The series a request names: its Y record (which holds the regression)
// and X record.
struct Target {
    ChtSeriesRecord *series;
    ChtScatterRecords records;
    ChtRegressionSettings settings;
};

bool Resolve(ChtInstance *chart, uint32_t designator, Target *t) {
    if (chart->kind != CHT_KIND_SCATTER)
        return false;
    uint32_t index = 0;
    if (!chPropDesignatedSeries(chart, designator, &index))
        return false;
    t->records = chScatterRecords(chart, int32_t(index));
    t->series = t->records.y >= 0 ? chPropSeriesRecord(chart, uint32_t(t->records.y)) : nullptr;
    if (!t->series)
        return false;
    t->settings = chRegressionSettings(chart, t->records.y);
    return true;
}

bool Store(ChtInstance *chart, const Target &t) { return chStoreRegressionSettings(chart, t.records.y, t.settings); }

void ShowNote(ChtInstance *chart, bool on) {
    chart->frame_flags =
        on ? uint8_t(chart->frame_flags | CHT_SHOW_NOTE) : uint8_t(chart->frame_flags & ~CHT_SHOW_NOTE);
}

// A body that never held a regression (every byte after the type 0).
bool NeverSet(ChtInstance *chart, int32_t record) {
    const ChtStoredObjects *stored = chart->stored_objects;
    if (!stored)
        return true;
    const uint8_t *b = stored->regressions[record];
    for (uint32_t i = 1; i < CHT_BODY_REGRESSION; ++i)
        if (b[i])
            return false;
    return true;
}

// The X axis's end as a value: its manual end when it has one, else the
// computed one; a power of ten on a logarithmic axis.
double AxisEnd(const ChtAxisRecord &axis, bool maximum) {
    const ChtAxisScale &s = axis.scale;
    const bool manual = !(s.auto_flags & (maximum ? CHT_AUTO_MAXIMUM : CHT_AUTO_MINIMUM));
    const double v =
        manual ? (maximum ? s.user_maximum : s.user_minimum) : (maximum ? s.scale_maximum : s.scale_minimum);
    return (s.scale_kind & CHT_SCALE_LOG) ? std::pow(10.0, v) : v;
}

void RecordDouble(ChtInstance *chart, uint32_t designator, uint16_t id, double value) {
    double copy = value;
    const ChtPropRequest old = {id, sizeof copy, 0, 0, reinterpret_cast<intptr_t>(&copy)};
    chRecordPropertyUndo(chart, CHT_UNDO_OTHER, designator, &old);
}

// The X axis widened to take v: the end becomes manual at v.
void WidenAxis(ChtInstance *chart, double v, bool maximum, int32_t undo) {
    ChtAxisRecord &axis = chart->axes[0];
    ChtAxisScale &s = axis.scale;
    const bool log = s.scale_kind & CHT_SCALE_LOG;
    if (log && !(v > 0.0))
        return;
    const uint8_t auto_bit = maximum ? CHT_AUTO_MAXIMUM : CHT_AUTO_MINIMUM;
    if (undo && (s.auto_flags & auto_bit)) {
        const uint32_t designator = chMakeDesignator(ChtObjXAxis, 0, CHT_ITEM_NONE);
        chBeginUndoGroup(chart);
        chRecordAxisNumber(chart, designator, maximum ? CHT_PROP_MAXIMUM_IS_MANUAL : CHT_PROP_MINIMUM_IS_MANUAL, 0);
        RecordDouble(chart, designator, maximum ? CHT_PROP_MAXIMUM : CHT_PROP_MINIMUM, AxisEnd(axis, maximum));
        chEndUndoGroup(chart);
    }
    const double stored = log ? std::log10(v) : v;
    if (maximum)
        s.user_maximum = s.scale_maximum = stored;
    else
        s.user_minimum = s.scale_minimum = stored;
    s.scale_range = s.scale_maximum - s.scale_minimum;
    chSetAxisAutoBits(chart, &axis, auto_bit, false);
    chart->layout_flags |= kRecomputeScales;
}

// The end of a change: relaid out and announced; the note rebuilt when the
// series is placed in it.
void Changed(ChtInstance *chart, const Target &t) {
    if (t.settings.type != CHT_REGRESSION_NONE && t.settings.in_note) {
        chRegressionNote(chart, t.records.x, t.records.y);
        ShowNote(chart, true);
    }
    chPropChartChanged(chart);
}

} // namespace

void chRegressionResultText(double value, char *out, uint32_t size) {
    if (!out || size == 0)
        return;
    out[0] = 0;
    if (value == CHT_MISSING_VALUE)
        return;
    const double single = double(float(value));
    char format[kResultBytes] = "";
    chLoadResString(CHT_STR_REGRESSION_RESULT, format, int32_t(sizeof format));
    format[sizeof format - 1] = 0;
    if (!format[0])
        std::strcpy(format, "%g");
    char text[kResultBytes] = "";
    const ChtFormatValue v = {single, false};
    chFormatWithValues(format, &v, 1, text, sizeof text);
    if (std::strlen(text) >= kLongResult)
        std::snprintf(text, sizeof text, "%.3e", single);
    std::snprintf(out, size, "%s", text);
}

ChtPropStatus chPropRegressionType(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                   int32_t reading) {
    (void)undo;
    Target t = {};
    if (!Resolve(chart, designator, &t))
        return CHT_PROP_NOT_MINE;
    if (reading)
        return chPropAnswer(request, t.settings.type);
    const int32_t type = chPropShort(request);
    if (type < 0 || type > kTypeLimit)
        return CHT_PROP_BAD_VALUE;
    if (type != CHT_REGRESSION_NONE) {
        // A regression shows its series.
        t.series->flags = uint8_t(t.series->flags & ~CHT_SERIES_HIDDEN);
        if (uint8_t *body = chSeriesBody(chart, uint32_t(t.records.y)))
            body[kSeriesFlagByte] = uint8_t(body[kSeriesFlagByte] & ~CHT_SERIES_HIDDEN);
        ShowNote(chart, true);
        if (t.settings.type == CHT_REGRESSION_NONE && NeverSet(chart, t.records.y))
            t.settings.x_maximum = t.settings.x_minimum = CHT_MISSING_VALUE;
    } else if (t.settings.in_note) {
        t.settings.in_note = 0;
        ShowNote(chart, false);
    }
    t.settings.type = uint8_t(type);
    if (!Store(chart, t))
        return CHT_PROP_BAD_VALUE;
    chart->layout_flags |= kRecomputeScales;
    Changed(chart, t);
    return CHT_PROP_DONE;
}

ChtPropStatus chPropRegressionPoints(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                     int32_t reading) {
    (void)undo;
    Target t = {};
    if (!Resolve(chart, designator, &t))
        return CHT_PROP_NOT_MINE;
    const ChtPropStatus status = t.settings.type != CHT_REGRESSION_NONE ? CHT_PROP_DONE : CHT_PROP_NOT_MINE;
    const int32_t count = chScatterPointCount(t.records.y);
    const bool start = request->id == CHT_PROP_START_POINT;
    // 0 stands for the first and the last point.
    const int32_t first = t.settings.start_point ? t.settings.start_point : 1;
    const int32_t last = t.settings.end_point ? t.settings.end_point : count;
    if (reading) {
        chPropAnswer(request, start ? first : last);
        return status;
    }
    const int32_t v = chPropShort(request);
    bool accepted = false;
    if (start && v > 0 && v < count && v < last) {
        t.settings.start_point = v;
        accepted = true;
    } else if (!start && v > 1 && v <= count && v > first) {
        t.settings.end_point = v;
        accepted = true;
    }
    if (accepted && !Store(chart, t))
        return CHT_PROP_BAD_VALUE;
    Changed(chart, t);
    return status;
}

ChtPropStatus chPropRegressionNote(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                   int32_t reading) {
    (void)undo;
    Target t = {};
    if (!Resolve(chart, designator, &t) || t.settings.type == CHT_REGRESSION_NONE)
        return CHT_PROP_NOT_MINE;
    if (reading)
        return chPropAnswer(request, t.settings.in_note);
    ShowNote(chart, false);
    const bool on = chPropShort(request) != 0;
    if (on) {
        // One series at a time is in the note.
        for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
            ChtRegressionSettings other = chRegressionSettings(chart, s);
            if (other.in_note) {
                other.in_note = 0;
                chStoreRegressionSettings(chart, s, other);
            }
        }
        t.settings.in_note = 0;
        chRegressionNote(chart, t.records.x, t.records.y);
        ShowNote(chart, true);
    }
    t.settings.in_note = on ? 1 : 0;
    if (!Store(chart, t))
        return CHT_PROP_BAD_VALUE;
    chPropChartChanged(chart);
    return CHT_PROP_DONE;
}

ChtPropStatus chPropRegressionRange(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                    int32_t reading) {
    Target t = {};
    if (!Resolve(chart, designator, &t))
        return CHT_PROP_NOT_MINE;
    const ChtPropStatus status = t.settings.type != CHT_REGRESSION_NONE ? CHT_PROP_DONE : CHT_PROP_NOT_MINE;
    const bool maximum = request->id == CHT_PROP_X_AXIS_MAXIMUM;
    const ChtAxisRecord &axis = chart->axes[0];
    double &own = maximum ? t.settings.x_maximum : t.settings.x_minimum;
    if (reading) {
        const double v = own != CHT_MISSING_VALUE ? own : AxisEnd(axis, maximum);
        const ChtPropStatus written = chPropWriteDouble(request, v);
        return written == CHT_PROP_DONE ? status : written;
    }
    double v = 0;
    if (const ChtPropStatus read = chPropReadDouble(request, &v); read != CHT_PROP_DONE)
        return read;
    if (!std::isfinite(v) || v == CHT_MISSING_VALUE)
        return CHT_PROP_BAD_VALUE;
    const double other = maximum ? t.settings.x_minimum : t.settings.x_maximum;
    const bool fits = other == CHT_MISSING_VALUE || (maximum ? v >= other : v <= other);
    if (fits) {
        own = v;
        if (!Store(chart, t))
            return CHT_PROP_BAD_VALUE;
        if (maximum ? v > AxisEnd(axis, true) : v < AxisEnd(axis, false))
            WidenAxis(chart, v, maximum, undo);
    }
    Changed(chart, t);
    return status;
}

ChtPropStatus chPropRegressionResult(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                     int32_t reading) {
    (void)undo;
    Target t = {};
    if (!reading || !Resolve(chart, designator, &t) || t.settings.type == CHT_REGRESSION_NONE)
        return CHT_PROP_NOT_MINE;
    const ChtRegressionResults &r = t.series->regression;
    double value = CHT_MISSING_VALUE;
    if (r.fitted) {
        switch (request->id) {
        case CHT_PROP_R_SQUARED:
            value = r.r_squared;
            break;
        case CHT_PROP_SLOPE:
            value = r.slope;
            break;
        default:
            value = r.intercept;
            break;
        }
    }
    char text[kResultBytes];
    chRegressionResultText(value, text, sizeof text);
    return chPropWriteText(chart, request, text);
}
