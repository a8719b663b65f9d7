#include "outside/sh30os2/heappool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

// Destroying a pool frees every block still in it: under the address
// sanitizer's leak check this test fails if one is left behind.
TEST(HeapPool, DestroyFreesEveryBlock) {
    SHPOOL pool = ShPoolCreate(SH_POOL_SHARED);
    ASSERT_NE(pool, 0u);
    std::vector<void *> blocks;
    for (int i = 0; i < 200; ++i) {
        void *b = ShAlloc(pool, 16 + i * 7, i % 2 ? SH_ZEROINIT : 0);
        ASSERT_NE(b, nullptr);
        std::memset(b, 0xAB, 16 + i * 7);
        blocks.push_back(b);
    }
    // Some freed singly, some resized, the rest left to the pool.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(ShFree(blocks[i]), 1);
    for (int i = 50; i < 100; ++i) {
        blocks[i] = ShReAlloc(blocks[i], 4000, 0);
        ASSERT_NE(blocks[i], nullptr);
    }
    EXPECT_EQ(ShPoolOf(blocks[150]), pool);
    EXPECT_EQ(ShPoolDestroy(pool), 1);
    for (int i = 50; i < 200; ++i)
        EXPECT_EQ(ShPoolOf(blocks[i]), 0u) << i;
    EXPECT_EQ(ShPoolDestroy(pool), 0);
    EXPECT_EQ(ShAlloc(pool, 8, 0), nullptr);
}

TEST(HeapPool, ZeroFillAndResizeKeepContentsAndPool) {
    SHPOOL a = ShPoolCreate(SH_POOL_SHARED), b = ShPoolCreate(0);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    ASSERT_NE(a, b);
    auto *z = static_cast<uint8_t *>(ShAlloc(a, 64, SH_ZEROINIT));
    ASSERT_NE(z, nullptr);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(z[i], 0) << i;
    std::memcpy(z, "hello", 6);
    z = static_cast<uint8_t *>(ShReAlloc(z, 100000, SH_ZEROINIT | SH_RESIZEABLE));
    ASSERT_NE(z, nullptr);
    EXPECT_STREQ(reinterpret_cast<char *>(z), "hello");
    for (int i = 64; i < 100000; i += 997)
        ASSERT_EQ(z[i], 0) << i; // the added bytes are zero too
    EXPECT_EQ(ShBlockSize(z), 100000u);
    EXPECT_EQ(ShPoolOf(z), a);
    void *zero = ShAlloc(b, 0, 0);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(ShBlockSize(zero), 0u);
    EXPECT_EQ(ShPoolOf(zero), b);
    EXPECT_EQ(ShPoolCompact(a), 100000u);
    EXPECT_EQ(ShPoolCompact(b), 0u);
    EXPECT_EQ(ShPoolCompact(0), 0u);
    EXPECT_EQ(ShPoolDestroy(a), 1);
    EXPECT_EQ(ShPoolDestroy(b), 1);
}

TEST(HeapPool, ForeignPointersAreNoBlocks) {
    int on_stack = 0;
    void *from_malloc = std::malloc(32);
    EXPECT_EQ(ShPoolOf(&on_stack), 0u);
    EXPECT_EQ(ShPoolOf(from_malloc), 0u);
    EXPECT_EQ(ShPoolOf(nullptr), 0u);
    EXPECT_EQ(ShFree(from_malloc), 0);
    EXPECT_EQ(ShFree(nullptr), 0);
    EXPECT_EQ(ShReAlloc(from_malloc, 64, 0), nullptr);
    EXPECT_EQ(ShBlockSize(&on_stack), SIZE_MAX);
    std::free(from_malloc);
    // A freed block is no block any more.
    SHPOOL pool = ShPoolCreate(0);
    void *b = ShAlloc(pool, 8, 0);
    EXPECT_EQ(ShFree(b), 1);
    EXPECT_EQ(ShFree(b), 0);
    EXPECT_EQ(ShPoolDestroy(pool), 1);
}

TEST(HeapPool, RegistrationCountsUsers) {
    int32_t before = ShRegister();
    EXPECT_EQ(ShRegister(), before + 1);
    EXPECT_EQ(ShUnregister(), 0);
    EXPECT_EQ(ShUnregister(), 0);
}

TEST(HeapPool, PoolsAreSafeAcrossThreads) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int round = 0; round < 20; ++round) {
                SHPOOL pool = ShPoolCreate(SH_POOL_SHARED);
                for (int i = 0; i < 50; ++i) {
                    void *b = ShAlloc(pool, 24, SH_ZEROINIT);
                    ASSERT_EQ(ShPoolOf(b), pool);
                    if (i % 3 == 0)
                        ShFree(b);
                }
                ASSERT_EQ(ShPoolDestroy(pool), 1);
            }
        });
    }
    for (auto &t : threads)
        t.join();
}
