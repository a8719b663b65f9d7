// The "MEM " interface object over the services' blocks (zvsso31.h).
#include "outside/zvsso31/zvsso31.h"

#include <mutex>

namespace {

struct MemInterfaceState {
    std::mutex mu;
    uint32_t debug_level = 0;
    VKEHeapErrorHandler handler = nullptr;
    void *context = nullptr;
};

MemInterfaceState &MemState() {
    static MemInterfaceState state;
    return state;
}

// True when the block is one the heap handed out; otherwise reports a heap
// error when the checks are on.
bool CheckBlock(const void *block) {
    if (block && VKESAMBlkSize(block) != 0)
        return true;
    VKEHeapErrorHandler handler = nullptr;
    {
        MemInterfaceState &s = MemState();
        std::lock_guard<std::mutex> lock(s.mu);
        if (s.debug_level != 0)
            handler = s.handler;
    }
    if (handler)
        handler(0, block, VKE_ERR_BAD_ARGUMENT);
    return false;
}

void *MemAlloc(VKEInterface *, VKEHeap heap, uint32_t size, uint32_t flags) {
    return VKESAMBlkAlloc(heap, size, flags);
}

uint32_t MemSize(VKEInterface *, const void *block) { return CheckBlock(block) ? VKESAMBlkSize(block) : 0; }

void *MemRealloc(VKEInterface *, void *block, uint32_t size, uint32_t flags) {
    return CheckBlock(block) ? VKESAMBlkResize(block, size, flags) : nullptr;
}

void MemFree(VKEInterface *, void *block) {
    if (CheckBlock(block))
        VKESAMBlkFree(block);
}

void MemDebug(VKEInterface *, uint32_t, uint32_t level, uint32_t, uint32_t, uint32_t, uint32_t) {
    MemInterfaceState &s = MemState();
    std::lock_guard<std::mutex> lock(s.mu);
    s.debug_level = level;
}

void MemErrorHandler(VKEInterface *, VKEHeapErrorHandler handler, void *context) {
    MemInterfaceState &s = MemState();
    std::lock_guard<std::mutex> lock(s.mu);
    s.handler = handler;
    s.context = context;
}

template <typename Fn> VKEInterfaceEntry Entry(Fn fn) {
    return VKEInterfaceEntry{reinterpret_cast<void (*)(void)>(fn), 0};
}

const VKEInterfaceEntry *MemTable() {
    static const VKEInterfaceEntry table[VKE_MEM_SLOT_COUNT] = {
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        Entry(&MemAlloc),
        Entry(&MemSize),
        Entry(&MemRealloc),
        Entry(&MemFree),
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        Entry(&MemDebug),
        {},
        {},
        Entry(&MemErrorHandler),
    };
    return table;
}

} // namespace

KST_API VKEInterface *VKEServiceInterface(uint32_t code) {
    static VKEInterface mem{MemTable()};
    return code == VKE_SERVICE_MEM ? &mem : nullptr;
}
