// dBASE table files (".dbf", dBASE III/IV/5 and FoxPro headers, fields of
// types C, N, D and L): the header, the rows, and the bytes of new headers
// and records. Pure functions over bytes, for the fuzz target as much as for
// the driver; code pages are the caller's (source.cpp).
//
// Layout, little-endian: a 32-byte header (version byte; year - 1900, month,
// day of the last change; 32-bit record count; 16-bit header length; 16-bit
// record length; byte 29 the code-page mark), one 32-byte descriptor per
// field (name of up to 10 bytes, zero-padded to 11; type letter; 4 bytes
// unused; length; decimal count; 14 bytes unused), the terminator 0x0D, then
// the records: a flag byte ("*" deleted) and the fields' texts, fixed width.
// An end-of-file byte 0x1A may follow.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "outside/odbctext/engine.h"

namespace odbctext {

constexpr size_t kDbfHeaderSize = 32;
constexpr size_t kDbfDescriptorSize = 32;
constexpr uint8_t kDbfTerminator = 0x0D;
constexpr uint8_t kDbfEndOfFile = 0x1A;
// The version byte written: dBASE III, IV and 5 without memo files. A FoxPro
// table without memo fields carries the same byte (FoxPro's own 0xF5
// announces a memo file, which this driver never writes).
constexpr uint8_t kDbfVersion = 0x03;
// Code-page marks of byte 29.
constexpr uint8_t kDbfCodePage850 = 0x02;
constexpr uint8_t kDbfCodePage1252 = 0x03;
// The most fields a table created here gets.
constexpr size_t kMaxDbfFields = 255;

struct DbfField {
    std::string name;
    char type = 'C';
    uint8_t length = 0;
    uint8_t decimals = 0;
    uint32_t offset = 0; // in the record, after the flag byte
};

struct DbfTable {
    uint8_t version = kDbfVersion;
    uint32_t recordCount = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    uint8_t codePage = kDbfCodePage1252;
    std::vector<DbfField> fields;
};

// The header of a file of these bytes, checked against their number: the
// header, every field inside the record, and every record inside the file.
bool ParseDbfHeader(std::string_view bytes, DbfTable *out, Diag *diag);
// The SQL columns of the fields: C CHAR, N NUMERIC, D DATE, L BIT.
std::vector<Column> DbfColumns(const DbfTable &table);
// The rows that are not deleted, in canonical texts: C without trailing
// blanks; N as a fixed-point number with the field's decimals; D as a date;
// L as "1" or "0". A blank N, D or L field, or one that holds no number,
// date or truth value, is NULL.
void ReadDbfRows(std::string_view bytes, const DbfTable &table, std::vector<Row> *rows);

// The field for a column of "create table": CHAR(n) (1 to 254, default 1),
// NUMERIC(p, s) (p 1 to 20, default 10; s 0, or 1 to p - 2), DATE, BIT.
bool DbfFieldFor(const ColumnDefinition &column, DbfField *out, Diag *diag);
// A table of these fields: lengths and offsets filled in.
bool DbfLayout(std::vector<DbfField> fields, uint8_t codePage, DbfTable *out, Diag *diag);
// The header bytes, terminator included, with the date of the last change.
std::string EncodeDbfHeader(const DbfTable &table, int year, int month, int day);
// The bytes of one record from canonical texts. A NULL is blanks (an empty
// date is eight blanks, an unknown truth value "?"). A text longer than its
// C field is cut (01004), a number rounded to the field's decimals (01004);
// a number too wide for its field (22003) or a value of the wrong kind
// (22005) fails the record.
Result EncodeDbfRecord(const DbfTable &table, const Row &values, std::string *out, Diags *diags);

} // namespace odbctext
