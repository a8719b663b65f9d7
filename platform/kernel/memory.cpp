// Global and local memory blocks over malloc, large ones over their own
// mappings.
#include "platform/kernel/memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/base/handle_table.h"

namespace {

struct Block {
    unsigned char *data = nullptr; // null: discarded (movable, size 0)
    SIZE_T size = 0;
    SIZE_T capacity = 0; // bytes allocated at data
    bool movable = false;
    bool discardable = false;
    uint32_t locks = 0;
};

struct MemoryState {
    // Guards every block's fields and the address index; the handle table
    // has its own lock.
    std::mutex mu;
    kst::HandleTable<Block> table;
    std::unordered_map<const void *, uint32_t> by_address;
};

MemoryState &State() {
    static auto *state = new MemoryState(); // blocks may be freed by static destructors
    return *state;
}

// Blocks of this size and more get a mapping of their own, which goes back
// to the system the moment the block is freed. From the C library's heap a
// freed large block may stay resident while the next one is placed
// elsewhere, so that a caller holding to a working budget (a sort's run
// buffer giving way to its merge's blocks) would hold both; its pages are
// also zero already, so a zeroed block costs no clearing.
constexpr SIZE_T kMappedBlock = SIZE_T{1} << 20;

// Memory for size bytes (at least one, so that a fixed block of size 0 still
// has an address); Release takes the same size back.
unsigned char *Allocate(SIZE_T size, bool zero) {
    SIZE_T n = size ? size : 1;
    if (n >= kMappedBlock) {
        void *p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? nullptr : static_cast<unsigned char *>(p);
    }
    return static_cast<unsigned char *>(zero ? std::calloc(n, 1) : std::malloc(n));
}

void Release(unsigned char *data, SIZE_T capacity) {
    if (capacity >= kMappedBlock)
        munmap(data, capacity);
    else
        std::free(data);
}

// The block of a live handle; null with ERROR_INVALID_HANDLE otherwise.
std::shared_ptr<Block> LiveBlock(MemoryState &s, HGLOBAL hMem) {
    std::shared_ptr<Block> b = s.table.Get(hMem.Value());
    if (!b)
        SetLastError(ERROR_INVALID_HANDLE);
    return b;
}

} // namespace

KST_API HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
    if (dwBytes > kKstMaxBlockSize) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto block = std::make_shared<Block>();
    block->movable = (uFlags & GMEM_MOVEABLE) != 0;
    block->discardable = (uFlags & GMEM_DISCARDABLE) != 0;
    if (dwBytes > 0 || !block->movable) {
        block->data = Allocate(dwBytes, (uFlags & GMEM_ZEROINIT) != 0);
        if (!block->data) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        block->size = dwBytes;
        block->capacity = dwBytes ? dwBytes : 1;
    }
    MemoryState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    unsigned char *data = block->data;
    uint32_t id = s.table.Add(std::move(block));
    if (!id) {
        Release(data, dwBytes ? dwBytes : 1);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (data)
        s.by_address[data] = id;
    return HGLOBAL::FromValue(id);
}

KST_API HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
    MemoryState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    std::shared_ptr<Block> b = LiveBlock(s, hMem);
    if (!b)
        return nullptr;
    if (uFlags & GMEM_MODIFY) {
        if (uFlags & GMEM_MOVEABLE)
            b->movable = true;
        b->discardable = (uFlags & GMEM_DISCARDABLE) != 0;
        return hMem;
    }
    if (dwBytes > kKstMaxBlockSize) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const bool zero = (uFlags & GMEM_ZEROINIT) != 0;
    if (dwBytes == 0 && b->movable && b->locks == 0) {
        if (b->data) {
            s.by_address.erase(b->data);
            Release(b->data, b->capacity);
        }
        b->data = nullptr;
        b->size = b->capacity = 0;
        return hMem;
    }
    if (b->data && dwBytes <= b->capacity) {
        // Fits where it is: no move, whatever the flags.
        if (zero && dwBytes > b->size)
            std::memset(b->data + b->size, 0, dwBytes - b->size);
        b->size = dwBytes;
        return hMem;
    }
    const bool may_move = (b->movable && b->locks == 0) || (uFlags & GMEM_MOVEABLE) || !b->data;
    if (!may_move) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    unsigned char *moved = Allocate(dwBytes, false);
    if (!moved) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (b->data) {
        std::memcpy(moved, b->data, b->size);
        s.by_address.erase(b->data);
        Release(b->data, b->capacity);
    }
    if (zero)
        std::memset(moved + b->size, 0, dwBytes - b->size);
    b->data = moved;
    b->size = dwBytes;
    b->capacity = dwBytes;
    s.by_address[moved] = hMem.Value();
    return hMem;
}

KST_API HGLOBAL GlobalFree(HGLOBAL hMem) {
    MemoryState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    std::shared_ptr<Block> b = s.table.Remove(hMem.Value());
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return hMem;
    }
    if (b->data) {
        s.by_address.erase(b->data);
        Release(b->data, b->capacity);
        b->data = nullptr;
    }
    return nullptr;
}

KST_API LPVOID GlobalLock(HGLOBAL hMem) {
    MemoryState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    std::shared_ptr<Block> b = LiveBlock(s, hMem);
    if (!b)
        return nullptr;
    if (!b->data)
        return nullptr; // discarded
    if (b->movable)
        ++b->locks;
    return b->data;
}

KST_API BOOL GlobalUnlock(HGLOBAL hMem) {
    MemoryState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    std::shared_ptr<Block> b = LiveBlock(s, hMem);
    if (!b)
        return FALSE;
    if (b->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    if (--b->locks == 0) {
        SetLastError(NO_ERROR);
        return FALSE;
    }
    return TRUE;
}

KST_API SIZE_T GlobalSize(HGLOBAL hMem) {
    MemoryState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    std::shared_ptr<Block> b = LiveBlock(s, hMem);
    if (!b)
        return 0;
    return b->size;
}

KST_API HGLOBAL GlobalHandle(LPCVOID pMem) {
    MemoryState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    auto it = pMem ? s.by_address.find(pMem) : s.by_address.end();
    if (it == s.by_address.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return HGLOBAL::FromValue(it->second);
}

KST_API UINT GlobalFlags(HGLOBAL hMem) {
    MemoryState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    std::shared_ptr<Block> b = LiveBlock(s, hMem);
    if (!b)
        return GMEM_INVALID_HANDLE;
    UINT flags = b->locks > GMEM_LOCKCOUNT ? GMEM_LOCKCOUNT : b->locks;
    if (b->discardable)
        flags |= GMEM_DISCARDABLE;
    if (b->movable && !b->data)
        flags |= GMEM_DISCARDED;
    return flags;
}

// The local heap is the global one; only the discardable bits differ.
namespace {
UINT GlobalFromLocal(UINT flags) {
    UINT out = flags & (LMEM_MOVEABLE | LMEM_ZEROINIT | LMEM_MODIFY);
    if (flags & LMEM_DISCARDABLE)
        out |= GMEM_DISCARDABLE;
    return out;
}
} // namespace

KST_API HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes) { return GlobalAlloc(GlobalFromLocal(uFlags), uBytes); }
KST_API HLOCAL LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags) {
    return GlobalReAlloc(hMem, uBytes, GlobalFromLocal(uFlags));
}
KST_API HLOCAL LocalFree(HLOCAL hMem) { return GlobalFree(hMem); }
KST_API LPVOID LocalLock(HLOCAL hMem) { return GlobalLock(hMem); }
KST_API BOOL LocalUnlock(HLOCAL hMem) { return GlobalUnlock(hMem); }
KST_API SIZE_T LocalSize(HLOCAL hMem) { return GlobalSize(hMem); }
KST_API HLOCAL LocalHandle(LPCVOID pMem) { return GlobalHandle(pMem); }
KST_API UINT LocalFlags(HLOCAL hMem) {
    UINT flags = GlobalFlags(hMem);
    if (flags & GMEM_DISCARDABLE)
        flags = (flags & ~GMEM_DISCARDABLE) | LMEM_DISCARDABLE;
    return flags;
}
