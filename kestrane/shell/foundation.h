// Start-up and shut-down of the shell's windowless foundation, run after the
// language module is loaded: the emergency low-memory texts, the window-
// property atoms, the marker names and the default line width.
#pragma once

#include <cstdint>

constexpr int32_t kDefaultLineWidth = 320;

// True when every part is ready; a missing text leaves its built-in or empty
// form, and missing atoms make StartShellFoundation answer false (callers
// then neither read nor write the atom properties).
bool StartShellFoundation();
void StopShellFoundation();
