// DefaultObjectProc: the last layer of every object procedure, the
// behaviour all design objects share (geometry, style, flags, names,
// storage, painting and hit-testing as a rectangle, tracking, command
// states, macros, the tab order).
#pragma once

#include <cstdint>
#include <vector>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"

struct DocStream;

// Message 26's data: the stream, the format version it is read with, the
// loader's default style reference. A page loader also gives its running
// slot (the object being read stands there; a group's members take the
// slots after it) and, by slot, the container positions of the object
// headers, resolved once the view's containers exist. Without them a group
// cannot read its members.
struct ObjectLoadContext {
    DocStream *stream;
    uint32_t version;
    int32_t defaultStyleRef;
    uint16_t *slot = nullptr;
    std::vector<uint8_t> *containerPositions = nullptr;
};

// Message 29's data: the rectangle to place (null: the object's own) and
// the area reference, in and out.
struct PlaceRequest {
    const RECT *rect;
    AreaRef area;
};

// Message 31's data.
struct AlignRequest {
    RECT refRect;
    uint16_t alignWord;
    int32_t gapX, gapY;
    uint16_t runIndex;
    RECT outRect;
};

// Format versions the common part of the stored form depends on.
constexpr uint32_t kFormatHalfHeights = 0x8000000A;
constexpr uint32_t kFormatFlags2 = 0x80000028;
constexpr uint32_t kFormatMacroSlots = 0x80000029;
constexpr uint32_t kFormatFlags2Full = 0x80000036;
constexpr uint32_t kFormatStyleRefIgnored = 0x80000049;
constexpr uint32_t kFormatStyleRef = 0x8000004A;
constexpr uint32_t kFormatNames = 0x80000101;
// From this version on a stored object header has four words (kind, tab
// position, container word, area code); before it only the first two.
constexpr uint32_t kFormatLongObjectHeader = 0x80000007;
constexpr int32_t kStoredCommonSize = 62;

ObjectResult DefaultObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);
// Hands a mouse message to an object's edit control, its point mapped from
// the message's window into the control's client area. 0 without a control.
ObjectResult HandMouseToControl(HWND control, const EditMouseMessage *message);
// Message 78 on a drawing style: with kMsgSet the colour bits of flags take
// data; else the colour the low four bits choose is written to data (a
// uint32_t) and 1 answered (0 for no single colour).
ObjectResult StyleColourMessage(ObjectDrawStyle *style, uint32_t flags, uintptr_t data);

// The parts of DefaultObjectProc, one per concern (each answers the
// messages of its group and 0 to the rest).
ObjectResult DefaultStorageMessage(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data,
                                   bool *handled);
ObjectResult DefaultGeometryMessage(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data,
                                    bool *handled);
ObjectResult DefaultDrawingMessage(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data,
                                   bool *handled);
