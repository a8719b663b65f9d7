// Shared types of the data-access library ZVSQRY01: status codes, value type
// codes, field descriptors, the head of an open table and the open-options
// block. The host, the library and every driver use these records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/byteio.h"
#include "platform/base/types.h"

// ---------------------------------------------------------------------------
// Status codes shared by the X* calls, the find engine and the drivers.
// 0 is success; record feeds and lists answer kDbNoMore at their end.
enum : int32_t {
    kDbOk = 0,
    kDbBusy = -3,            // a driver found the table locked: ask the host, then try again
    kDbNoAccess = -6,        // write-protected medium or no access
    kDbDiskFull = -33,       // no room left on the disk
    kDbDeclined = -999,      // the host declined to retry, or the failure was already reported
    kDbNoMemory = -1000,     // out of memory
    kDbNoNames = -1010,      // no unused file name, or another file error
    kDbReadFailed = -1015,   // a file could not be read, or what was read is damaged
    kDbWriteFailed = -1017,  // a file could not be written
    kDbNoRecord = -1020,     // no record at that place
    kDbSyntax = -2002,       // syntax error
    kDbNoResource = -2010,   // the language resource module could not be loaded
    kDbNotAvailable = -2008, // not available or not allowed (no work-table driver, ...)
    kDbNotOffered = -3001,   // the driver does not offer the operation (empty vector slot)
    kDbLoadFailed = -3002,   // a driver module would not load, or has no DBInfo
    kDbTooManyFiles = -5015, // too many open files
    kDbNoFreeSlot = -5002,   // every temporary-file slot holds a file that must stay open
    kDbNoMore = 1000,        // end of the records of a feed or list
};

// Statuses a driver returns from OpenTable when a table cannot be opened in
// the ordinary way.
enum : int32_t { kDbOpenUnusual = -3006, kDbOpenUnusual2 = -1021 };

// CreateTable results from kDbCreatedRemarkFirst to kDbCreatedRemarkLast
// (both included) mean the table was created with a remark.
enum : int32_t { kDbCreatedRemarkFirst = -5536, kDbCreatedRemarkLast = -5516 };

// ---------------------------------------------------------------------------
// Table properties: the property numbers of XGetTableProperty and
// XSetTableProperty (and of the drivers' GetTableProperty and
// SetTableProperty). A driver answers kDbNotOffered for a property it does
// not know; what a value means beyond the uses named here is the driver's.
enum TableProperty : int32_t {
    kTablePropInnerMode = 1,        // set on a cache's inner table when the cache is made
    kTablePropBaseTable = 2,        // the table handle that field references of this table resolve to
    kTablePropRecordNumbers = 5,    // nonzero: records are identified by 32-bit record numbers
    kTablePropHighestRecord = 6,    // the highest record number
    kTablePropAliasText = 7,        // the table's alias in SQL statements
    kTablePropForwardOnly = 8,      // nonzero: the table reads only forward
    kTablePropOemCharset = 9,       // 1: text and field names are in the OEM character set
    kTablePropInUse = 10,           // set: the fields of the table are needed by a view or result
    kTablePropWantsCache = 11,      // nonzero: the driver wants its tables read through a local cache
    kTablePropDriverQueries = 12,   // nonzero: the driver evaluates extended queries itself
    kTablePropDriverSummaries = 13, // answered: the driver delivers grouped rows (1: no index search needed)
    kTablePropKeepsSource = 14,     // nonzero: the table keeps the source it was opened from
    kTablePropServerKind = 15,      // the name of the server kind behind the table
    kTablePropTypesChangeable = 16, // 0: the field types of the stored table cannot be changed
    kTablePropHostFormName = 17,    // the name of the form a host query brings along
    kTablePropDriver18 = 18,        // 18, 19 and 23: the driver's own, passed on by caches
    kTablePropDriver19 = 19,
    kTablePropWantsSelect = 22, // nonzero: the driver wants its tables read through a select
    kTablePropDriver23 = 23,
};

// ---------------------------------------------------------------------------
// Value type codes (FieldTypeCode): the first word of a field descriptor.
enum FieldTypeCode : uint32_t {
    kFieldNumber = 0,   // 8-byte IEEE double
    kFieldText = 1,     // NUL-terminated; declared length + 1 bytes in a record buffer
    kFieldDate = 2,     // 32-bit day number (the expression library's encoding)
    kFieldTime = 3,     // 32-bit hundredths of a second since midnight
    kFieldMemo = 4,     // 32-bit reference into the table's memo store
    kFieldBool = 5,     // 16-bit, 0 = false
    kFieldMemo2 = 6,    // a second memo-stored kind: 32-bit reference
    kFieldVariable = 9, // variable length: declared length bytes
};
// The value types run from kFieldNumber to this one (kFieldBool); checks of a
// signed type word compare with it.
constexpr int32_t kFieldLastValueType = 5;

// ---------------------------------------------------------------------------
// The characters of a field name at most (a descriptor keeps a NUL after
// them).
constexpr uint32_t kFieldNameChars = 32;

// Field descriptor. Arrays of them travel between the host, the library and
// the drivers; kFieldDescriptorImageSize is the size of its packed form (the
// form a driver that stores descriptors writes, through the coders below).
struct FieldDescriptor {
    uint32_t type;                  // FieldTypeCode
    int32_t width;                  // declared length
    int32_t decimals;               // -1: none (number fields: -1 any precision, -2 integer check)
    char name[kFieldNameChars + 1]; // NUL-terminated
    int32_t column;                 // position in the driver's own order
    int32_t fieldIndex;             // the field's value slot in a record buffer (0 .. n-1)
    int32_t driverWord;             // the driver's own (start column, position in a work-table record ...)
    int32_t sourceIndex;            // SQL result columns: the field of the main table
    int32_t flags;                  // kFieldFlagComputed ...
};
enum : int32_t { kFieldFlagComputed = 1 };
constexpr size_t kFieldDescriptorImageSize = 65;

inline void EncodeFieldDescriptor(const FieldDescriptor &d, uint8_t *out /* 65 bytes */) {
    kst::StoreLE32(out + 0, d.type);
    kst::StoreLE32(out + 4, static_cast<uint32_t>(d.width));
    kst::StoreLE32(out + 8, static_cast<uint32_t>(d.decimals));
    for (int i = 0; i < 33; ++i)
        out[12 + i] = static_cast<uint8_t>(d.name[i]);
    out[44] = 0;
    kst::StoreLE32(out + 45, static_cast<uint32_t>(d.column));
    kst::StoreLE32(out + 49, static_cast<uint32_t>(d.fieldIndex));
    kst::StoreLE32(out + 53, static_cast<uint32_t>(d.driverWord));
    kst::StoreLE32(out + 57, static_cast<uint32_t>(d.sourceIndex));
    kst::StoreLE32(out + 61, static_cast<uint32_t>(d.flags));
}
inline void DecodeFieldDescriptor(const uint8_t *in /* 65 bytes */, FieldDescriptor *d) {
    d->type = kst::LoadLE32(in + 0);
    d->width = static_cast<int32_t>(kst::LoadLE32(in + 4));
    d->decimals = static_cast<int32_t>(kst::LoadLE32(in + 8));
    for (int i = 0; i < 33; ++i)
        d->name[i] = static_cast<char>(in[12 + i]);
    d->name[kFieldNameChars] = 0;
    d->column = static_cast<int32_t>(kst::LoadLE32(in + 45));
    d->fieldIndex = static_cast<int32_t>(kst::LoadLE32(in + 49));
    d->driverWord = static_cast<int32_t>(kst::LoadLE32(in + 53));
    d->sourceIndex = static_cast<int32_t>(kst::LoadLE32(in + 57));
    d->flags = static_cast<int32_t>(kst::LoadLE32(in + 61));
}

// ---------------------------------------------------------------------------
// The head of an open table. The driver allocates the table record (its own
// record begins with this head) and owns it until CloseTable. The library sets
// vectorIndex and libraryInstance after a successful open or create; the other
// fields are the driver's. A select handle begins with the same two words.
constexpr size_t kTableNameSize = 260;
struct TableHandle {
    uint32_t vectorIndex;    // index of the driver's vector in the library's vector area
    HMODULE libraryInstance; // the data-access library's own module
    uint32_t fieldCount;
    FieldDescriptor *fields;        // fieldCount descriptors
    uint32_t recordSize;            // largest record buffer the table needs
    uint32_t recordIdSize;          // 0: records have no identity and cannot be changed
    char tableName[kTableNameSize]; // handed to the host's busy-retry callback
};

struct CacheSource; // zvsqry01/cache.h

// The open-options block of XOpenTable, XCreateTable and XCreateKeyTable:
// five 32-bit words, restored before every retry. For the text drivers and the
// work-table driver the words are the driver's own; the work-table driver
// takes the CacheSource through cacheSource (word 0 = kOpenCacheSource).
// For every other kind word 0 holds the kOpen* flags and the library writes
// the driver's kind code into word 1 before each attempt.
struct OpenOptions {
    uint32_t word[5];
    CacheSource *cacheSource; // the pointer that the five words cannot carry
};
enum : uint32_t {
    kOpenReadOnly = 0x1,
    kOpenNoWrap = 0x20,       // do not wrap the table in a cache or select
    kOpenCacheSource = 0x100, // work-table driver: build a cache over cacheSource
    kOpenDriverBit10 = 0x400, // set by a driver on a successful open; survives wrapping
    // Table-file drivers: a password record no check may compute (damaged,
    // or of a cost the driver never writes) is removed instead of refusing
    // the open; asked for only after the user agreed.
    kOpenDropDamagedPasswords = 0x800,
};
