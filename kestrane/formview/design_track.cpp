// The design view's press, move and release.
#include "kestrane/formview/design_track.h"

#include <algorithm>
#include <memory>

#include "kestrane/formview/design_command.h"
#include "kestrane/formview/design_field_drop.h"
#include "kestrane/formview/design_flow.h"
#include "kestrane/formview/design_paste.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/design_services.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/design_view.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/viewhit.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/objects/area_paint.h"
#include "kestrane/objects/area_tracking.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/group_objects.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/row_slide.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/styles/fast_format.h"
#include "kestrane/styles/style_apply.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/scrolling.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/winmgr/app.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

constexpr uint32_t kKeysSynthetic = 0x8000;
constexpr uint32_t kSetRectMoved = 0x108;
constexpr uint16_t kAreaTopStrip = 1;
// The zoom divisor at which opening an editor zooms the view out first.
constexpr int32_t kZoomDivisorQuarter = 4;

POINT Logical(int32_t x, int32_t y) {
    POINT p{x, y};
    if (HDC dc = AppState().viewDC)
        DPtoLP(dc, &p, 1);
    return p;
}

// Where a drag may go: the whole page, every body width across.
RECT PageLimit() {
    const ViewData *v = View();
    if (!v)
        return RECT{};
    RECT r = v->pageRect;
    r.left = std::min<int32_t>(r.left, 0);
    r.top = std::min<int32_t>(r.top, 0);
    r.right += (v->bodyRect.right - v->bodyRect.left) * std::max(v->columnCount, 0);
    return r;
}

TrackingRequest Request(const RECT &bounds, const AreaRef &area) {
    DesignTrack &t = DesignTracking();
    TrackingRequest r{};
    r.bounds = bounds;
    r.area = area;
    r.point = t.lastPoint;
    r.keys = t.lastKeys & ~kKeysSynthetic;
    return r;
}

void Capture(HWND window) {
    if (window)
        SetCapture(window);
}

void Release(HWND window) {
    if (window && GetCapture() == window)
        ReleaseCapture();
}

void TrackCommandStates() {
    if (ViewServices().requestCommandStateUpdate)
        ViewServices().requestCommandStateUpdate();
}

// The group drag's outline: the selection's bounds inverted.
void DrawTrackingFrame(DesignObject *, const RECT &rect) {
    HDC dc = AppState().viewDC;
    if (!dc)
        return;
    const RECT r = DocRectToDevice(rect);
    const int saved = SaveDC(dc);
    HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    SelectObject(dc, pen);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    SetROP2(dc, R2_NOTXORPEN);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    RestoreDC(dc, saved);
    DeleteObject(pen);
}

void DriveTracker(uint32_t phase) {
    DesignTrack &t = DesignTracking();
    DesignObject *o = ObjectAt(t.trackedObject);
    TrackingRequest req = Request(t.trackRect, t.hitArea);
    if (t.templ.proc) {
        // A tool draws (its kind may equal an operation's number).
        SetAreaOriginFromRef(t.hitArea);
        SendObjectMessage(&t.templ, ObjMsgTrackCreate, phase, reinterpret_cast<uintptr_t>(&req));
        return;
    }
    switch (t.operation) {
    case kOpAreaSize:
        TrackAreaEdge(t.hitArea, t.lastPoint, phase);
        break;
    case kOpAreaEdge:
        TrackAreaMove(t.hitArea, t.lastPoint, phase);
        break;
    case kOpMoveOne:
        if (o) {
            SetAreaOriginFromRef(o->area);
            SendObjectMessage(o, ObjMsgTrackMove, phase, reinterpret_cast<uintptr_t>(&req));
        }
        break;
    case kOpSize:
        if (o) {
            SetAreaOriginFromRef(o->area);
            SendObjectMessage(o, ObjMsgTrackResize, phase, reinterpret_cast<uintptr_t>(&req));
        }
        break;
    case kOpMoveSeveral:
        TrackMove(DrawTrackingFrame, nullptr, req, phase, t.groupStart);
        break;
    case kOpRubberBand:
        TrackRubberBand(DrawTrackingFrame, nullptr, nullptr, req, phase);
        break;
    default:
        break;
    }
}

// The feedback drawn by the last move step, drawn once more: the first
// call removes it, the second puts it back.
void RedrawFeedback() {
    DesignTrack &t = DesignTracking();
    const CreateRecord &record = ProcessCreateRecord();
    if (record.phase != kTrackMove)
        return;
    const RECT r = record.rect;
    HDC dc = AppState().viewDC;
    const int old = dc ? SetROP2(dc, R2_NOTXORPEN) : 0;
    if (t.templ.proc)
        SendObjectMessage(&t.templ, ObjMsgDrawOutline, 0, reinterpret_cast<uintptr_t>(&r));
    else if (t.operation == kOpRubberBand || t.operation == kOpMoveSeveral)
        DrawTrackingFrame(nullptr, r);
    else if (DesignObject *o = ObjectAt(t.trackedObject))
        SendObjectMessage(o, ObjMsgDrawOutline, 0, reinterpret_cast<uintptr_t>(&r));
    if (dc && old)
        SetROP2(dc, old);
}

// The kind of the topmost (last in chain order) selected object; 0 when
// nothing is selected.
uint16_t TopmostSelectedKind() {
    const ObjectTableDescriptor *table = CurrentObjectTable();
    uint16_t guard = 0;
    for (uint16_t i = table ? table->lastObject : 0; i && guard <= table->highestIndex; ++guard) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        if (o->proc && o->selected)
            return uint16_t(SendObjectMessage(o, ObjMsgGetKind, 0, 0));
        i = o->prevObject;
    }
    return 0;
}

void StartOperation(HWND window, uint16_t op) {
    DesignTracking().operation = op;
    Capture(window);
    DriveTracker(kTrackBegin);
}

// The look the document's format painter holds (null while it is off).
const AFastFormatTempStyle *HeldFormat() {
    const DocumentData *d = Doc();
    return d ? static_cast<const AFastFormatTempStyle *>(d->formatPainter) : nullptr;
}

// A press on an object while a look is held: an object that takes a style
// gets it (one undo step) and is the selection; another one beeps.
void PaintFormatOntoObject(uint16_t index, const AFastFormatTempStyle *format) {
    DesignObject *o = ObjectAt(index);
    SetAreaOriginFromRef(o->area);
    if (!SendObjectMessage(o, ObjMsgCommandState, IDM_STYLE_DIALOG, 1)) {
        MessageBeep(MB_ICONHAND);
        return;
    }
    TrackCommandStates();
    SelectDesignObject(index, 0);
    SetUndoState(CopyObjectsToClipboard(kCopySelection, false), kUndoObjects);
    o = ObjectAt(index);
    if (!o)
        return;
    SetAreaOriginFromRef(o->area);
    SendObjectMessage(o, ObjMsgDrawHandles, 0, 0);
    SendObjectMessage(o, ObjMsgInvalidate, kInvalidateOuter, 0);
    SendObjectMessage(o, ObjMsgApplyStyle, uint32_t(kFastFormatStyleRef), reinterpret_cast<uintptr_t>(format));
    SendObjectMessage(o, ObjMsgInvalidate, kInvalidateOuter, 0);
    SendObjectMessage(o, ObjMsgDrawHandles, 0, 0);
    RequestPaletteUpdate(kPaletteForced, false);
}

// A press on empty space while a look is held: the area under the point
// takes it over its own attributes and is drawn again.
void PaintFormatOntoArea(HWND window, const POINT &p, const AFastFormatTempStyle *format) {
    AreaRef area{};
    if (!HitTestViewAreas(DevicePointToDoc(p.x, p.y), &area))
        return;
    auto record = std::make_unique<PanelContainer>();
    *record = PanelContainer{};
    if (!GetAreaAttributes(&area, record.get()))
        return;
    ApplyStyleVersionToContainer(*format, nullptr, record.get());
    SetAreaAttributes(&area, record.get());
    RECT limit{};
    GetAreaDragLimits(area, &limit);
    const RECT device = DocRectToDevice(limit);
    if (window)
        InvalidateRect(window, &device, TRUE);
}

// A report that shows its band names: a press on a name selects that
// band's area (the press then goes on as one on empty space).
bool PressOnBandName(ViewData *v, const POINT &p) {
    const DocumentData *d = Doc();
    if (!d || !(d->displayFlags & kDisplaySetting319) || (v->viewFlags & kViewKindMask) != kViewKindReport)
        return false;
    AreaRef band{};
    POINT at = p;
    if (!DrawAreaNameTags(AppState().viewDC, &at, &band))
        return false;
    DeselectAllObjects();
    if (const uint16_t entry = FindViewAreaEntry(v, band); entry || band.code == kAreaBody)
        SelectViewAreaEntry(v, entry, 1);
    return true;
}

// A press on empty space there moves the area whole.
bool PressMovesArea(HWND window, const POINT &p) {
    DesignTrack &t = DesignTracking();
    ViewData *v = View();
    AreaRef area{};
    const uint16_t entry = AreaMovedWholeAt(p, &area);
    if (!v || !entry)
        return false;
    if (v->selectedArea != entry) {
        DeselectAllObjects();
        SelectViewAreaEntry(v, uint16_t(entry - 1), 1);
        if (window)
            InvalidateRect(window, nullptr, TRUE);
    }
    t.hitArea = t.trackedArea = area;
    StartOperation(window, kOpAreaEdge);
    return true;
}

// The object a press lands on: the one under the point, or, while the
// frame of a chart active in place is dragged (operation 4), that chart.
uint16_t PressedObject(POINT p) {
    if (const uint16_t index = HitTestObjectAt(p.x, p.y))
        return index;
    return DesignTracking().operation == kOpChartFrame ? ChartActiveInDesign() : 0;
}

void PressWithPointer(HWND window, uint32_t keys) {
    DesignTrack &t = DesignTracking();
    ViewData *v = View();
    const POINT p = t.lastPoint;
    const bool onBandName = PressOnBandName(v, p);
    // An edge of the selected area sizes the area.
    if (!onBandName && v->selectedArea && HitTestAreaEdge(p.x, p.y)) {
        t.hitArea = t.trackedArea = GetSelectedAreaRef();
        StartOperation(window, kOpAreaSize);
        return;
    }
    int handle = 0;
    if (onBandName) {
        // Empty space below.
    } else if (uint16_t index = HitTestSelectionHandles(p.x, p.y, &handle); index && handle) {
        DesignObject *o = ObjectAt(index);
        // Drags work on the columns as shown; the release maps back.
        SetColumnMapping(1);
        GetSelectionBounds(&t.selectionBounds, nullptr, 0, nullptr);
        t.trackRect = DragLimitRect(kDragLimitSize, handle, o);
        t.trackedObject = index;
        t.trackedArea = t.hitArea = o->area;
        ProcessCreateRecord().phase = handle;
        StartOperation(window, kOpSize);
        return;
    } else if (const uint16_t index = PressedObject(p)) {
        DesignObject *o = ObjectAt(index);
        // A page of a continued text is selected alone and typed into at
        // once; it is never dragged.
        if (SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjContinuedText) {
            DeselectAllObjects();
            SelectDesignObject(index, 0);
            BeginObjectEdit(index);
            if (ViewServices().requestMenuBarRebuild)
                ViewServices().requestMenuBarRebuild();
            return;
        }
        if (const AFastFormatTempStyle *format = HeldFormat()) {
            PaintFormatOntoObject(index, format);
            return;
        }
        SetCursor(DesignCursor(kDesignCursorMove));
        const bool extend = keys & (MK_SHIFT | MK_CONTROL);
        if (!(o->selected && v->selectionCount >= 2 && !extend)) {
            if (!SelectDesignObject(index, keys & (MK_SHIFT | MK_CONTROL)))
                return;
        }
        SetColumnMapping(1);
        if (v->selectionCount >= 2) {
            GetSelectionBounds(&t.groupStart, nullptr, 0, nullptr);
            t.trackRect = PageLimit();
            t.hitArea = o->area;
            StartOperation(window, kOpMoveSeveral);
            return;
        }
        GetSelectionBounds(&t.selectionBounds, nullptr, 0, nullptr);
        t.trackRect = DragLimitRect(kDragLimitMove, 0, o);
        t.trackedObject = index;
        t.trackedArea = t.hitArea = o->area;
        StartOperation(window, kOpMoveOne);
        return;
    }
    // Empty space: with a look held the area takes it; else a rubber band,
    // except with shift (the selection stays).
    if (const AFastFormatTempStyle *format = HeldFormat()) {
        if (v->selectedArea)
            t.hitArea = GetSelectedAreaRef();
        PaintFormatOntoArea(window, p, format);
        return;
    }
    if (keys & MK_SHIFT)
        return;
    if (PressMovesArea(window, p))
        return;
    t.pressAreaEntry = v->selectedArea;
    if (!onBandName)
        DeselectAllObjects();
    if (window)
        UpdateWindow(window);
    t.dropPoint = DevicePointToDoc(p.x, p.y);
    t.trackRect = PageLimit();
    t.hitArea = AreaRef{};
    StartOperation(window, kOpRubberBand);
}

void PressWithTool(HWND window, uint16_t kind, uint32_t keys) {
    DesignTrack &t = DesignTracking();
    DeselectAllObjects();
    AreaRef area{};
    const POINT doc = DevicePointToDoc(t.lastPoint.x, t.lastPoint.y);
    if (!HitTestViewAreas(doc, &area) || area.code == kAreaBody || area.code == kAreaRowBlock)
        return;
    t.hitArea = area;
    t.trackRect = GetAreaRect(area);
    t.templ = DesignObject{};
    // Check boxes and radio buttons drawn by hand are drawn as their group,
    // which asks for its field and values at the end; a dropped field's
    // check box is made whole.
    const bool buttonGroup = (kind == ObjCheckBox || kind == ObjRadioTool) && !(keys & kKeysSynthetic);
    SetObjectKindProc(buttonGroup ? uint16_t(ObjCheckGroup) : kind, &t.templ);
    if (buttonGroup && kind == ObjRadioTool)
        t.templ.flags |= kGroupRadioButtons;
    SetAreaOriginFromRef(area);
    t.operation = kind;
    Capture(window);
    DriveTracker(kTrackBegin);
}

// A new object in a container's space of a document keeping its flow
// layout goes into that layout.
bool JoinsFlowLayout(const AreaRef &area) {
    return FlowLayoutActive() && (area.code == kAreaContainerBody || area.code == kAreaRowBlock);
}

// The column a dropped field opened in a flowing body gets its heading in
// the top strip when that strip is open: the field's name as a text in the
// strip's style, from the field's left edge to 640 short of its right, one
// line (and 640) high from the top of the strip's first heading (else the
// strip's top), never below the strip. It joins the selection and the flow.
void AddFlowHeading(const FlowList &list, uint16_t fieldIndex) {
    ViewData *v = View();
    PanelContainer *strip = StripContainer(v, kAreaTopStrip);
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    JoinFieldDescription field{};
    DesignObject *o = ObjectAt(fieldIndex);
    if (!v || (v->viewFlags & kViewNoStrips) || !o || !join ||
        !JoinDescribeField(join, DesignTracking().draggedField, &field))
        return;
    const AreaRef area{kAreaTopStrip, strip};
    const RECT stripRect = GetAreaRect(area);
    if (stripRect.bottom <= stripRect.top)
        return;
    SetAreaOriginFromRef(o->area);
    const RECT column = GetObjectRect(o);
    int32_t top = stripRect.top;
    for (const FlowEntry &e : list.entries)
        if (const DesignObject *heading = ObjectAt(e.index); heading && heading->area.code == kAreaTopStrip) {
            top = e.rect.top;
            break;
        }
    CreateRecord record = ProcessCreateRecord();
    record.rect = RECT{column.left, top, column.right - kFlowColumnTolerance,
                       top + ReferenceFontMetrics().tmHeight * CurrentZoomDivisor() + kFlowColumnTolerance};
    record.rect.bottom = std::min(record.rect.bottom, stripRect.bottom);
    if (record.rect.right <= record.rect.left || record.rect.bottom <= record.rect.top)
        return;
    DesignObject templ{};
    SetAreaOriginFromRef(area);
    if (!SetObjectKindProc(ObjText, &templ) || !templ.proc)
        return;
    TextCreate create{&record, field.name};
    if (!SendObjectMessage(&templ, ObjMsgCreate, kTextCreateWithText, reinterpret_cast<uintptr_t>(&create)))
        return;
    const uint16_t index = AddMadeObject(templ, area);
    if (!index)
        return;
    DesignObject *heading = ObjectAt(index);
    SetAreaOriginFromRef(area);
    if (strip && strip->styleRef != kNoStyleRef)
        SendObjectMessage(heading, ObjMsgApplyStyle, uint32_t(strip->styleRef), 0);
    SelectDesignObject(index, kSelectAdd);
    // Its font set again fits the text to its line.
    uint32_t font[6] = {};
    if (SendObjectMessage(heading, ObjMsgFont, kMsgQuery, reinterpret_cast<uintptr_t>(font)))
        SendObjectMessage(heading, ObjMsgFont, kMsgSet, reinterpret_cast<uintptr_t>(font));
    heading->areaWord |= kFlowObjectBit;
}

// Tools whose new object the user goes on to set up in the palette.
bool ShowsPaletteAfterDrawing(uint16_t kind) {
    return kind == ObjField || kind == ObjButton || kind == ObjPictPlus || kind == ObjCheckBox || kind == ObjRadioTool;
}

// True when an object was added.
bool ReleaseTool(HWND window, uint32_t keys) {
    DesignTrack &t = DesignTracking();
    SetAreaOriginFromRef(t.hitArea);
    const uint16_t kind = t.operation;
    bool added = false;
    t.operation = kOpNone;
    Release(window);
    TrackingRequest req = Request(t.trackRect, t.hitArea);
    const uint32_t flags = (keys & kKeysSynthetic) ? 0x44 : kTrackEnd;
    t.addedObject = 0;
    if (SendObjectMessage(&t.templ, ObjMsgTrackCreate, flags, reinterpret_cast<uintptr_t>(&req))) {
        if (window)
            UpdateWindow(window);
        // An object the user draws by hand ends the flow layout.
        if (DocumentData *d = Doc(); d && !(keys & kKeysSynthetic)) {
            d->stateFlags &= uint16_t(~kStateFlowLayout);
            GetApplication()->RequestIconStateUpdate();
        }
        const uint16_t index = AddDesignObject(t.templ, 0, t.hitArea);
        t.addedObject = index;
        // The table owns its kind data now; a full page took none of it.
        if (!index)
            SendObjectMessage(&t.templ, ObjMsgDestroy, 0, 0);
        t.templ = DesignObject{};
        added = index != 0;
        if (index) {
            SelectDesignObject(index, (keys & kKeysSynthetic) ? uint32_t(kSelectQuietly) : 0u);
            SetUndoState(HGLOBAL(), kUndoSelection); // undo removes what was drawn
            // A dropped field whose calculated value its area changes: the
            // drop refreshes the display once it ends.
            if ((keys & kKeysSynthetic) && IsCalcFieldObject(index))
                if (ViewData *v = View())
                    v->viewFlags2 |= kViewNeedsRefresh;
            if (DesignObject *o = ObjectAt(index); o && (keys & kKeysSynthetic) && JoinsFlowLayout(t.hitArea)) {
                // A field dropped into a flowing body makes room for itself
                // among the columns.
                o->areaWord |= kFlowObjectBit;
                if (FlowList *list = BuildFlowList(&t.hitArea, false)) {
                    FlowLayoutChange(list, kFlowMakeRoom, index, nullptr, nullptr);
                    AddFlowHeading(*list, index);
                    FreeFlowList(list);
                }
                if (window)
                    InvalidateRect(window, nullptr, TRUE);
            } else if (o) {
                SetAreaOriginFromRef(o->area);
                if (DesignDrawingState())
                    SendObjectMessage(o, ObjMsgPaint, kPaintDesign, 0);
                else
                    SendObjectMessage(o, ObjMsgInvalidate, kInvalidateOuter, 0);
                // A text drawn with the text tool is typed at once.
                if (SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjText && !(keys & kKeysSynthetic))
                    BeginObjectEdit(index);
            }
        }
        TrackCommandStates();
        if (added && !(keys & kKeysSynthetic) && ShowsPaletteAfterDrawing(kind)) {
            RequestPaletteUpdate(kPaletteShowHide, false);
            if (window)
                SetFocus(window);
        }
    } else if (t.templ.proc) {
        SendObjectMessage(&t.templ, ObjMsgDestroy, 0, 0);
        t.templ = DesignObject{};
    }
    LatchDesignTool(kPointerTool);
    return added;
}

// With the record's data shown, an object moved or sized changes where the
// objects below or right of it slide to: the document's slide list is made
// again, and the view repainted when the object itself slides.
void AfterPlacedWithData(uint16_t index) {
    if (DesignDrawingState() || !FormViewServices().rebuildSlideList)
        return;
    FormViewServices().rebuildSlideList();
    DesignObject *o = ObjectAt(index);
    if (o && (SendObjectMessage(o, ObjMsgGetFlags, 0, 0) & kSlideBits))
        if (HWND window = AppState().currentViewWindow)
            InvalidateRect(window, nullptr, TRUE);
}

// Moves the tracked object to rect (absolute), in whichever area it lands.
bool ApplyMove(uint16_t index, const RECT &rect) {
    DesignObject *o = ObjectAt(index);
    if (!o)
        return false;
    SetAreaOriginFromRef(o->area);
    SendObjectMessage(o, ObjMsgDrawHandles, 0, 0);
    SendObjectMessage(o, ObjMsgInvalidate, kInvalidateOuter, 0);
    PlaceRequest q{&rect, o->area};
    const bool placed = SendObjectMessage(o, ObjMsgPlaceInArea, 0, reinterpret_cast<uintptr_t>(&q)) != 0;
    if (placed) {
        SetAreaOriginFromRef(q.area);
        SendObjectMessage(o, ObjMsgAreaRef, kMsgSet, reinterpret_cast<uintptr_t>(&q.area));
        o->area = q.area;
        SendObjectMessage(o, ObjMsgInvalidate, kInvalidateOuter, 0);
    }
    SendObjectMessage(o, ObjMsgDrawHandles, 0, 0);
    return placed;
}

void ApplyResize(uint16_t index, const RECT &rect) {
    DesignObject *o = ObjectAt(index);
    if (!o)
        return;
    SetAreaOriginFromRef(o->area);
    SendObjectMessage(o, ObjMsgDrawHandles, 0, 0);
    SendObjectMessage(o, ObjMsgInvalidate, kInvalidateOuter, 0);
    SendObjectMessage(o, ObjMsgSetRect, kSetRectMoved, reinterpret_cast<uintptr_t>(&rect));
    SendObjectMessage(o, ObjMsgInvalidate, kInvalidateOuter, 0);
    SendObjectMessage(o, ObjMsgDrawHandles, 0, 0);
}

// Every selected object moved by the offset, each into its own area.
void MoveSelection(int32_t dx, int32_t dy) {
    if (!dx && !dy)
        return;
    VisitSelectedObjects([dx, dy](uint16_t i, DesignObject *o) {
        RECT r = GetObjectRect(o);
        OffsetRect(&r, dx, dy);
        ApplyMove(i, r);
    });
}

// How a panel dragged whole moves among its kind: to the place the
// rectangle names without record data; with the data shown a band goes one
// place up or down when its new top lies more than half its height above or
// below where it was shown, and stays (*stays set) within that; a side panel
// takes the next place across.
int PanelMoveStep(const AreaRef &area, const RECT &rect, bool *stays) {
    *stays = false;
    if (DesignDrawingState())
        return 0;
    const PanelEntry *panel = FindContainerPanel(area.container, area.code);
    if (!panel || !(panel->flags & (kPanelTop | kPanelBottom)))
        return 1;
    const int32_t shown = GetAreaRect(area).top;
    const int32_t half = (rect.bottom - rect.top) / 2;
    if (rect.top < shown - half)
        return -1;
    if (rect.top > shown + half)
        return 1;
    *stays = true;
    return 0;
}

// The place of a panel among its container's entries; -1 when it has none.
int PanelPlace(const AreaRef &area) {
    const PanelEntry *panel = area.container ? FindContainerPanel(area.container, area.code) : nullptr;
    return panel ? int(panel - area.container->panels) : -1;
}

// A panel that took another place groups the records shown with the data
// otherwise: the found set is sorted again for the view's groups and the
// display rebuilt from where the document stood, then the area under the
// release point (the moved panel) is selected again.
void AfterPanelTookOtherPlace(HWND window) {
    if (window)
        InvalidateRect(window, nullptr, TRUE);
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !v || DesignDrawingState())
        return;
    const PagePosition top{d->currentPage, d->pagePositionWord, d->pageOffsetX, d->pageOffsetY};
    SelectViewAreaEntry(v, 0, 0);
    if (RecordViewServices().sortForViewSummaries)
        RecordViewServices().sortForViewSummaries();
    if (ViewServices().refreshViewDisplay)
        ViewServices().refreshViewDisplay();
    ScrollViewToPage(&top, 1, 1);
    AreaRef area{};
    const POINT at = DevicePointToDoc(DesignTracking().lastPoint.x, DesignTracking().lastPoint.y);
    if (const uint16_t entry = HitTestViewAreas(at, &area))
        SelectViewAreaEntry(v, uint16_t(entry - 1), 1);
}

// A rubber band that selected nothing selects the area under the release
// point (not the body), else the area it started in.
void SelectAreaAfterEmptyBand() {
    DesignTrack &t = DesignTracking();
    ViewData *v = View();
    if (!v)
        return;
    AreaRef area{};
    const POINT doc = DevicePointToDoc(t.lastPoint.x, t.lastPoint.y);
    uint16_t entry = HitTestViewAreas(doc, &area);
    if (!entry || area.code == kAreaBody)
        entry = t.pressAreaEntry;
    if (entry && !(area.code == kAreaBody && !DesignDrawingState()))
        SelectViewAreaEntry(v, uint16_t(entry - 1), 1);
    t.pressAreaEntry = 0;
}

// True when the operation changed the layout itself (not through the flow
// of a body's columns).
bool ReleasePointer(HWND window) {
    DesignTrack &t = DesignTracking();
    const uint16_t op = t.operation;
    bool changed = false;
    t.operation = kOpNone;
    Release(window);
    TrackingRequest req = Request(t.trackRect, t.hitArea);
    DesignObject *o = ObjectAt(t.trackedObject);
    switch (op) {
    case kOpAreaSize:
    case kOpAreaEdge:
        if (const RECT *r = op == kOpAreaSize ? TrackAreaEdge(t.hitArea, t.lastPoint, kAreaTrackEnd)
                                              : TrackAreaMove(t.hitArea, t.lastPoint, kAreaTrackEnd)) {
            const RECT rect = *r;
            bool stays = false;
            t.applying = op;
            // A panel moved whole takes another place among its kind.
            if (op == kOpAreaEdge && (t.hitArea.code & kPanelCodeBit)) {
                const int step = PanelMoveStep(t.hitArea, rect, &stays);
                if (!stays) {
                    const int before = PanelPlace(t.hitArea);
                    MovePanelInList(t.hitArea, rect, step);
                    if (PanelPlace(t.hitArea) != before)
                        AfterPanelTookOtherPlace(window);
                }
            } else {
                SetAreaRect(t.hitArea, rect);
            }
            t.applying = kOpNone;
            changed = !stays;
            TrackCommandStates();
        }
        if (window)
            InvalidateRect(window, nullptr, TRUE);
        break;
    case kOpMoveOne:
        if (o) {
            SetAreaOriginFromRef(o->area);
            const auto *moved = reinterpret_cast<const CreateRecord *>(
                SendObjectMessage(o, ObjMsgTrackMove, kTrackEnd, reinterpret_cast<uintptr_t>(&req)));
            SetColumnMapping(0);
            const RECT before = GetObjectRect(o);
            if (moved && ColumnsToView(moved->rect).left != before.left &&
                MoveFlowColumns(ColumnsToView(moved->rect))) {
                TrackCommandStates();
            } else if (moved) {
                const RECT now = ColumnsToView(moved->rect);
                HGLOBAL former = now.left == before.left && now.top == before.top
                                     ? HGLOBAL()
                                     : CopyObjectsToClipboard(kCopySelection, false);
                if (now.left == before.left && now.top == before.top) {
                    // Not moved.
                } else if (ApplyMove(t.trackedObject, now)) {
                    changed = true;
                    AfterPlacedWithData(t.trackedObject);
                    // A calculated value may read its new area differently.
                    if (IsCalcFieldObject(t.trackedObject))
                        RefreshAfterChartUndo();
                } else {
                    if (former)
                        GlobalFree(former);
                    former = HGLOBAL();
                    // Refused: it stays where it was.
                    if (DesignObject *back = ObjectAt(t.trackedObject)) {
                        SetAreaOriginFromRef(back->area);
                        SendObjectMessage(back, ObjMsgSetRect, 0, reinterpret_cast<uintptr_t>(&before));
                    }
                }
                if (former)
                    SetUndoState(former, kUndoObjects);
                TrackCommandStates();
            }
        }
        break;
    case kOpSize:
        if (o) {
            SetAreaOriginFromRef(o->area);
            const auto *sized = reinterpret_cast<const CreateRecord *>(
                SendObjectMessage(o, ObjMsgTrackResize, kTrackEnd, reinterpret_cast<uintptr_t>(&req)));
            SetColumnMapping(0);
            if (sized && RectHasExtent(sized->rect)) {
                const RECT r = ColumnsToView(sized->rect);
                SetUndoState(CopyObjectsToClipboard(kCopySelection, false), kUndoObjects);
                // A column of a flowing body widens as one and pushes the
                // columns to its right.
                FlowList *flow = IsContainerFlowObject(t.trackedObject) ? BuildFlowList(nullptr, false) : nullptr;
                if (flow)
                    FlowLayoutChange(flow, kFlowResize, t.trackedObject, &r, nullptr);
                else
                    ApplyResize(t.trackedObject, r);
                changed = !flow;
                if (!flow)
                    AfterPlacedWithData(t.trackedObject);
                FreeFlowList(flow);
                TrackCommandStates();
            }
        }
        break;
    case kOpMoveSeveral:
        SetColumnMapping(0);
        if (const CreateRecord *moved = TrackMove(DrawTrackingFrame, nullptr, req, kTrackEnd, t.groupStart)) {
            if (moved->rect.left != t.groupStart.left && MoveFlowColumns(moved->rect)) {
                TrackCommandStates();
                break;
            }
            if (moved->rect.left != t.groupStart.left || moved->rect.top != t.groupStart.top)
                SetUndoState(CopyObjectsToClipboard(kCopySelection, false), kUndoObjects);
            MoveSelection(moved->rect.left - t.groupStart.left, moved->rect.top - t.groupStart.top);
            changed = true;
            TrackCommandStates();
        }
        break;
    case kOpRubberBand: {
        const CreateRecord *band = TrackRubberBand(DrawTrackingFrame, nullptr, nullptr, req, kTrackEnd);
        ViewData *v = View();
        if (band && RectHasExtent(band->rect)) {
            const RECT r = band->rect;
            SelectObjectsInRect(r);
        }
        if (v && !v->selectionCount)
            SelectAreaAfterEmptyBand();
        if (window)
            InvalidateRect(window, nullptr, TRUE);
        break;
    }
    default:
        break;
    }
    SetColumnMapping(0);
    t.trackedObject = 0;
    return changed;
}

} // namespace

uint16_t AreaMovedWholeAt(const POINT &p, AreaRef *out) {
    ViewData *v = View();
    AreaRef area{};
    const uint16_t entry = v ? HitTestViewAreas(DevicePointToDoc(p.x, p.y), &area) : 0;
    if (!entry || !area.container)
        return 0;
    const bool ownFrame = area.container->layout & kLayoutRepeating;
    const bool selected = v->selectedArea == entry;
    if (area.code != kAreaRowBlock && !(selected && ((area.code & kPanelCodeBit) || ownFrame)))
        return 0;
    if (out)
        *out = area;
    return entry;
}

DesignTrack &DesignTracking() {
    static DesignTrack track;
    return track;
}

void LatchDesignTool(uint16_t command) {
    DesignTracking().tool = command;
    if (FormViewServices().toolLatched)
        FormViewServices().toolLatched(command);
}

void InstallDesignTrackingServices() {
    // Only while a tracked area's rectangle is applied do the area calls
    // see the tracking mode (an edge drag sizes a container's body).
    ObjectServices().trackingMode = [] { return int(DesignTracking().applying); };
}

void DesignViewButtonDown(HWND window, int32_t x, int32_t y, uint32_t keys) {
    DesignTrack &t = DesignTracking();
    t.lastPoint = Logical(x, y);
    t.lastKeys = keys & ~0x4000u;
    if (!View() || !Doc())
        return;
    if ((keys & MK_CONTROL) && t.operation == kOpNone) {
        // Control works on areas only: objects are never moved by it. What
        // the last operation left to undo ends with a new press.
        LatchDesignTool(kPointerTool);
        ClearUndoState();
        // An edge of the selected area sizes it.
        if (View()->selectedArea && HitTestAreaEdge(t.lastPoint.x, t.lastPoint.y)) {
            t.hitArea = t.trackedArea = GetSelectedAreaRef();
            StartOperation(window, kOpAreaSize);
            RequestPaletteUpdate(kPaletteForced, false);
            return;
        }
        AreaRef area{};
        const POINT doc = DevicePointToDoc(t.lastPoint.x, t.lastPoint.y);
        const uint16_t entry = HitTestViewAreas(doc, &area);
        if (entry && area.code != kAreaBody) {
            DeselectAllObjects();
            SelectViewAreaEntry(View(), uint16_t(entry - 1), 1);
            if (window)
                InvalidateRect(window, nullptr, TRUE);
            if (window)
                UpdateWindow(window);
            // A container with its own frame and a panel move whole.
            const bool ownFrame = area.container && (area.container->layout & kLayoutRepeating);
            if (area.code == kAreaRowBlock || ownFrame || (area.code & kPanelCodeBit)) {
                t.hitArea = t.trackedArea = area;
                StartOperation(window, kOpAreaEdge);
            }
        }
        // The body under the record's data is no area to work on.
        if (!entry || area.code != kAreaBody || DesignDrawingState())
            RequestPaletteUpdate(kPaletteForced, false);
        return;
    }
    if (AppState().viewSwitch)
        return;
    t.trackedArea = AreaRef{};
    t.dropPoint = POINT{};
    ClearUndoState();
    // The next paste lands where the user last clicked.
    SetPastePoint(DevicePointToDoc(t.lastPoint.x, t.lastPoint.y));
    if (window)
        SetTimer(window, kAutoScrollTimer, kAutoScrollDelay, nullptr);
    const uint16_t kind = GetToolObjectKind(t.tool | (keys & kKeysSynthetic));
    // The text tool on a text types into it.
    if (kind == ObjText)
        if (const uint16_t hit = HitTestObjectAt(t.lastPoint.x, t.lastPoint.y);
            hit && SendObjectMessage(ObjectAt(hit), ObjMsgGetKind, 0, 0) == ObjText) {
            if (window)
                KillTimer(window, kAutoScrollTimer);
            LatchDesignTool(kPointerTool);
            // The press places the caret of the opened editor (not when the
            // opening zoomed the view out).
            const bool zoomedOut = Doc()->zoomDivisor == kZoomDivisorQuarter;
            if (BeginObjectEdit(hit) && !zoomedOut) {
                EditMouseMessage press{window, WM_LBUTTONDOWN, keys & ~uint32_t(MK_RBUTTON | kKeysSynthetic),
                                       MAKELPARAM(x, y)};
                SendObjectMessage(ObjectAt(hit), ObjMsgEditMouse, 0, reinterpret_cast<uintptr_t>(&press));
            }
            TrackCommandStates();
            return;
        }
    if (kind == ObjSelection)
        PressWithPointer(window, keys);
    else
        PressWithTool(window, kind, keys);
    if (t.operation == kOpNone && window)
        KillTimer(window, kAutoScrollTimer);
}

void DesignViewMouseMove(HWND window, int32_t x, int32_t y) {
    (void)window;
    DesignTrack &t = DesignTracking();
    t.lastPoint = Logical(x, y);
    if (t.operation == kOpNone || t.operation == kOpChartFrame)
        return;
    DriveTracker(kTrackMove);
}

void DesignViewButtonUp(HWND window, int32_t x, int32_t y, uint32_t keys) {
    DesignTrack &t = DesignTracking();
    if (window)
        KillTimer(window, kAutoScrollTimer);
    t.lastPoint = Logical(x, y);
    AApplication *app = GetApplication();
    if (t.operation == kOpNone || t.busy) {
        Release(window);
        if (t.operation == kOpNone) {
            LatchDesignTool(kPointerTool);
            app->newObjectPending = 0;
        }
        return;
    }
    t.busy = 1;
    // A page of a continued text is never moved or sized: what the press
    // started ends with nothing applied, its outline taken away.
    if (!t.templ.proc && TopmostSelectedKind() == ObjContinuedText) {
        RedrawFeedback();
        SetColumnMapping(0);
        t.operation = kOpNone;
        t.trackedObject = 0;
        Release(window);
        t.busy = 0;
        if (app->newObjectPending) {
            app->newObjectPending = 0;
            RequestPaletteUpdate(kPaletteForced, true);
        }
        return;
    }
    // The palette is brought up to date in any case; it is refreshed when
    // the layout changed, else only when the selection did.
    bool changed = false, added = false;
    if (t.templ.proc)
        added = ReleaseTool(window, keys);
    else
        changed = ReleasePointer(window);
    t.operation = kOpNone;
    Release(window);
    // The strip objects' flow flags follow what the release changed.
    FreeFlowList(BuildFlowList(nullptr, true));
    const uint16_t code = changed ? kPaletteForced : kPaletteRecompute;
    RequestPaletteUpdate(code, false);
    if (ViewServices().requestMenuBarRebuild)
        ViewServices().requestMenuBarRebuild();
    t.busy = 0;
    // What the release changed (an object moved or sized, an area sized or
    // moved) is a change of the document: leaving it asks to save it.
    if ((added || changed) && ViewServices().markJoinChanged)
        ViewServices().markJoinChanged();
    if ((added || changed) && ViewLifeServices().notifyOleDocumentChanged)
        ViewLifeServices().notifyOleDocumentChanged();
    // The request above did nothing while a new object was pending.
    if (app->newObjectPending) {
        app->newObjectPending = 0;
        RequestPaletteUpdate(code, true);
    }
}

void AutoScrollTimer(HWND window) {
    DesignTrack &t = DesignTracking();
    if (!window || t.operation == kOpNone) {
        if (window)
            KillTimer(window, kAutoScrollTimer);
        return;
    }
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    RECT client{};
    GetClientRect(window, &client);
    InflateRect(&client, -2, -2);
    if (PtInRect(&client, p))
        return;
    if (t.operation == kOpAreaSize || t.operation == kOpAreaEdge) {
        // The area trackers scroll the view themselves.
        const POINT at = Logical(p.x, p.y);
        if (t.operation == kOpAreaSize)
            TrackAreaEdge(t.hitArea, at, kAreaTrackAutoScroll);
        else
            TrackAreaMove(t.hitArea, at, kAreaTrackAutoScroll);
        return;
    }
    // The content moves under the feedback: it is taken away first and
    // drawn again over the scrolled view.
    RedrawFeedback();
    if (p.y < client.top)
        SendMessageA(window, WM_VSCROLL, SB_LINEUP, 0);
    else if (p.y >= client.bottom)
        SendMessageA(window, WM_VSCROLL, SB_LINEDOWN, 0);
    if (p.x < client.left)
        SendMessageA(window, WM_HSCROLL, SB_LINEUP, 0);
    else if (p.x >= client.right)
        SendMessageA(window, WM_HSCROLL, SB_LINEDOWN, 0);
    UpdateWindow(window);
    RedrawFeedback();
}
