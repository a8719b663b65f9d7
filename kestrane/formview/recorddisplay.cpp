// Record display, the shown record number and rebuilding the display.
#include <cstring>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/report_scroll.h"
#include "kestrane/formview/panelrows.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/page_cache.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/containers.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/viewsvc/scrolling.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"

RecordViewHooks &RecordViewServices() {
    static RecordViewHooks hooks{};
    return hooks;
}

namespace {

// The record display's process-wide state.
struct RecordDisplayState {
    bool recordMoved = false;
};
RecordDisplayState &State() {
    static RecordDisplayState state;
    return state;
}

constexpr uint32_t kFlagShowRecord = 0x1000;
constexpr uint32_t kFieldQueryFlags = 0x4040;
// Message 10's flags: the record changed (64), and the object's outer
// bounds are invalidated (0x100), which the common object procedure needs
// to repaint the whole box.
constexpr uint32_t kInvalidateFlag = 64 | 0x100;
constexpr const char *kNoBrowseProperty = "NoBrowse";
// Mode bit 0x10: the caller updates the window after a record change.
constexpr uint16_t kModeCallerRepaints = kModeNoMacroRecording;

bool InFind(const DocumentData *d) { return d->modeWord & kModeFind; }
// Preview: the preview flag, or mode bit 0x40 that is set and cleared with it.
bool InPreview(const DocumentData *d) { return (d->stateFlags & kStatePreview) || (d->modeWord & kModePreview); }

void Pane(int pane) {
    if (RecordViewServices().updateStatusPane)
        RecordViewServices().updateStatusPane(pane);
}
void ComputeSummaries(AJoinRecord *record) {
    if (RecordViewServices().computeSummaries)
        RecordViewServices().computeSummaries(record);
}
bool NeedsSummaryPass(int32_t flags) {
    return RecordViewServices().needsSummaryPass && RecordViewServices().needsSummaryPass(flags);
}

// Each object of the current page in index order.
template <typename Visit> void ForEachObject(Visit visit) {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return;
    for (uint16_t i = 1; i <= t->highestIndex; ++i)
        if (DesignObject *o = ObjectAt(i); o && o->proc)
            visit(o);
}

void InvalidateDocRect(const RECT &docRect) {
    HWND w = AppState().currentViewWindow;
    HDC dc = AppState().viewDC;
    if (!w)
        return;
    RECT r = docRect;
    if (dc)
        LPtoDP(dc, reinterpret_cast<POINT *>(&r), 2);
    InvalidateRect(w, &r, FALSE);
}

// Copies record into the document's own current record (made on first use).
void InstallIntoDocument(DocumentData *d, AJoinRecord *record) {
    auto *own = static_cast<AJoinRecord *>(d->editState.record);
    if (own == record)
        return;
    if (own && own->size == record->size && own->join == record->join) {
        std::memcpy(own, record, record->size);
        return;
    }
    AJoinRecord *fresh = CopyOfRecord(record);
    if (!fresh)
        return; // short of memory: the old record stays on screen
    FreeIfSet(own);
    d->editState.record = fresh;
}

} // namespace

uint16_t ViewMainTable() {
    const ViewData *v = View();
    const auto *root = v ? static_cast<const PanelContainer *>(v->rootContainer) : nullptr;
    return root && root->tableNumber ? root->tableNumber : 1;
}

AJoinRecord *CurrentRecord() {
    DocumentData *d = Doc();
    return d ? static_cast<AJoinRecord *>(d->editState.record) : nullptr;
}

AJoinRecord *CopyOfRecord(AJoinRecord *record) {
    if (!record)
        return nullptr;
    AJoinRecord *copy = AllocJoinRecord(record->join, record->kind);
    if (!copy)
        return nullptr;
    if (copy->size != record->size) {
        FreeIfSet(copy);
        return nullptr;
    }
    std::memcpy(copy, record, record->size);
    return copy;
}

RecordCopy::~RecordCopy() { FreeIfSet(record); }

void ReleaseRecordsOfJoin(AJoin *join) {
    AHandleList *list = AppState().openDocuments;
    if (join)
        ForgetClickedRowRecord(join);
    if (!join || !list)
        return;
    for (AHandleList::Node *n = list->Head(); n; n = n->next) {
        const HGLOBAL handle = HGLOBAL::FromValue(static_cast<uint32_t>(n->item));
        auto *d = static_cast<DocumentData *>(GlobalLock(handle));
        if (!d)
            continue;
        if (d->join == join) {
            FreeMarkedRecords(d);
            d->editState.record = FreeIfSet(d->editState.record);
            d->foundSet = nullptr;
            d->join = nullptr;
        }
        GlobalUnlock(handle);
    }
}

void SetRecordMoved() { State().recordMoved = true; }
bool TakeRecordMoved() {
    const bool moved = State().recordMoved;
    State().recordMoved = false;
    return moved;
}

int SetViewCurrentRecord(AJoinRecord *record, int full) {
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !v || !record)
        return 0;
    const RecordViewHooks &h = RecordViewServices();
    if (full) {
        if (h.cachePosition && h.cacheReload && h.cachePosition(record) == -1)
            h.cacheReload(record);
        ForEachObject([](DesignObject *o) {
            if (SendObjectMessage(o, ObjMsgFieldRef, kFieldQueryFlags, 0))
                SendObjectMessage(o, ObjMsgInvalidate, kInvalidateFlag, 0);
        });
        if (const auto *root = static_cast<const PanelContainer *>(v->rootContainer))
            for (uint16_t i = 0; i < root->childCount && i < kContainerChildMax; ++i)
                if (root->children[i])
                    InvalidateDocRect(root->children[i]->rect);
        ComputeSummaries(record);
        InstallIntoDocument(d, record);
    } else {
        ComputeSummaries(record);
    }
    // The repeating panels' bars are ranged for the record shown.
    SetUpPanelScrollBars();
    auto *current = static_cast<AJoinRecord *>(d->editState.record);
    ForEachObject([current](DesignObject *o) {
        if (SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjField)
            SendObjectMessage(o, ObjMsgShowRecord, kFlagShowRecord, reinterpret_cast<uintptr_t>(current));
    });
    if (full && !(d->modeWord & kModeCallerRepaints) && AppState().currentViewWindow)
        UpdateWindow(AppState().currentViewWindow);
    if (current) {
        if (h.releaseCachedBefore)
            h.releaseCachedBefore(current);
        if (h.releaseCachedAfter)
            h.releaseCachedAfter(current);
        if (h.notifyOleItems)
            h.notifyOleItems(current);
    }
    Pane(kPaneRecordNumber);
    return 1;
}

int DisplayRecord(AJoinRecord *record, int32_t flags) {
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !v || !record || !RereadCurrentRecord(record))
        return 0;
    if ((v->viewFlags & kViewKindWorksheet) || !(v->viewFlags & (kViewKindForm | kViewKindReport)))
        return 0; // grids and other page views show records their own way (not built yet)
    const TableID main = ViewMainTable();
    if (InPreview(d) && !InFind(d) && NeedsSummaryPass(int16_t(flags))) {
        if (!(flags & kDisplayAllowSummaryWalk))
            return 0;
        AJoinRecord *work = AllocJoinRecord(record->join, kJoinRecordFull);
        if (!work)
            return 0;
        JoinRecordSetFoundSet(work, record->foundSet);
        if (!ReadFirstRecordForObject(work, main)) {
            FreeIfSet(work);
            return 0;
        }
        ComputeSummaries(work);
        int32_t reads = 0;
        while (!JoinRecordsEqual(work, record, main)) {
            if (!ReadNextRecordForObject(work, main)) {
                FreeIfSet(work);
                return 0;
            }
            ComputeSummaries(work);
            if (++reads == kSummaryWalkRound) {
                reads = 0;
                if (RecordViewServices().releaseCachedBefore)
                    RecordViewServices().releaseCachedBefore(work);
            }
        }
        FreeIfSet(work);
    }
    InvalidateDependentParts(record, main);
    SetViewCurrentRecord(record, 1);
    d = Doc();
    if (d)
        d->shownRecordNumber = -1;
    if (d && !(d->modeWord & kModeCallerRepaints) && AppState().currentViewWindow)
        UpdateWindow(AppState().currentViewWindow);
    return 1;
}

void SetShownRecordNumber(int32_t n) {
    DocumentData *d = Doc();
    if (d && !InFind(d))
        d->shownRecordNumber = n;
    Pane(kPaneRecordNumber);
}

int32_t GetShownRecordNumber() {
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !(d->stateFlags & kStateRecordNumberShown))
        return 0;
    if (v && !(v->viewFlags & kViewKindForm))
        return 0; // page views count their records by page (not built yet)
    return d->shownRecordNumber;
}

int CountShownRecordNumber() {
    DocumentData *d = Doc();
    auto *current = CurrentRecord();
    if (!d || !current || d->shownRecordNumber != -1)
        return 1;
    const TableID main = ViewMainTable();
    AJoinRecord *work = AllocJoinRecord(current->join, kJoinRecordFull);
    if (!work)
        return 0;
    JoinRecordSetFoundSet(work, current->foundSet);
    int32_t n = 1;
    WaitCursorOn();
    if (!ReadFirstRecordForObject(work, main)) {
        n = -1;
    } else {
        while (!JoinRecordsEqual(work, current, main)) {
            if (!ReadNextRecordForObject(work, main)) {
                n = -1;
                break;
            }
            ++n;
        }
    }
    WaitCursorOff();
    d = Doc();
    if (d)
        d->shownRecordNumber = n;
    Pane(kPaneRecordNumber);
    FreeIfSet(work);
    return 0;
}

void SetViewScrollOrigin() {
    // Forms and the rest start at the page's corner; reports offset by their
    // title strip come with the page views.
    const ViewData *v = View();
    if (!v || (v->viewFlags & kViewGridKinds))
        return;
    SetDocumentWindowOffset(0, 0);
}

void RefreshViewDisplay() {
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !v || !d->join)
        return;
    if ((d->join->flags & kJoinFlagDisplaySuspended) && !(d->join->flags & kJoinFlagDisplayWait))
        return;
    if (v->viewFlags & kViewGridKinds)
        return; // the grid rebuilds its own display
    ClearMarkedRecords(0);
    ForgetCurrentRecordFrame(); // the whole window is drawn again
    HWND window = AppState().currentViewWindow;
    BroadcastObjectsLeave(1);
    bool noBrowse = false;
    if (window && GetPropA(window, kNoBrowseProperty)) {
        RemovePropA(window, kNoBrowseProperty);
        noBrowse = true;
    }
    const bool browseRules = !InPreview(d) || InFind(d);
    if (browseRules && d->zoomDivisor != kZoomHundredPercent) {
        d->zoomDivisor = kZoomHundredPercent;
        if (window)
            InvalidateRect(window, nullptr, TRUE);
    }
    SetViewScrollOrigin();
    d = Doc();
    d->shownRecordNumber = 1;
    Pane(kPaneRecordNumber);
    DiscardRecordCache(d); // the pages of the old found set
    if (d->stateFlags & kStateRecordNumberShown) {
        if (RecordViewServices().discardRecordCache)
            RecordViewServices().discardRecordCache(d);
        d->stateFlags &= uint16_t(~kStateRecordNumberShown);
    }
    // The found set of the document (all records of the main table until a
    // find makes another).
    const TableID main = ViewMainTable();
    const bool made = !d->foundSet;
    if (made)
        d->foundSet = DocumentFoundSet(d->join, main);
    if (d->foundSet && RecordViewServices().syncFoundSetToView) {
        if (!(d->displayFlags & kDocumentKeepsFoundSet))
            RecordViewServices().syncFoundSetToView();
    } else if (made && d->foundSet && RecordViewServices().rebuildFoundSet)
        RecordViewServices().rebuildFoundSet();
    d = Doc();
    d->editState.record = FreeIfSet(d->editState.record);
    d->currentPage = 1;
    d->focusObject = 0;
    // The current record starts in the root container, at the top of page 1.
    d->focusContainer = nullptr;
    d->instancePlacement = PagePosition{};
    // A view that cannot be browsed (no body, or "NoBrowse") would show its
    // design display; until the design view exists it is browsed as it is.
    (void)noBrowse;
    if ((IsFormView(v) || IsPageView(v)) && InFind(d)) {
        // Find mode shows the first request row of the find being edited
        // (a page view shows it once, with every panel).
        if (AJoinRecord *request = AllocJoinRecord(d->join, kJoinRecordFull)) {
            request->findMode = 1;
            request->requestNumber = 1;
            request->mainTable = main;
            d->editState.record = request;
        }
    } else if ((v->viewFlags & kViewKindForm) || ((v->viewFlags & kViewKindReport) && !InPreview(d) && !InFind(d))) {
        // A form shows its first record; a report in browse has it as its
        // current record, on the first row of page 1.
        AJoinRecord *record = AllocJoinRecord(d->join, kJoinRecordFull);
        auto *set = static_cast<AFoundSet *>(d->foundSet);
        if (record) {
            JoinRecordSetFoundSet(record, set && set->mainTable == main ? set : nullptr);
            if (ReadFirstRecordForObject(record, main))
                d->editState.record = record;
            else
                FreeIfSet(record); // an empty found set: no record shown
        }
        if (d->editState.record && !(v->viewFlags & kViewKindForm)) {
            RECT content{};
            GetViewContentRect(0, &content);
            d->instancePlacement = PagePosition{1, 1, content.left, content.top};
        }
    }
    ScrollViewToPage(nullptr, 1, 0);
    d = Doc();
    if (d && d->editState.record && (v->viewFlags & kViewKindForm))
        SetViewCurrentRecord(static_cast<AJoinRecord *>(d->editState.record), 0);
    d = Doc();
    if (!d)
        return;
    UpdateViewScrollBars(1);
    // A report's bar spans its pages.
    UpdatePageScrollRange(true);
    if (window)
        InvalidateRect(window, nullptr, TRUE);
    d = Doc();
    if (d)
        d->stateFlags |= kStateRecordNumberShown;
    if (ViewServices().requestCommandStateUpdate)
        ViewServices().requestCommandStateUpdate();
}
