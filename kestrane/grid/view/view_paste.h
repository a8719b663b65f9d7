// Pasting tables of text into a worksheet: rows of cells from the
// clipboard ("TV Text" first, else plain text) or a drop, written cell by
// cell from the current cell on, adding records when the text has more rows
// than the grid has below it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kestrane/grid/view/view_window.h"

class AFieldIDArray;
class TextTable;

// Messages of a refused paste.
constexpr int32_t kMsgPasteFieldsRefuse = 33595;
constexpr int32_t kMsgPasteTooManyColumns = 33596;
constexpr int32_t kMsgPasteFieldTypeRefuses = 33597; // with the type's name
// Field types (bits 1 << type) a paste may not write text into: the
// picture type (6, named by string 151) and types 14 (string 150) and 15.
constexpr uint32_t kPasteRefusedTypes = 0xC040;
constexpr uint32_t kPasteTypePicture = 0x0040;
constexpr uint32_t kPasteTypeFormula = 0x4000;

// The fields of a worksheet's selection: the selected columns, else (with
// fromCells) those of the selected block's columns. Null when there are
// none (and for crosstabs); the caller's.
AFieldIDArray *CollectSelectionFields(mmViewWin *view, int32_t fromCells);
// The type mask of the selection's fields (the current cell's field when
// nothing is selected): bit 1 << type of each.
uint32_t SelectionFieldTypeMask(mmViewWin *view);
// The message a paste into fields of mask gives, and the text id of the
// type it names (0: none); 0 when the mask allows the paste.
int32_t PasteRefusalFor(uint32_t mask, int32_t *typeText);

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
