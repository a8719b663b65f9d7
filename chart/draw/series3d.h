// The series of a chart drawn in 3D or with the depth effect, category by
// category: areas, then bars, then lines, each series in its depth row
// (the back row first). A bar becomes a column standing in its category
// slot, a line or area segment between two categories a band extruded
// along the depth direction; each is drawn face by face with shading and
// is one selectable data point.
#pragma once

#include <cstdint>

#include "chart/draw/primitives.h"
#include "chart/core/instance.h"

struct ChtPlotPass;
struct Cht3DSettings;

// A column or band in device units: its corner at the floor, at the back
// and where it starts along the categories; its run along the categories,
// its depth toward the front, and one unit of height (the box's).
struct Cht3DPiece {
    ChtPoint back;
    ChtPoint32 run, front, up;
};
struct Cht3DBox;
// Where a column (bar) or a band segment from category `category` stands:
// its depth row, the categories per slot, the cluster member (bars side by
// side in one row: index and count).
Cht3DPiece ch3DPiecePlace(const Cht3DSettings &view, const Cht3DBox &box, int32_t row, int32_t category, bool bar,
                          int32_t member, int32_t members);

// One column: base and top heights above the floor (device units); the
// series and data point it is; its fill. 0 or the walk's answer.
int32_t chDraw3DColumn(ChtInstance *chart, const Cht3DPiece &piece, int32_t base, int32_t top,
                       const ChtSeriesRecord *series, int32_t point, uint16_t fill);
// The faces of one band piece: the lower and upper heights at its start
// and end; a line's band has no height (its lower line is its upper one).
// last: the piece's end face is seen.
int32_t chDraw3DPiece(ChtInstance *chart, const Cht3DPiece &piece, const int32_t low[2], const int32_t high[2],
                      const ChtSeriesRecord *series, int32_t point, uint16_t fill, bool line, bool last);

// A band segment cut into the pieces it is drawn as: an area band whose
// upper line crosses its lower one (an area passing its base) becomes two
// pieces meeting at the crossing, other bands one. 0 or the first piece's
// error.
int32_t chDraw3DPieces(ChtInstance *chart, const Cht3DPiece &piece, const int32_t low[2], const int32_t high[2],
                       const ChtSeriesRecord *series, int32_t point, uint16_t fill, bool line, bool last);
// One column or band segment placed in its depth row and category slot
// and drawn: a bar (kind CHT_PLOT_BAR) from low[0] to high[0], member of
// `members` side by side; a line or area band from `category` to the
// next, low and high at its start and end. 0 or the drawing's error.
int32_t chDraw3DSegment(ChtInstance *chart, const Cht3DBox &box, int32_t row, int32_t category, const int32_t low[2],
                        const int32_t high[2], const ChtSeriesRecord *series, int32_t point, uint16_t fill,
                        uint8_t kind, int32_t member, int32_t members, bool last);

// The plot entry's category pass in a 3D chart: every series' piece of
// category `category`. Other charts: nothing. 0, 777 or an error.
int32_t chDraw3DCategory(ChtInstance *chart, ChtPlotPass *pass, int32_t category);
