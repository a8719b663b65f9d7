// The cells of a worksheet as the text scan's bound object: the find and
// replace dialog started from a worksheet walks its cells row by row (the
// selected block alone when the scan's range is the selection), reads the
// stored text of each text or memo cell that may be changed, shows a found
// text selected in the cell's editor and writes a replacement into the
// cell's record, each row written before the walk moves on.
//
//   WorksheetScanObject cells;
//   if (OpenWorksheetScan(&cells, CurrentGridView())) {
//       state.boundObject = &cells;
//       BeginTextScan(&state, kScanBound, 0); ...
//   }
//   CloseWorksheetScan(&cells);
#pragma once

#include "kestrane/formview/textscan.h"
#include "kestrane/grid/view/view_services.h"

class mmViewWin;

struct WorksheetScanObject : TextScanBoundObject {
    mmViewWin *view = nullptr;
    GridCellWalk cellWalk;
    AGridPane *shownIn = nullptr; // the pane whose cell editor shows a found text
    bool blockOnly = false;       // the walk keeps to block
    int32_t block[4] = {};        // first column, first row, last column, last row
};

// False without a worksheet that has cells, in find mode, or when the text
// typed into a cell's editor could not be stored (nothing is set up then).
bool OpenWorksheetScan(WorksheetScanObject *cells, mmViewWin *view);
// The walk's positions dropped and an editor opened to show a text closed.
void CloseWorksheetScan(WorksheetScanObject *cells);
// The cell editor opened to show a found text closed, anything typed in it
// dropped.
void CloseWorksheetScanEditor(WorksheetScanObject *cells);
