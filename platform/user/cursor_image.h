// The pictures of module cursors, for the display backends.
#pragma once

#include "platform/res/rescursor.h"
#include "platform/user/user.h"

// The picture of a cursor LoadCursorA read from a module's CURSOR resource.
// False for a system cursor and for a module cursor the module has no
// resource for (both drawn as the backend's own shapes).
KST_EXPORT bool KstUserGetCursorImage(HCURSOR cursor, kst::res::CursorImage *out);
