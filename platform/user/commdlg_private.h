// What the common dialogs share: the thread's extended error, templates
// (the caller's from a module or memory, or our own), and small helpers.
#pragma once

#include <string>

#include "platform/user/commdlg.h"
#include "platform/user/dialog_private.h"

namespace kst::user::cd {

void SetError(DWORD code);

// A standard item for a template built in code.
DlgItem Item(uint16_t cls, const char *text, uint32_t id, int x, int y, int cx, int cy, uint32_t style);
// A template built in code: caption, size in dialog units, "MS Sans Serif" 8.
DlgTemplate Frame(const char *title, int cx, int cy);

// The caller's template: by name from a module, or (by_handle) a memory
// block whose handle came in place of the module. False with the extended
// error set when it cannot be had.
bool CallerTemplate(HINSTANCE inst, LPCSTR name, bool by_handle, DlgTemplate *out);

// Checks a record's size against ours and the 32-bit one.
bool SizeOk(DWORD given, size_t ours, DWORD size32);

} // namespace kst::user::cd
