// DesignViewDispatch and its small handlers: painting, the cursor, keys,
// double and right clicks, cancel mode and the commands of this view.
#include "kestrane/formview/design_view.h"

#include <algorithm>

#include "kestrane/formview/design_arrange.h"
#include "kestrane/formview/design_clipformat.h"
#include "kestrane/formview/design_command.h"
#include "kestrane/formview/design_common.h"
#include "kestrane/formview/design_field_drop.h"
#include "kestrane/formview/design_paste.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/design_services.h"
#include "kestrane/formview/design_track.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/formview/viewdispatch.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/objects/area_paint.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/winmgr/winhooks.h"
#include "outside/kstrdax/palette.h"
#include "platform/gdi/gdi.h"
#include "platform/res/resource.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "zvsqry01/join.h"

namespace {

constexpr UINT kMsgSyntheticDown = 1059;
constexpr UINT kMsgSyntheticUp = 1060;
constexpr uint16_t kModeTabOrderShown = 0x0008;
constexpr uint32_t kActivateFromClick = 8;
constexpr uint32_t kKeysMask = ~0x4000u;
constexpr uint16_t kViewRepeatingPanels = 0x0010;
constexpr UINT kCmdPanelProperties = 4507, kCmdContainerProperties = 4509;
// The object being edited in place takes the focus (message 19).
constexpr uint16_t kObjMsgTakeFocus = 19;
// An object's control asks for its colours (message 23: flags the DC,
// data the control).
constexpr uint16_t kObjMsgControlColours = 23;
// The property of a control that names the design object owning it.
constexpr char kOwnerObjectProperty[] = "IsFSObject";

bool TabOrderShown() {
    const DocumentData *d = Doc();
    return d && (d->modeWord & kModeTabOrderShown);
}

POINT Logical(LPARAM lParam) {
    POINT p{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
    if (HDC dc = AppState().viewDC)
        DPtoLP(dc, &p, 1);
    return p;
}

int Paint(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
    if (!DesignDrawingState()) {
        const int handled = ViewWindowDispatch(window, message, wParam, lParam, result);
        BroadcastObjectsEnter(1);
        AppState().viewSwitch = 0;
        return handled;
    }
    PAINTSTRUCT ps{};
    BeginPaint(window, &ps);
    // The objects draw on the view's own DC (its mapping is the view's);
    // the paint record's DC goes back to EndPaint untouched.
    PAINTSTRUCT onView = ps;
    onView.hdc = AppState().viewDC;
    const HPALETTE previous = SelectFramePalette(onView.hdc);
    PaintDesignView(onView);
    if (previous)
        RP_SelectPalette(onView.hdc, previous, FALSE);
    EndPaint(window, &ps);
    DropStrayFieldListBoxes(window);
    AppState().viewSwitch = 0;
    return 1;
}

// The language module's cursor of each drawing tool (0: none).
int ToolCursor(uint16_t kind) {
    switch (kind) {
    case ObjText:
        return 31;
    case ObjRect:
    case ObjOleCtl:
        return 29;
    case ObjEllipse:
        return 24;
    case ObjRoundRect:
        return 30;
    case ObjLine:
        return 26;
    case ObjChart:
        return 32;
    case ObjField:
        return 25;
    case ObjCheckBox:
        return 23;
    case ObjPictPlus:
        return 27;
    case ObjButton:
        return 22;
    case ObjRadioTool:
        return 28;
    default:
        return 0;
    }
}

int DesignViewSetCursor(HWND window, HWND under, UINT hit) {
    if (under != window || hit != HTCLIENT)
        return 0;
    // A long operation's hourglass stays whatever lies under the pointer.
    if (ShouldShowWaitCursor()) {
        SetCursor(LoadCursorA(HINSTANCE(), IDC_WAIT));
        return 1;
    }
    // The chart active in place chooses its own cursor.
    if (IsChartActiveInDesign())
        return 1;
    const uint16_t kind = GetToolObjectKind(DesignTracking().tool);
    LPCSTR cursor = IDC_ARROW;
    int own = 0; // a cursor of the language module, before the system's
    const DocumentData *d = Doc();
    if (kind != ObjSelection) {
        own = ToolCursor(kind);
        cursor = IDC_CROSS;
    } else if (d && d->formatPainter) {
        own = kDesignCursorLookHeld;
    } else {
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(window, &p);
        if (HDC dc = AppState().viewDC)
            DPtoLP(dc, &p, 1);
        int handle = 0;
        const ViewData *v = View();
        if (const int edge = v && v->selectedArea ? HitTestAreaEdge(p.x, p.y) : 0) {
            cursor = (edge == kEdgeTop || edge == kEdgeBottom) ? IDC_SIZENS : IDC_SIZEWE;
        } else if (HitTestSelectionHandles(p.x, p.y, &handle) && handle) {
            cursor = (handle == 1 || handle == 4) ? IDC_SIZENWSE : IDC_SIZENESW;
        } else if (const uint16_t index = HitTestObjectAt(p.x, p.y)) {
            const DesignObject *o = ObjectAt(index);
            if (o && o->selected)
                own = kDesignCursorMove;
        } else if (AreaMovedWholeAt(p, nullptr)) {
            own = kDesignCursorMove;
        }
    }
    SetCursor(own ? DesignCursor(own) : LoadCursorA(HINSTANCE(), cursor));
    return 1;
}

// A right double click asks for the properties of the area under it: a
// panel's from the view, a container's from the main frame.
void RightDoubleClick(HWND window, LPARAM lParam) {
    ViewData *v = View();
    if (TabOrderShown() || !window || !v)
        return;
    const POINT p = Logical(lParam);
    DesignTracking().lastPoint = p;
    AreaRef area{};
    const uint16_t entry = HitTestViewAreas(DevicePointToDoc(p.x, p.y), &area);
    if (!entry || !area.container)
        return;
    const HWND frame = AppState().mainFrame;
    if (area.code & kPanelCodeBit) {
        SelectViewAreaEntry(v, uint16_t(entry - 1), 1);
        SendMessageA(window, WM_COMMAND, kCmdPanelProperties, 0);
        return;
    }
    if (area.code != kAreaContainerBody && area.code != kAreaRowBlock)
        return;
    const bool ownFrame = area.container->layout & kLayoutRepeating;
    if ((v->viewFlags & kViewRepeatingPanels) && !ownFrame) {
        DeselectAllObjects();
        if (frame)
            SendMessageA(frame, WM_COMMAND, IDM_CONTEXT_1504, 0);
        return;
    }
    SelectViewAreaEntry(v, uint16_t(entry - 1), 1);
    if (frame)
        SendMessageA(frame, WM_COMMAND, ownFrame ? kCmdContainerProperties : IDM_CONTEXT_1504, 0);
}

void DesignViewDoubleClick(HWND window, LPARAM lParam) {
    const DocumentData *d = Doc();
    if (TabOrderShown() || !d || d->editState.editObjectIndex)
        return;
    const POINT p = Logical(lParam);
    DesignTracking().lastPoint = p;
    const uint16_t index = HitTestObjectAt(p.x, p.y);
    if (!index) {
        // Nothing there: the palette follows the view, and the area is
        // asked as a right double click asks it.
        RequestPaletteUpdate(kPaletteShowHide, true);
        RightDoubleClick(window, lParam);
        return;
    }
    DeselectAllObjects();
    SelectDesignObject(index, 0);
    // What the object's own editor changes can be undone.
    SetUndoState(CopyObjectsToClipboard(kCopySelection, false), kUndoObjects);
    if (DesignObject *o = ObjectAt(index)) {
        SetAreaOriginFromRef(o->area);
        POINT at = p;
        SendObjectMessage(o, ObjMsgActivate, kActivateFromClick, reinterpret_cast<uintptr_t>(&at));
    }
    if (window)
        UpdateWindow(window);
    if (ViewServices().requestCommandStateUpdate)
        ViewServices().requestCommandStateUpdate();
}

// A right press drops a picked-up format and selects what is under the
// pointer as a left click would.
void DesignViewRightButton(HWND window, LPARAM lParam) {
    if (TabOrderShown() || !window)
        return;
    if (FormViewServices().resetStyleSheetState)
        FormViewServices().resetStyleSheetState();
    SendMessageA(window, WM_LBUTTONDOWN, MK_RBUTTON, lParam);
    SendMessageA(window, WM_LBUTTONUP, MK_RBUTTON, lParam);
    LatchDesignTool(kCmdPointerTool);
}

// The focus goes to the object edited in place when it takes it, else to
// the view window.
void FocusToEditedObject(HWND window, WPARAM wParam) {
    DocumentData *d = Doc();
    DesignObject *o = d && d->editState.editObjectIndex ? ObjectAt(d->editState.editObjectIndex) : nullptr;
    if (o && o->proc) {
        SetAreaOriginFromRef(o->area);
        if (SendObjectMessage(o, kObjMsgTakeFocus, uint32_t(wParam), reinterpret_cast<uintptr_t>(&d->editState)))
            return;
    }
    if (window && GetFocus() != window)
        SetFocus(window);
}

bool IsMouseMessage(UINT m) { return m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK; }

// The band around an active chart's edge that drags its frame: 1280
// document units outside and inside the chart's rectangle.
constexpr int32_t kChartFrameBand = 1280;
constexpr uint16_t kObjMsgWindowMessage = 94;

// The pre-filter of a chart active in place: the mouse's messages (and the
// cursor's) over the chart go to the chart; its frame band and the
// selection handles stay the view's. 1 when the message was dealt with.
int ChartPreFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
    DesignTrack &t = DesignTracking();
    const bool mouse = IsMouseMessage(message) && message != WM_RBUTTONDOWN && message != WM_RBUTTONUP;
    if (t.operation != kOpNone || !(mouse || message == WM_SETCURSOR))
        return 0;
    const uint16_t chart = ChartActiveInDesign();
    DesignObject *o = chart ? ObjectAt(chart) : nullptr;
    if (!o)
        return 0;
    POINT p = t.lastPoint;
    if (message == WM_SETCURSOR) {
        GetCursorPos(&p);
        ScreenToClient(window, &p);
        if (HDC dc = AppState().viewDC)
            DPtoLP(dc, &p, 1);
    }
    LPCSTR cursor = nullptr;
    int own = 0;
    bool forward = true;
    int handle = 0;
    HitTestSelectionHandles(p.x, p.y, &handle);
    if (handle) {
        cursor = (handle == 1 || handle == 4) ? IDC_SIZENWSE : IDC_SIZENESW;
        forward = false;
    } else {
        SetAreaOriginFromRef(o->area);
        const RECT r = GetObjectRect(o);
        const RECT outer = DocRectToDevice(RECT{r.left - kChartFrameBand, r.top - kChartFrameBand,
                                                r.right + kChartFrameBand, r.bottom + kChartFrameBand});
        const RECT inner = DocRectToDevice(RECT{r.left + kChartFrameBand, r.top + kChartFrameBand,
                                                r.right - kChartFrameBand, r.bottom - kChartFrameBand});
        const auto inside = [&](const RECT &b) {
            return p.x >= std::min(b.left, b.right) && p.x < std::max(b.left, b.right) &&
                   p.y >= std::min(b.top, b.bottom) && p.y < std::max(b.top, b.bottom);
        };
        if (!inside(outer)) {
            cursor = IDC_ARROW;
        } else if (!inside(inner)) {
            own = kDesignCursorMove;
            forward = false;
            if (message == WM_LBUTTONDOWN)
                t.operation = kOpChartFrame;
        }
    }
    if (message == WM_SETCURSOR && (cursor || own)) {
        SetCursor(own ? DesignCursor(own) : LoadCursorA(HINSTANCE(), cursor));
        *result = 1;
        return 1;
    }
    if (!forward)
        return 0;
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    if (!SendObjectMessage(o, kObjMsgWindowMessage, 0, reinterpret_cast<uintptr_t>(&m)))
        return 0;
    if (message == WM_LBUTTONDOWN)
        RequestPaletteUpdate(kPaletteContents, false);
    return 1;
}

} // namespace

uint16_t ChartActiveInDesign() {
    const auto palette = FormViewServices().openChartOfPalette;
    const uint16_t index = palette ? palette() : 0;
    const DocumentData *d = Doc();
    if (!index || !View() || !d || !(d->modeWord & kModeDesign) || DesignDrawingState())
        return 0;
    DesignObject *o = ObjectAt(index);
    return o && o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjChart ? index : 0;
}

bool IsChartActiveInDesign() { return ChartActiveInDesign() != 0; }

HCURSOR DesignCursor(int id) {
    const HMODULE module = AppState().languageModule;
    if (module && FindResourceA(module, MAKEINTRESOURCEA(id), RT_CURSOR))
        return LoadCursorA(module, MAKEINTRESOURCEA(id));
    // A program without its language module: the nearest system cursor.
    return LoadCursorA(HINSTANCE(), id == kDesignCursorMove       ? IDC_SIZEALL
                                    : id == kDesignCursorLookHeld ? IDC_ARROW
                                                                  : IDC_CROSS);
}

int ObjectControlColor(HDC dc, HWND child, LRESULT *result) {
    const auto index = child ? uint16_t(GetPropA(child, kOwnerObjectProperty).Value()) : uint16_t(0);
    DesignObject *o = index ? ObjectAt(index) : nullptr;
    if (!o || !o->proc)
        return 0;
    SetAreaOriginFromRef(o->area);
    *result = LRESULT(SendObjectMessage(o, kObjMsgControlColours, uint32_t(dc.Value()), uintptr_t(child.Value())));
    return 1;
}

void DesignViewKey(HWND window, UINT key, int down) {
    ViewData *v = View();
    if (!down) {
        // The nudged objects' places show in the palette.
        if (key >= VK_LEFT && key <= VK_DOWN)
            RequestPaletteUpdate(kPaletteContents, false);
        return;
    }
    if (key == VK_DELETE) {
        ClearSelection();
        return;
    }
    if (key < VK_LEFT || key > VK_DOWN || !v || !v->selectionCount)
        return;
    RECT bounds{};
    GetSelectionBounds(&bounds, nullptr, 0, nullptr);
    DesignTracking().selectionBounds = bounds;
    if (ViewServices().requestCommandStateUpdate)
        ViewServices().requestCommandStateUpdate();
    // One screen pixel, in document units.
    const int32_t step = PixelsToDocUnits(1) > 0 ? PixelsToDocUnits(1) : kDocUnitsPerPixel;
    int32_t dx = 0, dy = 0;
    switch (key) {
    case VK_LEFT:
        dx = -step;
        break;
    case VK_UP:
        dy = -step;
        break;
    case VK_RIGHT:
        dx = step;
        break;
    default:
        dy = step;
        break;
    }
    RECT moved = bounds;
    OffsetRect(&moved, dx, dy);
    AreaRef topLeft{}, bottomRight{};
    if (!HitTestViewAreas(POINT{moved.left, moved.top}, &topLeft) || topLeft.code == kAreaBody ||
        !HitTestViewAreas(POINT{moved.right, moved.bottom}, &bottomRight))
        return;
    VisitSelectedObjects([dx, dy](uint16_t, DesignObject *o) {
        SendObjectMessage(o, ObjMsgDrawHandles, 0, 0);
        SendObjectMessage(o, ObjMsgInvalidate, kInvalidateOuter, 0);
        POINT offset{dx, dy};
        SendObjectMessage(o, ObjMsgOffset, 0, reinterpret_cast<uintptr_t>(&offset));
        SendObjectMessage(o, ObjMsgInvalidate, kInvalidateOuter, 0);
        SendObjectMessage(o, ObjMsgDrawHandles, 0, 0);
    });
    (void)window;
}

int IsActiveDesignView() {
    const AppStateBlock &st = AppState();
    const HWND view = st.currentViewWindow;
    if (TabOrderShown() || !view || !IsWindow(view))
        return 0;
    return HWND::FromValue(uint32_t(GetPropA(view, kViewWindowProperty).Value())) == st.activeViewWindow;
}

void DesignViewCancelMode(HWND window) {
    EndActiveObjectEdit();
    if (!window)
        return;
    SendMessageA(window, WM_COMMAND, IDM_END_FIELD_DRAG, 0);
    if (DesignTracking().busy)
        return;
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    DesignViewButtonUp(window, p.x, p.y, 0);
}

int DesignViewDispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
    BroadcastObjectsEnter(1);
    DesignTrack &t = DesignTracking();
    if (IsMouseMessage(message)) {
        t.lastPoint = Logical(lParam);
        t.lastKeys = uint32_t(wParam) & kKeysMask;
    }
    *result = 0;
    if (ChartPreFilter(window, message, wParam, lParam, result))
        return 1;
    if (t.busy &&
        (message == WM_CANCELMODE || IsMouseMessage(message) || (message >= WM_KEYDOWN && message <= WM_DEADCHAR)))
        return 0;
    const int32_t x = int16_t(LOWORD(lParam)), y = int16_t(HIWORD(lParam));
    switch (message) {
    case WM_PAINT:
        return Paint(window, message, wParam, lParam, result);
    case WM_CANCELMODE:
        DesignViewCancelMode(window);
        return 0;
    case WM_SETCURSOR: {
        const int set = DesignViewSetCursor(window, HWND::FromValue(uint32_t(wParam)), LOWORD(lParam));
        *result = set;
        return set;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (wParam == VK_ESCAPE && message == WM_KEYDOWN && t.operation != kOpNone)
            DesignViewCancelMode(window);
        else
            DesignViewKey(window, UINT(wParam), message == WM_KEYDOWN);
        return message == WM_KEYDOWN && wParam == VK_DELETE;
    case WM_CHAR:
        if (wParam == 8 || wParam == 46) {
            ClearSelection();
            return 1;
        }
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return ObjectControlColor(HDC::FromValue(uint32_t(wParam)), HWND::FromValue(uint32_t(lParam)), result);
    case WM_COMMAND:
        return DesignViewCommand(window, LOWORD(wParam), HWND::FromValue(uint32_t(lParam)), HIWORD(wParam), result);
    case WM_TIMER:
        if (wParam == kAutoScrollTimer) {
            AutoScrollTimer(window);
            return 1;
        }
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (DesignDrawingState()) {
            if (message == WM_HSCROLL)
                ScrollDesignHorizontally(window, LOWORD(wParam), int16_t(HIWORD(wParam)));
            else
                ScrollDesignVertically(window, LOWORD(wParam), int16_t(HIWORD(wParam)));
            return 1;
        }
        return ViewWindowDispatch(window, message, wParam, lParam, result);
    case WM_SIZE:
        SizeDesignView(window, wParam, lParam, result);
        return 1;
    case WM_MOUSEMOVE:
        DesignViewMouseMove(window, x, y);
        return 1;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case kMsgSyntheticDown:
        if (!IsActiveDesignView() || (t.operation != kOpNone && t.operation != kOpChartFrame))
            return 1;
        t.singleSelection = SingleSelectedObject();
        DesignViewButtonDown(window, x, y, uint32_t(wParam) | (message == kMsgSyntheticDown ? 0x8000u : 0u));
        return 1;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case kMsgSyntheticUp: {
        const uint16_t before = ChartActiveInDesign();
        DesignViewButtonUp(window, x, y, uint32_t(wParam) | (message == kMsgSyntheticUp ? 0x8000u : 0u));
        // A release that made a chart active in place gives the chart the
        // press it missed and then the release itself.
        const uint16_t now = message == WM_MBUTTONUP ? 0 : ChartActiveInDesign();
        if (now && now != before) {
            RequestPaletteUpdate(kPaletteContents, false);
            MSG m{};
            m.hwnd = window;
            m.message = message == WM_LBUTTONUP ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
            m.wParam = wParam;
            m.lParam = lParam;
            SendObjectMessage(ObjectAt(now), kObjMsgWindowMessage, 0, reinterpret_cast<uintptr_t>(&m));
            m.message = message;
            SendObjectMessage(ObjectAt(now), kObjMsgWindowMessage, 0, reinterpret_cast<uintptr_t>(&m));
        }
        // The right button's release opens the context menu of what it
        // selected (a watched document window shows it before this).
        if (message == WM_RBUTTONUP && !TabOrderShown() && WindowHooks().showViewContextMenu)
            WindowHooks().showViewContextMenu();
        return 1;
    }
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        DesignViewDoubleClick(window, lParam);
        return 1;
    case WM_RBUTTONDOWN:
        DesignViewRightButton(window, lParam);
        return 1;
    case WM_RBUTTONDBLCLK:
        RightDoubleClick(window, lParam);
        return 1;
    case WM_SETFOCUS:
        FocusToEditedObject(window, wParam);
        return 0;
    case WM_DESTROY:
    case WM_KILLFOCUS:
        // Losing the focus or the window ends a drag as cancel mode does.
        if (t.operation != kOpNone)
            DesignViewCancelMode(window);
        return 0;
    case kMsgOleDrop:
        return DesignViewOleDropFeedback(window, reinterpret_cast<OleDropRecord *>(lParam), result);
    case kMsgFieldDrag: {
        auto *record = reinterpret_cast<FieldDragRecord *>(lParam);
        int accept = 0;
        switch (wParam) {
        case kFieldDragQuery:
            DesignViewFieldDrop(window, kFieldDropOver, record, &accept);
            *result = accept;
            break;
        case kFieldDragDrop:
            DesignViewFieldDrop(window, kFieldDrop, record, nullptr);
            break;
        default: // the drag left the view or ended
            DesignViewFieldDrop(window, kFieldDropLeft, record, nullptr);
            break;
        }
        return 1;
    }
    default:
        return 0;
    }
}

void InstallDesignViewServices() {
    InstallDesignSelectionServices();
    InstallDesignTrackingServices();
    InstallDesignPasteServices();
    ViewLifeServices().designViewDispatch = DesignViewDispatch;
    ViewServices().clearUndoState = ClearUndoState;
    ViewServices().freeDocumentUndo = FreeDocumentUndo;
    ViewLifeServices().copyPageObjects = CopyPageObjects;
    ViewLifeServices().pastePageObjects = PastePageObjects;
    FormViewServices().currentTool = [] { return DesignTracking().tool; };
    // A field dropped from the field list: its type picks the object.
    FormViewServices().draggedFieldType = [] {
        auto *join = static_cast<AJoin *>(AppState().currentJoin);
        const uint32_t field = DesignTracking().draggedField;
        return join && field ? int(JoinGetFieldType(join, field)) : 0;
    };
    ObjectServices().currentToolKind = [] { return GetToolObjectKind(0); };
    ObjectServices().commonValueFrom = CommonValueFrom;
}
