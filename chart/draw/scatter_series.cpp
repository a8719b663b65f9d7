// Scatter charts drawn (scatter_series.h).
#include "chart/draw/scatter_series.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "chart/draw/axis_draw.h"
#include "chart/draw/axis_geometry.h"
#include "chart/style/default_styles.h"
#include "chart/draw/element_clip.h"
#include "chart/style/element_styles.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/grid_lines.h"
#include "chart/draw/plot_area.h"
#include "chart/draw/plot_entry.h"
#include "chart/draw/primitives.h"
#include "chart/draw/regression_fit.h"
#include "chart/draw/series_elements.h"
#include "chart/draw/series_points.h"
#include "chart/core/engine.h"
#include "chart/layout/axis_scale.h"
#include "chart/layout/scatter_points.h"
#include "chart/layout/series_records.h"
#include "chart/store/number_format.h"

namespace {

// Whether a value lies on an axis's scale (its limits raised to powers of
// ten on a logarithmic axis); a missing value never does.
bool OnAxis(const ChtAxisRecord &axis, double v) {
    if (v == CHT_MISSING_VALUE)
        return false;
    double low = std::min(axis.scale.scale_minimum, axis.scale.scale_maximum);
    double high = std::max(axis.scale.scale_minimum, axis.scale.scale_maximum);
    if (axis.scale.scale_kind & CHT_SCALE_LOG) {
        low = std::pow(10.0, low);
        high = std::pow(10.0, high);
    }
    return v >= low && v <= high;
}

// The point's label: its Y value, its X value or both, each in its axis's
// number format.
int32_t PointLabel(ChtInstance *chart, ChtSeriesRecord *r, const ChtAxisRecord &y_axis, ChtPoint p, double x, double y,
                   int32_t point, const ChtRect32 &plot) {
    if (!(r->show_labels & (CHT_SCATTER_X_LABEL | CHT_SCATTER_Y_LABEL)))
        return 0;
    ChtDataLabel label = {};
    label.style = r->styles.label_text;
    label.angle = r->label_angle;
    if (r->show_labels & CHT_SCATTER_Y_LABEL)
        chFormatNumber(y, y_axis.scale.label_format, label.lines[0], CHT_NF_TEXT_CAPACITY);
    if (r->show_labels & CHT_SCATTER_X_LABEL)
        chFormatNumber(x, chart->axes[0].scale.label_format, label.lines[1], CHT_NF_TEXT_CAPACITY);
    return chEmitDataLabel(chart, p, false, label, plot, r, point);
}

// The points of one series, each kept in the buffer; *walked: the points
// read. 0, 777 or the walk's answer.
int32_t DrawPoints(ChtInstance *chart, int32_t series, ChtSeriesRecord *r, ChtScatterReader *reader,
                   ChtRegressionPoint *buffer, int32_t capacity, int32_t *walked) {
    ChtPoint previous = {};
    bool joined = false;
    int32_t rc = 0;
    double x = 0, y = 0;
    int32_t i = 0;
    for (; !rc && i < capacity && chNextScatterPoint(reader, &x, &y); ++i) {
        buffer[i] = {y, x};
        if ((x == CHT_MISSING_VALUE || y == CHT_MISSING_VALUE) && series >= 0 && series < 32)
            chart->scatter_missing |= 1u << series;
        int32_t at = 0;
        ChtPoint p = {};
        if (!chScatterPointValues(chart, series, x, &at) || !chScatterPointPosition(chart, r, at, y, &p)) {
            joined = false;
            rc = chWalkPoll(chart);
            continue;
        }
        rc = chScatterPointLabel(chart, r, p, joined ? &previous : nullptr, x, y, i);
        previous = p;
        joined = true;
        if (!rc)
            rc = chWalkPoll(chart);
    }
    *walked = i;
    return rc;
}

bool Hidden(ChtInstance *chart, int32_t record) {
    const ChtSeriesRecord *r = record < CHT_SERIES_COUNT ? chSeriesAt(chart, record) : nullptr;
    return r && (r->flags & CHT_SERIES_HIDDEN);
}

} // namespace

bool chScatterPointValues(ChtInstance *chart, int32_t series, double x, int32_t *at) {
    const ChtAxisRecord &x_axis = chart->axes[0];
    if (!OnAxis(x_axis, x)) {
        if (series >= 0 && series < 32)
            chart->scatter_out_of_range |= 1u << series;
        return false;
    }
    *at = chValueCoordinate(x_axis, x, false);
    return true;
}

bool chScatterPointPosition(ChtInstance *chart, const ChtSeriesRecord *r, int32_t x_at, double y, ChtPoint *out) {
    const ChtAxisRecord &y_axis = chart->axes[chSeriesValueAxis(chart, r)];
    if (!OnAxis(y_axis, y))
        return false;
    *out = chPlotPoint(chart, x_at, chValueCoordinate(y_axis, y, false));
    return true;
}

int32_t chScatterPointLabel(ChtInstance *chart, ChtSeriesRecord *r, ChtPoint p, const ChtPoint *previous, double x,
                            double y, int32_t point) {
    int32_t rc = 0;
    if (previous && (r->attrs[0] & CHT_SCATTER_LINE))
        rc = chEmitSegment(chart, r, r->styles.line_edge, *previous, p, point);
    if (!rc && (r->attrs[0] & CHT_SCATTER_MARKERS))
        rc = chEmitMarker(chart, p, r, point, r->styles.marker_fill, r->styles.marker_edge);
    if (!rc)
        rc = PointLabel(chart, r, chart->axes[chSeriesValueAxis(chart, r)], p, x, y, point, chDataAreaDevice(chart));
    return rc;
}

int32_t chDrawScatterSeries(ChtInstance *chart, int32_t first, int32_t slots) {
    const int32_t end = std::min(chScatterSeriesCount(chart), std::max(first, 0) + std::max(slots, 0));
    ChtRegressionPoint *buffer = nullptr;
    int32_t capacity = 0;
    int32_t rc = 0;
    chart->scatter_out_of_range = 0;
    chart->scatter_missing = 0;
    for (int32_t s = std::max(first, 0); s < end && !rc; ++s) {
        const ChtScatterRecords records = chScatterRecords(chart, s);
        ChtSeriesRecord *r = records.y < CHT_SERIES_COUNT ? chSeriesAt(chart, records.y) : nullptr;
        if (!r || !r->has_data || (r->flags & CHT_SERIES_HIDDEN))
            continue;
        if (records.x != CHT_SCATTER_X_RECORD && Hidden(chart, records.x))
            continue;
        // One buffer for every series: cleared when it is large enough.
        const int32_t points = chScatterPointCount(records.y);
        if (points < capacity) {
            std::memset(static_cast<void *>(buffer), 0, sizeof(ChtRegressionPoint) * size_t(capacity));
        } else {
            chMEM_FREE(buffer);
            capacity = points + 1;
            buffer = static_cast<ChtRegressionPoint *>(
                chMEM_ALLOC(uint32_t(sizeof(ChtRegressionPoint)) * uint32_t(capacity)));
            if (!buffer) {
                rc = CHT_ERR_NO_MEMORY;
                break;
            }
        }
        ChtScatterReader reader;
        if (!chOpenScatterReader(records, &reader))
            continue;
        int32_t walked = 0;
        rc = DrawPoints(chart, s, r, &reader, buffer, capacity, &walked);
        chCloseScatterReader(&reader);
        if (!rc && walked >= 3) {
            chRegressionForSeries(chart, s, buffer, walked);
            rc = chDrawRegressionCurve(chart, s);
        }
    }
    chMEM_FREE(buffer);
    return rc;
}

int32_t chDrawScatter(ChtInstance *chart) {
    chPlaceAxisEnds(chart);
    ChtRect32 plot = chDataAreaDevice(chart);
    plot.right += 1;
    plot.bottom += 1;
    WSMStylePool *pool = chModule().engine.style_pool;
    int32_t rc = chWalkPlotElement(plot, chStyleHasFill(pool, chart->styles.plot_fill) ? 1 : 0, [&] {
        chDrawFrameRect(plot, chart->styles.plot_fill, 0);
        return 0;
    });
    if (rc)
        return rc;
    rc = chDrawPlotGrids(chart);
    if (!rc)
        rc = chDrawPlotBorder(chart, plot);
    if (rc)
        return rc;
    rc = chDrawClippedToPlot(plot, [&] { return chDrawScatterSeries(chart, 0, CHT_SERIES_COUNT); });
    if (!rc)
        rc = chWalkPoll(chart);
    // The value axes are drawn with the X axis's minor gridline bit clear;
    // the chart's own setting is given back once the axes are drawn, so
    // the next paint and a save still have it.
    ChtAxisRecord *axes = chart->axes;
    const uint8_t x_flags = axes[0].layout.text_shown;
    for (int a = 0; a < CHT_AXIS_COUNT && !rc; ++a) {
        rc = chDrawAxis(chart, &axes[a], a == 0 ? *chPartnerAxis(chart, axes[0]) : axes[0], false);
        if (a == 0)
            axes[0].layout.text_shown = uint8_t(x_flags & ~CHT_AXIS_MINOR_GRID);
        if (!rc)
            rc = chWalkPoll(chart);
    }
    axes[0].layout.text_shown = x_flags;
    return rc;
}

void chInstallScatterDrawers(void) {
    ChtWalkDrawers &w = chWalkDrawers();
    if (!w.scatter)
        w.scatter = &chDrawScatter;
    ChtPlotDrawers &p = chPlotDrawers();
    if (!p.series_range)
        p.series_range = [](ChtInstance *chart, int32_t, int32_t first, int32_t end) {
            return chDrawScatterSeries(chart, first, end - first);
        };
}
