// In-place text editing: a chart text that the user double-clicks, starts
// typing over or presses F2 on is edited in a small edit window laid over
// it (class "ZSEDITD31" of the edit-control library ZVEDR31). Enter writes
// the edited text back as the object's Text property, Escape or the loss of
// the focus throws it away. Texts the chart's own data sheet holds for
// legend entries, pie titles and category labels open the data sheet
// instead; a double-click on anything else shows the properties palette.
//
// There is one edit at most in the whole module; its state is the module's
// (ChtTextEditState in module_state.h).
#pragma once

#include <cstdint>

#include "chart/draw/element_walk.h"
#include "chart/core/instance.h"
#include "platform/base/api.h"
#include "platform/base/types.h"

// The edit control's messages beside the standard edit messages: its text
// set and read as UTF-16.
constexpr uint32_t CHT_EDIT_SET_TEXT = 2478;
constexpr uint32_t CHT_EDIT_GET_TEXT = 2479;
// The longest text the edit takes (characters).
constexpr uint32_t CHT_EDIT_TEXT_LIMIT = 255;

// Double-clicks (515), characters (258) and F2 key-downs (256): starts an
// edit over the selected text, or forwards the message to the open edit.
// The handled flag (16 bits).
int32_t chBeginInPlaceEdit(ChtInstance *chart, const ChtMessageRecord *message, const ChtDeviceInfo *device);
// Ends the open edit, committing it (as Enter) when commit is nonzero, else
// throwing it away. A null chart means the edit of any chart, else only that
// chart's; nothing happens while the focus goes to the edit window itself.
void chEndInPlaceEdit(uint32_t focus_window, ChtInstance *chart, int32_t commit);
// The chart moved by (dx, dy) in its window: the edit window moves along
// unless something else placed it since the engine did.
void chMoveInPlaceEdit(ChtInstance *chart, int32_t dx, int32_t dy);
// An element style changed: the open edit takes the selection's text font.
void chRefreshInPlaceEditFont(void);
// The availability of the host's cut, copy, paste and clear commands while
// an edit is open (ending 0) or as it ends (ending 1).
void chUpdateEditCommandStates(int32_t ending);
// Every character and system key typed into the edit passes through here:
// 0 drops it, 0xFFFF drops it with a beep, anything else lets it through.
uint32_t chEditCharFilter(uint32_t character);

// The selection as an element: the resolved record of the current
// selection, in one module-wide record.
const ChtObjectRecord *chSelectionElement(ChtInstance *chart);
// 1 when the element has a text that is not coupled to data; its text
// style into *style.
int32_t chTextEditableInPlace(ChtInstance *chart, const ChtObjectRecord &element, uint16_t *style);
// 1 when the element's text is a row or column of the chart's own data
// sheet that the sheet window edits (legend entries, pie titles, category
// labels).
int32_t chTextOpensDataSheet(ChtInstance *chart, const ChtObjectRecord &element);

// The chart's edit committed or thrown away; whether a text is being edited
// in place, and an edit command (cut, copy, paste, clear) handed to that
// edit: 1 when it took it.
void chCommitTextEdit(ChtInstance *chart);
bool chTextEditOpen(ChtInstance *chart);
// The procedures the engine puts in place of the edit window's own: legend
// entries and a doughnut chart's pie titles edit on several lines, every
// other text on one.
LRESULT CALLBACK chInPlaceEditProcMultiLine(HWND window, UINT message, WPARAM wp, LPARAM lp);
LRESULT CALLBACK chInPlaceEditProcSingleLine(HWND window, UINT message, WPARAM wp, LPARAM lp);
int32_t chTextEditCommand(ChtInstance *chart, uint32_t command);
void chCancelTextEdit(ChtInstance *chart);
