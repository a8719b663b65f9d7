// ZVCLRR22, the spreadsheet-file reader (a stand-in): the entries the chart
// engine binds by name. This stand-in reads no spreadsheet file: every
// verify answers "not this kind" and every reader "not this kind" too, so a
// caller probing a file goes on to its other kinds without a message. It
// writes range texts in the spreadsheet's address form.
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/kernel/file.h"

// Verify answers: this kind, not this kind, cannot be read.
constexpr int32_t ZVCLR_KIND_YES = 0;
constexpr int32_t ZVCLR_KIND_NO = 3;
constexpr int32_t ZVCLR_UNREADABLE = 2;

// The caller's cell range: zero-based, first and last of each dimension.
struct CellRange {
    uint16_t first_column;
    uint16_t last_column;
    uint16_t first_row;
    uint16_t last_row;
    uint16_t first_sheet;
    uint16_t last_sheet;
};
// The caller's cell record, opaque here: the readers hand the callback one
// cell each and the callback's answer is the caller's.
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
// The range text in the address form, into text (256 bytes): columns as
// letters (A-IV), rows from 1 (to 16000), "A1..C5"; with a sheet other than
// the first, each corner carries its sheet's letters, "A:A1..B:C5". 0 when
// written; 1 for a range past those limits (text empty).
KST_API int32_t ZVCLRCreateZorvaItem(const CellRange *range, char *text);
