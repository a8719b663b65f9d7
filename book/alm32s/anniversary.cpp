// The anniversaries' table for the list-of-entries engine: birthdays and
// other days that come back every year, in the order of the year (month,
// then day), each as its date and its text.
//
// Fields: 6 the date, 8 the text, 15 the yearly pattern (32-bit: the
// month in the top 4 bits, the day in the next 8, the year of the date in
// the low 20), 16 the repeat flag (16-bit, 1: every year), 17 the sign of
// the zodiac of the date (16-bit, 0 Aries to 11 Pisces, 12 none).
#include <cstdio>
#include <cstring>
#include <iterator>

#include "book/alm32s/alslist.h"
#include "vyiso32/vyiso32.h"

namespace alsanniversary {
namespace {

constexpr uint32_t kFieldDate = 6, kFieldText = 8, kFieldPattern = 15, kFieldYearly = 16, kFieldSign = 17;
constexpr UINT kStrSectionName = 1300, kStrNewCaption = 1301, kStrEditItem = 1303, kStrClipOne = 1305,
               kStrClipSeveral = 1306;
constexpr int kCtlDate = 100, kCtlText = 101;
// The address book's pictures and cursors serve the anniversaries too.
constexpr uint32_t kCursorMoveOne = 200, kCursorMoveSeveral = 201, kCursorCopyOne = 202, kCursorCopySeveral = 203;
constexpr uint32_t kNewEntryBitmap = 300, kClipOneBitmap = 301, kClipSeveralBitmap = 302;
constexpr int32_t kPerPage = 8;

const FIELDDEF kFields[] = {
    {kFieldDate, "Date", RS_FIELD_DATETIME, 1},    {kFieldText, "Text", RS_FIELD_TEXT, 1},
    {kFieldPattern, "Pattern", RS_FIELD_DWORD, 1}, {kFieldYearly, "Yearly", RS_FIELD_WORD, 1},
    {kFieldSign, "Sign", RS_FIELD_WORD, 1},
};

constexpr UINT kLabels[kFieldSign + 1] = {0, 0, 0, 0, 0, 0, 2306, 0, 2308, 0, 0, 0, 0, 0, 0, 0, 0, 0};

const CONTAINERCREATE kElements[] = {
    AlsFieldElement(kFieldDate, 1, BOOK_STOCK_FONT_TEXT, CL_NEWLINE, 0, AlsShortDatePaint, nullptr, CV_DATE),
    AlsFieldElement(kFieldText, 2, BOOK_STOCK_FONT_TEXT, 0, CM_SPACEWIDTH, AlsFieldTextPaint),
    AlsEndElement(),
};

const AlsDialogField kDialogFields[] = {{kCtlDate, kFieldDate, false, true}, {kCtlText, kFieldText, false, false}};

// The place in the year (month and day); entries without a date go last.
uint32_t DayOfYear(MEMREC *record) {
    DATETIME d{};
    return AlsFieldDate(record, kFieldDate, &d) ? static_cast<uint32_t>(d.month) * 32u + d.day : UINT32_MAX;
}

int Compare(MEMREC *a, MEMREC *b) {
    const uint32_t x = DayOfYear(a), y = DayOfYear(b);
    if (x != y)
        return x < y ? -1 : 1;
    return AlsCompareText(a, b, kFieldText);
}

char TabLetter(MEMREC *) { return 0; }

uint32_t YearlyPattern(const DATETIME &date) {
    return (static_cast<uint32_t>(date.month & 0xFu) << 28) | (static_cast<uint32_t>(date.day) << 20) |
           (date.year & 0xFFFFFu);
}

// The pattern, the repeat flag and the sign follow the date.
bool WriteKeys(MEMREC *record) {
    DATETIME date{};
    if (!AlsFieldDate(record, kFieldDate, &date))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "date") != 0;
    const uint32_t pattern = YearlyPattern(date);
    const uint16_t yearly = 1, sign = static_cast<uint16_t>(PlGetZodiacSign(&date));
    return RsSetField(record, kFieldPattern, &pattern, 1) && RsSetField(record, kFieldYearly, &yearly, 1) &&
           RsSetField(record, kFieldSign, &sign, 1);
}

// Every year on its month and day (29 February: on 28 February in the
// other years).
bool ShowsOnDay(MEMREC *record, const DATETIME &day) {
    DATETIME date{};
    if (!AlsFieldDate(record, kFieldDate, &date) || date.month != day.month)
        return false;
    if (date.month == 2 && date.day == 29 && PlGetDaysInMonth(day.year, 2) == 28)
        return day.day == 28;
    return date.day == day.day;
}

void Describe(MEMREC *record, char *buffer, uint32_t size) {
    AlsDescribeDated(record, kFieldDate, kFieldText, PL_FORMAT_SHORT_DATE, buffer, size);
}

} // namespace
} // namespace alsanniversary

extern const AlsListType kAlsAnniversaryType = {
    DBID_ANNIVERSARIES,
    alsanniversary::kStrSectionName,
    alsanniversary::kStrNewCaption,
    "ANNIVERSARYENTRY",
    alsanniversary::kFields,
    static_cast<uint32_t>(std::size(alsanniversary::kFields)),
    alsanniversary::kLabels,
    alsanniversary::kFieldSign,
    alsanniversary::kElements,
    alsanniversary::kPerPage,
    alsanniversary::kDialogFields,
    static_cast<uint32_t>(std::size(alsanniversary::kDialogFields)),
    0,
    0,
    nullptr,
    alsanniversary::Compare,
    alsanniversary::TabLetter,
    alsanniversary::WriteKeys,
    alsanniversary::Describe,
    alsanniversary::kStrEditItem,
    {alsanniversary::kCursorMoveOne, alsanniversary::kCursorMoveSeveral, alsanniversary::kCursorCopyOne,
     alsanniversary::kCursorCopySeveral},
    alsanniversary::kNewEntryBitmap,
    {alsanniversary::kClipOneBitmap, alsanniversary::kClipSeveralBitmap},
    {alsanniversary::kStrClipOne, alsanniversary::kStrClipSeveral},
    nullptr,
    0,
    nullptr,
    alsanniversary::ShowsOnDay,
};
