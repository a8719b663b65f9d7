// The application object: the run loop's idle calls, the pre-translation
// chain, the message filter, worker threads and the global locks.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/fw/app.h"
#include "platform/fw/frame.h"
#include "platform/testkit/user_kit.h"

namespace {

std::vector<std::string> g_log;

class LoggingBar : public FwControlBar {
  public:
    void OnUpdateCmdUI(FwFrameWnd *target, BOOL disableIfNoHandler) override {
        ++updates;
        lastTarget = target;
        lastDisable = disableIfNoHandler;
    }
    int updates = 0;
    FwFrameWnd *lastTarget = nullptr;
    BOOL lastDisable = FALSE;
};

class IdleApp : public FwApp {
  public:
    BOOL OnIdle(LONG count) override {
        BOOL more = FwApp::OnIdle(count);
        counts.push_back(count);
        frameworkWanted.push_back(more);
        return count < 3 || more;
    }
    std::vector<LONG> counts;
    std::vector<BOOL> frameworkWanted;
};

// Takes the WM_QUIT that the end of a main window leaves in the queue.
bool TakeQuit() {
    MSG m;
    return PeekMessageA(&m, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

FwFrameWnd *MakeFrame(const char *title = "frame") {
    auto *frame = new FwFrameWnd;
    RECT r{0, 0, 400, 300};
    if (!frame->Create(nullptr, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, r))
        return nullptr;
    return frame;
}

} // namespace

TEST(FwApp, OnIdleRunsWithRisingCountsUntilItAnswersNo) {
    IdleApp app;
    FwFrameWnd *frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    app.mainWnd = frame;
    LoggingBar bar;
    ASSERT_TRUE(bar.Create(frame, WS_VISIBLE, FW_CBRS_ALIGN_TOP, 0xE800));
    testkit::PumpUntilIdle();

    testkit::Respond("a message after the first idle run", [] { PostMessageA(HWND(), WM_USER + 1, 0, 0); });
    testkit::Respond("quit", [] { PostQuitMessage(7); });
    EXPECT_EQ(app.Run(), 7);

    // Two idle runs: 0..3 before the posted message, 0..3 again after it.
    EXPECT_EQ(app.counts, (std::vector<LONG>{0, 1, 2, 3, 0, 1, 2, 3}));
    // The framework's own work wants count 0 only.
    EXPECT_EQ(app.frameworkWanted[0], TRUE);
    EXPECT_EQ(app.frameworkWanted[1], FALSE);
    // The bars heard the idle update once per run, at count 0, with the
    // frame to ask.
    EXPECT_EQ(bar.updates, 2);
    EXPECT_EQ(bar.lastTarget, frame);
    EXPECT_TRUE(bar.lastDisable);
    frame->DestroyWindow();
    EXPECT_EQ(app.mainWnd, nullptr);
    EXPECT_TRUE(TakeQuit()); // the main window's end ends the loop
}

TEST(FwApp, AHiddenBarIsNotUpdatedAtIdleTime) {
    IdleApp app;
    FwFrameWnd *frame = MakeFrame();
    app.mainWnd = frame;
    LoggingBar bar;
    ASSERT_TRUE(bar.Create(frame, 0, FW_CBRS_ALIGN_TOP, 0xE800));
    app.OnIdle(0);
    EXPECT_EQ(bar.updates, 0);
    bar.ShowWindow(SW_SHOW);
    app.OnIdle(0);
    EXPECT_EQ(bar.updates, 1);
    frame->DestroyWindow();
    EXPECT_TRUE(TakeQuit());
}

namespace {

class NamedWnd : public FwWnd {
  public:
    NamedWnd(const char *name, bool takes) : takes_(takes), name_(name) {}
    BOOL PreTranslateMessage(MSG *msg) override {
        if (msg->message == WM_USER + 9)
            g_log.push_back(name_);
        return takes_;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER + 9)
            g_log.push_back(std::string(name_) + " dispatched");
        return FwWnd::WindowProc(message, wParam, lParam);
    }
    bool takes_ = false;

  private:
    const char *name_;
};

class NamedFrame : public FwFrameWnd {
  public:
    BOOL PreTranslateMessage(MSG *msg) override {
        if (msg->message == WM_USER + 9)
            g_log.push_back("frame");
        return FALSE;
    }
};

LRESULT CALLBACK LeafProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == FW_WM_PRETRANSLATE && reinterpret_cast<MSG *>(wp)->message == WM_USER + 9)
        g_log.push_back("leaf");
    if (msg == WM_USER + 9)
        g_log.push_back("leaf dispatched");
    return DefWindowProcA(h, msg, wp, lp);
}

class ChainApp : public FwApp {
  public:
    BOOL PreTranslateMessage(MSG *msg) override {
        if (msg->message == WM_USER + 9)
            g_log.push_back("app");
        return FwApp::PreTranslateMessage(msg);
    }
    BOOL ProcessMessageFilter(int code, MSG *msg) override {
        filterCodes.push_back(code);
        if (code == MSGF_MENU)
            return TRUE;
        return FwApp::ProcessMessageFilter(code, msg);
    }
    std::vector<int> filterCodes;
};

} // namespace

TEST(FwApp, PreTranslationRunsFromTheAppThroughTheWindowsInnermostFirst) {
    ChainApp app;
    auto *frame = new NamedFrame;
    RECT r{0, 0, 300, 200};
    ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, r));
    app.mainWnd = frame;
    NamedWnd mid("mid", false);
    RECT mr{0, 0, 200, 100};
    ASSERT_TRUE(mid.Create(nullptr, "mid", WS_VISIBLE, mr, frame, 5));
    WNDCLASSA wc{};
    wc.lpfnWndProc = LeafProc;
    wc.lpszClassName = "FwTestLeaf";
    RegisterClassA(&wc);
    HWND leaf = CreateWindowExA(0, "FwTestLeaf", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, mid, HMENU::FromValue(6),
                                HINSTANCE(), nullptr);
    ASSERT_TRUE(leaf);
    testkit::PumpUntilIdle();

    g_log.clear();
    PostMessageA(leaf, WM_USER + 9, 0, 0);
    EXPECT_TRUE(app.PumpMessage());
    EXPECT_EQ(g_log, (std::vector<std::string>{"app", "leaf", "mid", "frame", "leaf dispatched"}));
    EXPECT_EQ(app.msgCur.hwnd, leaf);
    EXPECT_EQ(app.msgCur.message, static_cast<UINT>(WM_USER + 9));

    // A window that takes the message ends the walk, and nothing is
    // dispatched.
    mid.takes_ = true;
    g_log.clear();
    PostMessageA(leaf, WM_USER + 9, 0, 0);
    EXPECT_TRUE(app.PumpMessage());
    EXPECT_EQ(g_log, (std::vector<std::string>{"app", "leaf", "mid"}));

    // The window system's modal loops reach the message filter.
    MSG m{};
    m.hwnd = leaf;
    m.message = WM_KEYDOWN;
    m.wParam = VK_TAB;
    EXPECT_TRUE(CallMsgFilterA(&m, MSGF_MENU));
    EXPECT_FALSE(CallMsgFilterA(&m, MSGF_SCROLLBAR));
    EXPECT_EQ(app.filterCodes, (std::vector<int>{MSGF_MENU, MSGF_SCROLLBAR}));
    frame->DestroyWindow();
    EXPECT_TRUE(TakeQuit());
}

namespace {

std::atomic<int> g_workerRuns{0};

DWORD Worker(void *param) {
    FwLockGlobals(FW_LOCK_GLOBALS);
    int *counter = static_cast<int *>(param);
    for (int i = 0; i < 1000; ++i)
        ++*counter;
    FwUnlockGlobals(FW_LOCK_GLOBALS);
    g_workerRuns++;
    return 42;
}

} // namespace

TEST(FwApp, WorkerThreadsRunAtTheirPriorityUnderTheGlobalLock) {
    int counter = 0;
    FwThread *a = FwBeginThread(Worker, &counter, THREAD_PRIORITY_LOWEST, 0, CREATE_SUSPENDED);
    FwThread *b = FwBeginThread(Worker, &counter, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->SetAutoDelete(false);
    b->SetAutoDelete(false);
    EXPECT_EQ(a->GetPriority(), THREAD_PRIORITY_LOWEST);
    EXPECT_EQ(g_workerRuns.load(), 0); // suspended until resumed
    a->ResumeThread();
    b->ResumeThread();
    EXPECT_EQ(WaitForSingleObject(a->GetThreadHandle(), 10000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(b->GetThreadHandle(), 10000), WAIT_OBJECT_0);
    EXPECT_EQ(counter, 2000);
    EXPECT_EQ(a->GetExitCode(), 42u);
    delete a;
    delete b;
    EXPECT_EQ(FwBeginThread(nullptr, nullptr), nullptr);
}

namespace {

// A user-interface thread of its own: its window objects live in its own
// map, and its loop ends with the WM_QUIT it posts itself.
class UiThread : public FwThread {
  public:
    BOOL InitInstance() override {
        window = new FwFrameWnd;
        RECT r{0, 0, 100, 80};
        if (!window->Create(nullptr, "ui thread", WS_OVERLAPPEDWINDOW, r))
            return FALSE;
        mainWnd = window;
        handle = window->GetSafeHwnd();
        boundHere = FwWnd::FromHandlePermanent(handle) == window;
        current = FwThread::Current() == this;
        PostMessageA(handle, WM_CLOSE, 0, 0); // the main window goes, and the loop with it
        return TRUE;
    }
    int ExitInstance() override { return FwThread::ExitInstance() + 10; }
    FwFrameWnd *window = nullptr;
    HWND handle;
    bool boundHere = false;
    bool current = false;
};

} // namespace

TEST(FwThread, AUserInterfaceThreadRunsItsOwnLoopAndMaps) {
    UiThread thread;
    ASSERT_TRUE(thread.CreateThread(CREATE_SUSPENDED));
    thread.ResumeThread();
    ASSERT_EQ(WaitForSingleObject(thread.GetThreadHandle(), 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(thread.boundHere);
    EXPECT_TRUE(thread.current);
    EXPECT_EQ(thread.GetExitCode(), 10u); // WM_QUIT's 0, through ExitInstance
    EXPECT_EQ(thread.mainWnd, nullptr);
    EXPECT_FALSE(IsWindow(thread.handle));
    // The other thread's objects are not in this thread's map.
    EXPECT_EQ(FwWnd::FromHandlePermanent(thread.handle), nullptr);
    EXPECT_EQ(FwThread::Current(), nullptr);
}
