// Series read category by category (series_cursors.h).
#include "chart/draw/series_cursors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "chart/core/drawing_state.h"
#include "chart/draw/axis_geometry.h"
#include "chart/draw/bar_series.h"
#include "chart/style/default_styles.h"
#include "chart/draw/grid_lines.h"
#include "chart/draw/series_elements.h"
#include "chart/layout/series_records.h"
#include "chart/data/host_ranges.h"
#include "chart/store/number_format.h"

namespace {

constexpr uint8_t kLabelText = 0x01, kLabelValue = 0x02, kLabelPercent = 0x04, kLabelsShown = 0x0F;

int32_t Row(uint8_t kind) {
    return kind == CHT_PLOT_AREA ? 2 : kind == CHT_PLOT_BAR ? 1 : kind == CHT_PLOT_LINE ? 0 : 3;
}

uint8_t StackBit(int32_t row) {
    static constexpr uint8_t kBits[CHT_STACK_ROWS] = {CHT_PLOT_LINE, CHT_PLOT_BAR, CHT_PLOT_AREA, 0};
    return kBits[row];
}

// The next present value after cell `from` of a series' values: how many
// cells it lies ahead; 0 when none follows. Read with a cursor of its own,
// so the drawing's cursor stays where it is.
int32_t ReadAhead(int32_t series, int32_t from, bool log, double *next) {
    ChtRangeCursor c = {};
    if (!init_range_cursor(CHT_ITEM_SERIES_FIRST + uint32_t(series), 0, 0, &c))
        return 0;
    double v = 0;
    int32_t i = 0, found = 0;
    while (chNextSeriesValue(&c, log, &v)) {
        if (i > from && v != CHT_MISSING_VALUE) {
            *next = v;
            found = i - from;
            break;
        }
        ++i;
    }
    end_range_cursor(&c);
    return found;
}

bool CategoryText(int32_t category, char *out, uint32_t size) {
    ChtRangeCursor c = {};
    out[0] = 0;
    if (!init_range_cursor(CHT_ITEM_CATEGORIES, 0, 0, &c))
        return false;
    uint32_t kind = 0;
    bool got = false;
    for (int32_t i = 0; i <= category; ++i) {
        if (!get_next_cell(&c, &kind, CHT_CURSOR_FLAG_DIRECT))
            break;
        if (i == category && c.text) {
            std::snprintf(out, size, "%s", c.text);
            got = out[0] != 0;
        }
    }
    end_range_cursor(&c);
    return got;
}

} // namespace

bool chOpenSeriesCursors(ChtInstance *chart, uint8_t stacked_kinds, int32_t walk, ChtSeriesCursors *k) {
    std::memset(static_cast<void *>(k), 0, sizeof *k);
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
        ChtSeriesRecord *r = chDrawnSeries(chart, s);
        if (!r || !chSeriesExists(chart, s))
            continue;
        if (init_range_cursor(CHT_ITEM_SERIES_FIRST + uint32_t(s), 0, 0, &k->values[s]))
            k->with_data |= 1u << s;
        if (walk == 0) {
            if (chItemAvailable(chart, CHT_ITEM_SECOND_VALUES + uint32_t(s)) &&
                init_range_cursor(CHT_ITEM_SECOND_VALUES + uint32_t(s), 0, 0, &k->second[s]))
                k->with_second |= 1u << s;
            // Elsewhere the same items hold colours, not x values.
            if (chart->kind == CHT_KIND_SCATTER && chItemAvailable(chart, CHT_ITEM_X_VALUES + uint32_t(s)) &&
                init_range_cursor(CHT_ITEM_X_VALUES + uint32_t(s), 0, 0, &k->x_values[s]))
                k->with_x |= 1u << s;
            if ((r->show_labels & kLabelsShown) || (k->with_second & (1u << s)))
                k->labelled |= 1u << s;
            if (r->show_labels & kLabelPercent)
                k->percent_labels = true;
        }
        const uint8_t kind = chSeriesPlotKind(chart, r);
        if (stacked_kinds & kind)
            ++k->stacked[Row(kind)];
    }
    return chart->kind == CHT_KIND_COMBINATION && chart->axis_shown[1] && chart->axis_shown[2];
}

void chCloseSeriesCursors(ChtSeriesCursors *k) {
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
        if (k->with_data & (1u << s))
            end_range_cursor(&k->values[s]);
        if (k->with_second & (1u << s))
            end_range_cursor(&k->second[s]);
        if (k->with_x & (1u << s))
            end_range_cursor(&k->x_values[s]);
    }
    k->with_data = k->with_second = k->with_x = 0;
}

int32_t chSeriesCategoryCoordinate(const ChtInstance *chart, int32_t category, int32_t s, ChtSeriesCursors *k) {
    const uint32_t bit = s >= 0 && s < CHT_SERIES_COUNT ? 1u << s : 0;
    if (k->with_x & bit) {
        double x = CHT_MISSING_VALUE;
        if (chNextSeriesValue(&k->x_values[s], chIsLogAxis(chart->axes[0]), &x)) {
            if (x != CHT_MISSING_VALUE)
                return chValueCoordinate(chart->axes[0], x, false);
        } else {
            // Out of x values: the series goes on at the categories.
            end_range_cursor(&k->x_values[s]);
            k->with_x &= ~bit;
        }
    }
    return chCategoryCoordinate(chart, category);
}

void chSeriesAxisRanges(ChtInstance *chart, uint8_t stacked_kinds, ChtSeriesAxisRanges *out) {
    *out = ChtSeriesAxisRanges{};
    for (int32_t axis = 1; axis < CHT_AXIS_COUNT; ++axis) {
        const ChtAxisRecord &a = chart->axes[axis];
        for (int i = 0; i < CHT_RANGE_KINDS; ++i) {
            const uint8_t kind = CHT_RANGE_KIND_CODES[i];
            const bool stacked = (stacked_kinds & kind) != 0;
            ChtKindRange &r = out->kinds[axis][i];
            int32_t points = 0;
            r.any = chStackRange(chart, axis, kind, stacked, chIsLogAxis(a), &r.low, &r.high, &points);
            if (!r.any)
                continue;
            // Stacks stand on the base, as the category walk sums them.
            if (stacked && !chIsPercentAxis(a)) {
                const double base = axis == 1 ? chBaseValue(chart) : 0.0;
                r.low += base;
                r.high += base;
            }
            r.low_position = chValueCoordinate(a, r.low, false);
            r.high_position = chValueCoordinate(a, r.high, false);
        }
    }
}

void chBeginCategoryWalk(ChtCategoryState *state, int32_t walk) {
    *state = ChtCategoryState{};
    state->walk = walk;
    std::fill(std::begin(state->previous), std::end(state->previous), CHT_MISSING_VALUE);
}

int32_t chCategoryValues(ChtInstance *chart, int32_t pass, int32_t selection, int32_t category, uint8_t stacked_kinds,
                         ChtSeriesCursors *k, ChtCategoryState *state) {
    double running[CHT_STACK_ROWS][CHT_AXIS_COUNT][2];
    for (auto &row : running)
        for (auto &axis : row)
            axis[0] = axis[1] = 0.0;
    // Each row of each axis starts from the base.
    for (auto &row : running)
        row[1][0] = row[1][1] = chBaseValue(chart);
    state->missing = state->below = 0;
    const bool connect = chConnectsMissingPoints(chart);
    const ChtBarGeometry bars = chBarGeometry(chart, chart->bars_across);
    const bool across = chCategoriesAcross(chart);
    const int32_t d = (chAxisReversed(chart->axes[0]) != !across) ? -1 : 1;
    int32_t bar_rank = 0;
    int32_t rc = 0;
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
        if (!(k->with_data & (1u << s)))
            continue;
        ChtSeriesRecord *r = chSeriesAt(chart, s);
        const uint8_t kind = chSeriesPlotKind(chart, r);
        const int32_t row = Row(kind);
        const int32_t axis_number = chSeriesValueAxis(chart, r);
        const ChtAxisRecord &axis = chart->axes[axis_number];
        const bool log = chIsLogAxis(axis);
        const bool stacked = (stacked_kinds & StackBit(row)) != 0;
        if (kind == CHT_PLOT_BAR)
            ++bar_rank;
        double v = CHT_MISSING_VALUE;
        if (!chNextSeriesValue(&k->values[s], false, &v))
            v = CHT_MISSING_VALUE;
        if (log && v != CHT_MISSING_VALUE && v <= 0.0)
            v = CHT_MISSING_VALUE;
        if ((r->flags & CHT_SERIES_HIDDEN))
            v = CHT_MISSING_VALUE;
        // Across a gap of an unstacked line: interpolated from the value
        // before it to the next present one.
        if (v == CHT_MISSING_VALUE && connect && kind == CHT_PLOT_LINE && !stacked &&
            state->previous[s] != CHT_MISSING_VALUE && category > 0) {
            double next = 0;
            const int32_t ahead = ReadAhead(s, category, log, &next);
            if (ahead > 0)
                v = state->previous[s] + (next - state->previous[s]) / double(ahead + 1);
        }
        state->previous[s] = v;
        if (v == CHT_MISSING_VALUE) {
            state->missing |= 1u << s;
            v = 0.0;
        }
        if (chThreeD(chart) && stacked && (kind == CHT_PLOT_LINE || kind == CHT_PLOT_AREA) && v < 0.0)
            v = 0.0;
        // The share of a 100 % axis (or of the percent labels).
        double percent = 0.0;
        if (chIsPercentAxis(axis) || (k->percent_labels && state->walk == 1)) {
            if (!state->totalled[axis_number][row]) {
                chCategoryTotals(chart, axis_number, kind, &state->totals[axis_number][row]);
                state->totalled[axis_number][row] = true;
            }
            percent = chPercentOfTotal(state->totals[axis_number][row], category, v);
            if (v < 0.0)
                percent = -std::fabs(percent);
        }
        if (v < 0.0)
            state->below |= 1u << s;
        if (stacked) {
            double &total = running[row][axis_number][v < 0.0 ? 1 : 0];
            total += v;
            v = total;
        }
        state->value[s] = v;
        state->percent[s] = percent;
        const double shown = chIsPercentAxis(axis) && state->walk == 1 ? percent : v;
        const int32_t value_coord = chValueCoordinate(axis, shown, kind == CHT_PLOT_BAR);
        int32_t category_coord = chSeriesCategoryCoordinate(chart, category, s, k);
        if (kind == CHT_PLOT_BAR) {
            const int32_t W = bars.width, step = bars.step, X = bars.cluster;
            if (stacked)
                category_coord += chart->axes[2].stacks[1].count && chart->axes[1].stacks[1].count
                                      ? d * (step * (axis_number - 1) - X / 2)
                                      : -d * W / 2;
            else
                category_coord += d * (step * (bar_rank - 1) - X / 2);
            if (state->walk == 1)
                category_coord += d * W / 2;
        }
        state->point[s] = chPlotPoint(chart, category_coord, value_coord);
        const bool labels = (k->labelled & (1u << s)) && !(state->missing & (1u << s));
        if (!rc && state->walk == 1 && labels && (pass == CHT_PASS_ALL || ((pass & 1) && s == selection)))
            rc = chDrawPointLabel(chart, r, category, state->value[s], percent, state->point[s],
                                  (state->below & (1u << s)) != 0);
    }
    return rc;
}

int32_t chDrawPointLabel(ChtInstance *chart, ChtSeriesRecord *r, int32_t category, double value, double percent,
                         ChtPoint point, bool below) {
    if (value == CHT_MISSING_VALUE)
        return 0;
    ChtDataLabel label = {};
    label.style = r->styles.label_text;
    label.angle = r->label_angle;
    const ChtAxisRecord &axis = chart->axes[chSeriesValueAxis(chart, r)];
    if (r->show_labels & kLabelValue)
        chFormatNumber(value, axis.scale.label_format, label.lines[0], CHT_NF_TEXT_CAPACITY);
    if ((r->show_labels & kLabelPercent) && chart->kind != CHT_KIND_COMBINATION)
        std::snprintf(label.lines[1], sizeof label.lines[1], "%.0f%%", percent);
    if (r->show_labels & kLabelText)
        CategoryText(category, label.lines[2], sizeof label.lines[2]);
    if (chSeriesPlotKind(chart, r) == CHT_PLOT_BAR)
        point = chPlotPoint(chart, (chCategoriesAcross(chart) ? point.x : point.y) - chBarGeometry(chart, 1).width / 2,
                            chCategoriesAcross(chart) ? point.y : point.x);
    return chEmitDataLabel(chart, point, below, label, chDataAreaDevice(chart), r, category);
}
