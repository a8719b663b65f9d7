// Threads, waits, events, mutexes and critical sections.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "platform/kernel/kobject.h"
#include "platform/kernel/thread.h"

namespace {

struct Shared {
    HANDLE go = nullptr;
    std::atomic<int> ran{0};
    DWORD seen_id = 0;
};

DWORD WINAPI WaitThenCount(LPVOID arg) {
    auto *s = static_cast<Shared *>(arg);
    s->seen_id = GetCurrentThreadId();
    if (s->go)
        WaitForSingleObject(s->go, INFINITE);
    s->ran.fetch_add(1);
    return 7;
}

TEST(Thread, RunsAndSignalsItsHandleWhenDone) {
    Shared s;
    DWORD id = 0;
    HANDLE t = CreateThread(nullptr, 4096, WaitThenCount, &s, 0, &id);
    ASSERT_TRUE(t);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(s.ran.load(), 1);
    EXPECT_EQ(s.seen_id, id);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0); // stays signalled
    EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_TRUE(CloseHandle(t));
    EXPECT_FALSE(CloseHandle(t));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Thread, SuspendedUntilResumed) {
    Shared s;
    HANDLE t = CreateThread(nullptr, 0, WaitThenCount, &s, CREATE_SUSPENDED, nullptr);
    ASSERT_TRUE(t);
    EXPECT_EQ(WaitForSingleObject(t, 50), WAIT_TIMEOUT);
    EXPECT_EQ(s.ran.load(), 0);
    EXPECT_EQ(ResumeThread(t), 1u);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(s.ran.load(), 1);
    EXPECT_EQ(ResumeThread(t), 0u);
    CloseHandle(t);
}

TEST(Thread, ManualEventReleasesEveryWaiter) {
    Shared s;
    s.go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(s.go);
    std::vector<HANDLE> threads;
    for (int i = 0; i < 4; ++i)
        threads.push_back(CreateThread(nullptr, 0, WaitThenCount, &s, 0, nullptr));
    EXPECT_EQ(WaitForSingleObject(threads[0], 20), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(s.go));
    for (HANDLE t : threads) {
        EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
        CloseHandle(t);
    }
    EXPECT_EQ(s.ran.load(), 4);
    EXPECT_EQ(WaitForSingleObject(s.go, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(s.go));
    EXPECT_EQ(WaitForSingleObject(s.go, 0), WAIT_TIMEOUT);
    CloseHandle(s.go);
}

TEST(Thread, AutoEventLetsOneWaitThrough) {
    HANDLE e = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    SetEvent(e);
    EXPECT_EQ(WaitForSingleObject(e, 10), WAIT_OBJECT_0);
    CloseHandle(e);
}

std::atomic<DWORD> try_result{0};

DWORD WINAPI TryMutex(LPVOID arg) {
    try_result = WaitForSingleObject(*static_cast<HANDLE *>(arg), 0);
    return 0;
}

TEST(Thread, NamedMutexWithinTheProcess) {
    SetLastError(1234);
    HANDLE a = CreateMutexA(nullptr, FALSE, "Kestrane test mutex");
    ASSERT_TRUE(a);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE b = CreateMutexA(nullptr, FALSE, "Kestrane test mutex");
    ASSERT_TRUE(b);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, "Kestrane test mutex"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    // Owned through one handle, it is owned through the other too.
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0); // recursive
    HANDLE t = CreateThread(nullptr, 0, TryMutex, &b, 0, nullptr);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    EXPECT_EQ(try_result.load(), WAIT_TIMEOUT); // another thread cannot have it
    EXPECT_TRUE(ReleaseMutex(a));
    EXPECT_TRUE(ReleaseMutex(b));
    EXPECT_FALSE(ReleaseMutex(a));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);

    // The name goes with the last handle.
    CloseHandle(a);
    CloseHandle(b);
    HANDLE c = CreateMutexA(nullptr, TRUE, "Kestrane test mutex");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_FALSE(ReleaseMutex(HANDLE::FromValue(0x00777777u)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(ReleaseMutex(c));
    CloseHandle(c);
}

struct Counter {
    CRITICAL_SECTION cs;
    long value = 0;
};

DWORD WINAPI AddMany(LPVOID arg) {
    auto *c = static_cast<Counter *>(arg);
    for (int i = 0; i < 2000; ++i) {
        EnterCriticalSection(&c->cs);
        EnterCriticalSection(&c->cs); // the owner may enter again
        long v = c->value;
        c->value = v + 1;
        LeaveCriticalSection(&c->cs);
        LeaveCriticalSection(&c->cs);
    }
    return 0;
}

TEST(Thread, CriticalSectionExcludes) {
    Counter c;
    InitializeCriticalSection(&c.cs);
    std::vector<HANDLE> threads;
    for (int i = 0; i < 4; ++i)
        threads.push_back(CreateThread(nullptr, 0, AddMany, &c, 0, nullptr));
    for (HANDLE t : threads) {
        WaitForSingleObject(t, INFINITE);
        CloseHandle(t);
    }
    EXPECT_EQ(c.value, 8000);
    LeaveCriticalSection(&c.cs); // not held: ignored
    DeleteCriticalSection(&c.cs);
}

TEST(Thread, BadHandlesAndPseudoHandles) {
    HANDLE bad = HANDLE::FromValue(0x00555555u);
    EXPECT_EQ(WaitForSingleObject(bad, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(ResumeThread(bad), 0xFFFFFFFFu);
    EXPECT_FALSE(SetEvent(bad));
    HANDLE e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(ResumeThread(e), 0xFFFFFFFFu); // not a thread
    EXPECT_FALSE(ReleaseMutex(e));
    CloseHandle(e);
    EXPECT_EQ(GetCurrentThread().Value(), 0xFFFFFFFEu);
    EXPECT_EQ(GetCurrentProcess().Value(), 0xFFFFFFFFu);
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

} // namespace

namespace {

TEST(Process, WaitEndsWhenTheProcessEnds) {
    // The child runs until the parent closes the pipe, so it is surely
    // still running when first asked about.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(go[1]);
        char b;
        (void)!read(go[0], &b, 1);
        _exit(0);
    }
    close(go[0]);
    HANDLE p = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, static_cast<DWORD>(child));
    ASSERT_TRUE(p);
    EXPECT_EQ(WaitForSingleObject(p, 0), WAIT_TIMEOUT);
    close(go[1]);
    EXPECT_EQ(WaitForSingleObject(p, INFINITE), WAIT_OBJECT_0); // a zombie counts as ended
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WaitForSingleObject(p, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(p));

    EXPECT_EQ(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(child)), nullptr); // gone
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(OpenProcess(SYNCHRONIZE, FALSE, 0), nullptr);
}

} // namespace
