// The stream over one movable global block: growth, reads bounded by the
// block, block values and handing the block on.
#include "kestrane/objects/memstream.h"

#include <cstring>
#include <new>

#include "kestrane/shell/appstate.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/join.h"
#include "zvsqry01/services.h"

namespace {

// The largest block a stream may grow to: the stored offsets and lengths
// are 32-bit, and the platform refuses larger blocks anyway.
size_t MaxStreamBlock() {
    return kKstMaxBlockSize < size_t(UINT32_MAX) ? size_t(kKstMaxBlockSize) : size_t(UINT32_MAX);
}

HGLOBAL NewBlock(size_t size) {
    if (size > MaxStreamBlock())
        return nullptr;
    return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
}

} // namespace

MemStream::MemStream(uint32_t size) {
    block_ = NewBlock(size ? size : kMemStreamFirstBlock);
    data_ = block_ ? static_cast<uint8_t *>(GlobalLock(block_)) : nullptr;
    capacity_ = data_ ? GlobalSize(block_) : 0;
}

MemStream::MemStream(const uint8_t *data, size_t size) {
    // size + 1 keeps the spare byte a read of the last bytes needs.
    if (size >= MaxStreamBlock())
        return;
    block_ = NewBlock(size + 1);
    data_ = block_ ? static_cast<uint8_t *>(GlobalLock(block_)) : nullptr;
    if (!data_)
        return;
    capacity_ = GlobalSize(block_);
    if (size)
        std::memcpy(data_, data, size);
    end_ = size;
}

MemStream::MemStream(HGLOBAL block, Borrowed) : block_(block), owned_(false) {
    data_ = block_ ? static_cast<uint8_t *>(GlobalLock(block_)) : nullptr;
    capacity_ = data_ ? GlobalSize(block_) : 0;
    end_ = capacity_;
}

MemStream::~MemStream() {
    if (!block_)
        return;
    if (data_)
        GlobalUnlock(block_);
    if (owned_)
        GlobalFree(block_);
}

MemStream *MemStream::Over(HGLOBAL block) { return new (std::nothrow) MemStream(block, Borrowed{}); }

bool MemStream::Grow(size_t needed) {
    // The test is "not below": bytes that would end exactly at the
    // capacity grow the block too, so one spare byte always stays behind.
    if (needed < capacity_)
        return true;
    if (!block_ || needed > MaxStreamBlock() - kMemStreamGrowSlack)
        return false;
    const size_t size = needed + kMemStreamGrowSlack;
    GlobalUnlock(block_);
    HGLOBAL grown = GlobalReAlloc(block_, size, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (grown)
        block_ = grown;
    data_ = static_cast<uint8_t *>(GlobalLock(block_));
    if (!grown || !data_)
        return false;
    capacity_ = GlobalSize(block_);
    return true;
}

bool MemStream::Write(const void *data, size_t size) {
    if (!data_ || size > MaxStreamBlock() || !Grow(position_ + size))
        return false;
    if (size)
        std::memcpy(data_ + position_, data, size);
    position_ += size;
    if (position_ > end_)
        end_ = position_;
    return true;
}

bool MemStream::Read(void *data, size_t size) {
    if (!data_ || size >= capacity_ || position_ >= capacity_ - size)
        return false;
    if (data && size)
        std::memcpy(data, data_ + position_, size);
    position_ += size;
    return true;
}

void *MemStream::Reserve(size_t size, bool grow) {
    if (!data_ || size > MaxStreamBlock())
        return nullptr;
    if (grow) {
        if (!Grow(position_ + size))
            return nullptr;
    } else if (capacity_ < position_ || capacity_ - position_ < size) {
        return nullptr;
    }
    return data_ + position_;
}

HGLOBAL MemStream::Detach() {
    HGLOBAL block = block_;
    if (block_ && data_)
        GlobalUnlock(block_);
    block_ = nullptr;
    data_ = nullptr;
    capacity_ = position_ = end_ = 0;
    return block;
}

MemStream *MemStreamCreate(uint32_t size) {
    auto *s = new (std::nothrow) MemStream(size);
    if (s && !s->Valid()) {
        delete s;
        return nullptr;
    }
    return s;
}

MemStream *MemStreamOpen(HGLOBAL block) {
    MemStream *s = MemStream::Over(block);
    if (s && !s->Valid()) {
        delete s;
        return nullptr;
    }
    return s;
}

uint32_t MemStreamWrite(MemStream *s, const void *bytes, uint32_t n) {
    const size_t at = s->Position();
    return s->Write(bytes, n) ? uint32_t(at) : 0;
}

uint32_t MemStreamRead(MemStream *s, void *buffer, uint32_t n) {
    return s->Read(buffer, n) ? uint32_t(s->Position()) : 0;
}

void *MemStreamReserve(MemStream *s, uint32_t n, bool grow) { return s->Reserve(n, grow); }

uint32_t MemStreamWriteBlock(MemStream *s, HGLOBAL block, uint32_t kind) {
    if (!block || kind != kMemBlockGlobal) {
        const uint32_t none = 0;
        return MemStreamWrite(s, &none, 4);
    }
    const size_t size = GlobalSize(block);
    const auto *bytes = static_cast<const uint8_t *>(GlobalLock(block));
    if (!bytes || size > MaxStreamBlock()) {
        if (bytes)
            GlobalUnlock(block);
        const uint32_t none = 0;
        return MemStreamWrite(s, &none, 4);
    }
    // The length is written through WriteValue so the format stays
    // little-endian like every other stored number.
    const size_t at = s->Position();
    const bool ok = s->WriteValue<uint32_t>(uint32_t(size)) && s->Write(bytes, size);
    GlobalUnlock(block);
    return ok ? uint32_t(at + 4) : 0;
}

HGLOBAL MemStreamReadBlock(MemStream *s, uint32_t kind) {
    uint32_t length = 0;
    if (!s->ReadValue<uint32_t>(&length) || length == 0)
        return nullptr;
    if (kind != kMemBlockGlobal) {
        s->Read(nullptr, length);
        return nullptr;
    }
    // The length comes from the block being read: check it against what is
    // left before allocating anything.
    if (length >= s->Capacity() - s->Position())
        return nullptr;
    HGLOBAL block = NewBlock(length);
    void *p = block ? GlobalLock(block) : nullptr;
    if (!p || !s->Read(p, length)) {
        if (p)
            GlobalUnlock(block);
        if (block)
            GlobalFree(block);
        return nullptr;
    }
    GlobalUnlock(block);
    return block;
}

uint32_t MemStreamWriteHeapBlock(MemStream *s, const void *block, uint32_t size) {
    if (!block || size == 0 || size > kMemHeapBlockMax) {
        const uint32_t none = 0;
        return MemStreamWrite(s, &none, 4);
    }
    const size_t at = s->Position();
    return s->WriteValue<uint32_t>(size) && s->Write(block, size) ? uint32_t(at + 4) : 0;
}

void *MemStreamReadHeapBlock(MemStream *s, uint32_t *size) {
    *size = 0;
    uint32_t length = 0;
    if (!s->ReadValue<uint32_t>(&length) || length == 0)
        return nullptr;
    if (length >= s->Capacity() - s->Position())
        return nullptr;
    const auto *join = static_cast<const AJoin *>(AppState().currentJoin);
    if (length > kMemHeapBlockMax || !join || !join->subHeap) {
        s->Read(nullptr, length);
        return nullptr;
    }
    // The length was checked against what is left, so the read cannot
    // fail once the block exists (a block is freed with its heap).
    void *block = SubAlloc(kSubZeroFill, length, join->subHeap);
    if (!block || !s->Read(block, length))
        return nullptr;
    *size = length;
    return block;
}

HGLOBAL MemStreamDetach(MemStream *s) {
    if (!s)
        return nullptr;
    HGLOBAL block = s->Detach();
    delete s;
    return block;
}
