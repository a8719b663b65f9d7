// The box of a chart drawn in 3D or with the depth effect: the left wall
// along the depth direction, the back ("right") wall along the category
// direction, the platform with its top, front and right faces; the
// gridlines of the three axes on the walls and the floor, the lines where
// the value axes cross their base, the depth-axis labels (the series names
// row by row), and the plot body that draws them around the series and
// before the axes. The geometry is the layout's (chart/layout/view3d.h).
#pragma once

#include <cstdint>

#include "chart/core/element_kinds.h"
#include "chart/draw/primitives.h"
#include "chart/core/instance.h"

struct Cht3DSettings;
struct ChtElementRecord;

// Draw flags of faces: shaded darker or lighter.
constexpr uint16_t CHT_DRAW_DARKER = 0x80;
constexpr uint16_t CHT_DRAW_LIGHTER = 0x20;

// The box's geometry (Cht3DBox) is the layout's: chart/layout/view3d.h.

// A face: the points with repeats dropped; three or more drawn as a
// polygon filled with `fill` and edged with `edge` as the flags say, two
// as a line when the flags ask for the edge. The points drawn.
int32_t chDraw3DFace(const ChtPoint *points, int32_t count, uint16_t flags, uint16_t fill, uint16_t edge);
// The parallelogram p0, p1, p2, p0 + p2 - p1.
void chFillParallelogram(ChtPoint p0, ChtPoint p1, ChtPoint p2, uint16_t flags, uint16_t fill, uint16_t edge);

// The walk's clip while the walls are drawn: while the selection's marks
// are drawn on a box with the depth effect, widened by 1 at the top and 2
// at the right and bottom; else the clip as it is.
ChtRect32 ch3DWallClip(const ChtInstance *chart, const ChtRect32 &clip);
// The whole 3D plot: box, series, depth labels, axes. 0, 777 or an error.
int32_t chDraw3DPlotBody(ChtInstance *chart);
// The box and what stands in it: walls, platform, the series, then the
// lines where the value axes cross their base. 0, 777 or an error.
int32_t chDraw3DWallsAndFloor(ChtInstance *chart);
// The left wall and the back wall with their gridlines, and the crossing
// lines at the heights cross and cross2 above the floor (0: none). 0 or an
// error.
int32_t chDraw3DWalls(ChtInstance *chart, int32_t cross, int32_t cross2);
// The platform: its top face with the slot and row divisions, its front
// and right faces when it has a thickness, then the category axis's minor
// gridlines on the floor. 0 or an error.
int32_t chDraw3DPlatform(ChtInstance *chart);
// The crossing lines drawn again over the series: across the left wall
// (the second value axis's only in an upright chart and at its own height)
// and the back wall.
void chDraw3DCrossLines(ChtInstance *chart, int32_t cross, int32_t cross2);
// The value axes' gridlines on the left wall or the back wall, minor before
// major, with their extra lines. 0 or an error.
int32_t chDraw3DWallGridlines(ChtInstance *chart, bool left_wall);
// One gridline of an axis (0-2) through axis unit `unit` on a side, as the
// gridline element `item`; the extra lines (reference lines) of a value
// axis on a side. 0 or an error.
int32_t chDraw3DGridline(ChtInstance *chart, bool minor, int32_t axis, int32_t side, int32_t unit, int16_t item);
int32_t chDraw3DExtraGridlines(ChtInstance *chart, int32_t axis, int32_t side);
// The minor or major gridlines of one axis (0-2) on one side: for the
// category axis 0 the floor and 1 the back wall, for the value axes 1 the
// left wall and 0 the back wall.
int32_t chDraw3DGridlineSet(ChtInstance *chart, bool minor, int32_t axis, int32_t side);
// The two ends of the gridline through point `at` of an axis on a side.
void chOffset3DGridline(const ChtInstance *chart, int32_t axis, int32_t side, ChtPoint at, ChtPoint *from,
                        ChtPoint *to);
// The depth labels: the series names, one per depth row; 0 or an error.
int32_t chDraw3DDepthLabels(ChtInstance *chart);
// A line in a style from a rectangle's first corner to its second.
void chDrawLineRect(uint16_t style, const ChtRect32 &line);
// Whether the chart labels its depth rows: a box whose bars are neither
// stacked nor side by side in one row, whose depth labels are shown with
// a step, and neither the chart's options nor its data layout hold them
// back.
bool chWantsDepthLabels(const ChtInstance *chart);
// The bounding rectangle of the left or the back wall.
ChtRect32 chWallRect(const ChtInstance *chart, bool right_wall);

// The gridlines of one gridline element kind (minor 44-46, major 47-49 by
// axis) on the walls and floor they stand on; 0 or an error.
int32_t chDraw3DGridlineElement(ChtInstance *chart, uint8_t kind);
// The selection handles of a wall, a platform face, a column (seven) or
// another element of a 3D plot (its bounds' corners).
void chMark3DElement(ChtInstance *chart, const ChtElementRecord &element);

// Makes the 3D plot body the walk's drawer of 3D plots, the 3D series the
// plot entry's category pass, and the gridlines and handles above the
// selection redraw's 3D parts.
void chInstall3DDrawers(void);
