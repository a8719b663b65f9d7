// The window classes the program registers at start-up. Each owning
// subsystem supplies the procedure of its classes (SetWindowClassProc);
// a class is registered when its procedure is present.
#pragma once

#include "platform/base/types.h"
#include "platform/user/window.h"

struct WindowClassEntry {
    const char *name;
    UINT style;
    int extraBytes;
    LPCSTR cursor;     // a stock cursor, or null for the arrow
    int background;    // system colour index + 1, or 0 for none
    WNDPROC procedure; // null until the owner supplies it
};

// Supplies the procedure of a class of the table; false for an unknown name.
bool SetWindowClassProc(const char *name, WNDPROC procedure);
// Registers every class of the table whose procedure is present; the
// number registered.
int RegisterWindowClasses();
// The table (for tests).
const WindowClassEntry *WindowClassTable(int *count);
