// The data sheet's section of the chart stream: the two cell stores as
// typed records (u16 type, u16 body length, body; little-endian).
//
//   10989 header  u16 version (1), u16 header value
//   10987 series-store text cell    u16 column, u16 row, text bytes
//   10986 series-store number cell  u16 column, u16 row, 8-byte double
//   10985 extras-store text cell    as 10987
//   10984 extras-store number cell  as 10986
//   10988 end     no body
//
// The reader checks every record against the section's rules: a header of
// another version, a cell record shorter than 4 bytes or a cell body longer
// than the 2048-byte buffer refuses the section; a record of an unknown type
// is skipped by its length.
#pragma once

#include <cstdint>

#include "chart/data/cell_store.h"
#include "zvcher22/chart_component.h"

constexpr uint16_t CHT_REC_SHEET_HEADER = 10989;
constexpr uint16_t CHT_REC_SERIES_TEXT = 10987;
constexpr uint16_t CHT_REC_SERIES_NUMBER = 10986;
constexpr uint16_t CHT_REC_EXTRAS_TEXT = 10985;
constexpr uint16_t CHT_REC_EXTRAS_NUMBER = 10984;
constexpr uint16_t CHT_REC_SHEET_END = 10988;
constexpr uint16_t CHT_SHEET_SECTION_VERSION = 1;
constexpr uint32_t CHT_CELL_BODY_LIMIT = 2048;

// Results of the section reader and writer.
constexpr int32_t CHT_SECTION_OK = 0;
constexpr int32_t CHT_SECTION_REFUSED = 1; // a record breaks the section's rules
constexpr int32_t CHT_SECTION_SHORT = 2;   // the stream ended or failed

int32_t chCellStoreSave(ChtStream *stream, ChtCellStore *series, ChtCellStore *extras, uint16_t header_value);
// Adds the cells read to the stores; header_value receives the header's value.
int32_t chCellStoreLoad(ChtStream *stream, ChtCellStore *series, ChtCellStore *extras, uint16_t *header_value);
