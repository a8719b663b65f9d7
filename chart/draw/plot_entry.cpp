// The plot drawing entry (plot_entry.h).
#include "chart/draw/plot_entry.h"

#include <memory>
#include <new>

#include "chart/draw/axis_geometry.h"
#include "chart/draw/element_clip.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/primitives.h"
#include "chart/draw/series_cursors.h"
#include "chart/draw/series_points.h"
#include "chart/core/engine.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/series_records.h"

namespace {

constexpr uint16_t kVariantBarsAndLines = 39;
constexpr uint8_t kSmallGapPercent = 5;
constexpr uint16_t kTotalLabels = 0x0008; // bit 3 of the option word

bool ThreeD(const ChtInstance *chart) { return chart->option_word & CHT_OPTION_3D; }

bool ValueAxisHasBars(const ChtInstance *chart) { return (chart->axis_shown[1] | chart->axis_shown[2]) & CHT_PLOT_BAR; }

// The plot kinds and label flags of the shown series.
void CollectKinds(ChtInstance *chart, ChtPlotPass *pass) {
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
        const ChtSeriesRecord *r = chSeriesAt(chart, s);
        if (!r || !r->has_data || (r->flags & CHT_SERIES_HIDDEN))
            continue;
        pass->kinds |= chSeriesPlotKind(chart, r);
        if (pass->mode & CHT_PLOT_LABEL_PASS)
            pass->labels |= r->show_labels;
    }
}

int32_t DrawByKind(ChtInstance *chart, ChtPlotPass *pass) {
    const ChtPlotDrawers &d = chPlotDrawers();
    int32_t rc = 0;
    if (pass->stacked & pass->kinds && d.build_stack_tables)
        rc = d.build_stack_tables(chart, pass);
    if (!rc && (pass->kinds & CHT_PLOT_AREA) && d.lines_and_areas)
        rc = d.lines_and_areas(chart, pass, CHT_PLOT_AREA);
    if (!rc && (pass->kinds & CHT_PLOT_BAR)) {
        const auto bars = (pass->stacked & CHT_PLOT_BAR) ? d.stacked_bars : d.clustered_bars;
        if (bars)
            rc = bars(chart, pass);
    }
    if (!rc && (pass->kinds & CHT_PLOT_LINE)) {
        if ((pass->stacked & CHT_PLOT_LINE) && d.lines_and_areas)
            rc = d.lines_and_areas(chart, pass, CHT_PLOT_LINE);
        else if (!(pass->stacked & CHT_PLOT_LINE) && d.line_series)
            rc = d.line_series(chart, pass);
    }
    if (!rc && (pass->mode & CHT_PLOT_LABEL_PASS) && pass->labels && d.data_labels)
        rc = d.data_labels(chart, pass);
    if (!rc && (pass->mode & CHT_PLOT_TOTAL_PASS) && (chart->option_word & kTotalLabels) &&
        (pass->stacked & pass->kinds) && d.stack_totals)
        rc = d.stack_totals(chart, pass);
    if (d.free_stack_tables)
        d.free_stack_tables(chart, pass);
    return rc;
}

// Category by category: every series' value and point of the category
// (its data labels drawn on the way), then the category's pass.
int32_t DrawByCategory(ChtInstance *chart, ChtPlotPass *pass) {
    const ChtPlotDrawers &d = chPlotDrawers();
    std::unique_ptr<ChtSeriesCursors> cursors(new (std::nothrow) ChtSeriesCursors);
    std::unique_ptr<ChtCategoryState> state(new (std::nothrow) ChtCategoryState);
    if (!cursors || !state)
        return CHT_ERR_NO_MEMORY;
    chOpenSeriesCursors(chart, pass->stacked, 0, cursors.get());
    chBeginCategoryWalk(state.get(), 1);
    pass->category = state.get();
    const int32_t code = pass->mode == CHT_PLOT_ALL_PASSES ? CHT_PLOT_ALL_PASSES : pass->mode & CHT_PLOT_PASS_CODE;
    int32_t rc = 0;
    for (int32_t c = 0; c < chart->category_count && !rc; ++c) {
        rc = chCategoryValues(chart, code, pass->selection, c, pass->stacked, cursors.get(), state.get());
        if (!rc && d.category_pass)
            rc = d.category_pass(chart, pass, c);
        if (!rc && chWalkPoll(chart))
            rc = CHT_ERR_STOPPED;
    }
    pass->category = nullptr;
    chCloseSeriesCursors(cursors.get());
    return rc;
}

} // namespace

ChtPlotDrawers &chPlotDrawers() { return chModule().plot_drawers; }

uint8_t chStackedKinds(const ChtInstance *chart) {
    uint8_t mask = 0;
    if (chart->style_flags & CHT_STACK_LINES)
        mask |= CHT_PLOT_LINE;
    if (chart->style_flags & CHT_STACK_BARS)
        mask |= CHT_PLOT_BAR;
    if (chart->style_flags & CHT_STACK_AREAS)
        mask |= CHT_PLOT_AREA;
    return mask;
}

int32_t chDrawPlot(ChtInstance *chart, uint8_t mode, uint16_t selection) {
    ChtPlotPass pass = {};
    pass.mode = mode;
    pass.selection = selection;
    if (ValueAxisHasBars(chart) || chart->variant == kVariantBarsAndLines) {
        pass.bar_width = chUnitsToDevice(false, {chart->bar_width, 0}, chart->element_list.frame).x;
        pass.small_gap = !ThreeD(chart) && chart->bar_gap < kSmallGapPercent;
    }
    pass.stacked = chStackedKinds(chart);
    pass.work = chMEM_ALLOC(CHT_PLOT_WORK_BYTES);
    if (!pass.work)
        return CHT_ERR_NO_MEMORY;
    const ChtPlotDrawers &d = chPlotDrawers();
    int32_t rc = d.open_cursors ? d.open_cursors(chart, &pass) : 0;
    if (!rc) {
        if (!ThreeD(chart) && chart->kind != CHT_KIND_COMBINATION) {
            CollectKinds(chart, &pass);
            rc = DrawByKind(chart, &pass);
            // Cached geometry moves with the plot from here on.
            if (!rc)
                chart->series_draw.origin = {chLineOriginPoint(chart).x, chLineOriginPoint(chart).y};
        } else {
            rc = DrawByCategory(chart, &pass);
        }
    }
    if (d.close_cursors)
        d.close_cursors(chart, &pass);
    chMEM_FREE(pass.work);
    return rc;
}

int32_t chDrawSeriesRange(ChtInstance *chart, int32_t mode, int32_t first, int32_t end) {
    const ChtPlotDrawers &d = chPlotDrawers();
    return d.series_range ? d.series_range(chart, mode, first, end) : 0;
}

int32_t chDrawPlotSeries(ChtInstance *chart, uint16_t selection, uint8_t mode) {
    const bool painting = chWalkState().mode == CHT_WALK_PAINT;
    const bool direct = painting && chDrawState().dc;
    ChtClipState clip = {};
    if (direct)
        chBeginElementClip(chDrawState().dc, &clip, chDataAreaDevice(chart));
    chPlaceAxisEnds(chart);
    int32_t rc = 0;
    if (chart->kind == CHT_KIND_SCATTER) {
        if (painting)
            rc = chDrawSeriesRange(chart, CHT_WALK_PAINT, selection, selection + 1);
    } else {
        rc = chDrawPlot(chart, mode, selection);
    }
    if (direct)
        chEndElementClip(&clip);
    return rc;
}
