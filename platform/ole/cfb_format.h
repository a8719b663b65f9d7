// Constants of the compound file binary format, shared by its reader and
// writer. Offsets are those of the 512-byte header and the 128-byte
// directory entry; all numbers are little-endian.
#pragma once

#include <cstdint>

namespace kst::ole::cfb {

inline constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Sector numbers with a meaning of their own in allocation tables.
inline constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
inline constexpr uint32_t kDifatSector = 0xFFFFFFFC;
inline constexpr uint32_t kFatSector = 0xFFFFFFFD;
inline constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr uint32_t kFreeSector = 0xFFFFFFFF;
inline constexpr uint32_t kNoStream = 0xFFFFFFFF;

inline constexpr uint32_t kHeaderSize = 512;
inline constexpr uint32_t kHeaderDifatCount = 109;
inline constexpr uint32_t kDirEntrySize = 128;
inline constexpr uint32_t kMiniSectorShift = 6;
inline constexpr uint32_t kMiniSectorSize = 64;
inline constexpr uint32_t kMiniStreamCutoff = 4096;
inline constexpr uint16_t kMinorVersion = 0x003E;
inline constexpr uint16_t kByteOrder = 0xFFFE;

// Header fields.
inline constexpr uint32_t kHdrMinor = 24;
inline constexpr uint32_t kHdrMajor = 26;
inline constexpr uint32_t kHdrByteOrder = 28;
inline constexpr uint32_t kHdrSectorShift = 30;
inline constexpr uint32_t kHdrMiniSectorShift = 32;
inline constexpr uint32_t kHdrDirSectorCount = 40;
inline constexpr uint32_t kHdrFatSectorCount = 44;
inline constexpr uint32_t kHdrFirstDirSector = 48;
inline constexpr uint32_t kHdrMiniCutoff = 56;
inline constexpr uint32_t kHdrFirstMiniFatSector = 60;
inline constexpr uint32_t kHdrMiniFatSectorCount = 64;
inline constexpr uint32_t kHdrFirstDifatSector = 68;
inline constexpr uint32_t kHdrDifatSectorCount = 72;
inline constexpr uint32_t kHdrDifat = 76;

// Directory entry fields.
inline constexpr uint32_t kDeName = 0;        // 32 UTF-16 code units
inline constexpr uint32_t kDeNameLength = 64; // bytes, with the terminator
inline constexpr uint32_t kDeType = 66;
inline constexpr uint32_t kDeColor = 67;
inline constexpr uint32_t kDeLeft = 68;
inline constexpr uint32_t kDeRight = 72;
inline constexpr uint32_t kDeChild = 76;
inline constexpr uint32_t kDeClsid = 80;
inline constexpr uint32_t kDeStateBits = 96;
inline constexpr uint32_t kDeCreated = 100;
inline constexpr uint32_t kDeModified = 108;
inline constexpr uint32_t kDeStartSector = 116;
inline constexpr uint32_t kDeSize = 120;

// Directory entry types and colours.
inline constexpr uint8_t kTypeUnused = 0;
inline constexpr uint8_t kTypeStorage = 1;
inline constexpr uint8_t kTypeStream = 2;
inline constexpr uint8_t kTypeRoot = 5;
inline constexpr uint8_t kRed = 0;
inline constexpr uint8_t kBlack = 1;

inline constexpr uint32_t kMaxNameChars = 31;

} // namespace kst::ole::cfb
