// ZVXL5O01, an import filter (a test stand-in): it opens comma-separated
// text files (names ending in ".csv") and hands their cells back as the
// filter token stream, chunk by chunk, in the option block the caller gave.
// Any other file is rejected with 14. A line of a single form feed ends one
// sheet of the file and starts the next (at most 256 sheets).
//
// The stream of each call, by the option block's bytes:
// - cells: per non-empty field, on the first sheet token 14 (u16 row, byte
//   column), on a later one token 3 and token 26 (u16 sheet, u16 row, byte
//   column), then the field's text; token 1 at the end. Rows are counted
//   from 0 on each sheet; rows past 65535 and columns past 255 are left
//   out; bytes below 26 in a text become blanks, and a first character the
//   stream would take as a token becomes "?";
// - named ranges: none (token 1 only);
// - sheet names: per sheet token 16, token 21 and its name, NUL-terminated,
//   then token 1; the first sheet is named as the file without directory
//   and extension, sheet n after it as that name, a blank and n.
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"

constexpr int32_t ZVXL_OPENED = 0;
constexpr int32_t ZVXL_REJECTED = 14;
constexpr int32_t ZVXL_CHUNK = 1;
constexpr int32_t ZVXL_END = 3;
constexpr uint32_t ZVXL_BLOCK_BYTES = 2048;

// Opens file_name for the call the option block describes; 0 or 14. The
// block (at least 2048 bytes of global memory) then carries the chunks.
KST_API int32_t OpenImportFilter(const char *file_name, HWND *owner, HGLOBAL block);
// 1 when the next chunk (ended by a 0 byte) stands in the block; 3 at the end.
KST_API int32_t GetFilterToken(void);
// Ends the run; 0.
KST_API int32_t CloseImportFilter(void);
