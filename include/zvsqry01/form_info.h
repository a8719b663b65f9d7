// The form information a driver gives through XGetFormInfo(table, name,
// reader): the program hands it a reader whose buffer the driver fills with
// form records, one after another, little-endian:
//
//   offset 0  u16 record kind (below)
//   offset 2  u16 record length in bytes, these four included
//   offset 4  the record's contents
//
// Kind 1, a band: u16 kept value at 4; five u16 pixel positions at 6-15;
//   u16 count n at 16; n u16 pixel tab stops from 18.
// Kind 2, the font and field table: u16 count n at 4; n entries of 34 bytes
//   from 6 (an entry names a typeface from its byte 2, ended by a 0 byte).
// Kind 3, a field: u32 field number (0-based, of the main table) at 4.
// Kind 4, a text line: u8 table index at 4, u8 style bits at 5, u8 colour
//   index at 6, u8 point size at 7, 8-9 reserved; the text from 10, ended by
//   a 0 byte, its pieces separated by TAB characters.
#pragma once

#include <cstdint>

constexpr uint32_t kFormInfoBufferSize = 8744;
constexpr uint32_t kFormRecordHeadSize = 4;
constexpr uint32_t kFormTableEntrySize = 34;
constexpr uint32_t kFormTableFaceOffset = 2;
enum : uint16_t {
    kFormRecordBand = 1,
    kFormRecordTable = 2,
    kFormRecordField = 3,
    kFormRecordText = 4,
};
// Reader flags: the driver sets kFormInfoMore when further records follow
// this buffer; the program sets kFormInfoFinished on its last call, when the
// driver releases its side.
enum : uint16_t {
    kFormInfoMore = 0x0001,
    kFormInfoFinished = 0x0002,
};

struct FormInfoReader {
    uint8_t *buffer;      // kFormInfoBufferSize bytes
    uint32_t capacity;    // kFormInfoBufferSize
    uint16_t recordCount; // set by the driver
    uint16_t flags;
    uint32_t reserved; // 0
};
