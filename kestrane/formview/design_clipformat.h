// The private byte format design objects travel in: between views and
// documents on the clipboard, in the design undo buffer and when a view or
// a page is duplicated. A header, then per object a fixed entry followed by
// the object's own data (written by its procedure, message 34).
//
// The bytes may come from another process or an older program: every
// reader here checks what it reads against the stream's end and stops
// cleanly when a read fails.
#pragma once

#include <cstdint>

#include "kestrane/objects/memstream.h"
#include "kestrane/objects/object.h"

// The header's flow-layout value when the copy carries none.
constexpr int32_t kNoFlowValue = -1;

struct ObjectClipHeader {
    uint32_t process = 0;      // tells this instance from another
    uint32_t sizeEstimate = 0; // sum of the objects' data sizes + 2 each
    uint16_t count = 0;
    uint32_t sourceDocument = 0; // recognises the same document only
    int32_t flowValue = kNoFlowValue;
};

// One object's fixed entry; indexes name slots of the source page.
struct ObjectClipEntry {
    uint16_t kind = 0;
    uint16_t index = 0;
    uint16_t next = 0;
    uint16_t prev = 0;
    uint16_t tabNext = 0;
    uint16_t tabPrev = kNotInTabOrder;
    uint16_t areaCode = 0;
    // The area's container by its position in the view's container tree
    // (pre-order, 1 the body container; 0 none): an address would not fit
    // the field, and a position also names the same container in a
    // duplicated view.
    uint32_t container = 0;
    uint16_t flowFlags = 0;
};

// The fixed entry's size in the stream.
constexpr uint32_t kObjectClipEntrySize = 20;

// The header is written with extra length 0; a reader skips whatever extra
// length it finds. False when the stream could not take or give it whole.
bool WriteObjectClipHeader(MemStream *s, const ObjectClipHeader &h);
bool ReadObjectClipHeader(MemStream *s, ObjectClipHeader *h);
bool WriteObjectClipEntry(MemStream *s, const ObjectClipEntry &e);
bool ReadObjectClipEntry(MemStream *s, ObjectClipEntry *e);

// The position an entry records for a container of the current view; 0
// for none or one outside the view.
uint32_t ContainerPositionOf(const PanelContainer *container);

// Selectors of which objects of a page are copied: the selection always;
// with kCopyMainPart also every object outside areas 3 and 4, with
// kCopyAreas3And4 every object inside them (a page duplicated in parts).
enum : uint32_t { kCopySelection = 0, kCopyMainPart = 1, kCopyAreas3And4 = 2 };
bool ObjectChosenForCopy(const DesignObject &o, uint32_t selector);

// Writes the objects of the current page that the selector chooses, in
// drawing order, into a new block: the header (head's process, document and
// flow value; the count and size estimate are made here), then per object
// its entry and its own data. The caller owns the block; null when no
// object was chosen or the stream could not be made.
HGLOBAL WriteChosenObjects(uint32_t selector, const ObjectClipHeader &head);
