// The record-ID index of a cache table: stored positions by inner record ID,
// in one flat table (16 bytes an entry, no allocation per record). An inner
// record ID is kept as a 64-bit key: its bytes when it has at most eight,
// else a hash of them; whoever looks one up confirms it against the stored
// record, so two IDs with one key only cost a second look.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace wtab {

class RidIndex {
  public:
    static uint64_t KeyOf(const uint8_t *id, uint32_t size) {
        uint64_t k = 0;
        if (size <= 8) {
            std::memcpy(&k, id, size);
            return k;
        }
        k = 1469598103934665603ull;
        for (uint32_t i = 0; i < size; ++i)
            k = (k ^ id[i]) * 1099511628211ull;
        return k;
    }

    void Clear() {
        slots_.clear();
        used_ = taken_ = 0;
    }
    void Reserve(size_t n) {
        if (n * 4 > Capacity() * 3)
            Rehash(n);
    }
    void Add(uint64_t key, uint32_t pos) {
        if ((taken_ + 1) * 4 > Capacity() * 3)
            Rehash(used_ + 1);
        Slot *s = &slots_[Home(key)];
        for (size_t mask = Capacity() - 1; s->pos != kEmpty && s->pos != kGone;)
            s = &slots_[(static_cast<size_t>(s - slots_.data()) + 1) & mask];
        if (s->pos == kEmpty)
            ++taken_;
        *s = Slot{key, pos};
        ++used_;
    }
    void Remove(uint64_t key, uint32_t pos) {
        if (slots_.empty())
            return;
        for (size_t i = Home(key), mask = Capacity() - 1; slots_[i].pos != kEmpty; i = (i + 1) & mask)
            if (slots_[i].key == key && slots_[i].pos == pos) {
                slots_[i].pos = kGone;
                --used_;
                return;
            }
    }
    // Calls found(pos) for each position kept under key until it answers true.
    template <typename F> bool Find(uint64_t key, F found) const {
        if (slots_.empty())
            return false;
        for (size_t i = Home(key), mask = Capacity() - 1; slots_[i].pos != kEmpty; i = (i + 1) & mask)
            if (slots_[i].pos != kGone && slots_[i].key == key && found(slots_[i].pos))
                return true;
        return false;
    }
    size_t Size() const { return used_; }

  private:
    // Positions stay below 2^30: these two never name a record.
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu, kGone = 0xFFFFFFFEu;
    struct Slot {
        uint64_t key = 0;
        uint32_t pos = kEmpty;
    };
    size_t Capacity() const { return slots_.size(); }
    size_t Home(uint64_t key) const {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdull;
        key ^= key >> 33;
        return static_cast<size_t>(key) & (Capacity() - 1);
    }
    // Room for n entries at most three quarters full; removed ones go.
    void Rehash(size_t n) {
        size_t capacity = 16;
        while (capacity * 3 < n * 4 + 4)
            capacity *= 2;
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(capacity, Slot{});
        used_ = taken_ = 0;
        for (const Slot &s : old)
            if (s.pos != kEmpty && s.pos != kGone)
                Add(s.key, s.pos);
    }

    std::vector<Slot> slots_;
    size_t used_ = 0;  // entries
    size_t taken_ = 0; // entries and removed ones still in the way
};

} // namespace wtab
