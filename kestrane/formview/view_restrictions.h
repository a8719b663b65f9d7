// Views and the tables a logged-in user may not use: a view that shows a
// field of such a table (a field box, a button or picture bound to it, a
// merge-field marker of a text) is not shown to that user.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The first table the view shows a field of that the logged-in user may
// not use; 0 when there is none (or nobody with restricted tables is logged
// in). Pages of the view not read yet are read for it; the current view and
// the view's own current page come back after.
uint16_t RestrictedTableOfView(HGLOBAL view);
