// The print job's pages: the printer's metrics, beginning and finishing the
// pages the tasks fill (each recorded into a spool file of its own, with
// the sheet and page elements and the layout's frames made anew), the
// layout's static frames, and the output of the recorded pages onto the
// printer in the order the sheets, the copies and two-sided printing ask.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "alm32b/events.h"
#include "book/print/print_private.h"
#include "platform/res/resource.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/printer.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/window.h"

namespace {

constexpr UINT kTurnCaption = 28, kTurnMessage = 7002;
constexpr size_t kCaptionSize = 256;

// A length pair in tenths of a millimetre in device units (both positive).
POINT ToDevice(HDC dc, int32_t x, int32_t y) {
    int old = SetMapMode(dc, MM_LOMETRIC);
    POINT origin{0, 0}, p{x, y};
    LPtoDP(dc, &origin, 1);
    LPtoDP(dc, &p, 1);
    SetMapMode(dc, old);
    return POINT{p.x - origin.x, -(p.y - origin.y)};
}

// The geometry of the job's sheet for the cell rectangles, in device units.
SheetGeometry Geometry(PDISPATCHERINFO d, RECT *margins) {
    const PAPER &paper = *d->pPaper;
    HDC dc = d->pPrintDef->hdcPrinter;
    SheetGeometry g;
    g.columns = std::max(paper.nColumns, 1);
    g.rows = std::max(paper.nRows, 1);
    POINT cell = ToDevice(dc, paper.nCellWidth, paper.nCellHeight);
    g.cellWidth = cell.x;
    g.cellHeight = cell.y;
    POINT lt = ToDevice(dc, paper.nPageLeft, paper.nPageTop), rb = ToDevice(dc, paper.nPageRight, paper.nPageBottom);
    g.margins = RECT{lt.x, lt.y, rb.x, rb.y};
    if (d->bMirrored)
        *margins = RECT{rb.x, lt.y, lt.x, rb.y};
    else
        *margins = g.margins;
    // The unprintable border bounds the page in device units too.
    lt = ToDevice(dc, paper.nUnprintLeft, paper.nUnprintTop);
    rb = ToDevice(dc, paper.nUnprintRight, paper.nUnprintBottom);
    g.unprintable = RECT{lt.x, lt.y, rb.x, rb.y};
    g.printable = d->rcPrintable;
    g.device = d->rcDevice;
    const PRINTINFO *info = d->pPrintInfo;
    g.acrossFirst = info && info->bAcrossFirst;
    g.twoSided = info && info->bTwoSided;
    g.alternate = info && info->bAlternatePages;
    return g;
}

int32_t CellsPerSide(PDISPATCHERINFO d) { return std::max(d->pPaper->nColumns, 1) * std::max(d->pPaper->nRows, 1); }

bool ClosePage(PPRINTDEF print) {
    if (!print->hdcDraw)
        return true;
    HMETAFILE page = CloseMetaFile(print->hdcDraw);
    print->hdcDraw = HDC();
    if (!page)
        return PlReportError(kErrDevice);
    DeleteMetaFile(page);
    return true;
}

// The frames of a list and their children made anew for the page; dynamic
// children go and the frame event makes them again.
bool ResetFrames(HWND window, PDISPATCHERINFO d, PFRAME frames, int32_t count) {
    PPRINTDEF print = d->pPrintDef;
    for (int32_t i = 0; frames && i < count; ++i) {
        FRAME &f = frames[i];
        f.dwFlags &= ~FRAME_USED;
        if (!d->bHold && f.nChildren > 0 && f.pChildren && (f.pChildren[0].dwFlags & FRAME_DYNAMIC)) {
            PrintFreeFrames(f.pChildren, f.nChildren);
            f.pChildren = nullptr;
            f.nChildren = 0;
            print->dwObjectId = f.dwObjectId;
            // The print definition's first two words are the identifier pair.
            FRAMEEVENT block{&f, &print->dwObjectId};
            if (PumpRaiseObjectEvent(window, BE_PRINTFRAME, 0, reinterpret_cast<LPARAM>(&block), nullptr, nullptr) ==
                PUMP_FAILED)
                return false;
            RepUpdateFrameList(d->pReport, f.pChildren, f.nChildren);
        }
        if (!ResetFrames(window, d, f.pChildren, f.nChildren))
            return false;
    }
    return true;
}

bool StaticFrames(HWND window, PDISPATCHERINFO d, PFRAME frames, int32_t count, const RECT &parent) {
    for (int32_t i = 0; frames && i < count; ++i) {
        FRAME &f = frames[i];
        RECT r = FrameRect(parent, f);
        if (!ClipTo(d->pPrintDef, r))
            return false;
        if (f.nStaticKind != 0 && !RepDrawStaticFrame(window, d, &f, &r))
            return false;
        if (!StaticFrames(window, d, f.pChildren, f.nChildren, r))
            return false;
    }
    return true;
}

// The page's place on its sheet (rcPage) and its elements; the sheet's
// elements too when the page begins or completes a side, or is page 1.
bool PageElements(HWND window, PDISPATCHERINFO d, bool sideEdge, bool finishing) {
    RECT margins;
    SheetGeometry g = Geometry(d, &margins);
    if ((sideEdge || d->nPages == 1) && !RepPrintSheetSpecificElements(window, d, &margins, finishing))
        return false;
    d->rcPage = CellRect(g, d->nPages);
    return RepPrintPageSpecificElements(window, d, &d->rcPage, finishing) != 0;
}

bool BeginBookPage(HWND window, PDISPATCHERINFO d) {
    PPRINTDEF print = d->pPrintDef;
    if (!d->bHold) {
        int32_t cells = CellsPerSide(d);
        bool multiple = d->nPages % cells == 0;
        ++d->nPageSerial;
        ++d->nPages;
        if (multiple)
            ++d->nSheets;
        bool beginsSide = multiple && d->nPages != 1;
        const PRINTINFO *info = d->pPrintInfo;
        d->bMirrored = MirroredPage(d->nPages, cells, info && info->bTwoSided, info && info->bAlternatePages);
        if (d->nPages > 1 && !ClosePage(print))
            return false;
        if (!BeginPageMetafile(d))
            return false;
        RepGetDriverPrintingSpace(print->hdcPrinter, d->pPaper, d->pPrintInfo, d);
        if (!PageElements(window, d, beginsSide, false))
            return false;
        d->rcPageStart = d->rcPage;
    }
    if ((d->bHold || d->nPages > 1) && !ResetFrames(window, d, d->pReport->pFrames, d->pReport->nFrames))
        return false;
    d->bNewPageRequested = 0;
    return true;
}

bool FinishBookPage(HWND window, PDISPATCHERINFO d) {
    if (d->bHold || d->nPages < 1)
        return true;
    PPRINTDEF print = d->pPrintDef;
    int32_t cells = CellsPerSide(d);
    bool completesSide = d->nPages % cells == 0 && d->nPages != 1;
    if (d->pPrintInfo && d->pPrintInfo->bTwoSided)
        RepGetDriverPrintingSpace(print->hdcPrinter, d->pPaper, d->pPrintInfo, d);
    return PageElements(window, d, completesSide, true);
}

HWND g_jobWindow;

bool TurnJobPage(PDISPATCHERINFO d, bool first) {
    HWND window = g_jobWindow;
    if (!first && !JobStaticFrames(window, d))
        return false;
    return FinishBookPage(window, d) && BeginBookPage(window, d);
}

} // namespace

bool JobStaticFrames(HWND window, PDISPATCHERINFO d) {
    return StaticFrames(window, d, d->pReport->pFrames, d->pReport->nFrames, d->rcPage);
}

void JobDeviceMetrics(PDISPATCHERINFO d) {
    PPRINTDEF print = d->pPrintDef;
    HDC dc = print->hdcPrinter;
    d->cxLogPixels = GetDeviceCaps(dc, LOGPIXELSX);
    d->cyLogPixels = GetDeviceCaps(dc, LOGPIXELSY);
    d->cxDevice = GetDeviceCaps(dc, HORZRES);
    d->cyDevice = GetDeviceCaps(dc, VERTRES);
    d->rcDevice = RECT{0, 0, d->cxDevice, d->cyDevice};
    POINT metric[2] = {{0, 0}, {d->cxDevice, -d->cyDevice}};
    int old = SetMapMode(dc, MM_HIMETRIC);
    DPtoLP(dc, metric, 2);
    SetMapMode(dc, old);
    d->rcDeviceMetric = RECT{metric[0].x, metric[0].y, metric[1].x, metric[1].y};
    if (!d->bNoPatternQuery) {
        INT query = DRAWPATTERNRECT;
        d->bPatternRect = Escape(dc, QUERYESCSUPPORT, sizeof query, reinterpret_cast<LPCSTR>(&query), nullptr) > 0;
    }
    RepGetPrinterScalingFactor(dc, d);
    int32_t offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX), offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    POINT border[3] = {{offsetX, offsetY},
                       {GetDeviceCaps(dc, PHYSICALWIDTH) - offsetX - d->cxDevice,
                        GetDeviceCaps(dc, PHYSICALHEIGHT) - offsetY - d->cyDevice},
                       {0, 0}};
    old = SetMapMode(dc, MM_LOMETRIC);
    DPtoLP(dc, border, 3);
    SetMapMode(dc, old);
    PPAPER paper = d->pPaper;
    paper->nUnprintLeft = border[0].x - border[2].x;
    paper->nUnprintTop = std::abs(border[0].y - border[2].y);
    paper->nUnprintRight = border[1].x - border[2].x;
    paper->nUnprintBottom = std::abs(border[1].y - border[2].y);
    RepGetDriverPrintingSpace(dc, paper, d->pPrintInfo, d);
    LineWidths(d->cxLogPixels, d->nScaleX, &d->cxThinLine, &d->cxThickLine);
    LineWidths(d->cyLogPixels, d->nScaleY, &d->cyThinLine, &d->cyThickLine);
}

void JobUsePages(HWND window, bool on) {
    g_jobWindow = on ? window : HWND();
    P().job.turnPage = on ? TurnJobPage : nullptr;
}

bool JobTurnPage(HWND window, PDISPATCHERINFO d, bool first) {
    g_jobWindow = window;
    return TurnJobPage(d, first);
}

bool JobEndPages(HWND window, PDISPATCHERINFO d) {
    // A layout without tasks still prints its static frames on one page.
    if (d->nPages == 0 && !JobTurnPage(window, d, true))
        return false;
    d->bHold = 0;
    return JobStaticFrames(window, d) && FinishBookPage(window, d) && ClosePage(d->pPrintDef);
}

void JobClosePage(PDISPATCHERINFO d) {
    if (d && d->pPrintDef)
        ClosePage(d->pPrintDef);
}

bool JobOutput(PDISPATCHERINFO d, bool (*restart)(PDISPATCHERINFO)) {
    PPRINTDEF print = d->pPrintDef;
    const PRINTINFO *info = d->pPrintInfo;
    OutputShape shape;
    shape.pages = d->nPages;
    shape.cells = CellsPerSide(d);
    shape.copies = info ? info->nCopies : 1;
    shape.driverDuplex = d->bDriverDuplex != 0;
    shape.twoSided = info && info->bTwoSided;
    shape.alternate = info && info->bAlternatePages;
    std::vector<SpoolSide> sides;
    if (!PlanOutput(shape, &sides))
        return false;
    HDC printer = print->hdcPrinter;
    for (const SpoolSide &side : sides) {
        if (print->bAbort)
            return true;
        if (side.restart) {
            if (!restart(d))
                return false;
            continue;
        }
        if (StartPage(printer) <= 0)
            return PlReportError(kErrDevice);
        for (const SpoolPage &page : side.pages) {
            if (print->bAbort)
                return true;
            char name[MAX_PATH];
            if (!SpoolFileName(d->pSpoolNumbers[page.index], name))
                return PlReportError(kErrDevice);
            if (!RepSpoolPage(d, name, page.counter, page.firstPass))
                return false;
        }
        if (print->bAbort)
            return true;
        if (EndPage(printer) <= 0)
            return PlReportError(kErrDevice);
    }
    return true;
}

bool JobAskToTurnSheets(PDISPATCHERINFO d) {
    char caption[kCaptionSize];
    if (LoadStringA(g.hResources, kTurnCaption, caption, sizeof caption) <= 0)
        return PlReportError(kErrString, kTurnCaption);
    if (!d->pPrintDef->bAbort) {
        char count[16];
        std::snprintf(count, sizeof count, "%d", (d->nSheets + 1) / 2 * std::max(d->nCopies, 1));
        PlMessageBox(d->hwndStatus, g.hResources, caption, kTurnMessage, MB_OK | MB_ICONINFORMATION, count);
    }
    RepAbortProc(d->pPrintDef->hdcPrinter, 0);
    return true;
}
