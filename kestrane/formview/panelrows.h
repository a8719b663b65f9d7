// The rows of a form's repeating panels. A child container of the root
// that repeats (layout kLayoutRepeating) shows the records of its table
// related to the current record, one per row, in their order (the related
// records' sort), from the panel's top row; as many rows show as the low
// byte of its layout says, each the panel's height over that count. The
// row after the last related record stays empty: a value typed there makes
// a new related record whose link fields take the master record's values
// (the record layer's rule for a new part). A panel with more related
// records than rows gets a scroll bar of its own that moves its top row by
// rows.
//
// Painting, hit tests and printing all take their rows from VisitPanelRows,
// so they show the same records at the same places.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/types.h"

struct AJoinRecord;
struct PanelContainer;

// A repeating panel of the current form showing related records (browse
// mode; a find request shows one row as before).
bool IsFormRepeatingPanel(const PanelContainer *container);
// The panel's place among the root's children (its slot of the document's
// panel rows); -1 when it is none.
int PanelSlot(const PanelContainer *container);
uint16_t PanelVisibleRows(const PanelContainer *container);
// The first related row the panel shows for the current record (back to 0
// whenever the master record is another one than before).
uint16_t PanelTopRow(const PanelContainer *container);

// One shown row: its related row number (from 0), its place among the
// shown rows, the record it shows (the walk's own: copy it to keep it; the
// current record itself for the row it is on) and whether it is the empty
// row after the last related record.
struct PanelRow {
    uint16_t row;
    uint16_t shown;
    AJoinRecord *record;
    bool empty;
};
// Visits the shown rows of the panel for record, top row first: the rows
// of related records, then the empty row when it falls among the shown
// rows. visit answers false to stop; false when it did.
bool VisitPanelRows(AJoinRecord *record, PanelContainer *container, const std::function<bool(const PanelRow &)> &visit);
// How many records of the panel's table are related to record.
uint32_t CountPanelRecords(AJoinRecord *record, PanelContainer *container);
// The offset of a shown row from the panel's first, document units.
int32_t PanelRowOffset(const PanelContainer *container, uint16_t shown);

// The related row the current record's part of the panel's table stands
// on; -1 when it stands on none (no record there, or a new one).
int32_t CurrentPanelRow(AJoinRecord *record, PanelContainer *container);
// Puts the current record's part of the panel's table on the record of
// another row (the copy a hit took): a pending change of the current record
// is written first (a refused write keeps everything as it was and
// answers false). The focus row becomes row (for the current record itself,
// as a tab move gives it, the row its part stands on).
bool MoveCurrentRecordToRow(AJoinRecord *target, PanelContainer *container, uint16_t row);

// A copy of record on the panel's related row row (row == the related
// records' count: the empty row), the caller's to free; null past the
// empty row or short of memory. The panel's top row moves so that the row
// shows (its bar following).
AJoinRecord *PanelRowRecord(AJoinRecord *record, PanelContainer *container, uint16_t row);

// Whether an instance a walk visits may act on its object's edit control:
// any instance outside a repeating panel; in one, only the row the focus
// field stands in (one control cannot stand for every row).
struct RecordInstance;
bool InstanceHoldsEditRow(const RecordInstance &instance);

// Scroll bars: set up again for the current record (made, placed and
// ranged, or taken away when every row shows) for each repeating panel of
// the current form; taken away all when the view is none. Without recount
// the related records counted for the record before are kept (a paint
// does not read them all again; a record shown or written does).
void SetUpPanelScrollBars(bool recount = true);
// The panel whose scroll bar bar is; null for another window.
PanelContainer *PanelOfScrollBar(HWND bar);
// A scroll code of the panel's bar (0 line up, 1 down, 2 and 3 by the
// visible rows, 4 and 5 to position, 6 top, 7 bottom): the top row moves
// within its range and the panel is drawn again. 1 when it moved.
int ScrollRepeatingPanel(PanelContainer *container, int code, int32_t position);
// Every panel's scroll bar destroyed (the view leaves browse or closes).
void RemovePanelScrollBars();
