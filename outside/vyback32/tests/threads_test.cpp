// Threads: admission, and the post-and-suspend hand-over to a window's
// thread, also when the window goes away.
#include <atomic>
#include <thread>
#include <vector>

#include "outside/vyback32/tests/fixture.h"
#include "platform/kernel/module.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

using namespace rstest;

namespace {

constexpr UINT kWork = WM_USER + 21;

HWND MakeWindow() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "RsThreadTest";
        RegisterClassA(&wc);
        registered = true;
    }
    return CreateWindowExA(0, "RsThreadTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, HWND(), HMENU(), HINSTANCE(),
                           nullptr);
}

// Waits on this thread for the worker's message to window.
bool NextWork(HWND window, MSG *msg) {
    while (GetMessageA(msg, HWND(), 0, 0) > 0) {
        if (msg->hwnd == window && msg->message == kWork)
            return true;
        DispatchMessageA(msg);
    }
    return false;
}

} // namespace

TEST(Threads, WorkerHandsOverToTheWindowThread) {
    Vf f;
    SetBook(f, "threads.al4");
    MakeBook(f, 0);
    MEMFILE *book = Open(f);
    MEMTABLE *t = Entries(book);
    HWND window = MakeWindow();
    ASSERT_TRUE(window);

    std::atomic<int> handed{0};
    std::atomic<bool> refusedUnadmitted{false};
    std::thread worker([&] {
        refusedUnadmitted = !RsPostAndSuspend(12345, window, kWork, 0);
        PlClearError();
        uint32_t token = RsAdmitThread();
        if (!token || RsAdmitThread() != token) // admitted again: the same token
            return;
        for (int i = 0; i < 3; ++i)
            handed += RsPostAndSuspend(token, window, kWork, i) ? 1 : 0;
        RsReleaseThread(token);
        RsReleaseThread(token);
    });
    // The window's thread does the store's work the worker asks for.
    for (int i = 0; i < 3; ++i) {
        MSG msg;
        ASSERT_TRUE(NextWork(window, &msg));
        EXPECT_EQ(msg.lParam, i);
        ASSERT_TRUE(AddEntry(t, "from the worker", static_cast<uint32_t>(msg.lParam)));
        ASSERT_TRUE(RsResumeThread(static_cast<uint32_t>(msg.wParam)));
    }
    worker.join();
    EXPECT_TRUE(refusedUnadmitted);
    EXPECT_EQ(handed, 3);
    EXPECT_EQ(RsCountRecords(t), 3);
    EXPECT_FALSE(RsResumeThread(1)); // nobody is suspended
    PlClearError();

    // A window that goes while the worker waits ends the wait with a
    // failure; a window already gone fails at once.
    std::atomic<int> result{-1}, late{-1};
    std::thread second([&] {
        uint32_t token = RsAdmitThread();
        result = RsPostAndSuspend(token, window, kWork, 9);
        late = RsPostAndSuspend(token, window, kWork, 10);
        PlClearError();
        RsReleaseThread(token);
    });
    MSG msg;
    ASSERT_TRUE(NextWork(window, &msg));
    DestroyWindow(window);
    second.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(late, 0);
    RsCloseFile(book);
}

TEST(Threads, AdmissionIsBounded) {
    std::vector<std::thread> threads;
    std::atomic<int> admitted{0}, refused{0};
    std::atomic<bool> release{false};
    std::atomic<int> ready{0};
    const int count = 70;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&] {
            uint32_t token = RsAdmitThread();
            (token ? admitted : refused) += 1;
            ++ready;
            while (!release)
                std::this_thread::yield();
            if (token)
                RsReleaseThread(token);
        });
    }
    while (ready < count)
        std::this_thread::yield();
    release = true;
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(admitted, 64);
    EXPECT_EQ(refused, count - 64);
    uint32_t token = RsAdmitThread(); // places come back when released
    EXPECT_NE(token, 0u);
    EXPECT_TRUE(RsReleaseThread(token));
}

TEST(Exports, EntriesByOrdinal) {
    HMODULE module = GetModuleHandleA("VYBACK32.DLL");
    ASSERT_TRUE(module);
    struct Entry {
        WORD ordinal;
        void *proc;
    } const entries[] = {
        {1169, reinterpret_cast<void *>(&RsFetchRecord)},      {1246, reinterpret_cast<void *>(&RsGetFileLevel)},
        {4300, reinterpret_cast<void *>(&RsSetFileNameText)},  {4205, reinterpret_cast<void *>(&RsMovePlatformFile)},
        {5005, reinterpret_cast<void *>(&RsGetRecordStorage)}, {2116, reinterpret_cast<void *>(&RsAdmitThread)},
        {8351, reinterpret_cast<void *>(&RsPostAndSuspend)},   {8350, reinterpret_cast<void *>(&RsResumeThread)},
    };
    for (const Entry &e : entries)
        EXPECT_EQ(reinterpret_cast<void *>(GetProcAddress(module, MAKEINTRESOURCEA(e.ordinal))), e.proc) << e.ordinal;
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(1)), nullptr);
}
