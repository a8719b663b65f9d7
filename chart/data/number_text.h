// Reading numbers typed as text: currency symbols, thousands separators in
// groups of three, a decimal separator, a sign as "-", "(...)" or a trailing
// "-", a percent sign and a short exponent. The reader answers whether the
// text is a number and its plain form ("-", digits, at most one ".").
#pragma once

#include <cstdint>

// The longest text the reader looks at; longer texts are cut.
constexpr uint32_t CHT_NUMBER_TEXT_LIMIT = 511;
// Room of the plain form the reader writes (the cut text and a sign).
constexpr uint32_t CHT_NUMBER_PLAIN_BYTES = 1024;

// 1 when text reads as a number, else 0; plain (when given, plain_size
// bytes) receives the plain form, for a percentage the value / 100.
int32_t chReadNumberText(const char *text, char *plain, uint32_t plain_size);
// Writes value in the general form into buffer (at most width characters).
void chNumberToText(double value, char *buffer, uint32_t size, uint32_t width);
// The text as a number, or the sheet's no-number value.
double chTextNumber(const char *text);

// A block of the data sheet's grid: the sheet, the first column and row, the
// column and row just past the block, and two further words.
struct ChtDataSheet;
struct ChtSheetRange {
    ChtDataSheet *sheet;
    uint16_t first_column;
    uint16_t first_row;
    uint16_t end_column;
    uint16_t end_row;
    uint32_t zero;
    uint32_t flag;
};

// The longest field of pasted text; a longer one is cut and its rest starts
// a new line.
constexpr uint32_t CHT_PASTE_FIELD_LIMIT = 511;

// Pastes tab-separated lines into a new sheet: field n of line m goes to
// column n (from 1), row m (from 0). 0, or the error queued when no sheet
// can be made; out describes the block.
int32_t chTextToSheet(const char *text, ChtSheetRange *out);

// The cells of range (series-store grid, ends exclusive) as text: one line
// per row, cells separated by tabs, lines ended by carriage return and line
// feed, a zero byte at the end, in a global memory block (its handle value,
// 0 when it cannot be made). The caller frees it.
uint32_t chSheetRangeToText(const ChtSheetRange *range);
