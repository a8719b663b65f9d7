// Memory blocks: pages come from the system's page mapping and go back to it
// only when the owning block goes.
#include "ide/controls/memory_block.h"

#include <sys/mman.h>

#include <cstring>
#include <limits>

namespace {

uint8_t *MapPages(uint32_t pages) {
    void *p = mmap(nullptr, static_cast<size_t>(pages) * MemoryBlock::kPageSize, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<uint8_t *>(p);
}

void UnmapPages(uint8_t *begin, uint32_t pages) {
    if (begin && pages)
        munmap(begin, static_cast<size_t>(pages) * MemoryBlock::kPageSize);
}

} // namespace

uint32_t MemoryBlock::PagesFor(uint64_t bytes) { return static_cast<uint32_t>((bytes + kPageSize - 1) / kPageSize); }

MemoryBlock::MemoryBlock(int64_t size) { resize(size); }

MemoryBlock::MemoryBlock(const MemoryBlock &other) {
    if (resize(other.size_) && size_)
        std::memcpy(begin_, other.begin_, size_);
}

MemoryBlock::MemoryBlock(void *memory, uint32_t length)
    : owns_(false), begin_(static_cast<uint8_t *>(memory)), cursor_(begin_), size_(memory ? length : 0),
      pages_(memory ? PagesFor(length) : 0) {}

MemoryBlock::~MemoryBlock() {
    if (owns_)
        UnmapPages(begin_, pages_);
}

int32_t MemoryBlock::resize(int64_t newSize) {
    if (newSize < 0 || newSize > std::numeric_limits<uint32_t>::max())
        return 0;
    const uint32_t size = static_cast<uint32_t>(newSize);
    if (size == size_)
        return 1;
    const uint32_t needed = PagesFor(size);
    if (needed <= pages_) {
        // A wrapping block covers whole pages but only its length is its own.
        if (!owns_ && size > size_)
            return 0;
        if (offset() > size)
            cursor_ = begin_ + size;
        size_ = size;
        return 1;
    }
    if (!owns_)
        return 0;
    uint8_t *area = MapPages(needed);
    if (!area)
        return 0;
    const uint32_t at = offset();
    if (size_)
        std::memcpy(area, begin_, size_);
    UnmapPages(begin_, pages_);
    begin_ = area;
    cursor_ = area + at;
    size_ = size;
    pages_ = needed;
    return 1;
}

int32_t MemoryBlock::seek(uint8_t origin, int64_t offset) {
    int64_t target = offset;
    if (origin == kFromCursor)
        target += this->offset();
    else if (origin == kFromEnd)
        target += size_;
    if (target < 0 || target > std::numeric_limits<uint32_t>::max())
        return 0;
    if (target > size_ && !resize(target))
        return 0;
    cursor_ = begin_ + target;
    return 1;
}

uint32_t MemoryBlock::Available(int64_t count) const {
    const uint32_t left = size_ - offset();
    if (count <= 0)
        return 0;
    return count < left ? static_cast<uint32_t>(count) : left;
}

uint32_t MemoryBlock::write(const void *source, int64_t count) {
    const uint32_t n = Available(count);
    if (n) {
        std::memcpy(cursor_, source, n);
        cursor_ += n;
    }
    return n;
}

uint32_t MemoryBlock::read(void *destination, int64_t count) {
    const uint32_t n = Available(count);
    if (n) {
        std::memcpy(destination, cursor_, n);
        cursor_ += n;
    }
    return n;
}
