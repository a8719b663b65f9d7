// The task run: every print task's code runs as a coroutine with a stack of
// its own on the book window's UI thread. A task that gives way (RepYield)
// posts the "next task" message and switches back to the UI thread; the
// scheduler (event 6059) switches into the task it picks. Only one piece of
// code runs at any time and no second thread touches the engine, the record
// store or the drawing handles. The scheduling order is the dispatcher's.
#include <sys/mman.h>
#include <ucontext.h>

#include <cstring>
#include <memory>
#include <vector>

#include "alm32b/events.h"
#include "alm32b/pump.h"
#include "book/print/print_private.h"
#include "platform/kernel/thread.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"

#if defined(__SANITIZE_ADDRESS__)
#define PRINT_TASKS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PRINT_TASKS_ASAN 1
#endif
#endif
#ifdef PRINT_TASKS_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

constexpr size_t kTaskStack = 1u << 20;

struct Coroutine {
    ucontext_t context{};
    void *stack = nullptr;
    bool finished = false;
    void *fakeStack = nullptr; // the sanitizer's record while switched away
};

struct TaskRun {
    HWND window{};
    PPRINTDEF print = nullptr;
    ucontext_t ui{};
    const void *uiStack = nullptr;
    size_t uiStackSize = 0;
    // One per task, made on its first turn; tasks added during the run
    // join the end. The coroutines do not move while they are suspended.
    std::vector<std::unique_ptr<Coroutine>> tasks;
    int32_t running = -1; // the task whose code runs now
    int32_t starting = -1;
    int32_t deferred = 0; // "next task" messages that reached a running task
    bool closing = false; // the run is over: a task still suspended must stop
};

TaskRun *g_run = nullptr;

// Sanitizer bookkeeping around a switch of stacks: before it, where the
// code goes (null bottom: the UI thread's stack), after it, where it came
// back.
void BeforeSwitch(void **save, const void *bottom, size_t size) {
#ifdef PRINT_TASKS_ASAN
    __sanitizer_start_switch_fiber(save, bottom, size);
#else
    (void)save, (void)bottom, (void)size;
#endif
}

void AfterSwitch(void *save, const void **bottom, size_t *size) {
#ifdef PRINT_TASKS_ASAN
    __sanitizer_finish_switch_fiber(save, bottom, size);
#else
    (void)save, (void)bottom, (void)size;
#endif
}

// Back to the UI thread from the running task; returns when the task is
// switched into again (never once it has finished).
void SwitchToUi(TaskRun *run, int32_t index) {
    Coroutine &co = *run->tasks[static_cast<size_t>(index)];
    run->running = -1;
    BeforeSwitch(co.finished ? nullptr : &co.fakeStack, run->uiStack, run->uiStackSize);
    swapcontext(&co.context, &run->ui);
    AfterSwitch(co.fakeStack, nullptr, nullptr);
}

PDISPATCHERINFO RunDispatcher(TaskRun *run) { return Dispatcher(run->print); }

void PostNextTask(TaskRun *run) {
    PostMessageA(run->window, BE_PRINTSTARTNEXTTASK, 0, reinterpret_cast<LPARAM>(run->print));
}

// The body of every task's coroutine.
void TaskEntry() {
    TaskRun *run = g_run;
    int32_t index = run->starting;
    AfterSwitch(nullptr, &run->uiStack, &run->uiStackSize);
    PTASKPARAM param = &RunDispatcher(run)->pTasks->pParams[index];
    RepStartThreadedTask(param);
    run->tasks[static_cast<size_t>(index)]->finished = true;
    SwitchToUi(run, index);
}

void FreeCoroutine(Coroutine &co) {
    if (co.stack)
        munmap(co.stack, kTaskStack);
    co = Coroutine{};
}

// Switches into task index (made on its first turn); returns when it gave
// way or ended.
bool ResumeCoroutine(void *context, PDISPATCHERINFO d, int32_t index) {
    auto *run = static_cast<TaskRun *>(context);
    if (index < 0 || !d->pReport || index >= d->pReport->nTasks || run->running >= 0)
        return false;
    while (run->tasks.size() <= static_cast<size_t>(index))
        run->tasks.push_back(std::make_unique<Coroutine>());
    Coroutine &co = *run->tasks[static_cast<size_t>(index)];
    if (!co.stack) {
        // Creating the task's worker: its argument block and its token.
        {
            JobLock lock(d);
            d->pTasks->pParams[index] = TASKPARAM{run->window, run->print, index};
            d->pTasks->phThread[index] = HANDLE::FromValue(static_cast<uint32_t>(index + 1));
        }
        void *stack = mmap(nullptr, kTaskStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (stack == MAP_FAILED)
            return PlReportError(kErrThread);
        co.stack = stack;
        getcontext(&co.context);
        co.context.uc_stack.ss_sp = stack;
        co.context.uc_stack.ss_size = kTaskStack;
        co.context.uc_link = nullptr;
        makecontext(&co.context, TaskEntry, 0);
        run->starting = index;
    }
    run->running = index;
    void *save = nullptr;
    BeforeSwitch(&save, co.stack, kTaskStack);
    swapcontext(&run->ui, &co.context);
    AfterSwitch(save, nullptr, nullptr);
    if (co.finished)
        FreeCoroutine(co);
    // A task that pumped messages met "next task" messages meant for the UI
    // thread: they are posted again now that it has given way.
    for (; run->deferred > 0; --run->deferred)
        PostNextTask(run);
    return true;
}

bool TurnPage(void *, PDISPATCHERINFO d, bool first) {
    bool (*turn)(PDISPATCHERINFO, bool) = P().job.turnPage;
    return turn && turn(d, first);
}

TaskHooks Hooks(TaskRun *run) {
    TaskHooks hooks;
    hooks.context = run;
    hooks.resume = ResumeCoroutine;
    hooks.turnPage = TurnPage;
    return hooks;
}

bool AnyTaskBusy(PDISPATCHERINFO d) {
    JobLock lock(d);
    for (int32_t i = 0; d->pTasks && d->pReport && i < d->pReport->nTasks; ++i)
        if (d->pTasks->pnState[i] != TASK_DONE && d->pTasks->pnState[i] != TASK_FAILED)
            return true;
    return false;
}

} // namespace

int32_t RepStartThreadedTask(PTASKPARAM param) {
    HWND window = param->hwnd;
    PPRINTDEF print = param->pPrintDef;
    PDISPATCHERINFO d = Dispatcher(print);
    int32_t index = param->nIndex;
    int32_t state;
    {
        JobLock lock(d);
        state = d->pTasks->pnState[index];
    }
    if (state == TASK_DONE) {
        JobLock lock(d);
        d->pTasks->phThread[index] = HANDLE();
    } else if (state == TASK_FAILED) {
        // Failed before it ever ran (all tasks were cancelled): its print
        // code does not start.
        EndTask(d, index, 0);
    } else {
        int32_t answer =
            PumpRaiseObjectEvent(window, BE_PRINTSTARTTASK, 0, reinterpret_cast<LPARAM>(print), nullptr, nullptr);
        EndTask(d, index, answer);
    }
    PostMessageA(window, BE_PRINTSTARTNEXTTASK, 0, reinterpret_cast<LPARAM>(print));
    return 0;
}

BOOL RepYield(HWND, PPRINTDEF print) {
    TaskRun *run = g_run;
    PDISPATCHERINFO d = Dispatcher(print);
    if (!run || !d || run->print != print || run->running < 0)
        return FALSE;
    if (ContinueOwnTask(d, Hooks(run)))
        return TRUE;
    PostNextTask(run);
    SwitchToUi(run, run->running);
    return !run->closing && AllTasksOk(d) ? TRUE : FALSE;
}

int32_t CALLBACK Rep_OnStartNextTask(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto print = reinterpret_cast<PPRINTDEF>(block->lParam);
    TaskRun *run = g_run;
    if (!run || run->print != print)
        return 1;
    if (run->running >= 0) {
        ++run->deferred;
        return 1;
    }
    return ScheduleNextTask(Dispatcher(print), Hooks(run));
}

int32_t RepStartPrintThreads(HWND window, PPRINTDEF print) {
    PDISPATCHERINFO d = Dispatcher(print);
    if (!d || !d->pTasks || !d->pReport || g_run)
        return PlReportError(kErrFailed);
    TaskRun run;
    run.window = window;
    run.print = print;
    g_run = &run;
    BOOL (*yield)(HWND, PPRINTDEF) = P().job.yield;
    P().job.yield = RepYield;
    InitializeCriticalSection(&d->csTasks);
    d->bThreaded = 1;
    // A task's coroutine is made on its first turn; the thread handle
    // marks a task whose code has yet to end.
    int32_t count = d->pReport->nTasks;
    for (int32_t i = 0; i < count; ++i) {
        JobLock lock(d);
        d->pTasks->pParams[i] = TASKPARAM{window, print, i};
        d->pTasks->phThread[i] = HANDLE::FromValue(static_cast<uint32_t>(i + 1));
    }
    if (StartTask(d, 0, Hooks(&run))) {
        d->bFirstPass = 0;
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
        int32_t sent = -1;
        while (AnyTaskBusy(d)) {
            if (d->nProgressPercent != sent && d->hwndStatus) {
                sent = d->nProgressPercent;
                SendDlgItemMessageA(d->hwndStatus, kProgressControl, kProgressMessage, 0, sent);
            }
            MSG msg;
            while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    }
    int32_t ok = AllTasksOk(d) ? 1 : 0;
    // A task whose state was ended for it while it waited in RepYield is
    // still suspended: it is resumed once more, told to stop, so that its
    // print code unwinds before its stack goes.
    run.closing = true;
    for (size_t i = 0; i < run.tasks.size(); ++i)
        if (run.tasks[i]->stack && !run.tasks[i]->finished)
            ResumeCoroutine(&run, d, static_cast<int32_t>(i));
    for (std::unique_ptr<Coroutine> &co : run.tasks)
        FreeCoroutine(*co);
    DeleteCriticalSection(&d->csTasks);
    d->bThreaded = 0;
    P().job.yield = yield;
    g_run = nullptr;
    return ok;
}
