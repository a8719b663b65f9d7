// Services of the grid view window that other subsystems and the commands
// call: the current cell made, stepped and shown at a text match, the item
// a cell's properties come from, whether the selection's fields qualify,
// and small record-position services.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class AFieldIDArray;
class mmBaseWin;
class mmViewWin;
class AGridPane;
class VItem;
class VPos;
class VRecordPos;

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
// The current cell moves as Tab does (within the selection); without an
// active pane a view with a selection makes its first cell current.
void StepActiveCellForward(mmViewWin *view);
// The current cell moves as Shift+Tab does; nothing without an active pane.
void StepActiveCellBack(mmViewWin *view);
// Scrolls the match's cell into view, makes it current (or edits it) and
// selects the match in its editor: the editor's window, else 0.
HWND ShowTextMatchInCell(mmViewWin *view, const GridTextMatch &match);
// The item that names a worksheet cell's field: the row item when it has a
// field, else the column item when it has one, else null.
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
