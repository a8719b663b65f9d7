// Report pages over the found set (see report_pages.h).
#include "kestrane/find/report_pages.h"

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/find/panel_context.h"
#include "kestrane/find/record_cache.h"
#include "kestrane/find/summary_compute.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/viewsvc/docdata.h"

namespace {

AJoinRecord *Record(void *r) { return static_cast<AJoinRecord *>(r); }

// A report whose records show nothing of their own (its root's row is
// empty without bands: every line is a group's band) is a grouped list: its
// pages move from group to group of the innermost group its bands show,
// the records between read only for their summaries. 0 for any other view
// (a form, a body with height, a break the plan has no group for).
uint16_t GroupedListEntry(AJoinRecord *record) {
    const ViewData *v = View();
    auto *root = v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr;
    if (!root || !record || !record->foundSet || (v->viewFlags & kViewKindForm) || root->panelCount == 0)
        return 0;
    RECT row{0, 0, 0, 0};
    GetContainerRowRect(root, 0, &row);
    if (row.bottom > row.top)
        return 0;
    uint16_t inner = 0;
    const PanelEntry *innerPanel = nullptr;
    for (uint16_t j = 0; j < root->panelCount; ++j) {
        const PanelEntry *p = &root->panels[j];
        if (!(p->flags & (kPanelNumberedBreak | kPanelFieldBreak)))
            continue;
        const uint16_t entry = NodeForPanel(record->foundSet, root, p);
        if (entry == 0)
            return 0;
        if (!innerPanel || ComparePanelGroups(record->foundSet, root, innerPanel, root, p) > 0) {
            inner = entry;
            innerPanel = p;
        }
    }
    return inner;
}

int32_t NextListRecord(void *r) {
    AJoinRecord *record = Record(r);
    if (const uint16_t entry = GroupedListEntry(record))
        return NextGroupRecord(record, entry);
    return ReadNextRecordForObject(record, record->mainTable);
}

} // namespace

PageRecordWalker ReportPageWalker() {
    PageRecordWalker w{};
    w.prepare = [](void *r) {
        const DocumentData *d = Doc();
        if (InitJoinRecord(Record(r), kJoinRecordFull) == 0 && d)
            JoinRecordSetFoundSet(Record(r), static_cast<AFoundSet *>(d->foundSet));
    };
    w.first = [](void *r) { return ReadFirstRecordForObject(Record(r), Record(r)->mainTable); };
    w.next = NextListRecord;
    w.distance = [](void *a, void *b) { return CompareJoinRecords(Record(a), Record(b)); };
    w.computeSummaries = [](void *r) { ComputeSummaries(Record(r)); };
    w.breaksAt = [](PanelContainer *c, uint16_t panel, void *r) {
        return panel < c->panelCount && RecordIsSummaryBreak(Record(r), c, &c->panels[panel]) > 0;
    };
    w.related = [](void *r, uint16_t table, bool first) {
        AJoinRecord *record = Record(r);
        const int32_t moved =
            first ? ReadFirstRecordForObject(record, TableID(table)) : ReadNextRecordForObject(record, TableID(table));
        return moved && !TableRecordAbsent(record, TableID(table)) ? moved : 0;
    };
    // No reload: a page's start record is a byte copy of a composite
    // record, never read into in place; a start that is no longer cached is
    // found again by laying out the page before.
    w.cached = [](void *r) { return IsRecordCached(Record(r), Record(r)->mainTable); };
    w.keepCached = [](void *first, void *last, bool release) {
        RecordCacheOnChange(Record(first), Record(last), Record(first)->mainTable, release ? kCacheChangeRelease : 0);
    };
    return w;
}

PageCache *OpenReportPages(DocumentData *d) {
    if (!d || !d->foundSet)
        return nullptr;
    return InitPageCache(d, JoinRecordSize(kJoinRecordFull), ReportPageWalker());
}
