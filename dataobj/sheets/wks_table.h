// The worksheet driver's table record and the pieces its reading and writing
// halves share: the record reader over the file, cell decoding, value
// encodings, character tables and text conversion.
//
// A worksheet file is a sequence of records: a 16-bit type, a 16-bit length
// of the data that follows, then the data (little-endian throughout). Every
// position, length and count taken from the file is checked against the
// record it came from; a record that claims more bytes than the file holds
// ends the read with an error.
#pragma once

#include <cstdint>

#include "dataobj/sheets/sheet_serial.h"
#include "zvsqry01/driver_vector.h"
#include "platform/base/types.h"

namespace dataobj::wks {

// Statuses of the worksheet driver.
enum : int32_t {
    kWksNotFound = -1001,
    kWksNoAccess = -6,
    kWksSharing = -5000,
    kWksOpenFailed = -5009,
    kWksBadFile = -5005, // not a worksheet file, or a damaged one
    kWksNoFields = -1025,
    kWksReadFailed = -4101,
    kWksWriteFailed = -4102,
    kWksBadType = -1038,
    kWksTooManyRows = -1010,
};

// File kinds, decided by the beginning-of-file record.
enum : int32_t { kKindWks = 1, kKindWk1 = 2, kKindWk3 = 3, kKindWk4 = 7 };

// Record types.
enum : uint16_t {
    kRecBof = 0,
    kRecEof = 1,
    kRecPassword = 2,
    kRecRange = 6,
    kRecColumnsHidden3 = 8,
    kRecName3 = 9,
    kRecInteger = 13,
    kRecNumber = 14,
    kRecLabel = 15,
    kRecFormula = 16,
    kRecFormat3 = 19,
    kRecLabel3 = 22,
    kRecNumber3 = 23,
    kRecSmallNumber3 = 24,
    kRecFormula3 = 25,
    kRecString3 = 26,
    kRecSheetName3 = 27,
    kRecHiddenSheets3 = 34,
    kRecScaled4 = 37,
    kRecNumber4 = 39,
    kRecFormula4 = 40,
    kRecLabelNoPrefix = 81,
    kRecColumnInfo = 150,
    kRecSheetsStart4 = 260,
    kRecStylesEnd4 = 646,
    kRecStyles4 = 659,
    kRecEnd4 = 1796,
};

constexpr uint32_t kMaxColumns = 256;
constexpr uint32_t kNameChars = 16; // names of sheets and ranges

// A sheet name (start row kSheetNameRow, start sheet = the sheet) or a named
// range of a WK3/WK4 file.
constexpr uint32_t kSheetNameRow = 0xFFFF;
struct SheetRangeEntry {
    char name[kNameChars + 1];
    uint16_t startRow;
    uint8_t startSheet, startColumn;
    uint16_t endRow;
    uint8_t endSheet, endColumn;
};

struct WorksheetTable {
    TableHandle head;
    int32_t memoAllowed; // always 0; kept right after the head, where the shared AlterTable looks
    int32_t endReached;
    int32_t writeMode;  // made by CreateTable
    int32_t currentRow; // row of the record being read, or the last row written; -1 none
    HANDLE file;
    char filePath[kTableNameSize]; // the file opened or created (DeleteTable removes this one)
    int32_t kind;
    int32_t sheet;
    int32_t firstRow, lastRow; // the area's rows (first data row after a header); last -1 = no limit
    uint8_t firstColumn, lastColumn;
    uint32_t version;                  // version word of the beginning-of-file record
    uint8_t firstSheet, lastSheet;     // WK3/WK4: bytes 6 and 10 of the beginning-of-file record
    const uint8_t *charTable;          // 256 entries, or null
    uint8_t excluded[kMaxColumns / 8]; // sheets (while choosing) or columns (while reading) skipped
    int32_t header;                    // the first row of labels holds the field names
    int32_t textSeen;                  // a text field was made: the type pass reads the whole file
    uint32_t fieldCapacity;
    uint32_t typedCount;
    SheetRangeEntry *entries;
    uint32_t entryCount, entryCapacity;

    // The record reader: a window of the file.
    uint8_t *window;
    uint32_t windowStart, windowLength;
    uint32_t position; // offset of the next record
    uint32_t fileSize;
};

// Allocation (zero-filled, file closed) and release (closes the file).
WorksheetTable *NewTable();
void FreeTable(WorksheetTable *t);
int32_t MapOpenError();

bool IsExcluded(const WorksheetTable *t, uint32_t n);
void SetExcluded(WorksheetTable *t, uint32_t n);

// One record from the reader.
struct Record {
    uint16_t type;
    uint16_t length;
    const uint8_t *data; // valid until the next read
    uint32_t offset;     // file offset of the record's head
};
// Moves the reader to offset (0 or a record head met before).
void Seek(WorksheetTable *t, uint32_t offset);
// The next record: 1, 0 at the end of the file (no more bytes), or
// kWksReadFailed when the file ends inside a record or cannot be read.
int32_t NextRecord(WorksheetTable *t, Record *r);
// Skips up to and including the first record of type want; stops early (0)
// at the end of the file or at a record of type stop1 or stop2 (0: none).
// 1 when found.
int32_t SkipTo(WorksheetTable *t, uint16_t want, uint16_t stop1 = 0xFFFF, uint16_t stop2 = 0xFFFF);
inline bool IsFileEnd(uint16_t type) { return type == kRecEof || type == kRecEnd4; }

// A decoded cell.
enum CellValue { kCellNone, kCellNumber, kCellText };
struct Cell {
    uint32_t row, sheet, column;
    uint8_t format; // WKS/WK1 format byte; 0xFF for WK3/WK4 cells
    CellValue value;
    double number;
    const char *text; // kCellText: not terminated; textLength bytes
    uint32_t textLength;
    bool label; // a label record (type 15 or 22: a prefix character)
};
// Decodes r as a cell of the table's file kind: 1 a cell (value kCellNone
// for a number the file marks as no value), 0 not a cell record,
// kWksBadFile for a cell record too short for its fields.
int32_t DecodeCell(const WorksheetTable *t, const Record &r, Cell *c);
bool InArea(const WorksheetTable *t, const Cell &c);

// Field type of a WKS/WK1 format byte: number, date or time.
uint32_t FormatType(uint8_t format);
// WK3 16-bit small numbers, WK4 32-bit scaled numbers, 10-byte extended reals.
double SmallNumber(int16_t v);
double ScaledNumber(uint32_t w);
double ExtendedReal(const uint8_t *bytes, bool *finite);

// Serial date to day number and back; the fraction of a serial to
// hundredths of a second and back.
uint32_t SerialToDay(double serial);
double DayToSerial(uint32_t day);
uint32_t SerialToHundredths(double serial);

// Character table resource (type 500) of the language module: 0 or -1000.
int32_t LoadCharTable(WorksheetTable *t, uint32_t id, uint32_t skip);
// Text conversion between the ANSI page and a file family's characters, in
// place (modes of KSTRDAX's MapAnsiiAsciiCodePage).
void MapText(char *text, int32_t mode);
// Text read from a file of the table's kind to ANSI, in place.
void TextFromFile(const WorksheetTable *t, char *text);

// Entries of the vector, by half.
int32_t OpenTable(void *connection, const char *path, TableHandle **out, OpenOptions *options, HMODULE);
int32_t CreateTable(void *connection, const char *path, int32_t fieldCount, const FieldDescriptor *fields,
                    TableHandle **out, OpenOptions *options, HMODULE);
int32_t CloseTable(TableHandle *table);
int32_t DeleteTable(TableHandle *table);
int32_t ReadFirst(TableHandle *table, DrvArg, int32_t *count, uint32_t room, void *buffers);
int32_t ReadNext(TableHandle *table, DrvArg, const void *, const void *, int32_t *count, uint32_t room, void *buffers);
int32_t InsertRecord(TableHandle *table, void *record, int32_t);
// Writes the end record and patches the head of a written file.
int32_t FinishFile(WorksheetTable *t);

// The worksheet driver's vector (also forgets the last sheet answer).
void FillVector(DriverVector *v);

} // namespace dataobj::wks
