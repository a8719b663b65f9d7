// The date pattern model of the display-format dialog: a pattern taken
// apart into a weekday, a day, a month and a year with three separators
// and an order, and put together again.
//
// A pattern comes in display form (the letters D, M, Y and the digit
// letters 2-4, in either case, literal text quoted with an apostrophe or a
// double quote or left unquoted between letters) or in internal form (the
// expression library's codes: 1 month, 2 day, 3 year, 4-6 further
// elements, 7 and 8 the two quotes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/types.h"

// Order radios of the dialog.
enum : int {
    kDateOrderDayMonthYear = 120,
    kDateOrderMonthDayYear = 121,
    kDateOrderYearMonthDay = 122,
};
constexpr size_t kDateSeparatorMax = 5;
constexpr size_t kDatePatternRoom = 100;

struct DatePatternParts {
    int weekday = 0;           // 0 none, 1 abbreviated, 2 full
    int day = 0;               // 0 none, 1 "5", 2 "05"
    int month = 0;             // 0 none, 1-4
    int year = 0;              // 0 none, 1 two digits, 2 four digits
    std::string separators[3]; // after the weekday; between the first and second part; second and third
    int order = kDateOrderDayMonthYear;
};

// Takes pattern apart (internal: given in codes); false when the parts
// cannot hold it (the dialog then keeps it as a pattern). A pattern without
// any part is taken with the order left as it was.
bool DecomposeDatePattern(const char *pattern, bool internal, DatePatternParts *parts);
// The pattern of the parts in display characters (at most 99): separators
// quoted, a part that is none dropped with the separator after it.
std::string AssembleDatePattern(const DatePatternParts &parts);

// The part controls of the display-format dialog.
enum : int {
    kDateKindRadio = 102,
    kDatePatternMode = 123,
    kWeekdayBox = 125,
    kMonthBox = 126,
    kDayBox = 127,
    kYearBox = 128,
    kWeekdaySeparator = 129, // 129-131: the three separators
    kDatePatternBox = 133,
    kDatePatternList = 154, // hidden: the description of each pattern
};

// Shows pattern (internal: in codes) in the pattern box and its parts in
// the part controls; a pattern the parts cannot hold checks the pattern
// mode. The dialog is sent the command of the radio it checks.
void SetDatePatternControls(HWND dialog, const char *pattern, bool internal);
// The pattern of the part controls, in display characters.
std::string BuildDatePatternFromParts(HWND dialog);
// The date format of the controls compiled into record; 0 (record as it
// was) when the date formula's template is missing.
uint16_t BuildDateFormat(HWND dialog, uint8_t *record);
// The part controls (show) or the pattern box enabled and shown.
void ShowDatePartControls(HWND dialog, bool show);

// The ready patterns of the language module and how they are described.
enum : int32_t {
    kDatePatternFirst = 8840, // 8840-8877, read up to the first missing
    kDatePatternLast = 8877,
    kDatePatternMarker = 717, // a pattern beginning with it is marked
};
// The date every pattern's description shows: 23 June 1957.
constexpr uint32_t kDatePatternSampleDay = 714588;

// The part boxes with their entries, the separators, the pattern box with
// the ready patterns and the program's default short and long patterns
// (each described in list 154 and flagged for the palette under radio 102),
// and the pattern mode checked.
void FillDateFormatControls(HWND dialog);
// Adds pattern to box 133 and its description (the sample date through it,
// the marker text after it when marked) to list 154, both valued by the
// pattern's position from 1; the position.
int AddDatePatternItem(HWND dialog, const char *pattern, bool marked);
// The date of sample (a value record: flag byte, 32-bit day number; null:
// the fixed sample date) through pattern (display letters) into output, at
// most length - 1 characters; false when the format cannot be made or run.
bool FormatSampleWithPattern(const char *pattern, char *output, int32_t length, const uint8_t *sample);
