// DriverInfo: the description of one database driver.
//
// A driver's DBInfo fills it, the driver manager completes it, the host reads
// it (the driver table that XInit hands out is an array of DriverInfo), and
// the driver registry file "plugvane.dat" keeps its 715-byte image. The record
// in memory has named members; the image is written and read field by field by
// EncodeDriverInfo and DecodeDriverInfo. The image's four address words (the
// extension-list, second-text and third-text references and the connection)
// are always 0: the texts travel beside the image in the registry record, and
// in memory they are the native pointers below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/base/byteio.h"
#include "platform/base/types.h"

constexpr size_t kDriverInfoImageSize = 715;
constexpr uint32_t kDriverNotLoaded = 0xFFFF;     // vectorIndex of a driver not loaded yet
constexpr uint32_t kDriverModuleBuiltin = 0xFFFF; // module word of a built-in driver
constexpr int kDriverTypeGroups = 8;              // one per FieldTypeCode 0 to 7
constexpr int kDriverCapabilityBytes = 32;        // bits for vector words 0 to 254

// Load kinds (loadKind).
enum : uint32_t { kLoadPlugin = 1, kLoadBuiltin = 2, kLoadPlugin352 = 4 };

// Driver kind codes named by the library.
enum : uint32_t {
    kDriverKindDelimited = 4,
    kDriverKindWorkbook = 5,
    kDriverKindWorksheet = 6,
    kDriverKindSavedQuery = 10,
    kDriverKindFixedLength = 13,
    kDriverKindGroupware = 14,
    kDriverKindWorkTable = 16,
    kDriverKindNoStructure = 203, // never offers AlterTable, CreateTable, DeleteTable
    kDriverKindHostStamped = 204, // described again when the host value changes
    kDriverKindOther352 = 352,
    // The ODBC driver module (drivers/dbodbc): server kinds, 100 and above.
    kDriverKindOdbcServer = 101,   // "SQL Server (ODBC)": any ODBC data source
    kDriverKindOdbcPostgres = 102, // "PostgreSQL (ODBC)"
    kDriverKindOdbcSqlite = 103,   // "SQLite (ODBC)"
};

// Limits of one field type.
struct DriverTypeLimits {
    uint32_t maxLength;     // 0xFFFFFFFF (-1): the type takes no length; 0xFFFF: no practical limit
    uint32_t maxDecimals;   // 0xFFFF: the type takes no decimals
    uint32_t thirdLimit;    // 0xFFFF in every driver
    uint32_t maxNameLength; // 0 means 32 to the host
    uint32_t one;           // every driver sets it to 1
    uint32_t supported;     // 0: the driver does not offer the type
    uint32_t last;          // left 0
};

struct ConnectionRecord;

struct DriverInfo {
    DriverTypeLimits types[kDriverTypeGroups]; // image offset 0
    uint32_t kind;                             // 224: driver kind code
    uint32_t module;                           // 228: HMODULE value of a loaded plug-in, 0 while not loaded,
                                               //      kDriverModuleBuiltin, or the driver number of the module's
                                               //      first driver for its second and later drivers
    uint32_t vectorIndex;                      // 232: kDriverNotLoaded while not loaded
    uint32_t openCount;                        // 236: tables opened or created through the driver (counts up)
    uint32_t options;                          // 240: bits 1 and 2 read by the host
    uint32_t hostWords[25];                    // 244: for the host (hostWords[2], offset 252, carries bit flags)
    uint32_t textOptionsKind;                  // 344: 1 fixed-length, 2 delimited, 0 none
    uint32_t loadKind;                         // 348: kLoadPlugin, kLoadBuiltin, kLoadPlugin352
    uint32_t driverWords[8]; // 352: driverWords[1] (offset 356) is 1 for workbook, worksheet, work tables
    uint32_t hostStamp;      // 384: kind 204 only
    uint8_t cleared[21];     // 388: bytes the work-table driver clears
    char moduleName[13];     // 409: module file name in capitals (8.3), or the built-in's name
    char displayName[64];    // 422
    char inlineExtension[4]; // 490: a single extension of up to three letters
    uint32_t word494;        // 494
    uint8_t filter[80];      // 502: "description|pattern|"
    uint8_t driverBytes[68]; // 582
    uint32_t version[2];     // 654, 658
    uint32_t writeTime[2];   // 662: module file's last-write time, low word first
    uint32_t fileSize;       // 670
    uint8_t capabilities[kDriverCapabilityBytes]; // 678: bit i = vector word i filled
    uint8_t tail[5];                              // 710
    // Native members standing for the image's address words (0 in the image).
    const char *extensionList;    // 486: extensions without points, ";"-separated; may be inlineExtension
    const char *thirdText;        // 650
    const char *secondText;       // 674
    ConnectionRecord *connection; // 498: the most recently linked connection
};

// Capability bit i lives in byte i / 8 under mask 0x80 >> (i % 8).
inline bool DriverHasCapability(const DriverInfo &d, unsigned i) {
    return i < 8u * kDriverCapabilityBytes && (d.capabilities[i / 8] & (0x80u >> (i % 8))) != 0;
}

namespace dataobj_detail {
inline void PutWords(uint8_t *&p, const uint32_t *w, size_t n) {
    for (size_t i = 0; i < n; ++i, p += 4)
        kst::StoreLE32(p, w[i]);
}
inline void GetWords(const uint8_t *&p, uint32_t *w, size_t n) {
    for (size_t i = 0; i < n; ++i, p += 4)
        w[i] = kst::LoadLE32(p);
}
} // namespace dataobj_detail

// Writes the 715-byte image of d (address words as 0).
inline void EncodeDriverInfo(const DriverInfo &d, uint8_t *out) {
    uint8_t *p = out;
    for (const DriverTypeLimits &t : d.types) {
        const uint32_t w[7] = {t.maxLength, t.maxDecimals, t.thirdLimit, t.maxNameLength, t.one, t.supported, t.last};
        dataobj_detail::PutWords(p, w, 7);
    }
    const uint32_t head[5] = {d.kind, d.module, d.vectorIndex, d.openCount, d.options};
    dataobj_detail::PutWords(p, head, 5);
    dataobj_detail::PutWords(p, d.hostWords, 25);
    const uint32_t mid[2] = {d.textOptionsKind, d.loadKind};
    dataobj_detail::PutWords(p, mid, 2);
    dataobj_detail::PutWords(p, d.driverWords, 8);
    dataobj_detail::PutWords(p, &d.hostStamp, 1);
    std::memcpy(p, d.cleared, 21), p += 21;
    std::memcpy(p, d.moduleName, 13), p += 13;
    std::memcpy(p, d.displayName, 64), p += 64;
    const uint32_t zero = 0;
    dataobj_detail::PutWords(p, &zero, 1); // 486 extension-list reference
    std::memcpy(p, d.inlineExtension, 4), p += 4;
    dataobj_detail::PutWords(p, &d.word494, 1);
    dataobj_detail::PutWords(p, &zero, 1); // 498 connection
    std::memcpy(p, d.filter, 80), p += 80;
    std::memcpy(p, d.driverBytes, 68), p += 68;
    dataobj_detail::PutWords(p, &zero, 1); // 650 third-text reference
    dataobj_detail::PutWords(p, d.version, 2);
    dataobj_detail::PutWords(p, d.writeTime, 2);
    dataobj_detail::PutWords(p, &d.fileSize, 1);
    dataobj_detail::PutWords(p, &zero, 1); // 674 second-text reference
    std::memcpy(p, d.capabilities, kDriverCapabilityBytes), p += kDriverCapabilityBytes;
    std::memcpy(p, d.tail, 5);
}

// Reads a 715-byte image into d; the native pointers become null and the
// text members are NUL-terminated within their fields.
inline void DecodeDriverInfo(const uint8_t *in, DriverInfo *d) {
    *d = DriverInfo{};
    const uint8_t *p = in;
    for (DriverTypeLimits &t : d->types) {
        uint32_t w[7];
        dataobj_detail::GetWords(p, w, 7);
        t = DriverTypeLimits{w[0], w[1], w[2], w[3], w[4], w[5], w[6]};
    }
    uint32_t head[5];
    dataobj_detail::GetWords(p, head, 5);
    d->kind = head[0], d->module = head[1], d->vectorIndex = head[2], d->openCount = head[3], d->options = head[4];
    dataobj_detail::GetWords(p, d->hostWords, 25);
    dataobj_detail::GetWords(p, &d->textOptionsKind, 1);
    dataobj_detail::GetWords(p, &d->loadKind, 1);
    dataobj_detail::GetWords(p, d->driverWords, 8);
    dataobj_detail::GetWords(p, &d->hostStamp, 1);
    std::memcpy(d->cleared, p, 21), p += 21;
    std::memcpy(d->moduleName, p, 13), p += 13;
    std::memcpy(d->displayName, p, 64), p += 64;
    p += 4; // extension-list reference
    std::memcpy(d->inlineExtension, p, 4), p += 4;
    dataobj_detail::GetWords(p, &d->word494, 1);
    p += 4; // connection
    std::memcpy(d->filter, p, 80), p += 80;
    std::memcpy(d->driverBytes, p, 68), p += 68;
    p += 4; // third-text reference
    dataobj_detail::GetWords(p, d->version, 2);
    dataobj_detail::GetWords(p, d->writeTime, 2);
    dataobj_detail::GetWords(p, &d->fileSize, 1);
    p += 4; // second-text reference
    std::memcpy(d->capabilities, p, kDriverCapabilityBytes), p += kDriverCapabilityBytes;
    std::memcpy(d->tail, p, 5);
    // The texts end inside their fields whatever the bytes said.
    d->moduleName[12] = 0;
    d->displayName[63] = 0;
    d->inlineExtension[3] = 0;
    d->filter[sizeof d->filter - 1] = 0;
}
