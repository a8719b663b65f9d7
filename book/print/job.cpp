// The print job: one layout of a section type printed on the chosen
// printer. The job loads the layout and its paper, prepares the printer,
// shows the status dialog, lets the print tasks fill the pages (each page
// recorded into a spool file), and then plays the pages to the printer.
// Every stage it reaches is undone in reverse order at the end, whatever
// happened; the spool files go on every path.
#include <algorithm>
#include <cstring>

#include "alm32b/events.h"
#include "alm32b/foundation.h"
#include "book/print/print_private.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/thread.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

namespace {

constexpr uint32_t kErrBusy = 126, kErrDocument = 78;
constexpr int kTitleSize = 257;
constexpr int32_t kDocInfoSize = 12;
constexpr DWORD kUserCancelled = 1223, kCancelledOnPort = 63;

// What the job holds; Release undoes it in reverse order.
struct Job {
    HWND window;
    bool stateChange = false;
    bool waiting = false;
    PDISPATCHERINFO d = nullptr;
    char paperName[PAPER_NAME_SIZE + 1] = "";
    bool paperLoaded = false;
    HGLOBAL printBlock;
    bool reportLoaded = false;
    void *shared = nullptr;
    HWND status;
    ABORTNODE node{};
    bool documentOn = false;
    char title[kTitleSize] = "";
};

void EndWait(Job &job) {
    if (job.waiting)
        PlEndWait();
    job.waiting = false;
}

bool StartDocument(Job &job, bool first) {
    PDISPATCHERINFO d = job.d;
    HDC printer = d->pPrintDef->hdcPrinter;
    if (first) {
        job.node.pDispatcher = d;
        if (!RepAppendJobNode(&P().jobs, nullptr, &job.node))
            return false;
        GetWindowTextA(job.window, job.title, kTitleSize);
    }
    if (SetAbortProc(printer, RepAbortProc) <= 0) {
        if (first) {
            RepUnlinkJobNode(&P().jobs, &job.node);
            return PlReportError(kErrDocument);
        }
    }
    DOCINFOA info{};
    info.cbSize = kDocInfoSize;
    info.lpszDocName = job.title;
    info.lpszOutput = "RAW:";
    SetLastError(0);
    d->nJobId = StartDocA(printer, &info);
    if (d->nJobId > 0) {
        job.documentOn = true;
        return true;
    }
    DWORD why = GetLastError();
    if (why != kUserCancelled && why != kCancelledOnPort)
        PlReportError(kErrDocument);
    if (first)
        RepUnlinkJobNode(&P().jobs, &job.node);
    return false;
}

// A cancelled or failed job's document is dropped, not printed in part.
void EndDocument(Job &job, bool failed) {
    if (!job.documentOn)
        return;
    RepUnlinkJobNode(&P().jobs, &job.node);
    HDC printer = job.d->pPrintDef->hdcPrinter;
    if (failed || job.d->pPrintDef->bAbort)
        AbortDoc(printer);
    else
        EndDoc(printer);
    job.documentOn = false;
}

Job *g_job = nullptr;

// The back sides: the document ends, the user turns the sheets, and the
// document starts again.
bool RestartForBackSides(PDISPATCHERINFO d) {
    Job &job = *g_job;
    EndDoc(d->pPrintDef->hdcPrinter);
    job.documentOn = false;
    if (!JobAskToTurnSheets(d))
        return false;
    return StartDocument(job, false);
}

void FreeTasks(PDISPATCHERINFO d) {
    if (PTASKTABLE t = d->pTasks) {
        PrintFree(t->pnState);
        PrintFree(t->phThread);
        PrintFree(t->pParams);
        PrintFree(t);
        d->pTasks = nullptr;
    }
}

void SetProgress(PDISPATCHERINFO d, int32_t percent) {
    if (d->hwndStatus && !d->pPrintDef->bAbort)
        SendDlgItemMessageA(d->hwndStatus, kProgressControl, kProgressMessage, 0, percent);
}

void Release(Job &job, int32_t answer) {
    if (PDISPATCHERINFO d = job.d) {
        PPRINTDEF print = d->pPrintDef;
        FreeTasks(d);
        if (print) {
            JobClosePage(d);
            DeleteSpoolFiles(d);
            EndDocument(job, answer == 0);
            if (print->hdcPrinter)
                DeleteDC(print->hdcPrinter);
            print->hdcPrinter = HDC();
        }
        if (job.status) {
            EnableWindow(job.window, TRUE);
            DestroyWindow(job.status);
            d->hwndStatus = HWND();
        }
        if (job.reportLoaded)
            RepUnloadReport(d->pReport);
        PrintFree(print ? print->pSharedData : job.shared);
        if (print) {
            if (print->bAbort)
                EndWait(job);
            GlobalUnlock(job.printBlock);
        }
        PrintGlobalFree(job.printBlock);
        PrintFree(d->pReport);
        if (job.paperLoaded)
            RepUnloadPaper(d->pPaper);
        PrintFree(d->pPaper);
        PrintFree(d->pSpoolNumbers);
        PrintFree(d->pDevMode);
        PrintClearElementCacheList(d);
        PrintFree(d);
    } else {
        PrintFree(job.shared);
    }
    if (job.stateChange)
        PumpFinishedStateChange(job.window, answer != 0);
    P().busy = false;
    EndWait(job);
}

bool Register(HWND window) {
    STATICEVENTDATA none{};
    struct Entry {
        uint32_t event;
        uint8_t position;
        PUMPEVENTPROC handler;
    };
    const Entry entries[] = {
        {WM_TIMER, PUMP_POS_FRONT, PumpFMStopChain},
        {BE_PRINTNEWPAGE, PUMP_POS_END, Rep_OnNewPageEventEvent},
        {BE_PRINTHOLDTASK, PUMP_POS_END, Rep_OnHoldTaskEventEvent},
        {BE_PRINTTASKDONE, PUMP_POS_END, Rep_OnTaskDoneEventEvent},
        {BE_PRINTADDTASK, PUMP_POS_END, Print_OnAddTask},
        {BE_PRINTADDTASK2, PUMP_POS_END, Print_OnAddTask},
        {BE_PRINTSTARTNEXTTASK, PUMP_POS_END, Rep_OnStartNextTask},
    };
    for (const Entry &e : entries)
        if (!PumpAddTransientEventEvent(window, e.event, e.position, &none, e.handler, nullptr, BE_ENDPRINTDIALOG))
            return false;
    return true;
}

// Steps 5 to 15: the records, the layout and paper, the status dialog, the
// printer and its document.
bool Prepare(Job &job, LPCSTR sectionType, LPCSTR layout, PPRINTINFO info, PPRINTERDATA printer, PSECTIONINST section,
             uint32_t sharedValue) {
    HWND window = job.window;
    auto *d = static_cast<PDISPATCHERINFO>(PrintAlloc(sizeof(DISPATCHERINFO)));
    if (!d)
        return false;
    job.d = d;
    d->hHeap = -1;
    d->dwSections = section;
    if (!RepGetReportFileAndPaperName(window, sectionType, layout, nullptr, job.paperName))
        return false;
    PlStepWait(0);
    d->pszPaperName = job.paperName;
    d->pszReportName = const_cast<LPSTR>(layout);
    d->pPrintInfo = info;
    d->pPrinterData = printer;
    d->pPaper = static_cast<PPAPER>(PrintAlloc(sizeof(PAPER)));
    if (!d->pPaper || !RepLoadPaper(window, d->pPaper, job.paperName))
        return false;
    job.paperLoaded = true;
    PlStepWait(0);
    d->pReport = static_cast<PREPORT>(PrintAlloc(sizeof(REPORT)));
    if (!d->pReport)
        return false;
    job.printBlock = PrintGlobalAlloc(sizeof(PRINTDEF));
    auto *print = job.printBlock ? static_cast<PPRINTDEF>(GlobalLock(job.printBlock)) : nullptr;
    if (!print)
        return false;
    d->pPrintDef = print;
    print->hSelf = job.printBlock;
    print->pRangeFrom = info->pRangeFrom;
    print->pRangeTo = info->pRangeTo;
    print->dwOption605 = info->dwOption605;
    print->bAllEntries = info->bAllEntries;
    print->nOption603 = info->nOption603;
    print->nOption102 = info->nOption102;
    print->pSharedData = job.shared;
    print->dwSharedData = sharedValue;
    job.shared = nullptr;
    print->pDispatcher = d;
    job.reportLoaded = true;
    if (!RepLoadReport(window, d->pReport, sectionType, layout, print))
        return false;
    PlStepWait(0);
    const REPORT &r = *d->pReport;
    print->dwLayoutOption1 = r.dwOption1;
    print->dwLayoutOption5 = r.dwOption5;
    print->dwLayoutOption8 = r.dwOption8;
    print->nLayoutChoice = r.nChoice;
    RepGetDefaultPrinterStrings(d);
    if (r.bLandscape)
        RepSwapOrientVars(d->pPaper);
    RegisterProgressBar();
    job.status = CreateDialogParamA(g.hResources, "PSTATUS", window, RepAbortDlgProc, reinterpret_cast<LPARAM>(d));
    if (!job.status)
        return PlReportError(kErrThread);
    d->hwndStatus = job.status;
    ShowWindow(job.status, SW_SHOW);
    EnableWindow(GetDlgItem(job.status, IDCANCEL), FALSE);
    UpdateWindow(job.status);
    EnableWindow(window, FALSE);
    print->hdcPrinter = RepCreatePrinterDC(window, d);
    if (!print->hdcPrinter)
        return false;
    EnableWindow(GetDlgItem(job.status, IDCANCEL), TRUE);
    PlStepWait(0);
    JobDeviceMetrics(d);
    PlStepWait(0);
    if (!StartDocument(job, true))
        return false;
    EndWait(job);
    return true;
}

// Steps 16 to 22: the tasks fill the pages, which then go to the printer.
int32_t Run(Job &job) {
    PDISPATCHERINFO d = job.d;
    PPRINTDEF print = d->pPrintDef;
    HWND window = job.window;
    print->bSelectedOnly = static_cast<uint32_t>(job.d->pPrintInfo->bSelectedOnly);
    PRINTREQUEST request{0, print};
    if (!PumpRaiseObjectEvent(window, BE_PRINTREQUEST, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr))
        return 0;
    d->nProgressTotal = request.nUnits * static_cast<uint32_t>(std::max(d->pPrintInfo->nCopies, 1));
    SetProgress(d, 5);
    if (d->pReport->nTasks) {
        if (!RepSetupDispatcherInternals(d))
            return 0;
        d->bFirstPass = 1;
        JobUsePages(window, true);
        BOOL (*abortProc)(HDC, int32_t) = P().job.abortProc;
        P().job.abortProc = RepAbortProc;
        int32_t ran = RepStartPrintThreads(window, print);
        P().job.abortProc = abortProc;
        JobUsePages(window, false);
        FreeTasks(d);
        if (!ran)
            return 0;
    }
    if (!JobEndPages(window, d))
        return 0;
    bool output = JobOutput(d, RestartForBackSides);
    DeleteSpoolFiles(d);
    if (!output)
        return 0;
    EnableWindow(GetDlgItem(job.status, IDCANCEL), FALSE);
    SetProgress(d, 100);
    return 1;
}

} // namespace

int32_t RepPrint(HWND window, LPCSTR sectionType, LPCSTR layout, PPRINTINFO info, PPRINTERDATA printer,
                 PSECTIONINST section, void *sharedData, uint32_t sharedValue) {
    if (P().busy) {
        PrintFree(sharedData);
        return PlReportError(kErrBusy);
    }
    Job job;
    job.window = window;
    job.shared = sharedData;
    if (!info || !layout) {
        PrintFree(sharedData);
        return PlReportError(kErrFailed);
    }
    UpdateWindow(window);
    if (!PumpPrepareForStateChange(window)) {
        PrintFree(sharedData);
        return 0;
    }
    job.stateChange = true;
    P().busy = true;
    PlBeginWait();
    job.waiting = true;
    Job *outer = g_job;
    g_job = &job;
    int32_t answer = 0;
    if (Register(window) && Prepare(job, sectionType, layout, info, printer, section, sharedValue))
        answer = Run(job);
    g_job = outer;
    Release(job, answer);
    return answer;
}
