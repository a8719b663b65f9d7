// Messages: sending (re-entrant, across threads), posting, the queue
// readers, made-up WM_PAINT and WM_TIMER on the virtual clock, hooks, and
// the responder queue for modal loops.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/kernel/thread.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "test_util.h"

using namespace usertest;
using Seq = std::vector<std::string>;

namespace {

HWND g_other;
int g_max_depth, g_depth;

// WM_USER+1 with n: sends itself n-1 and the other window n-1, from inside
// the procedure, and answers 1 + what they answered.
LRESULT CALLBACK NestProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_USER + 1)
        return DefWindowProcA(h, msg, wp, lp);
    ++g_depth;
    g_max_depth = std::max(g_max_depth, g_depth);
    EXPECT_FALSE(InSendMessage()); // sent by this very thread
    LRESULT r = 1;
    if (wp > 0) {
        r += SendMessageA(h, WM_USER + 1, wp - 1, 0);
        r += SendMessageA(g_other, WM_USER + 1, wp - 1, 0);
    }
    --g_depth;
    return r;
}

TEST(Send, ReentrantFromInsideAWindowProcedure) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = NestProc;
    wc.lpszClassName = "Nest";
    RegisterClassA(&wc);
    HWND a = CreateWindowExA(0, "Nest", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr);
    g_other = CreateWindowExA(0, "Nest", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr);
    // A full binary tree of depth 4: 2^5 - 1 calls.
    EXPECT_EQ(SendMessageA(a, WM_USER + 1, 4, 0), 31);
    EXPECT_EQ(g_max_depth, 5);
    EXPECT_EQ(SendMessageA(HWND::FromValue(0x01000077u), WM_USER + 1, 0, 0), 0); // no such window
    DestroyWindow(a);
    DestroyWindow(g_other);
}

std::atomic<DWORD> g_proc_thread{0};

LRESULT CALLBACK ThreadProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_USER + 2) {
        g_proc_thread = GetCurrentThreadId();
        EXPECT_TRUE(InSendMessage());
        return static_cast<LRESULT>(wp * 2);
    }
    if (msg == WM_USER + 3) {
        ReplyMessage(55); // the sender goes on; this procedure still finishes
        return 0;
    }
    if (msg == WM_CLOSE) {
        DestroyWindow(h);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

TEST(Send, AcrossThreadsRunsInTheOwningThreadWhileTheSenderWaits) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ThreadProc;
    wc.lpszClassName = "Worker";
    RegisterClassA(&wc);
    std::atomic<uint32_t> hwnd{0};
    std::atomic<DWORD> tid{0};
    std::thread t([&] {
        HWND h = CreateWindowExA(0, "Worker", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr);
        tid = GetCurrentThreadId();
        hwnd = h.Value();
        MSG m;
        while (GetMessageA(&m, HWND(), 0, 0) > 0)
            DispatchMessageA(&m);
    });
    while (!hwnd)
        std::this_thread::yield();
    HWND h = HWND::FromValue(hwnd);
    EXPECT_EQ(SendMessageA(h, WM_USER + 2, 21, 0), 42);
    EXPECT_EQ(g_proc_thread.load(), tid.load());
    EXPECT_NE(g_proc_thread.load(), GetCurrentThreadId());
    EXPECT_EQ(SendMessageA(h, WM_USER + 3, 0, 0), 55);
    EXPECT_EQ(GetWindowThreadProcessId(h, nullptr), tid.load());
    EXPECT_TRUE(PostMessageA(h, WM_CLOSE, 0, 0));
    t.join();
    EXPECT_FALSE(IsWindow(h));
}

TEST(Queue, ThreadMessagesReachTheirThreadAndItsQueueGoesWithIt) {
    std::atomic<DWORD> tid{0};
    std::atomic<WPARAM> got{0};
    std::thread t([&] {
        MSG m;
        PeekMessageA(&m, HWND(), 0, 0, PM_NOREMOVE); // makes the queue
        tid = GetCurrentThreadId();
        while (GetMessageA(&m, HWND(), 0, 0) > 0)
            if (m.message == WM_USER + 4 && !m.hwnd)
                got = m.wParam;
    });
    while (!tid)
        std::this_thread::yield();
    EXPECT_TRUE(PostThreadMessageA(tid, WM_USER + 4, 9, 0));
    EXPECT_TRUE(PostThreadMessageA(tid, WM_QUIT, 0, 0));
    t.join();
    EXPECT_EQ(got.load(), 9u);
    EXPECT_FALSE(PostThreadMessageA(tid, WM_USER + 4, 1, 0)); // that thread has no queue any more
}

TEST(Queue, PostedMessagesInOrderWithFiltersPeekAndQuit) {
    HWND h = MakeTop("q", WS_OVERLAPPEDWINDOW);
    PostMessageA(h, WM_USER + 1, 1, 10);
    PostMessageA(h, WM_USER + 2, 2, 20);
    PostMessageA(HWND(), WM_USER + 3, 3, 30); // a thread message
    PostQuitMessage(7);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, HWND(), WM_USER + 2, WM_USER + 3, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
    ASSERT_TRUE(PeekMessageA(&m, HWND(), 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));                         // still there
    ASSERT_TRUE(PeekMessageA(&m, HWND::FromValue(0xFFFFFFFFu), 0, 0, PM_REMOVE)); // thread messages only
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 3));
    EXPECT_FALSE(m.hwnd);
    ASSERT_EQ(GetMessageA(&m, h, 0, 0), TRUE);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_EQ(m.lParam, 10);
    EXPECT_EQ(GetMessageTime(), static_cast<LONG>(m.time));
    ASSERT_EQ(GetMessageA(&m, HWND(), 0, 0), TRUE);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
    // WM_QUIT comes once everything posted is gone.
    EXPECT_EQ(GetMessageA(&m, HWND(), 0, 0), FALSE);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_FALSE(PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE));
    EXPECT_FALSE(PostMessageA(HWND::FromValue(0x01000099u), WM_USER, 0, 0));
    EXPECT_EQ(GetMessageA(&m, HWND::FromValue(0x01000099u), 0, 0), -1);
    DestroyWindow(h);
}

TEST(Queue, RegisteredMessagesShareTheAtomTable) {
    UINT a = RegisterWindowMessageA("ZVSDLG_HELP");
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageA("zvsdlg_help"), a);
    EXPECT_NE(RegisterWindowMessageA("WM_ALM_HELP"), a);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
    EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);
}

TEST(Queue, PaintComesAfterPostedMessagesAndStaysUntilValidated) {
    Watch() = {WM_PAINT, WM_USER, WM_NCPAINT, WM_ERASEBKGND};
    HWND h = MakeTop();
    testkit::PumpUntilIdle();
    Log().clear();
    InvalidateRect(h, nullptr, TRUE);
    PostMessageA(h, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    ASSERT_TRUE(PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
    ASSERT_TRUE(PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)); // not removed: still invalid
    EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
    DispatchMessageA(&m); // DefWindowProc validates
    EXPECT_FALSE(PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE));
    EXPECT_EQ(Names(), (Seq{"WM_PAINT", "WM_ERASEBKGND"}));
    ValidateRect(h, nullptr);
    InvalidateRect(h, nullptr, FALSE);
    ValidateRect(h, nullptr);
    EXPECT_FALSE(PeekMessageA(&m, HWND(), WM_PAINT, WM_PAINT, PM_NOREMOVE));
    DestroyWindow(h);
}

int g_callback_fired;
void CALLBACK TimerCallback(HWND, UINT msg, UINT_PTR, DWORD) {
    EXPECT_EQ(msg, static_cast<UINT>(WM_TIMER));
    ++g_callback_fired;
}

TEST(Timers, FallDueOnTheVirtualClockWithoutBacklog) {
    testkit::VirtualClock clock;
    clock.SetAutoStep(0);
    HWND h = MakeTop("t", WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(SetTimer(h, 7, 100, nullptr), 7u);
    MSG m;
    clock.Advance(99);
    EXPECT_FALSE(PeekMessageA(&m, HWND(), WM_TIMER, WM_TIMER, PM_REMOVE));
    clock.Advance(1);
    ASSERT_TRUE(PeekMessageA(&m, HWND(), 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    ASSERT_TRUE(PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(m.hwnd, h);
    EXPECT_FALSE(PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)); // next one in 100 ms
    clock.Advance(350);                                      // three periods missed: one WM_TIMER
    EXPECT_TRUE(PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE));
    // A callback timer without a window gets an id of its own; DispatchMessage calls it.
    UINT_PTR id = SetTimer(HWND(), 0, 50, TimerCallback);
    EXPECT_NE(id, 0u);
    testkit::AdvanceAndPump(clock, 160);
    EXPECT_EQ(g_callback_fired, 3);
    EXPECT_TRUE(KillTimer(HWND(), id));
    EXPECT_TRUE(KillTimer(h, 7));
    EXPECT_FALSE(KillTimer(h, 7));
    clock.Advance(1000);
    EXPECT_EQ(testkit::PumpUntilIdle(), 0);
    EXPECT_EQ(KstUserNextTimerDue(), -1);
    SetTimer(h, 1, 100, nullptr);
    DestroyWindow(h); // its timers go with it
    EXPECT_EQ(KstUserNextTimerDue(), -1);
}

std::vector<std::string> g_hooked;
HHOOK g_getmsg, g_callwnd, g_kbd, g_filter;

LRESULT CALLBACK GetMsgHook(int code, WPARAM wp, LPARAM lp) {
    auto *m = reinterpret_cast<MSG *>(lp);
    if (m->message == WM_USER + 5) {
        g_hooked.push_back("getmsg " + std::to_string(wp));
        m->wParam = 99; // a GetMessage hook may change the message
    }
    return CallNextHookEx(g_getmsg, code, wp, lp);
}

LRESULT CALLBACK CallWndHook(int code, WPARAM wp, LPARAM lp) {
    auto *c = reinterpret_cast<CWPSTRUCT *>(lp);
    if (c->message == WM_USER + 6)
        g_hooked.push_back("callwnd " + std::to_string(c->wParam));
    return CallNextHookEx(g_callwnd, code, wp, lp);
}

LRESULT CALLBACK KbdHook(int code, WPARAM wp, LPARAM lp) {
    g_hooked.push_back("kbd " + std::to_string(wp) + (lp & (1L << 31) ? " up" : " down") +
                       (code == HC_NOREMOVE ? " peek" : ""));
    if (wp == 'X')
        return 1; // swallowed
    return CallNextHookEx(g_kbd, code, wp, lp);
}

LRESULT CALLBACK FilterHook(int code, WPARAM wp, LPARAM lp) {
    g_hooked.push_back("filter " + std::to_string(code));
    (void)wp;
    (void)lp;
    return 1;
}

TEST(Hooks, SeeTheMessagesTheyShould) {
    Watch() = {WM_KEYDOWN, WM_USER + 5};
    HWND h = MakeTop();
    testkit::PumpUntilIdle();
    Log().clear();
    g_getmsg = SetWindowsHookExA(WH_GETMESSAGE, GetMsgHook, HINSTANCE(), 0);
    g_callwnd = SetWindowsHookExA(WH_CALLWNDPROC, CallWndHook, HINSTANCE(), GetCurrentThreadId());
    g_kbd = SetWindowsHookExA(WH_KEYBOARD, KbdHook, HINSTANCE(), 0);
    g_filter = SetWindowsHookExA(WH_MSGFILTER, FilterHook, HINSTANCE(), 0);
    ASSERT_TRUE(g_getmsg && g_callwnd && g_kbd && g_filter);
    EXPECT_FALSE(SetWindowsHookExA(WH_CBT + 100, FilterHook, HINSTANCE(), 0));

    PostMessageA(h, WM_USER + 5, 1, 0);
    SendMessageA(h, WM_USER + 6, 2, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, HWND(), WM_USER + 5, WM_USER + 5, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, 99u);
    testkit::KeyPress('X');
    testkit::KeyDown('A');
    testkit::PumpUntilIdle();
    EXPECT_TRUE(CallMsgFilterA(&m, MSGF_DIALOGBOX));
    EXPECT_EQ(g_hooked,
              (Seq{"callwnd 2", "getmsg 0", "getmsg 1", "kbd 88 down", "kbd 88 up", "kbd 65 down", "filter 0"}));
    ASSERT_EQ(Log().size(), 2u); // the swallowed key never reached the window
    EXPECT_EQ(Log()[0].msg, static_cast<UINT>(WM_USER + 5));
    EXPECT_EQ(Log()[0].wp, 99u);
    EXPECT_EQ(Log()[1].wp, static_cast<WPARAM>('A'));

    for (HHOOK k : {g_getmsg, g_callwnd, g_kbd, g_filter})
        EXPECT_TRUE(UnhookWindowsHookEx(k));
    EXPECT_FALSE(UnhookWindowsHookEx(g_kbd));
    g_hooked.clear();
    SendMessageA(h, WM_USER + 6, 3, 0);
    testkit::KeyUp('A');
    testkit::PumpUntilIdle();
    EXPECT_FALSE(CallMsgFilterA(&m, MSGF_DIALOGBOX));
    EXPECT_TRUE(g_hooked.empty());
    DestroyWindow(h);
}

TEST(Responder, AnswersAModalLoopWhenItGoesIdle) {
    HWND h = MakeTop();
    testkit::PumpUntilIdle();
    testkit::Respond("close the window", [h] { PostMessageA(h, WM_USER + 9, 0, 0); });
    testkit::Respond("end the loop", [] { PostQuitMessage(3); });
    MSG m;
    int user_msgs = 0;
    while (GetMessageA(&m, HWND(), 0, 0) > 0) {
        if (m.message == WM_USER + 9)
            ++user_msgs;
        DispatchMessageA(&m);
    }
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_EQ(user_msgs, 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    DestroyWindow(h);
}

void RunUnansweredLoop() {
    MSG m;
    while (GetMessageA(&m, HWND(), 0, 0) > 0)
        DispatchMessageA(&m);
}

TEST(Responder, AnUnansweredLoopFailsWithTheWindowTreeInsteadOfHanging) {
    HWND h = MakeTop("Waiting frame");
    testkit::PumpUntilIdle();
    EXPECT_NONFATAL_FAILURE(RunUnansweredLoop(), "Waiting frame");
    DestroyWindow(h);
}

} // namespace
