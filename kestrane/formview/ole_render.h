// The view window's renderings for other programs (the render message
// 1031 that the OLE server sends with a clipboard format): the private
// object format, the user type of the view's class as text, a metafile
// picture of the view.
#pragma once

#include <cstdint>

#include "platform/ole/com.h"
#include "platform/base/types.h"

// What the OLE side tells the view code (filled by kestrane/ole).
struct ViewRenderHooks {
    // The class identifier the server registers for a masked view kind;
    // false for a kind it does not serve.
    bool (*classOfViewKind)(uint16_t kind, CLSID *out);
    // Edit > Copy outside design with no field being edited: the current
    // view copied to the clipboard for other programs (1 when copied).
    int32_t (*copyViewForOle)(struct AJoin *join);
};
ViewRenderHooks &ViewRenderServices();

// The current view of the current document in format (the private object
// format, CF_TEXT or CF_METAFILEPICT); a global block the caller owns, or
// null.
HGLOBAL RenderViewForOle(UINT format);
