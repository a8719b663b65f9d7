// A worksheet turned into a crosstab and back: the drop of columns on the
// other axis's header that makes the crosstab, the way back to a
// worksheet of its summary fields, the plain worksheet a crosstab shows
// while a find is edited, the measuring of a crosstab's axes, and the
// crosstab's own commands (summary kinds of the selected items, a total
// level on either axis).
#pragma once

#include <cstdint>

class mmViewWin;
class VAxis;
class VPane;
class VHeaderPane;

// Messages of a drop on the other axis.
enum : int32_t {
    kDropPictureFieldMessage = 33600, // "%s" a picture field (type 6)
    kDropMemoFieldMessage = 33601,    // "%s" a memo field (type 4)
    kDropNothingLeftMessage = 33602,  // no dropped item could be taken
};

// The worksheet becomes a crosstab: the current record is left first (else
// 0). The dropped items (of source's axis, which must be the worksheet's
// list of columns; null source: that list's header) become the grouping
// levels of the new row axis when they were columns (of the column axis
// otherwise); each picture or memo field (types 6 and 4) is refused with
// 33600 or 33601 (stop icon, naming the field), an item without a field is
// left out. Nothing taken: 33602 and 0; a grouping field that cannot be
// sorted by: 33603 and 0; either way the worksheet is as it was. Else the
// source's selected columns leave the worksheet, the columns left become
// the summary items of the other axis, and the view shows the crosstab
// (its summary cells made and bound, its axes measured, its print layout
// dropped, flags 0x0100): 1. The items stay the caller's.
int32_t ConvertToCrosstab(mmViewWin *view, VHeaderPane *source, VPane *target, VAxis *items);

// A crosstab view goes back to a worksheet over the fields of the items of
// its horizontal axis (the field a summary item summarises), read from the
// found set; the view data's crosstab flag and the pending recalculation
// are cleared.
void RevertToWorksheet(mmViewWin *view);
// Whether a crosstab view has nothing left to show as a crosstab (no rows
// and no field level across): then it goes back to a worksheet.
bool CrosstabIsEmpty(mmViewWin *view);

// A crosstab view shown as a plain worksheet of the horizontal axis's
// grouping fields (while a find is edited); nothing for other views.
void ShowCrosstabAsWorksheet(mmViewWin *view);
// The grid the view kept aside while a find was edited (its gridData) is
// shown again at once, however the find ended: loaded, counted and laid
// out, then let go. Nothing without a kept grid.
void LoadKeptGrid(mmViewWin *view);

// Put on the main frame (value 1) by a refresh of a crosstab's data: the
// next recalculation keeps the layout and removes the property.
constexpr const char *kStopResizeProperty = "StopResize";

// The crosstab's summary cells bound and both axes measured (texts
// included), the headers at their axes' first positions, the pending
// recalculation cleared, the panes laid out (unless the main frame has
// kStopResizeProperty, or the document shows its print layout). A crosstab
// of too many cells puts the document in its totals mode, where every item
// counts once, posts the view command 798 with message 33599 and is
// measured again. 0 when it is still too large (its axes are then measured
// as far as they got).
int32_t RecalculateCrosstab(mmViewWin *view);

// The document's totals mode switched (the layout with or without data):
// an open cell edit ends, the flag flips (in design mode the records shown
// with it), a crosstab is counted again at its next paint with its
// selection cleared, and the command states follow.
void ToggleTotalsMode(mmViewWin *view);

// The summary level of axis (a crosstab's): with query 1 when the axis has
// a summary level, else 2; without query a total of kind is inserted into
// the axis's header at its current place. 0 for a view of no crosstab, an
// axis without a header, or an axis whose one level is its summary level.
int32_t SetAxisSummaryLevel(mmViewWin *view, VAxis *axis, int32_t kind, int32_t query);

// The crosstab as text into the view's text output (always tabs and CR LF,
// whatever the dialect): a header line per column level, the outermost
// first, each starting with a tab per row level and giving a column's
// heading where its group begins (every column at the innermost level),
// each column followed by a tab; then a line per row, its heading at each
// level where its group begins (on the first line, and always at the
// innermost level) each followed by a tab, then its cells' texts between
// tabs. Rows and columns from the first positions the headers show.
void WriteCrosstabText(mmViewWin *view);

// The status-bar text of a crosstab's selection (shape as
// GetGridSelectionShape answers it) into buffer, at most length - 1
// characters: for a band of one axis (outside a render mode) its items'
// text ("YEAR: 1990..1995", "Total of AMOUNT", nothing for a total);
// otherwise the summaries (named when there are at most as many as the
// setting 8786 allows, default 2) by the fields of the levels down, then
// across. 0 for a view of no crosstab.
int32_t DescribeCrosstabSelection(mmViewWin *view, uint32_t shape, char *buffer, int32_t length);

// The crosstab commands of the view: 4425-4432 give every selected item of
// both axes the summary kind id - 4425; 4442 (and 4441) add a total level
// to the vertical (horizontal) axis, undoably. -1 for another command or
// a view of no crosstab (4441 then adds a formula column elsewhere), else
// 1.
int32_t CrosstabCommand(mmViewWin *view, uint32_t id);
