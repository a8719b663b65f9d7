// Temporary-file slots: a bounded number of open temporary files. When every
// slot is taken, the least used slot whose file may be closed is closed
// through its owner's callback and handed out again.
#include <cstring>

#include "dataobj/state/expr_link.h"
#include "zvsqry01/services.h"
#include "zvsqry01/types.h"

namespace {

constexpr int32_t kDefaultSlots = 30;

struct Slot {
    uint32_t stamp; // 0 = free; else the counter value at acquisition, raised by FMInc
    uint32_t keep;  // non-zero: the file may not be closed to make room
    void *ownerData;
    FMCloseFn close;
};

struct SlotTable {
    Slot *slots = nullptr; // a fixed block of the expression library
    int32_t count = 0;
    uint32_t counter = 0;
};

SlotTable &Table() {
    static SlotTable table;
    return table;
}

Slot *At(int32_t slot) {
    SlotTable &t = Table();
    if (t.slots == nullptr || slot < 0 || slot >= t.count)
        return nullptr;
    return &t.slots[slot];
}

} // namespace

KST_API int32_t FMInit(int32_t slots) {
    Slot *fresh = nullptr;
    if (slots > 0) {
        fresh = static_cast<Slot *>(dataobj::AllocFixed(static_cast<uint32_t>(slots) * sizeof(Slot)));
        if (fresh == nullptr)
            return kDbNoMemory;
    }
    int32_t r = FMExit();
    if (r != 0) {
        if (fresh)
            dataobj::FreeFixed(fresh);
        return r;
    }
    if (fresh == nullptr)
        return 0;
    std::memset(fresh, 0, static_cast<size_t>(slots) * sizeof(Slot));
    SlotTable &t = Table();
    t.slots = fresh;
    t.count = slots;
    t.counter = 0;
    return 0;
}

KST_API int32_t FMGetFree(FMCloseFn close, void *ownerData, int32_t keep) {
    SlotTable &t = Table();
    if (t.slots == nullptr) {
        int32_t r = FMInit(kDefaultSlots);
        if (r != 0)
            return r;
    }
    int32_t chosen = -1, victim = -1;
    for (int32_t i = 0; i < t.count; ++i) {
        Slot &s = t.slots[i];
        if (s.stamp == 0) {
            chosen = i;
            break;
        }
        // On equal stamps the later slot wins.
        if (s.keep == 0 && (victim < 0 || s.stamp <= t.slots[victim].stamp))
            victim = i;
    }
    if (chosen < 0) {
        if (victim < 0)
            return kDbNoFreeSlot;
        Slot &v = t.slots[victim];
        int32_t r = v.close ? v.close(v.ownerData) : 0;
        if (r != 0)
            return r;
        chosen = victim;
    }
    Slot &s = t.slots[chosen];
    s.stamp = ++t.counter;
    s.keep = static_cast<uint32_t>(keep);
    s.ownerData = ownerData;
    s.close = close;
    return chosen;
}

KST_API void FMSetValue(int32_t slot, FMCloseFn close, void *ownerData) {
    if (Slot *s = At(slot)) {
        s->close = close;
        s->ownerData = ownerData;
    }
}

KST_API void FMInc(int32_t slot) {
    if (Slot *s = At(slot))
        ++s->stamp;
}

KST_API void FMFree(int32_t slot) {
    if (Slot *s = At(slot))
        s->stamp = 0;
}

KST_API int32_t FMDeselectAll(void) {
    SlotTable &t = Table();
    for (int32_t i = 0; i < t.count && t.slots; ++i) {
        Slot &s = t.slots[i];
        if (s.stamp == 0)
            continue;
        int32_t r = s.close ? s.close(s.ownerData) : 0;
        if (r != 0)
            return r;
        s.stamp = 0;
    }
    return 0;
}

KST_API int32_t FMExit(void) {
    SlotTable &t = Table();
    if (t.slots != nullptr) {
        int32_t r = FMDeselectAll();
        if (r != 0)
            return r;
        dataobj::FreeFixed(t.slots);
        t.slots = nullptr;
    }
    t.count = 0;
    return 0;
}
