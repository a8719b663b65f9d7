// The series drawers of the plot entry (series_drawers.h).
#include "chart/draw/series_drawers.h"

#include "chart/draw/bar_series.h"
#include "chart/draw/line_series.h"
#include "chart/draw/plot_entry.h"
#include "chart/draw/series_points.h"
#include "chart/draw/stack_totals.h"
#include "chart/layout/series_records.h"

namespace {

int32_t OpenCursors(ChtInstance *chart, ChtPlotPass *pass) {
    pass->with_data = 0;
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s)
        if (chSeriesExists(chart, s))
            pass->with_data |= 1u << s;
    return 0;
}

int32_t Pass(const ChtPlotPass *pass) { return pass->mode == CHT_PLOT_ALL_PASSES ? CHT_PASS_ALL : pass->mode & 0x07; }

} // namespace

void chInstallSeriesDrawers(void) {
    ChtPlotDrawers &d = chPlotDrawers();
    if (!d.open_cursors)
        d.open_cursors = &OpenCursors;
    if (!d.build_stack_tables)
        d.build_stack_tables = [](ChtInstance *chart, ChtPlotPass *pass) {
            return chBuildStackTables(chart, uint8_t(pass->stacked & pass->kinds));
        };
    if (!d.free_stack_tables)
        d.free_stack_tables = [](ChtInstance *chart, ChtPlotPass *) { chFreeStackTables(chart); };
    if (!d.lines_and_areas)
        d.lines_and_areas = [](ChtInstance *chart, ChtPlotPass *pass, uint8_t kind) {
            return chDrawLinesAndAreas(chart, kind, Pass(pass), pass->selection);
        };
    if (!d.stacked_bars)
        d.stacked_bars = [](ChtInstance *chart, ChtPlotPass *pass) {
            return chDrawStackedBars(chart, Pass(pass), pass->selection);
        };
    if (!d.clustered_bars)
        d.clustered_bars = [](ChtInstance *chart, ChtPlotPass *pass) {
            return chDrawClusteredBars(chart, Pass(pass), pass->selection);
        };
    if (!d.line_series)
        d.line_series = [](ChtInstance *chart, ChtPlotPass *pass) {
            return chDrawLineSeries(chart, Pass(pass), pass->selection);
        };
    if (!d.stack_totals)
        d.stack_totals = [](ChtInstance *chart, ChtPlotPass *pass) {
            return (pass->stacked & pass->kinds & CHT_PLOT_BAR) ? chDrawStackTotals(chart) : 0;
        };
}
