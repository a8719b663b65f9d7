// The driver registry file "plugvane.dat" in the user's settings directory
// (KstSettingsDir(); never the program directory): what the
// plug-in drivers said about themselves, so that later starts need not load
// every module. Layout (little-endian):
//
//   header  0 magic FE F2 01 45 | 4 version 7 | 6 255 | 8 header size 14
//           10 record count N | 12 language code (2 bytes)
//   N records of 1495 bytes:
//           0 checksum of bytes 12..726 | 4 eight zero bytes | 12 DriverInfo image (715)
//           727 extension list (256) | 983 second text (256) | 1239 third text (256)
//   two configuration snapshots of 320 bytes.
//
// The file is a cache: any problem with it only means the modules are asked
// again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zvsqry01/driverinfo.h"

namespace dataobj {

constexpr uint32_t kRegistryMagic = 0x4501F2FEu;
constexpr uint16_t kRegistryVersion = 7;
constexpr uint16_t kRegistryHeaderSize = 14;
constexpr size_t kRegistryRecordSize = 1495;
constexpr size_t kRegistryTextSize = 256;
constexpr size_t kSnapshotSize = 320;
constexpr char kRegistryFileName[] = "plugvane.dat";

struct RegistryRecord {
    DriverInfo info; // decoded image; native pointers null
    std::string extensions, second, third;
};

struct RegistryContents {
    bool read = false; // a usable file was read
    std::vector<RegistryRecord> records;
    uint8_t snapshots[2][kSnapshotSize] = {};
};

// Checksum of a 715-byte image: s = (2s + b) mod 2^32 over its bytes.
uint32_t RegistryChecksum(const uint8_t *image);

// Decodes a whole registry file held in memory (bounds-checked); false when
// it is not usable for the language.
bool ParseDriverRegistry(const uint8_t *data, size_t size, const char *language, RegistryContents *out);
// Encodes the file for the given entries and texts.
std::vector<uint8_t> BuildDriverRegistry(const std::vector<RegistryRecord> &records, const char *language,
                                         const uint8_t (*snapshots)[kSnapshotSize]);

// Reads / writes the file in the program directory.
RegistryContents ReadDriverRegistry(const char *language);
void WriteDriverRegistry(const std::vector<RegistryRecord> &records, const char *language,
                         const uint8_t (*snapshots)[kSnapshotSize]);

} // namespace dataobj
