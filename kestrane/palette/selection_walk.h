// What the palette's selection is, and walks over the selected objects of
// the current page for the palette's handlers.
#pragma once

#include <cstdint>

#include "kestrane/formview/objtable.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"

namespace selection_walk {

// What the palette's selection is.
inline const PaletteContext &Context() { return Bridge().context; }
inline bool Several() { return Context().kind == kSelectSeveral; }
inline bool Group() { return Context().kind == kSelectGroup; }
inline bool SeveralOrGroup() { return Several() || Group(); }
// The selected object (or group) of the context; null without one.
inline DesignObject *Selected() {
    DesignObject *o = ObjectAt(Context().object);
    return o && o->proc ? o : nullptr;
}
// A group of check boxes or radio buttons (its flags byte's bits 1-2).
inline bool CheckGroup() {
    const DesignObject *g = Group() ? ObjectAt(Context().object) : nullptr;
    return g && (uint8_t(g->flags) & 0x06);
}

// The walk's usual start: the page's last object (0 without a page).
inline uint16_t Start() {
    const ObjectTableDescriptor *t = CurrentObjectTable();
    return t ? t->lastObject : 0;
}

// Every selected object from start back to the first, through the
// previous links: visit(index, object).
template <typename Visit> void BackwardFrom(uint16_t start, Visit visit) {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return;
    for (uint16_t i = start, guard = 0; i && guard <= t->highestIndex; ++guard) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            return;
        const uint16_t prev = o->prevObject;
        if (o->proc && o->selected)
            visit(i, o);
        i = prev;
    }
}

// Every selected object, from the last created back to the first.
template <typename Visit> void Backward(Visit visit) { BackwardFrom(Start(), visit); }

// The selected objects in chain order, at most as many as the view counts
// selected: visit(index, object).
template <typename Visit> void Forward(Visit visit) {
    ObjectTableDescriptor *t = CurrentObjectTable();
    const ViewData *v = View();
    if (!t || !v)
        return;
    uint16_t seen = 0;
    for (uint16_t i = t->firstObject, guard = 0; i && seen < v->selectionCount && guard <= t->highestIndex; ++guard) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            return;
        const uint16_t next = o->nextObject;
        if (o->proc && o->selected) {
            ++seen;
            visit(i, o);
        }
        i = next;
    }
}

// Each selected object from start back changed: its area made current,
// the object redrawn before and after the change.
template <typename Change> void ChangeEachFrom(uint16_t start, Change change) {
    BackwardFrom(start, [&](uint16_t, DesignObject *o) {
        SetAreaOriginFromRef(o->area);
        SendObjectMessage(o, ObjMsgInvalidate, kInvalidateOuter, 0);
        change(o);
        SendObjectMessage(o, ObjMsgInvalidate, kInvalidateOuter, 0);
    });
}

// Each selected object changed, redrawn before and after.
template <typename Change> void ChangeEach(Change change) { ChangeEachFrom(Start(), change); }

} // namespace selection_walk
