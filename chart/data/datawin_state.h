// The data window's records: the data request a chart hands the window
// (the sheet being edited, the copy Cancel gives back, the chart's kind and
// its routines), and the state of the window kept with the request between
// openings. The grid window, the pages, cell editing and the clipboard all
// work on the same state record.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"
#include "platform/gdi/gdi.h"
#include "platform/user/window.h"

struct ChtDataSheet;
struct ChtDataWindowState;

// The chart side's routines the window calls.
typedef int32_t (*ChtDataNotifyFn)(ChtInstance *chart, int32_t code, void *argument);
typedef void (*ChtPreviewPaintFn)(ChtInstance *chart, ChtDataSheet *sheet, HDC dc, const RECT *rect, int32_t one);
typedef void (*ChtTextFilterFn)(uint16_t *text);

// Notifier codes the data window sends.
enum ChtDataNotice : int32_t {
    CHT_DN_END = 1,
    CHT_DN_CHANGED = 3,
    CHT_DN_CLEARED = 5,
    CHT_DN_CANCELLED = 6,
    CHT_DN_HOST_DATA = 8,
    CHT_DN_WRITE_OPTION3 = 15,
    CHT_DN_READ_OPTION3 = 16,
    CHT_DN_WRITE_OPTION4 = 17,
    CHT_DN_READ_OPTION4 = 18,
};

// Bits of the kind word and the kind byte.
constexpr uint16_t CHT_DK_KIND_MASK = 0x000F;
constexpr uint16_t CHT_DK_HAS_LABELS = 0x0010;
constexpr uint16_t CHT_DK_NINE_ROWS_A = 0x0040;
constexpr uint16_t CHT_DK_OFFERS_OPTION3 = 0x0080;
constexpr uint16_t CHT_DK_NINE_ROWS_B = 0x8000;
constexpr uint8_t CHT_DK_BYTE_VARIANT_SHIFT = 3; // bits 3-5
constexpr uint8_t CHT_DK_BYTE_BIT6 = 0x40;
constexpr uint8_t CHT_DK_BYTE_BIT7 = 0x80;
constexpr uint16_t CHT_DK_XY_KIND = 7; // the chart kind with its own limits

struct ChtDataRequest {
    ChtDataSheet *sheet;       // the sheet being edited
    ChtDataSheet *saved_sheet; // the copy taken before the window opened
    uint32_t copy_made;        // 1 while the copy is held
    ChtInstance *chart;
    ChtDataNotifyFn notifier;
    ChtPreviewPaintFn preview_painter;
    ChtTextFilterFn text_filter; // line breaks to blanks, in place
    uint32_t preview_option;     // 1 when option 3 is set
    uint32_t flags;              // bit 1 cleared when the window ends
    uint32_t chart_word;
    uint32_t series_reset_mask;
    uint32_t series_changed_mask;
    uint16_t kind_word;
    uint8_t kind_byte;
    int32_t first_column;
    int32_t first_row;
    int32_t cursor_column;
    int32_t cursor_row;
    ChtDataWindowState *state;
};

// Mode flags of the state.
enum ChtDataWindowMode : uint32_t {
    CHT_DWM_LIST = 0x1,
    CHT_DWM_NOT_PAINTED = 0x2,
    CHT_DWM_MOUSE_SELECT = 0x8,
    CHT_DWM_EXTEND = 0x10,
    CHT_DWM_END = 0x20,
    CHT_DWM_HSCROLL = 0x80,
    CHT_DWM_PAINTING = 0x800, // also lets hit tests skip the sheet-limit check
    CHT_DWM_BULK_STORE = 0x1000,
    CHT_DWM_WHOLE_ROW = 0x4000,
    CHT_DWM_WHOLE_COLUMN = 0x8000,
    CHT_DWM_WHOLE_SHEET = 0x10000,
    CHT_DWM_OUTSIDE_SELECTION = 0x80000,
    CHT_DWM_TEXT_VIEW = 0x800000,
};

// Display flags (a byte).
constexpr uint8_t CHT_DWD_PAIRS = 0x08;
constexpr uint8_t CHT_DWD_DOUBLE_COLUMNS = 0x20;
constexpr uint8_t CHT_DWD_SECOND_SET = 0x40;
constexpr uint8_t CHT_DWD_HALVE = 0x80;

// Pages: child-window numbers of the state and values of the current page.
enum ChtDataPage : int32_t {
    CHT_PAGE_EDIT = 0,
    CHT_PAGE_COLUMNS = 1,
    CHT_PAGE_ROWS = 2,
    CHT_PAGE_CELLS = 3,
    CHT_PAGE_CORNER = 4,
    CHT_PAGE_LIST = 5,
};

constexpr int32_t CHT_DW_LIST_ROWS_MAX = 9;
constexpr int32_t CHT_DW_HEADING_BYTES = 256;
constexpr int32_t CHT_DW_CELL_TEXT = 512;

// A cell in view or sheet coordinates (column, row).
struct ChtViewCell {
    int32_t column;
    int32_t row;
};

// A cell of the selection in sheet coordinates.
struct ChtGridCell {
    int32_t column;
    int32_t row;
    int32_t third;
};

struct ChtDataWindowState {
    ChtDataRequest *request; // the request the state belongs to
    HWND grid;
    HDC grid_dc;
    HWND children[6]; // edit, column headings, row headings, cells, corner, list
    HDC child_dcs[6];
    HWND edit;
    HDC edit_dc;
    WNDPROC edit_proc;
    int32_t current_page;
    int32_t first_column;
    int32_t first_row;
    int32_t cursor_column;
    int32_t cursor_row;
    int32_t cursor_third;
    int32_t visible_columns;
    int32_t visible_rows;
    int32_t saved_cursor_column;
    int32_t saved_cursor_row;
    int32_t first_column_copy;
    int32_t saved_first_column;
    int32_t saved_first_row;
    int32_t saved_first_column_copy;
    RECT page_area;
    uint16_t row_height;
    uint16_t column_width;
    int16_t row_label_width;   // the heading width of the pages
    uint16_t row_number_width; // the left inset of the pages
    uint16_t wide_label_width;
    uint16_t column_width_copy;
    ChtGridCell anchor;
    ChtGridCell end;
    // The extent block.
    int32_t selection_columns;
    int32_t selection_rows;
    int32_t anchor_view_column;
    int32_t anchor_view_row;
    int32_t end_view_column;
    int32_t end_view_row;
    int32_t column_difference;
    int32_t row_difference;
    int32_t column_limit_base;
    int32_t row_limit;
    int32_t column_limit;
    uint16_t cell_text[CHT_DW_CELL_TEXT];
    int32_t edit_active;
    HFONT font;
    HFONT previous_font;
    HFONT font_copy;
    HBITMAP markers[2];
    HBITMAP previous_bitmap;
    HDC memory_dc;
    int32_t list_rows;
    RECT list_rects[CHT_DW_LIST_ROWS_MAX];
    HBRUSH band_brush;
    HBRUSH heading_brush;
    HPEN cursor_pen;
    HPEN grid_pen;
    int32_t chart_class;
    uint8_t display_flags;
    // The axes the last drag scrolled: bit 0 rows, bit 1 columns.
    uint8_t drag_scroll_axes;
    uint32_t mode;
    char heading_texts[2][CHT_DW_HEADING_BYTES];
    int32_t saved_scroll[4];
    int32_t options[4];
    RECT layout[17];
    // The input method: never bound here (no input-method library).
    HMODULE ime_module;
};

// Process-wide words of the data window.
struct ChtDataWindowGlobals {
    ChtDataRequest *current_request;
    HWND dialog;
    HWND grid;
    HWND preview;
    int32_t cancelling;
    int32_t options_opened[4];
    int32_t client_width;
    int32_t client_height;
    int32_t preview_frozen;
    ATOM grid_class;
};

ChtDataWindowGlobals &dw_globals();
// The request being served, or null.
inline ChtDataRequest *dw_current_request() { return dw_globals().current_request; }
