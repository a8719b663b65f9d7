// The "MEM " interface: its slots, and heap errors in debug mode.
#include <gtest/gtest.h>

#include <vector>

#include "outside/zvsso31/zvsso31.h"

namespace {

std::vector<const void *> g_errors;

int32_t RecordError(uint32_t, const void *block, int32_t) {
    g_errors.push_back(block);
    return -1;
}

template <typename Fn> Fn Slot(VKEInterface *mem, int slot) { return reinterpret_cast<Fn>(mem->table[slot].proc); }

} // namespace

TEST(Zvsso31MemInterface, AnswersItsSlotsOverTheBlocks) {
    EXPECT_EQ(VKEServiceInterface(VKE_SERVICE_SAM), nullptr);
    VKEInterface *mem = VKEServiceInterface(VKE_SERVICE_MEM);
    ASSERT_NE(mem, nullptr);
    auto alloc = Slot<VKEMemAllocFn>(mem, VKE_MEM_SLOT_ALLOC);
    auto size = Slot<VKEMemSizeFn>(mem, VKE_MEM_SLOT_SIZE);
    auto realloc = Slot<VKEMemReallocFn>(mem, VKE_MEM_SLOT_REALLOC);
    auto release = Slot<VKEMemFreeFn>(mem, VKE_MEM_SLOT_FREE);
    EXPECT_EQ(mem->table[11].proc, nullptr);

    auto *p = static_cast<uint8_t *>(alloc(mem, 0, 10, 1024));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[9], 0);
    EXPECT_EQ(size(mem, p), 10u);
    p[0] = 42;
    p = static_cast<uint8_t *>(realloc(mem, p, 100, 1024));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 42);
    EXPECT_EQ(p[99], 0);
    release(mem, p);
}

TEST(Zvsso31MemInterface, ReportsForeignBlocksOnlyInDebugMode) {
    VKEInterface *mem = VKEServiceInterface(VKE_SERVICE_MEM);
    auto debug = Slot<VKEMemDebugFn>(mem, VKE_MEM_SLOT_DEBUG);
    auto handler = Slot<VKEMemErrorHandlerFn>(mem, VKE_MEM_SLOT_ERROR_HANDLER);
    auto release = Slot<VKEMemFreeFn>(mem, VKE_MEM_SLOT_FREE);
    auto size = Slot<VKEMemSizeFn>(mem, VKE_MEM_SLOT_SIZE);
    g_errors.clear();
    int local = 0;
    handler(mem, &RecordError, nullptr);
    release(mem, &local); // checks off: ignored quietly
    EXPECT_TRUE(g_errors.empty());

    debug(mem, 0, 1, 256, 8, 0x8000, 0x8000);
    release(mem, &local);
    EXPECT_EQ(size(mem, &local), 0u);
    ASSERT_EQ(g_errors.size(), 2u);
    EXPECT_EQ(g_errors[0], &local);
    debug(mem, 0, 0, 256, 8, 0x8000, 0x8000);
    handler(mem, nullptr, nullptr);
}
