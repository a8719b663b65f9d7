// Report pages over the found set (see report_pages.h).
#include "kestrane/find/report_pages.h"

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/find/panel_context.h"
#include "kestrane/find/record_cache.h"
#include "kestrane/find/summary_compute.h"
#include "kestrane/objects/containers.h"
#include "kestrane/viewsvc/docdata.h"

namespace {

AJoinRecord *Record(void *r) { return static_cast<AJoinRecord *>(r); }

} // namespace

PageRecordWalker ReportPageWalker() {
    PageRecordWalker w{};
    w.prepare = [](void *r) {
        const DocumentData *d = Doc();
        if (InitJoinRecord(Record(r), kJoinRecordFull) == 0 && d)
            JoinRecordSetFoundSet(Record(r), static_cast<AFoundSet *>(d->foundSet));
    };
    w.first = [](void *r) { return ReadFirstRecordForObject(Record(r), Record(r)->mainTable); };
    w.next = [](void *r) { return ReadNextRecordForObject(Record(r), Record(r)->mainTable); };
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
