// Record framing of the chart stream (record_io.h).
#include "chart/store/record_io.h"

#include "platform/base/check.h"

namespace {
constexpr uint32_t kHeaderBytes = 4;
constexpr int32_t kSeekFromCurrent = 1;
} // namespace

int32_t chWriteRecord(ChtStream *stream, uint16_t type, uint8_t *buffer, uint16_t length) {
    // The writers make only records the reader takes back.
    KST_ASSERT(length <= CHT_RECORD_MAX_BODY);
    chPut16(buffer, type);
    chPut16(buffer + 2, length);
    const int32_t count = int32_t(length) + int32_t(kHeaderBytes);
    if (!stream || !stream->write)
        return CHT_STREAM_SHORT;
    return stream->write(stream->user, stream->handle, buffer, count) == count ? CHT_STREAM_OK : CHT_STREAM_SHORT;
}

int32_t chReadRecord(ChtStream *stream, uint8_t *buffer, uint32_t capacity, uint16_t *length, uint16_t *type) {
    if (!stream || !stream->read || capacity < kHeaderBytes)
        return CHT_STREAM_SHORT;
    if (stream->read(stream->user, stream->handle, buffer, int32_t(kHeaderBytes)) != int32_t(kHeaderBytes))
        return CHT_STREAM_SHORT;
    *type = chGet16(buffer);
    *length = chGet16(buffer + 2);
    // A body that the buffer cannot hold is refused before any of it is read.
    if (*length > capacity - kHeaderBytes)
        return CHT_STREAM_LOAD_FAILED;
    if (*length && stream->read(stream->user, stream->handle, buffer + kHeaderBytes, *length) != int32_t(*length))
        return CHT_STREAM_SHORT;
    return CHT_STREAM_OK;
}

bool chUnreadRecord(ChtStream *stream, uint16_t length) {
    if (!stream || !stream->seek)
        return false;
    return stream->seek(stream->user, stream->handle, -(int32_t(length) + int32_t(kHeaderBytes)), kSeekFromCurrent) !=
           -1;
}
