// The wave file header reader.
#include "wave.h"

#include <cstring>

namespace {

constexpr size_t kChunkHeader = 8;
constexpr size_t kRiffHeader = 12;
constexpr uint32_t kFmtMin = 16;

uint16_t Le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t Le32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool ReadFormat(const uint8_t *p, MciWaveInfo *info) {
    info->formatTag = Le16(p);
    info->channels = Le16(p + 2);
    info->sampleRate = Le32(p + 4);
    info->byteRate = Le32(p + 8);
    info->blockAlign = Le16(p + 12);
    info->bitsPerSample = Le16(p + 14);
    return info->channels && info->sampleRate && info->byteRate;
}

} // namespace

bool MciReadWaveHeader(const uint8_t *bytes, size_t n, uint64_t fileSize, MciWaveInfo *info) {
    if (!bytes || !info || n > fileSize || n < kRiffHeader)
        return false;
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    // The container may be followed by other bytes, never cut short.
    const uint64_t riffEnd = kChunkHeader + static_cast<uint64_t>(Le32(bytes + 4));
    if (riffEnd > fileSize)
        return false;
    *info = MciWaveInfo{};
    bool haveFormat = false;
    uint64_t at = kRiffHeader;
    while (at + kChunkHeader <= riffEnd && at + kChunkHeader <= n) {
        const uint8_t *chunk = bytes + at;
        const uint32_t size = Le32(chunk + 4);
        const uint64_t bodyEnd = at + kChunkHeader + size;
        if (bodyEnd > riffEnd)
            return false;
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return false;
            info->dataSize = size;
            info->durationMs =
                static_cast<uint32_t>((static_cast<uint64_t>(size) * 1000 + info->byteRate - 1) / info->byteRate);
            return true;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (haveFormat || size < kFmtMin || bodyEnd > n || !ReadFormat(chunk + kChunkHeader, info))
                return false;
            haveFormat = true;
        }
        at = bodyEnd + (size & 1u);
    }
    return false;
}
