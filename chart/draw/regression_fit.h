// Regression curves of scatter series: a straight line, exponential,
// logarithmic or power curve fitted by least squares to a series' points,
// the results (R squared, slope, intercept, points used) kept on the
// series' Y record, written as the chart note's lines, and the curve drawn
// across the X range, clipped at the Y axis's limits.
//
// The fitted models, with slope m and intercept b as kept:
//   1 linear       y = m x + b       y fitted against x
//   2 exponential  y = b e^(m x)     ln y against x
//   3 logarithmic  y = m ln x + b    y against ln x
//   4 power        y = b x^m         ln y against ln x
//
// A series' settings (type, first and last point, the curve's own X range,
// placed in the note) travel in its regression record body, which the
// chart keeps for its stream (chart/store/stored_objects.h).
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

constexpr uint8_t CHT_REGRESSION_NONE = 0;
constexpr uint8_t CHT_REGRESSION_LINEAR = 1;
constexpr uint8_t CHT_REGRESSION_EXPONENTIAL = 2;
constexpr uint8_t CHT_REGRESSION_LOG = 3;
constexpr uint8_t CHT_REGRESSION_POWER = 4;
// The points used while a fit found no count.
constexpr int32_t CHT_REGRESSION_NO_COUNT = 32768;
// The curve is sampled at this many X values.
constexpr int32_t CHT_REGRESSION_SAMPLES = 150;
// Language texts: the fit ("R squared and points used"), the equation of
// each type (intercept, slope), a result read as a property.
constexpr uint32_t CHT_STR_REGRESSION_FIT = 280;
constexpr uint32_t CHT_STR_REGRESSION_EQUATION = 281; // + type - 1
constexpr uint32_t CHT_STR_REGRESSION_RESULT = 352;

// One point of a series as the fit reads it: the Y value first.
struct ChtRegressionPoint {
    double y, x;
};

struct ChtRegressionSettings {
    uint8_t type;
    int32_t start_point, end_point; // 1-based; 0: from the first, to the last
    double x_maximum, x_minimum;    // CHT_MISSING_VALUE: the X axis's
    uint16_t in_note;
};
// The settings of a series record; a record the chart keeps no body for has
// no regression.
ChtRegressionSettings chRegressionSettings(const ChtInstance *chart, int32_t record);
// False when the chart's record bodies cannot be had (no memory).
bool chStoreRegressionSettings(ChtInstance *chart, int32_t record, const ChtRegressionSettings &settings);

// The highest series 0-29 with data (0 when none).
int32_t chLastUsedSeries(ChtInstance *chart);

// The fit of the first `count` points of a buffer (within the settings'
// first and last point) into the Y record's results. Left out: points with
// a missing coordinate, outside the X axis's or the first Y axis's scale,
// or not above 0 where a logarithm is taken.
void chRegressionStatistics(ChtInstance *chart, int32_t x_record, int32_t y_record, const ChtRegressionPoint *points,
                            int32_t count);
// For the scatter drawing: the fit of series s from the drawing's points,
// then the note.
void chRegressionForSeries(ChtInstance *chart, int32_t series, const ChtRegressionPoint *points, int32_t count);
// The note's lines from the regression of the Y record, its points read
// from the cells again. Without a type, or not placed in the note while the
// note is shown, it only shows the note when some series is placed in it.
void chRegressionNote(ChtInstance *chart, int32_t x_record, int32_t y_record);
// The curve of series s as pieces of the series' line; 0 or the walk's
// answer. Nothing without a slope and an intercept.
int32_t chDrawRegressionCurve(ChtInstance *chart, int32_t series);

// An exponential or power intercept turned back from its logarithm; false
// when the logarithm is 80 or more in magnitude.
bool chRegressionIntercept(double *intercept, uint8_t type);
// Scale changes of the curve: form 2 10^v (none from 99 up), form 3 log10 v
// (none for v not above 0), others v; and back.
double chRegressionFromLinear(int32_t form, double value);
double chRegressionToLinear(int32_t form, double value);

// A text from a language format and its values in order: each conversion
// of the format (f, e, E, g, G with an optional width and precision; d or i)
// takes the next value, a value beyond the list prints nothing, %% prints %.
// Any other % sequence is copied as it stands, so the format cannot reach
// past the values given.
struct ChtFormatValue {
    double value;
    bool integer;
};
void chFormatWithValues(const char *format, const ChtFormatValue *values, int32_t count, char *out, uint32_t size);
