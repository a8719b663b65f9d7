// The object messages a table object answers through its grid: the
// formats of a live grid's selection (drawing style 7, cell flag bits 41,
// option word 46, font 48, colours 78), the heading of the column at the
// current cell (63), the current cell's text (87), the parts of the grid told of a renumbering or a
// typeface change (55, 56, 70, 73, 126) and the fields the grid shows (85).
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"

class mmViewWin;
class VItem;

// The messages of a table object and what their data is:
//   7   an ObjectDrawStyle: without kMsgSet the colour part of the
//       selection's common format is read into it (1); with it its colour
//       part is applied, the flags' high word naming the colours as for
//       CopyStyleAttributes (0).
//   41  kMsgQuery: the low four bits of the selection's cell flags into the
//       uint16_t data (1); kMsgSet: flags & 0xf applied to the selection.
//   46  kMsgSet: the option data & 0x7fff applied to the selection;
//       kMsgQuery: the common option & 0x7fff, the second format's option
//       into the uint16_t data.
//   48  two 32-bit words (height; typeface | font flags << 16): kMsgQuery
//       the selection's common font (2; with kTableFontHeaders the header
//       formats gathered too), kMsgSet applied (1; with kTableFontHeaders
//       the cell formats are left alone).
//   63  kMsgQuery: the heading of the column at the current cell copied into
//       the buffer of kTableHeadingBuffer bytes; kMsgSet: set from the text.
//   78  flags & 7 chooses fill (1), line (2) or text (4) colour (none:
//       0xff000000 comes back): kMsgQuery stores the selection's colour
//       into the uint32_t data (1); kMsgSet applies the data (a value with a
//       bit above 0x3ffffff is none).
//   55  a WordMap of typefaces; 56 the uint16_t counts indexed by typeface;
//   70  a FieldID mapping function; 73 a display-format number mapping;
//   126 the join changed: the grid's parts (and the undo copy of a live
//       grid for 70, 73 and 126) are told (0).
//   102 a live crosstab's span items (both axes): kMsgQuery their common
//       summary kind into the int32_t data (0xFFFF when the axes differ; 1,
//       0 when no item answers); kMsgSet the kind in data for every one of
//       them, the display reset. Flags 0x40: the totals' variant instead.
//   85  a MarkerFieldSource whose report gets every field the grid shows.
//   87  a FieldTextRequest: a live worksheet whose active pane shows cells
//       gives the current cell's text (an open cell editor's first; with
//       flags bit 18 the text the pane keeps for the cell) in a new block
//       the caller frees (1); kMsgQuery: 1 when there is a current cell.
//   15  with flags bit 6, the same text as the result (a block the caller
//       frees; 0 for none); with bit 8 the data is a column heading
//       (any case) and the text is that column's in the current row.
//   40  live: kMsgQuery the cell template flags of the column at the
//       current cell; otherwise its field box template gets the message
//       (its flag word changed as a form's field box's is), the column
//       takes back its list flags, and the template's flag word is the
//       answer.
//   72  live: kMsgQuery with a FieldID: that column's option flag
//       (0x0800 of its template flags; -1 for no such column); otherwise
//       the columns of the selected band are asked (kMsgQuery) or changed
//       through their templates: the common answer, -1 when they differ
//       or nothing is selected.
//   118 live: kMsgQuery a field box template made by the column at the
//       current cell (the caller ends it, DestroyCellTemplate); kMsgSet
//       the column takes the list settings of the field box in data (1).
//   45, 60, 109, 110  live: the current cell's item hands the message to
//       its column's field box template (as a form's field box takes it),
//       then the view is drawn again (0).
// handled is false for any other message.
constexpr uint32_t kTableFontHeaders = 0x0400;
constexpr uint16_t kObjMsgTableHeading = 63;
constexpr size_t kTableHeadingBuffer = 256;
ObjectResult TableGridMessage(DesignObject *object, mmViewWin *live, uint16_t message, uint32_t flags, uintptr_t data,
                              bool *handled);
// The column at the current cell of a live grid that shows records with
// columns beside them (the field messages work on it); null otherwise.
VItem *TableCurrentColumn(mmViewWin *view);
