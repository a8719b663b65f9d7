// A compiled cursor resource (RT_CURSOR, layout in resformat.h) decoded into
// pixels, for the window system's cursor loader and the display backends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/api.h"

namespace kst::res {

// The largest cursor side accepted; larger ones are refused as damaged.
constexpr int32_t kMaxCursorSide = 256;

struct CursorImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t hot_x = 0;
    int32_t hot_y = 0;
    // width * height pixels, top row first, 0xAARRGGBB: alpha 0xFF where the
    // mask shows the colour image, 0 (and no colour) where it is clear.
    std::vector<uint32_t> argb;
};

// Decodes the bytes of an RT_CURSOR resource. 0 and *out filled, or
// ERROR_INVALID_DATA when the bytes are short or malformed (an unknown
// depth, a compressed bitmap, a side of 0 or above kMaxCursorSide, a hot
// spot outside the cursor); *out is then left empty.
KST_EXPORT uint32_t DecodeCursor(const uint8_t *data, size_t size, CursorImage *out);

} // namespace kst::res
