// The marked records of a document in browse mode: a list of record
// copies of one container's table, or (inverted) every record of the found
// set except the listed ones. Delete Record acts on the marked records as
// well as on the record on screen.
//
// The list lives only while the document browses and nothing moves: every
// display, move, leave and display rebuild clears it first, so it never
// names a record the user no longer sees marked.
#include <new>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/report_scroll.h"
#include "kestrane/objects/containers.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/base/check.h"
#include "platform/user/user.h"

struct MarkedRecordList {
    bool inverted = false;               // every record of the found set is marked except the entries
    PanelContainer *container = nullptr; // whose table the records belong to
    std::vector<AJoinRecord *> entries;  // record copies, each freed with the list
    TableID Table() const { return container && container->tableNumber ? container->tableNumber : 1; }
    ~MarkedRecordList() {
        for (AJoinRecord *r : entries)
            FreeIfSet(r);
    }
};

namespace {

MarkedRecordList *ListOf(DocumentData *d) { return d ? d->markedRecords : nullptr; }

PanelContainer *RootContainer() {
    const ViewData *v = View();
    return v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr;
}

// The container of the current record: the focus container, else the
// view's root.
PanelContainer *CurrentContainer(DocumentData *d) {
    return d && d->focusContainer ? d->focusContainer : RootContainer();
}

// Whether record (the current record itself or a copy of it) is the
// current record shown in container.
bool IsCurrentRecordIn(DocumentData *d, AJoinRecord *record, PanelContainer *container) {
    AJoinRecord *current = CurrentRecord();
    if (!current || container != CurrentContainer(d))
        return false;
    const TableID table = container && container->tableNumber ? container->tableNumber : ViewMainTable();
    return record == current || JoinRecordsEqual(record, current, table);
}

} // namespace

int32_t FindMarkedRecord(const MarkedRecordList *list, AJoinRecord *record, AJoinRecord **entry) {
    if (entry)
        *entry = nullptr;
    if (!list || !record)
        return 0;
    for (size_t i = 0; i < list->entries.size(); ++i) {
        if (JoinRecordsEqual(list->entries[i], record, list->Table())) {
            if (entry)
                *entry = list->entries[i];
            return int32_t(i + 1);
        }
    }
    return 0;
}

int IsRecordMarked(const MarkedRecordList *list, AJoinRecord *record) {
    if (!list)
        list = ListOf(Doc());
    if (!list)
        return 0;
    const bool listed = FindMarkedRecord(list, record, nullptr) != 0;
    return list->inverted != listed ? 1 : 0;
}

int ToggleRecordMark(AJoinRecord *record, PanelContainer *container, int markAll) {
    DocumentData *d = Doc();
    if (!d || !(d->modeWord & kModeRecordsShown) || (d->modeWord & (kModeFind | kModeDesign)))
        return 0;
    if (!markAll && (!record || IsCurrentRecordIn(d, record, container)))
        return 0;
    if (!d->markedRecords) {
        d->markedRecords = new (std::nothrow) MarkedRecordList;
        if (!d->markedRecords)
            return 0; // no memory: nothing is marked
        d->markedRecords->container = container ? container : RootContainer();
    }
    MarkedRecordList *list = d->markedRecords;
    if (markAll) {
        for (AJoinRecord *r : list->entries)
            FreeIfSet(r);
        list->entries.clear();
        list->inverted = true;
        return 1;
    }
    if (const int32_t at = FindMarkedRecord(list, record, nullptr)) {
        FreeIfSet(list->entries[size_t(at - 1)]);
        list->entries.erase(list->entries.begin() + (at - 1));
        return 1;
    }
    AJoinRecord *copy = CopyOfRecord(record);
    if (!copy)
        return 0; // no memory: the list stays as it was
    try {
        list->entries.push_back(copy);
    } catch (...) {
        FreeIfSet(copy); // the list could not grow: the mark is refused
        return 0;
    }
    return 1;
}

int32_t NextMarkedRecord(AJoinRecord *record, int32_t position) {
    MarkedRecordList *list = ListOf(Doc());
    if (!list || !record || position < 0)
        return 0;
    if (!list->inverted) {
        if (size_t(position) >= list->entries.size())
            return 0;
        const AJoinRecord *entry = list->entries[size_t(position)];
        if (entry->size != record->size)
            return 0;
        CopyJoinRecordBody(record, entry);
        return position + 1;
    }
    // Inverted: the container's table from its first record on, skipping
    // the listed exceptions.
    const TableID table = list->Table();
    bool found = position == 0 ? ReadFirstRecordForObject(record, table) : ReadNextRecordForObject(record, table);
    while (found && FindMarkedRecord(list, record, nullptr))
        found = ReadNextRecordForObject(record, table);
    return found ? position + 1 : 0;
}

int32_t CountMarkedRecords() {
    MarkedRecordList *list = ListOf(Doc());
    if (!list)
        return 0;
    const int32_t listed = int32_t(list->entries.size());
    if (!list->inverted)
        return listed;
    int32_t count = -1;
    AJoinRecord *current = CurrentRecord();
    DocumentData *d = Doc();
    GetFoundSetCount(current && current->foundSet ? current->foundSet : static_cast<AFoundSet *>(d->foundSet), &count,
                     0);
    return count < 0 ? -1 : count - listed;
}

void RepaintAllRecords() {
    // The records are drawn in the one window: all of it is erased and
    // redrawn, at once, so that what is drawn over them next stays on top.
    if (HWND w = AppState().currentViewWindow) {
        InvalidateRect(w, nullptr, TRUE);
        UpdateWindow(w);
    }
}

void ClearMarkedRecords(int redraw) {
    DocumentData *d = Doc();
    // Marks exist only while browsing; they go whatever the mode now is.
    if (!d || !d->markedRecords)
        return;
    delete d->markedRecords;
    d->markedRecords = nullptr;
    if (redraw) {
        // The rows are drawn again plain, then the current record's frame
        // on top of them (page views).
        ForgetCurrentRecordFrame();
        RepaintAllRecords();
        ShowCurrentRecordFrame(true);
    }
    RequestViewRefreshes();
}

void FreeMarkedRecords(DocumentData *d) {
    if (!d)
        return;
    delete d->markedRecords;
    d->markedRecords = nullptr;
}

int MarkRecordCommand(HWND) {
    DocumentData *d = Doc();
    if (!d || DocumentInPreview(d) || (d->modeWord & (kModeFind | kModeDesign)))
        return 0;
    if (!CommitCurrentRecord(1, 1))
        return 0;
    // Select All in a record: every record of the found set is marked (a
    // later mark of one record takes it out again).
    ClearMarkedRecords(1);
    const int marked = ToggleRecordMark(CurrentRecord(), RootContainer(), 1);
    KST_ASSERT(!marked || Doc()->markedRecords);
    RepaintAllRecords();
    if (RecordViewServices().updateStatusPane)
        RecordViewServices().updateStatusPane(kPaneMarked);
    return marked;
}
