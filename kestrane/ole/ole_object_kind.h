// Design objects of the OLE kinds: 101 shows an embedded object, 110 an
// OLE control. The design object is the view-side shell (geometry,
// selection, storage in the document, the drawing call); its kind data is
// the AOleItem (ole_item.h), or 0 when none exists.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"

class AOleItem;

ObjectResult OleObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);
ObjectResult OleControlObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);

// Installs the two procedures for kinds 101 and 110.
void InstallOleObjectKinds();

AOleItem *OleItemOfObject(const DesignObject *object);

// A HIMETRIC extent as document units at 100 % (the platform's 96 dots
// per inch): an extent below 100 either way becomes 3000 (3 cm).
SIZE HimetricExtentToDocUnits(int32_t cx, int32_t cy);
// The size of a new object: the extent in document units, halved both
// ways until it fits the body's width and height.
SIZE FitOleObjectToBody(SIZE size, const RECT &body);
