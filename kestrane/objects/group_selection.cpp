// Two routines of several selected objects that go with groups: scaling
// the selection from one frame into another, and the blue frame the move
// tracking draws.
#include <cstdint>
#include <vector>

#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/group_objects.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kScaleInvalidate = 0x100;
constexpr COLORREF kTrackingBlue = 0x00FF0000;

// One edge mapped from the old span into the new one (64-bit integer
// arithmetic, kept within 32 bits); an empty old span only shifts.
int32_t ScaleEdge(int32_t edge, int32_t oldStart, int32_t oldSpan, int32_t newStart, int32_t newSpan) {
    int64_t v =
        oldSpan == 0 ? int64_t(edge) - oldStart + newStart : (int64_t(edge) - oldStart) * newSpan / oldSpan + newStart;
    if (v > INT32_MAX)
        v = INT32_MAX;
    if (v < INT32_MIN)
        v = INT32_MIN;
    return int32_t(v);
}

void MakeAreaCurrent(const DesignObject *o) {
    if (ObjectServices().setAreaOriginFromRef)
        ObjectServices().setAreaOriginFromRef(o->area);
}

void InvalidateAll(const std::vector<uint16_t> &objects) {
    for (uint16_t i : objects)
        if (DesignObject *o = ObjectServices().objectAt(i); o && o->proc) {
            MakeAreaCurrent(o);
            SendObjectMessage(o, ObjMsgInvalidate, kScaleInvalidate, 0);
        }
}

} // namespace

void ScaleSelectedObjects(const RECT &oldRect, const RECT &newRect) {
    const ObjectServiceHooks &h = ObjectServices();
    const std::vector<uint16_t> selected = SelectedViewObjects();
    if (selected.empty())
        return;
    const RECT from = DocRectToDevice(oldRect), to = DocRectToDevice(newRect);
    const int32_t oldW = from.right - from.left, oldH = from.bottom - from.top;
    const int32_t newW = to.right - to.left, newH = to.bottom - to.top;
    if (h.showObjectSelection)
        h.showObjectSelection(false);
    InvalidateAll(selected);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        DesignObject *o = h.objectAt(*it);
        if (!o || !o->proc)
            continue;
        MakeAreaCurrent(o);
        const RECT r = DocRectToDevice(GetObjectRect(o));
        const RECT mapped{
            ScaleEdge(r.left, from.left, oldW, to.left, newW), ScaleEdge(r.top, from.top, oldH, to.top, newH),
            ScaleEdge(r.right, from.left, oldW, to.left, newW), ScaleEdge(r.bottom, from.top, oldH, to.top, newH)};
        const RECT doc = DeviceRectToDoc(mapped);
        PlaceRequest q{&doc, o->area};
        if (!SendObjectMessage(o, ObjMsgPlaceInArea, 0, reinterpret_cast<uintptr_t>(&q)))
            continue;
        o = h.objectAt(*it);
        SendObjectMessage(o, ObjMsgAreaRef, kMsgSet, reinterpret_cast<uintptr_t>(&q.area));
        o->area = q.area;
    }
    InvalidateAll(selected);
    if (h.showObjectSelection)
        h.showObjectSelection(true);
    if (HWND view = AppState().currentViewWindow)
        UpdateWindow(view);
}

void DrawBlueTrackingFrame(void *context, const RECT &rect) {
    (void)context; // the tracker's own record: not read
    HDC dc = AppState().viewDC;
    if (!dc)
        return;
    const RECT r = DocRectToDevice(rect);
    const int width = PixelTwips();
    HPEN pen = CreatePen(PS_SOLID, width, kTrackingBlue);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}
