// The phone calls' table for the list-of-entries engine: calls made and
// taken, in the order of their start, each as its day and its text. The
// type stays hidden from the book's type lists (a new book gets no such
// section and none can be added), but the sections a book holds show their
// calls, take new ones and show through into a calendar on the call's day.
//
// Fields: 6 the start (date and time), 7 the end (the start when the call
// has no end of its own), 8 the text, 15 a note, 19 the name of the call's
// kind, 21 whether the call lies in the past (32-bit 1, else 0; written
// from the start when the entry is stored).
#include <cstring>
#include <iterator>

#include "book/alm32s/alslist.h"
#include "vyiso32/vyiso32.h"

namespace alsphonecalls {
namespace {

constexpr uint32_t kFieldStart = 6, kFieldEnd = 7, kFieldText = 8, kFieldNote = 15, kFieldKind = 19, kFieldPast = 21;
constexpr UINT kStrNewCaption = 1501, kStrEditItem = 1503, kStrClipOne = 1505, kStrClipSeveral = 1506;
constexpr int kCtlDate = 100, kCtlText = 101;
// The address book's pictures and cursors serve the calls too.
constexpr uint32_t kCursorMoveOne = 200, kCursorMoveSeveral = 201, kCursorCopyOne = 202, kCursorCopySeveral = 203;
constexpr uint32_t kNewEntryBitmap = 300, kClipOneBitmap = 301, kClipSeveralBitmap = 302;
constexpr int32_t kPerPage = 8;

const FIELDDEF kFields[] = {
    {kFieldStart, "Start", RS_FIELD_DATETIME, 1}, {kFieldEnd, "End", RS_FIELD_DATETIME, 1},
    {kFieldText, "Text", RS_FIELD_TEXT, 1},       {kFieldNote, "Note", RS_FIELD_TEXT, 1},
    {kFieldKind, "Kind", RS_FIELD_TEXT, 1},       {kFieldPast, "Past", RS_FIELD_DWORD, 1},
};

constexpr UINT kLabels[kFieldPast + 1] = {0, 0, 0, 0, 0,    0, 2506, 2507, 2508, 0, 0,
                                          0, 0, 0, 0, 2515, 0, 0,    0,    2519, 0, 0};

const CONTAINERCREATE kElements[] = {
    AlsFieldElement(kFieldStart, 1, BOOK_STOCK_FONT_TEXT, CL_NEWLINE, 0, AlsShortDatePaint, nullptr, CV_DATE),
    AlsFieldElement(kFieldText, 2, BOOK_STOCK_FONT_TEXT, 0, CM_SPACEWIDTH, AlsFieldTextPaint),
    AlsEndElement(),
};

const AlsDialogField kDialogFields[] = {{kCtlDate, kFieldStart, false, true}, {kCtlText, kFieldText, false, false}};

// By start (calls without one last), then text.
int Compare(MEMREC *a, MEMREC *b) { return AlsCompareDated(a, b, kFieldStart, kFieldText); }

char TabLetter(MEMREC *) { return 0; }

// The end follows the start when the call has none; the past flag follows
// the start against now.
bool WriteKeys(MEMREC *record) {
    DATETIME start{}, end{}, now{};
    if (!AlsFieldDate(record, kFieldStart, &start))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "date") != 0;
    if (!PlGetNow(&now))
        return false;
    const uint32_t past = PlCompareDates(&start, &now) < 0 ? 1 : 0;
    return (AlsFieldDate(record, kFieldEnd, &end) || RsSetField(record, kFieldEnd, &start, 1)) &&
           RsSetField(record, kFieldPast, &past, 1);
}

// On the day it started.
bool ShowsOnDay(MEMREC *record, const DATETIME &day) {
    DATETIME start{};
    return AlsFieldDate(record, kFieldStart, &start) && PlCompareDays(&start, &day) == 0;
}

void Describe(MEMREC *record, char *buffer, uint32_t size) {
    AlsDescribeDated(record, kFieldStart, kFieldText, PL_FORMAT_SHORT_DATE, buffer, size);
}

} // namespace
} // namespace alsphonecalls

extern const AlsListType kAlsPhoneCallType = {
    DBID_PHONECALLS,
    0, // never part of a new book
    alsphonecalls::kStrNewCaption,
    "PHONECALLENTRY",
    alsphonecalls::kFields,
    static_cast<uint32_t>(std::size(alsphonecalls::kFields)),
    alsphonecalls::kLabels,
    alsphonecalls::kFieldPast,
    alsphonecalls::kElements,
    alsphonecalls::kPerPage,
    alsphonecalls::kDialogFields,
    static_cast<uint32_t>(std::size(alsphonecalls::kDialogFields)),
    0,
    0,
    nullptr,
    alsphonecalls::Compare,
    alsphonecalls::TabLetter,
    alsphonecalls::WriteKeys,
    alsphonecalls::Describe,
    alsphonecalls::kStrEditItem,
    {alsphonecalls::kCursorMoveOne, alsphonecalls::kCursorMoveSeveral, alsphonecalls::kCursorCopyOne,
     alsphonecalls::kCursorCopySeveral},
    alsphonecalls::kNewEntryBitmap,
    {alsphonecalls::kClipOneBitmap, alsphonecalls::kClipSeveralBitmap},
    {alsphonecalls::kStrClipOne, alsphonecalls::kStrClipSeveral},
    nullptr,
    0,
    nullptr,
    alsphonecalls::ShowsOnDay,
};
