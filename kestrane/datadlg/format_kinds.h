// What the display-format dialog reads from a stored format and hands back:
// the kind a stored format shows as (with its style, texts or picture), the
// kinds a kind word offers, the kind word after OK, and the sample number
// a picture is previewed with.
#pragma once

#include <cstdint>
#include <string>

// The kind radios of the dialog.
enum : int {
    kKindRadioNone = 101,
    kKindRadioDate = 102,
    kKindRadioTime = 103,
    kKindRadioNumber = 104,
    kKindRadioCurrency = 105,
    kKindRadioText = 106,
};

// The kind word a format is edited with: bits 0-6 the field types it may
// serve (0 number, 1 text, 2 date, 3 time, 4 memo, 5 true/false, 6
// picture), bit 14 the format flag, bit 15 the flag offered.
using FormatKindWord = uint16_t;
enum : FormatKindWord { kKindWordFlag = 0x4000, kKindWordFlagOffered = 0x8000 };

// Functions of the expression library a stored format calls.
enum : uint16_t {
    kFnDatePattern = 17,
    kFnUpper = 58,
    kFnLower = 30,
    kFnProper = 40,
    kFnCapital = 110,
    kFnDateStyle = 79,
    kFnTime = 80,
    kFnPicture = 84,
};

constexpr int32_t kDateStylePatternFirst = 463; // resource string of style 0

struct DecodedFormat {
    int radio = kKindRadioNone;
    int timeStyle = 0;            // 1-4
    int clock24 = 0;              // time: the 24-hour flag
    std::string texts[3];         // time: first and second suffix, separator
    std::string pattern;          // date: the pattern in display letters; number, currency: the picture
    bool patternInternal = false; // date: the pattern came compiled (internal codes)
    int textEntry = 0;            // text: 0-3 (upper, lower, every word, first letter)
    uint32_t currency = 0;
};

// Bit n - 101 set for each kind radio n the kind word offers (no format
// always).
uint16_t OfferedKinds(FormatKindWord kindWord);
// Whether check box 140 is offered: bit 15 and any of bits 0-3.
bool FormatFlagOffered(FormatKindWord kindWord);
// The kind word OK hands back for the checked radio; bit 14 from the check
// box only when it is offered.
FormatKindWord KindWordAfterOk(int radio, FormatKindWord incoming, bool flagChecked);
// The kind a stored record (a display-format record) shows as; a kind the
// kind word does not offer, or a record lacking what its kind needs, shows
// as no format.
DecodedFormat DecodeDisplayFormat(const uint8_t *record, uint16_t offered);
// The sample number of a picture: its digit places counted 1, 2, 3, ...
// before the decimal separator and after it (#,##0.00 gives 1234.56).
double SampleNumberFromPicture(const char *picture, char decimal);
