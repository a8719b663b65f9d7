// Attaching grid data to a grid view window: the view works on its own
// copies of the grid's parts (its axes, its selection, its summary cells,
// counter, flags and title), and gets the header and data panes that suit
// the grid. Also the view's whole-grid services: clearing the selection,
// the borrowing grid over the view's parts, and giving the parts back.
#pragma once

#include <cstdint>

class AGridData;
class AGridPane;
class mmViewWin;
struct AJoinRecord;

// The view data's flag of a crosstab view (beside the worksheet kind).
constexpr uint16_t kViewCrosstabBit = 0x1000;

// Replaces the view's axes, selection and summary cells by copies of the
// grid's and rebuilds the panes (nothing when grid is null). The grid stays
// the caller's. The current view data is marked a crosstab view (the mark
// taken away when a crosstab gives way to another grid); a
// crosstab shows its values for sourceRecord (its axes measured), else for
// a record block of its own on the view's first record once the display
// is built.
void LoadGridIntoView(mmViewWin *view, const AGridData *grid, AJoinRecord *sourceRecord);
// A crosstab view's axes count their values (and with texts measure them)
// over the value source of the view's cell (0, 0), the columns first; 0
// when the crosstab would be too large. 1 for a view of no crosstab or
// without cell (0, 0) (nothing counted).
int32_t MeasureCrosstabAxes(mmViewWin *view, bool texts);
// The view's summary cells bound again (a borrowing grid over its parts).
void RebindViewSummaryCells(mmViewWin *view);
// The view's kept source grid becomes a copy of what it shows now.
void ReplaceViewSourceGrid(mmViewWin *view);
// New header and data panes for the view's axes; the first data pane.
AGridPane *RebuildGridPanes(mmViewWin *view);
// Links the header panes and the data panes of the view; pane 0 becomes
// the current and active pane.
void LinkGridPanes(mmViewWin *view);
// Clears the axes' selected bands, the active pane and the selection.
void ClearGridSelection(mmViewWin *view, int32_t throughView);
// A borrowing grid over the view's parts (null without them); the caller
// deletes it (the parts stay the view's).
AGridData *ShareViewParts(mmViewWin *view);
// A new owning grid for the view (the caller's): a copy of its parts when
// it has them, else a copy of the grid it was made from; null with neither.
AGridData *MakeGridDataFromView(mmViewWin *view);
// Deletes the view's axes, selection and summary cells (the destructor's).
void ReleaseViewParts(mmViewWin *view);
