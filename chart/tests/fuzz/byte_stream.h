// A chart stream over a fuzzer's input bytes: reads stop at the end, seeks
// outside the bytes fail; and a sink for what a save writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>

#include "zvcher22/chart_component.h"

namespace chartfuzz {

struct ByteInput {
    const uint8_t *data;
    size_t size;
    size_t position;
};

inline int32_t ReadBytes(intptr_t user, intptr_t, void *buffer, int32_t count) {
    auto *in = reinterpret_cast<ByteInput *>(user);
    const size_t n = std::min(size_t(count), in->size - in->position);
    std::memcpy(buffer, in->data + in->position, n);
    in->position += n;
    return int32_t(n);
}

inline int32_t SeekBytes(intptr_t user, intptr_t, int32_t offset, int32_t origin) {
    auto *in = reinterpret_cast<ByteInput *>(user);
    const int64_t base = origin == 1 ? int64_t(in->position) : origin == 2 ? int64_t(in->size) : 0;
    const int64_t target = base + offset;
    if (target < 0 || target > int64_t(in->size))
        return -1;
    in->position = size_t(target);
    return int32_t(target);
}

// A sink that takes every byte written and only counts them.
inline int32_t CountBytes(intptr_t user, intptr_t, const void *, int32_t count) {
    *reinterpret_cast<size_t *>(user) += size_t(count);
    return count;
}

} // namespace chartfuzz
