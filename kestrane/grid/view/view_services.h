// Services of the grid view window that other subsystems and the commands
// call: the current cell made, stepped and shown at a text match, the item
// a cell's properties come from, whether the selection's fields qualify,
// and small record-position services.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/grid/model/display_items.h"
#include "platform/base/types.h"

class AFieldIDArray;
class mmBaseWin;
class mmViewWin;
class AGridPane;
class VItem;
class VPos;
class VRecordPos;
typedef uint32_t FieldID;

// The window property put on a pane's window while a found match's cell
// becomes current: its editor control is left unsubclassed.
constexpr const char *kTextMatchProperty = "FRTEST";

// A text found in a cell: with flags set the cell is gone to and edited,
// else made current; start and end select the text in its editor.
struct GridTextMatch {
    uint32_t flags = 0;
    AGridPane *pane = nullptr;
    VPos *column = nullptr;
    VPos *row = nullptr;
    int32_t start = 0;
    int32_t end = 0;
};

// Whether the view has an in-place cell editor.
bool HasCellEditor(const mmViewWin *view);
// The cell at the axes' current positions becomes current in pane 0.
void MakeFirstCellCurrent(mmViewWin *view);
// The data pane that the view's cells are reached through (the text scan
// shows a found text there): the active pane when it is a data pane; else
// the first cell becomes current in pane 0, which is answered. Null for a
// view without parts.
AGridPane *GetBoundObject(mmViewWin *view);
// The current cell moves as Tab does (within the selection); without an
// active pane a view with a selection makes its first cell current.
void StepActiveCellForward(mmViewWin *view);
// The current cell moves as Shift+Tab does; nothing without an active pane.
void StepActiveCellBack(mmViewWin *view);
// Scrolls the match's cell into view, makes it current (or edits it) and
// selects the match in its editor: the editor's window, else 0.
HWND ShowTextMatchInCell(mmViewWin *view, const GridTextMatch &match);
// The item that names a cell's field: on a crosstab the row item when it
// is a summary item, else the column item when it is one; on a worksheet
// the row item when it has a field, else the column item when it has one;
// else null.
VItem *PickCellItem(mmViewWin *view, VItem *columnItem, VItem *rowItem);
// Whether the selection (of a shape other than none or a band without a
// start) has fields of text or number-like types only below the formula
// type.
bool SelectionFieldsQualify(mmViewWin *view);
// The window-object tree and all its descendants take window as their host;
// a document frame (a child of the frame's client window) is replaced by
// its view window (itself when it has none). Nothing without a tree.
void SetTreeHostWindow(mmBaseWin *tree, HWND window);
// Calculated fields marked so are left out of the walk below.
constexpr uint16_t kCalcFieldNotResolved = 0x0008;
// Appends the fields of the current cell's row and column items (those
// that have one) and every field that a calculated column's formula reads
// and the join knows, each as often as it is met. 1.
int32_t ResolveGridFieldExpression(mmViewWin *view, AFieldIDArray *fields);
// Unless the position is at its start, its index and row number move on by
// n; the index is no longer an estimate.
void AdvanceRecordPosIndex(VRecordPos *position, int32_t n);

// Message of a find from the selected values that could not be made.
constexpr int32_t kFindFromValuesFailed = -9850;

// What a find made from cell values asks of the find subsystem; an empty
// slot makes the find fail (its message shown).
struct GridFindHooks {
    // Find mode with a new find of one request (false: refused).
    bool (*beginFindMode)(); // filled in program/program.cpp
    // A further request, made current: its number, 0 on failure.
    uint16_t (*newRequest)(); // filled in program/program.cpp
    // The condition "exactly value" for field in the current request (the
    // find side quotes the value): 1, 0 refused.
    int32_t (*setEqualsCondition)(FieldID field, const char *value); // filled in program/program.cpp
    // The found set's own criteria find (0 none), its request count, and
    // request r (1-based) of it appended as the new current request (0 on
    // failure).
    uint16_t (*criteriaFind)();                                      // filled in program/program.cpp
    uint16_t (*criteriaRequestCount)(uint16_t find);                 // filled in program/program.cpp
    uint16_t (*addCriteriaRequest)(uint16_t find, uint16_t request); // filled in program/program.cpp
    // The request record moved on to the next request (the one appended):
    // 1 when there was none, 0 when it moved. Optional.
    int32_t (*positionRequestRecord)(); // filled in program/program.cpp
    // Find mode ended: the find's number (0: nothing to find); the
    // requests dropped and find mode left (after a failure).
    uint16_t (*endFindMode)(); // filled in program/program.cpp
    void (*dropFindMode)();    // filled in program/program.cpp
    // Whether the found set may be changed; the find result of a find (kind
    // 3 editable, 2 read-only): the number of records found, 0 none.
    bool (*foundSetEditable)();                               // filled in program/program.cpp
    int32_t (*createFindResult)(uint8_t kind, uint16_t find); // filled in program/program.cpp
    // A new view of the current document's found set (fieldList null: the
    // default fields; else a counted list of field IDs): its handle, null
    // when none was made. The document switched to a view: 1 when done.
    // Without a new view shown, the grid shows the records found itself.
    HGLOBAL (*generateDesignObjects)(const void *fieldList); // filled in program/program.cpp
    int32_t (*switchToView)(HGLOBAL view);                   // filled in program/program.cpp
    // The state of the current document's record snapshot (0: none, or
    // empty slot) and a copy of the snapshot's record into record (record
    // unchanged without one).
    uint8_t (*snapshotState)();                       // filled in program/program.cpp
    void (*restoreFromSnapshot)(AJoinRecord *record); // filled in program/program.cpp
};
GridFindHooks &GridFindServices();

// One condition of a find made from cell values: the field and the value
// as the cell shows it (unformatted).
struct CellCondition {
    FieldID field = 0;
    std::string value;
};
// The conditions of the selected values, one group per request: a band of
// selected rows gives one group per row (the row's cells across every
// column), any other selection one group per cell of its block. On a
// crosstab a cell's group holds the values of its row's and its column's
// header levels, and a selected header band (rows, or columns on a level
// of values) gives a group per position of the band with the values of its
// level and the levels around it. Empty values give none. False when a
// cell or header involved names no field or nothing is selected.
bool GatherSelectedConditions(mmViewWin *view, std::vector<std::vector<CellCondition>> *groups);
// The find of the records that hold the selected values (command 4629): the
// records found become the found set and a view of them is shown. 1 when
// done (also with nothing selected), 0 after message -9850.
int32_t FindSelectedValues(mmViewWin *view);
// Whether every cell the find above would read names a field (0 with
// nothing selected).
int32_t CanFindSelectedValues(mmViewWin *view);
// Invalidates (with erasing) and updates the current cell of the pane in
// the view's window.
void InvalidateCellArea(mmViewWin *view, AGridPane *pane);

// A script's cell object: the pane whose current cell it stands for, and
// what object command 87 hands back for the cell (its template and, into
// the object's record when it has one, a copy of the cell's row record).
struct GridCellObject : CellTemplateRequest {
    AGridPane *pane = nullptr;
};
// The pane's open edit is ended without storing (so the cell shows what the
// record holds), then the current cell's display item is sent object
// command 87 for the cell object. The answer is the edit's end: 1, or 0
// when the editor refused to end.
int32_t SendCellMessage(mmViewWin *view, GridCellObject *cell);

// A script's walk over a grid's cells: with flags set only the selected
// block is walked; the positions of the cell visited last (owned).
struct GridCellWalk : CellTemplateRequest {
    uint32_t flags = 0;
    std::unique_ptr<VPos> column;
    std::unique_ptr<VPos> row;
};
// Steps the walk to its next cell, row by row (restart: to the first cell),
// and sends the cell's display item object command 87 for the walk, with
// the drawing styles left unselected meanwhile: 0. 1 when the walk is over
// (the positions stay on the last cell), when the grid has no columns, and
// with finish, which drops the positions.
int32_t VisitNextCell(mmViewWin *view, GridCellWalk *walk, int32_t restart, int32_t finish);
