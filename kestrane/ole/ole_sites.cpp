// The container sites of OLE items: the advise sink, client site and
// in-place site parts an item carries. Identity and counting go to the
// item; each part keeps its own count for information only.
#include "kestrane/objects/object.h"
#include "kestrane/ole/ole_item.h"
#include "kestrane/ole/ole_item_private.h"
#include "kestrane/scriptobj/view_context.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/gdi/gdi.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

namespace {

// Runs f with the view context saved and restored around it.
template <class F> void WithViewContext(F f) {
    ScriptViewContext context{};
    SaveViewContext(&context);
    f();
    RestoreViewContext(&context);
}

template <class Part> HRESULT PartQuery(Part *part, REFIID iid, void **out) {
    return part->owner ? part->owner->QueryInterface(iid, out) : E_FAIL;
}
template <class Part> ULONG PartAddRef(Part *part) {
    ++part->ownCount;
    return part->owner ? part->owner->AddRef() : 0;
}
template <class Part> ULONG PartRelease(Part *part) {
    --part->ownCount;
    return part->owner ? part->owner->Release() : 0;
}

} // namespace

// ---- Advise sink -------------------------------------------------------------------

HRESULT OleAdviseSinkPart::QueryInterface(REFIID iid, void **out) { return PartQuery(this, iid, out); }
ULONG OleAdviseSinkPart::AddRef() { return PartAddRef(this); }
ULONG OleAdviseSinkPart::Release() { return PartRelease(this); }

void OleAdviseSinkPart::OnDataChange(FORMATETC *, STGMEDIUM *) {
    WithViewContext([this] { OleItemInvalidate(owner); });
}

void OleAdviseSinkPart::OnViewChange(DWORD, LONG) {
    WithViewContext([this] { OleItemInvalidate(owner); });
}

void OleAdviseSinkPart::OnRename(IMoniker *) {}

// The item's save and close hooks do nothing.
void OleAdviseSinkPart::OnSave() {}
void OleAdviseSinkPart::OnClose() {}

// ---- Client site -------------------------------------------------------------------

HRESULT OleClientSitePart::QueryInterface(REFIID iid, void **out) { return PartQuery(this, iid, out); }
ULONG OleClientSitePart::AddRef() { return PartAddRef(this); }
ULONG OleClientSitePart::Release() { return PartRelease(this); }

HRESULT OleClientSitePart::SaveObject() {
    if (!owner || !owner->object)
        return E_FAIL;
    // A save that fails leaves the object's state to the document's next
    // save, which commits every item again.
    OleItemSave(owner);
    return S_OK;
}

HRESULT OleClientSitePart::GetMoniker(DWORD, DWORD which, IMoniker **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (which != OLEWHICHMK_CONTAINER || !owner || !owner->containerMoniker)
        return E_NOTIMPL;
    reinterpret_cast<IUnknown *>(owner->containerMoniker)->AddRef();
    *out = owner->containerMoniker;
    return S_OK;
}

HRESULT OleClientSitePart::GetContainer(IOleContainer **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT OleClientSitePart::ShowObject() { return S_OK; }

HRESULT OleClientSitePart::OnShowWindow(BOOL show) {
    if (!owner)
        return E_FAIL;
    WithViewContext([this, show] {
        if (show) {
            owner->inPlaceState = kOleItemOpen;
        } else {
            if (owner->inPlaceState == kOleItemOpen)
                owner->inPlaceState = kOleItemInactive;
            HWND frame = OleItemHosts().mainFrame ? OleItemHosts().mainFrame() : HWND{};
            if (frame) {
                SetForegroundWindow(frame);
                BringWindowToTop(frame);
                SetFocus(frame);
            }
        }
        OleItemInvalidate(owner);
    });
    return S_OK;
}

HRESULT OleClientSitePart::RequestNewObjectLayout() { return S_FALSE; }

// ---- In-place site -------------------------------------------------------------------

HRESULT OleInPlaceSitePart::QueryInterface(REFIID iid, void **out) { return PartQuery(this, iid, out); }
ULONG OleInPlaceSitePart::AddRef() { return PartAddRef(this); }
ULONG OleInPlaceSitePart::Release() { return PartRelease(this); }

HRESULT OleInPlaceSitePart::GetWindow(HWND *out) {
    if (!out)
        return E_INVALIDARG;
    *out = OleItemDocumentWindow(owner);
    return *out ? S_OK : E_FAIL;
}

HRESULT OleInPlaceSitePart::ContextSensitiveHelp(BOOL) { return S_OK; }

HRESULT OleInPlaceSitePart::CanInPlaceActivate() { return OleItemCanInPlaceActivate(owner) ? S_OK : S_FALSE; }

HRESULT OleInPlaceSitePart::OnInPlaceActivate() { return OleItemOnInPlaceActivate(owner) ? S_OK : E_FAIL; }

HRESULT OleInPlaceSitePart::OnUIActivate() { return OleItemOnUIActivate(owner) ? S_OK : E_FAIL; }

HRESULT OleInPlaceSitePart::GetWindowContext(IOleInPlaceFrame **frame, IOleInPlaceUIWindow **document, LPRECT position,
                                             LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
    return OleItemGetWindowContext(owner, frame, document, position, clip, info) ? S_OK : E_FAIL;
}

HRESULT OleInPlaceSitePart::Scroll(SIZE) { return E_NOTIMPL; }

HRESULT OleInPlaceSitePart::OnUIDeactivate(BOOL) { return OleItemOnUIDeactivate(owner) ? S_OK : E_FAIL; }

HRESULT OleInPlaceSitePart::OnInPlaceDeactivate() { return OleItemOnInPlaceDeactivate(owner) ? S_OK : E_FAIL; }

HRESULT OleInPlaceSitePart::DiscardUndoState() { return E_NOTIMPL; }

HRESULT OleInPlaceSitePart::DeactivateAndUndo() {
    if (!owner || !owner->inPlaceObject)
        return E_FAIL;
    return owner->inPlaceObject->UIDeactivate();
}

HRESULT OleInPlaceSitePart::OnPosRectChange(LPCRECT position) {
    DesignObject *object = OleItemDesignObject(owner);
    if (!owner || !owner->inPlaceObject || !object || !position)
        return S_OK;
    RECT old{};
    OleItemPositionRect(owner, &old);
    HDC dc = AppState().viewDC;
    POINT corners[4] = {{position->left, position->top},
                        {position->right, position->bottom},
                        {old.left, old.top},
                        {old.right, old.bottom}};
    if (dc)
        DPtoLP(dc, corners, 4);
    // Logical units of the view DC are document units at 100 %.
    int32_t moves[4] = {corners[0].x - corners[2].x, corners[0].y - corners[2].y, corners[1].x - corners[3].x,
                        corners[1].y - corners[3].y};
    if (!SendObjectMessage(object, kObjMsgOleCommand, kOleMoveBy, reinterpret_cast<uintptr_t>(moves)))
        OleItemUpdateRects(owner);
    return S_OK;
}
