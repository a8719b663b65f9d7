// Serial dates, the one day numbering of worksheet and workbook files: a
// number of days since 31 December 1899 (serial 1), whose fraction is the
// time of day. Both formats count a 29 February 1900 that never was (serial
// 60), so serials below kFirstTrueSerial are one day early; the readers and
// the writers of both drivers shift them by one, so every date written reads
// back the same.
#pragma once

#include <cstdint>

#include "kstrexpr/kstrexpr.h"

namespace dataobj {

// The expression library's day number of serial 0 (30 December 1899).
inline constexpr int64_t kSerialBase = 693594;
// The first serial that counts days exactly (1 March 1900).
inline constexpr int64_t kFirstTrueSerial = 61;
// Hundredths of a second in a day: a time value is the serial's fraction
// times this.
inline constexpr double kHundredthsPerDay = EXPR_DAY_TICKS;

} // namespace dataobj
