// The data window: the modal dialog over a chart's data request, its state
// record made on first use, the child windows of its grid, the layout that
// follows the dialog's size, its commands, OK and Cancel (which gives back
// the sheet and its links as they were), and the option dialog.
#pragma once

#include <cstdint>

#include "chart/data/datawin_state.h"

constexpr uint16_t CHT_DIALOG_DATA = 325;
constexpr uint16_t CHT_DIALOG_DATA_OPTIONS = 326;
constexpr uint32_t CHT_MSG_FREEZE_PREVIEW = 0xA009;
constexpr uint32_t CHT_STR_TOO_MANY_SERIES = 189;

// Dialog items.
enum ChtDataItem : int {
    CHT_DI_FILL = 4,
    CHT_DI_HOST_DATA = 5,
    CHT_DI_OPTIONS = 8,
    CHT_DI_HELP = 9,
    CHT_DI_CUT = 10,
    CHT_DI_COPY = 11,
    CHT_DI_PASTE = 12,
    CHT_DI_SERIES_IN_COLUMNS = 13,
    CHT_DI_SERIES_IN_ROWS = 14,
    CHT_DI_REFRESH = 15,
    CHT_DI_REFRESH_PREVIEW = 16,
    CHT_DI_REFRESH_GRID = 17,
    CHT_DI_ORIGIN = 1459,
    CHT_DI_HSCROLL = 1462,
    CHT_DI_VSCROLL = 1463,
    CHT_DI_OPTION1 = 1477,
};

// The request's state, made (options 1, 0, 0, 0) when it has none; null
// (and 681 queued) when it cannot be made.
ChtDataWindowState *dw_alloc_state(ChtDataRequest *request);
// Frees a request's state (the chart side, when the request goes).
void dw_free_state(ChtDataRequest *request);
// First column and row 0, cursor on (2, 2).
void dw_reset_position(ChtDataRequest *request);
// Runs the data dialog on the current request: 0 without a state, 1 when
// the edit control's library cannot be loaded, else the dialog's result (1
// OK, 2 Cancel, 0 closed from the system menu).
intptr_t dw_open(HWND owner);
// Nothing to release: there is no input-method library.
void dw_release_ime();
// Serves one opening for a chart: the request made current, the position
// reset, the sheet and its links copied, the state made, the dialog run
// and the request forgotten. The dialog's result.
intptr_t dw_edit_data(ChtDataRequest *request, HWND owner);
// The window classes of the grid and its pages taken back (the module that
// registered them is going).
void dw_unregister_classes(HINSTANCE module);
// The data services the chart side drives the window through.
// A new request over two new sheets (the second, for the copy, may be
// missing); null when the first sheet or the record cannot be made.
ChtDataRequest *dw_request_create();
// The request freed with its sheets and its state.
void dw_request_free(ChtDataRequest *request);
// One opening on a request: the low half of argument becomes the kind word,
// the next byte the kind byte; the edits of the opening are counted from
// none. The dialog's result.
intptr_t dw_start_editing(ChtDataRequest *request, uint32_t argument, HWND owner);
// While a request is current: its kind from argument (as above), and the
// running window refreshed (command 15).
void dw_set_kind(uint32_t argument);
// The data window's one-time preparation: the data-file kinds and the
// window classes. 0, or 681 when a class cannot be registered.
int32_t dw_prepare_window();
// The dialog procedure and a warning of the language library.
INT_PTR CALLBACK dw_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void dw_warn(HWND window, uint32_t id);
// The layout: 1 at initialisation, 2 visibility, 3 after a size change.
void dw_layout(HWND dialog, int32_t mode);
