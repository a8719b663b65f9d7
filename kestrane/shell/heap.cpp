#include "kestrane/shell/heap.h"

#include <cstring>
#include <mutex>

#include "outside/sh30os2/heappool.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"

namespace {

SHPOOL ProgramPool() {
    static SHPOOL pool = [] {
        ShRegister();
        return ShPoolCreate(SH_POOL_SHARED);
    }();
    return pool;
}

size_t BlockSize(const void *block) { return block ? ShBlockSize(block) : 0; }

void *AllocateName(size_t size) { return AllocZeroedHeapBlock(size < kNameBlockMinimum ? kNameBlockMinimum : size); }

// The stream record, kept in a movable global block.
struct BlockStream {
    HGLOBAL block;
    const uint8_t *data; // the block, locked
    uint32_t headerSize;
    uint32_t dataSize;
    uint32_t position;
};

BlockStream *LockStream(HGLOBAL stream) {
    if (!stream || GlobalSize(stream) < sizeof(BlockStream))
        return nullptr;
    return static_cast<BlockStream *>(GlobalLock(stream));
}

} // namespace

void *AllocZeroedHeapBlock(size_t size) {
    SHPOOL pool = ProgramPool();
    if (!pool)
        return nullptr;
    return ShAlloc(pool, size ? size : 1, SH_ZEROINIT);
}

void FreeHeapBlock(void *block) {
    if (block)
        ShFree(block);
}

const HeapBlockServices &GetHeapBlockServices() {
    static const HeapBlockServices services = {BlockSize, FreeHeapBlock, AllocateName};
    return services;
}

HGLOBAL OpenBlockStream(const HGLOBAL *block, uint8_t *scratch) {
    if (!block || !*block)
        return nullptr;
    size_t total = GlobalSize(*block);
    if (total < 6)
        return nullptr;
    const uint8_t *data = static_cast<const uint8_t *>(GlobalLock(*block));
    if (!data)
        return nullptr;
    uint32_t declared = kst::LoadLE32(data);
    uint32_t header = kst::LoadLE16(data + 4);
    // The header's own sizes must lie inside the block.
    if (header < 6 || declared < header || declared > total) {
        GlobalUnlock(*block);
        return nullptr;
    }
    HGLOBAL stream = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BlockStream));
    BlockStream *s = stream ? static_cast<BlockStream *>(GlobalLock(stream)) : nullptr;
    if (!s) {
        if (stream)
            GlobalFree(stream);
        GlobalUnlock(*block);
        return nullptr;
    }
    *s = BlockStream{*block, data, header, declared - header, 0};
    GlobalUnlock(stream);
    if (scratch) {
        std::memset(scratch, 0, kBlockStreamScratchSize);
        std::memcpy(scratch + 8, "Picture", 8);
    }
    return stream;
}

int32_t SeekBlockStream(HGLOBAL stream, int32_t offset, int origin) {
    BlockStream *s = LockStream(stream);
    if (!s)
        return -1;
    int64_t base = origin == 0 ? 0 : origin == 1 ? s->position : origin == 2 ? s->dataSize : -1;
    int64_t target = base + offset;
    int32_t result = -1;
    if (base >= 0 && target >= 0 && target <= s->dataSize) {
        s->position = static_cast<uint32_t>(target);
        result = static_cast<int32_t>(target);
    }
    GlobalUnlock(stream);
    return result;
}

int32_t ReadBlockStream(HGLOBAL stream, void *buffer, uint32_t count) {
    BlockStream *s = LockStream(stream);
    if (!s)
        return -1;
    int32_t result = -1;
    if (s->position < s->dataSize && buffer) {
        if (count > 65535)
            count = 65535;
        uint32_t left = s->dataSize - s->position;
        uint32_t n = count < left ? count : left;
        std::memcpy(buffer, s->data + s->headerSize + s->position, n);
        s->position += n;
        result = static_cast<int32_t>(n);
    }
    GlobalUnlock(stream);
    return result;
}

void CloseBlockStream(HGLOBAL stream) {
    BlockStream *s = LockStream(stream);
    if (!s)
        return;
    HGLOBAL block = s->block;
    GlobalUnlock(stream);
    GlobalUnlock(block);
    GlobalFree(stream);
}
