// The workbook driver (kind 5): BIFF 3, 4 and 5 worksheets, read from a plain
// file or from the stream "Book" of a compound file, and new tables written
// as plain BIFF4 worksheets from the templates of the language module.
//
// Reading works on a copy of the whole stream in global memory; every record
// is checked against the stream before its bytes are used, and every field
// of a record (lengths, columns, format indexes) against its record.
#pragma once

#include <cstdint>

#include "dataobj/sheets/sheet_serial.h"
#include "zvsqry01/driver_vector.h"
#include "platform/base/types.h"

namespace dataobj::biff {

// Statuses of the workbook driver.
enum : int32_t {
    kBiffNotFound = -1001,
    kBiffOpenFailed = -5009,
    kBiffNotWorkbook = -5005, // no worksheet beginning, a version 2 file, or inconsistent structure
    kBiffNoFields = -1025,
    kBiffReadFailed = -4101, // a record runs past the end of the stream
    kBiffWriteFailed = -4102,
    kBiffBadType = -1038,
    kBiffTooManyRows = -1010,
};

// Record types the driver knows.
enum : uint16_t {
    kRecFormula5 = 6,
    kRecEof = 10,
    kRecBof2 = 9,
    kRecRefMode = 15,
    kRecFormat3 = 30,
    kRecCodePage = 66,
    kRecMulRk = 189,
    kRecString2 = 214,
    kRecXf5 = 224,
    kRecDimensions = 512,
    kRecBlank = 513,
    kRecNumber = 515,
    kRecLabel = 516,
    kRecBoolErr = 517,
    kRecFormula3 = 518,
    kRecString = 519,
    kRecBof3 = 521,
    kRecIndex = 523,
    kRecXf3 = 579,
    kRecRk = 638,
    kRecFormula4 = 1030,
    kRecBof4 = 1033,
    kRecFormat4 = 1054,
    kRecXf4 = 1091,
    kRecBof5 = 2057,
};

// Substream kinds of a beginning-of-file record (its second word) that open
// a workbook's global part.
enum : uint16_t { kBofWorkbookGlobals = 0x0005, kBofWorkbook4 = 0x0100 };
// The version word of a version 8 beginning-of-file record (record 2057, as
// version 5): a version the driver does not read.
constexpr uint16_t kBofVersion8 = 0x0600;

// Kinds of number formats.
enum : uint16_t { kKindNone = 0, kKindDate = 1, kKindTime = 2, kKindDateTime = 3 };

// The column number of the time half of a date-and-time column.
constexpr int32_t kTimeHalf = 0x8000;
constexpr uint32_t kMaxColumns = 256;
// Characters of a label cell, and the width of a text field.
constexpr uint32_t kTextLimit = 255;
constexpr int32_t kLastRow = 16383;

struct FormatEntry {
    uint16_t kind;   // kKind*
    uint16_t number; // the number XF records refer to the format by
};

struct WorkbookTable {
    TableHandle head;
    int32_t memoAllowed;   // always 0; the AlterTable shared with the text tables reads it here
    int32_t endReached;    // the end-of-file record (or the stream's end) was met
    int32_t worksheetSeen; // a beginning-of-file record of version 3, 4 or 5 was met
    int32_t writeMode;     // 1: made by CreateTable
    uint32_t formatCount;
    int32_t currentRow;   // row of the record being read, or last row written; -1 for none
    int32_t firstDataRow; // rows before it are skipped
    FormatEntry *formats;
    uint32_t formatCapacity;
    HANDLE file;          // the plain file (reading or writing), or INVALID_HANDLE_VALUE
    int32_t oemText;      // the file's code page is the system's OEM page
    int32_t header;       // 1: the first row of labels holds the field names
    int32_t version;      // 3, 4 or 5 from the beginning-of-file record
    uint32_t size;        // the stream in memory: its length,
    uint32_t readPos;     // the next byte to read,
    uint32_t sheetOffset; // and where the chosen sheet starts
    uint8_t *memory;      // locked view of memoryHandle
    HGLOBAL memoryHandle;
    int32_t compound;    // the stream came from a compound file
    uint32_t xfPosition; // stream offset of XF record 0
    int32_t xfSeen;
    uint16_t xfType;                    // record type found at xfPosition (its stride follows from it)
    int32_t columnNames;                // reference mode 0: unnamed fields are named "C1", "C2", ...
    uint32_t formatOrdinal;             // format records met so far in the current pass
    char *path;                         // the path as given (DeleteTable deletes exactly this file)
    int16_t fieldOfColumn[kMaxColumns]; // field index of each column, -1 for none
};

// Table lifetime.
WorkbookTable *AllocTable();
// Releases the stream memory, the file, the format table, the fields, the
// path and the record.
void FreeTable(WorkbookTable *t);
int32_t MapOpenError();
int32_t CopyPath(WorkbookTable *t, const char *path);

// Takes a workbook stream already in memory (hglobal, locked at memory) and
// builds the table's fields, as OpenTable does after the dialog; for a
// compound file first moves to the first worksheet that holds cells. The
// fuzz target comes in here too.
int32_t LocateSheet(WorkbookTable *t);
int32_t BuildFields(WorkbookTable *t);

// Driver entries.
int32_t OpenTable(void *connection, const char *path, TableHandle **out, OpenOptions *options, HMODULE);
int32_t CreateTable(void *connection, const char *path, int32_t fieldCount, const FieldDescriptor *given,
                    TableHandle **out, OpenOptions *options, HMODULE);
int32_t CloseTable(TableHandle *table);
int32_t DeleteTable(TableHandle *table);
int32_t ReadFirst(TableHandle *table, DrvArg index, int32_t *count, uint32_t room, void *buffers);
int32_t ReadNext(TableHandle *table, DrvArg index, const void *key, const void *lastId, int32_t *count, uint32_t room,
                 void *buffers);
int32_t InsertRecord(TableHandle *table, void *record, int32_t flag);

// Kind of a format string (length-prefixed text): see biff_read.cpp.
uint16_t FormatKind(const uint8_t *text, uint32_t length);
// A 32-bit RK value as a double.
double RkValue(uint32_t rk);
// Serial numbers and day numbers / hundredths, inverses of each other.
bool SerialToDay(double serial, uint32_t *day);
uint32_t SerialToHundredths(double serial);
double DayToSerial(uint32_t day);

void FillWorkbookVector(DriverVector *v);

} // namespace dataobj::biff
