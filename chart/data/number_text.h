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
// The general number text: 15 significant digits in fixed notation with the
// fraction's trailing zeros dropped, or in scientific notation with one
// decimal when the decimal point would lie more than width characters out;
// the sheet's no-number value gives an empty text. buffer holds size bytes.
void chNumberToText(double value, char *buffer, uint32_t size, uint32_t width);
// One digit, the decimal separator and up to decimals further digits, "E",
// the exponent's sign and digits ("1.5E+20"); empty for no number.
void chNumberToScientific(double value, uint32_t decimals, char *buffer, uint32_t size);
// Fixed notation with exactly decimals decimals; empty for no number.
void chNumberToFixed(double value, uint32_t decimals, char *buffer, uint32_t size);
// Lays significant digits out in fixed notation: point_position digits
// before the decimal separator (zeros added as needed; "0" when the point
// lies at or before the first digit). At most CHT_FIXED_LIMIT characters.
constexpr uint32_t CHT_FIXED_LIMIT = 80;
void chDigitsToFixed(const char *digits, int32_t point_position, bool negative, bool drop_trailing_zeros, char *buffer,
                     uint32_t size);
// 1 when text is blanks, an optional sign, digits with an optional decimal
// separator, an optional exponent of -99..99, and blanks; else 0.
int32_t chIsNumberText(const char *text, char decimal_separator);
// The text as a number when chIsNumberText accepts it with the current
// decimal separator: 1 and out set; else 0.
int32_t chTextToNumber(const char *text, double *out);
// The unsigned value of at most 128 hexadecimal characters; end (when
// given) receives where the reading stopped.
uint32_t chHexTextToNumber(const char *text, const char **end);
// Decimal text of value into buffer (at least 11 bytes); the end of the text.
char *chUnsignedToText(uint32_t value, char *buffer);
// The 32-bit value of at most 127 characters of decimal text.
int32_t chTextToLong(const char *text);
// Copies text with every "&" doubled into buffer (size bytes, cut to fit).
void chDoubleAmpersands(const char *text, char *buffer, uint32_t size);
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

// The shape of tab-separated text received from a server: shape receives 0,
// the most fields in a line, 0, the lines, 0, the pages (1 + page breaks).
// Answers lines / pages; when that is 1 the shape becomes a single line of
// fields x lines fields.
int32_t chTextShape(const char *text, uint16_t shape[6]);

// Where a delivered field goes: its field number within the line, its line,
// the step between cell indexes, the cell index and the field's text.
struct ChtFieldPosition {
    uint16_t field;
    uint16_t line;
    uint16_t step;
    int32_t index;
    const char *text;
};
// The data receiver of a client site: a field callback and its user value.
typedef int32_t (*ChtFieldCallback)(uintptr_t user, int32_t a, int32_t b, ChtFieldPosition *position);
struct ChtFieldReceiver {
    ChtFieldCallback callback;
    uintptr_t user;
};
// Hands every field of text to receiver; 1 done, 0 no memory or no receiver.
int32_t chTextDeliverFields(const ChtFieldReceiver *receiver, const char *text, ChtFieldPosition *position);
