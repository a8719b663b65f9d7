// The print events a job's tasks raise from their print code while the job
// runs: new page (6032), hold until the next page (6053), one progress unit
// done (6037) and add a task (6052 waiting, 6058 already done); and the task
// table they change. The table and the page flags change only under the
// job's lock while it exists.
#include <algorithm>
#include <cstring>

#include "alm32b/events.h"
#include "book/print/print_private.h"
#include "platform/kernel/thread.h"

namespace {

constexpr uint32_t kFirstPercent = 5, kPercentSpan = 10;

PPRINTDEF PrintDef(PEVENTPARMBLOCK block) { return reinterpret_cast<PPRINTDEF>(block->lParam); }

// Gives way until the task may draw again; without a job to give way to
// the task stops.
int32_t Yield(HWND window, PPRINTDEF print) {
    BOOL (*yield)(HWND, PPRINTDEF) = P().job.yield;
    return yield && yield(window, print) ? PUMP_CONTINUE : PUMP_FAILED;
}

// Grows the task table by one zero-filled task; false with error 3.
bool GrowTaskTable(PTASKTABLE t, size_t count) {
    auto *states = static_cast<int32_t *>(PrintGrow(t->pnState, count, sizeof(int32_t)));
    if (!states)
        return false;
    t->pnState = states;
    auto *threads = static_cast<HANDLE *>(PrintGrow(t->phThread, count, sizeof(HANDLE)));
    if (!threads)
        return false;
    t->phThread = threads;
    auto *params = static_cast<PTASKPARAM>(PrintGrow(t->pParams, count, sizeof(TASKPARAM)));
    if (!params)
        return false;
    t->pParams = params;
    return true;
}

} // namespace

JobLock::JobLock(PDISPATCHERINFO dispatcher) : dispatcher_(dispatcher && dispatcher->bThreaded ? dispatcher : nullptr) {
    if (dispatcher_)
        EnterCriticalSection(&dispatcher_->csTasks);
}

JobLock::~JobLock() {
    if (dispatcher_)
        LeaveCriticalSection(&dispatcher_->csTasks);
}

int32_t RepSetupDispatcherInternals(PDISPATCHERINFO dispatcher) {
    if (!dispatcher)
        return PlReportError(kErrFailed);
    if (dispatcher->pTasks)
        return 1;
    size_t count = dispatcher->pReport ? dispatcher->pReport->nTasks : 0;
    auto *t = static_cast<PTASKTABLE>(PrintAlloc(sizeof(TASKTABLE)));
    if (!t)
        return 0;
    t->hHeap = -1;
    size_t n = std::max<size_t>(count, 1);
    t->pnState = static_cast<int32_t *>(PrintAlloc(n * sizeof(int32_t)));
    t->phThread = t->pnState ? static_cast<HANDLE *>(PrintAlloc(n * sizeof(HANDLE))) : nullptr;
    t->pParams = t->phThread ? static_cast<PTASKPARAM>(PrintAlloc(n * sizeof(TASKPARAM))) : nullptr;
    if (!t->pParams) {
        PrintFree(t->phThread);
        PrintFree(t->pnState);
        PrintFree(t);
        return 0;
    }
    dispatcher->pTasks = t;
    return 1;
}

int32_t CALLBACK Rep_OnNewPageEventEvent(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    PPRINTDEF print = PrintDef(block);
    PDISPATCHERINFO d = Dispatcher(print);
    if (!d)
        return PUMP_FAILED;
    {
        JobLock lock(d);
        PTASKTABLE t = d->pTasks;
        for (uint16_t i = 0; t && d->pReport && i < d->pReport->nTasks; ++i)
            if (t->pnState[i] == TASK_HELD)
                t->pnState[i] = TASK_RUNNING;
    }
    d->bNewPageRequested = 1;
    d->bHold = 0;
    return Yield(block->hwnd, print);
}

int32_t CALLBACK Rep_OnHoldTaskEventEvent(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    PPRINTDEF print = PrintDef(block);
    PDISPATCHERINFO d = Dispatcher(print);
    if (!d)
        return PUMP_FAILED;
    if (!d->bNewPageRequested)
        d->bHold = 1;
    {
        JobLock lock(d);
        PTASKTABLE t = d->pTasks;
        if (t && d->pReport && t->nCurrent >= 0 && t->nCurrent < d->pReport->nTasks)
            t->pnState[t->nCurrent] = TASK_HELD;
    }
    return Yield(block->hwnd, print);
}

int32_t CALLBACK Rep_OnTaskDoneEventEvent(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    PPRINTDEF print = PrintDef(block);
    PDISPATCHERINFO d = Dispatcher(print);
    if (!d)
        return PUMP_CONTINUE;
    d->nProgressDone = std::min(d->nProgressDone + 1, d->nProgressTotal);
    uint32_t percent =
        d->nProgressTotal ? kFirstPercent + kPercentSpan * d->nProgressDone / d->nProgressTotal : kFirstPercent;
    if (!print->bAbort) {
        d->nProgressPercent = static_cast<int32_t>(percent);
        if (BOOL(*abortProc)(HDC, int32_t) = P().job.abortProc)
            abortProc(print->hdcPrinter, 0);
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK Print_OnAddTask(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    PPRINTDEF print = PrintDef(block);
    PDISPATCHERINFO d = Dispatcher(print);
    PREPORT r = d ? d->pReport : nullptr;
    if (!r)
        return PUMP_FAILED;
    auto key = static_cast<uint32_t>(block->wParam);
    int32_t state = block->event == BE_PRINTADDTASK2 ? TASK_DONE : TASK_WAITING;
    JobLock lock(d);
    int32_t first = r->nTasks - r->nAddedTasks;
    for (int32_t i = std::max(first, 0); i < r->nTasks && r->pdwTaskIds && r->pdwAddedKeys; ++i) {
        if (r->pdwTaskIds[i] == print->dwObjectId && r->pdwAddedKeys[i - first] == key) {
            if (d->pTasks)
                d->pTasks->pnState[i] = state;
            return PUMP_CONTINUE;
        }
    }
    if (r->nTasks == UINT16_MAX)
        return PlReportError(kErrFailed);
    auto *ids = static_cast<uint32_t *>(PrintGrow(r->pdwTaskIds, r->nTasks, sizeof(uint32_t)));
    if (!ids)
        return PUMP_FAILED;
    r->pdwTaskIds = ids;
    auto *keys =
        static_cast<uint32_t *>(PrintGrow(r->pdwAddedKeys, static_cast<size_t>(r->nAddedTasks), sizeof(uint32_t)));
    if (!keys)
        return PUMP_FAILED;
    r->pdwAddedKeys = keys;
    ids[r->nTasks++] = print->dwObjectId;
    keys[r->nAddedTasks++] = key;
    // A new table already holds the new task; an existing one grows by it.
    // Without its entry in the table the task is not added.
    bool made = !d->pTasks;
    if (made ? !RepSetupDispatcherInternals(d) : !GrowTaskTable(d->pTasks, r->nTasks - 1u)) {
        --r->nTasks;
        --r->nAddedTasks;
        return PUMP_FAILED;
    }
    d->pTasks->pnState[r->nTasks - 1] = state;
    return PUMP_CONTINUE;
}
