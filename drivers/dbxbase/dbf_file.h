// The table file layer of the DBXBASE driver: the ".DBF" data file in the
// dBASE III and IV layouts other programs read and write.
//
// File layout (little-endian):
//   0      1   version byte: 0x03 plain, 0x83 with a dBASE III memo file,
//              0x8B with a dBASE IV memo file (0x05 and 0x0B are read too)
//   1      3   last update: year - 1900, month, day
//   4      4   record count
//   8      2   header length (records start here)
//   10     2   record length (deleted flag + the fields)
//   29     1   language-driver byte: the code page of the text (see below)
//   32     32n field descriptors: name (11 bytes, NUL-padded), type letter,
//              4 reserved, length, decimals, 14 reserved
//   32+32n 1   0x0D ends the descriptors; the header may hold more bytes
//   A name fills all 11 bytes when it has no terminating zero. A character
//   field longer than 255 is stored as length + 256 x decimals (several
//   writers do so); the field lengths add up to the record length.
//   then the records: a flag byte (' ' live, '*' deleted) and the fields as
//   text; after the last record the end-of-file byte 0x1A.
//
// Every length, count and offset read from a file is checked against the
// file before use; a header that does not add up is kDbxDamaged. A sound
// table of a kind this driver does not read (a later dBASE level, the other
// xBase families, encrypted records) is kDbxNotSupported.
//
// Text crosses the driver's edge in code page 1252: the table's code page
// (850, 437 or 1252, from the language-driver byte) is converted on reading
// and writing, field names included. A table byte without a counterpart in
// 1252 reads as its nearest form; written back unchanged, the table's own
// byte stays, and so it does in a copy of the record (carried_text.h). New text that the table's page cannot hold is refused
// (kDbxNotEncodable), never replaced.
//
// A record written over an older one keeps the stored bytes of every field
// whose value did not change (numbers are not re-formatted, a logical keeps
// its letter); a changed number is written as the shortest text that reads
// back as the same value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/byteio.h"
#include "platform/base/check.h"
#include "zvsqry01/types.h"
#include "zvsqry01/xapi.h"

namespace dbx {

// Status codes of the driver (besides the library's kDb* codes).
constexpr int32_t kDbxDamaged = -5005;      // not a table file, or its header, descriptors or memo blocks do not add up
constexpr int32_t kDbxIoFailed = -4101;     // a read, write or seek of the file failed
constexpr int32_t kDbxNotFound = -1001;     // the table file does not exist
constexpr int32_t kDbxBadField = -5007;     // a field description the layout cannot hold (type, width, name)
constexpr int32_t kDbxValueTooWide = -5008; // a number does not fit its field's width
constexpr int32_t kDbxNoRecord = -5011;     // the record number is not in the table, or the record is deleted
constexpr int32_t kDbxBadPassword = -5000;  // the table has a password and the one given does not match
constexpr int32_t kDbxLockFailed = -5013;   // the platform refused a lock for another reason than a conflict
// "table format not supported": a sound table of a kind (version, family, encryption) not read here
constexpr int32_t kDbxNotSupported = -5019;
// "text not in the table's character set": new text has a character the table's code page cannot hold
constexpr int32_t kDbxNotEncodable = -5020;
// "password record damaged": a ".KPW" hash this driver never writes (another cost), refused unchecked
constexpr int32_t kDbxPasswordDamaged = -5021;

// The version bytes (the first byte of the file).
constexpr uint8_t kVersionPlain = 0x03;      // no memo file
constexpr uint8_t kVersionDbase3Memo = 0x83; // with a dBASE III memo file
constexpr uint8_t kVersionDbase4Memo = 0x8B; // with a dBASE IV memo file
// Two more that other writers give tables without a memo file: read, never written.
constexpr uint8_t kVersionOtherPlain = 0x05;
constexpr uint8_t kVersionOtherPlainAlt = 0x0B;
constexpr uint8_t kVersionMemoBit = 0x80; // set in every version with a memo file
constexpr uint32_t kHeaderPrefixSize = 32;
constexpr uint32_t kDescriptorSize = 32;
constexpr uint8_t kDescriptorEnd = 0x0D;
constexpr uint8_t kEndOfFile = 0x1A;
constexpr uint8_t kLiveFlag = ' ';
constexpr uint8_t kDeletedFlag = '*';
constexpr uint32_t kMaxFields = 255;
constexpr size_t kMaxNameLength = 10;     // names this driver writes
constexpr size_t kStoredNameLength = 11;  // names it reads: all 11 bytes when no zero ends them
constexpr uint32_t kMaxShortLength = 255; // a longer character field keeps its high byte in the decimals byte

// Language-driver bytes we write and understand.
constexpr uint8_t kLanguage437 = 0x01;
constexpr uint8_t kLanguage850 = 0x02;
constexpr uint8_t kLanguage1252 = 0x03;
constexpr uint8_t kLanguage1252Alt = 0x57;

enum class MemoForm { None, Dbase3, Dbase4 };

// Fields whose values live in the memo file: M holds text in the table's
// code page, B any bytes as they stand (pictures and other binary values).
// A memo of the dBASE III form ends at its first 0x1A, so tables with a B
// field are made in the dBASE IV form, whose memos carry their length.
inline bool IsMemoField(char type) { return type == 'M' || type == 'B'; }
inline bool IsBinaryField(char type) { return type == 'B'; }

struct DbfField {
    std::string name;    // in code page 1252
    char type = 'C';     // C, N, F, D, L, M, B
    uint16_t length = 0; // character fields of other writers may be longer than 255
    uint8_t decimals = 0;
    uint32_t offset = 0; // from the start of the record (the flag byte is at 0)
};

struct DbfHeader {
    uint8_t version = kVersionPlain;
    uint8_t year = 0, month = 1, day = 1;
    uint32_t recordCount = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    uint8_t language = kLanguage1252;
    std::vector<DbfField> fields;
    MemoForm memoForm() const;
};

// Where record number (1-based) starts in the file; number recordCount + 1
// is where the end-of-file byte stands.
inline uint64_t RecordOffset(const DbfHeader &h, uint32_t number) {
    KST_ASSERT(number >= 1);
    return h.headerLength + static_cast<uint64_t>(number - 1) * h.recordLength;
}

// Code-page conversion between the table's page and 1252, one byte at a time.
// toAnsi gives the nearest 1252 form of every table byte; exactAnsi says
// whether that form is the same character. toTable is only meaningful where
// exactTable says the 1252 character has a counterpart in the table's page.
// shownFor marks the 1252 characters that stand for some table byte 1252
// lacks ('|' for a box-drawing line): only text holding one of them can be
// a value whose stored bytes were carried (carried_text.h).
struct CodePageMap {
    uint32_t page = 1252;
    uint8_t toAnsi[256];
    uint8_t toTable[256];
    bool exactAnsi[256];
    bool exactTable[256];
    bool shownFor[256];
    bool ansiAsStored = true; // toAnsi leaves every byte but NUL as it is (1252 tables)
    void Set(uint32_t codePage);
};
// Encodes 1252 text into the table's page. Where old (the stored bytes the
// text replaces, oldSize of them) holds at the same place a byte that reads
// as the same character, that byte is kept, so text read and written back
// keeps the characters 1252 has no counterpart for. kDbxNotEncodable when a
// new character has none in the table's page.
int32_t EncodeText(const CodePageMap &cp, const uint8_t *text, size_t size, const uint8_t *old, size_t oldSize,
                   uint8_t *out);
uint32_t CodePageOfLanguage(uint8_t language); // 850, 437 or 1252 (unknown bytes: 1252)
uint8_t LanguageOfCodePage(uint32_t page);

// Decodes the fixed 32-byte prefix. Fails when the version byte is not one
// we read or the lengths cannot be right.
int32_t ParseHeaderPrefix(const uint8_t *data, size_t size, DbfHeader *header);
// Decodes the field descriptors from the whole header (headerLength bytes)
// and checks them against the record length and fileSize.
int32_t ParseDescriptors(const uint8_t *data, size_t size, uint64_t fileSize, DbfHeader *header);
// Writes the header and descriptors (headerLength bytes) into out.
void EncodeHeader(const DbfHeader &header, std::vector<uint8_t> *out);
// Writes only the 32-byte prefix (version, date, count, lengths, language).
void EncodeHeaderPrefix(const DbfHeader &header, uint8_t *out);
// Fills in offsets, the record and header lengths of a new layout.
int32_t LayOut(DbfHeader *header);

// Checks one field for the layout: type letter, length, decimals and name.
int32_t CheckField(const DbfField &field);
// A field name the layout can hold: 1 to 10 letters, digits and '_', first a letter.
bool IsValidFieldName(const char *name);

// The field descriptors the library sees for a table's fields.
void DescribeFields(const DbfHeader &header, std::vector<FieldDescriptor> *out);
// The record-buffer size these descriptors need with a 4-byte record ID.
uint32_t RecordBufferSize(const std::vector<FieldDescriptor> &fields);

// Per byte of a word: the high bit set where the byte is zero.
inline constexpr uint64_t kOnes = 0x0101010101010101ull;
inline uint64_t ZeroBytes(uint64_t x) {
    const uint64_t low7 = 0x7F * kOnes;
    return ~(((x & low7) + low7) | x | low7);
}

// The most common stored form of a field of at most 8 bytes, a whole number
// without sign ending at the field's end with blanks (spaces or NULs) before
// it, read as one word: which bytes are digits and which blanks, then the
// digits combined pairwise. Other forms answer false (DecodeField reads
// them). Here so that a caller converting one number field of record after
// record reads this form without a call.
__attribute__((always_inline)) inline bool RightAlignedWhole(const uint8_t *p, size_t n, double *out) {
    if (n == 0 || n > 8)
        return false;
    // The field's last byte is the word's highest; the bytes below the field
    // are NULs, blanks like the field's own. Whole loads, not a copy into a
    // buffer read back as a word, which would stall on the bytes just stored.
    uint64_t x = 0;
    if (n >= 4) {
        const uint64_t first = kst::LoadLE32(p), last = kst::LoadLE32(p + n - 4);
        x = (last << 32) | (first << (8 * (8 - n))); // overlapping bytes alike
    } else {
        for (size_t i = 0; i < n; ++i)
            x |= static_cast<uint64_t>(p[i]) << (8 * (8 - n + i));
    }
    const uint64_t nibbles = x & (0x0F * kOnes);
    const uint64_t digits = ZeroBytes((x & (0xF0 * kOnes)) ^ (0x30 * kOnes)) & ~(((nibbles + 6 * kOnes) << 3));
    const uint64_t blanks = ZeroBytes(x ^ (0x20 * kOnes)) | ZeroBytes(x);
    const uint64_t high = 0x80 * kOnes;
    // Every byte a digit or a blank, and the digits one run up to the end.
    const uint64_t lowest = digits & (~digits + 1);
    if (digits == 0 || ((digits | blanks) & high) != high || digits != (high & ~(lowest - 1)))
        return false;
    // Blanks count as leading zeros; the first digit is the lowest byte.
    uint64_t v = nibbles & ((digits >> 7) * 0xFF);
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFull;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFull;
    v = (v * 10000 + (v >> 32)) & 0x00000000FFFFFFFFull;
    *out = static_cast<double>(static_cast<int64_t>(v));
    return true;
}

// One field's value of the record bytes in the form a record buffer keeps
// it (number 8 bytes, text with its NUL, date 4, true/false 2, memo its
// 4-byte block): its size, or 0 when the value is blank or unreadable. out
// has room for the field's record-buffer value (a text field's width + 1).
uint32_t DecodeField(const DbfField &field, const CodePageMap &cp, const uint8_t *record, uint8_t *out);
// Builds a record buffer of the record bytes (recordLength of them): values
// for every field whose text parses; blank or unreadable values are absent.
// recordNumber goes into the record-ID area. capacity must be at least
// RecordBufferSize. only (one byte per field, in buffer order; null: all)
// names the fields to decode; the others are left absent. Text holding a
// character 1252 only shows by its nearest form is remembered with its
// stored bytes (carried_text.h).
void DecodeRecord(const DbfHeader &header, const CodePageMap &cp, const std::vector<FieldDescriptor> &fields,
                  const uint8_t *record, uint32_t recordNumber, uint8_t *buffer, const uint8_t *only = nullptr);
// Writes the fields of a record buffer into record bytes (the flag byte is
// left alone). An absent value is written blank. With old (the record's
// stored bytes, recordLength of them), every field whose value is the one
// old holds keeps old's bytes. Other text that is exactly the text of a
// value read from a table of the same code page, holding characters 1252
// only shows, is written with that value's stored bytes (a copied record
// keeps them).
int32_t EncodeRecord(const DbfHeader &header, const CodePageMap &cp, const std::vector<FieldDescriptor> &fields,
                     const uint8_t *buffer, uint8_t *record, const uint8_t *old = nullptr);
// The text a number is stored as in a field: the shortest that reads back as
// the same value, with the field's decimals where it has room for them.
// kDbxValueTooWide when no such text fits.
int32_t FormatNumber(double value, const DbfField &field, std::string *out);

// Day numbers (day 1 = 1 January of year 1) to and from calendar dates.
uint32_t DayNumber(int32_t year, int32_t month, int32_t day); // 0 for an invalid date
void CalendarDate(uint32_t dayNumber, int32_t *year, int32_t *month, int32_t *day);

// Record-buffer layout helpers (a 4-byte record ID).
constexpr uint32_t kRecordIdSize = 4;
inline uint32_t BufferHeaderSize(uint32_t fieldCount) { return RecordBufferHeaderSize(fieldCount, kRecordIdSize); }
uint32_t BufferRecordId(const uint8_t *buffer);
void SetBufferRecordId(uint8_t *buffer, uint32_t recordNumber);
const uint8_t *BufferValue(const uint8_t *buffer, uint32_t slot); // null when absent or out of range

} // namespace dbx
