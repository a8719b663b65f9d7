// Measures: a length as {16-bit unit, 32-bit value}.
//
// Units: 2 = 0.1 mm, 3 = 0.01 mm, 4 = 0.01 inch, 5 = 0.001 inch; 0 = the
// locale's default (5 when the international measuring system is 1, else
// 2). Unit 1 has no defined size: every operation refuses it. Texts show
// units 2 and 3 in centimetres (text 276) and 4 and 5 in inches (text 274).
#pragma once

#include <cstddef>
#include <cstdint>

struct AMeasure {
    uint16_t unit = 0;
    int32_t value = 0;
};

constexpr uint16_t kUnitTenthMm = 2;
constexpr uint16_t kUnitHundredthMm = 3;
constexpr uint16_t kUnitHundredthInch = 4;
constexpr uint16_t kUnitThousandthInch = 5;

// 0 becomes the locale's default unit; the others stay.
uint16_t ResolveMeasureUnit(uint16_t unit);
bool IsKnownMeasureUnit(uint16_t unit); // 2-5 (after resolving 0)

// Converts *measure to target (rounded to the nearest). False (unchanged)
// for an unknown unit or a result outside 32 bits.
bool ConvertMeasure(AMeasure *measure, uint16_t target);
// True when both denote exactly the same length.
bool MeasureEquals(const AMeasure &a, const AMeasure &b);

// A number with an optional unit suffix (text 276 or 274; none: the locale's
// default unit of text), the decimal separator of the locale (or '.'),
// converted to target. On success fills *out and clears *failed; on a parse
// error sets *failed and leaves *out.
void ParseMeasure(AMeasure *out, const char *text, uint16_t target, bool *failed);

// Writes the measure converted to target: 2 decimals for units 2 and 4, 3
// for 3 and 5, trailing zeros dropped, the locale's decimal separator, a
// blank and the unit's suffix. Empty text for an unknown unit.
void FormatMeasureValue(const AMeasure &measure, uint16_t target, char *buffer, size_t size);
void FormatMeasure(int32_t amount, uint16_t sourceUnit, uint16_t target, char *buffer, size_t size);

// A length in document units (1/16 twip): value in unit -> thousandths of an
// inch -> twips (x 1440 / 1000) -> x 16, rounded once at the end. 0 for an
// unknown unit.
int32_t MeasureToDocUnits(int32_t value, uint16_t unit);
// The inverse, rounded to the nearest unit.
int32_t DocUnitsToMeasure(int32_t docUnits, uint16_t unit);
