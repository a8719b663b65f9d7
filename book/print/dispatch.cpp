// The dispatcher: the print tasks of a job take turns on the pages. Each
// task owns frames of the layout and draws into its current frame until it
// is full; then it asks for its next frame on the page, and when it has
// none left it gives way to the next task. A turn that wraps past the end
// of the task list begins the next page. The task table, the frame claims
// and the page switch change only under the job's lock while it exists.
//
// How a task's print code is suspended and resumed is the run's business
// (TaskHooks): the operations here decide only which task runs next, on
// which page and in which frame.
#include <cstring>

#include "book/print/print_private.h"

namespace {

constexpr uint32_t kPercentScale = 10000;

bool EmptyRect(const RECT &r) { return r.left == r.right || r.top == r.bottom; }

// What the frame search looks for: the current task's frames and how many
// of them to pass over (those it already filled on this page).
struct FrameSearch {
    uint32_t object;
    uint32_t key;
    int32_t toPass;
    int32_t passed;
};

PFRAME SearchFrames(PFRAME frames, int32_t count, const RECT &parent, FrameSearch &s, RECT *hit) {
    for (int32_t i = 0; frames && i < count; ++i) {
        FRAME &f = frames[i];
        bool mine = f.dwObjectId == s.object && f.nStaticKind == 0;
        if (mine && s.passed >= s.toPass && !(f.dwFlags & FRAME_USED) && f.dwKey == s.key) {
            *hit = FrameRect(parent, f);
            return &f;
        }
        if (mine)
            ++s.passed;
        RECT own = EmptyRect(f.rcFrame) ? FrameRect(parent, f) : f.rcFrame;
        if (PFRAME child = SearchFrames(f.pChildren, f.nChildren, own, s, hit))
            return child;
    }
    return nullptr;
}

void ClearMarks(PFRAME frames, int32_t count) {
    for (int32_t i = 0; frames && i < count; ++i) {
        frames[i].dwFlags &= ~FRAME_USED;
        ClearMarks(frames[i].pChildren, frames[i].nChildren);
    }
}

int32_t TaskCount(PDISPATCHERINFO d) { return d && d->pReport && d->pTasks ? d->pReport->nTasks : 0; }

bool ValidTask(PDISPATCHERINFO d, int32_t index) { return index >= 0 && index < TaskCount(d); }

// Lets the task run; its table entry must exist.
bool Resume(PDISPATCHERINFO d, int32_t index, const TaskHooks &hooks) {
    return hooks.resume && hooks.resume(hooks.context, d, index);
}

// Decides whether the turn stays on the page; when it wraps past the end
// of the task list (or the run starts) the next page begins.
// previous: the task that ran last.
bool SwitchToTask(PDISPATCHERINFO d, int32_t index, int32_t previous, const TaskHooks &hooks) {
    JobLock lock(d);
    PTASKTABLE t = d->pTasks;
    int32_t old = previous;
    t->nCurrent = index;
    d->nFramesOnPage = 0;
    if (!d->bFirstPass && index > old) {
        d->pPrintDef->bNewPage = 0;
        return true;
    }
    d->pPrintDef->bNewPage = 1;
    return hooks.turnPage && hooks.turnPage(hooks.context, d, d->bFirstPass != 0);
}

// Claims the current task's next frame, counting it; false (all tasks
// cancelled) when the claim fails.
bool ClaimCounted(PDISPATCHERINFO d) {
    if (!ClaimFrame(d, true)) {
        CancelAllTasks(d);
        return false;
    }
    ++d->nFramesOnPage;
    return true;
}

// A failed task stays failed: resumed after all tasks were cancelled, its
// code must see the run as failed and stop (one that never ran does not
// start).
bool ResumeTask(PDISPATCHERINFO d, int32_t index, const TaskHooks &hooks) {
    {
        JobLock lock(d);
        d->pTasks->nCurrent = index;
        if (d->pTasks->pnState[index] != TASK_FAILED)
            d->pTasks->pnState[index] = TASK_RUNNING;
    }
    return Resume(d, index, hooks);
}

bool ResumeHeldTask(PDISPATCHERINFO d, int32_t index, const TaskHooks &hooks) {
    {
        JobLock lock(d);
        d->pTasks->nCurrent = index;
        d->nFramesOnPage = 0;
        if (ClaimFrame(d, false) && !ClaimCounted(d))
            return false;
        d->pTasks->pnState[index] = TASK_RUNNING;
    }
    return Resume(d, index, hooks);
}

} // namespace

RECT FrameRect(const RECT &parent, const FRAME &frame) {
    auto part = [](int32_t extent, uint16_t percent) {
        return static_cast<int32_t>(static_cast<uint32_t>(extent) * percent / kPercentScale);
    };
    int32_t width = parent.right - parent.left, height = parent.bottom - parent.top;
    RECT r;
    r.left = parent.left + part(width, frame.wLeft);
    r.top = parent.top + part(height, frame.wTop);
    r.right = r.left + part(width, frame.wWidth);
    r.bottom = r.top + part(height, frame.wHeight);
    return r;
}

void ClearFrameMarks(PREPORT report) {
    if (report)
        ClearMarks(report->pFrames, report->nFrames);
}

bool ClaimFrame(PDISPATCHERINFO d, bool claim) {
    PREPORT r = d ? d->pReport : nullptr;
    PPRINTDEF print = d ? d->pPrintDef : nullptr;
    if (!r || !print || !ValidTask(d, d->pTasks->nCurrent) || !r->pdwTaskIds)
        return claim ? PlReportError(kErrFailed) : false;
    int32_t index = d->pTasks->nCurrent;
    // Tasks added during the job find their frames by their key; the
    // layout's own tasks by key 0.
    int32_t firstAdded = r->nTasks - r->nAddedTasks;
    uint32_t key = index >= firstAdded && r->pdwAddedKeys ? r->pdwAddedKeys[index - firstAdded] : 0;
    FrameSearch s{r->pdwTaskIds[index], key, d->nFramesOnPage, 0};
    RECT rect{};
    PFRAME frame = SearchFrames(r->pFrames, r->nFrames, d->rcPage, s, &rect);
    if (!frame)
        return claim ? PlReportError(kErrFailed) : false;
    if (!claim)
        return true;
    frame->dwFlags |= FRAME_USED;
    print->pFrame = frame;
    print->dwObjectId = s.object;
    print->dwFrameId = frame->dwFrameId;
    if (frame->wBorder != BORDER_NONE) {
        RepDrawFrameBorder(print->hdcDraw, &rect, frame->wBorder, print);
        rect.left += 2 * d->cxThinLine;
        rect.right -= 2 * d->cxThinLine;
        rect.top += 2 * d->cyThinLine;
        rect.bottom -= 2 * d->cyThinLine;
    }
    print->rcFrame = rect;
    return ClipTo(print, rect);
}

bool StartTask(PDISPATCHERINFO d, int32_t index, const TaskHooks &hooks) {
    if (!ValidTask(d, index))
        return false;
    {
        JobLock lock(d);
        d->pPrintDef->bNewPage = d->nFramesOnPage == 0;
        d->nFramesOnPage = 0;
        if (!SwitchToTask(d, index, d->pTasks->nCurrent, hooks)) {
            CancelAllTasks(d);
            return false;
        }
        if (!ClaimCounted(d))
            return false;
        d->pTasks->pnState[index] = TASK_RUNNING;
    }
    return Resume(d, index, hooks);
}

bool ContinueTask(PDISPATCHERINFO d, int32_t index, bool own, const TaskHooks &hooks) {
    if (!ValidTask(d, index))
        return false;
    {
        JobLock lock(d);
        // The page turns when the turn comes back to a task at or before
        // the one that ran last, so that one is remembered before the
        // claim below makes this task the current one.
        int32_t previous = d->pTasks->nCurrent;
        d->pTasks->nCurrent = index;
        if (ClaimFrame(d, false)) {
            if (!ClaimCounted(d))
                return false;
            // The calling task goes on in its new frame.
            if (own)
                return true;
        } else {
            if (own)
                return false;
            d->nFramesOnPage = 0;
            if (!SwitchToTask(d, index, previous, hooks)) {
                CancelAllTasks(d);
                return false;
            }
            if (ClaimFrame(d, false) && !ClaimCounted(d))
                return false;
        }
        d->pTasks->pnState[index] = TASK_RUNNING;
    }
    return Resume(d, index, hooks);
}

void CancelAllTasks(PDISPATCHERINFO d) {
    JobLock lock(d);
    for (int32_t i = 0; i < TaskCount(d); ++i) {
        int32_t &state = d->pTasks->pnState[i];
        if (state == TASK_WAITING || state == TASK_DONE)
            state = TASK_FAILED;
        else if (state == TASK_RUNNING || state == TASK_HELD)
            state = TASK_CANCELLED;
    }
}

bool AllTasksOk(PDISPATCHERINFO d) {
    JobLock lock(d);
    for (int32_t i = 0; i < TaskCount(d); ++i)
        if (d->pTasks->pnState[i] == TASK_FAILED || d->pTasks->pnState[i] == TASK_CANCELLED)
            return false;
    return true;
}

void EndTask(PDISPATCHERINFO d, int32_t index, int32_t answer) {
    JobLock lock(d);
    if (!ValidTask(d, index))
        return;
    d->pTasks->pnState[index] = answer == 1 || answer == 2 ? TASK_DONE : TASK_FAILED;
    d->pTasks->phThread[index] = nullptr;
}

int32_t ScheduleNextTask(PDISPATCHERINFO d, const TaskHooks &hooks) {
    int32_t count = TaskCount(d);
    if (!d || !d->pTasks)
        return 1;
    int32_t current = d->pTasks->nCurrent;
    for (int32_t step = 1; step <= count; ++step) {
        int32_t i = (current + step) % count;
        int32_t state;
        HANDLE thread;
        {
            JobLock lock(d);
            state = d->pTasks->pnState[i];
            thread = d->pTasks->phThread[i];
        }
        switch (state) {
        case TASK_WAITING:
            if (!StartTask(d, i, hooks))
                ResumeTask(d, i, hooks);
            return 1;
        case TASK_RUNNING:
            if (!ContinueTask(d, i, false, hooks))
                ResumeTask(d, i, hooks);
            return 1;
        case TASK_HELD:
            if (!ResumeHeldTask(d, i, hooks))
                ResumeTask(d, i, hooks);
            return 1;
        case TASK_CANCELLED:
            ResumeTask(d, i, hooks);
            return 1;
        case TASK_DONE:
            // Marked done before its code ever ran: it ends at once.
            if (thread) {
                Resume(d, i, hooks);
                return 1;
            }
            break;
        default:
            break;
        }
    }
    return 0;
}

bool ContinueOwnTask(PDISPATCHERINFO d, const TaskHooks &hooks) {
    return d && d->pTasks && ContinueTask(d, d->pTasks->nCurrent, true, hooks);
}

int32_t Rep_AllocateSharedData(PPRINTDEF print, uint32_t size, uint32_t value) {
    if (!print)
        return PlReportError(kErrFailed);
    PrintFree(print->pSharedData);
    print->pSharedData = nullptr;
    print->dwSharedData = 0;
    void *block = PrintAlloc(size);
    if (!block)
        return 0;
    print->pSharedData = block;
    print->dwSharedData = value;
    return 1;
}
