// Pools over the C heap, until the outside heap library takes their place:
// each block carries a header naming its pool, and the pool keeps its blocks
// in a doubly linked list so that destroying it frees them all.
#include "dataobj/heap_pool.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace dataobj {

namespace {
constexpr uint64_t kBlockMagic = 0x4B53524845415031ull; // marks a live pool block

struct alignas(16) BlockHeader {
    uint64_t magic;
    HeapPool *pool;
    BlockHeader *prev;
    BlockHeader *next;
    size_t size;
};
} // namespace

struct HeapPool {
    uint32_t flags;
    BlockHeader *first = nullptr;
};

namespace {
void Link(HeapPool *pool, BlockHeader *h) {
    h->pool = pool;
    h->prev = nullptr;
    h->next = pool->first;
    if (pool->first)
        pool->first->prev = h;
    pool->first = h;
}
void Unlink(BlockHeader *h) {
    if (h->prev)
        h->prev->next = h->next;
    else
        h->pool->first = h->next;
    if (h->next)
        h->next->prev = h->prev;
}
BlockHeader *HeaderOf(const void *block) {
    if (block == nullptr)
        return nullptr;
    auto *h = reinterpret_cast<BlockHeader *>(const_cast<char *>(static_cast<const char *>(block)) - sizeof(BlockHeader));
    return h->magic == kBlockMagic ? h : nullptr;
}
} // namespace

HeapPool *PoolCreate(uint32_t flags) {
    HeapPool *pool = new (std::nothrow) HeapPool;
    if (pool)
        pool->flags = flags;
    return pool;
}

void PoolDestroy(HeapPool *pool) {
    if (pool == nullptr)
        return;
    for (BlockHeader *h = pool->first; h;) {
        BlockHeader *next = h->next;
        h->magic = 0;
        std::free(h);
        h = next;
    }
    delete pool;
}

void *PoolAlloc(HeapPool *pool, size_t size, uint32_t flags) {
    if (pool == nullptr || size > SIZE_MAX - sizeof(BlockHeader))
        return nullptr;
    auto *h = static_cast<BlockHeader *>(std::malloc(sizeof(BlockHeader) + size));
    if (h == nullptr)
        return nullptr;
    h->magic = kBlockMagic;
    h->size = size;
    Link(pool, h);
    if (flags & kHeapZeroFill)
        std::memset(h + 1, 0, size);
    return h + 1;
}

void *PoolRealloc(void *block, size_t size, uint32_t flags) {
    BlockHeader *h = HeaderOf(block);
    if (h == nullptr || size > SIZE_MAX - sizeof(BlockHeader))
        return nullptr;
    HeapPool *pool = h->pool;
    size_t old = h->size;
    Unlink(h);
    auto *n = static_cast<BlockHeader *>(std::realloc(h, sizeof(BlockHeader) + size));
    if (n == nullptr) {
        Link(pool, h);
        return nullptr;
    }
    n->size = size;
    Link(pool, n);
    if ((flags & kHeapZeroFill) && size > old)
        std::memset(reinterpret_cast<char *>(n + 1) + old, 0, size - old);
    return n + 1;
}

HeapPool *PoolOf(const void *block) {
    BlockHeader *h = HeaderOf(block);
    return h ? h->pool : nullptr;
}

uint32_t PoolCompact(HeapPool *pool) {
    (void)pool;
    return 0;
}

} // namespace dataobj
