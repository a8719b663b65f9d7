// A small buffered reader over an open HFILE: one per read, on the caller's
// stack, with a buffer the caller owns. Reads never pass the buffer; a
// refill that gives nothing empties it.
#pragma once

#include <cstdint>

#include "platform/kernel/lfile.h"

constexpr uint16_t CHT_FILE_BUFFER_BYTES = 2048;

struct ChtBufferedFile {
    HFILE *file;
    uint16_t size;   // 0: unbuffered, every read goes to the file
    uint16_t left;   // bytes not yet taken from the buffer
    uint16_t offset; // where the next byte is taken from
    uint8_t *buffer;
    uint32_t position; // logical position from the start of reading
};

// Sets the reader up; size is the buffer's size (0 for none).
void chBufferedInit(ChtBufferedFile *reader, HFILE *file, uint8_t *buffer, uint16_t size);
// Seeks the file to an absolute offset and empties the buffer; false when
// the seek fails.
bool chBufferedSeek(ChtBufferedFile *reader, int32_t offset);
// Copies n bytes; n, or -1 when the file gives out first (a partial copy
// may have been made).
int32_t chBufferedRead(ChtBufferedFile *reader, void *out, uint16_t n);
// A little-endian u16; false on a short read.
bool chBufferedReadU16(ChtBufferedFile *reader, uint16_t *value);
// Moves n bytes on (or back when negative); false when the seek fails.
bool chBufferedSkip(ChtBufferedFile *reader, int32_t n);
