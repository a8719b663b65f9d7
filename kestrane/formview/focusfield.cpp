// The focus field: activating, placing and ending its edit (see
// focusfield.h).
#include "kestrane/formview/focusfield.h"

#include <string>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/panelrows.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/report_scroll.h"
#include "kestrane/formview/taborder.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/formview/viewscroll.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/scrolling.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kBoundsDevice = 0x40, kBoundsMarked = 32;
constexpr uint32_t kInvalidateFocusBox = kBoundsDevice | kInvalidateOuter;
// Main frame window word 12, bit 0: the frame wants message 26 after an
// edit ends.
constexpr int kMainFrameEditWord = 12;
constexpr UINT kFrameEditEnded = 26;

void Pane(int pane) {
    if (RecordViewServices().updateStatusPane)
        RecordViewServices().updateStatusPane(pane);
}

// The data of the edit messages: the document's current record.
uintptr_t EditState(DocumentData *d) { return reinterpret_cast<uintptr_t>(d->editState.record); }

// Whether the field belongs to a related table without a record in the
// row.
bool EmptyRelatedRow(AJoinRecord *record, FieldID field) {
    const TableID table = FieldTable(field);
    if (IsPseudoTable(table) || table == record->mainTable)
        return false;
    const JoinRecordPartHead *p = JoinRecordPart(record, table);
    if (p && p->state == kPartNotLoaded)
        FetchTablePart(record, table);
    return TableRecordAbsent(record, table);
}

// The view's client area redrawn where objects ask for it.
void RepaintChangedObjects() {
    HWND window = AppState().currentViewWindow;
    if (!window)
        return;
    RECT client{};
    GetClientRect(window, &client);
    if (HDC dc = AppState().viewDC)
        DPtoLP(dc, reinterpret_cast<POINT *>(&client), 2);
    PaintViewObjects(client, InvalidateObjectCallback, 0, 0);
}

} // namespace

// The object's own area becomes the area origin (a form shows one row of
// each container, so the object's area is its instance's). A report's page
// shows the object in every row: the origin is that of its instance in the
// row the document's placement names, when the page shows it.
DesignObject *FocusTarget(uint16_t index) {
    DesignObject *o = ObjectAt(index);
    if (!o || !o->proc)
        return nullptr;
    SetAreaOriginFromRef(o->area);
    DocumentData *d = Doc();
    if (!d || !d->instancePlacement.page || !ReportPagesShown())
        return o;
    const Placement at = d->instancePlacement;
    PanelContainer *container = d->focusContainer ? d->focusContainer : ViewRootContainer(View());
    POINT origin{};
    bool found = false;
    VisitReportPageObjects(at.page, nullptr, [&](uint16_t i, DesignObject *, RecordInstance &instance) {
        if (i != index || instance.container != container || instance.placement.x != at.x ||
            instance.placement.y != at.y)
            return true;
        origin = *GetAreaOrigin();
        found = true;
        return false;
    });
    if (found)
        SetAreaOrigin(&origin);
    return ObjectAt(index);
}

RecordInstance CurrentRecordInstance() {
    RecordInstance r{};
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !v)
        return r;
    r.record = d->editState.record;
    r.container = d->focusContainer ? d->focusContainer : static_cast<PanelContainer *>(v->rootContainer);
    if (d->instancePlacement.page) {
        r.placement = d->instancePlacement;
    } else {
        RECT content{};
        GetViewContentRect(0, &content);
        r.placement = Placement{1, 1, content.left, content.top};
    }
    r.objectIndex = d->focusObject;
    r.fieldId = d->focusFieldId;
    r.areaCode = d->focusAreaCode ? d->focusAreaCode : kAreaContainerBody;
    return r;
}

void NotifyTabStopFocus(uint16_t index) {
    DesignObject *o = index ? ObjectAt(index) : nullptr;
    if (!o || !o->proc)
        return;
    const auto kind = uint16_t(SendObjectMessage(o, ObjMsgGetKind, 0, 0));
    if (kind == ObjButton || kind == ObjField)
        return;
    SendObjectMessage(o, ObjMsgDrawFocus, 0, 0);
    SendObjectMessage(o, ObjMsgToggleMark, 0, 0);
}

int EndFocusFieldEdit(int drop) {
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !v)
        return 1;
    if (v->viewFlags & kViewKindWorksheet) {
        if (ViewLifeServices().endGridEdit)
            ViewLifeServices().endGridEdit(v->gridObject);
        return 1;
    }
    int result = 1;
    const uint16_t old = d->focusObject;
    if (old) {
        DesignObject *o = FocusTarget(old);
        // The value before the edit ends, for a script that hears changes.
        const FormViewHooks &h = FormViewServices();
        const bool hearsChange = o && h.objectHandlesScriptEvent && h.raiseObjectScriptEvent &&
                                 h.objectHandlesScriptEvent(old, kEventFieldChange);
        const std::string before = hearsChange ? ObjectTextOf(o, 0, CurrentRecord()) : std::string();
        if (o && SendObjectMessage(o, ObjMsgEdit, drop ? kEditEndDrop : kEditEnd, EditState(d))) {
            // The text is not accepted: the field keeps its edit.
            if ((o = FocusTarget(old)) != nullptr)
                SendObjectMessage(o, ObjMsgEdit, kEditShowAgain, EditState(d));
            Pane(kPaneMarked);
            return 0;
        }
        d = Doc();
        if (!d)
            return 1;
        if (HasPendingChange(CurrentRecord()))
            result = 2;
        // The value the field stored is shown in the box.
        if ((o = FocusTarget(old)) != nullptr)
            SendObjectMessage(o, ObjMsgInvalidate, kInvalidateFocusBox, 0);
        RepaintChangedObjects();
        if (ViewServices().requestMenuBarRebuild)
            ViewServices().requestMenuBarRebuild();
        d = Doc();
        if (d) {
            // The keys go back to the view once the control is gone.
            if (HWND w = AppState().currentViewWindow; w && d->focusEditWindow && !IsWindow(d->focusEditWindow))
                SetFocus(w);
            d->focusEditWindow = HWND();
            d->focusObject = 0;
        }
        // The object's script hears that its value changed and that it
        // lost the focus.
        if ((o = FocusTarget(old)) != nullptr && hearsChange && ObjectTextOf(o, 0, CurrentRecord()) != before)
            h.raiseObjectScriptEvent(old, kEventFieldChange, 0, 0, 0);
        if (h.objectHandlesScriptEvent && h.raiseObjectScriptEvent && FocusTarget(old) &&
            h.objectHandlesScriptEvent(old, kEventLostFocus))
            h.raiseObjectScriptEvent(old, kEventLostFocus, 0, 0, 0);
        if ((o = FocusTarget(old)) != nullptr && SendObjectMessage(o, ObjMsgTestMark, 0, 0)) {
            SendObjectMessage(o, ObjMsgDrawFocus, 0, 0);
            SendObjectMessage(o, ObjMsgToggleMark, 0, 0);
            if (SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjText && AppState().currentViewWindow) {
                RECT r{};
                SendObjectMessage(o, ObjMsgGetBounds, kBoundsMarked | kBoundsDevice, reinterpret_cast<uintptr_t>(&r));
                InvalidateRect(AppState().currentViewWindow, &r, TRUE);
            }
        }
    }
    if (HWND main = AppState().mainFrame; main && (GetWindowLongPtrA(main, kMainFrameEditWord) & 1))
        PostMessageA(main, kFrameEditEnded, 0, 0);
    Pane(kPaneMarked);
    return result;
}

namespace {

// The focus target of index scrolled into sight; false when it has gone.
bool ScrollFocusTargetIntoSight(uint16_t index) {
    DesignObject *o = FocusTarget(index);
    if (!o)
        return false;
    RECT r{};
    SendObjectMessage(o, ObjMsgGetBounds, kBoundsDevice, reinterpret_cast<uintptr_t>(&r));
    const Placement topLeft = ViewPointToPlacement(r.left, r.top);
    const Placement bottomRight = ViewPointToPlacement(r.right, r.bottom);
    ScrollViewToPlacement(topLeft, &bottomRight, 0, 0);
    SendObjectMessage(FocusTarget(index), ObjMsgGetBounds, 0, reinterpret_cast<uintptr_t>(&r));
    EnsureXVisible(r.left);
    return true;
}

} // namespace

int ShowFocusField() {
    if (!EndFocusFieldEdit(0))
        return 0;
    if (DocumentData *d = Doc(); d && d->focusObject)
        ScrollFocusTargetIntoSight(d->focusObject);
    return 1;
}

int ActivateFieldAtHit(RecordInstance *hit, uint32_t option) {
    DocumentData *d = Doc();
    if (!hit || !d)
        return 0;
    hit->flags = 0;
    const uint16_t index = hit->objectIndex;
    auto refuse = [index] {
        if (IsInTabOrder(index))
            NotifyTabStopFocus(index);
        Pane(kPaneMarked);
        return 0;
    };
    if (!EndFocusFieldEdit(0))
        return refuse();
    if (HWND w = AppState().currentViewWindow)
        UpdateWindow(w);
    // Another record than the one on screen is committed first; on a
    // report's page the row of the hit becomes the current record (another
    // instance of the current one is moved to as well).
    auto *target = static_cast<AJoinRecord *>(hit->record);
    if (target && IsFormRepeatingPanel(hit->container)) {
        // A row of a repeating panel: the current record goes onto the
        // row's related record, what was typed in another row written
        // first.
        if (!MoveCurrentRecordToRow(target, hit->container, hit->row))
            return refuse();
    } else if (target && target != CurrentRecord() && ReportPagesShown()) {
        if (!IsCurrentInstance(*hit) && !ShowRecordAtPlacement(*hit, 1))
            return 0;
    } else if (AJoinRecord *current = CurrentRecord();
               current && target && target != current && !JoinRecordsEqual(current, target, ViewMainTable())) {
        if (!CommitCurrentRecord(0, 0))
            return 0;
    }
    d = Doc();
    if (!d)
        return 0;
    // The field must be changeable in the record: its change begins on the
    // document's own record, which the view shows.
    AJoinRecord *record = CurrentRecord();
    if (hit->fieldId && hit->fieldId != kFieldNone && record && !(d->modeWord & kModeFind)) {
        int32_t status = 0;
        if (EmptyRelatedRow(record, hit->fieldId)) {
            // Beginning the change here would make a new related record of
            // a row the user only passes through: it begins when the field
            // stores a text.
            if (!CheckFieldEditable(hit->fieldId, record, 1, &status))
                return refuse();
        } else if (!PrepareFieldChange(record, hit->fieldId, hit->container, d->focusContainer, &status)) {
            return refuse();
        }
    }
    d = Doc();
    if (!d)
        return 0;
    RepaintChangedObjects();
    d = Doc();
    d->focusContainer = hit->container;
    d->focusAreaCode = hit->areaCode;
    d->instancePlacement = hit->placement;
    if (!ScrollFocusTargetIntoSight(index))
        return 0;
    d = Doc();
    DesignObject *o = FocusTarget(index);
    if (!d || !o)
        return 0;
    d->focusObject = index;
    d->focusFieldId = hit->fieldId;
    d->pendingHit = 0;
    const uint32_t flags = ((d->modeWord & kModeFind) ? kEditBeginFind : kEditBegin) | option;
    if (SendObjectMessage(o, ObjMsgEdit, flags, EditState(d)))
        if ((o = FocusTarget(index)) != nullptr && (d = Doc()) != nullptr)
            SendObjectMessage(o, ObjMsgEdit, kEditShowAgain, EditState(d));
    // The keyboard goes to the field's control.
    if ((o = ObjectAt(index)) != nullptr && (d = Doc()) != nullptr &&
        (SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjField ||
         SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjCheckBox))
        if (HWND control = FieldBoxEditWindow(o)) {
            d->focusEditWindow = control;
            SetFocus(control);
        }
    if (IsInTabOrder(index))
        NotifyTabStopFocus(index);
    return 1;
}

int PlaceFocusEditControl() {
    DocumentData *d = Doc();
    HWND window = AppState().currentViewWindow;
    // A text being typed in design moves with the view too.
    if (d && d->editState.activeEditor && d->editState.editObjectIndex)
        if (DesignObject *edited = ObjectAt(d->editState.editObjectIndex)) {
            SetAreaOriginFromRef(edited->area);
            SendObjectMessage(edited, ObjMsgPlaceEdit, 0, EditState(d));
        }
    if (!d || !d->focusObject || !window)
        return 0;
    DesignObject *o = FocusTarget(d->focusObject);
    if (!o)
        return 0;
    RECT r{}, client{}, both{};
    SendObjectMessage(o, ObjMsgGetBounds, 1, reinterpret_cast<uintptr_t>(&r));
    GetClientRect(window, &client);
    if (HDC dc = AppState().viewDC)
        DPtoLP(dc, reinterpret_cast<POINT *>(&client), 2);
    // A row of a repeating panel scrolled out of the panel hides the edit.
    bool rowShown = true;
    if (IsFormRepeatingPanel(d->focusContainer)) {
        const uint16_t top = PanelTopRow(d->focusContainer);
        rowShown = d->focusRow >= top && d->focusRow < top + PanelVisibleRows(d->focusContainer);
    }
    const bool shown = rowShown && !d->pendingHit && IntersectRect(&both, &r, &client);
    return int(SendObjectMessage(o, ObjMsgPlaceEdit, shown ? kPlaceShow : kPlaceHide, EditState(d)));
}

bool HasPendingChange(AJoinRecord *record) {
    if (!record || record->findMode)
        return false;
    for (TableID t = 1; t <= record->partCount; ++t)
        if (IsTableRecordChanged(t, record))
            return true;
    return false;
}

PanelContainer *ViewRootContainer(const ViewData *view) {
    return view ? static_cast<PanelContainer *>(view->rootContainer) : nullptr;
}
