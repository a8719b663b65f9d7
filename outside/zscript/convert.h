// Conversions between values: to numbers, texts and truth values, to a
// declared type, and between the interpreter's values and plain cells.
//
// Each answers 0 or an error number: 13 (type mismatch) for a value that
// does not convert, 6 (overflow) for a number out of the target's range, 94
// for Null where a value is needed, ZS_ERR_STRING_TOO_LONG for a text past
// the limit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "outside/zscript/value.h"

namespace zs {

int32_t ToDouble(const Value &v, double *out);
// Rounds half to even, as CInt and CLng do.
int32_t ToLong(const Value &v, int32_t *out);
int32_t ToInteger(const Value &v, int16_t *out);
int32_t ToTruth(const Value &v, bool *out);
// The text of a value (numbers as Str writes them, without its leading
// blank); out receives a String.
int32_t ToText(const Value &v, uint32_t limit, Value *out);
int32_t ToStdString(const Value &v, std::string *out);

// Converts in place to a declared type (a type word without flags; 0 or
// ZS_TYPE_VARIANT leave the value as it is). ZS_TYPE_OBJECT accepts objects
// and Nothing only.
int32_t Coerce(uint16_t type, uint32_t limit, Value *v);

// Numbers in text: optional blanks and sign, digits with an optional point
// and exponent. whole: the entire text (blanks around it aside) must be the
// number; else the longest number at its start counts (0 when none).
bool ParseNumber(std::string_view text, bool whole, double *out);
// The text of a number: up to 15 significant digits, no trailing zeros.
std::string FormatNumber(double d);
std::string FormatDate(double date);

// Plain cells: a counted copy of a value into a cell (objects go as their
// object and class identifier; ZS_TYPE_OMITTED for a missing argument), and
// a value from a cell that holds no object (objects: objects.h).
int32_t ToCell(const Value &v, ZsValue *out);
int32_t FromPlainCell(const ZsValue &cell, Value *out);

// The rounding CInt and CLng use: halves to the even neighbour.
double RoundHalfEven(double d);

} // namespace zs
