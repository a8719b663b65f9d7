// Value-list blocks: reading and packing.
#include "kestrane/formview/string_block.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
constexpr size_t kBlockHead = 4;
} // namespace

std::vector<std::string> StringBlockValues(HGLOBAL block) {
    std::vector<std::string> values;
    const auto *p = block ? static_cast<const uint8_t *>(GlobalLock(block)) : nullptr;
    if (!p)
        return values;
    const SIZE_T size = GlobalSize(block);
    const uint32_t count = size >= kBlockHead ? uint32_t(p[0] | p[1] << 8) : 0;
    const uint32_t stride = size >= kBlockHead ? uint32_t(p[2] | p[3] << 8) : 0;
    for (uint32_t i = 0; stride && i < count && kBlockHead + uint64_t(i + 1) * stride <= size; ++i) {
        const char *v = reinterpret_cast<const char *>(p + kBlockHead + size_t(i) * stride);
        values.emplace_back(v, strnlen(v, stride));
    }
    GlobalUnlock(block);
    return values;
}

HGLOBAL PackStringBlock(HGLOBAL reuse, const std::vector<std::string> &values) {
    size_t longest = 0;
    for (const std::string &v : values)
        longest = std::max(longest, v.size());
    const size_t stride = values.empty() ? 0 : longest + 1;
    if (values.size() > 0xFFFF || stride > 0xFFFF)
        return HGLOBAL();
    const size_t size = kBlockHead + values.size() * stride;
    HGLOBAL h = reuse ? GlobalReAlloc(reuse, size, GMEM_MOVEABLE | GMEM_ZEROINIT) : GlobalAlloc(GHND, size);
    auto *p = h ? static_cast<uint8_t *>(GlobalLock(h)) : nullptr;
    if (!p)
        return HGLOBAL();
    std::memset(p, 0, size);
    p[0] = uint8_t(values.size()), p[1] = uint8_t(values.size() >> 8);
    p[2] = uint8_t(stride), p[3] = uint8_t(stride >> 8);
    for (size_t i = 0; i < values.size(); ++i)
        std::memcpy(p + kBlockHead + i * stride, values[i].data(), values[i].size());
    GlobalUnlock(h);
    return h;
}
