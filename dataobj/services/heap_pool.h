// Pools of the heap library behind the library's sub-heaps.
//
// A pool hands out blocks and frees them all at once; every block knows its
// pool. This is the one place that talks to the outside heap library; a
// HeapPool* stands for the library's 32-bit pool reference.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dataobj {

struct HeapPool;

// Pool flags of the heap library (the library creates its pools with 0x8000).
constexpr uint32_t kPoolFlagsDefault = 0x8000;
// Block flags of the heap library.
constexpr uint32_t kHeapZeroFill = 0x1;
constexpr uint32_t kHeapFlag10 = 0x10;

// Registration of the library as a user of the heap library (at XInit and
// XExit).
void HeapRegister();
void HeapUnregister();

HeapPool *PoolCreate(uint32_t flags);
void PoolDestroy(HeapPool *pool); // frees every block of the pool
void *PoolAlloc(HeapPool *pool, size_t size, uint32_t flags);
void *PoolRealloc(void *block, size_t size, uint32_t flags); // block may move; null on failure (block kept)
HeapPool *PoolOf(const void *block);                         // null for a block of no pool
uint32_t PoolCompact(HeapPool *pool);                        // the heap library's compaction result

} // namespace dataobj
