// A thread-safe table of objects addressed by 32-bit handle ids.
//
// Handles are 32-bit opaque ids (see handle.h). An id packs a slot index
// (low 24 bits) and the slot's generation (high 8 bits, never all zero in a
// live id), so an id kept after its object was freed does not silently reach
// whatever reuses the slot. Ids are never 0 and never 0xFFFFFFFF.
//
// Objects are held by shared_ptr: Get() hands out a reference that stays
// valid while the caller uses it, even if another thread frees the handle.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace kst {

template <class T> class HandleTable {
  public:
    static constexpr uint32_t kIndexBits = 24;
    static constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
    static constexpr uint32_t kMaxSlots = kIndexMask; // slot 0 is never used
    static constexpr uint8_t kMaxGeneration = 0x7F;

    // Stores obj and returns its id; 0 when the table is full or obj is null.
    uint32_t Add(std::shared_ptr<T> obj) {
        if (!obj)
            return 0;
        std::lock_guard<std::mutex> lock(mu_);
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            if (slots_.size() >= kMaxSlots)
                return 0;
            if (slots_.empty())
                slots_.emplace_back(); // slot 0 stays empty so that no id is 0
            index = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot &s = slots_[index];
        s.obj = std::move(obj);
        uint32_t id = MakeId(index, s.generation);
        ++live_;
        return id;
    }

    // The object of a live id, or null.
    std::shared_ptr<T> Get(uint32_t id) const {
        std::lock_guard<std::mutex> lock(mu_);
        const Slot *s = Find(id);
        return s ? s->obj : nullptr;
    }

    // Frees the id; returns the object it held (null when the id was not live).
    std::shared_ptr<T> Remove(uint32_t id) {
        std::lock_guard<std::mutex> lock(mu_);
        Slot *s = const_cast<Slot *>(Find(id));
        if (!s)
            return nullptr;
        std::shared_ptr<T> obj = std::move(s->obj);
        s->obj.reset();
        s->generation = static_cast<uint8_t>(s->generation + 1);
        if (s->generation > kMaxGeneration)
            s->generation = 1;
        free_.push_back(id & kIndexMask);
        --live_;
        return obj;
    }

    size_t LiveCount() const {
        std::lock_guard<std::mutex> lock(mu_);
        return live_;
    }

    // Calls f(id, obj) for every live entry, under the table's lock: f must not
    // call back into this table.
    template <class F> void ForEach(F f) const {
        std::lock_guard<std::mutex> lock(mu_);
        for (uint32_t i = 1; i < slots_.size(); ++i)
            if (slots_[i].obj)
                f(MakeId(i, slots_[i].generation), slots_[i].obj);
    }

  private:
    struct Slot {
        std::shared_ptr<T> obj;
        uint8_t generation = 1;
    };

    static uint32_t MakeId(uint32_t index, uint8_t generation) {
        return (static_cast<uint32_t>(generation) << kIndexBits) | index;
    }
    const Slot *Find(uint32_t id) const {
        uint32_t index = id & kIndexMask;
        if (index == 0 || index >= slots_.size())
            return nullptr;
        const Slot &s = slots_[index];
        if (!s.obj || s.generation != (id >> kIndexBits))
            return nullptr;
        return &s;
    }

    mutable std::mutex mu_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    size_t live_ = 0;
};

} // namespace kst
