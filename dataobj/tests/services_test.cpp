// Sub-heaps, temporary-file slots, byte-range locks and the millisecond wait.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "zvsqry01/services.h"
#include "zvsqry01/types.h"
#include "platform/base/error.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/time.h"
#include "platform/testkit/testkit.h"

namespace {

TEST(SubHeap, NumbersAreReusedAndBlocksKnowTheirHeap) {
    uint16_t a = AllocSubSeg(1, 2);
    ASSERT_NE(a, 0);
    uint16_t b = AllocSubSeg(3, 4);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b);
    auto *p = static_cast<uint8_t *>(SubAlloc(kSubZeroFill, 100, b));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(p[i], 0);
    EXPECT_EQ(SubSeg(p), b);
    std::memset(p, 7, 100);
    p = static_cast<uint8_t *>(SubReAlloc(p, 4000, kSubZeroFill));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[99], 7);
    EXPECT_EQ(p[3999], 0);
    EXPECT_EQ(SubSeg(p), b);

    EXPECT_EQ(DisposeSubSeg(b), 0); // frees the block with the heap
    EXPECT_EQ(SubAlloc(0, 10, b), nullptr);
    EXPECT_EQ(AllocSubSeg(5, 6), b); // the freed entry comes back first
    EXPECT_EQ(DisposeSubSeg(0), 0);
    EXPECT_EQ(DisposeSubSeg(60000), 0);
    EXPECT_EQ(SubCompact(0, 0), 0u);
    DisposeSubSeg(a);
    DisposeSubSeg(b);
}

// Records close-callback calls.
std::vector<intptr_t> g_closed;
int32_t g_closeResult = 0;
int32_t RecordClose(void *owner) {
    g_closed.push_back(reinterpret_cast<intptr_t>(owner));
    return g_closeResult;
}
void *Owner(intptr_t n) { return reinterpret_cast<void *>(n); }

class TempSlots : public ::testing::Test {
  protected:
    void SetUp() override {
        g_closed.clear();
        g_closeResult = 0;
    }
    void TearDown() override {
        g_closeResult = 0;
        FMInit(0);
    }
};

TEST_F(TempSlots, LeastUsedClosableSlotIsEvicted) {
    struct Case {
        const char *what;
        std::vector<int> keep; // keep flag per slot (4 slots)
        std::vector<int> incs; // slots raised by FMInc before the request
        int32_t expected;      // slot handed out, or error
        std::vector<intptr_t> closed;
    } cases[] = {
        {"oldest goes", {0, 0, 0, 0}, {}, 0, {100}},
        {"kept slots stay", {1, 1, 0, 1}, {}, 2, {102}},
        {"use delays closing", {0, 0, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 2, 2}, 3, {103}},
        {"equal stamps: later slot", {0, 0, 0, 0}, {0}, 1, {101}},
        {"all kept", {1, 1, 1, 1}, {}, kDbNoFreeSlot, {}},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(FMInit(4), 0);
        g_closed.clear();
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(FMGetFree(RecordClose, Owner(100 + i), c.keep[i]), i);
        for (int s : c.incs)
            FMInc(s);
        EXPECT_EQ(FMGetFree(RecordClose, Owner(200), 0), c.expected) << c.what;
        EXPECT_EQ(g_closed, c.closed) << c.what;
        g_closeResult = 0;
        FMInit(0);
    }
}

TEST_F(TempSlots, DefaultTableAndCallbackErrors) {
    // The first request makes a table of 30 slots.
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(FMGetFree(RecordClose, Owner(i), i == 7 ? 0 : 1), i);
    EXPECT_EQ(FMGetFree(RecordClose, Owner(99), 1), 7);
    EXPECT_EQ(g_closed, std::vector<intptr_t>{7});

    // A failing close callback is passed on and the slot keeps its file.
    g_closeResult = -42;
    g_closed.clear();
    FMFree(7);
    FMGetFree(RecordClose, Owner(7), 0); // slot 7 again, closable
    EXPECT_EQ(FMGetFree(RecordClose, Owner(98), 0), -42);
    EXPECT_EQ(FMDeselectAll(), -42); // stops at the first failing slot
    g_closeResult = 0;
    g_closed.clear();
    EXPECT_EQ(FMExit(), 0);
    EXPECT_EQ(g_closed.size(), 30u); // slots 0 to 29: the walk starts again at 0
    FMInc(3);                        // ignored without a table
    FMFree(3);
}

TEST(WaitMsec, WaitsAtLeastTheTime) {
    DWORD start = GetTickCount();
    DWORD end = waitmsec(50);
    EXPECT_GE(end - start, 50u);
    EXPECT_LT(end - start, 2000u);
}

// A child process holds a byte range for a while; the parent's flock retries
// and gives up with 33 after three attempts (0, ~300, ~600 ms).
TEST(FileLock, ConflictBetweenProcessesGives33AfterRetries) {
    std::string path = testkit::TempDir() + "/locked.dat";
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(flock(h, 10, 0), 0); // length 0 locks nothing

    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HANDLE c = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        char b = LockFile(c, 0, 0, 100, 0) ? 'y' : 'n';
        (void)!write(ready[1], &b, 1);
        (void)!read(done[0], &b, 1);
        _exit(0);
    }
    char b = 0;
    ASSERT_EQ(read(ready[0], &b, 1), 1);
    ASSERT_EQ(b, 'y');

    DWORD start = GetTickCount();
    EXPECT_EQ(flock(h, 50, 10), ERROR_LOCK_VIOLATION);
    DWORD spent = GetTickCount() - start;
    EXPECT_GE(spent, 600u);
    EXPECT_LT(spent, 3000u);
    EXPECT_EQ(flock(h, 100, 10), 0); // outside the child's range
    EXPECT_EQ(fulock(h, 100, 10), 0);

    (void)!write(done[1], "x", 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(flock(h, 50, 10), 0); // free once the child is gone
    EXPECT_EQ(fulock(h, 50, 10), 0);
    CloseHandle(h);
}

} // namespace
