// Pools of the outside heap library behind the library's sub-heaps.
#include "dataobj/services/heap_pool.h"

#include "outside/sh30os2/heappool.h"

namespace dataobj {

// A HeapPool* is the heap library's pool reference, never dereferenced.
namespace {
HeapPool *ToPool(SHPOOL p) { return reinterpret_cast<HeapPool *>(static_cast<uintptr_t>(p)); }
SHPOOL FromPool(HeapPool *p) { return static_cast<SHPOOL>(reinterpret_cast<uintptr_t>(p)); }
uint32_t BlockFlags(uint32_t flags) {
    return ((flags & kHeapZeroFill) ? SH_ZEROINIT : 0u) | ((flags & kHeapFlag10) ? SH_RESIZEABLE : 0u);
}
} // namespace

void HeapRegister() { ShRegister(); }
void HeapUnregister() { ShUnregister(); }

HeapPool *PoolCreate(uint32_t flags) { return ToPool(ShPoolCreate(flags)); }
void PoolDestroy(HeapPool *pool) {
    if (pool)
        ShPoolDestroy(FromPool(pool));
}
void *PoolAlloc(HeapPool *pool, size_t size, uint32_t flags) {
    return pool ? ShAlloc(FromPool(pool), size, BlockFlags(flags)) : nullptr;
}
void *PoolRealloc(void *block, size_t size, uint32_t flags) { return ShReAlloc(block, size, BlockFlags(flags)); }
HeapPool *PoolOf(const void *block) { return ToPool(ShPoolOf(block)); }
uint32_t PoolCompact(HeapPool *pool) {
    if (!pool)
        return 0;
    size_t n = ShPoolCompact(FromPool(pool));
    return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
}

} // namespace dataobj
