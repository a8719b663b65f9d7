// Edit masks of display formats: the state of a formatted field edit and the
// mask it shows.
//
// A formatted edit keeps the value's own characters (`value`: the digits of a
// date or time, a number's sign, digits and decimal separator, a pattern's
// typed characters) apart from what it shows. The mask puts the format's
// fixed characters (separators, quoted text, '%', an AM/PM suffix) around
// them and shows '_' where nothing is typed yet. `attributes` says, one byte
// per shown position, what each position is; the edit control (fieldedit.h)
// types, deletes and moves the caret by these bytes.
//
// Masks come from the field's display format (a compiled formula of the
// join's format table, read within its record's length), or for dates and
// times without a format from the international settings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

struct AJoin;
struct AFieldEntry;

constexpr size_t kEditValueRoom = 256;    // value: at most 255 characters and the NUL
constexpr size_t kEditMaskCodeRoom = 256; // mask code bytes
constexpr size_t kEditShownRoom = 512;    // shown text and attributes (NUL-ended)
constexpr size_t kEditSuffixRoom = 9;     // AM/PM texts: 8 characters and the NUL

// FieldEditState::mode.
enum : uint16_t {
    kEditModePositions = 0x0001, // a mask of positions (patterns, dates, times)
    kEditModeNumber = 0x0002,
    kEditModeCase = 0x0004, // case conversion only, no mask
    kEditModeDate = 0x0008,
    kEditModeTime = 0x0010,
    kEditModePositiveAtPoint = 0x0020, // the positive section begins with the decimal separator
    kEditModeNegativeAtPoint = 0x0040, // the negative section does
    kEditModeNegative = 0x0100,        // value begins with '-'
    kEditModeFeeding = 0x8000,         // pasted or replaced text is fed in: no beeps
};

// FieldEditState::attributes, one byte per shown position.
enum : uint8_t {
    kPosLiteral = 0x01,
    kPosDigitEmpty = 0x02,
    kPosDigitEmptyMore = 0x03, // empty digit places after the first one
    kPosFractionEmpty = 0x05,
    kPosDecimal = 0x08,
    kPosAnyEmpty = 0x10,
    kPosAnyEmptyMore = 0x11,
    kPosInsertion = 0x20, // added: a run of places typed into as one part
    kPosFilled = 0x80,    // shows a character of value
    kPosDigitFilled = 0x82,
    kPosFractionFilled = 0x84,
    kPosAnyFilled = 0x90,
};

// ClassifyCharacter results.
enum : uint32_t {
    kCharTaken = 0x01,
    kCharDigit = 0x02,
    kCharFractionDigit = 0x04,
    kCharFull = 0x08,
    kCharSeparator = 0x10,
};

// Kinds of a text field's format (the function of its formula).
enum : int32_t {
    kFormatKindDate = 17,
    kFormatKindLower = 30,
    kFormatKindProper = 40,
    kFormatKindUpper = 58,
    kFormatKindTime = 80,
    kFormatKindCapital = 110,
};

// The international values a mask reads (from IntlSettings(), or set by tests).
struct EditMaskIntl {
    bool clock24 = false;
    char timeSeparator = ':';
    char amText[kEditSuffixRoom] = "AM";
    char pmText[kEditSuffixRoom] = "PM";
    bool fourDigitYear = false;
    uint16_t dateOrder = 0; // 0 month-day-year, 1 day-month-year, 2 year-month-day
    char dateSeparator = '/';
    char decimalSeparator = '.';
    char thousandsSeparator = ',';
};
EditMaskIntl EditMaskIntlFromSettings();

// One formatted edit (a movable block on the edit window).
struct FieldEditState {
    HWND window;
    uint8_t replaced[sizeof(void (*)())]; // the window procedure the subclassing replaced
    uint16_t mode;
    char value[kEditValueRoom];
    uint16_t valueLength;
    uint16_t selStart, selEnd;
    uint16_t caret; // in the shown text
    AJoin *join;
    uint32_t fieldId;
    const AFieldEntry *fieldEntry;
    uint16_t fieldType;     // the field's type (0 number, 1 text, 2 date, 3 time)
    uint16_t fieldDecimals; // the field's decimal places (0xFFFF: none or floating)
    uint16_t maxLength;
    uint16_t formatNumber;
    const uint8_t *format; // the display-format record, or null
    uint8_t maskCode[kEditMaskCodeRoom];
    uint32_t negativeSection; // start of the negative section in maskCode; 0 none
    uint32_t maskCodeLength;
    int32_t formatKind;
    uint32_t negativeLength;
    uint16_t decimalPosition;
    uint16_t firstEditable;
    uint16_t timeKind;
    char amText[kEditSuffixRoom], pmText[kEditSuffixRoom];
    uint8_t twentyFourHour;
    char separator;
    uint8_t attributes[kEditShownRoom];
    char shown[kEditShownRoom]; // the shown text last rendered
    // Mask counters.
    uint16_t lastPlace;      // the last place's position
    uint16_t maskLength;     // shown positions of a mask
    uint16_t digitPlaces;    // digit places of the mask (integer places of a number)
    uint16_t anyPlaces;      // any-character places of a pattern
    uint16_t fractionPlaces; // a number's places behind the decimal separator
    uint16_t valueDigits;    // digits of value
    uint16_t integerDigits, fractionDigits;
    int32_t fittingPlaces; // integer places the window shows; -1 not measured (no window)
    EditMaskIntl intl;
    uint32_t today;   // the day number used for empty date parts (0: the clock)
    uint32_t nowTime; // the time used for empty time parts (0xFFFFFFFF: the clock)
};

// Fills a new state for a field of type (0 number, 1 text, 2 date, 3 time),
// width and decimals with format (a display-format record, or null), the
// international settings (null: the program's), and builds its mask.
void InitFieldEditState(FieldEditState *state, uint16_t fieldType, uint16_t width, uint16_t decimals,
                        const uint8_t *format, const EditMaskIntl *intl = nullptr);

// The kind of a text field's format code (code within size bytes): one of
// kFormatKind*, or 0. *maskPart / *maskLength receive the number picture of
// the code (after its code 23), when there is one.
int32_t ScanFormatCode(const uint8_t *code, size_t size, const uint8_t **maskPart, size_t *maskLength);

// Builds maskCode, mode and the mask of a new control (state: fieldType,
// format, maxLength, intl filled). The format's code is read within its
// record's length word.
void PrepareEditFormat(FieldEditState *state);
void BuildDateMask(FieldEditState *state);
void BuildTimeMask(FieldEditState *state);
void BuildPatternMask(FieldEditState *state);
// Shown text of a number (out: kEditShownRoom bytes); attributes follow.
void RenderNumberMask(FieldEditState *state, char *out);
void RenderPatternText(FieldEditState *state, char *out);
// Recounts the value's digits, renders the mask into state->shown and its
// attributes (numbers, positions and case conversions alike).
void RebuildShownText(FieldEditState *state);
void CountValueDigits(FieldEditState *state);

// Puts a date or time into value as digits: from text, or without text from
// the field's value in the current record. The new valueLength.
uint16_t DateToValueText(FieldEditState *state, const char *text);
uint16_t TimeToValueText(FieldEditState *state, const char *text);
// The value as callers see it (out: kEditShownRoom bytes); its length.
size_t GetPlainValue(const FieldEditState *state, char *out);
void NormaliseValue(FieldEditState *state);
// Part 1, 2 or 3 of the current date or time.
uint32_t CurrentPartValue(const FieldEditState *state, int part);
uint32_t ClassifyCharacter(const FieldEditState *state, uint8_t ch);

uint16_t ValueIndexOfPosition(const FieldEditState *state, uint16_t position);
uint16_t NearestEditablePosition(const FieldEditState *state, uint16_t position, int direction);
// The n-th run of insertion places (1-based): 1 with its start and its end
// (one past), 0 when there is none.
int PartRange(const FieldEditState *state, int part, uint16_t *start, uint16_t *end);
int PartOfPosition(const FieldEditState *state, uint16_t position);
