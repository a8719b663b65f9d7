// Form records from a driver: the first two bytes are the record count, the
// next two the reader flags, the rest the buffer. Every record the reader
// hands out lies inside the buffer and is read by its kind's reader.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kestrane/services/driver_form.h"

namespace {
const uint8_t *g_data;
size_t g_size;
int g_calls;

int32_t Fill(const char *, FormInfoReader *reader) {
    if (reader->flags & kFormInfoFinished)
        return 0;
    if (++g_calls > 3 || g_size < 4)
        return -1;
    reader->recordCount = uint16_t(g_data[0] | g_data[1] << 8);
    reader->flags = uint16_t((g_data[2] | g_data[3] << 8) & kFormInfoMore);
    std::memset(reader->buffer, 0, reader->capacity);
    std::memcpy(reader->buffer, g_data + 4, std::min<size_t>(g_size - 4, reader->capacity));
    return 0;
}

void Ignore(const uint8_t *, const std::string &piece, DriverFormLayout &) {
    if (piece.find('\t') != std::string::npos)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    g_data = data;
    g_size = size;
    g_calls = 0;
    DriverFormInfoSource() = Fill;
    DriverFormLayout layout;
    layout.body = RECT{0, 0, 96000, 96000};
    OpenFormReader("form");
    size_t length = 0;
    for (const uint8_t *r = NextFormRecord(&length); r; r = NextFormRecord(&length)) {
        if (length < kFormRecordHeadSize || length > kFormInfoBufferSize)
            __builtin_trap();
        switch (r[0] | r[1] << 8) {
        case kFormRecordBand:
            ReadBandRecord(r, length, layout);
            break;
        case kFormRecordTable:
            ReadFormTable(r, length, layout);
            break;
        case kFormRecordText:
            PlaceFormText(r, length, layout, Ignore);
            break;
        default:
            PeekFormRecordKind();
            break;
        }
    }
    CloseFormReader();
    return 0;
}
