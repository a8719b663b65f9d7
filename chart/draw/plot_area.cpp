// The plot area (plot_area.h).
#include "chart/draw/plot_area.h"

#include <utility>

#include "chart/draw/axis_draw.h"
#include "chart/draw/axis_geometry.h"
#include "chart/draw/data_labels.h"
#include "chart/draw/data_table.h"
#include "chart/draw/element_clip.h"
#include "chart/draw/element_list.h"
#include "chart/style/element_styles.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/grid_lines.h"
#include "chart/draw/picture_draw.h"
#include "chart/draw/pie_draw.h"
#include "chart/draw/plot_entry.h"
#include "chart/draw/primitives.h"
#include "chart/draw/radar_draw.h"
#include "chart/draw/scatter_series.h"
#include "chart/draw/series_drawers.h"
#include "chart/draw/walls3d.h"
#include "chart/core/engine.h"
#include "chart/store/picture_store.h"

namespace {

constexpr uint8_t kSecondCrossingMark = 0x02; // in the category axis's second flags

bool Within(double v, const ChtAxisScale &s) { return v >= s.scale_minimum && v <= s.scale_maximum; }

} // namespace

int32_t chDrawPlotGrids(ChtInstance *chart) {
    ChtAxisRecord *axes = chart->axes;
    int32_t rc = chDrawAxisGrids(chart, axes[0], *chPartnerAxis(chart, axes[0]));
    if (!rc && chart->axis_shown[1])
        rc = chDrawAxisGrids(chart, axes[1], axes[0]);
    if (!rc && chart->axis_shown[2])
        rc = chDrawAxisGrids(chart, axes[2], axes[0]);
    if (!rc)
        rc = chDrawBaseLines(chart);
    return rc;
}

int32_t chDrawPlotBorder(ChtInstance *chart, const ChtRect32 &plot) {
    return chWalkPlotElement(plot, 0, [&] {
        if (chart->frame_flags & CHT_FRAME_PLOT_BORDER)
            chOutlineRect(plot, chart->styles.plot_edge);
        return 0;
    });
}

bool chWantsSecondCrossing(const ChtInstance *chart) {
    if (!chart->axis_shown[2])
        return false;
    const ChtAxisRecord &first = chart->axes[1], &second = chart->axes[2];
    if (chart->axis_shown[1] && first.cross_position == second.cross_position)
        return false;
    return Within(chBaseValue(chart), second.scale);
}

void chSetPlotLimitFlag(int32_t flag) { chModule().engine.plot_limit = flag ? 1 : 0; }

void chInstallPlotDrawers(void) {
    ChtWalkDrawers &d = chWalkDrawers();
    if (!d.plot_2d)
        d.plot_2d = &chDrawPlotArea;
    chInstallSeriesDrawers();
    chInstallDataLabels();
    chInstallPieDrawers();
    chInstall3DDrawers();
    chInstallScatterDrawers();
    chInstallRadarDrawers();
    chInstallTableDrawers();
    // The selection redraw draws an element's kind again through these.
    ChtRedrawHooks &r = chRedrawHooks();
    if (!r.grid_lines)
        r.grid_lines = [](ChtInstance *chart, int32_t axis, bool major) {
            ChtAxisRecord &a = chart->axes[axis % CHT_AXIS_COUNT];
            chDrawGridLines(chart, !major, a, *chPartnerAxis(chart, a));
        };
    if (!r.ref_lines)
        r.ref_lines = [](ChtInstance *chart, int32_t axis) {
            ChtAxisRecord &a = chart->axes[axis % CHT_AXIS_COUNT];
            chDrawRefLines(chart, a, *chPartnerAxis(chart, a));
        };
    if (!r.tick_marks)
        r.tick_marks = [](ChtInstance *chart, int32_t axis, bool major, bool, int32_t) {
            chDrawTickMarks(chart, major, chart->axes[axis % CHT_AXIS_COUNT]);
        };
    if (!r.tick_labels)
        r.tick_labels = [](ChtInstance *chart, int32_t axis, uint8_t) {
            ChtAxisRecord &a = chart->axes[axis % CHT_AXIS_COUNT];
            chDrawTickLabels(chart, a, *chPartnerAxis(chart, a), 1);
        };
    if (!r.ref_line_labels)
        r.ref_line_labels = [](ChtInstance *chart, int32_t axis) {
            chDrawRefLineLabels(chart, chart->axes[axis % CHT_AXIS_COUNT]);
        };
    if (!r.plot)
        r.plot = [](ChtInstance *chart, uint8_t mode, int32_t series) {
            chDrawPlotSeries(chart, uint16_t(series), mode);
        };
    if (!r.series_range)
        r.series_range = [](ChtInstance *chart, uint8_t mode, int32_t first, int32_t end) {
            chDrawSeriesRange(chart, mode, first, end);
        };
}

int32_t chDrawPlotArea(ChtInstance *chart) {
    chPlaceAxisEnds(chart);
    const ChtRect32 plot = chDataAreaDevice(chart);
    const bool value_axes = chart->axis_shown[1] || chart->axis_shown[2];
    WSMStylePool *pool = chModule().engine.style_pool;

    int32_t rc = chWalkPlotElement(plot, chStyleHasFill(pool, chart->styles.plot_fill) ? 1 : 0, [&] {
        if (const uint32_t picture = chPlotPictureNumber(chart))
            return chDrawPicture(picture, plot);
        chDrawFrameRect(plot, chart->styles.plot_fill, 0);
        return 0;
    });
    if (rc)
        return rc;
    if (value_axes && (rc = chDrawPlotGrids(chart)) != 0)
        return rc;
    if ((rc = chWalkPoll(chart)) != 0)
        return rc;

    if ((rc = chDrawPlotBorder(chart, plot)) != 0)
        return rc;
    rc = chDrawClippedToPlot(plot, [&] { return chDrawPlot(chart, CHT_PLOT_ALL_PASSES, 0); });
    if (rc)
        return rc;
    if ((rc = chWalkPoll(chart)) != 0)
        return rc;
    if (!value_axes)
        return 0;

    ChtAxisRecord *axes = chart->axes;
    const bool second = chWantsSecondCrossing(chart);
    // The host may stop the drawing between the axes too.
    if (chart->axis_shown[1] || !second)
        rc = chDrawAxis(chart, &axes[0], *chPartnerAxis(chart, axes[0]), false);
    if (!rc && second) {
        axes[0].second_flags |= kSecondCrossingMark;
        rc = chDrawAxis(chart, &axes[0], axes[2], true);
    }
    if (!second || rc)
        axes[0].second_flags &= uint8_t(~kSecondCrossingMark);
    if (!rc)
        rc = chWalkPoll(chart);
    if (!rc)
        rc = chDrawAxis(chart, &axes[1], axes[0], false);
    if (!rc)
        rc = chWalkPoll(chart);
    if (!rc)
        rc = chDrawAxis(chart, &axes[2], axes[0], false);
    return rc;
}
