// The join's display-format table: the compiled display formats of a
// document, kept once each and numbered from 1; design objects hold the
// numbers (with the kind bits of valuetext.h for the default formats).
// Equal formats are shared; the table is compacted and its numbers mapped
// anew when a document is saved, or when objects are carried into another
// document. Each format is stored as one record of the document stream.
//
// A format is a counted record: a 16-bit total length (header included), a
// 16-bit header word, a 32-bit header word, then the compiled code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct AJoin;

constexpr uint16_t kDisplayFormatHeader = 8;
constexpr uint16_t kDisplayFormatMaxLength = 1032;
// Number parts from 0x2000 on would carry the kind bits: the table holds at
// most this many formats.
constexpr int32_t kDisplayFormatMax = 0x1FFF;
// The document stream's record of a format.
constexpr uint16_t kDisplayFormatRecordTag = 9;

// The number of formats of the join's table, and format n (1-based; null
// outside the table).
int32_t JoinDisplayFormatCount(AJoin *join);
const uint8_t *JoinDisplayFormat(AJoin *join, int32_t n);
// The number of an equal format of the table, else of a copy appended. 0
// when the format is not a whole format record, when memory runs out (the
// low-memory message is shown) or when the table is full (the table-full
// message); the table is then unchanged.
uint16_t JoinAddDisplayFormat(AJoin *join, const uint8_t *format);
// Two formats are equal when their length words and all their bytes are.
bool DisplayFormatsEqual(const uint8_t *a, const uint8_t *b);

// Maps one display-format number held by an object to its new number.
using FormatRenumber = uint16_t (*)(uint16_t number);
// Calls renumber for every display-format number held by the design
// objects of every view of the current join, storing each answer.
using FormatHolderWalk = void (*)(FormatRenumber renumber);

// With no target: compacts join's table (formats no object uses dropped,
// equal ones merged, numbered in the order objects first use them). With a
// target join: every format the objects use gets a number in the target's
// table (join's table unchanged; without formats of its own, the objects'
// numbers are dropped, their kind bits kept). walk reaches the objects.
void RenumberDisplayFormats(AJoin *join, AJoin *target, FormatHolderWalk walk);

// The stored form of a format (the record's body, after the stream's
// record header) and back. Decoding checks the length word against the
// record, the header and the compiled code; documents of versions up to
// 0x80000120 store the older layout. 0, or -2002 for a damaged record.
int32_t EncodeDisplayFormatRecord(const uint8_t *format, std::vector<uint8_t> *out);
int32_t DecodeDisplayFormatRecord(const uint8_t *bytes, size_t size, uint32_t version, std::vector<uint8_t> *format);

// Fills the value-text hooks with the current join's table and the join's
// release of the table.
void InstallDisplayFormatTable();
