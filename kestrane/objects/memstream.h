// MemStream: objects in transit (the private clipboard format, undo and
// copies). The bytes live in one movable global block, locked for the
// stream's life, so that the finished stream can be handed on as the bare
// block (clipboard data, undo data): the block's contents are the format and
// the stream is only a cursor over it.
//
// A read must end strictly before the block's size; a written block always
// keeps at least one spare byte behind its data for that reason (a write
// that would reach the end grows the block first). A read that would reach
// the end fails and leaves the position where it was, which is how readers
// of structured data find where a truncated block stops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "platform/base/types.h"

// The size of the block a stream starts with when none is asked for.
inline constexpr uint32_t kMemStreamFirstBlock = 200;
// Bytes added behind a write that has to grow the block.
inline constexpr uint32_t kMemStreamGrowSlack = 100;

// Kinds of block values (MemStreamWriteBlock / MemStreamReadBlock).
inline constexpr uint32_t kMemBlockGlobal = 1;
// A block of the current join's sub-heap (MemStreamWriteHeapBlock /
// MemStreamReadHeapBlock), at most this many bytes.
inline constexpr uint32_t kMemBlockSubHeap = 3;
inline constexpr uint32_t kMemHeapBlockMax = 65535;

class MemStream {
  public:
    // A new zero-filled block of size bytes (kMemStreamFirstBlock for 0).
    explicit MemStream(uint32_t size = 0);
    // A copy of size bytes to read back, with the spare byte behind them.
    MemStream(const uint8_t *data, size_t size);
    // Frees the block unless it was detached or belongs to the caller.
    ~MemStream();
    MemStream(const MemStream &) = delete;
    MemStream &operator=(const MemStream &) = delete;

    // A stream over the caller's block, which stays the caller's.
    static MemStream *Over(HGLOBAL block);

    bool Valid() const { return data_ != nullptr; }
    // Appends at the position, growing the block when the bytes would reach
    // its end; false (nothing written) when it cannot grow.
    bool Write(const void *data, size_t size);
    // Copies size bytes (or skips them for a null buffer); false, and the
    // position unchanged, when they would reach the block's end.
    bool Read(void *data, size_t size);
    // The address of the position when size bytes fit (grow: after growing
    // as a write would); null otherwise. The position does not move.
    void *Reserve(size_t size, bool grow);

    // Integers, little-endian byte by byte.
    template <class T> bool WriteValue(T v) {
        static_assert(std::is_integral_v<T>);
        using U = std::make_unsigned_t<T>;
        uint8_t b[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            b[i] = uint8_t(U(v) >> (8 * i));
        return Write(b, sizeof b);
    }
    template <class T> bool ReadValue(T *v) {
        static_assert(std::is_integral_v<T>);
        using U = std::make_unsigned_t<T>;
        uint8_t b[sizeof(T)];
        if (!Read(b, sizeof b))
            return false;
        U u = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            u = U(u | U(U(b[i]) << (8 * i)));
        *v = T(u);
        return true;
    }

    // The bytes written so far (up to the furthest write).
    std::span<const uint8_t> Bytes() const { return {data_, end_}; }
    size_t Position() const { return position_; }
    size_t Capacity() const { return capacity_; }
    void Rewind() { position_ = 0; }
    // Unlocks the block and gives it up: the caller owns it from here on.
    HGLOBAL Detach();

  private:
    struct Borrowed {};
    MemStream(HGLOBAL block, Borrowed);
    bool Grow(size_t needed);

    HGLOBAL block_ = nullptr;
    uint8_t *data_ = nullptr;
    size_t position_ = 0;
    size_t capacity_ = 0;
    size_t end_ = 0;
    bool owned_ = true;
};

// The stream calls of the object formats, over heap-allocated streams.
// Create: a new stream over a zero-filled block (null when none can be had).
MemStream *MemStreamCreate(uint32_t size);
// Open: a stream to read the caller's block from its start.
MemStream *MemStreamOpen(HGLOBAL block);
// The offset the bytes went to (0 also for the first write), 0 on failure.
uint32_t MemStreamWrite(MemStream *s, const void *bytes, uint32_t n);
// The new position, 0 when the read would reach the end. Null skips.
uint32_t MemStreamRead(MemStream *s, void *buffer, uint32_t n);
void *MemStreamReserve(MemStream *s, uint32_t n, bool grow);
// A 32-bit length then the bytes; length 0 for no block. Kind
// kMemBlockGlobal writes a movable global block; other kinds write length 0.
uint32_t MemStreamWriteBlock(MemStream *s, HGLOBAL block, uint32_t kind);
// Reads a block value: null for length 0; kMemBlockGlobal gives a new
// unlocked movable block the caller owns; other kinds skip the bytes.
HGLOBAL MemStreamReadBlock(MemStream *s, uint32_t kind);
// A sub-heap block of size bytes as a block value: length 0 for a null
// block, no bytes or more than kMemHeapBlockMax.
uint32_t MemStreamWriteHeapBlock(MemStream *s, const void *block, uint32_t size);
// Reads a block value into a new block of the current join's sub-heap (its
// size in *size): null for length 0, without a join, or for a length above
// kMemHeapBlockMax (its bytes skipped) or past the end.
void *MemStreamReadHeapBlock(MemStream *s, uint32_t *size);
// Ends the stream and hands its block to the caller; null for a null stream.
HGLOBAL MemStreamDetach(MemStream *s);
