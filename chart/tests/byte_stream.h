// A chart stream over a byte vector, for the stream tests.
//
//   charttest::ByteStream in{bytes};
//   ChtStream stream = charttest::StreamOver(&in);
//
// Reads come from `position` on (each read counted in `reads`), writes are
// appended, and a seek moves `position` within the data (from the start, or
// from `position` with origin 1). A stream made without seeking has no seek
// function: the engine then cannot step back over a record it has read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "zvcher22/chart_component.h"

namespace charttest {

struct ByteStream {
    std::vector<uint8_t> data;
    size_t position = 0;
    int reads = 0;
};

inline int32_t ReadByteStream(intptr_t user, intptr_t, void *buffer, int32_t count) {
    auto *b = reinterpret_cast<ByteStream *>(user);
    ++b->reads;
    const size_t n = std::min(size_t(count), b->data.size() - std::min(b->position, b->data.size()));
    if (n)
        std::memcpy(buffer, b->data.data() + b->position, n);
    b->position += n;
    return int32_t(n);
}

inline int32_t WriteByteStream(intptr_t user, intptr_t, const void *buffer, int32_t count) {
    auto *b = reinterpret_cast<ByteStream *>(user);
    const auto *p = static_cast<const uint8_t *>(buffer);
    b->data.insert(b->data.end(), p, p + count);
    return count;
}

inline int32_t SeekByteStream(intptr_t user, intptr_t, int32_t offset, int32_t origin) {
    auto *b = reinterpret_cast<ByteStream *>(user);
    const int64_t base = origin == 1 ? int64_t(b->position) : 0;
    if (base + offset < 0 || base + offset > int64_t(b->data.size()))
        return -1;
    b->position = size_t(base + offset);
    return int32_t(b->position);
}

inline ChtStream StreamOver(ByteStream *b, bool seekable = true) {
    return ChtStream{&ReadByteStream, &WriteByteStream, seekable ? &SeekByteStream : nullptr,
                     reinterpret_cast<intptr_t>(b), 0};
}

// A record appended to a stream's bytes: its type and body size (two bytes
// each, low byte first), then the body.
inline void PutRecord(std::vector<uint8_t> *out, uint16_t type, const std::vector<uint8_t> &body) {
    const uint8_t head[4] = {uint8_t(type), uint8_t(type >> 8), uint8_t(body.size()), uint8_t(body.size() >> 8)};
    out->insert(out->end(), head, head + 4);
    out->insert(out->end(), body.begin(), body.end());
}

} // namespace charttest
