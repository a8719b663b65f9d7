// The palette's operations on the whole selection.
#include "kestrane/palette/selection_ops.h"

#include <new>

#include "kestrane/formview/objtable.h"
#include "kestrane/palette/state.h"
#include "kestrane/viewsvc/docdata.h"

int TakeTabOrderSnapshot(intptr_t) {
    FreeSelectionSnapshot();
    PaletteState *s = PaletteStateBlock();
    ObjectTableDescriptor *table = CurrentObjectTable();
    if (!s || !table)
        return 0;
    // The chain's length, the node the walk stops at included.
    uint16_t count = 0;
    for (uint16_t i = table->tabFirst; count <= table->highestIndex;) {
        ++count;
        const DesignObject *o = ObjectAt(i);
        if (!o || i == table->tabLast || o->nextTab == 0)
            break;
        i = o->nextTab;
    }
    auto *snap = new (std::nothrow) SelectionSnapshot;
    if (!snap)
        return 0;
    s->snapshot = snap;
    const ViewData *v = View();
    const uint16_t selected = v ? v->selectionCount : 0;
    snap->numbers = selected ? new (std::nothrow) uint16_t[selected] : nullptr;
    if (snap->numbers) {
        for (uint16_t i = table->firstObject, guard = 0; i && guard <= table->highestIndex; ++guard) {
            const DesignObject *o = ObjectAt(i);
            if (!o)
                break;
            if (o->proc && o->selected && snap->count < selected)
                snap->numbers[snap->count++] = i;
            i = o->nextObject;
        }
    }
    for (uint16_t i = table->tabFirst, n = 0; i && n < count; ++n) {
        const DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        snap->entries.push_back({i, o->prevTab, o->nextTab});
        if (i == table->tabLast || o->nextTab == 0)
            break;
        i = o->nextTab;
    }
    snap->tabFirst = table->tabFirst;
    snap->tabLast = table->tabLast;
    snap->mark = 0;
    return 1;
}
