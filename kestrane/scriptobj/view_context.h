// The view-context bracket: a script or automation call that may make
// another document or view current saves the current one first and
// restores it afterwards, so that no such call leaves another document or
// view current.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct ScriptViewContext {
    HWND viewWindow;        // the current drawing window
    HGLOBAL viewDataHandle; // the current view
    HWND activeViewWindow;
    void *viewData;
    void *join;
    ScriptViewContext *inner; // a context chained inside this one (owned)
};

// Clears the context and keeps the current state in it; 1.
int32_t SaveViewContext(ScriptViewContext *context);
// 0 for no context or a saved window that is gone; 1 when the window's
// document is current again with its view; 2 when its view could not be
// found; 3 when the window was switched back to the saved view.
int32_t RestoreViewContext(ScriptViewContext *context);
