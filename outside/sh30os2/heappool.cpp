// Pools over the C heap: every block is recorded with its pool, so that a
// pool can free all of its blocks and any pointer can be asked about without
// reading memory in front of it.
#include "outside/sh30os2/heappool.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/handle_table.h"

namespace {

struct Pool {
    uint32_t flags = 0;
    std::unordered_set<void *> blocks;
    size_t bytes = 0;
};

struct BlockInfo {
    SHPOOL pool;
    size_t size;
};

// The library's process-wide state; `mu` guards all of it (the handle table
// has its own lock, taken only while `mu` is held).
struct HeapState {
    std::mutex mu;
    kst::HandleTable<Pool> pools;
    std::unordered_map<void *, BlockInfo> blocks;
    int32_t users = 0;
};

HeapState &State() {
    static HeapState *state = new HeapState; // lives to the end: pools may be freed by static destructors
    return *state;
}

// malloc(0) may return null; every block here is a real, distinct pointer.
void *RawAlloc(size_t size) { return std::malloc(size ? size : 1); }

} // namespace

KST_API int32_t ShRegister(void) {
    HeapState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    return ++s.users;
}

KST_API int32_t ShUnregister(void) {
    HeapState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    if (s.users == 0)
        return -1;
    --s.users;
    return 0;
}

KST_API SHPOOL ShPoolCreate(uint32_t flags) {
    HeapState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    auto pool = std::make_shared<Pool>();
    pool->flags = flags;
    return s.pools.Add(std::move(pool));
}

KST_API int32_t ShPoolDestroy(SHPOOL pool) {
    HeapState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    std::shared_ptr<Pool> p = s.pools.Remove(pool);
    if (!p)
        return 0;
    for (void *block : p->blocks) {
        s.blocks.erase(block);
        std::free(block);
    }
    p->blocks.clear();
    return 1;
}

KST_API size_t ShPoolCompact(SHPOOL pool) {
    HeapState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    std::shared_ptr<Pool> p = s.pools.Get(pool);
    if (!p)
        return 0;
    malloc_trim(0);
    return p->bytes;
}

KST_API void *ShAlloc(SHPOOL pool, size_t size, uint32_t flags) {
    HeapState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    std::shared_ptr<Pool> p = s.pools.Get(pool);
    if (!p)
        return nullptr;
    void *block = RawAlloc(size);
    if (!block)
        return nullptr;
    if (flags & SH_ZEROINIT)
        std::memset(block, 0, size);
    try {
        p->blocks.insert(block);
        s.blocks.emplace(block, BlockInfo{pool, size});
    } catch (const std::bad_alloc &) {
        p->blocks.erase(block);
        std::free(block);
        return nullptr;
    }
    p->bytes += size;
    return block;
}

KST_API void *ShReAlloc(void *block, size_t size, uint32_t flags) {
    HeapState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    auto it = s.blocks.find(block);
    if (it == s.blocks.end())
        return nullptr;
    std::shared_ptr<Pool> p = s.pools.Get(it->second.pool);
    if (!p)
        return nullptr;
    const size_t old_size = it->second.size;
    void *moved = std::realloc(block, size ? size : 1);
    if (!moved)
        return nullptr;
    if ((flags & SH_ZEROINIT) && size > old_size)
        std::memset(static_cast<char *>(moved) + old_size, 0, size - old_size);
    p->bytes = p->bytes - old_size + size;
    if (moved == block) {
        it->second.size = size;
        return moved;
    }
    // Re-record under the new address; the old entries must go even if the
    // new ones cannot be made, since the old pointer is no longer valid.
    SHPOOL owner = it->second.pool;
    s.blocks.erase(it);
    p->blocks.erase(block);
    try {
        p->blocks.insert(moved);
        s.blocks.emplace(moved, BlockInfo{owner, size});
    } catch (const std::bad_alloc &) {
        p->blocks.erase(moved);
        p->bytes -= size;
        std::free(moved);
        return nullptr;
    }
    return moved;
}

KST_API int32_t ShFree(void *block) {
    HeapState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    auto it = s.blocks.find(block);
    if (it == s.blocks.end())
        return 0;
    if (std::shared_ptr<Pool> p = s.pools.Get(it->second.pool)) {
        p->blocks.erase(block);
        p->bytes -= it->second.size;
    }
    s.blocks.erase(it);
    std::free(block);
    return 1;
}

KST_API SHPOOL ShPoolOf(const void *block) {
    HeapState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    auto it = s.blocks.find(const_cast<void *>(block));
    return it == s.blocks.end() ? 0 : it->second.pool;
}

KST_API size_t ShBlockSize(const void *block) {
    HeapState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    auto it = s.blocks.find(const_cast<void *>(block));
    return it == s.blocks.end() ? SIZE_MAX : it->second.size;
}
