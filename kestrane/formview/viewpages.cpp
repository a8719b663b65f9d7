// View pages, object tables and object messages.
#include "kestrane/formview/viewpages.h"

#include <cstdlib>
#include <cstring>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kStripAreaLast = 4; // area codes 1-4: the strips

constexpr uint16_t kDefaultTableRecords = 200;
constexpr int kPageLoadingGuardAtom = 10;
constexpr int kEditGuardAtom = 14;
constexpr uint32_t kWalkModeHandles = 16, kWalkModeOther = 32;
constexpr uint32_t kEditAccept = 9, kEditCommit = 128, kEditEnd = 4;
constexpr int32_t kZoomDivisorSmall = 4;

struct ViewPagesState {
    ViewLifeHooks hooks{};
    // The drawing message being delivered through the painter's walk.
    uint16_t drawObject = 0;
    uint16_t drawMessage = 0;
    uint32_t drawFlags = 0;
    uintptr_t drawData = 0;
    uintptr_t drawValue = 0; // the walk's value while the object is called
    uint16_t groupLast = 0;  // the group whose members the group walk looks for
};
ViewPagesState &State() {
    static ViewPagesState state;
    return state;
}

bool FrameHasProperty(int atomValue) {
    HWND frame = AppState().mainFrame;
    ATOM atom = PropertyAtomByValue(atomValue);
    return frame && atom && GetPropA(frame, MAKEINTATOM(atom));
}

DesignObject *At(ObjectTableDescriptor *t, uint16_t i) {
    return t && i && i < t->records.size() ? &t->records[i] : nullptr;
}

// Message 32 over the current page's chain; each object may answer the
// index of the last follower it consumed. Answers the last object reached.
uint16_t WalkCurrentPage(uint32_t flags) {
    ObjectTableDescriptor *t = CurrentObjectTable();
    uint16_t last = 0;
    for (uint16_t i = t ? t->firstObject : 0; i;) {
        DesignObject *o = At(t, i);
        if (!o)
            break;
        ObjectResult answer = SendObjectMessage(o, ObjMsgEnterPage, flags, i);
        last = i;
        // The table may have grown during the call: look the record up again.
        t = CurrentObjectTable();
        uint16_t from = answer > 0 && answer < ObjectResult(t->records.size()) ? uint16_t(answer) : i;
        DesignObject *after = At(t, from);
        i = after ? after->nextObject : 0;
    }
    return last;
}

void ReselectDocumentPage(ViewData *view) {
    if (DocumentData *d = Doc())
        SelectViewPage(view, d->currentFormPage);
}

bool IsDesignDrawing() {
    DocumentData *d = Doc();
    return d && (d->stateFlags & kStateDesignDrawing);
}

class SavedAreaOrigin {
  public:
    SavedAreaOrigin() : set_(IsAreaOriginSet()), point_(*GetAreaOrigin()) {}
    ~SavedAreaOrigin() { SetAreaOrigin(set_ ? &point_ : nullptr); }
    SavedAreaOrigin(const SavedAreaOrigin &) = delete;
    SavedAreaOrigin &operator=(const SavedAreaOrigin &) = delete;

  private:
    bool set_;
    POINT point_;
};

void CallKeptObject(uint16_t index, uintptr_t value) {
    ViewPagesState &s = State();
    if (index != s.drawObject)
        return;
    s.drawValue = value;
    SendObjectMessage(ObjectAt(index), s.drawMessage, s.drawFlags, s.drawData);
    s.drawValue = 0;
}

// A group's members lie in the chain from its first member up to the group.
void CallGroupMember(uint16_t index, uintptr_t value) {
    ViewPagesState &s = State();
    DesignObject *group = ObjectAt(s.drawObject);
    if (!group)
        return;
    auto first = uint16_t(group->kindData & 0xFFFF);
    for (uint16_t i = first; i && i != s.drawObject; i = ObjectAt(i) ? ObjectAt(i)->nextObject : 0) {
        if (i != index)
            continue;
        DesignObject *member = ObjectAt(i);
        if (SendObjectMessage(member, ObjMsgGetKind, 0, 0) == ObjGroup) {
            const uint16_t kept = s.drawObject;
            SendObjectDrawMessage(i, s.drawMessage, s.drawFlags, s.drawData);
            s.drawObject = kept;
        } else {
            s.drawValue = value;
            SendObjectMessage(member, s.drawMessage, s.drawFlags, s.drawData);
            s.drawValue = 0;
        }
        return;
    }
}

// The tab-order number of an object (1-based along the tab chain).
uint16_t TabOrderNumber(ObjectTableDescriptor *t, uint16_t index) {
    uint16_t n = 1;
    for (uint16_t i = t->tabFirst; i; i = At(t, i) ? At(t, i)->nextTab : 0, ++n) {
        if (i == index)
            return n;
        if (n > t->highestIndex)
            break;
    }
    return 0;
}

} // namespace

POINT &RecordDataOrigin() {
    static POINT origin{};
    return origin;
}

RECT RecordDataObjectRect(DesignObject *object) {
    SavedAreaOrigin saved;
    SetAreaOrigin(&RecordDataOrigin());
    return GetObjectRect(object);
}

ViewLifeHooks &ViewLifeServices() { return State().hooks; }

int InitObjectTable(ObjectTableDescriptor **slot, uint16_t n) {
    ObjectTableDescriptor *t = CreateObjectTable(n ? n : kDefaultTableRecords);
    if (!t)
        return 0;
    t->lastObject = t->firstObject = 0;
    t->freeHint = 1;
    t->tabFirst = t->tabLast = 0;
    t->pageName = nullptr;
    *slot = t;
    return 1;
}

int SelectViewPage(ViewData *view, uint16_t n) {
    if (!view || n > kViewPageMax)
        return 0;
    const ViewLifeHooks &h = State().hooks;
    if (h.pageSwitchDeferred && h.pageSwitchDeferred(view))
        return 0;
    bool toRead = false;
    if (n != view->currentPage) {
        if (n != 0) {
            if (!view->pageTables[n - 1]) {
                if (!InitObjectTable(&view->pageTables[n - 1], kDefaultTableRecords))
                    return 0;
                toRead = view->pageStored[n - 1] != 0;
            }
            view->objectTable = view->pageTables[n - 1];
        } else {
            view->objectTable = nullptr;
        }
        view->currentPage = n;
    }
    if (toRead && !FrameHasProperty(kPageLoadingGuardAtom) && h.loadViewPage)
        return h.loadViewPage(view, n, 1);
    return 0;
}

void GoToViewPage(DocumentData *document, ViewData *view, uint16_t n) {
    if (!document || document->currentFormPage == n)
        return;
    const uint16_t old = document->currentFormPage;
    document->currentFormPage = n;
    SelectViewPage(view, n);
    if (!(document->modeWord & kModeDesign) && State().hooks.raisePageEvent)
        State().hooks.raisePageEvent(document->currentView, old, n);
    if (document->window)
        InvalidateRect(document->window, nullptr, TRUE);
}

int DestroyViewObjects(ObjectTableDescriptor *t) {
    if (!t)
        return 1;
    AppStateBlock &st = AppState();
    void *view = st.currentViewData;
    HGLOBAL handle = st.currentViewDataHandle;
    // The destroy message may make other views current (a chart that asks
    // its source view): the walk goes on in this table with this view.
    for (uint16_t i = t->lastObject; i;) {
        DesignObject *o = At(t, i);
        if (!o)
            break;
        const uint16_t prev = o->prevObject;
        SendObjectMessage(o, ObjMsgDestroy, kMsgClear, 0);
        st.currentViewData = view;
        st.currentViewDataHandle = handle;
        i = prev;
    }
    std::free(t->pageName);
    t->pageName = nullptr;
    delete t;
    return 1;
}

void EnterAllPageObjects(int reselect, uint32_t flags) {
    ViewData *view = View();
    if (!view || (view->viewFlags & kViewObjectsEntered))
        return;
    for (uint16_t p = 1; p <= view->pageCount && p <= kViewPageMax; ++p) {
        SelectViewPage(view, p);
        uint16_t last = WalkCurrentPage(flags | kEnterFlag);
        if (ObjectTableDescriptor *t = CurrentObjectTable(); t && last)
            t->lastObject = last;
    }
    view->viewFlags |= kViewObjectsEntered;
    if (reselect)
        ReselectDocumentPage(view);
}

void LeaveAllPageObjects(int reselect, uint32_t flags) {
    ViewData *view = View();
    if (!view || !(view->viewFlags & kViewObjectsEntered))
        return;
    for (uint16_t p = 1; p <= view->pageCount && p <= kViewPageMax; ++p) {
        SelectViewPage(view, p);
        WalkCurrentPage(flags | kLeaveFlag);
    }
    view->viewFlags &= uint16_t(~kViewObjectsEntered);
    if (reselect)
        ReselectDocumentPage(view);
}

void BroadcastObjectsEnter(int reselect) { EnterAllPageObjects(reselect, 0); }
void BroadcastObjectsLeave(int reselect) { LeaveAllPageObjects(reselect, 0); }

void EnterCurrentPageObjects() {
    uint16_t last = WalkCurrentPage(kEnterFlag);
    if (ObjectTableDescriptor *t = CurrentObjectTable(); t && last)
        t->lastObject = last;
}

void LeaveCurrentPageObjects() { WalkCurrentPage(kLeaveFlag); }

int ForEachViewObject(ViewObjectVisitor visit, void *context) {
    AppStateBlock &st = AppState();
    DocumentData *d = Doc();
    auto *join = static_cast<AJoin *>(st.currentJoin);
    if (!d || !join || !visit)
        return 1;
    HWND window = st.currentViewWindow;
    const HGLOBAL saved = d->currentView;
    const int32_t count = JoinGetViewCount(join);
    for (int32_t k = 1; k <= count; ++k) {
        HGLOBAL handle = HGLOBAL::FromValue(uint32_t(JoinGetView(join, k)));
        auto *view = handle ? static_cast<ViewData *>(GlobalLock(handle)) : nullptr;
        if (!view)
            continue;
        void *previousView = st.currentViewData;
        HGLOBAL previousHandle = st.currentViewDataHandle;
        d->currentView = handle;
        st.currentViewData = view;
        st.currentViewDataHandle = handle;
        BroadcastObjectsLeave(0);
        for (uint16_t p = 1; p <= view->pageCount && p <= kViewPageMax; ++p) {
            SelectViewPage(view, p);
            ObjectTableDescriptor *t = CurrentObjectTable();
            for (uint16_t i = t ? t->firstObject : 0; i;) {
                DesignObject *o = At(t, i);
                if (!o)
                    break;
                SetAreaOriginFromRef(o->area);
                visit(o, context);
                t = CurrentObjectTable();
                o = At(t, i);
                i = o ? o->nextObject : 0;
            }
        }
        st.currentViewData = previousView;
        st.currentViewDataHandle = previousHandle;
        GlobalUnlock(handle);
    }
    d->currentView = saved;
    if (auto *view = View())
        ReselectDocumentPage(view);
    if (window) {
        ReleaseCurrentDocument();
        ActivateDocumentWindow(window);
    }
    return 1;
}

int SendToAllViewObjects(uint16_t message, uint32_t flags, uintptr_t data) {
    struct Sent {
        uint16_t message;
        uint32_t flags;
        uintptr_t data;
    } sent{message, flags, data};
    return ForEachViewObject(
        [](DesignObject *o, void *c) {
            const auto *m = static_cast<const Sent *>(c);
            SendObjectMessage(o, m->message, m->flags, m->data);
        },
        &sent);
}

int SendToNthObject(NthObjectRequest *request) {
    if (!request)
        return 0;
    ObjectTableDescriptor *t = CurrentObjectTable();
    uint16_t count = request->count;
    for (uint16_t i = t ? t->lastObject : 0; i;) {
        DesignObject *o = At(t, i);
        if (!o)
            break;
        if (count == 0 || --count == 0) {
            request->result = SendObjectMessage(o, request->message, request->flags, request->data);
            return 1;
        }
        i = o->prevObject;
    }
    return 0;
}

void StoredObjectHeaderWords(uint16_t index, uint16_t *tab, uint16_t *containerWord) {
    ViewData *view = View();
    ObjectTableDescriptor *t = CurrentObjectTable();
    const DesignObject *o = At(t, index);
    *tab = 0;
    *containerWord = 0;
    if (!view || !o)
        return;
    *tab = o->prevTab != kNotInTabOrder ? TabOrderNumber(t, index) : 0;
    // An object without container stands in the root's body; a
    // container outside the view's tree (a strip's) is stored as 0.
    const PanelContainer *in = o->area.container;
    if (!in && o->area.code > kStripAreaLast)
        in = static_cast<const PanelContainer *>(view->rootContainer);
    uint16_t position = in ? FindContainerPosition(view, in) : 0;
    if (position && GetNthContainer(view, position) != in)
        position = 0;
    *containerWord = uint16_t(position | o->areaWord);
}

int SaveViewPage(DocStream *ds, uint16_t n) {
    ViewData *view = View();
    if (!view || !ds || n == 0)
        return 0;
    SelectViewPage(view, n);
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return 0;
    uint32_t body = kPageRecordHead + StringStoredSize(t->pageName);
    uint16_t objects = 0;
    for (uint16_t i = t->firstObject; i;) {
        DesignObject *o = At(t, i);
        if (!o)
            break;
        body += uint32_t(SendObjectMessage(o, ObjMsgStoredSize, 0, 0)) + kObjectRecordHead;
        ++objects;
        BroadcastObjectsEnter(0);
        t = CurrentObjectTable();
        o = At(t, i);
        i = o ? o->nextObject : 0;
    }
    if (StreamBeginRecord(ds, body, kPageRecordTag) != 0)
        return 0;
    if (StreamWriteWord(ds, kPageRecordKind) != 0 || StreamWriteWord(ds, objects) != 0 ||
        StreamWriteWord(ds, kPageRecordVersion) != 0 || StreamWriteString(ds, t->pageName) != 0)
        return 0;
    for (uint16_t i = t->firstObject; i;) {
        DesignObject *o = At(t, i);
        if (!o)
            break;
        SetAreaOriginFromRef(o->area);
        const auto kind = uint16_t(SendObjectMessage(o, ObjMsgGetKind, 0, 0));
        uint16_t tab = 0, container = 0;
        StoredObjectHeaderWords(i, &tab, &container);
        if (StreamWriteWord(ds, kind) != 0 || StreamWriteWord(ds, tab) != 0 || StreamWriteWord(ds, container) != 0 ||
            StreamWriteWord(ds, o->area.code) != 0)
            return 0;
        if (SendObjectMessage(o, ObjMsgSave, 0, reinterpret_cast<uintptr_t>(ds)) == 0)
            return 0;
        BroadcastObjectsEnter(0);
        t = CurrentObjectTable();
        o = At(t, i);
        i = o ? o->nextObject : 0;
    }
    return 1;
}

void SendObjectDrawMessage(uint16_t index, uint16_t message, uint32_t flags, uintptr_t data) {
    ViewPagesState &s = State();
    DesignObject *o = ObjectAt(index);
    if (!o)
        return;
    DocumentData *d = Doc();
    const bool direct = IsDesignDrawing() || (d && (d->modeWord & kModeListLayout)) || !s.hooks.paintViewObjects;
    if (direct) {
        SendObjectMessage(o, message, flags, data);
        return;
    }
    RECT client{};
    if (HWND window = AppState().currentViewWindow) {
        GetClientRect(window, &client);
        DPtoLP(AppState().viewDC, reinterpret_cast<POINT *>(&client), 2);
    }
    SavedAreaOrigin origin;
    const uint16_t keptObject = s.drawObject;
    s.drawObject = index;
    s.drawMessage = message;
    s.drawFlags = flags;
    s.drawData = data;
    const bool group = SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjGroup && message == ObjMsgInvalidate;
    const uint32_t mode = message == ObjMsgDrawHandles ? kWalkModeHandles : kWalkModeOther;
    if (group) {
        ViewData *view = View();
        const bool entered = view && (view->viewFlags & kViewObjectsEntered);
        BroadcastObjectsLeave(1);
        s.hooks.paintViewObjects(client, mode, CallGroupMember);
        if (entered)
            BroadcastObjectsEnter(1);
    } else {
        s.hooks.paintViewObjects(client, mode, CallKeptObject);
    }
    s.drawObject = keptObject;
}

int BeginObjectEdit(uint16_t index) {
    const ViewLifeHooks &h = State().hooks;
    DocumentData *d = Doc();
    DesignObject *o = ObjectAt(index);
    if (!d || !o)
        return 0;
    if (h.deselectAllObjects)
        h.deselectAllObjects();
    if (AppState().currentViewWindow)
        SetFocus(AppState().currentViewWindow);
    d->editState.editObjectIndex = index;
    SetAreaOriginFromRef(o->area);
    auto context = reinterpret_cast<uintptr_t>(&d->editState);
    o = ObjectAt(index);
    if (o && o->proc && SendObjectMessage(o, ObjMsgEdit, kEditAccept, context)) {
        if (d->zoomDivisor == kZoomDivisorSmall && h.sendViewCommand)
            h.sendViewCommand(IDM_ZOOM_OUT, 0);
        o = ObjectAt(index);
        SendObjectMessage(o, ObjMsgEditSetup, 0, context);
        SendObjectMessage(o, ObjMsgEdit, kEditCommit, context);
        if (h.updateRuler)
            h.updateRuler(d->editState.activeEditor);
        if (h.refreshPropertiesPalette)
            h.refreshPropertiesPalette();
        return 1;
    }
    d->editState.editObjectIndex = 0;
    return 0;
}

uint16_t EndActiveObjectEdit() {
    const ViewLifeHooks &h = State().hooks;
    ViewData *view = View();
    DocumentData *d = Doc();
    if (!view || !d)
        return 0;
    if (view->viewFlags & kViewKindWorksheet) {
        if (h.endGridEdit && view->gridObject)
            h.endGridEdit(view->gridObject);
        return 1;
    }
    if (FrameHasProperty(kEditGuardAtom))
        return 0;
    const uint16_t index = d->editState.editObjectIndex;
    DesignObject *o = ObjectAt(index);
    if (!index || !o)
        return 0;
    uint16_t result = 0;
    SetAreaOriginFromRef(o->area);
    auto context = reinterpret_cast<uintptr_t>(&d->editState);
    if (d->editState.activeEditor) {
        SendObjectMessage(o, ObjMsgEdit, kEditCommit, context);
        o = ObjectAt(index);
        if (SendObjectMessage(o, ObjMsgEdit, kEditEnd, context))
            result = index;
        else if (SendObjectMessage(ObjectAt(index), ObjMsgGetKind, 0, 0) == ObjText)
            DeleteDesignObject(index, 1, 1);
    } else if (SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjPictPlus) {
        SendObjectMessage(o, ObjMsgEdit, kEditCommit, context);
    }
    d->editState.editObjectIndex = 0;
    d->editState.activeEditor = 0;
    if (h.updateRuler)
        h.updateRuler(0);
    if (h.refreshPropertiesPalette)
        h.refreshPropertiesPalette();
    return result;
}
