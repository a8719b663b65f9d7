// Numbered sub-heaps: one pool of the heap library per heap, known to callers
// by a 16-bit number (the entry's index + 1). Entries freed by DisposeSubSeg
// are reused.
#include <vector>

#include "dataobj/services/heap_pool.h"
#include "zvsqry01/services.h"

namespace {

struct SubHeapEntry {
    uint16_t tag = 0;
    uint16_t value = 0;
    uint16_t poolCount = 0; // 0 = free, 1 = holds its pool
    dataobj::HeapPool *pool = nullptr;
};

std::vector<SubHeapEntry> &Table() {
    static std::vector<SubHeapEntry> table;
    return table;
}

uint32_t MapFlags(uint32_t flags) {
    uint32_t mapped = 0;
    if (flags & kSubZeroFill)
        mapped |= dataobj::kHeapZeroFill;
    if (flags & kSubFlag10)
        mapped |= dataobj::kHeapFlag10;
    return mapped;
}

SubHeapEntry *Entry(uint16_t heap) {
    std::vector<SubHeapEntry> &t = Table();
    if (heap == 0 || heap > t.size() || t[heap - 1].poolCount == 0)
        return nullptr;
    return &t[heap - 1];
}

} // namespace

KST_API uint16_t AllocSubSeg(uint16_t tag, uint16_t value) {
    std::vector<SubHeapEntry> &t = Table();
    size_t index = 0;
    while (index < t.size() && t[index].poolCount != 0)
        ++index;
    if (index == t.size()) {
        if (t.size() >= 0xFFFF)
            return 0;
        try {
            t.emplace_back();
        } catch (const std::bad_alloc &) {
            return 0;
        }
    }
    SubHeapEntry &e = t[index];
    e.tag = tag;
    e.value = value;
    e.pool = dataobj::PoolCreate(dataobj::kPoolFlagsDefault);
    if (e.pool == nullptr) {
        e.value = 0;
        return 0;
    }
    e.poolCount = 1;
    return static_cast<uint16_t>(index + 1);
}

KST_API void *SubAlloc(uint32_t flags, uint32_t size, uint16_t heap) {
    SubHeapEntry *e = Entry(heap);
    return e ? dataobj::PoolAlloc(e->pool, size, MapFlags(flags)) : nullptr;
}

KST_API void *SubReAlloc(void *block, uint32_t size, uint32_t flags) {
    return dataobj::PoolRealloc(block, size, MapFlags(flags));
}

KST_API uint16_t SubSeg(const void *block) {
    dataobj::HeapPool *pool = dataobj::PoolOf(block);
    if (pool == nullptr)
        return 0;
    std::vector<SubHeapEntry> &t = Table();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].poolCount != 0 && t[i].pool == pool)
            return static_cast<uint16_t>(i + 1);
    return 0;
}

KST_API uint32_t SubCompact(uint32_t ignored, uint16_t heap) {
    (void)ignored;
    SubHeapEntry *e = Entry(heap);
    return e ? dataobj::PoolCompact(e->pool) : 0;
}

KST_API int32_t DisposeSubSeg(uint16_t heap) {
    SubHeapEntry *e = Entry(heap);
    if (e != nullptr) {
        dataobj::PoolDestroy(e->pool);
        *e = SubHeapEntry{};
    }
    return 0;
}
