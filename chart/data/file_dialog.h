// The data-file dialog's state and its file: the state made on first use
// (filters, pens and brushes of the marked ranges, the dialog font) and
// given back, the file chosen in the system's open-file dialog and opened
// by the kind its filter names.
#pragma once

#include <cstdint>

#include "chart/data/link_manager.h"
#include "chart/data/preview_grid.h"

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
