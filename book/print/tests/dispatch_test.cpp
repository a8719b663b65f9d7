// The dispatcher: tasks taking turns on pages and frames, driven by a
// simulated run whose tasks draw a given number of frames and then answer;
// the frame claims' rectangles, borders and keys.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "alm32b/events.h"
#include "alm32b/pump.h"
#include "book/print/print_private.h"
#include "book/print/tests/print_test_util.h"
#include "platform/testkit/testkit.h"

namespace {

using printtest::Job;

FRAME Frame(uint32_t id, uint32_t object, uint16_t left, uint16_t top, uint16_t width, uint16_t height,
            uint32_t key = 0) {
    FRAME f{};
    f.dwFrameId = id;
    f.dwObjectId = object;
    f.wLeft = left;
    f.wTop = top;
    f.wWidth = width;
    f.wHeight = height;
    f.dwKey = key;
    return f;
}

// A run of simulated tasks. A task resumed for the first time draws into
// its frame and asks for more frames until it has drawn its share; a task
// resumed after giving way goes on only while every task is ok.
struct TaskRun {
    PDISPATCHERINFO d = nullptr;
    TaskHooks hooks;
    std::vector<int32_t> share;   // frames each task still draws
    std::vector<int32_t> answers; // each task's answer when it has drawn all
    std::vector<bool> started;
    int32_t posted = 0; // the "next task" messages waiting
    int32_t pages = 0;
    int32_t schedules = 0;
    std::vector<std::string> log; // "t<task> p<page> f<frame> s<schedules before>"

    TaskRun(PDISPATCHERINFO dispatcher, std::vector<int32_t> frames, std::vector<int32_t> ends)
        : d(dispatcher), share(std::move(frames)), answers(std::move(ends)), started(share.size()) {
        hooks.context = this;
        hooks.resume = [](void *context, PDISPATCHERINFO, int32_t index) {
            static_cast<TaskRun *>(context)->Resume(index);
            return true;
        };
        hooks.turnPage = [](void *context, PDISPATCHERINFO dispatcher, bool) {
            ++static_cast<TaskRun *>(context)->pages;
            ClearFrameMarks(dispatcher->pReport);
            return true;
        };
    }

    void Resume(int32_t i) {
        int32_t state = d->pTasks->pnState[i];
        if (!started[i] && (state == TASK_DONE || state == TASK_FAILED)) {
            // Marked done before it ran, or failed: it ends without drawing.
            EndTask(d, i, state == TASK_DONE);
            ++posted;
            return;
        }
        if (started[i] && !AllTasksOk(d)) {
            EndTask(d, i, 0);
            ++posted;
            return;
        }
        started[i] = true;
        for (;;) {
            log.push_back("t" + std::to_string(i) + " p" + std::to_string(pages) + " f" +
                          std::to_string(d->pPrintDef->dwFrameId) + " s" + std::to_string(schedules));
            if (--share[i] <= 0) {
                EndTask(d, i, answers[i]);
                ++posted;
                return;
            }
            if (!ContinueOwnTask(d, hooks)) {
                ++posted;
                return;
            }
        }
    }

    bool Busy() const {
        for (size_t i = 0; i < share.size(); ++i)
            if (d->pTasks->pnState[i] != TASK_DONE && d->pTasks->pnState[i] != TASK_FAILED)
                return true;
        return false;
    }

    // The threaded run: task 0 first, then one scheduling per message.
    bool Go() {
        d->bFirstPass = 1;
        bool started0 = StartTask(d, 0, hooks);
        d->bFirstPass = 0;
        for (int guard = 0; started0 && Busy() && posted > 0 && guard < 100; ++guard) {
            --posted;
            ++schedules;
            ScheduleNextTask(d, hooks);
        }
        return AllTasksOk(d);
    }
};

class Dispatcher : public printtest::PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        printer_ = PdfPrinter(testkit::TempDir() + "/dispatch.pdf");
        ASSERT_TRUE(printer_);
        job_ = std::make_unique<Job>(printer_);
        job_->dispatcher.rcPage = RECT{100, 100, 2100, 3100};
    }
    void TearDown() override {
        job_->report.pFrames = nullptr;
        job_->report.nFrames = 0;
        job_->report.pdwTaskIds = nullptr;
        job_->report.pdwAddedKeys = nullptr;
        job_.reset();
        PrintTest::TearDown();
    }
    // Makes the layout's tasks and frames, and the task table.
    void Layout(std::vector<uint32_t> tasks, std::vector<FRAME> frames) {
        tasks_ = std::move(tasks);
        frames_ = std::move(frames);
        REPORT &r = job_->report;
        r.nTasks = static_cast<uint16_t>(tasks_.size());
        r.pdwTaskIds = tasks_.data();
        r.nFrames = static_cast<int32_t>(frames_.size());
        r.pFrames = frames_.data();
        ASSERT_EQ(RepSetupDispatcherInternals(&job_->dispatcher), 1);
    }
    PDISPATCHERINFO D() { return &job_->dispatcher; }
    // Frees the task table for the next case.
    void DropTasks() {
        std::free(D()->pTasks->pnState);
        std::free(D()->pTasks->phThread);
        std::free(D()->pTasks->pParams);
        std::free(D()->pTasks);
        D()->pTasks = nullptr;
        D()->nFramesOnPage = 0;
    }

    HDC printer_{};
    std::unique_ptr<Job> job_;
    std::vector<uint32_t> tasks_;
    std::vector<FRAME> frames_;
};

TEST_F(Dispatcher, TasksTakeTurnsOnPagesAndFrames) {
    struct Case {
        const char *name;
        std::vector<uint32_t> tasks;
        std::vector<FRAME> frames;
        std::vector<int32_t> share, answers;
        std::vector<std::string> log;
        bool ok;
    };
    const FRAME a = Frame(1, 10, 0, 0, 5000, 10000), b = Frame(2, 20, 5000, 0, 5000, 10000);
    const FRAME a2 = Frame(3, 10, 5000, 0, 5000, 10000);
    const std::vector<Case> cases = {
        {"one frame each: they alternate, task 0 begins page 2",
         {10, 20},
         {a, b},
         {2, 2},
         {1, 1},
         {"t0 p1 f1 s0", "t1 p1 f2 s1", "t0 p2 f1 s2", "t1 p2 f2 s3"},
         true},
        {"two frames on a page: the second at once, without the scheduler",
         {10},
         {a, a2},
         {3},
         {1},
         {"t0 p1 f1 s0", "t0 p1 f3 s0", "t0 p2 f1 s1"},
         true},
        {"an answer of 2 is done", {10, 20}, {a, b}, {1, 1}, {2, 1}, {"t0 p1 f1 s0", "t1 p1 f2 s1"}, true},
        {"an answer of 0 fails the run", {10, 20}, {a, b}, {1, 1}, {1, 0}, {"t0 p1 f1 s0", "t1 p1 f2 s1"}, false},
        {"a task left out of a page keeps its turn order",
         {10, 20},
         {a, b},
         {3, 1},
         {1, 1},
         {"t0 p1 f1 s0", "t1 p1 f2 s1", "t0 p2 f1 s2", "t0 p3 f1 s3"},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Layout(c.tasks, c.frames);
        TaskRun run(D(), c.share, c.answers);
        EXPECT_EQ(run.Go(), c.ok);
        EXPECT_EQ(run.log, c.log);
        EXPECT_FALSE(run.Busy());
        EXPECT_EQ(TakeError(), 0u);
        // Nothing left to run: the scheduler answers 0.
        EXPECT_EQ(ScheduleNextTask(D(), run.hooks), 0);
        DropTasks();
    }
}

TEST_F(Dispatcher, TaskMarkedDoneBeforeItRanEndsWithoutDrawing) {
    Layout({10, 20}, {Frame(1, 10, 0, 0, 5000, 10000), Frame(2, 20, 5000, 0, 5000, 10000)});
    D()->pTasks->pnState[1] = TASK_DONE;
    D()->pTasks->phThread[1] = HANDLE::FromValue(1);
    TaskRun run(D(), {2, 1}, {1, 1});
    EXPECT_TRUE(run.Go());
    EXPECT_EQ(run.log, (std::vector<std::string>{"t0 p1 f1 s0", "t0 p2 f1 s2"}));
    EXPECT_EQ(D()->pTasks->phThread[1], HANDLE());
}

TEST_F(Dispatcher, FailedFrameClaimCancelsEveryTask) {
    // Task 20 has no frame in the layout.
    Layout({10, 20}, {Frame(1, 10, 0, 0, 5000, 10000)});
    TaskRun run(D(), {2, 2}, {1, 1});
    EXPECT_FALSE(run.Go());
    // Task 1 never draws; task 0 stops at its next turn.
    EXPECT_EQ(run.log, (std::vector<std::string>{"t0 p1 f1 s0"}));
    EXPECT_FALSE(run.Busy());
    EXPECT_EQ(TakeError(), 1u);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(D()->pTasks->pnState[i], TASK_FAILED) << i;
}

TEST_F(Dispatcher, ClaimComputesTheFrameInsideItsParent) {
    // A frame of task 10 nested in a static frame whose stored rectangle
    // stands in for its percentages, and an added task's frame found by key.
    FRAME outer = Frame(5, 99, 0, 0, 10000, 10000);
    outer.nStaticKind = 1;
    outer.rcFrame = RECT{200, 300, 1200, 2300};
    FRAME inner = Frame(6, 10, 2500, 5000, 5000, 2500);
    outer.nChildren = 1;
    outer.pChildren = &inner;
    FRAME plain = Frame(7, 30, 0, 0, 10000, 5000);
    FRAME keyed = Frame(8, 30, 0, 5000, 10000, 5000, 4);
    keyed.wBorder = BORDER_SINGLE;
    Layout({10, 30}, {outer, plain, keyed});
    REPORT &r = job_->report;
    uint32_t keys[] = {4};
    r.nAddedTasks = 1;
    r.pdwAddedKeys = keys;
    struct Case {
        int32_t task;
        uint32_t frame;
        RECT rect;
    };
    int32_t thin = 2 * D()->cxThinLine;
    const Case cases[] = {
        {0, 6, RECT{450, 1300, 950, 1800}},
        // The added task passes over the frame of key 0; the border takes
        // twice the thin line on every side.
        {1, 8, RECT{100 + thin, 1600 + thin, 2100 - thin, 3100 - thin}},
    };
    for (const Case &c : cases) {
        D()->pTasks->nCurrent = c.task;
        D()->nFramesOnPage = 0;
        ASSERT_TRUE(ClaimFrame(D(), true)) << c.task;
        EXPECT_EQ(job_->print.dwFrameId, c.frame);
        EXPECT_EQ(job_->print.dwObjectId, tasks_[static_cast<size_t>(c.task)]);
        const RECT &got = job_->print.rcFrame;
        EXPECT_EQ((std::vector<int32_t>{got.left, got.top, got.right, got.bottom}),
                  (std::vector<int32_t>{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}));
        // Used now: no second claim of it on this page.
        EXPECT_FALSE(ClaimFrame(D(), false));
    }
    EXPECT_EQ(TakeError(), 0u);
    job_->report.pdwAddedKeys = nullptr;
}

// The task run proper: the tasks' print code as the handler of 6033 on the
// book window, giving way through RepYield.
struct PrintCode {
    std::vector<uint32_t> objects;
    std::vector<int32_t> share, answers;
    int32_t pages = 0;
    std::vector<std::string> log;
    bool failFirstWhileWaiting = false; // task 0 is marked failed as it gives way
    bool stopped = false;               // task 0 was told to stop
    uint32_t addObject = 0;             // task 0 adds a task of this object (key 4)
};
PrintCode *g_code = nullptr;

int32_t CALLBACK PrintTaskCode(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto print = reinterpret_cast<PPRINTDEF>(block->lParam);
    size_t i = 0;
    while (i < g_code->objects.size() && g_code->objects[i] != print->dwObjectId)
        ++i;
    if (i == g_code->objects.size())
        return PUMP_FAILED;
    for (;;) {
        std::string line = "o" + std::to_string(print->dwObjectId) + " p" + std::to_string(g_code->pages) + " f" +
                           std::to_string(print->dwFrameId);
        g_code->log.push_back(line);
        if (i == 0 && g_code->addObject) {
            uint32_t own = print->dwObjectId;
            print->dwObjectId = g_code->addObject;
            g_code->addObject = 0;
            PumpRaiseObjectEvent(block->hwnd, BE_PRINTADDTASK, 4, reinterpret_cast<LPARAM>(print), nullptr, nullptr);
            print->dwObjectId = own;
        }
        if (--g_code->share[i] <= 0)
            return g_code->answers[i];
        std::string kept = line;
        if (i == 0 && g_code->failFirstWhileWaiting)
            print->pDispatcher->pTasks->pnState[0] = TASK_FAILED;
        bool more = RepYield(block->hwnd, print);
        if (i == 0 && !more)
            g_code->stopped = true;
        // Locals on the task's own stack survive the other tasks' turns.
        EXPECT_EQ(kept, line);
        if (!more)
            return PUMP_FAILED;
    }
}

bool CountPage(PDISPATCHERINFO d, bool) {
    ++g_code->pages;
    ClearFrameMarks(d->pReport);
    return true;
}

// The job's part on the book window: the tasks' code, the scheduler, the
// added tasks and the page turns.
bool JoinTaskRun(HWND window) {
    if (!PumpPrepareForStateChange(window))
        return false;
    STATICEVENTDATA none{};
    bool ok = PumpAddEventEvent(window, BE_PRINTSTARTTASK, PUMP_POS_END, &none, PrintTaskCode, nullptr) &&
              PumpAddEventEvent(window, BE_PRINTSTARTNEXTTASK, PUMP_POS_END, &none, Rep_OnStartNextTask, nullptr) &&
              PumpAddEventEvent(window, BE_PRINTADDTASK, PUMP_POS_END, &none, Print_OnAddTask, nullptr);
    PumpFinishedStateChange(window, ok);
    P().job.turnPage = CountPage;
    return ok && PumpEngage(window);
}

TEST_F(Dispatcher, TasksRunAsCoroutinesOnTheUiThread) {
    ASSERT_TRUE(JoinTaskRun(window_));
    struct Case {
        std::vector<int32_t> share, answers;
        int32_t result;
        std::vector<std::string> log;
        bool failFirst;
    };
    const Case cases[] = {
        {{2, 2}, {1, 2}, 1, {"o10 p1 f1", "o20 p1 f2", "o10 p2 f1", "o20 p2 f2"}, false},
        // Task 1 fails: task 0 stops at its next turn.
        {{2, 1}, {1, 0}, 0, {"o10 p1 f1", "o20 p1 f2"}, false},
        // Task 0 marked failed while it waits: the run ends without its
        // turn, and its code is resumed once more only to stop.
        {{5, 1}, {1, 1}, 0, {"o10 p1 f1", "o20 p1 f2"}, true},
    };
    for (const Case &c : cases) {
        Layout({10, 20}, {Frame(1, 10, 0, 0, 5000, 10000), Frame(2, 20, 5000, 0, 5000, 10000)});
        PrintCode code{{10, 20}, c.share, c.answers, 0, {}, c.failFirst, false, 0};
        g_code = &code;
        D()->bFirstPass = 1;
        EXPECT_EQ(RepStartPrintThreads(window_, &job_->print), c.result);
        EXPECT_EQ(code.log, c.log);
        EXPECT_EQ(code.stopped, c.result == 0 || c.failFirst);
        EXPECT_EQ(D()->bThreaded, 0u);
        EXPECT_EQ(P().job.yield, nullptr);
        g_code = nullptr;
        DropTasks();
    }
    P().job.turnPage = nullptr;
    PumpDisengage(window_);
    PlClearError();
}

TEST_F(Dispatcher, SharedDataIsReplacedZeroFilled) {
    PPRINTDEF print = &job_->print;
    ASSERT_EQ(Rep_AllocateSharedData(print, 16, 7), 1);
    ASSERT_TRUE(print->pSharedData);
    std::memset(print->pSharedData, 0xAB, 16);
    // The first block goes (the leak checker would see it otherwise).
    ASSERT_EQ(Rep_AllocateSharedData(print, 8, 9), 1);
    const auto *bytes = static_cast<const uint8_t *>(print->pSharedData);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(print->dwSharedData, 9u);
    std::free(print->pSharedData);
    print->pSharedData = nullptr;
}

TEST_F(Dispatcher, TaskAddedDuringTheRunGetsItsTurn) {
    ASSERT_TRUE(JoinTaskRun(window_));
    // The task list grows during the run: it lives on the local heap.
    Layout({10}, {Frame(1, 10, 0, 0, 5000, 10000), Frame(9, 30, 5000, 0, 5000, 10000, 4)});
    REPORT &r = job_->report;
    r.pdwTaskIds = static_cast<uint32_t *>(std::calloc(1, sizeof(uint32_t)));
    r.pdwTaskIds[0] = 10;
    PrintCode code{{10, 30}, {1, 1}, {1, 1}, 0, {}, false, false, 30};
    g_code = &code;
    D()->bFirstPass = 1;
    EXPECT_EQ(RepStartPrintThreads(window_, &job_->print), 1);
    EXPECT_EQ(code.log, (std::vector<std::string>{"o10 p1 f1", "o30 p1 f9"}));
    EXPECT_EQ(r.nTasks, 2);
    g_code = nullptr;
    std::free(r.pdwTaskIds);
    std::free(r.pdwAddedKeys);
    r.pdwTaskIds = nullptr;
    r.pdwAddedKeys = nullptr;
    P().job.turnPage = nullptr;
    PumpDisengage(window_);
    PlClearError();
}

} // namespace
