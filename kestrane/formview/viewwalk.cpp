// Walks over the shown objects of a view.
#include "kestrane/formview/viewwalk.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "kestrane/formview/design_grid.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/panelrows.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/report_scroll.h"
#include "kestrane/objects/area_paint.h"
#include "kestrane/objects/area_tracking.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/page_cache.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kPaintFlags = kPaintRecord, kPreviewPaintFlags = kPaintRecord | kPaintOutput;
constexpr uint32_t kHitTouchFlags = 1;
constexpr uint32_t kInvalidateOuterFlags = 64;

bool Preview(const DocumentData *d) { return d && (d->modeWord & kModePreview) && !(d->modeWord & kModeFind); }

// A fill without any of the top six flag bits is a plain colour: the
// design grid shows through it. The root's "no fill" is painted in the
// button face colour, a plain one too.
constexpr uint32_t kFillFlagBits = 0xFC000000;
constexpr uint32_t kRootFaceFill = 0xFF000000;
bool PlainFill(const PanelContainer *k, const PanelContainer *root) {
    const uint32_t fill = k->style.fillColour;
    return !(fill & kFillFlagBits) || (k == root && fill == kRootFaceFill);
}

bool InContainer(const DesignObject &o, const PanelContainer *k, const PanelContainer *root) {
    return o.area.container == k || (k == root && o.area.container == nullptr);
}

// The panel of a container with code; -1 when there is none.
int32_t PanelIndex(const PanelContainer *k, uint16_t code) {
    for (uint16_t i = 0; i < k->panelCount && i < 32; ++i)
        if (k->panels[i].code == code)
            return i;
    return -1;
}

} // namespace

POINT PlacementToViewPoint(const Placement &p) { return PagePointToViewPoint(p.page, p.x, p.y); }

Placement ViewPointToPlacement(int32_t x, int32_t y) {
    const DocumentData *d = Doc();
    const ViewData *v = View();
    const POINT doc = DevicePointToDoc(x, y);
    Placement p{uint16_t(d ? d->currentPage : 1), 0, doc.x, doc.y};
    const int32_t height = v ? v->pageHeight : 0;
    while (height > 0 && p.y > height) {
        p.y -= height;
        ++p.page;
    }
    return p;
}

void PlacementToDevicePoint(POINT *out, const Placement &p) {
    if (!out)
        return;
    const POINT view = PlacementToViewPoint(p);
    *out = DocPointToDevice(view.x, view.y);
}

int PaintObjectCallback(uint16_t index, RecordInstance *visit) {
    DesignObject *o = ObjectAt(index);
    if (!o || !o->proc)
        return 1;
    SetAreaOriginFromRef(o->area);
    SendObjectMessage(o, ObjMsgPaint, Preview(Doc()) ? kPreviewPaintFlags : kPaintFlags,
                      reinterpret_cast<uintptr_t>(visit));
    return 1;
}

RECT *LaidOutRecordRect(uintptr_t record) {
    return record ? &reinterpret_cast<RecordInstance *>(record)->device : nullptr;
}

int InvalidateObjectCallback(uint16_t index, RecordInstance *visit) {
    DesignObject *o = ObjectAt(index);
    if (!o || !o->proc)
        return 1;
    SetAreaOriginFromRef(o->area);
    // The record being redrawn stands in the app state while the object
    // redraws, for objects whose place depends on it.
    void *kept = AppState().redrawEnumeration;
    AppState().redrawEnumeration = visit;
    if (SendObjectMessage(o, ObjMsgVisit, 0, reinterpret_cast<uintptr_t>(visit)))
        SendObjectMessage(o, ObjMsgInvalidate, kInvalidateOuterFlags, 0);
    AppState().redrawEnumeration = kept;
    return 1;
}

namespace {

// The objects of container k that a row visit hands on: with rowsOnly the
// body's objects alone (a repeating panel's row), else also its panels'.
void VisitContainerObjects(PanelContainer *k, PanelContainer *root, const RECT &rect, uint32_t flags,
                           WalkCallback callback, RecordInstance &visit, bool rowsOnly, bool bandsOnly) {
    ObjectTableDescriptor *table = CurrentObjectTable();
    const RECT docRect = DeviceRectToDoc(rect);
    void *record = visit.record;
    if (!table || !callback)
        return;
    uint16_t i = (flags & kWalkReverse) ? table->lastObject : table->firstObject;
    while (i) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        const uint16_t next = (flags & kWalkReverse) ? o->prevObject : o->nextObject;
        const bool body = o->area.code == kAreaContainerBody;
        if (o->proc && InContainer(*o, k, root) && !(rowsOnly && !body) && !(bandsOnly && body)) {
            SetAreaOriginFromRef(o->area);
            RECT r = docRect;
            if ((flags & (kWalkNoHitTest | kWalkEverything)) ||
                SendObjectMessage(o, ObjMsgHitTest, kHitTouchFlags, reinterpret_cast<uintptr_t>(&r))) {
                visit.objectIndex = i;
                visit.areaCode = o->area.code;
                // A band of a nested container is drawn for its own
                // container's group; a form's repeating panel shows its
                // bands with the master record, whose related records are
                // the panel's rows (a total there sums them).
                const RecordViewHooks &h = RecordViewServices();
                const int32_t panel =
                    (flags & kWalkPaint) && k != root && (o->area.code & kPanelCodeBit) && !IsFormRepeatingPanel(k)
                        ? PanelIndex(k, o->area.code)
                        : -1;
                AJoinRecord *work = panel >= 0 && record && h.panelRecord
                                        ? h.panelRecord(static_cast<AJoinRecord *>(record), k, uint16_t(panel))
                                        : nullptr;
                visit.record = work ? work : record;
                callback(i, &visit);
                visit.record = record;
                if (work && h.freePanelRecord)
                    h.freePanelRecord(work);
                // A callback may add objects: the table moves its records.
                table = CurrentObjectTable();
                if (!table)
                    break;
            }
        }
        i = next;
    }
}

// The rows of a repeating panel of a form, one per related record from the
// panel's top row, then its bands once with the master record. 0 when a
// per-record callback stopped the walk.
int PaintPanelRows(void *record, PanelContainer *k, PanelContainer *root, const Placement &placement, const RECT &rect,
                   uint32_t flags, WalkCallback callback, const RECT &firstRow) {
    int result = 1;
    auto *master = static_cast<AJoinRecord *>(record);
    VisitPanelRows(master, k, [&](const PanelRow &row) {
        const int32_t dy = PanelRowOffset(k, row.shown);
        const AreaRowShift kept = SetAreaRowShift(AreaRowShift{k, dy});
        RECT place = firstRow;
        OffsetRect(&place, 0, dy);
        RecordInstance visit{
            row.record,        k, placement, 0, 0, row.row, flags & kWalkContinued, DocRectToDevice(place),
            kAreaContainerBody};
        if (flags & kWalkPerRecord) {
            result = callback ? callback(0, &visit) : 1;
        } else if (!((flags & kWalkPaint) && row.empty && row.record != master)) {
            // The empty row shows nothing, but takes hits.
            VisitContainerObjects(k, root, rect, flags, callback, visit, true, false);
        }
        SetAreaRowShift(kept);
        return result != 0;
    });
    if (result && !(flags & kWalkPerRecord)) {
        RecordInstance visit{
            record, k, placement, 0, 0, 0, flags & kWalkContinued, DocRectToDevice(k->rect), kAreaContainerBody};
        VisitContainerObjects(k, root, rect, flags, callback, visit, false, true);
    }
    return result;
}

} // namespace

int PaintContainerRecords(void *record, PanelContainer *k, const Placement &placement, const RECT &rect,
                          uint32_t rowBits, uint32_t flags, WalkCallback callback) {
    ViewData *v = View();
    DocumentData *d = Doc();
    if (!k || !v || !d)
        return 1;
    auto *root = static_cast<PanelContainer *>(v->rootContainer);
    RECT row = k->rect;
    GetRenderedPanelRect(k, kAreaContainerBody, rowBits ? rowBits : kDesignRowMask, &row);
    if (record && IsFormRepeatingPanel(k))
        return PaintPanelRows(record, k, root, placement, rect, flags, callback, row);
    RecordInstance visit{
        record, k, placement, 0, 0, 0, flags & kWalkContinued, DocRectToDevice(row), kAreaContainerBody};
    if ((flags & kWalkPaint) && PlainFill(k, root)) {
        // The row's fill covered the dots drawn with the page: they go
        // over it again, under the objects.
        RECT under{};
        if (IntersectRect(&under, &rect, &visit.device))
            DrawGridForPosition(AppState().viewDC, placement, under);
    }
    if (flags & kWalkPerRecord)
        return callback ? callback(0, &visit) : 1;
    VisitContainerObjects(k, root, rect, flags, callback, visit, false, false);
    for (uint16_t c = 0; c < k->childCount; ++c) {
        PanelContainer *child = k->children[c];
        if (!child || (child->pageNumber != 0 && child->pageNumber != d->currentFormPage))
            continue;
        if (!PaintContainerRecords(record, child, placement, rect, rowBits, flags, callback))
            return 0;
    }
    return 1;
}

namespace {

using ObjectVisit = std::function<void(uint16_t, DesignObject *, RecordInstance &)>;

// The object instances of one row of a container on a report page: its
// body's objects with the row's record, the objects of each band shown
// with the row with the record of its group, each with the area origin at
// its area's place within the row.
void VisitContainerRowObjects(PanelContainer *k, const PagePosition &at, uint32_t bits, AJoinRecord *record,
                              PanelContainer *root, const ObjectVisit &visit) {
    const RecordViewHooks &h = RecordViewServices();
    RECT whole{at.x, at.y, at.x, at.y};
    GetRenderedRowRect(k, bits, &whole, record);
    ObjectTableDescriptor *table = CurrentObjectTable();
    for (uint16_t i = table ? table->firstObject : 0; i;) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        const uint16_t next = o->nextObject;
        const uint16_t code = o->area.code;
        const int32_t panel = (code & kPanelCodeBit) ? PanelIndex(k, code) : -1;
        const bool shown = o->proc && InContainer(*o, k, root) &&
                           (code == kAreaContainerBody || (panel >= 0 && (bits & (1u << panel))));
        if (shown) {
            RECT area{at.x, at.y, at.x, at.y};
            GetRenderedPanelRect(k, code, bits, &area);
            AJoinRecord *work = panel >= 0 && h.panelRecord ? h.panelRecord(record, k, uint16_t(panel)) : nullptr;
            const POINT origin{area.left, area.top};
            SetAreaOrigin(&origin);
            RecordInstance instance{work ? work : record,   k,   Placement{at.page, 1, at.x, at.y}, i, 0, 0, 0,
                                    DocRectToDevice(whole), code};
            visit(i, o, instance);
            if (work && h.freePanelRecord)
                h.freePanelRecord(work);
        }
        table = CurrentObjectTable();
        i = table ? next : 0;
    }
}

// The object instances of a row of the root on a report page and of the
// rows of its nested containers (one per related record) that fall on the
// page.
void VisitReportRowObjects(const PageRow &row, uint32_t page, AJoinRecord *record, PanelContainer *root,
                           const ObjectVisit &visit) {
    PagePosition start{uint16_t(page), 0, row.rect.left, row.rect.top}, end{};
    LoadContainerRecords(&start, &end, root, record, row.panelBits,
                         [&](PanelContainer *k, const PagePosition &at, uint32_t bits, void *r) {
                             if (k == root || at.page == page)
                                 VisitContainerRowObjects(k, at, bits, static_cast<AJoinRecord *>(r), root, visit);
                         });
}

// The objects of the strips (page headers and footers), which stand on
// every page, with the document's record.
void VisitReportStripObjects(uint32_t page, const ObjectVisit &visit) {
    DocumentData *d = Doc();
    ObjectTableDescriptor *table = CurrentObjectTable();
    for (uint16_t i = table ? table->firstObject : 0; i && ObjectAt(i);) {
        DesignObject *o = ObjectAt(i);
        const uint16_t next = o->nextObject;
        if (o->proc && o->area.code >= 1 && o->area.code <= 4) {
            RecordInstance instance{
                d->editState.record, nullptr, Placement{uint16_t(page), 1, 0, 0}, i, 0, 0, 0, RECT{}, o->area.code};
            SetAreaOriginFromRef(o->area);
            visit(i, o, instance);
        }
        table = CurrentObjectTable();
        i = table ? next : 0;
    }
}

} // namespace

bool VisitReportPageRows(uint32_t page, const std::function<bool(const PageRow &, AJoinRecord *)> &visit) {
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!ReportPagesShown())
        return false;
    PageCache *c = PageCacheOf(d);
    if (!c || page == 0 || !LayOutPageRows(d, page))
        return false;
    PageEntryHead *e = GetPageEntry(d, page);
    if (!e || !e->rows)
        return false;
    // The visit may draw and so lay other pages out: it walks copies.
    const std::vector<PageRow> rows = e->rows->rows;
    std::vector<uint8_t> record(e->startRecord(), e->startRecord() + c->recordSize);
    const int32_t copies = (v->viewFlags & kViewKindColumns) && d->printCopies > 1 ? d->printCopies : 1;
    int32_t done = e->copiesDone;
    for (const PageRow &row : rows) {
        if (!visit(row, reinterpret_cast<AJoinRecord *>(record.data())))
            break;
        if (++done >= copies) {
            done = 0;
            if (!c->walker.next || !c->walker.next(record.data()))
                break;
        }
    }
    return true;
}

bool VisitReportPageObjects(uint32_t page, const POINT *point, const ReportObjectVisit &visit) {
    ViewData *v = View();
    auto *root = v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr;
    bool going = true;
    return VisitReportPageRows(page, [&](const PageRow &row, AJoinRecord *record) {
        const RECT device = DocRectToDevice(row.rect);
        if (point && !PtInRect(&device, *point))
            return true;
        VisitReportRowObjects(row, page, record, root, [&](uint16_t i, DesignObject *o, RecordInstance &instance) {
            going = going && visit(i, o, instance);
        });
        return going;
    });
}

bool VisitReportPageStrips(uint32_t page, const ReportObjectVisit &visit) {
    if (!ReportPagesShown())
        return false;
    bool going = true;
    VisitReportStripObjects(
        page, [&](uint16_t i, DesignObject *o, RecordInstance &instance) { going = going && visit(i, o, instance); });
    return true;
}

// A report in browse paints the rows of a page, one per record of the
// found set (per copy), from the page cache, with the strips' objects.
bool PaintReportPage(uint32_t page, uint32_t paintFlags) {
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!ReportPagesShown() || page == 0 || !LayOutPageRows(d, page))
        return false;
    auto *root = static_cast<PanelContainer *>(v->rootContainer);
    const auto paint = [paintFlags](uint16_t, DesignObject *o, RecordInstance &instance) {
        SendObjectMessage(o, ObjMsgPaint, paintFlags, reinterpret_cast<uintptr_t>(&instance));
    };
    VisitReportStripObjects(page, paint);
    return VisitReportPageRows(page, [&](const PageRow &row, AJoinRecord *record) {
        VisitReportRowObjects(row, page, record, root, paint);
        return true;
    });
}

namespace {

// The visitor of the drawing walk under way (walks nest through groups).
void (*g_drawingVisit)(uint16_t, uintptr_t) = nullptr;

int DrawingWalkStep(uint16_t index, RecordInstance *instance) {
    if (g_drawingVisit && index)
        g_drawingVisit(index, reinterpret_cast<uintptr_t>(instance));
    return 1;
}

} // namespace

void WalkObjectsForDrawing(const RECT &rect, uint32_t mode, void (*visit)(uint16_t index, uintptr_t instance)) {
    DocumentData *d = Doc();
    ViewData *v = View();
    // A report in browse shows an object once in every row of the page, at
    // that row's place and with its record.
    const uint32_t page = d ? std::max<uint32_t>(d->currentPage, 1) : 0;
    if (visit && v && ReportPagesShown() && LayOutPageRows(d, page)) {
        auto *root = static_cast<PanelContainer *>(v->rootContainer);
        const RECT docRect = DeviceRectToDoc(rect);
        const auto step = [&](uint16_t i, DesignObject *o, RecordInstance &instance) {
            RECT r = docRect;
            if (SendObjectMessage(o, ObjMsgHitTest, kHitTouchFlags, reinterpret_cast<uintptr_t>(&r)))
                visit(i, reinterpret_cast<uintptr_t>(&instance));
        };
        VisitReportStripObjects(page, step);
        VisitReportPageRows(page, [&](const PageRow &row, AJoinRecord *record) {
            VisitReportRowObjects(row, page, record, root, step);
            return true;
        });
        return;
    }
    auto *const kept = g_drawingVisit;
    g_drawingVisit = visit;
    PaintViewObjects(rect, DrawingWalkStep, mode, 0);
    g_drawingVisit = kept;
}

int PaintViewObjects(const RECT &rect, WalkCallback callback, uint32_t flags, int secondPass) {
    (void)secondPass; // the marked-record pass of reports comes with the record display
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !v)
        return 0;
    if (flags & kWalkPaint) {
        // The one page of a form: the surroundings to the right and below
        // are filled to the window's edges.
        PaintPageFrame(AppState().viewDC, rect, POINT{0, 0}, 1, 1);
        PaintViewAreas();
        if (callback == PaintObjectCallback &&
            PaintReportPage(std::max<uint32_t>(d->currentPage, 1), Preview(d) ? kPreviewPaintFlags : kPaintFlags)) {
            RedrawMarkedRecordFrames(std::max<uint32_t>(d->currentPage, 1), rect);
            RedrawCurrentRecordFrame(rect);
            return 1;
        }
    }
    // A form's repeating panels: their bars for the record shown (made,
    // moved, or taken away outside browse).
    if ((flags & kWalkPaint) && (v->viewFlags & kViewKindForm))
        SetUpPanelScrollBars(false);
    RECT content{};
    GetViewContentRect(0, &content);
    const Placement top{1, 1, content.left, content.top};
    return PaintContainerRecords(d->editState.record, static_cast<PanelContainer *>(v->rootContainer), top, rect, 0,
                                 flags, callback);
}
