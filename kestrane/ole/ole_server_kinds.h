// The operations tables of the two kinds of served object: the document
// (AOleDocument) and the views (the view script objects).
#pragma once

#include "kestrane/ole/ole_server.h"

const OleServerOperations *DocumentServerOps();
// The table of a view object (its class decides its class identifier and
// whether it keeps a position rectangle).
const OleServerOperations *ViewServerOps(AScriptObject *view);

// The view kinds served, in the order of the class objects 2-9.
inline constexpr uint16_t kServedViewKinds[8] = {0x0010, 0x0020, 0x0110, 0x0040, 0x0800, 0x1800, 0x4020, 0x8010};
// The class identifier of a masked view kind (the form's for any other).
CLSID ViewKindClassId(uint16_t kind);

// The document object's server takes over the document of another
// window: the container keeps the interfaces it holds (the loaded or
// opened document replaces the one the factory made, whose window
// closes). The served view's server moves to the new current view.
bool ReplaceServedDocument(AOleServerObject *server, HWND newFrame);
