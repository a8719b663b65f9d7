// The file preview grid, window class "CCHART_WAFFLE": the spreadsheet-like
// control in which the data-file dialog shows a data file's planes (one data
// sheet per worksheet), moves a current cell, selects blocks, whole rows,
// whole columns or a whole plane, copies the selection as text and outlines
// up to four marked ranges. It keeps nothing but a few window words: what it
// knows lives in the dialog's FilePreviewState, handed over by message 1124.
#pragma once

#include <cstdint>

#include "chart/data/data_file.h"
#include "chart/data/data_sheet.h"
#include "platform/gdi/gdi.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

constexpr const char *CHT_PREVIEW_GRID_CLASS = "CCHART_WAFFLE";
constexpr int32_t CHT_FP_COLUMN_LIMIT = 256;
constexpr int32_t CHT_FP_ROW_LIMIT = 16000;
constexpr int32_t CHT_FP_PLANE_LIMIT = 256;
constexpr int CHT_FP_PLANES = 256;
constexpr int CHT_FP_RANGES = 4;
constexpr int CHT_FP_TEXT_CHARS = 256;

// Messages: attach the state (lParam), mark ranges 2, 1, 3 and 4 from the
// selection, select the range of the reference text; the notice the grid
// sends its parent after a change.
constexpr UINT CHT_FP_ATTACH = WM_USER + 100;
constexpr UINT CHT_FP_MARK_2 = WM_USER + 101;
constexpr UINT CHT_FP_MARK_1 = WM_USER + 102;
constexpr UINT CHT_FP_MARK_3 = WM_USER + 103;
constexpr UINT CHT_FP_MARK_4 = WM_USER + 104;
constexpr UINT CHT_FP_SELECT_REFERENCE = WM_USER + 105;
constexpr UINT CHT_FP_CHANGED = WM_USER + 107;

// Window words (bytes): the state, the font, the keys, the context menu,
// the two scroll bars.
constexpr int CHT_FP_WORD_STATE = 0;
constexpr int CHT_FP_WORD_FONT = 4;
constexpr int CHT_FP_WORD_KEYS = 8;
constexpr int CHT_FP_WORD_MENU = 12;
constexpr int CHT_FP_WORD_HSCROLL = 16;
constexpr int CHT_FP_WORD_VSCROLL = 20;

// Commands (the keys of accelerator table 4111 and the items of menu 4102).
enum : uint16_t {
    CHT_FPC_COPY = 1130,
    CHT_FPC_UP = 1144,
    CHT_FPC_DOWN = 1145,
    CHT_FPC_LEFT = 1146,
    CHT_FPC_RIGHT = 1147,
    CHT_FPC_EXTEND_UP = 1148,
    CHT_FPC_EXTEND_DOWN = 1149,
    CHT_FPC_EXTEND_LEFT = 1150,
    CHT_FPC_EXTEND_RIGHT = 1151,
    CHT_FPC_END_NEXT_PLANE = 1152,
    CHT_FPC_END_PREVIOUS_PLANE = 1153,
    CHT_FPC_PAGE_LEFT = 1154,
    CHT_FPC_PAGE_RIGHT = 1155,
    CHT_FPC_DOWN_2 = 1156,
    CHT_FPC_UP_2 = 1157,
    CHT_FPC_RETURN = 1158,
    CHT_FPC_CANCEL = 1159,
    CHT_FPC_RIGHT_2 = 1160,
    CHT_FPC_LEFT_2 = 1161,
    CHT_FPC_TAB = 1162,
    CHT_FPC_PAGE_UP = 1163,
    CHT_FPC_EXTEND_PAGE_UP = 1164,
    CHT_FPC_NEXT_PLANE = 1165,
    CHT_FPC_PAGE_DOWN = 1166,
    CHT_FPC_EXTEND_PAGE_DOWN = 1167,
    CHT_FPC_PREVIOUS_PLANE = 1168,
    CHT_FPC_END_MODE = 1169,
    CHT_FPC_HOME_PLANE = 1170,
    CHT_FPC_HOME_FILE = 1171,
    CHT_FPC_START_EXTEND = 1172,
};

// Mode word bits.
constexpr uint32_t CHT_FPM_MOUSE = 0x8;
constexpr uint32_t CHT_FPM_EXTEND = 0x10;
constexpr uint32_t CHT_FPM_END = 0x20;
constexpr uint32_t CHT_FPM_WHOLE_ROW = 0x40;
constexpr uint32_t CHT_FPM_WHOLE_COLUMN = 0x80;
constexpr uint32_t CHT_FPM_WHOLE_PLANE = 0x100;
constexpr uint32_t CHT_FPM_SCROLL_BAR = 0x200;
constexpr uint32_t CHT_FPM_REPAINTING = 0x20000;
constexpr uint32_t CHT_FPM_MOVED = 0x40000;
constexpr uint32_t CHT_FPM_HIDDEN = 0x80000;
constexpr uint32_t CHT_FPM_WAS_HIDDEN = 0x100000;

// Auto-scroll timers: ids and intervals (milliseconds).
constexpr UINT_PTR CHT_FP_TIMER_LEFT = 1, CHT_FP_TIMER_RIGHT = 2, CHT_FP_TIMER_UP = 3, CHT_FP_TIMER_DOWN = 4;
constexpr UINT CHT_FP_SIDEWAYS_MS = 240, CHT_FP_UPRIGHT_MS = 120;

// A cell: column, row and plane, 1-based.
struct ChtGridPoint {
    int32_t column, row, plane;
};

// One plane of the file: its sheet (or none) and its used extent.
struct FilePreviewPlane {
    ChtDataSheet *sheet;
    int32_t used_columns;
    int32_t used_rows;
};

// A marked range in absolute cells; unset while first.column is -1.
struct FilePreviewRange {
    ChtGridPoint first, second;
};

// The state the grid works on: the view's origin, the cursor (window
// coordinates), geometry, the planes, the selection (absolute), the mode,
// the reference text, pens and the marked ranges.
struct FilePreviewState {
    DataFileHandle *file; // the range reader's names come from it
    ChtGridPoint origin;
    ChtGridPoint origin_copy;
    ChtGridPoint cursor;
    int32_t current_plane;
    int32_t visible_columns, visible_rows;
    RECT client, column_area, row_area;
    uint16_t row_height, column_width, corner_width, row_header_width;
    int32_t row_limit, column_limit, plane_limit;
    uint16_t cell_text[CHT_FP_TEXT_CHARS];
    FilePreviewPlane planes[CHT_FP_PLANES];
    ChtGridPoint anchor, end;
    uint32_t mode;
    int32_t plane_count;
    char reference[CHT_FP_TEXT_CHARS];
    int32_t single_column;
    HPEN grid_pen;
    HPEN range_pens[CHT_FP_RANGES];
    FilePreviewRange ranges[CHT_FP_RANGES];
    uint16_t default_column_width;
    UINT_PTR timers[4];
    // The dialog's: the working copy of the chart's sheet that ranges are
    // assigned into (its links with it), and the link text of the last
    // assignment.
    ChtDataSheet *working_sheet;
    char link_text[CHT_FP_TEXT_CHARS];
    // The data request whose flag word and series masks an assignment
    // updates (none: nothing to update), and the dialog's flag word: with
    // its sign bit set the request's flag word is left alone.
    struct ChtDataRequest *request;
    uint32_t flags;
    // The data-file dialog's: its owner, the chosen file (and whether it
    // must be read again), the open-file filters (extension, description)
    // with the one chosen (-1 none yet), the text kind's name, the marked
    // ranges' brushes (the pens are above), the dialog font and its flags.
    uintptr_t owner;
    char file_name[CHT_FP_TEXT_CHARS];
    int32_t reread;
    char filter_extensions[6][CHT_FP_TEXT_CHARS];
    char filter_descriptions[6][CHT_FP_TEXT_CHARS];
    int32_t filter_index;
    char text_kind[CHT_FP_TEXT_CHARS];
    HBRUSH range_brushes[CHT_FP_RANGES];
    HFONT font;
    int32_t chart_preview, parts_mode, busy, replace_links, replace_links_default;
};

// A state at its defaults: the view at (1, 1, 1), the cursor and a one-cell
// selection there, no ranges marked, no planes.
void chPreviewReset(FilePreviewState *state);

// The state given up by the grids it was attached to (before it is freed).
void chPreviewDetach(FilePreviewState *state);

// Registers the class (once); 0, or 681 when it cannot be registered.
int32_t chRegisterPreviewGrid();
LRESULT CALLBACK chPreviewGridProc(HWND grid, UINT message, WPARAM wparam, LPARAM lparam);

// Column and plane letters ("A" .. "Z", "AA" .. "IV") of a 1-based number.
void chPreviewLetters(int32_t number, char out[3]);
// The text of an absolute cell of the current plane (UCS-2, empty when the
// plane has no sheet or the cell lies outside its used extent).
void chPreviewCellText(const FilePreviewState *state, int32_t column, int32_t row, uint16_t *text, uint32_t chars);
// The selection copied to the clipboard as tab-separated text; false when
// the clipboard could not be opened.
bool chPreviewCopy(const FilePreviewState *state, HWND owner);
