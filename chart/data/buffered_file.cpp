#include "chart/data/buffered_file.h"

#include <cstring>

void chBufferedInit(ChtBufferedFile *reader, HFILE *file, uint8_t *buffer, uint16_t size) {
    reader->file = file;
    reader->size = buffer ? size : 0;
    reader->left = 0;
    reader->offset = 0;
    reader->buffer = buffer;
    reader->position = 0;
}

bool chBufferedSeek(ChtBufferedFile *reader, int32_t offset) {
    reader->left = 0;
    reader->offset = 0;
    if (_llseek(*reader->file, offset, FILE_BEGIN) == HFILE_ERROR)
        return false;
    reader->position = uint32_t(offset);
    return true;
}

int32_t chBufferedRead(ChtBufferedFile *reader, void *out, uint16_t n) {
    auto *to = static_cast<uint8_t *>(out);
    if (reader->size == 0) {
        const UINT got = _lread(*reader->file, to, n);
        if (got == UINT(HFILE_ERROR) || got < n)
            return -1;
        reader->position += n;
        return n;
    }
    uint16_t done = 0;
    while (done < n) {
        if (reader->left == 0) {
            const UINT got = _lread(*reader->file, reader->buffer, reader->size);
            if (got == 0 || got == UINT(HFILE_ERROR) || got > reader->size) {
                reader->left = 0;
                reader->offset = 0;
                return -1;
            }
            reader->left = uint16_t(got);
            reader->offset = 0;
        }
        const uint16_t take = uint16_t(n - done < reader->left ? n - done : reader->left);
        std::memcpy(to + done, reader->buffer + reader->offset, take);
        reader->offset = uint16_t(reader->offset + take);
        reader->left = uint16_t(reader->left - take);
        done = uint16_t(done + take);
        reader->position += take;
    }
    return n;
}

bool chBufferedReadU16(ChtBufferedFile *reader, uint16_t *value) {
    uint8_t b[2];
    if (chBufferedRead(reader, b, 2) != 2)
        return false;
    *value = uint16_t(b[0] | (b[1] << 8));
    return true;
}

bool chBufferedSkip(ChtBufferedFile *reader, int32_t n) {
    if (reader->size != 0) {
        if (n >= 0 && n <= reader->left) {
            reader->offset = uint16_t(reader->offset + n);
            reader->left = uint16_t(reader->left - n);
            reader->position += uint32_t(n);
            return true;
        }
        if (n < 0 && -n <= reader->offset) {
            reader->offset = uint16_t(reader->offset + n);
            reader->left = uint16_t(reader->left - n);
            reader->position += uint32_t(n);
            return true;
        }
    }
    // The file stands `left` bytes ahead of the logical position.
    const int64_t move = int64_t(n) - reader->left;
    reader->left = 0;
    reader->offset = 0;
    if (move < INT32_MIN || move > INT32_MAX || _llseek(*reader->file, LONG(move), FILE_CURRENT) == HFILE_ERROR)
        return false;
    reader->position += uint32_t(n);
    return true;
}
