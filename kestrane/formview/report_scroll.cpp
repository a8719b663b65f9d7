// Moving through the pages of a report view (see report_scroll.h).
#include "kestrane/formview/report_scroll.h"

#include <algorithm>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object.h"
#include "kestrane/viewsvc/zoom.h"
#include "zvsqry01/join.h"
#include "kestrane/objects/page_cache.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/scrolling.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "platform/user/scroll.h"
#include "platform/user/user.h"

namespace {

// Pages are walked to the last one at most this far (a 16-bit page word).
constexpr uint32_t kLastReportPage = 0xFFFF;

} // namespace

uint32_t LayOutPagesToTheEnd(DocumentData *d, uint32_t page) {
    while (page < kLastReportPage && LayOutPageRows(d, page + 1))
        ++page;
    return page;
}

bool ReportPagesShown() {
    DocumentData *d = Doc();
    ViewData *v = View();
    const RecordViewHooks &h = RecordViewServices();
    return d && v && v->rootContainer && (v->viewFlags & kViewKindReport) && !(v->viewFlags & kViewKindForm) &&
           !(d->modeWord & (kModeDesign | kModeFind)) && h.openReportPages && h.openReportPages();
}

namespace {

// UpdatePageScrollRange and ShowReportPage once the caller knows the pages
// are shown.
void UpdateShownPageScrollRange(DocumentData *d, bool force) {
    const uint32_t page = std::max<uint32_t>(d->currentPage, 1);
    // One page fills the view: the pages under both corners are the one shown.
    PreparePages(d, page, page, false);
    int32_t count = -1;
    GetFoundSetCount(static_cast<AFoundSet *>(d->foundSet), &count, 0);
    const uint16_t before = d->scrollPages;
    const uint16_t pages = EstimateScrollPages(d, count);
    const bool barsChanged = UpdateViewScrollBars(1) != 0;
    if (barsChanged || pages != before || force) {
        const PagePosition at{uint16_t(page), 0, 0, 0};
        ScrollViewToPage(&at, 1, 1);
    }
}

int ShowShownReportPage(DocumentData *d, uint32_t page) {
    if (page == 0 || page > kLastReportPage || !LayOutPageRows(d, page))
        return 0;
    const PagePosition at{uint16_t(page), 0, 0, 0};
    ScrollViewToPage(&at, 0, 1);
    UpdateShownPageScrollRange(d, false);
    if (HWND w = AppState().currentViewWindow)
        InvalidateRect(w, nullptr, TRUE);
    return 1;
}

} // namespace

int ShowReportPage(uint32_t page) { return ReportPagesShown() ? ShowShownReportPage(Doc(), page) : 0; }

void UpdatePageScrollRange(bool force) {
    if (ReportPagesShown())
        UpdateShownPageScrollRange(Doc(), force);
}

int ScrollReportPages(int code, int32_t position) {
    if (!ReportPagesShown())
        return 0;
    DocumentData *d = Doc();
    const uint32_t current = std::max<uint32_t>(d->currentPage, 1);
    // Whether pages are shown was asked once above.
    const auto show = [d](uint32_t page) { ShowShownReportPage(d, page); };
    switch (code) {
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        show(current + 1);
        break;
    case SB_LINEUP:
    case SB_PAGEUP:
        if (current > 1)
            show(current - 1);
        break;
    case SB_TOP:
        show(1);
        break;
    case SB_BOTTOM: {
        const PageCache *c = PageCacheOf(d);
        show(LayOutPagesToTheEnd(d, c && c->lastPage ? c->lastPage : current));
        break;
    }
    case SB_THUMBPOSITION: {
        // The thumb's slice of the bar names the page.
        PagePosition at{};
        ScrollPosToPagePosition(nullptr, &at, position, 0);
        show(std::clamp<uint32_t>(at.page, 1, std::max<uint16_t>(d->scrollPages, 1)));
        break;
    }
    default:
        break;
    }
    return 1;
}

namespace {

// A form shows a record picked in a repeating panel by copying it into the
// current record; the panels whose tables lie between the main table and
// the picked row's table show other related rows now: they are drawn again.
void ShowPanelRecordInForm(AJoinRecord *record, PanelContainer *container, PanelContainer *root) {
    AJoinRecord *current = CurrentRecord();
    if (!current || CopyJoinRecordBody(current, record) == 0) {
        SetViewCurrentRecord(record, 1);
        return;
    }
    const TableID main = ViewMainTable();
    const TableID table = container->tableNumber ? container->tableNumber : main;
    for (uint16_t i = 0; root && i < root->childCount && i < kContainerChildMax; ++i) {
        PanelContainer *child = root->children[i];
        if (child && child->tableNumber &&
            (child->tableNumber == table || JoinIsTableOnPath(record->join, main, child->tableNumber, table) == 1)) {
            const RECT device = DocRectToDevice(child->rect);
            if (HWND w = AppState().currentViewWindow)
                InvalidateRect(w, &device, FALSE);
        }
    }
}

} // namespace

bool IsCurrentInstance(const RecordInstance &instance) {
    DocumentData *d = Doc();
    ViewData *v = View();
    auto *record = static_cast<AJoinRecord *>(instance.record);
    AJoinRecord *current = CurrentRecord();
    if (!d || !v || !record || !current)
        return false;
    PanelContainer *root = ViewRootContainer(v);
    PanelContainer *container = instance.container ? instance.container : root;
    PanelContainer *currentContainer = d->focusContainer ? d->focusContainer : root;
    const TableID table = container && container->tableNumber ? container->tableNumber : ViewMainTable();
    const PagePosition &was = d->instancePlacement;
    return container == currentContainer && was.page == instance.placement.page && was.x == instance.placement.x &&
           was.y == instance.placement.y && JoinRecordsEqual(current, record, table);
}

int ShowRecordAtPlacement(const RecordInstance &instance, int commitFirst) {
    DocumentData *d = Doc();
    ViewData *v = View();
    auto *record = static_cast<AJoinRecord *>(instance.record);
    if (!d || !v || !record)
        return 0;
    PanelContainer *root = ViewRootContainer(v);
    PanelContainer *container = instance.container ? instance.container : root;
    const bool form = (v->viewFlags & kViewKindForm) != 0;
    AJoinRecord *current = CurrentRecord();
    const bool sameRecord = current && JoinRecordsEqual(current, record, ViewMainTable());
    const bool move = !IsCurrentInstance(instance);
    if (move && commitFirst && current) {
        const bool writes = JoinRecordIsNew(current) || HasPendingChange(current);
        const int committed = CommitCurrentRecord(0, 0);
        if (!committed)
            return 0;
        if (writes || committed == 2) {
            // The instance of the record just written takes its new values
            // (before the rebuild starts again at the first record).
            if (sameRecord && container == root && CurrentRecord())
                CopyJoinRecordBody(record, CurrentRecord());
            if (!form)
                PreparePages(d, 0, 0, false);
            RefreshViewDisplay();
            d = Doc();
            if (!d)
                return 0;
            if (sameRecord && container != root && AppState().currentViewWindow)
                InvalidateRect(AppState().currentViewWindow, nullptr, FALSE);
        }
    }
    if (move) {
        ClearMarkedRecords(1);
        d = Doc();
        if (!d)
            return 0;
        if (!form) {
            // The old row loses its frame and is drawn again without it.
            const RECT old = CurrentRecordFrameClientRect();
            ShowCurrentRecordFrame(false);
            if (old.right > old.left && AppState().currentViewWindow)
                InvalidateRect(AppState().currentViewWindow, &old, TRUE);
        }
        if (form && container != root)
            ShowPanelRecordInForm(record, container, root);
        else if (!SetViewCurrentRecord(record, 1))
            return 0;
        d = Doc();
        if (!d)
            return 0;
        d->focusAreaCode = instance.areaCode;
        d->focusContainer = container == root ? nullptr : container;
        d->instancePlacement = instance.placement;
        if (!form && instance.placement.page && instance.placement.page != std::max<uint16_t>(d->currentPage, 1))
            ShowReportPage(instance.placement.page);
        // What waits to be drawn is drawn first, so that the frame stays on
        // top of it.
        if (!form && AppState().currentViewWindow)
            UpdateWindow(AppState().currentViewWindow);
        ShowCurrentRecordFrame(true);
    } else {
        if (current)
            CopyJoinRecordBody(current, record);
        d->focusAreaCode = instance.areaCode;
    }
    if (RecordViewServices().updateStatusPane)
        RecordViewServices().updateStatusPane(kPaneRecordNumber);
    return 1;
}

int ShowRecordAtPlacement(AJoinRecord *record, const PagePosition &placement, int commitFirst) {
    RecordInstance instance{};
    instance.record = record;
    instance.container = ViewRootContainer(View());
    instance.placement = placement;
    instance.areaCode = kAreaContainerBody;
    return ShowRecordAtPlacement(instance, commitFirst);
}

namespace {

// The page of record, looked for from page from on in the direction step
// (1 or -1), the pages laid out as they are reached; 0 when it is on none.
uint32_t PageOfRecord(DocumentData *d, AJoinRecord *record, uint32_t from, int step, const PageRow **row) {
    for (uint32_t p = std::max<uint32_t>(from, 1); p >= 1 && p <= kLastReportPage; p = uint32_t(int64_t(p) + step)) {
        if (!LayOutPageRows(d, p))
            return 0;
        if ((*row = RowOfRecord(d, p, record)))
            return p;
        if (p == 1 && step < 0)
            return 0;
    }
    return 0;
}

} // namespace

int ShowRecordOnReportPages(AJoinRecord *record, uint32_t from, int step) {
    DocumentData *d = Doc();
    const PageRow *row = nullptr;
    const uint32_t page = d && record ? PageOfRecord(d, record, from, step < 0 ? -1 : 1, &row) : 0;
    if (!page || !row)
        return 0;
    RecordInstance instance{};
    instance.record = record;
    instance.container = ViewRootContainer(View());
    instance.placement = PagePosition{uint16_t(page), 1, row->rect.left, row->rect.top};
    instance.areaCode = kAreaContainerBody;
    return ShowRecordAtPlacement(instance, 0);
}

int ShowPageRecord(uint32_t page, int32_t offset) {
    DocumentData *d = Doc();
    if (!d || page == 0 || !ReportPagesShown())
        return 0;
    WaitCursorOn();
    const bool laidOut = LayOutPageRows(d, page) != 0;
    WaitCursorOff();
    PageEntryHead *e = laidOut ? GetPageEntry(d, page) : nullptr;
    if (!e)
        return 0;
    AJoinRecord *copy = CopyOfRecord(reinterpret_cast<AJoinRecord *>(e->startRecord()));
    if (!copy)
        return 0;
    int shown = 0;
    if (offset <= 0 || MoveRecords(copy, ViewMainTable(), offset) == offset)
        shown = ShowRecordOnReportPages(copy, page, 1);
    FreeIfSet(copy);
    return shown;
}

namespace {
int MoveInNestedContainer(DocumentData *d, AJoinRecord *copy, bool forward);
} // namespace

int MoveOnReportPages(PageMove move) {
    DocumentData *d = Doc();
    AJoinRecord *current = CurrentRecord();
    if (!d || !current || !ReportPagesShown())
        return 0;
    AJoinRecord *copy = CopyOfRecord(current);
    if (!copy)
        return 0;
    const TableID main = ViewMainTable();
    const bool find = (d->modeWord & kModeFind) != 0;
    const uint32_t from = std::max<uint32_t>(d->instancePlacement.page ? d->instancePlacement.page : d->currentPage, 1);
    int ok = 0;
    uint32_t start = from;
    int step = 1;
    if (d->focusContainer && (move == PageMove::Next || move == PageMove::Previous)) {
        const int nested = MoveInNestedContainer(d, copy, move == PageMove::Next);
        if (nested >= 0) {
            if (nested)
                SetRecordMoved();
            FreeIfSet(copy);
            return nested;
        }
    }
    switch (move) {
    case PageMove::Next:
        ok = ReadNextRecordForObject(copy, main);
        break;
    case PageMove::Previous:
        ok = ReadPrevRecordForObject(copy, main);
        step = -1;
        if (!ok)
            SetShownRecordNumber(1);
        break;
    case PageMove::First:
        ok = ReadFirstRecordForObject(copy, main);
        start = 1;
        break;
    case PageMove::Last: {
        // Every page is laid out first: the last record is on the last one.
        WaitCursorOn();
        start = LayOutPagesToTheEnd(d, from);
        WaitCursorOff();
        ok = ReadLastRecordForObject(copy, main);
        step = -1;
        break;
    }
    }
    const int shown = ok ? ShowRecordOnReportPages(copy, start, step) : 0;
    d = Doc();
    if (shown && d) {
        SetRecordMoved();
        if (d->shownRecordNumber != -1 && !find) {
            if (move == PageMove::Next)
                SetShownRecordNumber(d->shownRecordNumber + 1);
            else if (move == PageMove::Previous)
                SetShownRecordNumber(d->shownRecordNumber - 1);
        }
        if (move == PageMove::First)
            SetShownRecordNumber(1);
        else if (move == PageMove::Last && !find) {
            int32_t count = -1;
            GetFoundSetCount(copy->foundSet, &count, 0);
            SetShownRecordNumber(count);
        }
    }
    FreeIfSet(copy);
    return shown;
}

void ShowRecordAfterDeletion(AJoinRecord *neighbour) {
    DocumentData *d = Doc();
    if (!d)
        return;
    DiscardRecordCache(d);
    if (!ReportPagesShown()) {
        RefreshViewDisplay();
        return;
    }
    // The current record's page (else the page shown) stays within the
    // pages left.
    uint32_t page = std::max<uint32_t>(d->instancePlacement.page ? d->instancePlacement.page : d->currentPage, 1);
    if (!LayOutPageRows(d, page)) {
        const PageCache *c = PageCacheOf(d);
        page = c && c->lastPage ? c->lastPage : 1;
    }
    d->instancePlacement.page = uint16_t(page);
    if (neighbour) {
        // The neighbour took the deleted record's place or sits just
        // before it: on that page or one beside it.
        for (uint32_t p = page > 1 ? page - 1 : 1; p <= page + 1 && LayOutPageRows(d, p); ++p) {
            const PageRow *row = RowOfRecord(d, p, neighbour);
            if (!row)
                continue;
            const PagePosition at{uint16_t(p), 0, row->rect.left, row->rect.top};
            if (!ShowRecordAtPlacement(neighbour, at, 0))
                break;
            if (p != d->currentPage)
                ShowReportPage(p);
            UpdatePageScrollRange(false);
            if (HWND w = AppState().currentViewWindow)
                InvalidateRect(w, nullptr, FALSE);
            return;
        }
    }
    RefreshViewDisplay();
}

int FindInstanceAtPoint(PanelContainer *container, const PagePosition &placement, int32_t x, int32_t y,
                        RecordInstance *out) {
    DocumentData *d = Doc();
    PanelContainer *root = ViewRootContainer(View());
    if (!d || !out || !root || (container && container != root))
        return 0; // the rows of a report show its root container
    const uint32_t page = placement.page ? placement.page : std::max<uint16_t>(d->currentPage, 1);
    const POINT at{x, y};
    int found = 0;
    VisitReportPageRows(page, [&](const PageRow &row, AJoinRecord *record) {
        const RECT device = DocRectToDevice(row.rect);
        if (!PtInRect(&device, at))
            return true;
        // The row's own record, or the record of the innermost nested row
        // under the point (rows of a container come after its parent's).
        PanelContainer *container = root;
        PagePosition place{uint16_t(page), 1, row.rect.left, row.rect.top};
        RECT hit = device;
        AJoinRecord *copy = CopyOfRecord(record);
        PagePosition start{uint16_t(page), 0, row.rect.left, row.rect.top}, end{};
        LoadContainerRecords(&start, &end, root, record, row.panelBits,
                             [&](PanelContainer *k, const PagePosition &p, uint32_t bits, void *r) {
                                 if (k == root || p.page != page)
                                     return;
                                 RECT rect{p.x, p.y, p.x, p.y};
                                 GetRenderedRowRect(k, bits, &rect, r);
                                 const RECT inDevice = DocRectToDevice(rect);
                                 if (!PtInRect(&inDevice, at))
                                     return;
                                 AJoinRecord *nested = CopyOfRecord(static_cast<AJoinRecord *>(r));
                                 if (!nested)
                                     return;
                                 FreeIfSet(copy);
                                 copy = nested;
                                 container = k;
                                 place = PagePosition{uint16_t(page), 1, p.x, p.y};
                                 hit = inDevice;
                             });
        // Short of memory: no instance rather than one without its record.
        if (copy) {
            *out = RecordInstance{};
            out->record = copy;
            out->container = container;
            out->placement = place;
            out->areaCode = kAreaContainerBody;
            out->device = hit;
            found = 1;
        }
        return false;
    });
    return found;
}

namespace {

// The place of a nested container's record on the pages: the row of its
// root record, then the nested row that shows it. 0 when it is on none.
uint32_t PlaceOfNestedRecord(DocumentData *d, AJoinRecord *record, PanelContainer *container, uint32_t from,
                             PagePosition *place) {
    PanelContainer *root = ViewRootContainer(View());
    const TableID table = container->tableNumber;
    uint32_t found = 0;
    // The root record's row may start on the page before the nested row.
    for (uint32_t p = from > 1 ? from - 1 : 1; p <= kLastReportPage && !found && LayOutPageRows(d, p); ++p) {
        VisitReportPageRows(p, [&](const PageRow &row, AJoinRecord *r) {
            if (!JoinRecordsEqual(r, record, ViewMainTable()))
                return true;
            PagePosition start{uint16_t(p), 0, row.rect.left, row.rect.top}, end{};
            LoadContainerRecords(&start, &end, root, r, row.panelBits,
                                 [&](PanelContainer *k, const PagePosition &at, uint32_t, void *nested) {
                                     if (!found && k == container &&
                                         JoinRecordsEqual(static_cast<AJoinRecord *>(nested), record, table)) {
                                         *place = PagePosition{at.page, 1, at.x, at.y};
                                         found = at.page;
                                     }
                                 });
            return false;
        });
        if (p > from + 1 && !found)
            break;
    }
    return found;
}

// Next or previous from a record of a nested container: the next related
// row of its container, else of the enclosing ones. -1 when the move
// belongs to the root's records, else whether it was shown.
int MoveInNestedContainer(DocumentData *d, AJoinRecord *copy, bool forward) {
    PanelContainer *root = ViewRootContainer(View());
    for (PanelContainer *c = d->focusContainer; c && c != root; c = c->parent) {
        const TableID table = c->tableNumber;
        if (!table)
            continue;
        const int32_t moved = forward ? ReadNextRecordForObject(copy, table) : ReadPrevRecordForObject(copy, table);
        if (!moved)
            continue;
        const uint32_t from = std::max<uint32_t>(d->instancePlacement.page ? d->instancePlacement.page : 1, 1);
        PagePosition place{};
        if (!PlaceOfNestedRecord(d, copy, c, from, &place))
            return 0;
        RecordInstance instance{};
        instance.record = copy;
        instance.container = c;
        instance.placement = place;
        instance.areaCode = kAreaContainerBody;
        return ShowRecordAtPlacement(instance, 1);
    }
    return -1;
}

} // namespace

int PickReportRow(int32_t x, int32_t y, WPARAM keys) {
    DocumentData *d = Doc();
    if (!d || !ReportPagesShown())
        return 0;
    RecordInstance hit{};
    if (!FindInstanceAtPoint(nullptr, PagePosition{}, x, y, &hit))
        return 0;
    auto *record = static_cast<AJoinRecord *>(hit.record);
    PanelContainer *root = ViewRootContainer(View());
    int picked = 1;
    if (!IsCurrentInstance(hit)) {
        if (!CommitCurrentRecord(1, 0)) {
            picked = 0;
        } else if (keys & (MK_SHIFT | MK_CONTROL)) {
            // The row is marked (or unmarked): its frame shows the mark.
            if (ToggleRecordMark(record, root, 0))
                ToggleCurrentRecordFrame(record, &hit.placement, root);
        } else if ((picked = ShowRecordAtPlacement(hit, 1)) != 0) {
            SetRecordMoved();
            if ((d = Doc()) != nullptr)
                d->shownRecordNumber = -1; // counted again when asked
        }
    }
    FreeIfSet(record);
    return picked;
}
