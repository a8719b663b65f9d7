// The header of a wave file: the RIFF container, its "fmt " chunk and the
// size of its "data" chunk, enough to know whether a file can be played and
// how long it lasts. The bytes come from outside: every chunk size is checked
// against the file's size before it is believed.
#pragma once

#include <cstddef>
#include <cstdint>

struct MciWaveInfo {
    uint16_t formatTag;  // 1: PCM
    uint16_t channels;   // at least 1
    uint32_t sampleRate; // samples a second, at least 1
    uint32_t byteRate;   // bytes a second, at least 1
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint32_t dataSize;   // bytes of sound
    uint32_t durationMs; // dataSize over byteRate, rounded up to a millisecond
};

// The most of a file's start the reader looks at: "fmt " and the start of
// "data" must lie within it.
constexpr size_t kMciWaveHeadMax = 65536;

// Reads the header from the first `n` bytes of a file of `fileSize` bytes
// (n <= fileSize). True with *info filled when it is a wave file: "RIFF",
// a RIFF size that fits the file, "WAVE", a "fmt " chunk of at least 16
// bytes with channels, sample rate and byte rate set, then a "data" chunk
// that ends within the file; chunks of odd size are followed by a pad byte.
bool MciReadWaveHeader(const uint8_t *bytes, size_t n, uint64_t fileSize, MciWaveInfo *info);
