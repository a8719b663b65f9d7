// Printing the pages of a form view.
#include "kestrane/formview/printpages.h"

#include <algorithm>
#include <utility>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/page_cache.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/print.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr uint32_t kPrintPaintFlags = 48; // the preview's paint: no design marks
// The page set-up's margins until the page set-up dialog keeps its own:
// half an inch from the paper's left and top edges.
constexpr int kDefaultMarginDivisor = 2; // an inch divided by this

// The printed body starts at the margins on the paper, wherever the view
// places it on its page and whatever part of the paper the printer cannot
// print on (the DC's origin is the printable area's corner).
void PlaceBodyAtMargins(HDC dc, const RECT &body) {
    POINT at{body.left, body.top};
    SetViewportOrgEx(dc, 0, 0, nullptr);
    LPtoDP(dc, &at, 1);
    const int wantX = GetDeviceCaps(dc, LOGPIXELSX) / kDefaultMarginDivisor - GetDeviceCaps(dc, PHYSICALOFFSETX);
    const int wantY = GetDeviceCaps(dc, LOGPIXELSY) / kDefaultMarginDivisor - GetDeviceCaps(dc, PHYSICALOFFSETY);
    SetViewportOrgEx(dc, wantX - at.x, wantY - at.y, nullptr);
}

int PrintObjectCallback(uint16_t index, RecordInstance *visit) {
    DesignObject *o = ObjectAt(index);
    if (!o || !o->proc)
        return 1;
    SetAreaOriginFromRef(o->area);
    SendObjectMessage(o, ObjMsgPaint, kPrintPaintFlags, reinterpret_cast<uintptr_t>(visit));
    return 1;
}

// The same for a label cell: the objects stand where the cell's
// placement puts the label's origin.
int PrintLabelObjectCallback(uint16_t index, RecordInstance *visit) {
    DesignObject *o = ObjectAt(index);
    if (!o || !o->proc || !visit)
        return 1;
    const POINT origin{visit->placement.x, visit->placement.y};
    SetAreaOrigin(&origin);
    SendObjectMessage(o, ObjMsgPaint, kPrintPaintFlags, reinterpret_cast<uintptr_t>(visit));
    return 1;
}

// One printed page: the record on the current form page. 1 to stop.
int PrintOnePage(AJoinRecord *record, uint16_t runningPage) {
    HDC dc = AppState().printDC;
    if (StartPrinterPage(dc) <= 0)
        return 1;
    int stop = UsePrinterDC();
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!stop && d && v) {
        d->currentPage = runningPage;
        RECT content{};
        GetViewContentRect(0, &content);
        const Placement top{runningPage, 1, content.left, content.top};
        // The page's body, in the printer DC's units.
        const RECT body = DocRectToDevice(v->bodyRect);
        PlaceBodyAtMargins(dc, body);
        PaintContainerRecords(record, static_cast<PanelContainer *>(v->rootContainer), top, body, 0,
                              kWalkPaint | kWalkNoHitTest, PrintObjectCallback);
    }
    if (EndPrinterPage(dc) <= 0)
        return 1;
    return stop;
}

// The printed part of a report page: its rows' space and the top strip
// above it (the one of the strip pair in use, whose bottom the rows start
// at), so that the strip's objects stand at the margin and the rows below.
RECT PrintedPageRect(const ViewData *v) {
    RECT content{};
    GetViewContentRect(0, &content);
    if (!v || (v->viewFlags & kViewNoStrips))
        return content;
    for (const int strip : {0, 2})
        if (v->areaRect[strip].bottom == content.top)
            content.top = std::min(content.top, v->areaRect[strip].top);
    return content;
}

// Page page of a report printed copies times in a row. 1 to stop.
int PrintReportPageCopies(uint32_t page, int32_t copies) {
    HDC dc = AppState().printDC;
    int stop = 0;
    for (int32_t c = 0; c < copies && !stop; ++c) {
        if (StartPrinterPage(dc) <= 0)
            return 1;
        stop = UsePrinterDC();
        DocumentData *d = Doc();
        if (!stop && d) {
            d->currentPage = uint16_t(page);
            PlaceBodyAtMargins(dc, DocRectToDevice(PrintedPageRect(View())));
            PaintReportPage(page, kPrintPaintFlags);
        }
        if (EndPrinterPage(dc) <= 0)
            return 1;
    }
    return stop;
}

// The pages of a report, from and to (0, 0: all of them): each page's rows
// on a printed page. 1 when stopped.
int PrintReportPages(int32_t from, int32_t to, int32_t copies) {
    DocumentData *d = Doc();
    ViewData *v = View();
    const uint16_t keptTopPage = d->currentPage;
    // Printed pages are the preview's: the rows between the top and the
    // bottom strips, page by page (browse runs the rows on as one long
    // page from the top, under the title strip). The rows are laid out
    // anew for the print and again for the view afterwards.
    const uint16_t keptMode = d->modeWord;
    const bool asPreview = !(keptMode & kModePreview);
    if (asPreview) {
        d->modeWord |= kModePreview;
        TruncatePageCache(d, 0);
    }
    const uint32_t first = from > 0 ? uint32_t(from) : 1;
    int stop = 0;
    for (uint32_t page = first; !stop && (to <= 0 || page <= uint32_t(to)); ++page) {
        if (!LayOutPageRows(d, page))
            break;
        // A page too wide for the paper prints as pages across (a table
        // object counts them when laid out), left to right, each its copies
        // in a row; the page word tells the objects which one paints.
        const uint16_t across = std::max<uint16_t>(v->horizontalPageCount, 1);
        for (uint16_t h = 1; h <= across && !stop; ++h) {
            AppState().pageNumber = across > 1 ? h : 0;
            stop = PrintReportPageCopies(page, copies);
        }
        AppState().pageNumber = 0;
        d = Doc();
        v = View();
        if (!d || !v)
            return 1;
    }
    d->currentPage = keptTopPage;
    if (asPreview) {
        d->modeWord = uint16_t((d->modeWord & ~kModePreview) | (keptMode & kModePreview));
        TruncatePageCache(d, 0);
    }
    return stop;
}

// A label view: one label cell per record, filled across the rows first
// (the view's fill flag) or down the columns first, a new sheet when one
// is full; each cell painted with its record. 1 when stopped.
int PrintLabelPages(AJoin *join) {
    DocumentData *d = Doc();
    ViewData *v = View();
    auto *root = v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr;
    if (!d || !root)
        return 0;
    const int32_t across = int32_t(v->columnLines) + 1;
    const int32_t stepX = v->labelWidth + v->labelGapX, stepY = v->labelHeight + v->labelGapY;
    if (v->labelWidth <= 0 || v->labelHeight <= 0 || stepX <= 0 || stepY <= 0)
        return 0;
    const int32_t down = std::max<int32_t>(1, (v->bodyRect.bottom - v->bodyRect.top) / stepY);
    const bool fillAcross = v->viewFlags & kViewColumnsAcross;
    // The view keeps no current record of its own: the found set's records
    // are read into a record of the print's.
    AJoinRecord *work = AllocJoinRecord(join, kJoinRecordFull);
    if (!work)
        return 0;
    work->foundSet = static_cast<AFoundSet *>(d->foundSet);
    const TableID main = ViewMainTable();
    const uint16_t keptTopPage = d->currentPage;
    bool more = ReadFirstRecordForObject(work, main);
    HDC dc = AppState().printDC;
    int stop = 0;
    for (uint16_t page = 1; more && !stop; ++page) {
        if (StartPrinterPage(dc) <= 0) {
            stop = 1;
            break;
        }
        stop = UsePrinterDC();
        d = Doc();
        v = View();
        if (!stop && d && v) {
            d->currentPage = page;
            const RECT body = DocRectToDevice(v->bodyRect);
            PlaceBodyAtMargins(dc, body);
            for (int32_t k = 0; k < across * down && more; ++k) {
                const int32_t column = fillAcross ? k % across : k / down;
                const int32_t row = fillAcross ? k / across : k % down;
                const Placement at{page, 1, root->rect.left + column * stepX, root->rect.top + row * stepY};
                PaintContainerRecords(work, root, at, body, 0, kWalkPaint | kWalkNoHitTest, PrintLabelObjectCallback);
                more = ReadNextRecordForObject(work, main) != 0;
            }
        }
        if (EndPrinterPage(dc) <= 0)
            stop = 1;
    }
    FreeIfSet(work);
    if ((d = Doc()) != nullptr)
        d->currentPage = keptTopPage;
    return stop;
}

} // namespace

int PrintViewPages(int32_t from, int32_t to, uint16_t firstPage, uint16_t lastPage, int32_t copies) {
    DocumentData *d = Doc();
    ViewData *v = View();
    AJoinRecord *current = CurrentRecord();
    if (d && v && (v->viewFlags & kViewKindReport) && !(v->viewFlags & kViewKindForm) &&
        RecordViewServices().openReportPages && RecordViewServices().openReportPages()) {
        if (from > to)
            std::swap(from, to);
        return PrintReportPages(from, to, copies > 0 ? copies : 1);
    }
    if (d && v && (v->viewFlags & kViewKindMask) == kViewKindColumns)
        return PrintLabelPages(d->join);
    if (!d || !v || !(v->viewFlags & kViewKindForm) || !current)
        return 0;
    if (from > to)
        std::swap(from, to);
    const bool range = from != 0 || to != 0;
    const bool multiPage = v->viewFlags & kViewMultiPageBit;
    if (!multiPage)
        firstPage = lastPage = 1;
    if (firstPage > lastPage)
        std::swap(firstPage, lastPage);
    const uint16_t keptFormPage = d->currentFormPage ? d->currentFormPage : 1;
    const uint16_t keptTopPage = d->currentPage;
    AJoinRecord *work = CopyOfRecord(current);
    if (!work)
        return 0;
    const TableID main = ViewMainTable();
    bool more = !range || ReadFirstRecordForObject(work, main);
    int stop = 0;
    uint16_t runningPage = 1;
    for (int32_t n = 1; more && !stop; ++n) {
        if (!range || (n >= from && n <= to)) {
            for (uint16_t j = firstPage; j <= lastPage && !stop; ++j) {
                if (multiPage && j > v->pageCount)
                    break;
                if (multiPage && d->currentFormPage != j)
                    GoToViewPage(d, v, j);
                for (int32_t c = 0; c < copies && !stop; ++c)
                    stop = PrintOnePage(work, runningPage);
            }
            ++runningPage;
        }
        if (!range || n >= to)
            break;
        more = ReadNextRecordForObject(work, main) != 0;
    }
    FreeIfSet(work);
    d = Doc();
    v = View();
    if (d && v) {
        d->currentPage = keptTopPage;
        if (multiPage && d->currentFormPage != keptFormPage)
            GoToViewPage(d, v, keptFormPage);
    }
    return stop;
}
