// DefaultObjectProc: painting, invalidating, handles, outlines, the focus
// frame, tab-stop windows, hit-testing and the trackers.
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/shapes.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kBoundsOuter = 1, kBoundsInner = 2, kBoundsDevice = 0x40;
constexpr uint32_t kHitPoint = 0, kHitTouch = 1, kHitInside = 2;
constexpr uint32_t kTrackCreates = 0x04;
constexpr int kTabStopIdBase = 2134;
constexpr int kTabStopSize = 30;
constexpr DWORD kTabStopExStyle = 0x20;
constexpr DWORD kTabStopStyle = 0x54000000;
constexpr uint32_t kTabCreate = 0x01, kTabDestroy = 0x04, kTabRedraw = 0x80, kTabPlace = 0x1000, kTabNotify = 0x2000;
constexpr const char *kTabStopClass = "FSTab";

bool BrowseHidden(const DesignObject *o) {
    DocumentData *d = Doc();
    return (o->flags2 & kObj2BrowseHidden) && d && (d->modeWord & kModeRecordsShown) && !(d->modeWord & kModeDesign);
}

bool PreviewExcluded(const DesignObject *o) {
    DocumentData *d = Doc();
    return d && (d->modeWord & kModePreview) && !(d->modeWord & kModeDesign) && (o->flags & kObjOutputExcluded) &&
           !(o->flags2 & kObj2PreviewShown);
}

RECT Bounds(DesignObject *o, uint32_t flags) {
    RECT r{};
    SendObjectMessage(o, ObjMsgGetBounds, flags, reinterpret_cast<uintptr_t>(&r));
    return r;
}

POINT DevicePointOf(uintptr_t data) { return POINT{int16_t(data & 0xFFFF), int16_t((data >> 16) & 0xFFFF)}; }

// The four handle squares in the order top-left, top-right, bottom-left,
// bottom-right.
void HandleSquares(DesignObject *o, RECT out[4]) {
    RECT r = DocRectToDevice(GetObjectRect(o));
    int32_t u = PixelTwips();
    const RECT &sq = AppState().selectionHandle;
    POINT corners[4] = {
        {r.left - u, r.top - u}, {r.right + u, r.top - u}, {r.left - u, r.bottom + u}, {r.right + u, r.bottom + u}};
    for (int i = 0; i < 4; ++i)
        out[i] = RECT{sq.left + corners[i].x, sq.top + corners[i].y, sq.right + corners[i].x, sq.bottom + corners[i].y};
}

ObjectResult Paint(DesignObject *o, uint32_t flags) {
    if (((flags & kPaintOutput) && SendObjectMessage(o, ObjMsgOutputExcluded, kMsgQuery, 0)) || BrowseHidden(o))
        return 0;
    HDC dc = AppState().viewDC;
    if (!dc)
        return 0;
    RECT r = DocRectToDevice(GetObjectRect(o));
    SelectDrawStyle(o->style, 0);
    DrawObjectShadow(o, &Rectangle, r);
    DrawRectWithStyle(dc, r.left, r.top, r.right, r.bottom, o->style);
    return 0;
}

ObjectResult Invalidate(DesignObject *o, uint32_t flags) {
    HWND view = AppState().currentViewWindow;
    if (!(flags & kInvalidateOuter) || !view)
        return 0;
    RECT r = Bounds(o, kBoundsOuter | kBoundsDevice);
    AddObjectShadowToRect(o, &r);
    if (HDC dc = AppState().viewDC)
        LPtoDP(dc, reinterpret_cast<POINT *>(&r), 2);
    InvalidateRect(view, &r, TRUE);
    return 0;
}

ObjectResult DrawHandles(DesignObject *o) {
    DocumentData *d = Doc();
    if ((o->flags2 & kObj2NoHandles) ||
        (d && (d->displayFlags & kDisplayRootContainerData) && !(d->displayFlags & kDisplayDesignWithoutData) &&
         o->area.code == kAreaContainerBody))
        return 0;
    HDC dc = AppState().viewDC;
    if (!dc)
        return 0;
    RECT squares[4];
    HandleSquares(o, squares);
    for (const RECT &s : squares)
        InvertRect(dc, &s);
    return 0;
}

ObjectResult HitHandle(DesignObject *o, uintptr_t data) {
    POINT p = DevicePointOf(data);
    RECT squares[4];
    HandleSquares(o, squares);
    for (int i = 0; i < 4; ++i)
        if (PointInRectInclusive(squares[i], p.x, p.y))
            return i + 1;
    return 0;
}

ObjectResult DrawOutline(DesignObject *o, const RECT *rect) {
    AppStateBlock &st = AppState();
    HWND view = st.currentViewWindow;
    if (!rect || !view)
        return 0;
    st.currentViewWindow = HWND();
    SetCurrentDrawingWindow(view);
    HDC dc = st.viewDC;
    if (!dc)
        return 0;
    SelectTextStyle(o->style, 0);
    RECT r = DocRectToDevice(*rect);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    return 0;
}

ObjectResult DrawFocus(DesignObject *o) {
    HWND view = AppState().currentViewWindow;
    HDC dc = AppState().viewDC;
    if (view)
        UpdateWindow(view);
    if (!dc)
        return 0;
    RECT r = Bounds(o, kBoundsInner | kBoundsDevice);
    int saved = SaveDC(dc);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    SetROP2(dc, R2_NOTXORPEN);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    RestoreDC(dc, saved);
    return 0;
}

ObjectResult TabStop(DesignObject *o, uint32_t flags, uintptr_t data) {
    if (flags == 0)
        return 1;
    HWND view = AppState().currentViewWindow;
    if (!view)
        return 0;
    auto n = uint16_t(data);
    RECT r = Bounds(o, kBoundsInner | kBoundsDevice);
    if (HDC dc = AppState().viewDC)
        LPtoDP(dc, reinterpret_cast<POINT *>(&r), 2);
    int id = kTabStopIdBase + n;
    if (flags & kTabCreate) {
        CreateWindowExA(kTabStopExStyle, kTabStopClass, "", kTabStopStyle, r.left, r.top, kTabStopSize, kTabStopSize,
                        view, HMENU::FromValue(uint32_t(id)), HINSTANCE(), reinterpret_cast<void *>(uintptr_t(n)));
    } else if (flags & kTabDestroy) {
        if (HWND w = GetDlgItem(view, id))
            DestroyWindow(w);
    }
    HWND w = GetDlgItem(view, id);
    if (!w)
        return 0;
    if (flags & kTabRedraw)
        InvalidateRect(w, nullptr, (flags & kTabPlace) ? TRUE : FALSE);
    if (flags & kTabPlace) {
        if (flags & kTabNotify) {
            ShowWindow(w, SW_HIDE);
        } else {
            MoveWindow(w, r.left, r.top, kTabStopSize, kTabStopSize, TRUE);
            ShowWindow(w, SW_SHOW);
        }
    }
    if (flags & kTabNotify)
        SendMessageA(w, WM_COMMAND, IDM_ENTER_RECORD, 0);
    return 0;
}

ObjectResult HitTest(DesignObject *o, uint32_t flags, uintptr_t data) {
    if (!IsAreaOriginSet() || BrowseHidden(o) || PreviewExcluded(o))
        return 0;
    RECT outer = Bounds(o, kBoundsOuter);
    bool transparent = SendObjectMessage(o, ObjMsgIsTransparent, 0, 0) != 0;
    switch (flags) {
    case kHitTouch: {
        const auto *r = reinterpret_cast<const RECT *>(data);
        if (!r || !RectsOverlap(*r, outer))
            return 0;
        if (!transparent)
            return 1;
        RECT inner = Bounds(o, kBoundsInner | kBoundsDevice);
        RECT dr = DocRectToDevice(*r);
        bool inside = PointInRectInclusive(inner, dr.left, dr.top) && PointInRectInclusive(inner, dr.right, dr.bottom);
        return inside ? 0 : 1;
    }
    case kHitInside: {
        const auto *r = reinterpret_cast<const RECT *>(data);
        return r && RectInside(*r, Bounds(o, 0)) ? 1 : 0;
    }
    case kHitPoint: {
        DocumentData *d = Doc();
        if (d && (d->modeWord & kModeRecordsShown) && !(d->modeWord & kModeDesign)) {
            int32_t enabled = 1;
            if (SendObjectMessage(o, ObjMsgEnabled, kMsgQuery, reinterpret_cast<uintptr_t>(&enabled)) && !enabled)
                return 0;
        }
        POINT p = DevicePointOf(data);
        RECT device = DocRectToDevice(outer);
        if (!PointInRectInclusive(device, p.x, p.y))
            return 0;
        if (!transparent)
            return 1;
        RECT inner = Bounds(o, kBoundsInner | kBoundsDevice);
        return PointInRectInclusive(inner, p.x, p.y) ? 0 : 1;
    }
    default:
        return 0;
    }
}

ObjectResult Track(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    const ObjectServiceHooks &h = ObjectServices();
    switch (message) {
    case ObjMsgTrackMove: {
        if (!h.trackMove)
            return 0;
        DocumentData *d = Doc();
        bool recordData = d && (d->modeWord & kModeDesign) && !(d->displayFlags & kDisplayDesignWithoutData);
        RECT start = recordData && (o->flags & kObjAltOriginBits) && h.recordDataObjectRect ? h.recordDataObjectRect(o)
                                                                                            : GetObjectRect(o);
        return h.trackMove(o, flags, data, start);
    }
    case ObjMsgTrackCreate: {
        if (!h.trackRubberBand)
            return 0;
        ObjectResult tracked = h.trackRubberBand(o, flags, data);
        CreateRecord &record = ProcessCreateRecord();
        if ((flags & kTrackCreates) && tracked && RectHasExtent(record.rect))
            return SendObjectMessage(o, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&record));
        return 0;
    }
    default:
        return h.trackResize ? h.trackResize(o, flags, data) : 0;
    }
}

} // namespace

ObjectResult DefaultDrawingMessage(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data, bool *handled) {
    *handled = true;
    switch (message) {
    case ObjMsgPaint:
        return Paint(o, flags);
    case ObjMsgInvalidate:
        return Invalidate(o, flags);
    case ObjMsgDrawHandles:
        return DrawHandles(o);
    case ObjMsgHitHandle:
        return HitHandle(o, data);
    case ObjMsgDrawOutline:
        return DrawOutline(o, reinterpret_cast<const RECT *>(data));
    case ObjMsgDrawFocus:
        return DrawFocus(o);
    case ObjMsgTabStop:
        return TabStop(o, flags, data);
    case ObjMsgHitTest:
        return HitTest(o, flags, data);
    case ObjMsgTrackMove:
    case ObjMsgTrackCreate:
    case ObjMsgTrackResize:
        return Track(o, message, flags, data);
    default:
        *handled = false;
        return 0;
    }
}
