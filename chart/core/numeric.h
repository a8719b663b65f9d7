// The engine's one conversion of a 64-bit real to an integer: truncation
// toward zero; a value that is not a number or whose magnitude exceeds
// 4294967295 becomes 0. Every double-to-integer step of the engine goes
// through it, so no conversion is ever undefined.
#pragma once

#include <cmath>
#include <cstdint>

constexpr double CHT_INTEGER_LIMIT = 4294967295.0;

inline int64_t chDoubleToInteger(double value) {
    if (std::isnan(value) || std::fabs(value) > CHT_INTEGER_LIMIT)
        return 0;
    return static_cast<int64_t>(value); // truncates toward zero
}

// The same, narrowed to the 32 bits most callers keep (the value's low
// 32 bits, as the two's-complement word holds it).
inline int32_t chDoubleToInt32(double value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(chDoubleToInteger(value))));
}
