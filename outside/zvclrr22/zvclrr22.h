// ZVCLRR22, the spreadsheet-file reader (a stand-in): the entries the chart
// engine binds by name. This stand-in reads no spreadsheet file: every
// verify answers "not this kind" and every reader "not this kind" too, so a
// caller probing a file goes on to its other kinds without a message.
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/kernel/file.h"

// Verify answers: this kind, not this kind, cannot be read.
constexpr int32_t ZVCLR_KIND_YES = 0;
constexpr int32_t ZVCLR_KIND_NO = 3;
constexpr int32_t ZVCLR_UNREADABLE = 2;

// The caller's cell range and cell records, opaque here: the readers hand
// the callback one cell each and the callback's answer is the caller's.
struct CellRange;
struct ImportCell;
typedef int32_t (*ZvclrCellFn)(void *context, ImportCell *cell);

// Each given the address of the caller's open file (an HFILE).
KST_API int32_t ZVCLRVerifyZorvaWk1File(HFILE *file);
KST_API int32_t ZVCLRVerifyZorvaWk3File(HFILE *file);
KST_API int32_t ZVCLRVerifyZorvaWk4File(HFILE *file);
KST_API int32_t ZVCLRVerifyZorvaRel6File(HFILE *file);
// range: the caller's cell range, or null for the whole file.
KST_API int32_t ZVCLRReadZorvaWk1Range(void *file, const CellRange *range, ZvclrCellFn cell, void *context);
KST_API int32_t ZVCLRReadZorvaWk3Range(void *file, const CellRange *range, ZvclrCellFn cell, void *context);
KST_API int32_t ZVCLRReadZorvaWk1NamedRanges(void *file, ZvclrCellFn cell, void *context);
KST_API int32_t ZVCLRReadZorvaWk3NamedRanges(void *file, ZvclrCellFn cell, void *context);
KST_API int32_t ZVCLRReadZorvaWk4NamedSheets(void *file, ZvclrCellFn cell, void *context);
KST_API int32_t ZVCLRReadZorvaRel6NamedSheets(void *file, ZvclrCellFn cell, void *context);
// 0 when the range text was written into text (256 bytes); this stand-in
// writes none and answers 1.
KST_API int32_t ZVCLRCreateZorvaItem(const CellRange *range, char *text);
