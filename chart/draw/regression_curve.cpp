// The regression curve drawn (regression_fit.h): sampled across the X range,
// clipped where it leaves the Y axis's limits, drawn as pieces of the
// series' line.
#include <cmath>
#include <vector>

#include "chart/style/default_styles.h"
#include "chart/draw/regression_fit.h"
#include "chart/draw/series_elements.h"
#include "chart/draw/series_points.h"
#include "chart/layout/axis_scale.h"
#include "chart/layout/scatter_points.h"
#include "chart/layout/series_records.h"

namespace {

constexpr double kLn10 = 2.30258509;

// One end of an axis's range as a value: 10 to the power of the scale's
// on a logarithmic axis; else the scale's in use while automatic, the
// axis's manual value when not.
double AxisEnd(const ChtAxisRecord &axis, bool maximum) {
    const ChtAxisScale &s = axis.scale;
    const double in_use = maximum ? s.scale_maximum : s.scale_minimum;
    if (s.scale_kind & CHT_SCALE_LOG)
        return std::pow(10.0, in_use);
    const uint8_t automatic = maximum ? CHT_AUTO_MAXIMUM : CHT_AUTO_MINIMUM;
    if (s.auto_flags & automatic)
        return in_use;
    return maximum ? s.user_maximum : s.user_minimum;
}

} // namespace

int32_t chDrawRegressionCurve(ChtInstance *chart, int32_t series) {
    const ChtScatterRecords records = chScatterRecords(chart, series);
    ChtSeriesRecord *r = records.y >= 0 && records.y < CHT_SERIES_COUNT ? chSeriesAt(chart, records.y) : nullptr;
    if (!r || !r->regression.fitted)
        return 0;
    const ChtRegressionResults &fit = r->regression;
    if (fit.slope == CHT_MISSING_VALUE || fit.intercept == CHT_MISSING_VALUE)
        return 0;
    const ChtRegressionSettings settings = chRegressionSettings(chart, records.y);
    const ChtAxisRecord &x_axis = chart->axes[0];
    const ChtAxisRecord &y_axis = chart->axes[chSeriesValueAxis(chart, r)];
    const double x_min = settings.x_minimum != CHT_MISSING_VALUE ? settings.x_minimum : AxisEnd(x_axis, false);
    const double x_max = settings.x_maximum != CHT_MISSING_VALUE ? settings.x_maximum : AxisEnd(x_axis, true);
    const double y_min = AxisEnd(y_axis, false), y_max = AxisEnd(y_axis, true);

    const uint8_t type = settings.type;
    const bool exp_y = type == CHT_REGRESSION_EXPONENTIAL || type == CHT_REGRESSION_POWER;
    const double m = type == CHT_REGRESSION_EXPONENTIAL ? fit.slope / kLn10
                     : type == CHT_REGRESSION_LOG       ? fit.slope * kLn10
                                                        : fit.slope;
    const double b = exp_y ? std::log10(fit.intercept) : fit.intercept;
    const int32_t y_form = exp_y ? 2 : 1;
    const int32_t x_form = type == CHT_REGRESSION_LOG || type == CHT_REGRESSION_POWER ? 3 : 1;

    // Where the curve meets a Y limit (a flat curve meets none).
    const auto meets = [&](double limit, double *x) {
        if (m == 0.0)
            return false;
        *x = chRegressionToLinear(x_form, (chRegressionToLinear(y_form, limit) - b) / m);
        return true;
    };
    std::vector<ChtPoint> points;
    points.reserve(CHT_REGRESSION_SAMPLES);
    const double step = (x_max - x_min) / (CHT_REGRESSION_SAMPLES - 1);
    bool met_top = false, met_bottom = false;
    for (int32_t i = 0; i < CHT_REGRESSION_SAMPLES; ++i) {
        double x = i == CHT_REGRESSION_SAMPLES - 1 ? x_max : x_min + step * i;
        const double xl = chRegressionFromLinear(x_form, x);
        if (xl == CHT_MISSING_VALUE)
            continue;
        double y = chRegressionFromLinear(y_form, m * xl + b);
        if (y == CHT_MISSING_VALUE || std::isnan(y))
            continue;
        if (y > y_max) {
            if (met_top || !meets(y_max, &x))
                continue;
            met_top = true;
            y = y_max;
        }
        if (y < y_min) {
            if (met_bottom || !meets(y_min, &x))
                continue;
            met_bottom = true;
            y = y_min;
        }
        points.push_back(chPlotPoint(chart, chValueCoordinate(x_axis, x, false), chValueCoordinate(y_axis, y, false)));
    }
    for (size_t i = 1; i < points.size(); ++i)
        if (const int32_t rc = chEmitSegment(chart, r, r->styles.line_edge, points[i - 1], points[i], 0))
            return rc;
    return 0;
}
