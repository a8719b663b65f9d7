// Data labels of series drawn series by series (data_labels.h).
#include "chart/draw/data_labels.h"

#include <algorithm>
#include <cmath>

#include "chart/data/range_cursor.h"
#include "chart/draw/bar_series.h"
#include "chart/style/default_styles.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/plot_entry.h"
#include "chart/draw/series_cursors.h"
#include "chart/draw/series_points.h"
#include "chart/core/engine.h"
#include "chart/layout/series_records.h"

namespace {

constexpr uint8_t kLabelFlags = 0x07; // category text, value, percentage
constexpr uint8_t kLabelPercent = 0x04;
constexpr int32_t kBarSlot = 1;

bool Missing(double v) { return v == CHT_MISSING_VALUE; }

// The totals a series' percentages are taken of, read once per series.
struct Shares {
    ChtCategoryTotals totals;
    bool read = false;
};

double Percent(ChtInstance *chart, const ChtSeriesRecord *r, Shares &shares, int32_t category, double v) {
    if (!(r->show_labels & kLabelPercent) || Missing(v))
        return 0.0;
    if (!shares.read) {
        chCategoryTotals(chart, chSeriesValueAxis(chart, r), chSeriesPlotKind(chart, r), &shares.totals);
        shares.read = true;
    }
    const auto &side = v < 0.0 ? shares.totals.negative : shares.totals.positive;
    const double total = category >= 0 && size_t(category) < side.size() ? side[size_t(category)] : 0.0;
    return chLabelPercent(v, total);
}

// The values of a series, one per category, through a cursor on its cells.
class SeriesCells {
  public:
    SeriesCells(ChtInstance *chart, const ChtSeriesRecord *r)
        : log_(chIsLogAxis(chart->axes[chSeriesValueAxis(chart, r)])),
          open_(init_range_cursor(CHT_ITEM_SERIES_FIRST + r->number, 0, 0, &cursor_) != 0) {}
    ~SeriesCells() {
        if (open_)
            end_range_cursor(&cursor_);
    }
    bool Next(double *v) { return open_ && chNextSeriesValue(&cursor_, log_, v); }
    SeriesCells(const SeriesCells &) = delete;
    SeriesCells &operator=(const SeriesCells &) = delete;

  private:
    ChtRangeCursor cursor_ = {};
    bool log_;
    bool open_;
};

int32_t Label(ChtInstance *chart, ChtSeriesRecord *r, Shares &shares, int32_t category, double v, ChtPoint at) {
    return chDrawPointLabel(chart, r, category, v, Percent(chart, r, shares, category, v), at, v < 0.0);
}

int32_t SeriesLabels(ChtInstance *chart, ChtSeriesRecord *r) {
    const uint8_t kind = chSeriesPlotKind(chart, r);
    if (kind == CHT_PLOT_LINE || kind == CHT_PLOT_AREA)
        return chDrawLineLabels(chart, r);
    if (kind == CHT_PLOT_BAR)
        return (chart->style_flags & CHT_STACK_BARS) ? chDrawStackedBarLabels(chart, r) : chDrawBarLabels(chart, r);
    return 0;
}

} // namespace

double chLabelPercent(double value, double total) {
    if (total == 0.0 || Missing(value) || Missing(total))
        return 0.0;
    return 100.0 * std::fabs(value) / std::fabs(total);
}

int32_t chDrawBarLabels(ChtInstance *chart, ChtSeriesRecord *r) {
    const ChtBarGeometry g = chBarGeometry(chart, chart->bars_across);
    const int32_t axis_number = chSeriesValueAxis(chart, r);
    const ChtAxisRecord &axis = chart->axes[axis_number];
    // The bar's middle across its category: its rank's place in the cluster.
    const int32_t offset = (r->geometry.rank - 1) * g.step - g.half + g.width / 2;
    Shares shares;
    SeriesCells cells(chart, r);
    double v = 0;
    for (int32_t c = 0; c < chart->category_count && cells.Next(&v); ++c) {
        if (Missing(v))
            continue;
        // On a 100 % axis the bar stands at the value's share.
        const double shown = chIsPercentAxis(axis) ? Percent(chart, r, shares, c, v) * (v < 0 ? -1 : 1) : v;
        const ChtPoint at =
            chPlotPoint(chart, chCategoryCoordinate(chart, c) + offset, chValueCoordinate(axis, shown, true));
        if (const int32_t rc = Label(chart, r, shares, c, v, at))
            return rc;
    }
    return 0;
}

int32_t chDrawStackedBarLabels(ChtInstance *chart, ChtSeriesRecord *r) {
    const ChtStackTable &t = chart->axes[chSeriesValueAxis(chart, r)].stacks[kBarSlot];
    const int32_t u = r->geometry.rank - 1;
    if (!t.values || !t.positions || u < 0 || u >= t.count)
        return 0;
    const ChtBarGeometry g = chBarGeometry(chart, 1);
    const bool across = chCategoriesAcross(chart);
    const bool forward = !chAxisReversed(chart->axes[0]) != across;
    Shares shares;
    const int32_t m = std::min(chart->category_count, t.categories);
    for (int32_t c = 0; c < m; ++c) {
        const size_t first = size_t(c) * size_t(t.count);
        const double sum = t.values[first + size_t(u)];
        if (Missing(sum))
            continue;
        // The series' own part: its running sum less the previous present
        // sum of the same sign in the category.
        double own = sum;
        for (int32_t e = u - 1; e >= 0; --e) {
            const double below = t.values[first + size_t(e)];
            if (!Missing(below) && (below < 0.0) == (sum < 0.0)) {
                own = sum - below;
                break;
            }
        }
        const ChtPoint32 end = t.positions[first + size_t(u)];
        const int32_t middle = end.x + (forward ? g.width / 2 : -g.width / 2);
        if (const int32_t rc = Label(chart, r, shares, c, own, chPlotPoint(chart, middle, end.y)))
            return rc;
    }
    return 0;
}

int32_t chDrawLineLabels(ChtInstance *chart, ChtSeriesRecord *r) {
    const bool area = chSeriesPlotKind(chart, r) == CHT_PLOT_AREA;
    const ChtSeriesGeometry &g = r->geometry;
    const ChtPointList *list = area ? g.area : ((g.run_limit && g.full_list) ? g.full_list : g.polyline);
    if (!list)
        return 0;
    Shares shares;
    SeriesCells cells(chart, r);
    int32_t next = 0;
    // An area's runs each start at the base (a foot point before the first
    // value) and end there (a point after the last one).
    bool open = false;
    double v = 0;
    for (int32_t c = 0; c < chart->category_count && cells.Next(&v); ++c) {
        if (Missing(v)) {
            if (area && open) {
                ++next;
                open = false;
            }
            continue;
        }
        if (area && !open) {
            ++next;
            open = true;
        }
        if (next >= list->count)
            break;
        if (const int32_t rc = Label(chart, r, shares, c, v, list->points[next++]))
            return rc;
    }
    return 0;
}

int32_t chDrawDataLabels(ChtInstance *chart, const ChtPlotPass *pass) {
    if (chart->element_list.redraw_busy) {
        ChtSeriesRecord *r = chDrawnSeries(chart, pass->selection);
        return r && (r->show_labels & kLabelFlags) ? SeriesLabels(chart, r) : 0;
    }
    for (int32_t axis = 2; axis >= 1; --axis) {
        for (int32_t s = CHT_SERIES_COUNT - 1; s >= 0; --s) {
            ChtSeriesRecord *r = chDrawnSeries(chart, s);
            if (!r || !(r->show_labels & kLabelFlags) || chSeriesValueAxis(chart, r) != axis)
                continue;
            if (const int32_t rc = SeriesLabels(chart, r))
                return rc;
            if (chWalkPoll(chart))
                return CHT_ERR_STOPPED;
        }
    }
    return 0;
}

void chInstallDataLabels(void) {
    ChtPlotDrawers &d = chPlotDrawers();
    if (!d.data_labels)
        d.data_labels = [](ChtInstance *chart, ChtPlotPass *pass) { return chDrawDataLabels(chart, pass); };
}
