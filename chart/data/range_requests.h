// The request blocks the range cursor hands its host (batch request 65464,
// single request 65521): one layout for the cursor and the test hosts.
#pragma once

#include <cstdint>

namespace chrange {

struct BatchEntry {
    uint16_t type;
    uint16_t reserved;
    const void *value;
    uint8_t host[8];
};

struct BatchRequest {
    uint16_t one;
    uint16_t five;
    uint32_t capacity;
    uint32_t count;
    BatchEntry *entries;
};

struct SingleRequest {
    uint16_t one;
    uint16_t status;
    uint16_t type;
    const void *value;
};

} // namespace chrange
