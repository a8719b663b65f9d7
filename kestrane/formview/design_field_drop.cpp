// Fields dropped from the field list onto the design view (see
// design_field_drop.h).
#include "kestrane/formview/design_field_drop.h"

#include "kestrane/formview/design_flow.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/design_track.h"
#include "kestrane/formview/design_view.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

constexpr UINT kMsgDropPress = 1059, kMsgDropRelease = 1060;
constexpr WPARAM kDropKeys = 0x8000;
constexpr uint32_t kColumnContainer = 0x4000; // fields stand side by side as columns
constexpr COLORREF kDropFrameColour = RGB(255, 0, 0);
constexpr int kDropFrameWidth = 10; // logical units
constexpr int kEraseBand = 2;       // pixels along each edge
constexpr int32_t kFieldsLeftOut = 33621;

// The insertion line shown last (device units), one for the process as
// there is one drag at a time.
struct DropLine {
    bool shown = false;
    RECT rect{};
};
DropLine g_dropLine;

// Inverts the line's pixels (a line a pixel wide): the second time puts
// them back.
void InvertDropLine(const RECT &line) {
    HDC dc = AppState().viewDC;
    if (!dc)
        return;
    POINT corners[2] = {{line.left, line.top}, {line.left + 1, line.bottom}};
    DPtoLP(dc, corners, 2);
    const RECT logical{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    InvertRect(dc, &logical);
}

// Shows next in place of the line shown last (nothing redrawn when they
// are the same). The drag image, when there is one, is hidden meanwhile
// so that the line is not drawn into it, and shown again at the pointer.
void ShowDropLine(const DropLine &next, ADragImage *image = nullptr) {
    if (next.shown == g_dropLine.shown && (!next.shown || EqualRect(&next.rect, &g_dropLine.rect)))
        return;
    const FormViewHooks &h = FormViewServices();
    if (image && h.hideDragImage)
        h.hideDragImage(image);
    if (g_dropLine.shown)
        InvertDropLine(g_dropLine.rect);
    if (next.shown)
        InvertDropLine(next.rect);
    g_dropLine = next;
    if (image && h.showDragImage) {
        POINT screen{};
        GetCursorPos(&screen);
        h.showDragImage(image, screen);
    }
}

// The drop goes to the active design view only, and only to the view
// window that is current.
bool DropsHere(HWND window) {
    const DocumentData *d = Doc();
    return window && window == AppState().currentViewWindow && d && (d->modeWord & kModeDesign) && View() &&
           IsActiveDesignView();
}

POINT DocPointOf(int32_t x, int32_t y) {
    POINT p{x, y};
    if (HDC dc = AppState().viewDC)
        DPtoLP(dc, &p, 1);
    return DevicePointToDoc(p.x, p.y);
}

RECT FramedRect(const FieldDragRecord &r) {
    return RECT{r.targetWords[0], r.targetWords[1], r.targetWords[2], r.targetWords[3]};
}

void EraseFrame(HWND window, FieldDragRecord *r) {
    if (!r->targetWord)
        return;
    const RECT d = DocRectToDevice(FramedRect(*r));
    const RECT bands[4] = {{d.left - kEraseBand, d.top - kEraseBand, d.right + kEraseBand, d.top + kEraseBand},
                           {d.left - kEraseBand, d.bottom - kEraseBand, d.right + kEraseBand, d.bottom + kEraseBand},
                           {d.left - kEraseBand, d.top, d.left + kEraseBand, d.bottom},
                           {d.right - kEraseBand, d.top, d.right + kEraseBand, d.bottom}};
    for (const RECT &band : bands)
        InvalidateRect(window, &band, TRUE);
    r->targetWord = 0;
}

void DrawFrame(const RECT &area) {
    HDC dc = AppState().viewDC;
    if (!dc)
        return;
    const RECT d = DocRectToDevice(area);
    POINT corners[4] = {{d.left, d.top}, {d.left, d.bottom}, {d.right, d.bottom}, {d.right, d.top}};
    DPtoLP(dc, corners, 4);
    HPEN pen = CreatePen(PS_SOLID, kDropFrameWidth, kDropFrameColour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, corners[0].x, corners[0].y, nullptr);
    for (int i = 1; i <= 4; ++i)
        LineTo(dc, corners[i % 4].x, corners[i % 4].y);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void Over(FieldDragRecord *r, int *accept) {
    AreaRef area{};
    const POINT at = DocPointOf(r->x, r->y);
    const bool hit = HitTestViewAreas(at, &area) != 0;
    *accept = hit && area.code != kAreaRowBlock && area.code != kAreaBody;
    if (!hit)
        return;
    const RECT rect = GetAreaRect(area);
    const RECT framed = FramedRect(*r);
    if (r->targetWord && !EqualRect(&rect, &framed))
        EraseFrame(AppState().currentViewWindow, r);
    if (area.code != 0 && area.code != kAreaBody && !r->targetWord) {
        DrawFrame(rect);
        r->targetWords[0] = rect.left;
        r->targetWords[1] = rect.top;
        r->targetWords[2] = rect.right;
        r->targetWords[3] = rect.bottom;
        r->targetWord = 1;
    }
    // Over a flowing container the line shows where the field would go.
    DropLine next;
    if (*accept && area.container && (area.container->layout & kColumnContainer)) {
        if (FlowList *list = BuildFlowList(&area, false)) {
            RECT line{};
            if (FlowDropLine(list, at.x, area, &line)) {
                next.rect = DocRectToDevice(line);
                next.shown = true;
            }
            FreeFlowList(list);
        }
    }
    ShowDropLine(next, r->image);
}

bool KnownField(FieldID field) {
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    return join && JoinGetFieldType(join, field) != 0xFFFF;
}

int Drop(HWND window, FieldDragRecord *r) {
    ShowDropLine(DropLine{});
    LatchDesignTool(kPointerTool);
    if (ViewServices().requestCommandStateUpdate)
        ViewServices().requestCommandStateUpdate();
    ViewData *v = View();
    v->viewFlags2 &= ~kViewNeedsRefresh;
    EraseFrame(window, r);
    DesignTrack &t = DesignTracking();
    POINT at{r->x, r->y};
    const int32_t count = r->fields.GetSize();
    int32_t placed = 0;
    int32_t firstHeight = -1;
    for (int32_t i = 0; i < count; ++i) {
        const FieldID field = r->fields.GetAt(i);
        if (!KnownField(field))
            continue; // an id the join does not have never reaches the objects
        t.draggedField = field;
        const LPARAM point = MAKELPARAM(uint16_t(at.x), uint16_t(at.y));
        SendMessageA(window, kMsgDropPress, kDropKeys, point);
        SendMessageA(window, kMsgDropRelease, kDropKeys, point);
        t.draggedField = 0;
        // The new box (a heading made for it in a flowing body is selected
        // with it).
        const uint16_t index = t.addedObject;
        t.addedObject = 0;
        DesignObject *o = index ? ObjectAt(index) : nullptr;
        if (!o)
            break;
        ++placed;
        SetAreaOriginFromRef(o->area);
        const RECT rect = GetObjectRect(o);
        if (rect.bottom > GetAreaRect(o->area).bottom)
            break; // reaches below its area: no room for more
        const RECT device = DocRectToDevice(rect);
        const int32_t width = device.right - device.left, height = device.bottom - device.top;
        if (firstHeight < 0)
            firstHeight = height;
        AreaRef here{};
        const bool hit = HitTestViewAreas(DocPointOf(at.x, at.y), &here) != 0;
        if (hit && here.code != kAreaRowBlock && here.code != kAreaBody && here.container &&
            (here.container->layout & kColumnContainer))
            at.x += width;
        else
            at.y += height + firstHeight / 4;
    }
    if (placed < count)
        ShowMessageById(kFieldsLeftOut, MB_ICONINFORMATION, int(count - placed));
    // A placed field showing a calculated value its area changes.
    if (v == View() && (v->viewFlags2 & kViewNeedsRefresh)) {
        if (ViewServices().refreshViewDisplay)
            ViewServices().refreshViewDisplay();
        v->viewFlags2 &= ~kViewNeedsRefresh;
    }
    return placed;
}

} // namespace

int DesignViewFieldDrop(HWND window, int phase, FieldDragRecord *record, int *accept) {
    if (!record)
        return 0;
    switch (phase) {
    case kFieldDropLeft:
        EraseFrame(window, record);
        ShowDropLine(DropLine{}, record->image);
        return 0;
    case kFieldDropOver:
        if (!accept)
            return 0;
        *accept = 0;
        if (!DropsHere(window))
            return 0;
        Over(record, accept);
        return 1;
    case kFieldDrop:
        return DropsHere(window) ? Drop(window, record) : 0;
    default:
        return 0;
    }
}

bool FieldDropLineShown(RECT *line) {
    if (g_dropLine.shown && line)
        *line = g_dropLine.rect;
    return g_dropLine.shown;
}
