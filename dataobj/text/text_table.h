// The table record shared by the delimited and fixed-length text drivers,
// their buffered reader and writer, value conversion to and from text, memo
// writing and the entries both drivers share (CloseTable, DeleteTable,
// AlterTable, GetPKProperty).
#pragma once

#include <cstdint>

#include "zvsqry01/driver_vector.h"
#include "platform/base/types.h"

namespace dataobj::text {

constexpr uint8_t kEndOfFile = 26;
constexpr uint32_t kFirstBufferSize = 4096;
constexpr uint32_t kSmallestBuffer = 128;

// Statuses of the text drivers.
enum : int32_t {
    kTxtNotFound = -1001,
    kTxtNoAccess = -6,
    kTxtSharing = -5000,
    kTxtOpenFailed = -5009,
    kTxtNoFields = -1025,
    kTxtSeekFailed = -4101,
    kTxtWriteFailed = -4102,
    kTxtNoRoom = -2000,
    kTxtBadType = -1038,
    kTxtNoSuchField = -1027,
    kTxtNoEntries = -17,
    kTxtNoLineEnd = -5514,
};

struct TextTable {
    TableHandle head;
    int32_t memoAllowed;
    uint8_t *buffer;
    char separator;
    uint32_t consumed; // characters taken from the buffer (reading), fill position (writing)
    uint32_t filled;   // valid characters in the buffer (reading)
    uint32_t bufferSize;
    int32_t bufferOffset;
    int32_t endOfFile;
    int32_t written;
    int32_t appendPending;
    HANDLE file;
    int32_t oemText;
    int32_t header;
    int32_t firstDataOffset;
    int32_t lineStructured;
    int32_t placedMarker;     // the buffer's last character is the placed end marker
    int32_t openedForReading; // made by OpenTable: the file cannot take records
};

// Allocation of the table record and its buffer (halving down to 128
// bytes); null when memory is short.
TextTable *AllocTable();
// Frees buffer, fields and record (the file is not touched).
void FreeTable(TextTable *t);
// Maps the platform's last error after a failed open or create.
int32_t MapOpenError();
// Opens an existing file for reading (others may write it): 0 with *file
// set, else the MapOpenError status (*file then INVALID_HANDLE_VALUE).
int32_t OpenFileForReading(const char *path, HANDLE *file);
// Creates path as a new file for reading and writing, with critical-error
// boxes held off: 0 with *file set, else the MapOpenError status.
int32_t CreateNewFile(const char *path, HANDLE *file);
// Closes *file when open (leaving it INVALID_HANDLE_VALUE) and removes path,
// when given, with critical-error boxes held off.
void CloseAndRemoveFile(HANDLE *file, const char *path);
// Resets the reading state (buffer empty, end-of-file flag clear).
void ResetReader(TextTable *t);
// Moves the file pointer to the first data offset and resets the reader.
int32_t Rewind(TextTable *t);

// Reading. Every call works on the given table (the drivers are not
// re-entrant, but keeping the table explicit costs nothing).
uint8_t ReadChar(TextTable *t);
void GiveBack(TextTable *t);
// After a CR: takes one more character and gives it back unless it is LF.
void AfterCarriageReturn(TextTable *t);
inline bool IsLineEnd(uint8_t c) { return c == 13 || c == 10 || c == kEndOfFile; }
// The fixed-length field reader: 1 when it stopped at a line end or the end
// of the file, else 0. out needs count + 1 bytes (null: characters dropped).
int32_t ReadChunk(TextTable *t, char *out, uint32_t count);
// File offset of the next unread character.
int32_t MemoPosition(TextTable *t);

// Writing.
int32_t Write(TextTable *t, const void *bytes, uint32_t length);
int32_t WriteSpaces(TextTable *t, uint32_t count);
int32_t Flush(TextTable *t);
// Text of a field value into out (room for 2 * 255 + 3 bytes); its length,
// 0 for an empty value, or a negative status. value null: no value.
int32_t FormatValue(TextTable *t, const FieldDescriptor &f, char *out, const void *value, bool quoting);
// Converts text to the field's value and stores it in the record.
int32_t ParseValue(TextTable *t, const FieldDescriptor &f, char *text, uint32_t room, void *record);
// Memo text: quoted (width 0) or padded to width.
int32_t WriteMemo(TextTable *t, const char *value, uint32_t width);
// Moves to the end of the file before the first insert.
int32_t PrepareInsert(TextTable *t);

// The memo value of a record handed to InsertRecord: the 32-bit handle of a
// global block holding the NUL-terminated text (a record buffer keeps four
// bytes per memo value). Lock and unlock.
const char *MemoText(const void *value);
void ReleaseMemoText(const void *value);

// Shared entries.
int32_t CloseTable(TableHandle *table);
int32_t DeleteTable(TableHandle *table);
int32_t AlterTable(TableHandle **table, int32_t count, FieldDescriptor *fields);
int32_t GetPKProperty(int32_t kind, DrvArg login, int32_t property, int32_t *value);

// The drivers' vectors.
void FillDelimitedVector(DriverVector *v);
void FillFixedLengthVector(DriverVector *v);

} // namespace dataobj::text
