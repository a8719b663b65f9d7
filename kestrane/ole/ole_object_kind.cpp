// The object procedures of kinds 101 (embedded objects) and 110 (OLE
// controls).
#include "kestrane/ole/ole_object_kind.h"

#include <algorithm>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/ole/ole_item.h"
#include "kestrane/ole/ole_item_private.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr uint16_t kObjMsgItem = 68;
constexpr uint16_t kObjMsgPageChange = 112;
constexpr uint16_t kModeFlag08 = 0x08;
constexpr uint32_t kBoundsDevice = 0x40;
constexpr int64_t kDocUnitsPerInch = 23040;
constexpr int32_t kMinimumExtent = 100;
constexpr int32_t kDefaultExtent = 3000;
constexpr int32_t kNewObjectOffset = 960;
constexpr int kDisabledCommands[] = {853, 854, 855, 4800, 5056, 5528};

AOleItem *ItemOf(const DesignObject *o) { return reinterpret_cast<AOleItem *>(o->kindData); }

void DropItem(DesignObject *o) {
    DestroyOleItem(ItemOf(o));
    o->kindData = 0;
}

// The item shows in the current document through o: an item read with a
// page takes its document and finds its table entry here.
void ShowItemIn(AOleItem *item, DesignObject *o) {
    if (!item)
        return;
    OleItemAdoptCurrentDocument(item);
    if (!OleItemDesignObject(item))
        OleItemAttachToObject(item, o);
}

void InvalidateObjectAndView(DesignObject *o) {
    SendObjectMessage(o, ObjMsgInvalidate, 0, 0);
    if (Doc() && Doc()->window)
        InvalidateRect(Doc()->window, nullptr, TRUE);
}

ObjectResult CreateOleObjectFrame(DesignObject *o, AOleItem *item) {
    int32_t cx = 0, cy = 0;
    OleItemExtent(item, &cx, &cy);
    SIZE size = HimetricExtentToDocUnits(cx, cy);
    if (View())
        size = FitOleObjectToBody(size, View()->bodyRect);
    o->flags = 0;
    o->flags2 = 0;
    for (uint16_t &m : o->macroSlot)
        m = 0;
    const POINT *origin = GetAreaOrigin();
    POINT at = origin ? POINT{origin->x + kNewObjectOffset, origin->y + kNewObjectOffset}
                      : POINT{kNewObjectOffset, kNewObjectOffset};
    SetObjectRect(o, RECT{at.x, at.y, at.x + size.cx, at.y + size.cy});
    o->style = ObjectDrawStyle{};
    o->kindData = reinterpret_cast<uintptr_t>(item);
    if (item)
        OleItemAttachToObject(item, o);
    return 1;
}

ObjectResult PaintOleObject(DesignObject *o) {
    HDC dc = AppState().printDC ? AppState().printDC : AppState().viewDC;
    if (AppState().viewDC)
        dc = AppState().viewDC;
    AOleItem *item = ItemOf(o);
    if (!dc || !item)
        return 0;
    ShowItemIn(item, o);
    const bool browse = Doc() && !(Doc()->modeWord & kModeDesign);
    // While the object is edited in place its own window shows it.
    if (!browse && item->inPlaceState >= kOleItemInPlace)
        return 0;
    if (browse && item->inPlaceState >= kOleItemInPlace && dc != AppState().printDC)
        return 0;
    const RECT r = DocRectToDevice(GetObjectRect(o));
    if (!OleItemDraw(item, dc, r)) {
        // An object that cannot draw (not loaded, or kept as stored) shows
        // as an empty frame.
        FrameRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    }
    return 0;
}

ObjectResult LoadOleObject(DesignObject *o, uint32_t flags, uintptr_t data) {
    const auto *ctx = reinterpret_cast<const ObjectLoadContext *>(data);
    if (!ctx || !ctx->stream)
        return 0;
    AOleItem *item = nullptr;
    if (ReadOleItemFromDocument(ctx->stream, o, &item) != kDocOk)
        return 0;
    o->kindData = reinterpret_cast<uintptr_t>(item);
    return DefaultObjectProc(o, ObjMsgLoad, flags, data);
}

ObjectResult OleCommand(DesignObject *o, uint32_t flags, uintptr_t data) {
    AOleItem *item = ItemOf(o);
    DocumentData *doc = Doc();
    switch (flags) {
    case kOleAskVerbVeto:
        return doc && (doc->modeWord & kModeFlag08) ? 1 : 0;
    case kOleAskInPlace:
        // Objects open in place in browse and in design alike.
        return data || doc ? 1 : 0;
    case kOleCloseItem:
    case kOleCloseItem2:
        if (item && item->object)
            item->object->Close(OLECLOSE_SAVEIFDIRTY);
        InvalidateObjectAndView(o);
        return 0;
    case kOleFocusView:
        if (doc && doc->window)
            SetFocus(doc->window);
        InvalidateObjectAndView(o);
        return 0;
    case kOleFollowOrigin:
        OleItemUpdateRects(item);
        return 0;
    case kOleRaise:
        if (HWND own = OleItemInPlaceWindow(item))
            SetWindowPos(own, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return 1;
    case kOleRunVerb:
        OleItemDoVerb(item, static_cast<LONG>(data));
        return 1;
    default:
        return 0;
    }
}

} // namespace

SIZE HimetricExtentToDocUnits(int32_t cx, int32_t cy) {
    if (cx < 0)
        cx = -cx;
    if (cy < 0)
        cy = -cy;
    if (cx < kMinimumExtent)
        cx = kDefaultExtent;
    if (cy < kMinimumExtent)
        cy = kDefaultExtent;
    // Through whole screen pixels, as the object is shown.
    const int64_t px = (static_cast<int64_t>(cx) * kScreenDpi + kHimetricPerInch / 2) / kHimetricPerInch;
    const int64_t py = (static_cast<int64_t>(cy) * kScreenDpi + kHimetricPerInch / 2) / kHimetricPerInch;
    return SIZE{static_cast<LONG>(px * kDocUnitsPerInch / kScreenDpi),
                static_cast<LONG>(py * kDocUnitsPerInch / kScreenDpi)};
}

SIZE FitOleObjectToBody(SIZE size, const RECT &body) {
    const LONG width = body.right - body.left, height = body.bottom - body.top;
    while (width > 0 && height > 0 && (size.cx > width || size.cy > height)) {
        size.cx /= 2;
        size.cy /= 2;
    }
    return size;
}

AOleItem *OleItemOfObject(const DesignObject *object) { return object ? ItemOf(object) : nullptr; }

ObjectResult OleObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    switch (message) {
    case ObjMsgCreate:
        return CreateOleObjectFrame(o, reinterpret_cast<AOleItem *>(data));
    case ObjMsgDestroy:
        DropItem(o);
        return DefaultObjectProc(o, message, flags, data);
    case ObjMsgPaint:
        return PaintOleObject(o);
    case ObjMsgGetBounds: {
        auto *out = reinterpret_cast<RECT *>(data);
        if (out) {
            const RECT r = GetObjectRect(o);
            *out = (flags & kBoundsDevice) ? DocRectToDevice(r) : r;
        }
        return 0;
    }
    case ObjMsgDrawHandles:
    case ObjMsgHitHandle:
        if (ItemOf(o) && ItemOf(o)->inPlaceState >= kOleItemInPlace)
            return 0;
        return DefaultObjectProc(o, message, flags, data);
    case ObjMsgSetRect: {
        ObjectResult result = DefaultObjectProc(o, message, flags, data);
        OleItemUpdateRects(ItemOf(o));
        return result;
    }
    case ObjMsgActivate:
        ShowItemIn(ItemOf(o), o);
        if (Doc() && ItemOf(o))
            OleItemDoVerb(ItemOf(o), OLEIVERB_PRIMARY);
        return 0;
    case ObjMsgGetKind:
        return ObjOleObj;
    case ObjMsgLoad:
        return LoadOleObject(o, flags, data);
    case ObjMsgSave: {
        auto *ds = reinterpret_cast<DocStream *>(data);
        if (!ds || WriteOleItemToDocument(ItemOf(o), ds) != kDocOk)
            return 0;
        return DefaultObjectProc(o, message, flags, data);
    }
    case ObjMsgStoredSize: {
        uint32_t own = ItemOf(o) ? OleItemStorageSize(ItemOf(o)) : 0;
        return static_cast<ObjectResult>(own ? own : 4) + DefaultObjectProc(o, message, flags, data);
    }
    case ObjMsgIsTransparent:
    case ObjMsgFont:
        return 0;
    case ObjMsgWrite: {
        auto *m = reinterpret_cast<MemStream *>(data);
        if (!m)
            return 0;
        WriteOleItemToStream(ItemOf(o), m);
        return DefaultObjectProc(o, message, flags, data);
    }
    case ObjMsgRead: {
        auto *m = reinterpret_cast<MemStream *>(data);
        if (!m)
            return 0;
        o->kindData = reinterpret_cast<uintptr_t>(ReadOleItemFromStream(m, o));
        return DefaultObjectProc(o, message, flags, data);
    }
    case ObjMsgCommandState:
        if (std::find(std::begin(kDisabledCommands), std::end(kDisabledCommands), static_cast<int>(flags)) !=
            std::end(kDisabledCommands))
            return 0;
        return DefaultObjectProc(o, message, flags, data);
    case kObjMsgOleCommand:
        return OleCommand(o, flags, data);
    case ObjMsgResolveContainer:
        OleItemAttachToObject(ItemOf(o), o);
        return DefaultObjectProc(o, message, flags, data);
    case kObjMsgItem:
        return flags == 0 ? static_cast<ObjectResult>(o->kindData) : DefaultObjectProc(o, message, flags, data);
    case kObjMsgPageChange:
        return 0;
    default:
        return DefaultObjectProc(o, message, flags, data);
    }
}

ObjectResult OleControlObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    switch (message) {
    case ObjMsgGetKind:
        return ObjOleCtl;
    case ObjMsgEdit: {
        const RECT r = GetObjectRect(o);
        if ((flags & 0x08) || r.bottom == r.top)
            return 0;
        if (flags & 0x01) {
            OleItemDoVerb(ItemOf(o), OLEIVERB_UIACTIVATE);
            return 1;
        }
        return 0;
    }
    case kObjMsgOleCommand:
        if (flags == kOleAskInPlace || flags == kOleAskControlInPlace)
            return Doc() && !(Doc()->modeWord & (kModePreview | kModeDesign)) ? 1 : 0;
        return OleObjectProc(o, message, flags, data);
    default:
        return OleObjectProc(o, message, flags, data);
    }
}

void InstallOleObjectKinds() {
    SetObjectKindProcOverride(ObjOleObj, OleObjectProc);
    SetObjectKindProcOverride(ObjOleCtl, OleControlObjectProc);
}
