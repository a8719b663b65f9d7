// The control's window state and the pieces of its window procedure that
// live in files of their own (its OLE interface, its class registration).
#pragma once

#include <string>

#include "outside/pgriched/richdoc.h"
#include "outside/pgriched/richlayout.h"
#include "pgriched/richedit.h"
#include "platform/user/window.h"

namespace pgriched {

// The window procedure of the class "RICHEDIT".
LRESULT CALLBACK RichEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A new OLE interface of a control (one reference, the caller's).
IRichEditOle *NewRichEditOle();

// The module's instance: the class belongs to it.
HINSTANCE &ModuleInstance();

} // namespace pgriched
