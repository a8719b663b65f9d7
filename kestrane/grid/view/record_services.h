// Grid-view record services: what ties a worksheet's rows to the document's
// current record. Leaving and cancelling the current record, showing a
// record in the grid, reloading the grid from the found set, refreshing it
// after a mode change, and the small services the panes and commands use.
#pragma once

#include <cstdint>

class mmViewWin;
class VAxis;
class VHeaderPane;
struct AJoinRecord;

// 1 when the current record was left (committed or nothing to leave), 0
// when the data refused: the current record and cell stay as they were.
// A stored record that makes a row more (the found set was empty) is
// counted; the rows on a new record move to the record written.
int32_t LeaveGridRecord(mmViewWin *view, int32_t mode, int32_t stepBack);
// Escape: a new record is dropped and the row before it made current;
// another record's pending change is dropped. 1.
int32_t CancelGridEdit(mmViewWin *view);
// A single-cell Tab past the grid's last cell asks for a new record.
void AppendGridRecord(mmViewWin *view);
// The header pane that shows axis: the active pane's header for it, else
// the first row header (vertical axis) or column header.
VHeaderPane *GetGridPartFor(mmViewWin *view, VAxis *axis);
// The status panes that follow the found set and the current field (the
// found count, pane 11, and the context pane, 21) are asked again.
void UpdateFieldStatusPanes();
// Every record axis of the view starts again from its first record, with
// its header panes; the selection, the current cell and the panes' hot
// cells are cleared.
void ResetRecordAxes(mmViewWin *view);
// Re-reads the found set into the grid (record axis re-seated, the rows
// from the first record); null-tolerant.
void ReloadGridView(mmViewWin *view);
// Scrolls the grid to record and makes it the current row; 1 when shown.
int32_t ShowGridRecord(mmViewWin *view, AJoinRecord *record, int32_t number);
// Entering (1) or leaving (0) the grid's mode. Entering, a worksheet gives
// up the document's temporary table set and a crosstab outside the totals
// mode gets one.
void GridViewModeRefresh(mmViewWin *view, int32_t entering);
// The document's temporary table set for a grid: a second set of the
// join's tables with record buffers of their own, through which a crosstab
// (and the pages of the print layout) read records without disturbing the
// document's current record. DocumentData::displayFlags has
// kDisplayTemporaryTables while one is in force.
// Installs it for the view's main table and the join's view kind (nothing
// when one is in force already); the flag is set only when a set is then in
// force.
void InstallGridTableSet();
// Ends the set in force (if any) and clears the flag.
void EndGridTableSet();
// Whether the document's flag says a set is installed.
bool GridTableSetInstalled();
// Whether the grid reads through a set of its own: a crosstab outside the
// totals mode (which reads no records).
bool GridKeepsTableSet(mmViewWin *view);
// The print layout's pages give way to the grid: the set they read through
// ends unless the grid keeps one.
void EndPagesTableSet(mmViewWin *view);
// The record moves: next, previous, first, last (commands 4409-4412).
int32_t GridRecordMove(mmViewWin *view, uint32_t command);
// Makes the record of 1-based number in the found set the current row; 0
// without a record axis, for a number past the found set's count, or when
// the current record could not be left.
int32_t GoToGridRecord(mmViewWin *view, int32_t number);
// The record count became known (-1: unknown); the scroll bars follow.
void SetGridRecordCount(mmViewWin *view, int32_t count);
// The document's record number changed without a move of the grid: the
// row indexes (span, first rows, current row, selected rows) shift to
// agree with it. 0 when adjusted, 1 without a record axis or current row.
int32_t SyncRecordNumbers(mmViewWin *view);
// After the current record was re-read or replaced: every record position
// of the view standing on oldRecord is seated on newRecord.
void UpdateRecordPositions(mmViewWin *view, AJoinRecord *oldRecord, const AJoinRecord *newRecord);
// The view repaints its own rectangle.
void PaintViewRect(mmViewWin *view);
// A cell's editing begins (ending 0) or ends (1), or a cell's value was
// written: with a record snapshot of the document the current record and
// the rows standing on it take the snapshot's record; the view repaints
// unless an edit ends without a snapshot. Nothing without a record axis.
void PrepareGridRecordEdit(mmViewWin *view, int32_t ending);
// The document's current record becomes a copy of the record of the row
// position (nothing for another kind of position).
void SetDocumentRecordFrom(const class VPos *row);
// The document's current record becomes a copy of record (its block kept
// when the sizes agree).
void SetDocumentRecord(const AJoinRecord *record);
