// What the number-text reader and writers share inside the data sheet.
#pragma once

#include <cstdint>
#include <string>

// A value's significant digits ("digits", no point) and where the decimal
// point lies relative to the first digit (1: after it).
struct ChtDigits {
    char digits[16];
    int32_t point;
    bool negative;
};
ChtDigits chSignificantDigits(double value, int digits);
// The current decimal separator (WIN.INI [intl] sDecimal, "." by default).
char chCurrentDecimalSeparator();
// The writers with an explicit separator: the reader's plain form always
// uses ".", the texts shown use the current separator.
std::string chGeneralText(double value, uint32_t width, char separator);
std::string chScientificText(double value, uint32_t decimals, char separator);
std::string chFixedText(const char *digits, int32_t point, bool negative, bool drop_trailing_zeros, char separator);
