// The property handlers of the object kinds with few properties of their
// own (pictures, OLE objects and controls, lines, table objects) and the
// set handlers of buttons, picture fields, check boxes and table objects.
#pragma once

#include <cstdint>

#include "kestrane/palette/request.h"

// Property ids of these pages.
enum : uint16_t {
    kPropTableRows = 190,
    kPropTableHeadings = 283,
    kPropOleCaption = 400,
};

intptr_t GetPictureProperty(RequestContext *context);
intptr_t GetOleObjectProperty(RequestContext *context);
intptr_t GetLineProperty(RequestContext *context);
intptr_t GetTableObjectProperty(RequestContext *context);

intptr_t SetButtonProperty(RequestContext *context);
intptr_t SetPictureFieldProperty(RequestContext *context);
intptr_t SetCheckBoxProperty(RequestContext *context);
intptr_t SetTableObjectProperty(RequestContext *context);

// Repaints what a palette change touched: the selected objects, the
// selected area or the whole view.
void RedrawPaletteSelection();

// Puts these handlers into their slots.
void InstallObjectHandlers();
