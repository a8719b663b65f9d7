// The to-do list's table for the list-of-entries engine: things to do
// between a start day and a due day, in the order of their due days, each
// as its due day and its text.
//
// Fields: 6 the start day, 7 the due day, 8 the text, 15 the priority
// (32-bit), 16 the day the item is shown on (the due day), 17 the state (32-bit: 0 overdue, 1 due now, 2 not yet begun,
// 4 done).
#include <cstring>
#include <iterator>

#include "book/alm32s/alslist.h"
#include "vyiso32/vyiso32.h"

namespace alstodo {
namespace {

constexpr uint32_t kFieldStart = 6, kFieldDue = 7, kFieldText = 8, kFieldPriority = 15, kFieldShown = 16,
                   kFieldState = 17;
constexpr UINT kStrSectionName = 1400, kStrNewCaption = 1401, kStrEditItem = 1403, kStrClipOne = 1405,
               kStrClipSeveral = 1406;
constexpr int kCtlStart = 100, kCtlDue = 101, kCtlText = 102;
// The address book's pictures and cursors serve the to-do items too.
constexpr uint32_t kCursorMoveOne = 200, kCursorMoveSeveral = 201, kCursorCopyOne = 202, kCursorCopySeveral = 203;
constexpr uint32_t kNewEntryBitmap = 300, kClipOneBitmap = 301, kClipSeveralBitmap = 302;
constexpr int32_t kPerPage = 8;

const FIELDDEF kFields[] = {
    {kFieldStart, "Start", RS_FIELD_DATETIME, 1}, {kFieldDue, "Due", RS_FIELD_DATETIME, 1},
    {kFieldText, "Text", RS_FIELD_TEXT, 1},       {kFieldPriority, "Priority", RS_FIELD_DWORD, 1},
    {kFieldShown, "Shown", RS_FIELD_DATETIME, 1}, {kFieldState, "State", RS_FIELD_DWORD, 1},
};

constexpr UINT kLabels[kFieldState + 1] = {0, 0, 0, 0, 0, 0, 2406, 2407, 2408, 0, 0, 0, 0, 0, 0, 0, 0, 0};

const CONTAINERCREATE kElements[] = {
    AlsFieldElement(kFieldDue, 1, BOOK_STOCK_FONT_TEXT, CL_NEWLINE, 0, AlsShortDatePaint, nullptr, CV_DATE),
    AlsFieldElement(kFieldText, 2, BOOK_STOCK_FONT_TEXT, 0, CM_SPACEWIDTH, AlsFieldTextPaint),
    AlsEndElement(),
};

const AlsDialogField kDialogFields[] = {
    {kCtlStart, kFieldStart, false, true}, {kCtlDue, kFieldDue, false, true}, {kCtlText, kFieldText, false, false}};

constexpr uint32_t kStateOverdue = 0, kStateDue = 1, kStateWaiting = 2, kStateDone = 4;

int CompareDay(const DATETIME &a, const DATETIME &b) {
    DATETIME x{a.year, a.month, a.day, 0, 0, 0, 0}, y{b.year, b.month, b.day, 0, 0, 0, 0};
    return PlCompareDates(&x, &y);
}

uint32_t ReadNumber(MEMREC *record, uint32_t field) {
    const void *value = RsGetField(record, field);
    uint32_t n = 0;
    if (value && RsGetFieldSize(record, field) == static_cast<int32_t>(sizeof n))
        std::memcpy(&n, value, sizeof n);
    return n;
}

// By due day (items without one last), then text.
int Compare(MEMREC *a, MEMREC *b) {
    DATETIME x{}, y{};
    const bool hasX = AlsFieldDate(a, kFieldDue, &x), hasY = AlsFieldDate(b, kFieldDue, &y);
    if (hasX != hasY)
        return hasX ? -1 : 1;
    if (hasX)
        if (int c = CompareDay(x, y))
            return c;
    return AlsCompareText(a, b, kFieldText);
}

char TabLetter(MEMREC *) { return 0; }

// The day shown follows the due day; an item not done takes its state from
// today against its days.
bool WriteKeys(MEMREC *record) {
    DATETIME start{}, due{}, now{};
    if (!AlsFieldDate(record, kFieldStart, &start) || !AlsFieldDate(record, kFieldDue, &due))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "date") != 0;
    if (!PlGetNow(&now))
        return false;
    uint32_t state = ReadNumber(record, kFieldState);
    if (state != kStateDone) {
        const int toDue = CompareDay(now, due), toStart = CompareDay(now, start);
        state = toDue > 0 ? kStateOverdue : toDue == 0 || toStart >= 0 ? kStateDue : kStateWaiting;
    }
    const uint32_t priority = ReadNumber(record, kFieldPriority);
    return RsSetField(record, kFieldShown, &due, 1) && RsSetField(record, kFieldState, &state, 1) &&
           RsSetField(record, kFieldPriority, &priority, 1);
}

// On its day shown.
bool ShowsOnDay(MEMREC *record, const DATETIME &day) {
    DATETIME shown{};
    return AlsFieldDate(record, kFieldShown, &shown) && CompareDay(shown, day) == 0;
}

void Describe(MEMREC *record, char *buffer, uint32_t size) {
    AlsDescribeDated(record, kFieldDue, kFieldText, PL_FORMAT_SHORT_DATE, buffer, size);
}

} // namespace
} // namespace alstodo

extern const AlsListType kAlsTodoType = {
    DBID_TODO,
    alstodo::kStrSectionName,
    alstodo::kStrNewCaption,
    "TODOENTRY",
    alstodo::kFields,
    static_cast<uint32_t>(std::size(alstodo::kFields)),
    alstodo::kLabels,
    alstodo::kFieldState,
    alstodo::kElements,
    alstodo::kPerPage,
    alstodo::kDialogFields,
    static_cast<uint32_t>(std::size(alstodo::kDialogFields)),
    0,
    0,
    nullptr,
    alstodo::Compare,
    alstodo::TabLetter,
    alstodo::WriteKeys,
    alstodo::Describe,
    alstodo::kStrEditItem,
    {alstodo::kCursorMoveOne, alstodo::kCursorMoveSeveral, alstodo::kCursorCopyOne, alstodo::kCursorCopySeveral},
    alstodo::kNewEntryBitmap,
    {alstodo::kClipOneBitmap, alstodo::kClipSeveralBitmap},
    {alstodo::kStrClipOne, alstodo::kStrClipSeveral},
    nullptr,
    0,
    nullptr,
    alstodo::ShowsOnDay,
};
