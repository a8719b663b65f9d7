// The File menu's commands: open, close, exit and the recent files. Saving
// and printing come with the subsystems that do them (grey until then).
#pragma once

#include "platform/base/types.h"

void RegisterFileCommands();
// The Edit menu (on the edit control with the focus), the Window menu (the
// MDI client's arrangements) and Help > About (edit_commands.cpp).
void RegisterEditCommands();
// The window with the focus when it is an edit control (one that keeps a
// selection), else null: what the Edit menu acts on.
HWND FocusEditControl();
