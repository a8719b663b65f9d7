// Values as the driver carries them between files and callers: text in a
// canonical form per SQL type (dates "YYYY-MM-DD", timestamps
// "YYYY-MM-DD hh:mm:ss", numbers as plain decimals, bits "0" and "1"), and
// the exact decimal arithmetic that turns numbers into fixed-width fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace odbctext {

struct DateTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
    uint32_t fraction = 0; // billionths of a second
};

// A day of the Gregorian calendar with a year of 1 to 9999.
bool ValidDate(int year, int month, int day);
// "YYYY-MM-DD".
bool ParseDate(std::string_view text, DateTime *out);
// "YYYY-MM-DD", optionally followed by " hh:mm:ss" and a fraction of up to
// nine digits after a point.
bool ParseTimestamp(std::string_view text, DateTime *out);
std::string FormatDate(const DateTime &value);
// The fraction is written only when it is not zero.
std::string FormatTimestamp(const DateTime &value);

// A decimal number: digits × 10^exponent, with no leading or trailing zero
// digits (zero is no digits), and its sign.
struct Decimal {
    bool negative = false;
    std::string digits;
    int32_t exponent = 0;
};

// An optional sign, digits with an optional point, an optional exponent
// ("e" or "E", a sign, digits); blanks around it. At least one digit.
bool ParseDecimal(std::string_view text, Decimal *out);
// Plain text without exponent: "-12.5", "0", "0.001".
std::string FormatDecimal(const Decimal &value);
// Exactly `decimals` digits after the point (none and no point for 0),
// rounded half away from zero; *rounded tells whether non-zero digits were
// dropped.
std::string FixedText(const Decimal &value, int decimals, bool *rounded);
// The integer part (toward zero); false when it does not fit 64 bits.
// *dropped tells whether a non-zero fraction was dropped.
bool DecimalToInt64(const Decimal &value, int64_t *out, bool *dropped);

} // namespace odbctext
