// Character classes and case of code page 1252 (private to platform/base).
//
// One fixed table for the ANSI page, shared by the Char* calls, the
// character-type query and the collation:
// - upper case: A-Z, S/Z-caron, OE, Y-diaeresis, 0xC0-0xDE except 0xD7;
// - lower case: a-z, their partners above, and f-hook, the ordinal
//   indicators, micro sign and sharp s, which have no capital here;
// - digits: 0-9 only (superscripts and fractions are punctuation);
// - blanks: tab, space and the no-break space (0xA0);
// - controls: 0x00-0x1F, 0x7F and the five undefined bytes;
// - punctuation: every other printable byte.
#pragma once

#include <cstdint>

namespace kst::chartype {

// C1 flags of the character-type query (GetStringTypeA, first type set).
enum : uint16_t {
    kUpper = 0x0001,
    kLower = 0x0002,
    kDigit = 0x0004,
    kSpace = 0x0008,
    kPunct = 0x0010,
    kCntrl = 0x0020,
    kBlank = 0x0040,
    kXDigit = 0x0080,
    kAlpha = 0x0100,
    kDefined = 0x0200,
};

uint16_t Flags(uint8_t c);
uint8_t ToUpper(uint8_t c);
uint8_t ToLower(uint8_t c);

} // namespace kst::chartype
