// Moving through the pages of a report view (see report_scroll.h).
#include "kestrane/formview/report_scroll.h"

#include <algorithm>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/objects/page_cache.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/scrolling.h"
#include "platform/user/scroll.h"
#include "platform/user/user.h"

namespace {

// Pages are walked to the last one at most this far (a 16-bit page word).
constexpr uint32_t kLastReportPage = 0xFFFF;

} // namespace

bool ReportPagesShown() {
    DocumentData *d = Doc();
    ViewData *v = View();
    const RecordViewHooks &h = RecordViewServices();
    return d && v && v->rootContainer && (v->viewFlags & kViewKindReport) && !(v->viewFlags & kViewKindForm) &&
           !(d->modeWord & (kModeDesign | kModeFind)) && h.openReportPages && h.openReportPages();
}

int ShowReportPage(uint32_t page) {
    DocumentData *d = Doc();
    if (page == 0 || page > kLastReportPage || !ReportPagesShown() || !LayOutPage(d, page, false, true))
        return 0;
    const PagePosition at{uint16_t(page), 0, 0, 0};
    ScrollViewToPage(&at, 0, 1);
    UpdatePageScrollRange(false);
    if (HWND w = AppState().currentViewWindow)
        InvalidateRect(w, nullptr, TRUE);
    return 1;
}

void UpdatePageScrollRange(bool force) {
    if (!ReportPagesShown())
        return;
    DocumentData *d = Doc();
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

int ScrollReportPages(int code, int32_t position) {
    if (!ReportPagesShown())
        return 0;
    DocumentData *d = Doc();
    const uint32_t current = std::max<uint32_t>(d->currentPage, 1);
    switch (code) {
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        ShowReportPage(current + 1);
        break;
    case SB_LINEUP:
    case SB_PAGEUP:
        if (current > 1)
            ShowReportPage(current - 1);
        break;
    case SB_TOP:
        ShowReportPage(1);
        break;
    case SB_BOTTOM: {
        const PageCache *c = PageCacheOf(d);
        uint32_t last = c && c->lastPage ? c->lastPage : current;
        while (last < kLastReportPage && LayOutPage(d, last + 1, false, true))
            ++last;
        ShowReportPage(last);
        break;
    }
    case SB_THUMBPOSITION: {
        // The thumb's slice of the bar names the page.
        PagePosition at{};
        ScrollPosToPagePosition(nullptr, &at, position, 0);
        ShowReportPage(std::clamp<uint32_t>(at.page, 1, std::max<uint16_t>(d->scrollPages, 1)));
        break;
    }
    default:
        break;
    }
    return 1;
}

int ShowRecordAtPlacement(AJoinRecord *record, const PagePosition &placement, int commitFirst) {
    DocumentData *d = Doc();
    if (!d || !record)
        return 0;
    AJoinRecord *current = CurrentRecord();
    const PagePosition &was = d->instancePlacement;
    const bool samePlace = was.page == placement.page && was.x == placement.x && was.y == placement.y;
    const bool move = !(current && samePlace && JoinRecordsEqual(current, record, ViewMainTable()));
    if (move && commitFirst && !CommitCurrentRecord(0, 0))
        return 0;
    if (move)
        ClearMarkedRecords(1);
    if (!SetViewCurrentRecord(record, 1))
        return 0;
    d = Doc();
    if (move && d)
        d->instancePlacement = placement;
    if (RecordViewServices().updateStatusPane)
        RecordViewServices().updateStatusPane(kPaneRecordNumber);
    return 1;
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
    if (!LayOutPage(d, page, false, true)) {
        const PageCache *c = PageCacheOf(d);
        page = c && c->lastPage ? c->lastPage : 1;
    }
    d->instancePlacement.page = uint16_t(page);
    if (neighbour) {
        // The neighbour took the deleted record's place or sits just
        // before it: on that page or one beside it.
        for (uint32_t p = page > 1 ? page - 1 : 1; p <= page + 1 && LayOutPage(d, p, false, true); ++p) {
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
