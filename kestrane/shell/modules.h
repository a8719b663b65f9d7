// Optional modules: the program's fixed table of optional libraries, loaded
// by index, and their entries fetched by ordinal or name.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/kernel/module.h"

constexpr int kHelperModuleCount = 24;

// The module name of index 0-23 ("" for an index without a library).
const char *HelperDllName(int index);

// Loads optional library index: from the directory the settings module has
// registered for the index, then the program folder, then by its plain name,
// with critical-error boxes off. On failure shows message 33357 naming the
// library (by its own text where it has one) and answers null.
HMODULE LoadHelperDll(int index);

// Fetches count entries by ordinal into entries; the number found (a
// missing entry is left null).
int BindOrdinals(HMODULE module, const WORD *ordinals, FARPROC *entries, int count);
// One entry by ordinal or by name; null when missing.
FARPROC GetHelperProc(HMODULE module, WORD ordinal);
FARPROC GetHelperProc(HMODULE module, const char *name);
