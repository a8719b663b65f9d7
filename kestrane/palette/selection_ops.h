// Operations of the palette on the whole selection: the copy of the tab
// order and of the selected objects kept while a tab-order change may
// still be refused.
#pragma once

#include <cstdint>

// Frees the kept copy and keeps a new one of the current view's tab-order
// chain and selection; 1, or 0 without memory (then none is kept). The
// argument is not used.
int TakeTabOrderSnapshot(intptr_t unused);
