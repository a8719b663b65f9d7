// The engine's own global-memory helpers: locked, moveable, zero-filled
// blocks found again from their pointers.
#include "chart/core/engine.h"
#include "platform/kernel/memory.h"

namespace {
constexpr uint32_t kSmallestBlock = 2;
}

int32_t chSetShareableAllocations(int32_t on) {
    ChtModuleState &m = chModule();
    const int32_t was = m.shareable_allocations ? 1 : 0;
    if (on == 1 || on == 0)
        m.shareable_allocations = on == 1;
    return was;
}

void *chGlobalAlloc(uint32_t bytes) {
    UINT flags = GMEM_MOVEABLE | GMEM_ZEROINIT;
    if (chModule().shareable_allocations)
        flags |= GMEM_SHARE;
    HGLOBAL handle = GlobalAlloc(flags, bytes ? bytes : kSmallestBlock);
    if (!handle)
        return nullptr;
    void *block = GlobalLock(handle);
    if (!block)
        GlobalFree(handle);
    return block;
}

void chGlobalFree(void *block) {
    if (!block)
        return;
    HGLOBAL handle = GlobalHandle(block);
    if (!handle)
        return;
    GlobalUnlock(handle);
    GlobalFree(handle);
}

void *chGlobalRealloc(void *block, uint32_t bytes) {
    if (!block)
        return chGlobalAlloc(bytes);
    HGLOBAL handle = GlobalHandle(block);
    if (!handle)
        return nullptr;
    GlobalUnlock(handle);
    HGLOBAL grown = GlobalReAlloc(handle, bytes ? bytes : kSmallestBlock, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!grown) {
        GlobalLock(handle);
        return nullptr;
    }
    return GlobalLock(grown);
}

uint32_t chGlobalSize(const void *block) {
    HGLOBAL handle = block ? GlobalHandle(block) : HGLOBAL();
    return handle ? uint32_t(GlobalSize(handle)) : 0;
}
