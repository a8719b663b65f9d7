// Heap blocks of the program heap (the heap library's pool) and read-only
// streams over picture blocks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

// A zero-filled block of the program heap, or null when none is left.
void *AllocZeroedHeapBlock(size_t size);
// Frees a block of the program heap; nothing for null.
void FreeHeapBlock(void *block);

// The heap services handed to code that sizes, frees and allocates blocks
// itself. allocate gives at least kNameBlockMinimum bytes (room for a name).
constexpr size_t kNameBlockMinimum = 257;
struct HeapBlockServices {
    size_t (*blockSize)(const void *block); // 0 for a block that is not ours
    void (*free)(void *block);
    void *(*allocate)(size_t size); // zero-filled; null when none is left
};
const HeapBlockServices &GetHeapBlockServices();

// A stream over a picture block: a movable global block that starts with a
// header (u32 total size, u16 header size, ...) followed by the picture's
// bytes. The stream reads the bytes after the header.
constexpr size_t kBlockStreamScratchSize = 136;

// Opens a stream over the block whose handle is at *block. scratch (136
// bytes) receives "Picture" at offset 8. Null when the block is missing,
// cannot be locked, or its header does not fit the block.
HGLOBAL OpenBlockStream(const HGLOBAL *block, uint8_t *scratch);
// Moves to offset from origin 0 (start), 1 (current) or 2 (end). The new
// position, or -1 (position unchanged) outside the data.
int32_t SeekBlockStream(HGLOBAL stream, int32_t offset, int origin);
// Copies up to count (at most 65535) bytes from the position; the number
// copied, or -1 at or beyond the end.
int32_t ReadBlockStream(HGLOBAL stream, void *buffer, uint32_t count);
// Unlocks the picture block and frees the stream (the block stays).
void CloseBlockStream(HGLOBAL stream);
