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

// Replaces the view's axes, selection and summary cells by copies of the
// grid's and rebuilds the panes (nothing when grid is null). The grid stays
// the caller's.
void LoadGridIntoView(mmViewWin *view, const AGridData *grid, AJoinRecord *sourceRecord);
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
