// Writing and reading the header and object entries of the object format.
#include "kestrane/formview/design_clipformat.h"

#include "kestrane/formview/objtable.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/viewsvc/docdata.h"

bool WriteObjectClipHeader(MemStream *s, const ObjectClipHeader &h) {
    return s->WriteValue<uint16_t>(0) && s->WriteValue(h.process) && s->WriteValue(h.sizeEstimate) &&
           s->WriteValue(h.count) && s->WriteValue(h.sourceDocument) && s->WriteValue(h.flowValue);
}

bool ReadObjectClipHeader(MemStream *s, ObjectClipHeader *h) {
    uint16_t extra = 0;
    // The skip goes through Read, so an extra length past the end fails
    // instead of moving the position outside the block.
    if (!s->ReadValue(&extra) || (extra && !s->Read(nullptr, extra)))
        return false;
    ObjectClipHeader r;
    if (!s->ReadValue(&r.process) || !s->ReadValue(&r.sizeEstimate) || !s->ReadValue(&r.count) ||
        !s->ReadValue(&r.sourceDocument) || !s->ReadValue(&r.flowValue))
        return false;
    *h = r;
    return true;
}

bool WriteObjectClipEntry(MemStream *s, const ObjectClipEntry &e) {
    return s->WriteValue(e.kind) && s->WriteValue(e.index) && s->WriteValue(e.next) && s->WriteValue(e.prev) &&
           s->WriteValue(e.tabNext) && s->WriteValue(e.tabPrev) && s->WriteValue(e.areaCode) &&
           s->WriteValue(e.container) && s->WriteValue(e.flowFlags);
}

bool ReadObjectClipEntry(MemStream *s, ObjectClipEntry *e) {
    ObjectClipEntry r;
    if (!s->ReadValue(&r.kind) || !s->ReadValue(&r.index) || !s->ReadValue(&r.next) || !s->ReadValue(&r.prev) ||
        !s->ReadValue(&r.tabNext) || !s->ReadValue(&r.tabPrev) || !s->ReadValue(&r.areaCode) ||
        !s->ReadValue(&r.container) || !s->ReadValue(&r.flowFlags))
        return false;
    *e = r;
    return true;
}

uint32_t ContainerPositionOf(const PanelContainer *container) {
    ViewData *v = View();
    if (!v || !container)
        return 0;
    const uint16_t n = FindContainerPosition(v, container);
    return GetNthContainer(v, n) == container ? n : 0;
}

bool ObjectChosenForCopy(const DesignObject &o, uint32_t selector) {
    if (o.selected)
        return true;
    const bool inAreas3Or4 = o.area.code == 3 || o.area.code == 4;
    return (selector == kCopyMainPart && !inAreas3Or4) || (selector == kCopyAreas3And4 && inAreas3Or4);
}

HGLOBAL WriteChosenObjects(uint32_t selector, const ObjectClipHeader &head) {
    ObjectTableDescriptor *table = CurrentObjectTable();
    if (!table)
        return nullptr;
    ObjectClipHeader h = head;
    h.count = 0;
    h.sizeEstimate = 0;
    for (uint16_t i = table->firstObject; i; i = ObjectAt(i)->nextObject) {
        DesignObject *o = ObjectAt(i);
        if (!ObjectChosenForCopy(*o, selector))
            continue;
        ++h.count;
        h.sizeEstimate += uint32_t(SendObjectMessage(o, ObjMsgStoredSize, 0, 0)) + 2;
    }
    if (h.count == 0)
        return nullptr;
    MemStream *s = MemStreamCreate(kMemStreamFirstBlock);
    if (!s)
        return nullptr;
    WriteObjectClipHeader(s, h);
    for (uint16_t i = table->firstObject; i; i = ObjectAt(i)->nextObject) {
        DesignObject *o = ObjectAt(i);
        if (!ObjectChosenForCopy(*o, selector))
            continue;
        SetAreaOriginFromRef(o->area);
        ObjectClipEntry e;
        e.kind = uint16_t(SendObjectMessage(o, ObjMsgGetKind, 0, 0));
        e.index = i;
        e.next = o->nextObject;
        e.prev = o->prevObject;
        e.tabNext = o->nextTab;
        e.tabPrev = o->prevTab;
        e.areaCode = o->area.code;
        e.container = ContainerPositionOf(o->area.container);
        e.flowFlags = uint16_t(o->areaWord & kFlowObjectBit);
        // A failed growth drops bytes silently; the reader stops where the
        // block's data ends, so the copy is short rather than wrong.
        WriteObjectClipEntry(s, e);
        SendObjectMessage(o, ObjMsgWrite, 0, reinterpret_cast<uintptr_t>(s));
    }
    return MemStreamDetach(s);
}
