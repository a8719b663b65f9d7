#include "kestrane/formview/view_restrictions.h"

#include <string>

#include "kestrane/dbcore/join_views.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/join.h"

namespace {

// The restricted table a field belongs to, else 0.
uint16_t RestrictedTableOfField(AJoin *join, uint32_t field) {
    const TableID table = FieldTable(FieldID(field));
    return field && IsTableRestricted(join, table) ? table : 0;
}

// The first restricted table an object shows a field of. A text's field
// query answers whether it holds markers, not a field: the markers of its
// text are reported one by one instead, read from the block (a formatted
// text keeps its characters, markers included, beside its formatting, so
// the shared text control, which may be editing, is not needed).
uint16_t RestrictedTableOfObject(AJoin *join, DesignObject *o) {
    const ObjectResult kind = SendObjectMessage(o, ObjMsgGetKind, 0, 0);
    if (kind != ObjText && kind != ObjContinuedText)
        return RestrictedTableOfField(join, uint32_t(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)));
    const uint8_t *block = TextBlockOf(o);
    const uint16_t flags = block ? ReadTextBlockHeader(block).textFlags : 0;
    if (!(flags & kTextFieldMarkers))
        return 0;
    uint16_t found = 0;
    MarkerFieldSource source = DocumentMarkerSource(nullptr);
    source.report = [&](uint32_t id, uint16_t, uint16_t) {
        if (!found)
            found = RestrictedTableOfField(join, id);
    };
    std::string unused;
    ConvertTextMarkers(TextBlockText(block), kConvertReport, source, nullptr, &unused);
    return found;
}

bool AnyTableRestricted(AJoin *join) {
    const PrivilegeSet *set = JoinPrivilegeSet(join, false);
    return set && set->user && !set->user->restrictedTables.empty();
}

} // namespace

uint16_t RestrictedTableOfView(HGLOBAL handle) {
    AppStateBlock &st = AppState();
    auto *join = static_cast<AJoin *>(st.currentJoin);
    DocumentData *d = Doc();
    if (!join || !d || !handle || !AnyTableRestricted(join))
        return 0;
    auto *view = static_cast<ViewData *>(GlobalLock(handle));
    if (!view)
        return 0;
    // A page is read into the current view's table: the view is made
    // current while its pages are selected, as the object walks do.
    const HGLOBAL savedView = d->currentView;
    void *savedData = st.currentViewData;
    const HGLOBAL savedHandle = st.currentViewDataHandle;
    const uint16_t savedPage = view->currentPage;
    d->currentView = handle;
    st.currentViewData = view;
    st.currentViewDataHandle = handle;
    uint16_t found = 0;
    for (uint16_t p = 1; !found && p <= view->pageCount && p <= kViewPageMax; ++p) {
        SelectViewPage(view, p);
        ObjectTableDescriptor *t = view->pageTables[p - 1];
        for (uint16_t i = 1; t && !found && i <= t->highestIndex && i < t->records.size(); ++i)
            if (t->records[i].proc)
                found = RestrictedTableOfObject(join, &t->records[i]);
    }
    SelectViewPage(view, savedPage);
    st.currentViewData = savedData;
    st.currentViewDataHandle = savedHandle;
    d->currentView = savedView;
    GlobalUnlock(handle);
    return found;
}
