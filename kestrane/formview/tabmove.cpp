// Moving the focus between fields (see tabmove.h).
#include "kestrane/formview/tabmove.h"

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/panelrows.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/objects/containers.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kAreaPanelBit = 0x0100;

PanelContainer *Root() {
    ViewData *v = View();
    return v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr;
}

// The container an object belongs to (objects of the root keep none).
PanelContainer *ContainerOf(const DesignObject *o) { return o->area.container ? o->area.container : Root(); }

uint32_t FieldOf(DesignObject *o) { return uint32_t(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)); }

// Whether the field may be changed in the current record (no message).
bool FieldEditable(uint32_t field) {
    if (field == 0)
        return true;
    int32_t message = 0;
    AJoinRecord *record = CurrentRecord();
    return record && CheckFieldEditable(field, record, 0, &message);
}

// Whether the object is a tab stop; in find mode a stop whose field may not
// be changed sets *readOnly.
bool IsTabStop(DesignObject *o, const PanelContainer *filter, bool *readOnly) {
    const DocumentData *d = Doc();
    if (!o || !o->proc || !d)
        return false;
    const bool find = d->modeWord & kModeFind;
    if (o->area.code != kAreaContainerBody && !(find && (o->area.code & kAreaPanelBit)))
        return false;
    if (filter && ContainerOf(o) != filter)
        return false;
    const uint32_t field = FieldOf(o);
    if (field == kFieldNone)
        return false;
    if (!find) {
        const TableID table = FieldTable(field);
        if (field && (table >= kTableCalc || table == kTableAlias))
            return false;
        return FieldEditable(field);
    }
    if (readOnly && field && !FieldEditable(field))
        *readOnly = true;
    return true;
}

uint16_t WalkTabStops(uint16_t object, const PanelContainer *filter, bool *readOnly, bool forward) {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return 0;
    uint16_t i;
    if (object == 0) {
        i = forward ? t->tabFirst : t->tabLast;
    } else {
        const DesignObject *o = ObjectAt(object);
        if (!o || o->prevTab == kNotInTabOrder)
            return 0;
        i = forward ? o->nextTab : o->prevTab;
    }
    for (uint16_t steps = 0; i && steps <= t->highestIndex; ++steps) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            return 0;
        bool stopReadOnly = false;
        if (IsTabStop(o, filter, &stopReadOnly)) {
            if (stopReadOnly) {
                if (readOnly)
                    *readOnly = true;
                if (AllTabStopsReadOnly())
                    return 0;
            }
            return i;
        }
        if (!(o = ObjectAt(i)))
            return 0;
        i = forward ? o->nextTab : (o->prevTab == kNotInTabOrder ? 0 : o->prevTab);
    }
    return 0;
}

// Past the end of the order: the next (previous) record of the found set.
// 2 when the record moved (the search starts again from the order's end),
// 0 when a new record took over, -1 when no move was made (no further
// record, or the commit was refused).
int LeaveRecord(bool forward) {
    HWND window = AppState().currentViewWindow;
    AJoinRecord *current = CurrentRecord();
    if (!current)
        return -1;
    if (forward && JoinRecordIsNew(current)) {
        if (window)
            SendMessageA(window, WM_COMMAND, IDM_NEW_RECORD, 0);
        return 0;
    }
    return (forward ? GoToNextRecord() : GoToPreviousRecord()) ? 2 : -1;
}

void TabMove(bool forward) {
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !v || (v->viewFlags & kViewKindWorksheet))
        return; // grid views move between their own cells
    const RecordInstance before = CurrentRecordInstance();
    const uint16_t old = d->focusObject;
    if (!EndFocusFieldEdit(0))
        return;
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t || !t->tabFirst)
        return;
    auto next = [forward](uint16_t from) {
        return forward ? NextTabStop(from, nullptr, nullptr) : PreviousTabStop(from, nullptr, nullptr);
    };
    if (!next(0))
        return; // nothing in the order takes the focus
    // Past the last (before the first) stop of a repeating panel's row the
    // focus goes to the next (previous) row's first (last) stop.
    if (PanelContainer *panel = d->focusContainer; old && IsFormRepeatingPanel(panel)) {
        const auto inPanel = [&](uint16_t from) {
            return forward ? NextTabStop(from, panel, nullptr) : PreviousTabStop(from, panel, nullptr);
        };
        const uint16_t row = d->focusRow;
        const uint16_t first = inPanel(0);
        if (first && !inPanel(old) && (forward || row > 0) &&
            (!forward || !TableRecordAbsent(CurrentRecord(), TableID(panel->tableNumber)))) {
            RecordCopy target(PanelRowRecord(CurrentRecord(), panel, uint16_t(forward ? row + 1 : row - 1)));
            if (target.record) {
                RecordInstance hit = before;
                hit.record = target.record;
                hit.container = panel;
                hit.row = uint16_t(forward ? row + 1 : row - 1);
                FocusTabStop(hit, first);
                return;
            }
        }
    }
    uint16_t stop = next(old);
    if (!stop) {
        const int moved = LeaveRecord(forward);
        if (moved == 2) {
            stop = next(0);
        } else {
            // No further record: the focus stays on the field it was on.
            if (moved < 0 && old && Doc() && !Doc()->focusObject)
                FocusTabStop(before, old);
            return;
        }
    }
    if (stop)
        FocusTabStop(CurrentRecordInstance(), stop);
}

} // namespace

uint16_t NextTabStop(uint16_t object, const PanelContainer *container, bool *readOnly) {
    return WalkTabStops(object, container, readOnly, true);
}

uint16_t PreviousTabStop(uint16_t object, const PanelContainer *container, bool *readOnly) {
    return WalkTabStops(object, container, readOnly, false);
}

bool AllTabStopsReadOnly() {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return true;
    uint16_t i = t->tabFirst;
    for (uint16_t steps = 0; i && steps <= t->highestIndex; ++steps) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        if (o->proc) {
            const uint32_t field = FieldOf(o);
            if (field == 0 || FieldEditable(field))
                return false;
        }
        if (!(o = ObjectAt(i)))
            break;
        i = o->nextTab;
    }
    return true;
}

int ContainerDepth(const PanelContainer *root, const PanelContainer *container) {
    if (!container)
        return 0;
    int depth = 1;
    for (const PanelContainer *k = container; k && k != root && depth <= kContainerChildMax; k = k->parent)
        ++depth;
    return depth;
}

int CompareContainerDepth(const PanelContainer *root, const PanelContainer *a, const PanelContainer *b) {
    const int da = ContainerDepth(root, a), db = ContainerDepth(root, b);
    if (da == db)
        return 0;
    if (da == 0)
        return 1;
    if (db == 0)
        return -1;
    return da < db ? 1 : -1;
}

int FocusTabStop(const RecordInstance &instance, uint16_t object) {
    DesignObject *o = ObjectAt(object);
    if (!o || !o->proc)
        return 0;
    RecordInstance hit = instance;
    // A row of a repeating panel brings its own record.
    if (!hit.record || !IsFormRepeatingPanel(ContainerOf(o)) || hit.container != ContainerOf(o))
        hit.record = CurrentRecord();
    hit.objectIndex = object;
    hit.container = ContainerOf(o);
    hit.areaCode = o->area.code;
    hit.fieldId = FieldOf(o);
    return ActivateFieldAtHit(&hit, 0);
}

void TabToNextField() { TabMove(true); }
void TabToPreviousField() { TabMove(false); }
