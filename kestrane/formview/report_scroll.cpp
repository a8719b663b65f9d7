// Moving through the pages of a report view (see report_scroll.h).
#include "kestrane/formview/report_scroll.h"

#include <algorithm>

#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/objects/page_cache.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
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
    d->currentPage = uint16_t(page);
    if (HWND w = AppState().currentViewWindow) {
        SetScrollPos(w, SB_VERT, int(page), TRUE);
        InvalidateRect(w, nullptr, TRUE);
    }
    return 1;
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
    case SB_THUMBPOSITION:
        if (position > 0)
            ShowReportPage(uint32_t(position));
        break;
    default:
        break;
    }
    return 1;
}
