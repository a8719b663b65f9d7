// Pasting tables of text into a worksheet: rows of cells from the
// clipboard ("TV Text" first, else plain text) or a drop, written cell by
// cell from the current cell on, adding records when the text has more rows
// than the grid has below it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kestrane/grid/view/view_window.h"

class TextTable;

// Messages of a refused paste.
constexpr int32_t kMsgPasteFieldsRefuse = 33595;
constexpr int32_t kMsgPasteTooManyColumns = 33596;

// The table of a clipboard block's bytes: "TV Text" (tvText) or plain
// text. Never reads past size; the caller owns the table.
TextTable *PasteTableFromBytes(const uint8_t *data, size_t size, bool tvText);

// Pastes table (null: the clipboard's) at the current cell. queryOnly: only
// whether a paste is possible. 1 when it ran or is possible.
int32_t RenderCopyView(mmViewWin *view, int32_t queryOnly, TextTable *table);

// Writes table's rows from the selection's start cell; the rows written and
// the records added. 1 when it stopped early (a cell refused its text or a
// record could not be written: that row's change is dropped), else 0.
int32_t PasteTextTable(mmViewWin *view, const TextTable &table, int32_t *rowsWritten, int32_t *recordsAdded);
