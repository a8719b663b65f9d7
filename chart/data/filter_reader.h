// Worksheet files read through an outside import filter: the option block
// handed to the filter, the token stream it gives back in that block, and
// the filter's verify, reader, named-range and sheet-name entries. One
// filter run at a time.
#pragma once

#include <cstdint>

#include "chart/data/import_cell.h"

constexpr uint16_t CHT_FILTER_BLOCK_BYTES = 2048;
constexpr uint16_t CHT_FILTER_TEXT_CHARS = 255;
constexpr uint16_t CHT_ERR_FILTER_REJECTED = 686;

// Which call an option block is for.
enum ChtFilterCall { CHT_FILTER_CELLS = 0, CHT_FILTER_NAMES = 1, CHT_FILTER_SHEETS = 2 };

// Writes the option bytes of a call into out (at least 64 bytes); their
// count. language: the host's two language letters.
uint32_t chFilterOptions(ChtFilterCall call, bool new_filter, const char *language, uint8_t *out);

// The token reader over a filter's block. fetch asks the filter for the
// next chunk: 1 a new chunk stands in the block, 3 or 4 the end or a
// failure, anything else asks to be called again.
struct ChtFilterTokens {
    int32_t (*fetch)(void *context);
    void *fetch_context;
    const uint8_t *block; // CHT_FILTER_BLOCK_BYTES bytes
    uint16_t position;
    uint8_t flags;
};
constexpr uint8_t CHT_FILTER_FETCHED = 0x01;
constexpr uint8_t CHT_FILTER_ENDED = 0x02;

// The next token byte: a 0 byte ends the chunk and the next chunk's first
// byte follows; 0 when there is none.
uint8_t chFilterNextByte(ChtFilterTokens *tokens);
// The cells of the stream, each a text in the sink (range fills their range
// part and positions); a nonzero sink answer ends the reading and is
// returned, else 0.
int32_t chFilterTokenCells(ChtFilterTokens *tokens, const CellRange *range, ChtImportCellFn sink, void *context);
// The named ranges of the stream (corners carry sheets only from the new
// filter); sink answers are ignored.
int32_t chFilterTokenNames(ChtFilterTokens *tokens, bool new_filter, ChtImportCellFn sink, void *context);
// The sheet names of the stream, indexed from 0.
int32_t chFilterTokenSheets(ChtFilterTokens *tokens, ChtImportCellFn sink, void *context);

// The filter state: the library last chosen and whether it is the new one.
const char *chFilterLibrary();
bool chFilterIsNew();

// The kind's entries over a file name. Verify: 0 the file is of the kind,
// 3 not (or no filter: 688 queued and shown), 4 the filter rejected it
// (686 queued), 2 no name. The others: 0, 2 no name, 681 no filter or no
// memory, 3 the filter did not open the file, -1 no first chunk, or the
// sink's answer.
int32_t chFilterVerify(const char *file_name);
int32_t chFilterRead(const char *file_name, const CellRange *range, ChtImportCellFn sink, void *context);
int32_t chFilterNamedRanges(const char *file_name, ChtImportCellFn sink, void *context);
int32_t chFilterSheetNames(const char *file_name, ChtImportCellFn sink, void *context);
