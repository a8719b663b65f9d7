// Editing a cell of the data window in place: the edit control laid over the
// cursor's cell, its key filter, storing a cell's text or number into the
// sheet with the request's flag words, the question before linked cells are
// overwritten, the cell-name reader and the go-to dialog.
#pragma once

#include <cstdint>

#include "chart/data/datawin_grid.h"
#include "chart/data/datawin_state.h"

struct ChtDataSheet;

// Private messages of the edit control: alignment option, Unicode text set
// and get (buffer bytes), text length.
constexpr UINT CHT_ZSED_ALIGNMENT = 0x993;
constexpr UINT CHT_ZSED_SETTEXT = 0x9AE;
constexpr UINT CHT_ZSED_GETTEXT = 0x9AF;
constexpr UINT CHT_ZSED_LENGTH = 0x9B0;
constexpr const char *CHT_EDIT_CLASS = "ZSEDITD31";
constexpr uint16_t CHT_DIALOG_GOTO = 401;
constexpr int CHT_GOTO_EDIT = 1401;
constexpr uint32_t CHT_STR_BAD_CELL_NAME = 1257;

// The point number and the sheet item of a sheet cell (0 without a sheet).
uint32_t dw_cell_point(ChtDataSheet *sheet, int32_t column, int32_t row);
uint32_t dw_cell_item(const ChtDataWindowState *state, ChtDataSheet *sheet, int32_t column, int32_t row);
// Puts the edit filter in front of the edit control's own procedure.
void dw_install_edit_filter(ChtDataWindowState *state);
// Loads the cursor's cell text into the state's buffer.
void dw_load_cell(ChtDataWindowState *state);
// Shows the edit control over the cursor's cell; a character with its key
// data is typed into it (F2 with key data 0 keeps the text, caret at the
// end).
void dw_start_edit(ChtDataWindowState *state, UINT character, LPARAM key_data);
// Hides the edit control; with store, and when the link check allows,
// stores its text into the cursor's cell. 1.
int32_t dw_end_edit(ChtDataWindowState *state, bool store);
// The link question over a rectangle of sheet cells: 1 when the store may
// go on, 0 when the user refused.
int32_t dw_check_links(ChtDataWindowState *state, ChtViewCell first, ChtViewCell size);
// Stores one sheet cell: text (UCS-2) or, with value_given, *value.
void dw_store_cell(ChtDataWindowState *state, int32_t page, ChtViewCell cell, const uint16_t *text,
                   const double *value);
// Reads a cell name such as "B12" into a sheet column (A = 1) and row.
int32_t dw_parse_cell_name(const ChtDataWindowState *state, const char *text, ChtViewCell *cell);
// The number of a sheet cell, or the no-number value beyond the limits.
double dw_cell_number(const ChtDataWindowState *state, int32_t column, int32_t row);
// The go-to dialog over the cursor's cell (F5).
void dw_goto_dialog(ChtDataWindowState *state);
// The go-to dialog itself: 0 with text replaced on OK, 1 on Cancel.
intptr_t dw_run_goto(ChtDataWindowState *state, char *text, uint32_t size);
