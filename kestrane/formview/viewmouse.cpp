// Mouse buttons in browse views (see viewmouse.h).
#include "kestrane/formview/viewmouse.h"

#include <new>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/fieldhit.h"
#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/report_scroll.h"
#include "kestrane/formview/taborder.h"
#include "kestrane/formview/viewhit.h"
#include "kestrane/formview/viewscroll.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dropfiles.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kActivateFlags = 16;
constexpr uintptr_t kClickSlot = 2;
constexpr uint32_t kClickCompleted = 2;
constexpr uint32_t kMacroEventObject = 21, kMacroEventZoom = 20;

struct MouseState {
    uint16_t pressed = 0; // the object pressed and captured
    // The pressed object's record (a copy) and the container of its row.
    AJoinRecord *pressedRecord = nullptr;
    PanelContainer *pressedContainer = nullptr;
    uint16_t clicked = 0;       // the object that took the focus by a click
    uint16_t firstHit = 0;      // the first object under the current press
    bool pressedInside = false; // the pointer is over the pressed object
    bool doubleClick = false;
};
MouseState &State() {
    static MouseState state;
    return state;
}

bool InPreview(const DocumentData *d) { return (d->stateFlags & kStatePreview) || (d->modeWord & kModePreview); }

// The client point in view-DC units.
POINT ViewPoint(int32_t x, int32_t y) {
    POINT p{x, y};
    if (HDC dc = AppState().viewDC)
        DPtoLP(dc, &p, 1);
    return p;
}

bool HandlesScriptEvent(uint16_t index, int32_t event) {
    const FormViewHooks &h = FormViewServices();
    return h.objectHandlesScriptEvent && h.objectHandlesScriptEvent(index, event);
}

// The event of the object at index, with the point (view-DC units) made
// relative to the object's rectangle in those units (message 5, 0x40).
constexpr uint32_t kBoundsInDeviceUnits = 0x40;
void RaiseObjectEvent(uint16_t index, int32_t event, POINT at, WPARAM keys) {
    const FormViewHooks &h = FormViewServices();
    DesignObject *o = ObjectAt(index);
    if (!o || !h.raiseObjectScriptEvent || !HandlesScriptEvent(index, event))
        return;
    SetAreaOriginFromRef(o->area);
    RECT r{};
    SendObjectMessage(o, ObjMsgGetBounds, kBoundsInDeviceUnits, reinterpret_cast<uintptr_t>(&r));
    h.raiseObjectScriptEvent(index, event, at.x - r.left, at.y - r.top, int32_t(keys));
}

// An object reacts to clicks through its click macro or a script's click
// or mouse-down handler; a page button always does (it turns the pages).
bool ReactsToClicks(DesignObject *o, uint16_t index) {
    return SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjPageButton ||
           SendObjectMessage(o, ObjMsgMacroSlot, kMsgQuery, kClickSlot) >= 1 ||
           HandlesScriptEvent(index, kObjectEventClick) || HandlesScriptEvent(index, kObjectEventMouseDown);
}

void RecordMacro(uint32_t kind, uint32_t command, int32_t number) {
    const RecordViewHooks &h = RecordViewServices();
    if (h.isMacroRecording && h.recordMacroEvent && h.isMacroRecording())
        h.recordMacroEvent(kind, command, number);
}

// The field of the hit takes the focus; the press goes on to its new edit
// window. True when the field took it.
bool ClickIntoField(HWND window, RecordInstance *hit, int32_t x, int32_t y, WPARAM keys) {
    DesignObject *o = ObjectAt(hit->objectIndex);
    if (!o)
        return false;
    int32_t message = 0;
    const int32_t show = ReactsToClicks(o, hit->objectIndex) ? 0 : 1;
    if (!CheckFieldEditable(hit->fieldId, static_cast<AJoinRecord *>(hit->record), show, &message))
        return false;
    // The selection is left alone: the press handed on places the caret.
    if (!ActivateFieldAtHit(hit, kEditNoSelect))
        return false;
    DocumentData *d = Doc();
    if (!d || d->focusObject != hit->objectIndex)
        return false;
    if ((o = ObjectAt(hit->objectIndex)) != nullptr) {
        EditMouseMessage press{window, WM_LBUTTONDOWN, keys, MAKELPARAM(x, y)};
        SendObjectMessage(o, ObjMsgEditMouse, 0, reinterpret_cast<uintptr_t>(&press));
    }
    State().clicked = hit->objectIndex;
    return true;
}

void ForgetPressedRecord(MouseState &s) {
    s.pressedRecord = static_cast<AJoinRecord *>(FreeIfSet(s.pressedRecord));
    s.pressedContainer = nullptr;
}

// A button-like object is pressed: it shows pressed and the view captures
// the mouse until the release. The record of its row goes with it.
void PressObject(HWND window, const RecordInstance &hit) {
    MouseState &s = State();
    if (DesignObject *o = ObjectAt(hit.objectIndex)) {
        UpdateWindow(window);
        s.pressed = hit.objectIndex;
        s.pressedInside = true;
        ForgetPressedRecord(s);
        if (hit.record) {
            s.pressedRecord = CopyOfRecord(static_cast<AJoinRecord *>(hit.record));
            s.pressedContainer = hit.container;
        }
        SendObjectMessage(o, ObjMsgDrawFocus, 1, 0);
        SetCapture(window);
    }
}

// The row kept for the find code (ClickedRowRecord).
struct ClickedRow {
    AJoinRecord *record = nullptr;
    PanelContainer *container = nullptr;
    uint32_t view = 0; // the handle of the view data it was clicked in
};

} // namespace

uint16_t LastClickedObject() { return State().clicked; }

AJoinRecord *ClickedRowRecord(PanelContainer **container) {
    const auto *row = static_cast<const ClickedRow *>(AppState().savedFindRecord);
    if (!row || !row->record || row->view != AppState().currentViewDataHandle.Value())
        return nullptr;
    if (container)
        *container = row->container;
    return row->record;
}

void ForgetClickedRowRecord(AJoin *join) {
    auto *row = static_cast<ClickedRow *>(AppState().savedFindRecord);
    if (!row || (join && row->record && row->record->join != join))
        return;
    if (AppState().masterRecord == row->record)
        AppState().masterRecord = nullptr;
    FreeIfSet(row->record);
    delete row;
    AppState().savedFindRecord = nullptr;
}

void KeepClickedRowRecord(AJoinRecord *record, PanelContainer *container) {
    ForgetClickedRowRecord();
    if (!record || !container || !container->parent)
        return;
    auto *row = new (std::nothrow) ClickedRow;
    if (!row)
        return;
    row->record = CopyOfRecord(record);
    row->container = container;
    row->view = AppState().currentViewDataHandle.Value();
    if (!row->record) {
        delete row;
        return;
    }
    AppState().savedFindRecord = row;
    // The row's record is also the view data's master record, which a
    // worksheet showing the view deletes in its place.
    AppState().masterRecord = row->record;
}

namespace {

// A field entry option that keeps dropped files off the field.
constexpr uint32_t kFieldOptNoFileDrop = 0x400;

// Whether the hit is a picture field that may be changed in its record.
bool PictureFieldTakesFile(const RecordInstance &hit, int showRefusal) {
    DesignObject *o = ObjectAt(hit.objectIndex);
    if (!o || !hit.fieldId || hit.fieldId == kFieldNone || SendObjectMessage(o, ObjMsgGetKind, 0, 0) != ObjPictPlus)
        return false;
    int32_t message = 0;
    return CheckFieldEditable(hit.fieldId, static_cast<AJoinRecord *>(hit.record), showRefusal, &message) != 0;
}

} // namespace

int CanDropFileAt(HWND window, HDROP drop) {
    POINT point{};
    DragQueryPoint(drop, &point);
    DocumentData *d = Doc();
    if (!d || !(d->modeWord & kModeRecordsShown) || (d->modeWord & (kModeDesign | kModeFind)))
        return 0;
    if (HWND main = AppState().mainFrame)
        MapWindowPoints(main, window, &point, 1);
    const POINT at = ViewPoint(point.x, point.y);
    if (!EndFocusFieldEdit(0))
        return 0;
    ClearMarkedRecords(1);
    RecordInstance hit{};
    hit.objectIndex = kHitFromTop;
    int answer = 0;
    if (HitTestFieldAt(window, at.x, at.y, &hit, nullptr) && PictureFieldTakesFile(hit, 0)) {
        AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
        const AFieldEntry *entry = join ? JoinGetField(join, hit.fieldId) : nullptr;
        answer = entry && !(entry->options & kFieldOptNoFileDrop) ? 1 : 0;
    }
    FreeIfSet(hit.record);
    return answer;
}

int DropFileOnField(HWND window, HDROP drop) {
    char name[MAX_PATH + 1] = "";
    POINT point{};
    const bool named = DragQueryFileA(drop, 0, name, sizeof name) > 0;
    const bool inside = DragQueryPoint(drop, &point);
    DragFinish(drop);
    if (!named || !inside || !GetWindowDocumentData(window))
        return 0;
    ActivateDocumentWindow(window);
    DocumentData *d = Doc();
    if (!d || (d->modeWord & (kModeDesign | kModeFind)) || !(d->modeWord & kModeRecordsShown) || InPreview(d) ||
        d->zoomDivisor != kZoomHundredPercent)
        return 0;
    const POINT at = ViewPoint(point.x, point.y);
    if (!EndFocusFieldEdit(0))
        return 0;
    int taken = 0;
    RecordInstance hit{};
    hit.objectIndex = kHitFromTop;
    // The first field under the point takes the file, or nothing does.
    while (HitTestFieldAt(window, at.x, at.y, &hit, nullptr)) {
        DesignObject *o = ObjectAt(hit.objectIndex);
        if (!o || !hit.fieldId || hit.fieldId == kFieldNone) {
            hit.record = FreeIfSet(hit.record);
            continue;
        }
        const RecordViewHooks &h = RecordViewServices();
        if (PictureFieldTakesFile(hit, 1) && ActivateFieldAtHit(&hit, 0) && (d = Doc()) != nullptr &&
            d->focusObject == hit.objectIndex && h.importPictureFile)
            taken = h.importPictureFile(name);
        break;
    }
    FreeIfSet(hit.record);
    RequestViewRefreshes();
    return taken;
}

int ChooseFromFieldListBox(HWND window, HWND control) {
    DocumentData *d = Doc();
    if (!d || (d->modeWord & kModeDesign) || !control)
        return 1;
    const auto index = uint16_t(GetPropA(control, kObjectProperty).Value());
    DesignObject *o = ObjectAt(index);
    if (!o || !o->proc || FieldListBoxWindow(o) != control)
        return 1;
    if (d->focusObject != index) {
        // The list box stands over the field's value: its middle hits it.
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(HWND(), window, reinterpret_cast<POINT *>(&r), 2);
        const POINT at = ViewPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        bool taken = false;
        RecordInstance hit{};
        hit.objectIndex = kHitFromTop;
        while (HitTestFieldAt(window, at.x, at.y, &hit, nullptr)) {
            if (hit.objectIndex == index) {
                int32_t message = 0;
                taken = CheckFieldEditable(hit.fieldId, static_cast<AJoinRecord *>(hit.record), 1, &message) &&
                        ActivateFieldAtHit(&hit, kEditNoSelect) && (d = Doc()) != nullptr && d->focusObject == index;
                break;
            }
            hit.record = FreeIfSet(hit.record);
        }
        FreeIfSet(hit.record);
        o = ObjectAt(index);
        d = Doc();
        if (!taken || !d || !o || !o->proc) {
            if (o && o->proc && d)
                ShowValueInListBox(control, FieldValueText(o, static_cast<AJoinRecord *>(d->editState.record)));
            return 1;
        }
        State().clicked = index;
    }
    SetAreaOriginFromRef(o->area);
    SendObjectMessage(o, ObjMsgListChoice, 0, reinterpret_cast<uintptr_t>(d->editState.record));
    RequestViewRefreshes();
    return 1;
}

int ViewButtonDown(HWND window, int32_t x, int32_t y, int doubleClick, WPARAM keys) {
    MouseState &s = State();
    s.pressed = s.clicked = s.firstHit = 0;
    ForgetPressedRecord(s);
    s.doubleClick = doubleClick != 0;
    if (!GetWindowDocumentData(window))
        return 0;
    ActivateDocumentWindow(window);
    DocumentData *d = Doc();
    if (!d || (d->modeWord & kModeDesign))
        return 0;
    const bool find = d->modeWord & kModeFind;
    const POINT at = ViewPoint(x, y);
    bool handled = false;
    if (d->zoomDivisor == kZoomHundredPercent && (!InPreview(d) || find)) {
        if (!EndFocusFieldEdit(0))
            return 0;
        if (!(keys & (MK_SHIFT | MK_CONTROL))) {
            // A plain press starts afresh: the marks go. With Shift or Ctrl
            // they stay, for the press to add to them.
            ClearMarkedRecords(1);
            RecordInstance hit{};
            hit.objectIndex = kHitFromTop;
            while (!handled && HitTestFieldAt(window, at.x, at.y, &hit, nullptr)) {
                const uint16_t index = hit.objectIndex;
                if (!s.firstHit) {
                    s.firstHit = index;
                    RecordMacro(kMacroEventObject, 0, GetTabOrderNumber(index));
                }
                if (!find)
                    RaiseObjectEvent(index, kObjectEventMouseDown, at, keys);
                DesignObject *o = ObjectAt(index);
                if (o && hit.fieldId && hit.fieldId != kFieldNone) {
                    if (ClickIntoField(window, &hit, x, y, keys)) {
                        RaiseObjectEvent(index, kObjectEventGotFocus, at, keys);
                        handled = true;
                    } else {
                        // A report's row is picked still when its field
                        // takes no edit.
                        handled = find || !ReportPagesShown();
                    }
                } else if (o && !find && !SendObjectMessage(o, ObjMsgOption1, kMsgQuery, 0) &&
                           ReactsToClicks(o, index)) {
                    PressObject(window, hit);
                    handled = true;
                }
                hit.record = FreeIfSet(hit.record);
            }
            FreeIfSet(hit.record);
        }
        // A press that no object took picks the report row under it.
        if (!handled && !find)
            handled = PickReportRow(at.x, at.y, keys) != 0;
    } else if (!(keys & MK_CONTROL) && !IsLargestZoom(d->zoomDivisor)) {
        // Preview, or a zoom other than 100 %: the view zooms in about the
        // point.
        RecordMacro(kMacroEventZoom, IDM_ZOOM_IN, 0);
        ZoomAtPoint(NextZoomInDivisor(d->zoomDivisor), at);
        handled = true;
    }
    RequestViewRefreshes();
    return handled ? 1 : 0;
}

void RaiseObjectMouseEvent(uint16_t index, int32_t event, int32_t x, int32_t y, WPARAM keys) {
    RaiseObjectEvent(index, event, ViewPoint(x, y), keys);
}

void ViewButtonUp(HWND window, int32_t x, int32_t y, WPARAM keys) {
    MouseState &s = State();
    const uint16_t pressed = s.pressed;
    const bool doubleClick = s.doubleClick;
    s.pressed = 0;
    s.doubleClick = false;
    if (!pressed)
        return;
    if (GetCapture() == window)
        ReleaseCapture();
    DesignObject *o = ObjectAt(pressed);
    if (!o || !o->proc) {
        ForgetPressedRecord(s);
        return;
    }
    const POINT at = ViewPoint(x, y);
    SetAreaOriginFromRef(o->area);
    s.pressedInside = SendObjectMessage(o, ObjMsgHitTest, 0, PackHitPoint(at.x, at.y)) != 0;
    // The object shows released either way; only a release over it clicks.
    SendObjectMessage(o, ObjMsgDrawFocus, 0, 0);
    if (s.pressedInside)
        KeepClickedRowRecord(s.pressedRecord, s.pressedContainer);
    ForgetPressedRecord(s);
    if (s.pressedInside && (o = ObjectAt(pressed)) != nullptr) {
        SendObjectMessage(o, ObjMsgRunMacro, kClickCompleted, reinterpret_cast<uintptr_t>(CurrentRecord()));
        RaiseObjectEvent(pressed, kObjectEventMouseUp, at, keys);
        RaiseObjectEvent(pressed, doubleClick ? kObjectEventDoubleClick : kObjectEventClick, at, keys);
    }
    s.pressedInside = false;
}

namespace {

// The front-most OLE object (kinds 101 and 110) under the point; 0 when
// none. OLE objects take no focus by a click: a double click opens them.
uint16_t OleObjectAt(const POINT &at) {
    ObjectTableDescriptor *table = CurrentObjectTable();
    for (uint16_t i = table ? table->lastObject : 0; i; i = ObjectAt(i) ? ObjectAt(i)->prevObject : 0) {
        DesignObject *o = ObjectAt(i);
        if (!o || !o->proc)
            continue;
        const ObjectResult kind = SendObjectMessage(o, ObjMsgGetKind, 0, 0);
        if (kind != ObjOleObj && kind != ObjOleCtl)
            continue;
        SetAreaOriginFromRef(o->area);
        if (SendObjectMessage(o, ObjMsgHitTest, 0, PackHitPoint(at.x, at.y)))
            return i;
    }
    return 0;
}

} // namespace

void DoubleClickEvent(HWND, int32_t x, int32_t y, WPARAM keys) {
    uint16_t clicked = State().clicked;
    if (!clicked)
        clicked = OleObjectAt(ViewPoint(x, y));
    if (DesignObject *o = clicked ? ObjectAt(clicked) : nullptr) {
        SendObjectMessage(o, ObjMsgActivate, kActivateFlags, reinterpret_cast<uintptr_t>(CurrentRecord()));
        RaiseObjectEvent(clicked, kObjectEventDoubleClick, ViewPoint(x, y), keys);
    }
}

void ViewMouseMove(HWND window, int32_t x, int32_t y, WPARAM keys) {
    DocumentData *d = Doc();
    ObjectTableDescriptor *table = CurrentObjectTable();
    if (!d || (d->modeWord & kModeDesign) || !table || !GetWindowDocumentData(window))
        return;
    // The first object of the drawing order under the pointer that a
    // script listens to gets the move.
    const POINT at = ViewPoint(x, y);
    for (uint16_t i = table->firstObject; i && i < table->records.size(); i = table->records[i].nextObject) {
        DesignObject *o = &table->records[i];
        if (!o->proc || !HandlesScriptEvent(i, kObjectEventMouseMove))
            continue;
        SetAreaOriginFromRef(o->area);
        if (SendObjectMessage(o, ObjMsgHitTest, 0, PackHitPoint(at.x, at.y))) {
            RaiseObjectEvent(i, kObjectEventMouseMove, at, keys);
            return;
        }
    }
}

void PreviewZoomOut(HWND window, int32_t x, int32_t y) {
    if (!GetWindowDocumentData(window))
        return;
    ActivateDocumentWindow(window);
    DocumentData *d = Doc();
    if (!d || !InPreview(d) || (d->modeWord & kModeFind) || IsSmallestZoom(d->zoomDivisor))
        return;
    RecordMacro(kMacroEventZoom, IDM_ZOOM_OUT, 0);
    ZoomAtPoint(NextZoomOutDivisor(d->zoomDivisor), ViewPoint(x, y));
}
