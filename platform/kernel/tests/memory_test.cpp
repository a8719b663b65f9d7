// Global and local memory blocks and the memory status.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/kernel/memory.h"

namespace {

TEST(Memory, MovableBlockCountsLocks) {
    HGLOBAL h = GlobalAlloc(GHND, 64);
    ASSERT_TRUE(h);
    EXPECT_EQ(GlobalSize(h), 64u);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
    auto *p = static_cast<unsigned char *>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(p[i], 0) << i; // zero-initialised
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    EXPECT_EQ(GlobalHandle(p), h);
    EXPECT_TRUE(GlobalUnlock(h)); // still locked once
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), NO_ERROR);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalHandle(p), nullptr);
}

TEST(Memory, BadHandlesGiveErrors) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_EQ(GlobalFree(h), nullptr);
    for (HGLOBAL bad : {h, HGLOBAL(), HGLOBAL::FromValue(0x12345678u)}) {
        SetLastError(0);
        EXPECT_EQ(GlobalLock(bad), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(GlobalFree(bad), bad);
        EXPECT_EQ(GlobalSize(bad), 0u);
        EXPECT_EQ(GlobalFlags(bad), (UINT)GMEM_INVALID_HANDLE);
        EXPECT_EQ(GlobalReAlloc(bad, 16, GMEM_MOVEABLE), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    SetLastError(0);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, kKstMaxBlockSize + 1), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

TEST(Memory, ReAllocKeepsContentsAndClearsNewBytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);
    auto *p = static_cast<unsigned char *>(GlobalLock(h));
    for (int i = 0; i < 16; ++i)
        p[i] = static_cast<unsigned char>(i + 1);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalReAlloc(h, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), 4096u);
    p = static_cast<unsigned char *>(GlobalLock(h));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(p[i], i + 1);
    for (int i = 16; i < 4096; ++i)
        ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(GlobalHandle(p), h);
    // Locked and not allowed to move: growing fails and leaves it whole.
    EXPECT_EQ(GlobalReAlloc(h, 1 << 20, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(GlobalSize(h), 4096u);
    EXPECT_EQ(GlobalLock(h), p);
    // Shrinking stays in place; growing back clears with ZEROINIT.
    p[10] = 0xAA;
    EXPECT_EQ(GlobalReAlloc(h, 8, 0), h);
    EXPECT_EQ(GlobalReAlloc(h, 12, GMEM_ZEROINIT), h);
    EXPECT_EQ(p[7], 8);
    EXPECT_EQ(p[10], 0);
    GlobalUnlock(h);
    GlobalUnlock(h);
    GlobalFree(h);
}

// The resident memory of the process, in bytes.
size_t ResidentBytes() {
    FILE *f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// A large block comes zeroed, keeps its bytes when it grows or moves, and
// its memory leaves the process the moment it is freed: a caller that frees
// a large buffer before making the next holds no more than the one.
TEST(Memory, LargeBlocksGoBackWhenFreed) {
    constexpr SIZE_T kLarge = SIZE_T{48} << 20;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
    auto *p = static_cast<unsigned char *>(GlobalLock(h));
    std::memset(p, 0x5A, 100);
    GlobalUnlock(h);
    // From the heap to a block of its own, and from that to a larger one.
    for (SIZE_T size : {SIZE_T{3} << 20, kLarge}) {
        ASSERT_EQ(GlobalReAlloc(h, size, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
        p = static_cast<unsigned char *>(GlobalLock(h));
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(p[i], 0x5A) << i;
        for (SIZE_T i = 100; i < size; i += 4093)
            ASSERT_EQ(p[i], 0) << i;
        GlobalUnlock(h);
    }
    p = static_cast<unsigned char *>(GlobalLock(h));
    std::memset(p, 1, kLarge);
    GlobalUnlock(h);
    const size_t held = ResidentBytes();
    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_GE(held - std::min(held, ResidentBytes()), kLarge - (SIZE_T{8} << 20));

    void *fixed = nullptr;
    HGLOBAL z = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, kLarge);
    ASSERT_TRUE(z);
    fixed = GlobalLock(z);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(GlobalHandle(fixed), z);
    for (SIZE_T i = 0; i < kLarge; i += 4093)
        ASSERT_EQ(static_cast<unsigned char *>(fixed)[i], 0) << i;
    EXPECT_EQ(GlobalFree(z), nullptr);
}

TEST(Memory, FixedAndDiscardedBlocks) {
    HGLOBAL f = GlobalAlloc(GPTR, 0);
    ASSERT_TRUE(f);
    EXPECT_NE(GlobalLock(f), nullptr); // a fixed block always has an address
    EXPECT_EQ(GlobalFlags(f) & GMEM_LOCKCOUNT, 0u);
    EXPECT_FALSE(GlobalUnlock(f));
    GlobalFree(f);

    HGLOBAL m = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(GlobalLock(m), nullptr);
    EXPECT_TRUE(GlobalFlags(m) & GMEM_DISCARDED);
    EXPECT_EQ(GlobalReAlloc(m, 32, GMEM_MOVEABLE | GMEM_ZEROINIT), m);
    EXPECT_FALSE(GlobalFlags(m) & GMEM_DISCARDED);
    auto *p = static_cast<char *>(GlobalLock(m));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[31], 0);
    GlobalUnlock(m);
    EXPECT_EQ(GlobalReAlloc(m, 0, GMEM_MOVEABLE), m);
    EXPECT_TRUE(GlobalFlags(m) & GMEM_DISCARDED);
    GlobalFree(m);
}

TEST(Memory, LocalFamily) {
    HLOCAL h = LocalAlloc(LHND, 18);
    auto *p = static_cast<char *>(LocalLock(h));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "transfer record", 16);
    LocalUnlock(h);
    EXPECT_EQ(LocalReAlloc(h, 100, LMEM_MOVEABLE | LMEM_ZEROINIT), h);
    EXPECT_EQ(LocalSize(h), 100u);
    p = static_cast<char *>(LocalLock(h));
    EXPECT_STREQ(p, "transfer record");
    EXPECT_EQ(p[99], 0);
    EXPECT_EQ(LocalHandle(p), h);
    EXPECT_EQ(LocalFlags(h) & LMEM_LOCKCOUNT, 1u);
    LocalUnlock(h);
    EXPECT_EQ(LocalFree(h), nullptr);
}

TEST(Memory, ThreadsAllocateAndFreeTogether) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i) {
                HGLOBAL h = GlobalAlloc(GHND, static_cast<SIZE_T>(16 + i));
                auto *p = static_cast<unsigned char *>(GlobalLock(h));
                p[0] = static_cast<unsigned char>(t);
                GlobalUnlock(h);
                ASSERT_EQ(GlobalReAlloc(h, 1000 + i, GMEM_MOVEABLE), h);
                ASSERT_EQ(static_cast<unsigned char *>(GlobalLock(h))[0], t);
                GlobalUnlock(h);
                ASSERT_EQ(GlobalFree(h), nullptr);
            }
        });
    for (auto &th : threads)
        th.join();
}

TEST(Memory, StatusHonoursTheCap) {
    MEMORYSTATUS ms{};
    unsetenv("KESTRANE_MEMORY_CAP");
    GlobalMemoryStatus(&ms);
    EXPECT_EQ(ms.dwLength, sizeof(MEMORYSTATUS));
    EXPECT_GT(ms.dwTotalPhys, 0u);
    EXPECT_LE(ms.dwAvailPhys, ms.dwTotalPhys);

    struct {
        const char *cap;
        DWORD total;
    } cases[] = {{"16M", 16u << 20}, {"4096", 4096u}, {"1k", 1024u}};
    for (const auto &c : cases) {
        setenv("KESTRANE_MEMORY_CAP", c.cap, 1);
        GlobalMemoryStatus(&ms);
        EXPECT_EQ(ms.dwTotalPhys, c.total) << c.cap;
        EXPECT_LE(ms.dwAvailPhys, c.total) << c.cap;
        EXPECT_LE(ms.dwMemoryLoad, 100u);
    }
    setenv("KESTRANE_MEMORY_CAP", "lots", 1); // not a number: no cap
    GlobalMemoryStatus(&ms);
    EXPECT_GT(ms.dwTotalPhys, 4096u);
    unsetenv("KESTRANE_MEMORY_CAP");
}

} // namespace
