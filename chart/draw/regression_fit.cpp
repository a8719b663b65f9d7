// The regression fit, its settings and the note's lines (regression_fit.h).
#include "chart/draw/regression_fit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "chart/style/default_styles.h"
#include "chart/draw/frame_objects.h"
#include "chart/core/engine.h"
#include "chart/data/data_sheet.h"
#include "chart/layout/scatter_points.h"
#include "chart/layout/series_records.h"
#include "chart/store/record_io.h"
#include "chart/store/stored_objects.h"
#include "chart/core/numeric.h"

namespace {

// The regression record body: type, first point, last point, X maximum, X
// minimum, placed in the note.
constexpr uint32_t kType = 0, kStart = 1, kEnd = 5, kXMaximum = 9, kXMinimum = 17, kInNote = 25;
constexpr uint8_t kNoteShown = 0x04; // the chart's frame flags: the note shown
constexpr uint32_t kTextBytes = 256;
constexpr int kNoteLines = 3;
constexpr double kInterceptLimit = 80.0;

ChtSeriesRecord *Record(ChtInstance *chart, int32_t record) {
    return record >= 0 && record < CHT_SERIES_COUNT ? chSeriesAt(chart, record) : nullptr;
}

// The scale's limits in use as the axis shows values (log10 on a
// logarithmic axis), lower first.
void ScaleLimits(const ChtAxisRecord &axis, double *low, double *high) {
    *low = std::min(axis.scale.scale_minimum, axis.scale.scale_maximum);
    *high = std::max(axis.scale.scale_minimum, axis.scale.scale_maximum);
}

bool Logarithmic(const ChtAxisRecord &axis) { return axis.scale.scale_kind & CHT_SCALE_LOG; }

// A coordinate as the axis shows it and whether it lies on the axis's scale.
bool OnScale(const ChtAxisRecord &axis, double v) {
    if (Logarithmic(axis)) {
        if (!(v > 0.0))
            return false;
        v = std::log10(v);
    }
    double low = 0, high = 0;
    ScaleLimits(axis, &low, &high);
    return v >= low && v <= high;
}

float Single(double v) { return float(v); }

void LanguageText(uint32_t id, char *out, uint32_t size) {
    out[0] = 0;
    chLoadResString(id, out, int32_t(size));
    out[size - 1] = 0;
}

void SetNoteLine(ChtInstance *chart, int line, const char *text) {
    if (chart->data_sheet)
        chSheetSetCellText(chart->data_sheet, CHT_ITEM_NOTE_LINES + uint32_t(line), 0, text, 1);
}

bool AnyInNote(ChtInstance *chart) {
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
        const ChtRegressionSettings r = chRegressionSettings(chart, s);
        if (r.type != CHT_REGRESSION_NONE && r.in_note)
            return true;
    }
    return false;
}

void AppendNumber(std::string *text, char conversion, int width, int precision, const ChtFormatValue &v) {
    char piece[64] = "";
    switch (conversion) {
    case 'd':
    case 'i':
        std::snprintf(piece, sizeof piece, "%*lld", width, static_cast<long long>(chDoubleToInteger(v.value)));
        break;
    case 'f':
        std::snprintf(piece, sizeof piece, "%*.*f", width, precision, v.value);
        break;
    case 'e':
        std::snprintf(piece, sizeof piece, "%*.*e", width, precision, v.value);
        break;
    case 'E':
        std::snprintf(piece, sizeof piece, "%*.*E", width, precision, v.value);
        break;
    case 'G':
        std::snprintf(piece, sizeof piece, "%*.*G", width, precision, v.value);
        break;
    default:
        std::snprintf(piece, sizeof piece, "%*.*g", width, precision, v.value);
        break;
    }
    *text += piece;
}

// Up to two digits of a width or precision.
int Digits(const char **p) {
    int n = 0;
    for (int i = 0; i < 2 && std::isdigit(static_cast<unsigned char>(**p)); ++i, ++*p)
        n = n * 10 + (**p - '0');
    return n;
}

} // namespace

ChtRegressionSettings chRegressionSettings(const ChtInstance *chart, int32_t record) {
    ChtRegressionSettings r = {};
    r.x_maximum = r.x_minimum = CHT_MISSING_VALUE;
    if (!chart || !chart->stored_objects || record < 0 || record >= CHT_SERIES_COUNT)
        return r;
    const uint8_t *b = chart->stored_objects->regressions[record];
    r.type = b[kType];
    r.start_point = int32_t(chGet32(b + kStart));
    r.end_point = int32_t(chGet32(b + kEnd));
    r.x_maximum = chGetReal(b + kXMaximum);
    r.x_minimum = chGetReal(b + kXMinimum);
    r.in_note = chGet16(b + kInNote);
    return r;
}

bool chStoreRegressionSettings(ChtInstance *chart, int32_t record, const ChtRegressionSettings &r) {
    if (record < 0 || record >= CHT_SERIES_COUNT)
        return false;
    ChtStoredObjects *stored = chStoredObjects(chart);
    if (!stored)
        return false;
    uint8_t *b = stored->regressions[record];
    b[kType] = r.type;
    chPut32(b + kStart, uint32_t(r.start_point));
    chPut32(b + kEnd, uint32_t(r.end_point));
    chPutReal(b + kXMaximum, r.x_maximum);
    chPutReal(b + kXMinimum, r.x_minimum);
    chPut16(b + kInNote, r.in_note);
    return true;
}

int32_t chLastUsedSeries(ChtInstance *chart) {
    for (int32_t s = CHT_SERIES_COUNT - 1; s > 0; --s)
        if (const ChtSeriesRecord *r = chSeriesAt(chart, s); r && r->has_data)
            return s;
    return 0;
}

bool chRegressionIntercept(double *intercept, uint8_t type) {
    if (type != CHT_REGRESSION_EXPONENTIAL && type != CHT_REGRESSION_POWER)
        return true;
    // Also refuses a logarithm that is no number.
    if (!(std::fabs(*intercept) < kInterceptLimit))
        return false;
    *intercept = std::exp(*intercept);
    return true;
}

void chRegressionStatistics(ChtInstance *chart, int32_t x_record, int32_t y_record, const ChtRegressionPoint *points,
                            int32_t count) {
    ChtSeriesRecord *y_series = Record(chart, y_record);
    if (!y_series || (x_record != CHT_SCATTER_X_RECORD && !Record(chart, x_record)))
        return;
    ChtRegressionResults &out = y_series->regression;
    out = {1, CHT_MISSING_VALUE, CHT_MISSING_VALUE, CHT_MISSING_VALUE, CHT_REGRESSION_NO_COUNT};
    const ChtRegressionSettings settings = chRegressionSettings(chart, y_record);
    const uint8_t type = settings.type;
    if (type == CHT_REGRESSION_NONE)
        return;
    const int32_t n = points ? std::max(0, count) : 0;
    const int32_t first = settings.start_point - 1 > 0 && settings.start_point - 1 <= n ? settings.start_point - 1 : 0;
    const int32_t last = settings.end_point > 0 && settings.end_point <= n ? settings.end_point : n;
    const ChtAxisRecord &x_axis = chart->axes[0], &y_axis = chart->axes[1];
    const bool log_y = type == CHT_REGRESSION_EXPONENTIAL || type == CHT_REGRESSION_POWER;
    const bool log_x = type == CHT_REGRESSION_LOG || type == CHT_REGRESSION_POWER;
    double sx = 0, sy = 0, sxy = 0, sxx = 0, syy = 0;
    int32_t k = 0;
    for (int32_t i = first; i < last; ++i) {
        double x = points[i].x, y = points[i].y;
        if (x == CHT_MISSING_VALUE || y == CHT_MISSING_VALUE)
            continue;
        if (!OnScale(x_axis, x) || !OnScale(y_axis, y))
            continue;
        if (log_y) {
            if (!(y > 0.0))
                continue;
            y = std::log(y);
        }
        if (log_x) {
            if (!(x > 0.0))
                continue;
            x = std::log(x);
        }
        sx += x;
        sy += y;
        sxy += x * y;
        sxx += x * x;
        syy += y * y;
        ++k;
    }
    if (k < 3) {
        out.points_used = k;
        return;
    }
    const double dxx = sxx - sx * sx / k;
    if (dxx == 0.0) {
        out.points_used = k;
        return;
    }
    const double sxy_centred = sxy - sy * sx / k;
    const double slope = sxy_centred / dxx;
    double intercept = sy / k - (sx / k) * slope;
    if (!chRegressionIntercept(&intercept, type))
        return;
    const double dyy = syy - sy * sy / k;
    out.r_squared = dyy == 0.0 ? CHT_MISSING_VALUE : sxy_centred * sxy_centred / dxx / dyy;
    out.slope = slope;
    out.intercept = intercept;
    out.points_used = k;
}

void chRegressionForSeries(ChtInstance *chart, int32_t series, const ChtRegressionPoint *points, int32_t count) {
    const ChtScatterRecords records = chScatterRecords(chart, series);
    const int32_t last = chLastUsedSeries(chart);
    if (records.y > last || (records.x != CHT_SCATTER_X_RECORD && records.x > last))
        return;
    chRegressionStatistics(chart, records.x, records.y, points, count);
    chRegressionNote(chart, records.x, records.y);
}

void chRegressionNote(ChtInstance *chart, int32_t x_record, int32_t y_record) {
    ChtSeriesRecord *y_series = Record(chart, y_record);
    const ChtRegressionSettings settings = chRegressionSettings(chart, y_record);
    if (!y_series || settings.type == CHT_REGRESSION_NONE || (!settings.in_note && (chart->frame_flags & kNoteShown))) {
        if (AnyInNote(chart))
            chart->frame_flags |= kNoteShown;
        return;
    }
    // The points again from the cells; without memory the results stand.
    const int32_t capacity = chScatterPointCount(y_record) + 1;
    auto *points =
        static_cast<ChtRegressionPoint *>(chMEM_ALLOC(uint32_t(capacity) * uint32_t(sizeof(ChtRegressionPoint))));
    if (points) {
        int32_t n = 0;
        ChtScatterReader reader;
        if (chOpenScatterReader({y_record, x_record}, &reader)) {
            double x = 0, y = 0;
            while (n < capacity && chNextScatterPoint(&reader, &x, &y))
                points[n++] = {y, x};
            chCloseScatterReader(&reader);
        }
        chRegressionStatistics(chart, x_record, y_record, points, n);
        chMEM_FREE(points);
    }
    const ChtRegressionResults &r = y_series->regression;
    const bool fitted = r.fitted && r.points_used != CHT_REGRESSION_NO_COUNT;
    char format[kTextBytes], lines[kNoteLines][kTextBytes] = {};
    LanguageText(CHT_STR_REGRESSION_FIT, format, sizeof format);
    // A fit without R squared (all Y equal, or no fit at all) shows 0.
    const double r_squared =
        fitted && r.points_used >= 3 && r.r_squared != CHT_MISSING_VALUE ? Single(r.r_squared) : 0.0;
    const ChtFormatValue fit[2] = {{r_squared, false}, {double(fitted ? r.points_used : 0), true}};
    chFormatWithValues(format, fit, 2, lines[0], kTextBytes);
    if (fitted && r.points_used >= 3 && r.slope != CHT_MISSING_VALUE && r.intercept != CHT_MISSING_VALUE &&
        settings.type <= CHT_REGRESSION_POWER) {
        LanguageText(CHT_STR_REGRESSION_EQUATION + settings.type - 1, format, sizeof format);
        const ChtFormatValue equation[2] = {{Single(r.intercept), false}, {Single(r.slope), false}};
        chFormatWithValues(format, equation, 2, lines[1], kTextBytes);
    }
    for (int i = 0; i < kNoteLines; ++i)
        SetNoteLine(chart, i, lines[i]);
}

double chRegressionFromLinear(int32_t form, double v) {
    switch (form) {
    case 2:
        return v < 99.0 ? std::pow(10.0, v) : CHT_MISSING_VALUE;
    case 3:
        return v > 0.0 ? std::log10(v) : CHT_MISSING_VALUE;
    default:
        return v;
    }
}

double chRegressionToLinear(int32_t form, double v) {
    switch (form) {
    case 2:
        return std::log10(v);
    case 3:
        return std::pow(10.0, v);
    default:
        return v;
    }
}

void chFormatWithValues(const char *format, const ChtFormatValue *values, int32_t count, char *out, uint32_t size) {
    if (!out || size == 0)
        return;
    std::string text;
    int32_t next = 0;
    for (const char *p = format ? format : ""; *p;) {
        if (*p != '%') {
            text += *p++;
            continue;
        }
        if (p[1] == '%') {
            text += '%';
            p += 2;
            continue;
        }
        const char *q = p + 1;
        while (*q && std::strchr("-+ #0", *q))
            ++q;
        const int width = Digits(&q);
        int precision = 6;
        if (*q == '.') {
            ++q;
            precision = Digits(&q);
        }
        if (!*q || !std::strchr("feEgGdi", *q)) {
            text += *p++;
            continue;
        }
        if (next < count && values)
            AppendNumber(&text, *q, width, precision, values[next]);
        ++next;
        p = q + 1;
    }
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}
