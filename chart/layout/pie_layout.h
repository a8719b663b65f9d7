// The layout of a pie-kind chart: every pie cut into slices by angle, its
// titles measured, the grid of rows and columns chosen, each pie sized
// (alike, or by its total's area or height) with its 3D depth, room left for
// the slice labels, and the hole of doughnuts. Lengths are twips relative to
// the plot area's top-left corner (cells) and to a cell's top-left corner
// (centres, title boxes); angles tenths of a degree.
#pragma once

#include <cstdint>

#include "chart/layout/pie_set.h"

// Lays out the pies of the chart; 0, 333 or a step's error.
int32_t chLayoutPies(ChtInstance *chart);
// The slice angles and crossing markers of one pie; 0 or the iteration's error.
int32_t chSliceAngles(ChtInstance *chart, ChtPieSet *set, ChtPieRecord *pie);
// The ratio of a doughnut's outer radius to its hole's (3.0 until a layout
// of a doughnut chart; then between 2.0 and 3.0).
double chDoughnutHoleRatio(void);

// The work record of one layout.
struct ChtPieProjection {
    double cos_elevation, sin_elevation;
    int32_t unit_rx, unit_ry;
};
void chPieProjection(const ChtInstance *chart, const ChtPieSet *set, ChtPieProjection *out);

// The grid: rows for n pies (by hand: the set's row count made valid), with
// the free width and height, gaps, label extents and title height; the
// divisors across and down are 512 per column and row unless the sums of
// the widest and tallest extents per column and row are given (scaling).
struct ChtPieGridInput {
    int32_t count;
    int32_t width, height; // plot area
    int32_t gap_x, gap_y;
    int32_t label_w, label_h, title_h;
    bool manual;
    int32_t manual_rows;
    // Per pie (count of them) the width and height of its extents when the
    // pies are scaled; null otherwise.
    const int32_t *ext_w;
    const int32_t *ext_h;
    // When given, the row counts tried, in order, and their number.
    int32_t *tried;
    int32_t *tried_count;
};
// The chosen rows; columns = ceil(count / rows).
int32_t chChoosePieGrid(const ChtPieGridInput &in);
// A valid manual row count for n pies near `rows`.
int32_t chValidPieRows(int32_t count, int32_t rows);

// The relative sizes of the pies of the set when scaling (by area unless
// by_height); the packed largest (high 16 bits) and smallest size.
int32_t chRelativePieSizes(ChtPieSet *set, const ChtPieProjection &projection, bool by_height);
