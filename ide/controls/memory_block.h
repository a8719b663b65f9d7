// A byte buffer with a cursor, committed from the system in whole pages:
// the bytes of an image's picture live in one.
#pragma once

#include <cstdint>

#include "platform/base/api.h"

class KST_EXPORT MemoryBlock {
  public:
    static constexpr uint32_t kPageSize = 4096;
    // Seek origins; any other value counts from the start.
    static constexpr uint8_t kFromCursor = 1;
    static constexpr uint8_t kFromEnd = 2;

    // An empty owning block.
    MemoryBlock() = default;
    // An owning block resized to size (empty when that fails).
    explicit MemoryBlock(int64_t size);
    // An owning block with a copy of other's bytes.
    MemoryBlock(const MemoryBlock &other);
    // A block over memory of someone else: it never grows nor frees.
    MemoryBlock(void *memory, uint32_t length);
    MemoryBlock &operator=(const MemoryBlock &) = delete;
    ~MemoryBlock();

    // 1 on success, 0 when the size is negative, does not fit, or the block
    // would have to grow and cannot.
    int32_t resize(int64_t newSize);
    // 1 on success, 0 for a negative or unreachable target.
    int32_t seek(uint8_t origin, int64_t offset);
    // Bytes copied; cut to what lies between the cursor and the end.
    uint32_t write(const void *source, int64_t count);
    uint32_t read(void *destination, int64_t count);

    bool owns() const { return owns_; }
    uint8_t *begin() const { return begin_; }
    uint32_t size() const { return size_; }
    uint32_t pages() const { return pages_; }
    uint32_t offset() const { return static_cast<uint32_t>(cursor_ - begin_); }

  private:
    static uint32_t PagesFor(uint64_t bytes);
    uint32_t Available(int64_t count) const;

    bool owns_ = true;
    uint8_t *begin_ = nullptr;
    uint8_t *cursor_ = nullptr;
    uint32_t size_ = 0;
    uint32_t pages_ = 0;
};
