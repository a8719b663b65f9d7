// OLE items in views: redrawing, rectangles, verbs, the in-place life and
// drawing the object's presentation.
#include <cstdlib>

#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object.h"
#include "kestrane/ole/ole_inplace_frame.h"
#include "kestrane/ole/ole_item.h"
#include "kestrane/ole/ole_item_private.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/ole/ole_api.h"
#include "platform/user/paint.h"
#include "platform/user/input.h"
#include "platform/user/window.h"

namespace {

constexpr uint32_t kRedrawCode = 256;
constexpr int32_t kMsgVerbFailed = 8119;
constexpr int32_t kMsgCannotBind = 8121;
constexpr UINT kStyleError = 16;
constexpr LONG kClipMax = 32767;

HWND MainFrame() { return OleItemHosts().mainFrame ? OleItemHosts().mainFrame() : HWND{}; }

} // namespace

void OleItemInvalidate(AOleItem *item) {
    if (!item)
        return;
    if (DesignObject *object = OleItemDesignObject(item)) {
        SendObjectMessage(object, ObjMsgInvalidate, kRedrawCode, 0);
        return;
    }
    RECT r{};
    OleItemPositionRect(item, &r);
    HWND window = OleItemDocumentWindow(item);
    if (window && IsRectNonEmpty(r))
        InvalidateRect(window, &r, TRUE);
}

void OleItemPositionRect(AOleItem *item, RECT *out) {
    *out = RECT{};
    DesignObject *object = OleItemDesignObject(item);
    HDC dc = AppState().viewDC;
    if (!object || !dc)
        return;
    RECT r = DocRectToDevice(GetObjectRect(object));
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    LPtoDP(dc, corners, 2);
    *out = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

int OleItemCanInPlaceActivate(AOleItem *item) {
    DesignObject *object = OleItemDesignObject(item);
    if (!object || !SendObjectMessage(object, kObjMsgOleCommand, kOleAskInPlace, 0))
        return 0;
    if (!item->object || (item->siteFlags & kSiteShownAsIcon))
        return 0;
    IUnknown *link = nullptr;
    if (SUCCEEDED(item->object->QueryInterface(IID_IOleLink, reinterpret_cast<void **>(&link)))) {
        link->Release();
        return 0;
    }
    return 1;
}

HRESULT OleItemDoVerb(AOleItem *item, LONG verb) {
    if (!item || !item->object)
        return S_OK;
    DesignObject *object = OleItemDesignObject(item);
    if (!object)
        return S_OK;
    if (ObjectResult veto = SendObjectMessage(object, kObjMsgOleCommand, kOleAskVerbVeto, 0))
        return static_cast<HRESULT>(veto);
    if (!item->adviseConnection)
        OleItemInitSite(item);
    RECT r{};
    OleItemPositionRect(item, &r);
    if (!OleIsRunning(item->object))
        OleRun(item->object);
    HWND window = OleItemDocumentWindow(item);
    if (OleItemCanInPlaceActivate(item) && IsRectNonEmpty(r) && window) {
        SIZEL size = {std::abs(r.right - r.left) * kHimetricPerInch / kScreenDpi,
                      std::abs(r.bottom - r.top) * kHimetricPerInch / kScreenDpi};
        item->object->SetExtent(DVASPECT_CONTENT, &size);
    }
    HRESULT hr = item->object->DoVerb(verb, nullptr, &item->clientSite, 0, window, &r);
    if (FAILED(hr))
        return ShowMessageById(hr == OLE_E_CANT_BINDTOSOURCE ? kMsgCannotBind : kMsgVerbFailed, kStyleError);
    return hr;
}

int OleItemOnInPlaceActivate(AOleItem *item) {
    if (!item || !item->object)
        return 0;
    if (!item->inPlaceObject &&
        FAILED(item->object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void **>(&item->inPlaceObject)))) {
        item->inPlaceObject = nullptr;
        return 0;
    }
    item->inPlaceState = kOleItemInPlace;
    return 1;
}

int OleItemOnUIActivate(AOleItem *item) {
    if (!item)
        return 0;
    HWND frame = MainFrame();
    InPlaceFrameRecord *record = GetWindowInPlaceRecord(frame);
    if (record && record->activeItem && record->activeItem != item)
        DeactivateWindowInPlaceItem(frame);
    if (record && record->activeItem && record->activeItem != item)
        return 0;
    item->inPlaceState = kOleItemUIActive;
    if (record)
        record->activeItem = item;
    HWND view = OleItemDocumentWindow(item);
    if (view && !(GetWindowLongA(view, GWL_STYLE) & WS_CLIPCHILDREN))
        SetWindowLongA(view, GWL_STYLE, GetWindowLongA(view, GWL_STYLE) | WS_CLIPCHILDREN);
    if (HWND own = OleItemInPlaceWindow(item))
        SetWindowPos(own, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 1;
}

int OleItemOnUIDeactivate(AOleItem *item) {
    if (!item)
        return 0;
    item->inPlaceState = kOleItemInPlace;
    InPlaceFrameRecord *record = GetWindowInPlaceRecord(MainFrame());
    if (record && record->activeItem == item) {
        record->activeItem = nullptr;
        record->borderSpace = RECT{};
        record->SetActiveObject(nullptr, nullptr);
    }
    if (HWND frame = MainFrame())
        SetFocus(frame);
    if (!(OleItemMiscStatus(item) & OLEMISC_INSIDEOUT) && item->inPlaceObject) {
        if (item->inPlaceLocks)
            item->deactivationPending = 1;
        else
            item->inPlaceObject->InPlaceDeactivate();
    }
    OleItemInvalidate(item);
    return 1;
}

int OleItemOnInPlaceDeactivate(AOleItem *item) {
    if (!item)
        return 0;
    if (item->inPlaceObject) {
        item->inPlaceObject->Release();
        item->inPlaceObject = nullptr;
    }
    item->inPlaceState = kOleItemInactive;
    if (HWND frame = MainFrame())
        SetFocus(frame);
    return 1;
}

int OleItemGetWindowContext(AOleItem *item, IOleInPlaceFrame **frame, IOleInPlaceUIWindow **document, RECT *position,
                            RECT *clip, OLEINPLACEFRAMEINFO *info) {
    if (frame)
        *frame = nullptr;
    if (document)
        *document = nullptr;
    HWND main = MainFrame();
    HWND view = OleItemDocumentWindow(item);
    InPlaceFrameRecord *frameRecord = GetWindowInPlaceRecord(main);
    InPlaceDocWindowRecord *docRecord = GetDocWindowInPlaceRecord(view);
    if (!item || !frameRecord || !docRecord)
        return 0;
    if (frame) {
        frameRecord->AddRef();
        *frame = frameRecord;
    }
    if (document) {
        docRecord->AddRef();
        *document = docRecord;
    }
    if (position)
        OleItemPositionRect(item, position);
    if (clip) {
        *clip = RECT{0, 0, kClipMax, kClipMax};
        if (view)
            GetClientRect(view, clip);
    }
    if (info) {
        info->cb = sizeof *info;
        info->fMDIApp = TRUE;
        info->hwndFrame = main;
        info->haccel = HACCEL{};
        info->cAccelEntries = 0;
    }
    return 1;
}

void OleItemUpdateRects(AOleItem *item) {
    if (!item || !item->inPlaceObject)
        return;
    RECT position{}, clip{};
    if (OleItemGetWindowContext(item, nullptr, nullptr, &position, &clip, nullptr))
        item->inPlaceObject->SetObjectRects(&position, &clip);
}

int OleItemDraw(AOleItem *item, HDC dc, const RECT &rect) {
    if (!item || !item->object || !dc)
        return 0;
    return SUCCEEDED(OleDraw(item->object, OleItemAspect(item), dc, &rect)) ? 1 : 0;
}

void RedrawDocumentOleObjects(DocumentData *document) {
    if (OleItemUpdatesSuspended())
        return;
    ForEachOleItem(
        document,
        [](AOleItem *item, DocumentData *, intptr_t, intptr_t) {
            if (item->object)
                OleItemInvalidate(item);
            return 1;
        },
        0, 0);
}

void DeactivateOleItemsInView(DocumentData *document) {
    if (OleItemUpdatesSuspended())
        return;
    ForEachOleItem(
        document,
        [](AOleItem *item, DocumentData *, intptr_t, intptr_t) {
            if (!item->object || !item->inPlaceObject)
                return 1;
            if (item->inPlaceState == kOleItemUIActive)
                item->inPlaceObject->UIDeactivate();
            if (item->inPlaceObject && item->inPlaceState == kOleItemInPlace) {
                if (item->inPlaceLocks)
                    item->deactivationPending = 1;
                else
                    item->inPlaceObject->InPlaceDeactivate();
            }
            return 1;
        },
        0, 0);
}

void RepositionOleItemsInView(DocumentData *document) {
    if (OleItemUpdatesSuspended())
        return;
    ForEachOleItem(
        document,
        [](AOleItem *item, DocumentData *, intptr_t, intptr_t) {
            if (item->object)
                OleItemUpdateRects(item);
            return 1;
        },
        0, 0);
}
