// Finding the field under a window point (see fieldhit.h).
#include "kestrane/formview/fieldhit.h"

#include <algorithm>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/panelrows.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/report_scroll.h"
#include "kestrane/formview/viewhit.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"

namespace {

// Message 4's point test: the device point packed in the data word.
constexpr uint32_t kHitPointFlags = 0;

bool InBody(const DesignObject &o, const PanelContainer *k, const PanelContainer *root) {
    const bool inK = o.area.container == k || (k == root && o.area.container == nullptr);
    return inK && o.area.code == kAreaContainerBody;
}

// A hit on object o (index) of container k at placement, with its record
// copy: the field it shows and the object's area, row 0.
void StoreHit(RecordInstance *hit, AJoinRecord *copy, PanelContainer *k, const Placement &placement, uint16_t index,
              DesignObject *o) {
    hit->record = copy;
    hit->container = k;
    hit->placement = placement;
    hit->objectIndex = index;
    hit->fieldId = uint32_t(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0));
    hit->row = 0;
    hit->areaCode = o->area.code;
}

// A page view in find mode shows the request once, with every panel (each
// request breaks for all of them): the topmost object drawn under the
// point is the hit, in whichever panel it stands. There is no object below
// it to go on to: a search that goes on finds nothing.
int HitFindRequestField(int32_t x, int32_t y, RecordInstance *hit) {
    if (hit->objectIndex != kHitFromTop)
        return 0;
    const uint16_t index = HitTestTopObjectAt(x, y);
    DesignObject *o = index ? ObjectAt(index) : nullptr;
    if (!o || !o->proc)
        return 0;
    const RecordInstance &found = GetHitInstance();
    // The walk hands the request it shows, or none: then the current one.
    auto *record = found.record ? static_cast<AJoinRecord *>(found.record) : CurrentRecord();
    AJoinRecord *copy = nullptr;
    if (record && !(copy = CopyOfRecord(record)))
        return 0; // short of memory: no hit rather than a hit without its record
    StoreHit(hit, copy, found.container, found.placement, index, o);
    hit->device = found.device;
    return 1;
}

// The strips a report page offers to the pointer: the top and bottom strip
// (areas 1 and 2); a preview shows the second pair (3 and 4) as well.
bool StripTakesHits(uint16_t code, bool preview) {
    return code == 1 || code == 2 || (preview && (code == 3 || code == 4));
}

// A report in browse shows a row per record over the strips' objects: the
// objects of the row under the point are tried with that row's record, the
// topmost first (the last one drawn), then the strips' objects with the
// current record; a previous hit goes on below it.
int HitReportPageField(int32_t x, int32_t y, RecordInstance *hit) {
    DocumentData *d = Doc();
    const POINT at{x, y};
    const uint32_t page = std::max<uint32_t>(d->currentPage, 1);
    const bool preview = d->modeWord & kModePreview;
    const uint16_t below = hit->objectIndex;
    const Placement was = hit->placement;
    struct Found {
        uint16_t index = 0;
        AJoinRecord *copy = nullptr;
        RecordInstance instance{};
    } found;
    bool failed = false;
    bool reached = false; // the walk came to the previous hit: what follows lies over it
    const auto consider = [&](uint16_t i, DesignObject *o, RecordInstance &instance, bool strip) {
        if (below != kHitFromTop && i == below &&
            (strip ||
             (instance.placement.page == was.page && instance.placement.x == was.x && instance.placement.y == was.y))) {
            reached = true;
            return false;
        }
        if (!SendObjectMessage(o, ObjMsgHitTest, kHitPointFlags, PackHitPoint(x, y)))
            return true;
        AJoinRecord *copy = nullptr;
        if (instance.record && !(copy = CopyOfRecord(static_cast<AJoinRecord *>(instance.record))))
            failed = true;
        FreeIfSet(found.copy);
        found = Found{i, copy, instance};
        return true;
    };
    // A strip's object stands for no record's field: it is hit with the
    // current record instance's place, in its own container.
    VisitReportPageStrips(page, [&](uint16_t i, DesignObject *o, RecordInstance &instance) {
        if (!StripTakesHits(o->area.code, preview))
            return true;
        instance.container = o->area.container;
        instance.placement = d->instancePlacement;
        return consider(i, o, instance, true);
    });
    if (!reached)
        VisitReportPageObjects(page, &at, [&](uint16_t i, DesignObject *o, RecordInstance &instance) {
            return consider(i, o, instance, false);
        });
    DesignObject *o = found.index ? ObjectAt(found.index) : nullptr;
    if (failed || !o) {
        FreeIfSet(found.copy);
        return 0; // short of memory: no hit rather than a hit without its record
    }
    StoreHit(hit, found.copy, found.instance.container, found.instance.placement, found.index, o);
    hit->areaCode = found.instance.areaCode;
    hit->device = found.instance.device;
    if (found.instance.areaCode >= 1 && found.instance.areaCode <= 4)
        hit->fieldId = 0;
    return 1;
}

} // namespace

uintptr_t PackHitPoint(int32_t x, int32_t y) {
    return uintptr_t(uint16_t(int16_t(x))) | uintptr_t(uint16_t(int16_t(y))) << 16;
}

namespace {

// The rows of a repeating panel, from its top row: the body's objects of
// the row under the point, topmost first, with the row's record (the empty
// row's takes a new related record). A previous hit goes on below it in
// its own row.
int HitPanelRow(AJoinRecord *record, PanelContainer *k, const Placement &placement, int32_t x, int32_t y,
                RecordInstance *hit) {
    ObjectTableDescriptor *table = CurrentObjectTable();
    if (!table)
        return 0;
    int found = 0;
    bool failed = false;
    VisitPanelRows(record, k, [&](const PanelRow &row) {
        if (hit->objectIndex != kHitFromTop && hit->container == k && hit->row != row.row)
            return true;
        const AreaRowShift kept = SetAreaRowShift(AreaRowShift{k, PanelRowOffset(k, row.shown)});
        uint16_t i = table->lastObject;
        if (hit->objectIndex != kHitFromTop) {
            const DesignObject *previous = ObjectAt(hit->objectIndex);
            i = previous && previous->proc ? previous->prevObject : 0;
        }
        for (; i && !found; i = ObjectAt(i) ? ObjectAt(i)->prevObject : 0) {
            DesignObject *o = ObjectAt(i);
            if (!o || !o->proc || o->area.container != k || o->area.code != kAreaContainerBody)
                continue;
            SetAreaOriginFromRef(o->area);
            if (!SendObjectMessage(o, ObjMsgHitTest, kHitPointFlags, PackHitPoint(x, y)))
                continue;
            AJoinRecord *copy = CopyOfRecord(row.record);
            if (!copy) {
                failed = true; // short of memory: no hit rather than a hit without its record
                break;
            }
            StoreHit(hit, copy, k, placement, i, o);
            hit->row = row.row;
            found = 1;
        }
        SetAreaRowShift(kept);
        return !found && !failed;
    });
    return found;
}

} // namespace

int HitFieldCallback(AJoinRecord *record, PanelContainer *k, const Placement &placement, int32_t x, int32_t y,
                     RecordInstance *hit) {
    ViewData *v = View();
    DocumentData *d = Doc();
    if (!k || !v || !d || !hit)
        return 0;
    POINT top{};
    PlacementToDevicePoint(&top, placement);
    if (y < top.y)
        return 0; // above the row
    if (record && IsFormRepeatingPanel(k))
        return HitPanelRow(record, k, placement, x, y, hit);
    // Child containers first: they lie over their parent's body.
    for (uint16_t c = 0; c < k->childCount && c < kContainerChildMax; ++c) {
        PanelContainer *child = k->children[c];
        if (!child || (child->pageNumber != 0 && child->pageNumber != d->currentFormPage))
            continue;
        if (HitFieldCallback(record, child, placement, x, y, hit))
            return 1;
    }
    ObjectTableDescriptor *table = CurrentObjectTable();
    if (!table)
        return 0;
    auto *root = static_cast<PanelContainer *>(v->rootContainer);
    uint16_t i = table->lastObject;
    if (hit->objectIndex != kHitFromTop) {
        const DesignObject *previous = ObjectAt(hit->objectIndex);
        i = previous && previous->proc ? previous->prevObject : 0;
    }
    // A form shows one row of each container: only that row is tried.
    for (; i; i = ObjectAt(i) ? ObjectAt(i)->prevObject : 0) {
        DesignObject *o = ObjectAt(i);
        if (!o || !o->proc || !InBody(*o, k, root))
            continue;
        SetAreaOriginFromRef(o->area);
        if (!SendObjectMessage(o, ObjMsgHitTest, kHitPointFlags, PackHitPoint(x, y)))
            continue;
        AJoinRecord *copy = nullptr;
        if (record && !(copy = CopyOfRecord(record)))
            return 0; // short of memory: no hit rather than a hit without its record
        StoreHit(hit, copy, k, placement, i, o);
        return 1;
    }
    return 0;
}

int HitTestFieldAt(HWND window, int32_t x, int32_t y, RecordInstance *hit, FieldHitCallback callback) {
    (void)window; // a report page shows its strips with its rows
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !v || !hit)
        return 0;
    if ((d->modeWord & kModeFind) && IsPageView(v) && !callback)
        return HitFindRequestField(x, y, hit);
    if (!callback && ReportPagesShown())
        return HitReportPageField(x, y, hit);
    if (!(v->viewFlags & kViewKindForm) || (v->viewFlags & kViewKindWorksheet))
        return 0; // other page views hit nothing
    RECT content{};
    GetViewContentRect(0, &content);
    const Placement placement{1, 1, content.left, content.top};
    return (callback ? callback : HitFieldCallback)(CurrentRecord(), static_cast<PanelContainer *>(v->rootContainer),
                                                    placement, x, y, hit);
}
