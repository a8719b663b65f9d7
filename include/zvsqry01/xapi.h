// The exported interface of the data-access library ZVSQRY01: start and end,
// the X* table calls, record buffers and number validation.
//
// Every X* call returns a 32-bit status (0 success, negative error; see
// zvsqry01/types.h) unless stated, and delivers results through the caller's
// pointers. Calls reached by table handle dispatch through the handle's
// vectorIndex; calls reached by driver number take the index into the driver
// table that XInit handed out, and load a plug-in driver on first use.
// Calls marked busy retry ask the host's busyRetry callback when the driver
// answers -3, restore the caller's arguments and call again; -999 when the
// host declines.
#pragma once

#include <cstdint>

#include "zvsqry01/cache.h"
#include "zvsqry01/host.h"
#include "zvsqry01/types.h"
#include "zvsqry01/driver_vector.h"
#include "kstrexpr/kstrexpr.h"
#include "zvsqry01/xapi_forward.h"
#include "platform/base/byteio.h"
#include "platform/base/check.h"

// ---------------------------------------------------------------------------
// Start and end.

// Set by the host just before XInit: 1 when it was started for embedding.
KST_API void SetLaunchState(int32_t state);

// Starts the library: finds and registers the drivers, starts the expression
// library and reads the international settings. On success the outputs hold
// the driver table (an array of *driverCount DriverInfo), the 76-byte
// international block (zvsqry01/intl.h), and the expression library's locale.
// On failure every output is cleared (null / 0) and a negative code returned.
// A second call while the library runs only hands back table and count.
KST_API int32_t XInit(DriverInfo **driverTable, int32_t *driverCount, RecordTestHook recordTest,
                      TableLinkHook tableLink, const HostServices *host, uint8_t **driverIntl, ExprLocale **exprLocale,
                      const char *language, char *userName, char *password);
KST_API int32_t XExit(void);

// Non-zero when the driver offers the capability (a slot number).
KST_API int32_t XIsSupported(int32_t driver, int32_t capability);

// ---------------------------------------------------------------------------
// X* calls with rules of their own (the plain forwarding calls are in
// zvsqry01/xapi_forward.h).

KST_API int32_t XExecEnd(void);
KST_API int32_t XOpenTable(int32_t driver, void *connection, const char *path, TableHandle **table,
                           OpenOptions *options);
KST_API int32_t XCreateTable(int32_t driver, void *connection, const char *path, int32_t fieldCount,
                             const FieldDescriptor *fields, TableHandle **table, OpenOptions *options);
// A cache table of the work-table driver over source; openInfo (may be null)
// receives word 0 = 1 when the cache reads only forward, word 1 = 16.
KST_API int32_t XCreateCache(int32_t fieldCount, const FieldDescriptor *fields, CacheSource *source,
                             TableHandle **table, OpenOptions *openInfo);
KST_API int32_t XCreateKeyTable(int32_t driver, const char *path, DrvArg b, TableHandle **table, DrvArg c,
                                OpenOptions *options, DrvArg d);
KST_API int32_t XOpenSelect(int32_t driver, void *connection, const char *text, TableHandle **select,
                            OpenOptions *options, TableHandle *table, int32_t readOnly);
KST_API int32_t XAlterTable(TableHandle **table, int32_t count, FieldDescriptor *descriptions);
// Busy retry, except that while the host flag (HostServices::noBusyRetry) is
// set, -3 goes back to the caller.
KST_API int32_t XIndex(TableHandle *table, void *key, void *indexOut, int32_t option1, int32_t option2);
KST_API int32_t XDBLogin(int32_t driver, const char *user, const char *password, const char *source,
                         const char *connectionName, void **login);
KST_API int32_t XChkFldName(int32_t driver, DrvArg a, int32_t convert, char *name, DrvArg d, DrvArg e);
KST_API int32_t XCmpFldNm(int32_t driver, DrvArg b, const char *name1, const char *name2);
// name needs room for two more characters (the quotes).
KST_API int32_t XFldNmConvert(int32_t driver, DrvArg b, char *name);
KST_API int32_t XIsKeyField(TableHandle *table, int32_t field);
KST_API int32_t XIsSameTable(TableHandle *table, TableHandle *other);
KST_API int32_t XRecIdSize(TableHandle *table, uint32_t *size);
KST_API int32_t XRecordSize(TableHandle *table, uint32_t *size);
KST_API int32_t XFieldList(TableHandle *table, int32_t *count, FieldDescriptor **fields);
KST_API int32_t XGetCaseSensitivity(TableHandle *table, int32_t *flag);
KST_API int32_t XIsFieldTypeModifiable(int32_t driver, DrvArg a0, DrvArg a1, DrvArg a2);
KST_API int32_t XRefreshPKState(int32_t driver);

// Exports that reach no entry.
KST_API int32_t XGetType(TableHandle *table);       // first driver using the handle's vector, or -1
KST_API const char *XTableName(TableHandle *table); // the table name inside the handle

// ---------------------------------------------------------------------------
// Record buffers.
//
// A RecordBuffer is a block of bytes whose layout the host, the library and
// the drivers share byte for byte (little-endian):
//   0        4    used size in bytes, header included
//   4        2    spare word (0 when initialised, carried by copies)
//   6        2    field count n
//   8        4*n  value offset of each slot from the block's start; 0 = no value
//   8+4n     1    state byte
//   9+4n     r    record-ID area (r = the table's record-ID size)
//   9+4n+r        the values, packed, each of its XFieldSize
// The block's capacity is not stored: every call that may grow the used size
// takes it. A store or copy that does not fit returns the size needed (> 0)
// and leaves the buffer untouched.

constexpr uint32_t kRecordBufferUsedOffset = 0;
constexpr uint32_t kRecordBufferCountOffset = 6;
constexpr uint32_t kRecordBufferSlotsOffset = 8;

// Where the state byte stands, after the slots.
constexpr uint32_t RecordBufferStateOffset(uint32_t fieldCount) { return kRecordBufferSlotsOffset + 4 * fieldCount; }
constexpr uint32_t RecordBufferHeaderSize(uint32_t fieldCount, uint32_t recordIdSize) {
    return RecordBufferStateOffset(fieldCount) + 1 + recordIdSize;
}
// Address of the record-ID area (what the X* read and search calls take as
// a record ID).
inline uint8_t *RecordBufferRecordId(void *buf, uint32_t fieldCount) {
    return static_cast<uint8_t *>(buf) + RecordBufferHeaderSize(fieldCount, 0);
}
inline const uint8_t *RecordBufferRecordId(const void *buf, uint32_t fieldCount) {
    return static_cast<const uint8_t *>(buf) + RecordBufferHeaderSize(fieldCount, 0);
}
// The header words of a record buffer, read and written in place.
inline uint32_t RecordBufferUsed(const void *buf) {
    return kst::LoadLE32(static_cast<const uint8_t *>(buf) + kRecordBufferUsedOffset);
}
inline void SetRecordBufferUsed(void *buf, uint32_t used) {
    kst::StoreLE32(static_cast<uint8_t *>(buf) + kRecordBufferUsedOffset, used);
}
inline uint16_t RecordBufferFieldCount(const void *buf) {
    return kst::LoadLE16(static_cast<const uint8_t *>(buf) + kRecordBufferCountOffset);
}
inline void SetRecordBufferFieldCount(void *buf, uint16_t count) {
    kst::StoreLE16(static_cast<uint8_t *>(buf) + kRecordBufferCountOffset, count);
}
// A slot's value offset (0: no value); callers stay below the field count.
inline uint32_t RecordBufferSlot(const void *buf, uint32_t slot) {
    KST_ASSERT(slot < RecordBufferFieldCount(buf));
    return kst::LoadLE32(static_cast<const uint8_t *>(buf) + kRecordBufferSlotsOffset + 4 * slot);
}
inline void SetRecordBufferSlot(void *buf, uint32_t slot, uint32_t offset) {
    KST_ASSERT(slot < RecordBufferFieldCount(buf));
    kst::StoreLE32(static_cast<uint8_t *>(buf) + kRecordBufferSlotsOffset + 4 * slot, offset);
}

KST_API uint32_t XFieldSize(const FieldDescriptor *desc);
KST_API uint32_t DataBuffRecSize(const TableHandle *table);
KST_API int32_t DataBuffInit(int32_t fieldCount, uint32_t recordIdSize, void *buf);
KST_API void *DataBuffGetValuePtr(const FieldDescriptor *desc, const void *buf);
KST_API uint32_t DataBuffValueSz(const FieldDescriptor *desc, const void *value);
KST_API uint32_t DataBuffSetValue(const FieldDescriptor *desc, void *buf, uint32_t capacity, const void *value);
// flag 0: text compares ignoring case; non-zero: case-sensitive (OEM byte order).
KST_API int32_t DataBuffCmpValues(const FieldDescriptor *desc, const void *a, const void *b, int32_t flag);
KST_API int32_t DataBuffCmpBuffs(const TableHandle *table, const void *a, const void *b, int32_t flag);
KST_API uint32_t DataBuffCopyBuff(uint32_t sourceIdSize, const void *source, uint32_t destIdSize, uint32_t destCapacity,
                                  void *dest);

// ---------------------------------------------------------------------------
// Number validation of text typed for a number field: 1 valid (the value in
// *value, the conversion's status in *status), 0 refused.
KST_API int32_t XValidNum(const FieldDescriptor *desc, const char *text, double *value, int32_t *status);
KST_API int32_t XValidNumXtra(const char **cursor, int32_t *currencySeen, int32_t *percentSeen, int32_t *openSeen,
                              int32_t *closeSeen, int32_t *minusSeen, int32_t currencyLength);
KST_API int32_t XvalidFixed(int32_t width, int32_t decimals, const char *digits, int32_t negative);
KST_API int32_t XvalidPrec(int32_t precision, const char *digits);
