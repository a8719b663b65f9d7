// The controls of the palette's hidden display-format dialog (and of the
// format detail dialog, which uses the same ids) that the palette reads and
// drives.
#pragma once

#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"

namespace format_controls {

enum : int {
    kKindFirst = 101, // 101-106: no format, date, time, number, currency, text
    kKindNone = 101,
    kKindDate = 102,
    kKindTime = 103,
    kKindNumber = 104,
    kKindCurrency = 105,
    kKindTextFormat = 106,
    kKindLast = 106,
    kTimeStyles = 107,
    kNumberBox = 108,
    kTextFormats = 109,
    kClock24 = 110,
    kClock12 = 111,
    kSuffixFirst = 112,
    kSuffixSecond = 113,
    kCurrencyBox = 114,
    kSample = 116,
    kTimeLabel = 117,
    kSeparator = 118,
    kOrderDayMonth = 120, // 120-122: the date orders
    kOrderMonthDay = 121,
    kOrderYearFirst = 122,
    kOrderPattern = 123,
    kWeekdayPart = 125,
    kMonthPart = 126,
    kDayPart = 127,
    kYearPart = 128,
    kDatePatterns = 133,
    kFlagBox = 140,
    kApply = 149,
    kNumberPictureList = 150, // the hidden description lists
    kCurrencyList = 151,
    kDatePatternSamples = 154,
    kTimeSamples = 156,
    kCode = 152,
    kCodeDescription = 153,
    kCodeLabel = 157,
    kDescriptionLabel = 158,
    kSuffixFirstLabel = 159,
    kSuffixSecondLabel = 160,
    kDateSeparatorFirst = 129, // 129-131
};

// The box of date part 0, 1 or 2 in the order the dialog's order radio
// chooses; 0 when no order is chosen (pattern mode).
inline int DatePartBox(HWND dialog, int part) {
    static const int kParts[3][3] = {
        {kDayPart, kMonthPart, kYearPart}, // day-month-year
        {kMonthPart, kDayPart, kYearPart}, // month-day-year
        {kYearPart, kMonthPart, kDayPart}, // year-month-day
    };
    if (part < 0 || part > 2)
        return 0;
    for (int order = 0; order < 3; ++order)
        if (IsDlgButtonChecked(dialog, kOrderDayMonth + order) == BST_CHECKED)
            return kParts[order][part];
    return 0;
}

} // namespace format_controls
