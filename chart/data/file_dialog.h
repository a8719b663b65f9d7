// The data-file dialog's state and its file: the state made on first use
// (filters, pens and brushes of the marked ranges, the dialog font) and
// given back, the file chosen in the system's open-file dialog and opened
// by the kind its filter names.
#pragma once

#include <cstdint>

#include "chart/data/link_manager.h"
#include "chart/data/preview_grid.h"

struct ChtDataRequest;

constexpr uint16_t CHT_FV_DIALOG = 296;

// A state at its defaults for owner; null (681 queued) without memory.
FilePreviewState *fv_create_state(uintptr_t owner);
// Everything the state holds freed: the planes, the pens and brushes, the
// font, the open file, then the state.
void fv_release_state(FilePreviewState *state);
// The open-file dialog over owner with the six filters (the one of the
// current file's extension chosen when none was before): 0 with the file
// name and the filter chosen kept, 1 when cancelled or failed.
int32_t fv_choose_file(HWND owner, FilePreviewState *state);
// The chosen file opened: by the text kind with the sixth filter, else by
// whichever kind takes it. 0; else the newest queued error is shown, the
// file name cleared and 1 answered.
int32_t fv_open_file(FilePreviewState *state);
// The file the dialog starts on: the file of the chart's first file link
// among items 1, 233, 2, 223, 224, 225 and 226 (another name opens it anew,
// by the link's kind, and asks for a new reading; the same name keeps the
// open file), else one chosen in the open-file dialog. 0 with the file
// open; 1 when none was chosen or it could not be opened.
int32_t fv_find_file(HWND owner, FilePreviewState *state, ChtLinkList *links);

// The dialog run for a request: the library's state made on first use
// (none: 681 queued, 0), the file found, read for the preview and the
// request's sheet copied into the working sheet, then the dialog. 1 OK
// (also when no file or no working sheet could be had), 2 Cancel, 0 closed
// from the window's close command. The request stays the current one only
// with keep_current.
intptr_t fv_start(ChtDataRequest *request, HWND owner, int32_t keep_current);
// The dialog run on a state (see fv_start).
intptr_t fv_run(FilePreviewState *state, ChtDataRequest *request, HWND owner);
// The library's state, or null before the first run.
FilePreviewState *fv_state();
// The library's state released.
void fv_release();
INT_PTR CALLBACK fv_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
