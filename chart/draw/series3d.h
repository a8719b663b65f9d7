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

// One column: base and top heights above the floor (device units), each
// held between the floor and the wall's top; the series and data point it
// is; its fill; `held`: its top is held at the wall's top (a cap, unshaded,
// as a band's). A column wholly beyond the floor or the top is not drawn.
// While the selection is drawn again its seven handles instead. 0 or the
// walk's answer.
int32_t chDraw3DColumn(ChtInstance *chart, const Cht3DPiece &piece, int32_t base, int32_t top,
                       const ChtSeriesRecord *series, int32_t point, uint16_t fill, bool held = false);

// Where a band piece lies in its segment: the only piece, the first, a
// middle one or the last of a segment cut where its lines pass the floor
// or the wall's top.
constexpr int32_t CHT_PIECE_ONLY = 0, CHT_PIECE_FIRST = 1, CHT_PIECE_MIDDLE = 2, CHT_PIECE_LAST = 3;
struct Cht3DPieceShape {
    bool line = false; // a line's band: no height, no front
    bool last = false; // the series' last segment ends here: its end face is seen
    int32_t position = CHT_PIECE_ONLY;
    bool clamped = false; // the upper line held at the wall's top at both ends
};
// The faces of one band piece: the lower and upper heights at its start
// and end; a line's band has no height (its lower line is its upper one).
// While the selection is drawn again its four handles instead (none for a
// piece held wholly at the wall's top).
int32_t chDraw3DPiece(ChtInstance *chart, const Cht3DPiece &piece, const int32_t low[2], const int32_t high[2],
                      const ChtSeriesRecord *series, int32_t point, uint16_t fill, const Cht3DPieceShape &shape);

// A band's end at parameter t (0 its start, 1 its end): the upper and
// lower lines there, each held between the floor (0, the first limit)
// and the wall's top (the second), and how: bit 0 held, bit 1 at or
// beyond the first limit, bit 2 at or beyond the second, bit 3 exactly on
// a limit.
constexpr uint8_t CHT_END_FIRST = 0x02, CHT_END_SECOND = 0x04, CHT_END_ON_LIMIT = 0x08;
constexpr uint8_t CHT_END_CLAMPED_FIRST = 0x03, CHT_END_CLAMPED_SECOND = 0x05;
constexpr uint8_t CHT_END_ON_FIRST = 0x0A, CHT_END_ON_SECOND = 0x0C;
struct Cht3DEnd {
    double t;
    int32_t upper, lower;
    uint8_t upper_flags, lower_flags;
};
Cht3DEnd ch3DPieceEnd(double t, const int32_t low[2], const int32_t high[2], int32_t wall);
// The parameters a band segment is cut at, ascending from 0 to 1: where
// its lower or (not for a line) upper line passes the floor or the wall's
// top, and where an area's lines cross (it passes its base). The count.
int32_t ch3DSplitBand(const int32_t low[2], const int32_t high[2], int32_t wall, bool line, double out[8]);
// The position of piece `piece` of a segment with `ends` ends.
int32_t ch3DPiecePosition(int32_t piece, int32_t ends);
// Whether the piece between two ends lies wholly beyond one limit (its
// lower line and, but for a line, its upper one): not drawn, unless its
// lower line lies exactly on a limit at both ends.
bool ch3DPieceSkipped(const Cht3DEnd &start, const Cht3DEnd &end, bool line);
// A band segment cut into the pieces it is drawn as and each drawn; the
// pieces beyond the wall are skipped. 0 or the first piece's error.
int32_t chDraw3DPieces(ChtInstance *chart, const Cht3DPiece &piece, const int32_t low[2], const int32_t high[2],
                       const ChtSeriesRecord *series, int32_t point, uint16_t fill, bool line, bool last);

// The selection handles of a piece from its bounds: a column's seven (the
// front's bottom and top corners, the top's three seen corners and the
// back's), a band's four (the front's lower corners, the top and bottom
// of its back edge; the lower two moved by a band height below zero).
void chMark3DColumn(ChtInstance *chart, const ChtRect32 &rect);
void chMark3DBand(ChtInstance *chart, const ChtRect32 &rect, int32_t height);
// Where a column stands among the bars side by side in its row: its
// index and the count (1: it has the slot to itself).
struct Cht3DCluster {
    int32_t member = 0;
    int32_t members = 1;
};
// One column or band segment placed in its depth row and category slot
// and drawn. Heights are device units measured from where the value axis
// crosses its base: the upper line's at the segment's end and at its
// start (end_top, start_top) and the band's height there (upper line less
// lower, 0 for a line); limit is the signed distance from the crossing to
// the axis's far end (the wall's top; the floor lies a wall's height
// below it). A bar (kind CHT_PLOT_BAR) is the column of its start values,
// a member of its cluster; a line or area band runs from `category` to
// the next and is cut where it passes the floor or the wall's top, each
// piece held between them. `last`: the series ends with this segment;
// `held`: the caller holds the upper line at the wall's top (a column's
// top is then a cap). 0 or the drawing's error.
int32_t chDraw3DSegment(ChtInstance *chart, const Cht3DBox &box, int32_t row, int32_t category, int32_t end_top,
                        int32_t end_band, int32_t start_top, int32_t start_band, int32_t limit,
                        const ChtSeriesRecord *series, uint16_t fill, int32_t point, uint8_t kind, bool last,
                        const Cht3DCluster &cluster, bool held);

// The plot entry's category pass in a 3D chart: every series' piece of
// category `category`. Other charts: nothing. 0, 777 or an error.
int32_t chDraw3DCategory(ChtInstance *chart, ChtPlotPass *pass, int32_t category);
