// The module loader's search prefix: directories (";"-separated, as the
// system spells paths) searched before the program directory for a module
// named without a directory and not already loaded (the pm layer's begin
// library path sets it). Process-wide; null or "" clears it.
#pragma once

#include <string>

#include "platform/base/api.h"

KST_API void KstSetModuleSearchPrefix(const char *dirs);
KST_EXPORT std::string KstModuleSearchPrefix();
