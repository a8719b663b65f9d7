// Axis scales (axis_scale.h).
#include "chart/layout/axis_scale.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "chart/core/numeric.h"
#include "chart/store/number_format.h"

namespace {

constexpr double kMarginShare = 0.05;
constexpr double kStepTolerance = 2e-05;
constexpr double kLn10 = 2.302585092994046;
constexpr double kNegligible = 0.0001;
constexpr double kRoot2 = 1.4142135623730951;
constexpr double kRoot10 = 3.1622776601683795;
constexpr double kRoot50 = 7.0710678118654755;
constexpr int32_t kFirstDivisor = 5;
constexpr int32_t kLastDivisor = 9;
constexpr int32_t kMostDecades = 9;
constexpr int32_t kExponentLimit = 15;
constexpr double kPositionUnits = 32767.0;
constexpr uint16_t kStyleZeroBit5 = 0x20;
constexpr uint16_t kStyleZeroBit7 = 0x80;
constexpr uint8_t kDisplayZero = 0x06;
constexpr int32_t kLabelTextWidth = 30;

// Interval counts by the data range scaled into 10..100.
int32_t IntervalsFor(int64_t scaled) {
    struct Row {
        int64_t last;
        int32_t intervals;
    };
    static const Row rows[] = {{9, 0},  {10, 5}, {12, 6}, {15, 3}, {20, 4}, {25, 5}, {30, 6},
                               {34, 7}, {40, 4}, {50, 5}, {60, 6}, {80, 8}, {90, 9}, {100, 10}};
    if (scaled < 0)
        return 0;
    for (const Row &r : rows)
        if (scaled <= r.last)
            return r.intervals;
    return 0;
}

double Pow10(double x) { return std::pow(10.0, x); }

double RoundHalfAway(double x) { return x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5); }

bool Linear(const ChtScaleWork &w) {
    return w.scale_type == CHT_SCALE_TYPE_LINEAR || w.scale_type == CHT_SCALE_TYPE_PERCENT;
}

void AutoMinimum(double *dmin, double *step, double b, double cmin, bool major_fixed, bool z, bool linear) {
    if (*dmin < b)
        *dmin = cmin;
    else if (!z)
        *dmin = b > cmin ? b : cmin;
    if (major_fixed && linear) {
        *step = std::fabs(*step);
        if (*step > 0)
            *dmin = std::floor(*dmin / *step) * *step;
    }
}

void AutoMaximum(double *dmax, double step, double b, double cmax, bool major_fixed, bool z, bool linear) {
    if (*dmax > b || z)
        *dmax = cmax;
    else
        *dmax = b < cmax ? b : cmax;
    if (major_fixed && linear && step != 0)
        *dmax = std::ceil(*dmax / std::fabs(step)) * std::fabs(step);
}

// Decade exponent of a bound: 0 for exactly 1, the whole log10 when it is
// whole, else rounded by round (floor or ceil).
int32_t DecadeOf(double v, double (*round)(double)) {
    if (v == 1.0)
        return 0;
    const double l = std::log10(v);
    if (!std::isfinite(l))
        return 0;
    return int32_t(chDoubleToInteger(l == std::floor(l) ? l : round(l)));
}

} // namespace

void chScaleMargins(double dmin, double dmax, double *cmin, double *cmax, double *margin, bool linear) {
    double a = dmin, c = dmax;
    if (!linear) {
        a = dmin > 0 ? std::log10(dmin) : 0;
        c = dmax > 0 ? std::log10(dmax) : 0;
    }
    const double m = (c - a) * kMarginShare;
    double lo = a - m, hi = c + m;
    if (!linear) {
        lo = std::exp(lo * kLn10);
        hi = std::exp(hi * kLn10);
    }
    if (cmin)
        *cmin = lo;
    if (cmax)
        *cmax = hi;
    if (margin)
        *margin = m;
}

int32_t chNiceIntervalCount(double minimum, double maximum) {
    const double r = std::fabs(maximum - minimum);
    if (r == 0 || !std::isfinite(r))
        return 0;
    int64_t e = 1 - chDoubleToInteger(std::log10(r));
    if (r < 1)
        e += 1;
    return IntervalsFor(chDoubleToInteger(r * Pow10(double(e))));
}

void chNiceLinearStep(double *minimum, double *maximum, int32_t count, double *step) {
    const double raw = (*maximum - *minimum) / (count > 0 ? count : 1);
    int64_t e = chDoubleToInteger(std::log10(raw));
    if (raw < 1.0)
        e -= 1;
    const double p = Pow10(double(e));
    const double m = raw / p;
    const double factor = m < kRoot2 ? 1 : (m < kRoot10 ? 2 : (m < kRoot50 ? 5 : 10));
    const double s = p * factor;
    *step = s;

    double q = *minimum / s;
    int64_t k = chDoubleToInteger(q);
    if (q < 0)
        k -= 1;
    if (std::fabs(double(k) + 1 - q) < kStepTolerance)
        k += 1;
    if (double(k) * s < *minimum)
        *minimum = double(k) * s;

    q = *maximum / s;
    k = chDoubleToInteger(q + 1);
    if (q < -1)
        k -= 1;
    if (std::fabs(q + 1 - double(k)) < kStepTolerance)
        k -= 1;
    if (double(k) * s > *maximum)
        *maximum = double(k) * s;
}

int32_t chLogDecadeBounds(double minimum, double maximum, int32_t *first, int32_t *last) {
    *first = DecadeOf(minimum, std::floor);
    *last = DecadeOf(maximum, std::ceil);
    const int32_t d = *last - *first;
    return d <= 1 ? 1 : d;
}

int32_t chLogWidenDecades(int32_t *first, int32_t *last, double *step) {
    bool top = true;
    // Each pass widens by a decade; some span of 5..9 decades' multiple
    // is always reached within a few passes.
    for (;;) {
        const int32_t d = *last - *first;
        for (int32_t v = kFirstDivisor; v <= kLastDivisor; ++v)
            if (d % v == 0) {
                *step = double(d / v);
                return v + 1;
            }
        if (top && *last != -1)
            *last += 1;
        else if (*first != 0)
            *first -= 1;
        else
            *last += 1;
        top = !top;
    }
}

int32_t chLogDecadeStep(double *minimum, double *maximum, bool minimum_fixed, bool maximum_fixed, double *step) {
    int32_t e1 = 0, e2 = 0;
    const int32_t d = chLogDecadeBounds(*minimum, *maximum, &e1, &e2);
    *step = 1.0;
    if (d > kMostDecades)
        chLogWidenDecades(&e1, &e2, step);
    if (!minimum_fixed && Pow10(e1) < *minimum)
        *minimum = Pow10(e1);
    if (!maximum_fixed && Pow10(e2) > *maximum)
        *maximum = Pow10(e2);
    return 0;
}

int32_t chScaleRange(ChtScaleWork *w, double *dmin, double *dmax, bool z, int32_t count) {
    const bool linear = Linear(*w);
    const double b = linear ? 0.0 : 1.0;
    if (w->scale_type == CHT_SCALE_TYPE_PERCENT) {
        const int sign = *dmin < 0 ? -1 : (*dmin > 0 ? 1 : 0);
        if (!w->minimum_fixed) {
            w->minimum_fixed = 1;
            w->minimum = *dmin < 0 ? -100 : 0;
        }
        w->maximum_fixed = 1;
        w->maximum = 100;
        if (!w->major_fixed) {
            w->major_fixed = 1;
            w->major_step = sign == -1 ? 20 : 10;
        }
    }
    double cmin = 0, cmax = 0;
    if (!w->minimum_fixed || !w->maximum_fixed) {
        if (z) {
            *dmin = *dmin < b ? *dmin : b;
            *dmax = *dmax > b ? *dmax : b;
        }
        chScaleMargins(*dmin, *dmax, &cmin, &cmax, nullptr, linear);
    }
    if (!w->minimum_fixed)
        AutoMinimum(dmin, &w->major_step, b, cmin, w->major_fixed, z, linear);
    else
        *dmin = w->minimum;
    if (!w->maximum_fixed)
        AutoMaximum(dmax, w->major_step, b, cmax, w->major_fixed, z, linear);
    else
        *dmax = w->maximum;

    if (*dmin > *dmax) {
        if (w->minimum_fixed && w->maximum_fixed) {
            const double t = *dmin;
            *dmin = *dmax;
            *dmax = t;
        } else if (w->minimum_fixed) {
            *dmax = *dmin + kMarginShare * std::fabs(*dmin);
        } else if (w->maximum_fixed) {
            *dmin = *dmax - kMarginShare * std::fabs(*dmax);
        }
    }
    if (*dmin == *dmax)
        *dmax += 1.0;

    if (!w->major_fixed) {
        if (count < 1)
            count = chNiceIntervalCount(*dmin, *dmax);
        if (linear)
            chNiceLinearStep(dmin, dmax, count, &w->major_step);
        else
            w->already_log = uint16_t(chLogDecadeStep(dmin, dmax, w->minimum_fixed, w->maximum_fixed, &w->major_step));
    }
    if (!w->maximum_fixed || (!linear && w->maximum <= 0))
        w->maximum = *dmax;
    if (!w->minimum_fixed || (!linear && w->minimum <= 0))
        w->minimum = *dmin;
    if (w->minimum > w->maximum) {
        const double t = w->minimum;
        w->minimum = w->maximum;
        w->maximum = t;
    } else if (w->minimum == w->maximum) {
        w->maximum += 1.0;
    }
    if (!w->minor_fixed)
        w->minor_step = std::fabs(w->major_step * 0.5);
    if (!linear && !w->already_log) {
        w->maximum = std::log10(w->maximum);
        w->minimum = std::log10(w->minimum);
    }
    const double k = w->major_step != 0 ? RoundHalfAway(std::fabs(w->maximum - w->minimum) / w->major_step) : 0;
    if (w->minimum_fixed || w->maximum_fixed || w->major_fixed || w->minor_fixed)
        w->maximum = k * w->major_step + w->minimum;
    return int32_t(chDoubleToInteger(k));
}

bool chComputeAxisScale(ChtAxisScale *a, const ChtScaleChart &chart, double dmin, double dmax, int32_t count) {
    if (a->scale_kind == CHT_SCALE_CATEGORY) {
        a->major_tick_count = count ? count : 1;
        a->scale_minimum = dmin;
        a->scale_maximum = dmax;
        a->scale_range = dmax - dmin;
        a->major_step = 1.0;
        a->minor_step = 0.5;
        return true;
    }
    const bool log = a->scale_kind == CHT_SCALE_LOG;
    const bool percent = a->scale_kind == CHT_SCALE_PERCENT;
    ChtScaleWork w = {};
    w.minimum_fixed = !(a->auto_flags & CHT_AUTO_MINIMUM) && !percent;
    if (w.minimum_fixed)
        w.minimum = log ? Pow10(a->user_minimum) : a->user_minimum;
    w.maximum_fixed = !(a->auto_flags & CHT_AUTO_MAXIMUM) && !percent;
    if (w.maximum_fixed)
        w.maximum = log ? Pow10(a->user_maximum) : a->user_maximum;
    w.major_fixed = !(a->auto_flags & CHT_AUTO_MAJOR) && !log;
    if (w.major_fixed)
        w.major_step = a->user_major_step;
    w.minor_fixed = !(a->auto_flags & CHT_AUTO_MINOR) && !log;
    if (w.minor_fixed)
        w.minor_step = a->user_minor_step;

    bool z = false;
    if (dmin == dmax)
        z = true;
    else if (chart.kind == CHT_KIND_SCATTER)
        z = false;
    else
        z = (chart.style_flags & kStyleZeroBit7) || chart.radar_independent || (chart.display_byte & kDisplayZero);

    if (percent) {
        w.scale_type = CHT_SCALE_TYPE_PERCENT;
    } else if (log) {
        w.scale_type = CHT_SCALE_TYPE_LOG;
    } else {
        w.scale_type = CHT_SCALE_TYPE_LINEAR;
        const uint16_t v = chart.variant;
        if (dmin < 0 && a->axis_number != 0 && !w.minimum_fixed &&
            (chart.style_flags & (kStyleZeroBit5 | kStyleZeroBit7)) && (v == 15 || v == 16 || v == 21 || v == 22))
            dmin = 0;
    }

    const int32_t c = chScaleRange(&w, &dmin, &dmax, z, count);
    a->major_tick_count = c + 1;
    const bool failed = a->major_tick_count < 0;
    if (!failed) {
        a->scale_minimum = w.minimum;
        a->scale_maximum = (a->auto_flags & CHT_AUTO_MAXIMUM) || percent ? w.maximum : a->user_maximum;
        a->scale_range = a->scale_maximum - a->scale_minimum;
        a->major_step = w.major_step;
        a->minor_step = w.minor_step;
    }
    if (log) {
        a->minor_tick_count = int32_t(chDoubleToInteger(9 * (double(a->major_tick_count) * a->major_step - 1) + 1));
    } else {
        int64_t m = a->minor_step != 0 ? chDoubleToInteger(a->major_step / a->minor_step) : 0;
        if (double(m) * a->minor_step == a->major_step)
            m -= 1;
        a->minor_tick_count = int32_t((int64_t(a->major_tick_count) - 1) * m);
    }
    return !failed;
}

int32_t chAxisExponent(const ChtAxisScale &a, const ChtScaleChart &chart) {
    if (a.scale_kind == CHT_SCALE_LOG || a.label_format.kind == CHT_NF_DATE)
        return 0;
    if (a.axis_flags & CHT_AXIS_FIXED_EXPONENT)
        return chart.display_byte ? a.user_exponent : 0;
    int32_t e = a.major_step > 0 ? int32_t(chDoubleToInteger(std::log10(a.major_step))) : 0;
    if (e > -kExponentLimit && e < kExponentLimit && !(chart.power_named && chart.power_named(e)))
        e = e / 3 * 3;
    return e;
}

double chTickValue(const ChtAxisScale &a, const ChtScaleChart &chart, int32_t tick, double start) {
    if (a.scale_kind == CHT_SCALE_CATEGORY)
        return double(tick) + 1;
    double value = double(tick) * a.major_step + start;
    if (a.label_format.kind == CHT_NF_GENERAL || a.label_format.kind == CHT_NF_NUMBER) {
        if (a.scale_kind == CHT_SCALE_LOG) {
            value = Pow10(value);
        } else {
            double scale = std::fmax(std::fabs(a.scale_minimum), std::fabs(a.scale_maximum));
            if (scale == 0)
                scale = 1;
            if (std::fabs(value) < kNegligible * scale)
                value = 0;
            const int32_t e = chAxisExponent(a, chart);
            if (e != 0)
                value /= Pow10(e);
        }
    }
    return value;
}

int32_t chTickLabelText(const ChtAxisScale &a, const ChtScaleChart &chart, int32_t tick, char *buffer, uint32_t size,
                        double start) {
    if (!buffer || size == 0)
        return 0;
    char text[kLabelTextWidth + 1];
    chFormatNumber(chTickValue(a, chart, tick, start), a.label_format, text, kLabelTextWidth);
    std::snprintf(buffer, size, "%s", text);
    return int32_t(std::strlen(buffer));
}

int32_t chValueToPosition(const ChtAxisScale &a, double value) {
    double v;
    if (a.scale_kind == CHT_SCALE_CATEGORY) {
        const double span = double(a.major_tick_count) - 1;
        v = span > 0 ? (value - 1) * kPositionUnits / span : 0;
    } else {
        const double x = a.scale_kind == CHT_SCALE_LOG ? (value > 0 ? std::log10(value) : a.scale_minimum) : value;
        v = a.scale_range != 0 ? (x - a.scale_minimum) * kPositionUnits / a.scale_range : 0;
    }
    if (!(v > 0))
        return 0;
    if (v > kPositionUnits)
        return int32_t(kPositionUnits);
    return int32_t(v);
}
