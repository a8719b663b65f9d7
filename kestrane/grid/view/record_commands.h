// Grid-view record commands: the record commands of a worksheet acting on
// the rows of its record axis through the record services. New records,
// deleting records, refreshing the grid's data, the finds and sorts run
// from a grid, and the state of these commands in the menus.
//
// A new record is the document's current record while its change is
// pending; the rows show it after the found set's last record (the grid
// model reads it there), and the record axis counts it. Leaving it writes
// it; Escape drops it.
#pragma once

#include <cstdint>
#include <memory>

#include "zvsqry01/join.h"

class mmViewWin;
class VPos;

// The selected band of records: clones of its first and last rows (both
// the current cell's row without a band, with useAnchor). 1 when there is
// a first row.
int32_t GetSelectedRecordSpan(mmViewWin *view, std::unique_ptr<VPos> *start, std::unique_ptr<VPos> *end,
                              int32_t useAnchor);

// A new record after the last (commands 4405, 4421; Tab past the last cell
// of a new record): the current record is left, a new record begun and
// made the current row. With duplicate (4416) one new record per record of
// the selected band (the current row without one), filled with its values;
// all but the last are written at once. 1 when the last new record's change
// was started.
int32_t InsertGridRecords(mmViewWin *view, int32_t duplicate);
// Tab past the grid's last cell: a new record follows when the record left
// was new or empty and is stored now.
void AppendRecordOnTab(mmViewWin *view);
// Deletes the records of the selected band (the current row without one),
// or the master record the view's data keeps (application state word 281,
// with document mode bit 0x0010), after the question (not asked when quiet
// or alreadyDeleted); a single new record is dropped instead. alreadyDeleted: the records are gone, the
// grid only follows. 1 once the record was left and the deletion ran.
int32_t DeleteGridRecords(mmViewWin *view, int32_t alreadyDeleted, int32_t quiet);
// Delete Found Records (4417), as a form does it: after the question (not
// with noQuestion) a new record being made is dropped, every record of the
// found set is deleted and the grid follows the emptied set. 1 when records
// were deleted.
int32_t DeleteFoundRecordsFromGrid(mmViewWin *view, int32_t noQuestion);
// The tables read again and the grid reloaded on the record it showed. 0
// when the current record cannot be left.
int32_t RefreshGridData(mmViewWin *view);
// Sorts by the field of the current cell's column (4398 ascending, 4399
// descending) or by the fields chosen in the sort dialog (4408) and shows
// the sorted records from the first. The sort's answer (1 sorted); 0 when
// the record cannot be left, there is no field or no sort to run.
int32_t GridSortCommand(mmViewWin *view, uint32_t command);
// The finds run from a grid: 4401 and 4423 begin find mode (the rows become
// the request rows of the find being edited; in find mode a row is added),
// 4414 changes the view's find, 3403 (Enter) runs the requests' find and
// shows the records found, 4403 and 4424 show every record again. 0 when
// an open cell edit refuses to end, else 1.
int32_t GridFindCommand(mmViewWin *view, uint32_t command, uint16_t findNumber);

// File > Import (4006) and File > Export (4007) from a grid: the record is
// left first; in print preview message 55604 instead. An import that
// added records shows every record from the first. The answer is 1 once
// the command was taken (0 without a grid or a document, and for an import
// in design mode, which a worksheet does not offer).
int32_t GridExchangeCommand(mmViewWin *view, uint32_t command);

// The selection's shape: 0 nothing selected; 4 a single cell, 0x14 a range
// of cells; 1 a column band, 2 a row band (+0x10 more than one item, +8
// without a range start); 27 or 31 both bands.
uint32_t GetGridSelectionShape(mmViewWin *view);
// Whether a record command can run on the grid now (its menu state).
int32_t GridCommandEnabled(mmViewWin *view, uint32_t command);
// The field of the one whole column selected when the fill command may run
// on it (no picture, a field that can be edited); else 0.
FieldID FillableColumnField(mmViewWin *view);
// Fill Field on a worksheet: the current record is left, the fill runs
// with the selected column's field proposed, and the rows are read again
// after a fill. 1 when the fill ran through.
int32_t FillGridColumn(mmViewWin *view);
// Today's date (IDM_INSERT_DATE) or the current time (IDM_INSERT_TIME)
// into the current cell: an open editor's text takes it (the whole text
// replaced in a field of that type, else the selection), else the cell is
// written on the current record (left pending). IDM_INSERT_VALUE (a new
// record's buffered value) is not available yet. 0 when the value could
// not be made or the cell refused it.
int32_t InsertFieldValue(mmViewWin *view, uint32_t command);
// The status bar's text of the selection into buffer (at most length - 1
// characters, the rest zero-filled): for a band of columns the field names
// of its first and last ("NAME..TOWN"), else empty; a crosstab's as
// DescribeCrosstabSelection makes it. 1 when a text was made, 0 without axes and a
// selection.
int32_t DescribeGridSelection(mmViewWin *view, char *buffer, int32_t length);
