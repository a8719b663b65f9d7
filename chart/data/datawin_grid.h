// The data window's grid: the "DWWaffle" window that frames the pages, the
// coordinates the pages share, the sizes of rows and columns measured from
// the dialog font, hit tests and cell rectangles, the chart data item behind
// a cell and its link, and the limits and chart class taken from the
// chart's kind.
//
// Coordinates. Sheet coordinates are 1-based grid positions of the sheet's
// series store: column 1 holds the row labels and row 1 the column labels,
// data start at (2, 2). View coordinates are what pages and the cursor use:
// columns and rows 0 (the number band) and 1 (the labels) never scroll,
// view n >= 2 shows sheet n + first offset.
#pragma once

#include <cstdint>

#include "chart/data/datawin_state.h"

struct ChtLink;

constexpr const char *CHT_GRID_CLASS = "DWWaffle";
constexpr UINT CHT_DW_ATTACH = WM_USER + 101; // lParam: the state (its slot)
constexpr int CHT_DW_GRID_ITEM = 1461;
constexpr int CHT_DW_PREVIEW_ITEM = 1460;
constexpr int CHT_DW_NOTIFY_VIEW = 18; // notification of the grid's view change
constexpr uint16_t CHT_DW_MENU = 4101;
constexpr uint16_t CHT_DW_ACCELERATORS = 4118;
constexpr uint32_t CHT_STR_DW_NO_MEMORY = 681;
constexpr uint32_t CHT_STR_DW_COLUMN_CHARS = 1271;
constexpr uint32_t CHT_STR_DW_LABEL_CHARS = 1272;

// Grid commands.
enum ChtGridCommand : int32_t {
    CHT_GC_CUT = 1134,
    CHT_GC_COPY = 1135,
    CHT_GC_PASTE = 1136,
    CHT_GC_CLEAR = 1137,
    CHT_GC_GRID_VIEW = 1138,
    CHT_GC_TEXT_VIEW = 1139,
    CHT_GC_LIST_VIEW = 1140,
};

// Window words of the grid window (16 bytes).
constexpr int CHT_GW_STATE = 0; // slot of the attached state, 0 for none
constexpr int CHT_GW_FONT = 4;
constexpr int CHT_GW_ACCEL = 8;
constexpr int CHT_GW_MENU = 12;
constexpr int CHT_GW_BYTES = 16;

// The chart data item behind a cell as the item readers take it.
struct ChtCellItem {
    int32_t kind;
    int32_t series;
    int32_t index;
    bool text; // a text item, else a number item
};

// Whether the request's sheet holds its series in columns (the sheet's
// orientation bit).
bool dw_series_in_columns(const ChtDataWindowState *state);
// The cursor's cell in sheet coordinates (the list row in the list view).
ChtViewCell dw_cursor_sheet_cell(const ChtDataWindowState *state);

// Registers "DWWaffle" once per process; 0 or 681 when it cannot be.
int32_t dw_register_grid_class();
// A grid window's keys and context menu: loaded from the language library
// into two window words at creation, destroyed with the window; a message
// the keys translate into a command (true: it is done with).
void dw_load_grid_keys(HWND window, int keys_word, int menu_word, uint16_t keys_id, uint16_t menu_id);
void dw_free_grid_keys(HWND window, int keys_word, int menu_word);
bool dw_translate_grid_keys(HWND window, int keys_word, UINT message, WPARAM wparam, LPARAM lparam);
// The state attached to a grid window (message 1125), or null.
ChtDataWindowState *dw_grid_state(HWND grid);
// A slot number for a state, to be passed as lParam of message 1125 (0 when
// the table is full). A state keeps its slot until it is released.
LPARAM dw_state_slot(ChtDataWindowState *state);
// The state a slot number names; null for none.
ChtDataWindowState *dw_slot_state(LONG slot);
// Gives a state's slot back (the state is about to go).
void dw_release_state_slot(ChtDataWindowState *state);

// Row height, column width and label widths from the font's average
// character width and height and the characters of strings 1271 and 1272.
void dw_cell_sizes(ChtDataWindowState *state, int32_t char_height, int32_t average_width, int32_t column_chars,
                   int32_t label_chars);
// The same from the state's font selected into the grid's DC; nothing
// without a font or a DC.
void dw_measure_font(ChtDataWindowState *state);

// The page (1-4) that holds a view cell.
int32_t dw_page_of_cell(int32_t column, int32_t row);
// Hit tests in a page's client coordinates; false when nothing is hit (a
// cell beyond the sheet's limits beeps).
bool dw_hit_test(ChtDataWindowState *state, int32_t page, POINT point, ChtViewCell *cell);
bool dw_rect_hit_test(ChtDataWindowState *state, int32_t page, const RECT &rect, ChtViewCell *top_left,
                      ChtViewCell *bottom_right);
// A view cell's rectangle in its page's client coordinates.
RECT dw_cell_rect(ChtDataWindowState *state, int32_t page, ChtViewCell cell);
ChtViewCell dw_view_to_sheet(const ChtDataWindowState *state, int32_t page, ChtViewCell cell);
ChtViewCell dw_sheet_to_view(const ChtDataWindowState *state, int32_t page, ChtViewCell cell);
bool dw_sheet_cell_visible(const ChtDataWindowState *state, ChtViewCell cell);
// Whether a sheet cell lies within the limits (column 1 or at most C + 1,
// row 1 or at most R + 1).
bool dw_sheet_cell_valid(const ChtDataWindowState *state, ChtViewCell cell);
// The item behind a cell of page kind k (1 column labels, 2 row labels, 3
// values, 4 corner).
ChtCellItem dw_cell_to_item(const ChtDataWindowState *state, int32_t page_kind, ChtViewCell cell);
// The chart data item a view cell of a page names, for its link (0 none).
uint32_t dw_cell_link_item(const ChtDataWindowState *state, int32_t page, ChtViewCell cell);
// The cell's link when its status says it is live; null otherwise.
ChtLink *dw_cell_link(const ChtDataWindowState *state, int32_t page, ChtViewCell cell);
// Two lines with the cursor pen under a cell of a page.
void dw_underline_cell(ChtDataWindowState *state, int32_t page, ChtViewCell cell);
// Limits, list rows, chart class, heading texts and display flags from the
// request's kind; at every opening and after options or orientation change.
void dw_refresh_limits(ChtDataWindowState *state);
// The number at a sheet position of the request's sheet.
double dw_sheet_number(const ChtDataWindowState *state, int32_t column, int32_t row);
// The raised frame of the grid window over a client rectangle.
void dw_paint_frame(HDC dc, const RECT &client);
