// The three dispatchers, their validity test and routing, and the
// post-change steps.
#include "kestrane/palette/dispatch.h"

#include "kestrane/datadlg/dataready.h"
#include "kestrane/dialogs/view_bar.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/objects/page_cache.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/palette/handlers.h"
#include "kestrane/palette/router.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/app.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

constexpr uint16_t kViewKindMask = 0xD970;
constexpr uint32_t kInPlaceEditCommand = 5056;
constexpr uint16_t kRedrawFlags = 0x100;
constexpr uint16_t kRoutedViewKinds[8] = {0x10, 0x20, 0x40, 0x110, 0x4020, 0x8010, 0x800, 0x1800};

enum class Step { None, Object, Area, View };

struct Route {
    PropertyHandler handler = nullptr;
    Step step = Step::None;
};

enum class Dispatcher { Get, List, Set };

uint16_t ObjectKind(uint16_t number) {
    DesignObject *object = ObjectAt(number);
    return object && object->proc ? uint16_t(SendObjectMessage(object, ObjMsgGetKind, 0, 0)) : 0;
}

bool ObjectUsable(uint16_t number) {
    ObjectTableDescriptor *table = CurrentObjectTable();
    if (!View() || !table || number == 0 || number > table->highestIndex)
        return false;
    DesignObject *object = ObjectAt(number);
    return object && object->proc;
}

// The object edited in place enables the in-place edit command.
bool EditedObjectTakesEdits() {
    const PaletteContext &c = Bridge().context;
    DocumentData *doc = Doc();
    if (!doc || !(c.mode & kModeRecordsShown) || c.kind != kSelectEdited || c.object == 0 || !ObjectUsable(c.object))
        return false;
    return SendObjectMessage(ObjectAt(c.object), ObjMsgCommandState, kInPlaceEditCommand,
                             reinterpret_cast<uintptr_t>(&doc->editState)) != 0;
}

// The handler family of one selected object's kind; -1 for a kind that
// has none.
int FamilyOfKind(uint16_t kind) {
    switch (kind) {
    case kKindText:
        return kFamilyText;
    case kKindRectangle:
    case kKindEllipse:
    case kKindRoundRect:
        return kFamilyShape;
    case kKindLine:
        return kFamilyLine;
    case kKindFieldBox:
        return kFamilyFieldBox;
    case kKindCheckBox:
        return kFamilyCheckBox;
    case kKindPictureField:
        return kFamilyPictureField;
    case kKindButton:
        return kFamilyButton;
    case kKindPicture:
        return kFamilyPicture;
    case kKindOleObject:
    case kKindOleControl:
        return kFamilyOleObject;
    case kKindTableObject:
        return kFamilyTableObject;
    default:
        return -1;
    }
}

Route RouteOne(Dispatcher d, uint16_t kind) {
    const PaletteHandlerTable &h = PaletteHandlers();
    const int family = FamilyOfKind(kind);
    if (family < 0)
        return {};
    const HandlerTriple &t = h.family[family];
    // Lines, pictures and OLE objects change through the shape handlers;
    // ellipses, rounded rectangles and lines list through the shape tabs.
    const HandlerTriple &shape = h.family[kFamilyShape];
    switch (d) {
    case Dispatcher::Get:
        return {t.get, Step::None};
    case Dispatcher::List:
        if (kind == kKindEllipse || kind == kKindRoundRect || kind == kKindLine)
            return {h.shapeTabList, Step::None};
        return {t.list, Step::None};
    case Dispatcher::Set:
        if (family == kFamilyLine || family == kFamilyPicture || family == kFamilyOleObject)
            return {shape.set, Step::Object};
        return {t.set, Step::Object};
    }
    return {};
}

Route RouteRequest(Dispatcher d) {
    const PaletteContext &c = Bridge().context;
    const PaletteHandlerTable &h = PaletteHandlers();
    switch (c.kind) {
    case kSelectSeveral:
    case kSelectGroup:
        if (d == Dispatcher::Get)
            return {HandleObjectSelectionRequest, Step::None};
        if (d == Dispatcher::List)
            return {h.family[kFamilySelection].list, Step::None};
        return {h.family[kFamilySelection].set, Step::Object};
    case kSelectOne:
        return RouteOne(d, ObjectKind(c.object));
    case kSelectArea: {
        const HandlerTriple &t = h.family[kFamilyArea];
        return {d == Dispatcher::Get ? t.get : d == Dispatcher::List ? t.list : t.set, Step::Area};
    }
    case kSelectView: {
        ViewData *view = View();
        const int index = view ? ViewKindIndex(uint16_t(view->viewFlags & kViewKindMask)) : -1;
        if (index < 0)
            return {};
        if (d == Dispatcher::Get)
            return {h.view.get, Step::None};
        if (d == Dispatcher::List)
            return {h.view.list, Step::None};
        return {h.view.set[index], Step::View};
    }
    case kSelectEdited: {
        const HandlerTriple &t = h.family[kFamilyText];
        return {d == Dispatcher::Get ? t.get : d == Dispatcher::List ? t.list : t.set, Step::None};
    }
    default:
        return {};
    }
}

void DefaultAnswer(Dispatcher d, PropertyRequest *r) {
    if (d == Dispatcher::Get && r->id == kPanelSetProperty) {
        r->value = kNoPanelSet;
        r->status = kRequestAnswered;
        return;
    }
    if (d == Dispatcher::List)
        r->size = 0;
    if (d != Dispatcher::Set)
        r->value = 0;
    r->status = kRequestNotAvailable;
}

void MarkDocumentChanged() {
    GetApplication()->RequestCommandStateUpdate();
    DocumentData *doc = Doc();
    if (doc && doc->join)
        doc->join->changed = 1;
    GetApplication()->RequestStatusBarUpdate();
}

} // namespace

PaletteHandlerTable &PaletteHandlers() {
    static PaletteHandlerTable table;
    return table;
}

int ViewKindIndex(uint16_t viewKind) {
    for (int i = 0; i < 8; ++i)
        if (kRoutedViewKinds[i] == viewKind)
            return i;
    return -1;
}

bool PaletteContextValid() {
    const PaletteContext &c = Bridge().context;
    const AppStateBlock &st = AppState();
    if (!c.viewWindow || !c.documentData || !c.viewData || !st.currentViewData || !st.currentDocumentData ||
        c.viewData != st.currentViewDataHandle)
        return false;
    if ((c.kind == kSelectOne || c.kind == kSelectGroup || c.kind == kSelectEdited) && !ObjectUsable(c.object))
        return false;
    if (!(c.mode & (kModeDesign | kModeListLayout)) && !EditedObjectTakesEdits())
        return false;
    if (c.mode & (kModeTabOrder | kModeFind))
        return false;
    return CheckDataReady(View(), 0) != 0 || EditedObjectTakesEdits();
}

intptr_t DispatchPropertyGet(RequestContext *context) {
    if (!context || !context->request)
        return 0;
    Route route = PaletteContextValid() ? RouteRequest(Dispatcher::Get) : Route{};
    if (!route.handler) {
        DefaultAnswer(Dispatcher::Get, context->request);
        return 0;
    }
    return route.handler(context);
}

intptr_t DispatchPropertyList(RequestContext *context) {
    if (!context || !context->request)
        return 0;
    Route route = PaletteContextValid() ? RouteRequest(Dispatcher::List) : Route{};
    if (!route.handler) {
        DefaultAnswer(Dispatcher::List, context->request);
        return 0;
    }
    return route.handler(context);
}

intptr_t DispatchPropertySet(RequestContext *context) {
    if (!context || !context->request)
        return 0;
    if (!PaletteContextValid()) {
        DefaultAnswer(Dispatcher::Set, context->request);
        return 0;
    }
    if (context->request->status == kRequestMixed) {
        HWND frame = AppState().mainFrame;
        PostMessageA(frame, kFramePaletteMessage, WPARAM(1u << 16 | kFramePaletteCommand),
                     LPARAM(GetDlgItem(frame, kFramePaletteCommand).Value()));
    }
    Route route = RouteRequest(Dispatcher::Set);
    if (!route.handler) {
        DefaultAnswer(Dispatcher::Set, context->request);
        return 0;
    }
    const intptr_t result = route.handler(context);
    if (Bridge().context.kind == kSelectEdited) {
        if (Bridge().context.mode & kModeDesign)
            GetApplication()->RequestStatusBarUpdate();
        return result;
    }
    switch (route.step) {
    case Step::Object:
        FinishObjectPropertyChange(result);
        break;
    case Step::Area:
        FinishAreaPropertyChange(result);
        break;
    case Step::View:
        FinishViewPropertyChange(result);
        break;
    case Step::None:
        break;
    }
    return 0;
}

intptr_t FinishObjectPropertyChange(intptr_t result) {
    const uint16_t n = Bridge().context.object;
    if (result == kSetChanged && ObjectUsable(n)) {
        SetAreaOriginFromRef(ObjectAt(n)->area);
        SendObjectDrawMessage(n, ObjMsgDrawHandles, 0, 0);
        SendObjectDrawMessage(n, ObjMsgInvalidate, kRedrawFlags, 0);
        SendObjectDrawMessage(n, ObjMsgDrawHandles, 0, 0);
    }
    if (result != kSetUnchanged)
        MarkDocumentChanged();
    return 0;
}

intptr_t FinishAreaPropertyChange(intptr_t result) {
    if (result != kSetUnchanged)
        MarkDocumentChanged();
    return 0;
}

intptr_t FinishViewPropertyChange(intptr_t result) {
    if (result == kSetDrawn) {
        MarkDocumentChanged();
        return 0;
    }
    if (result != kSetChanged)
        return 0;
    // The view is laid out again and shown from scratch; the focus stays.
    const HWND focus = GetFocus();
    DocumentData *doc = Doc();
    ViewData *view = View();
    if (!doc || !view)
        return 0;
    const bool drawing = doc->stateFlags & kStateDesignDrawing;
    const uint16_t recordsShown = doc->modeWord & kModeRecordsShown;
    doc->modeWord &= uint16_t(~kModeRecordsShown);
    doc->stateFlags |= kStateDesignDrawing;
    RECT span{};
    GetViewContentSpan(0, &span);
    SetViewColumns(view, view->columnLines);
    ScalePanelsToFit(span);
    KeepObjectsInsidePanels();
    RecomputeViewLayout(view);
    AppStateBlock &st = AppState();
    if (HWND w = st.activeViewWindow)
        InvalidateRect(w, nullptr, TRUE);
    MarkDocumentChanged();
    // The view keeps the page shown when it becomes the document's view
    // again.
    view->savedFormPage = doc->currentFormPage;
    SetDocumentView(HGLOBAL::FromValue(uint32_t(st.currentDocumentWord)), st.currentViewDataHandle, 0);
    ReleaseCurrentDocument();
    ActivateDocumentWindow(st.activeViewWindow);
    // The mode is as it was; an outer drawing keeps its flag and its own
    // refresh.
    DocumentData *d = Doc();
    if (d)
        d->modeWord |= recordsShown;
    if (!drawing) {
        if (d)
            d->stateFlags &= uint16_t(~kStateDesignDrawing);
        RefreshViewDisplay();
    }
    RefreshViewTabList();
    if (focus && IsWindow(focus))
        SetFocus(focus);
    return 0;
}
