// Decoding a compiled cursor: hot spot, information header, colour table,
// colour rows and mask rows, every length checked against the bytes given.
#include "platform/res/rescursor.h"

#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/res/resformat.h"

namespace kst::res {

namespace {

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kRgbQuadSize = 4;
constexpr uint32_t kNoCompression = 0;
constexpr uint32_t kOpaque = 0xFF000000u;

uint64_t RowBytes(uint64_t width, uint64_t bits) { return (width * bits + 31) / 32 * 4; }

// The pixel at column x of a colour row, as 0x00RRGGBB.
uint32_t ColourAt(const uint8_t *row, int32_t x, uint32_t bits, const uint8_t *table, uint32_t table_count) {
    uint32_t index = 0;
    switch (bits) {
    case 1:
        index = (row[x / 8] >> (7 - x % 8)) & 1u;
        break;
    case 4:
        index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xFu;
        break;
    case 8:
        index = row[x];
        break;
    case 24: {
        const uint8_t *p = row + 3 * x;
        return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    }
    default: { // 32
        const uint8_t *p = row + 4 * x;
        return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    }
    }
    if (index >= table_count)
        return 0;
    const uint8_t *q = table + kRgbQuadSize * index;
    return static_cast<uint32_t>(q[2]) << 16 | static_cast<uint32_t>(q[1]) << 8 | q[0];
}

} // namespace

uint32_t DecodeCursor(const uint8_t *data, size_t size, CursorImage *out) {
    if (!out)
        return ERROR_INVALID_DATA;
    *out = CursorImage{};
    if (!data || size < resfmt::kCursorHotSpotSize + kInfoHeaderSize)
        return ERROR_INVALID_DATA;
    int32_t hot_x = kst::LoadLE16(data), hot_y = kst::LoadLE16(data + 2);
    const uint8_t *info = data + resfmt::kCursorHotSpotSize;
    size_t rest = size - resfmt::kCursorHotSpotSize;
    uint32_t header = kst::LoadLE32(info);
    int32_t width = static_cast<int32_t>(kst::LoadLE32(info + 4));
    int32_t both = static_cast<int32_t>(kst::LoadLE32(info + 8));
    uint32_t bits = kst::LoadLE16(info + 14);
    uint32_t compression = kst::LoadLE32(info + 16);
    uint32_t used = kst::LoadLE32(info + 32);
    if (header != kInfoHeaderSize || compression != kNoCompression)
        return ERROR_INVALID_DATA;
    // The bitmap's height covers the colour image and the mask.
    if (width <= 0 || width > kMaxCursorSide || both <= 0 || both % 2 != 0 || both / 2 > kMaxCursorSide)
        return ERROR_INVALID_DATA;
    int32_t height = both / 2;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return ERROR_INVALID_DATA;
    if (hot_x >= width || hot_y >= height)
        return ERROR_INVALID_DATA;
    uint32_t table_count = bits <= 8 ? (used && used < (1u << bits) ? used : 1u << bits) : 0;
    uint64_t colour_row = RowBytes(static_cast<uint64_t>(width), bits);
    uint64_t mask_row = RowBytes(static_cast<uint64_t>(width), 1);
    uint64_t table_bytes = static_cast<uint64_t>(table_count) * kRgbQuadSize;
    uint64_t needed = kInfoHeaderSize + table_bytes + (colour_row + mask_row) * static_cast<uint64_t>(height);
    if (needed > rest)
        return ERROR_INVALID_DATA;
    const uint8_t *table = info + kInfoHeaderSize;
    const uint8_t *colours = table + table_bytes;
    const uint8_t *mask = colours + colour_row * static_cast<uint64_t>(height);

    out->width = width;
    out->height = height;
    out->hot_x = hot_x;
    out->hot_y = hot_y;
    out->argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int32_t y = 0; y < height; ++y) {
        // Rows are stored bottom first.
        int32_t stored = height - 1 - y;
        const uint8_t *crow = colours + colour_row * static_cast<uint64_t>(stored);
        const uint8_t *mrow = mask + mask_row * static_cast<uint64_t>(stored);
        for (int32_t x = 0; x < width; ++x) {
            bool clear = (mrow[x / 8] >> (7 - x % 8)) & 1u;
            if (!clear)
                out->argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                    kOpaque | ColourAt(crow, x, bits, table, table_count);
        }
    }
    return 0;
}

} // namespace kst::res
