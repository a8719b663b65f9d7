// The commands a grid view hands to services of other subsystems (the
// document's current object, its views, the macros, the spell check, the
// properties palette), and the default step that every command the view
// does not list reaches.
#pragma once

#include <cstdint>

#include "kestrane/grid/view/view_window.h"

// Command ids of these rows that no menu of the program names yet.
enum : uint32_t {
    kCmdSaveAsHtmlPages = 1037,   // a print command: the pages written as HTML
    kCmdSwitchToNamedView = 2014, // lParam: a global block with the view's name (freed)
    kCmdSpellCheck = 4018,
    kCmdCurrentObjectDialog = 4207,
    kCmdPasteSpecial = 4212,
    kCmdCurrentObjectMessage = 4213,
    kCmdToggleBold = 4261,
    kCmdToggleUnderline = 4262,
    kCmdToggleItalic = 4263,
    kCmdCodeTextFirst = 3800,
    kCmdCodeTextLast = 3815,
    kCmdSelectBands = 4440,
    kCmdAddFormulaColumn = 4441,
    kCmdReselectBandItem = 4443,
    kCmdAddFormulaColumn2 = 4444,
    kCmdMacroByKeyFirst = 5958,
    kCmdMacroByKeyLast = 5969,
    kCmdMacroByNumberLast = 5955,
};

// One of the rows above (or of the current object, the palette and the
// attached macro): true when id is one of them, its answer in *answer.
bool GridServiceCommand(mmViewWin *view, uint32_t id, uint32_t lParam, int32_t *answer);
// The default step of unlisted ids: outside find mode the macros by
// number (5700-5955, macro id - 5700) and by key (5958-5969, key
// id - 5957 in the view's key table; 1 when one was found and run).
// 0 for every other id, and for all of them in find mode.
int32_t DefaultGridCommand(mmViewWin *view, uint32_t id);

// Command 4208: a view made from the current view (viewData, or the
// current one when null) and switched to; the command states and the
// join's update mark follow. 0 when none was made.
int32_t MakeViewFromCurrentView(HGLOBAL viewData);
// Command 4415: the current object's action; a worksheet's current object
// is its table object, whose action fills the column of the current cell
// across the found set. The view window is invalidated afterwards.
int32_t RunCurrentObjectAction(mmViewWin *view);
// Commands 4441 and 4444 in a table grid: a blank column after the current
// cell's column (after the first column without a current cell) becomes a
// formula column through the formula dialog; 1 when one was added. A
// crosstab adds none here.
int32_t AddFormulaColumnCommand(mmViewWin *view);
// Command 4440: the selected bands of the axes that are not record axes
// are selected again (both with a block: all of the grid).
void SelectMarkedBands(mmViewWin *view);
// Command 4443: the first axis with a selected band that is not a record
// axis (the columns first) selects its band's first item again, twice with
// a current cell.
void ReselectBandItem(mmViewWin *view);
// Commands 3800-3815 in a grid: the code's display text (at most 256
// characters) replaces the selection of the current cell's editor, which
// is opened first when none is. 0 outside a data pane, when the editor
// cannot open or the code has no text.
int32_t InsertCodeText(mmViewWin *view, uint32_t code);
