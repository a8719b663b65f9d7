// The property handlers the dispatchers route to, by what is selected. The
// pages of the palette fill these slots; an empty slot gives the
// dispatcher's default answer (the property is not available).
#pragma once

#include "kestrane/palette/request.h"

// Object kinds the routing names (object message 25).
enum : uint16_t {
    kKindText = 6,
    kKindRectangle = 7,
    kKindEllipse = 8,
    kKindRoundRect = 9,
    kKindLine = 10,
    kKindChart = 12,
    kKindFieldBox = 13,
    kKindCheckBox = 14,
    kKindPictureField = 15,
    kKindButton = 18,
    kKindPicture = 100,
    kKindOleObject = 101,
    kKindGroup = 102,
    kKindTableObject = 104,
    kKindOleControl = 110,
};

struct HandlerTriple {
    PropertyHandler get = nullptr;
    PropertyHandler set = nullptr;
    PropertyHandler list = nullptr;
};

// The handler families.
enum HandlerFamily : int {
    kFamilyText,     // text objects and the object edited in place
    kFamilyShape,    // rectangles, ellipses, rounded rectangles, charts and shapes in general
    kFamilyLine,     // get only; set and list of the shape family
    kFamilyFieldBox, //
    kFamilyCheckBox, //
    kFamilyPictureField,
    kFamilyButton,
    kFamilyPicture,   // get and list; set of the shape family
    kFamilyOleObject, // get and list; set of the shape family
    kFamilyTableObject,
    kFamilyArea,
    kFamilySelection, // list and set of a several-object or group selection
    kFamilyCount,
};

// The view handlers by view kind (0x10, 0x20, 0x40, 0x110, 0x4020, 0x8010,
// grid 0x800 and 0x1800).
struct ViewHandlers {
    PropertyHandler get = nullptr;  // GetViewProperty and GetGridViewProperty
    PropertyHandler list = nullptr; // ListViewProperty
    PropertyHandler set[8] = {};    // by the index of ViewKindIndex
};

struct PaletteHandlerTable {
    HandlerTriple family[kFamilyCount];
    // The shape tab handlers of ellipses and rounded rectangles and lines
    // (list requests).
    PropertyHandler shapeTabList = nullptr;
    ViewHandlers view;
};
PaletteHandlerTable &PaletteHandlers();

// The index of a routed view kind (0-7), -1 for any other.
int ViewKindIndex(uint16_t viewKind);
