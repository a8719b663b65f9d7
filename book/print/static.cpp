// Static frames: frames of a layout that draw something of their own
// instead of entries (nothing, a black rectangle, a border, a border with
// shadow, month calendars, note lines), the size of one calendar month for
// callers outside the module, and the element names of the calendar and
// note-line frames for the style dialog.
//
// A calendar shows one month, three months (the one before, the frame's
// month, the one after) or a year in 3 x 4 or in one row of 12. Its date is
// the frame's own (a date value in its text), else the first date of the
// print range, else today; the print range, when it has two valid dates,
// is highlighted. A calendar too large for its frame draws nothing.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/globals.h"
#include "book/print/print_private.h"
#include "platform/res/resource.h"
#include "platform/base/byteio.h"

namespace {

constexpr uint32_t kMonths = 12;
constexpr int32_t kWeekdays = 7, kWeeks = 6;
constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kStrCalendarNames = 1950, kStrNoteNames = 1990;
constexpr size_t kNameBuffer = 512;
constexpr size_t kDayNameSize = 17; // at most 16 characters
constexpr size_t kTitleSize = 64;
constexpr size_t kDateBytes = 8;
constexpr int32_t kCalendarObject = STATIC_CALENDAR;
constexpr int32_t kNoteObject = STATIC_NOTELINES;

bool Aborted(PPRINTDEF print) { return print->bAbort != 0; }

// A date value kept in a frame's text: year (16 bits), month, day, hour,
// minute, second, hundredths.
bool FrameDate(const FRAME &frame, DATETIME *date) {
    if (!frame.pText || frame.cbText < static_cast<int32_t>(kDateBytes))
        return false;
    const auto *b = reinterpret_cast<const uint8_t *>(frame.pText);
    DATETIME d{kst::LoadLE16(b), b[2], b[3], b[4], b[5], b[6], b[7]};
    if (!PlIsDateValid(&d))
        return false;
    *date = d;
    return true;
}

DATETIME Today() {
    DATETIME d{};
    PlGetNow(&d);
    return d;
}

DATETIME FirstOfMonth(DATETIME d) {
    d.day = 1;
    d.hour = d.minute = d.second = d.hundredths = 0;
    return d;
}

DATETIME AddMonths(DATETIME d, int32_t months) {
    PlAddToDate(&d, 0, months, 0, 0, 0, 0, 0);
    return d;
}

int32_t MonthsOf(uint32_t arrangement) {
    switch (arrangement) {
    case CALENDAR_YEAR_3X4:
    case CALENDAR_YEAR_ROW:
        return kMonths;
    case CALENDAR_THREE_MONTHS:
        return 3;
    default:
        return 1;
    }
}

// The locale's first day of the week, 0 Sunday.
int32_t FirstWeekday() {
    PLINTLSETTINGS s{};
    PlGetIntlSettings(&s);
    return (s.firstWeekday + 1) % kWeekdays; // the locale counts from Monday
}

bool IsWeekendDay(int32_t weekday) { return weekday == 0 || weekday == 6; }

struct Range {
    DATETIME from, to; // from after to: nothing is highlighted
};

Range Highlight(PPRINTDEF print) {
    if (PlIsDateValid(&print->dtRangeFrom) && PlIsDateValid(&print->dtRangeTo))
        return Range{print->dtRangeFrom, print->dtRangeTo};
    Range r;
    PlGetLatestDate(&r.from);
    PlGetEarliestDate(&r.to);
    return r;
}

bool InRange(const Range &r, const DATETIME &d) {
    return PlCompareDays(&r.from, &d) <= 0 && PlCompareDays(&d, &r.to) <= 0;
}

bool SameMonth(const DATETIME &a, const DATETIME &b) { return a.year == b.year && a.month == b.month; }

// The three parts of one month: title, weekday row and day grid.
struct Measures {
    int32_t titleWidth = 0, titleHeight = 0;
    int32_t weekWidth = 0, weekHeight = 0;
    int32_t cellWidth = 0, cellHeight = 0;
    int32_t Width() const { return std::max({titleWidth, weekWidth, kWeekdays * cellWidth}); }
    int32_t Height() const { return titleHeight + weekHeight + kWeeks * cellHeight; }
};

HFONT CalendarFont(PPRINTDEF print, uint32_t element) {
    return PrintCreateElementFont(element, kCalendarObject, ELEMENT_SUBKEY_STATIC, print);
}

bool MonthTitle(const DATETIME &month, char *title) {
    return PlFormatDate(&month, title, "MMMM yyyy", 0, kTitleSize) != nullptr;
}

bool Measure(PPRINTDEF print, const DATETIME &date, int32_t months, Measures *m) {
    HFONT other = CalendarFont(print, ELEMENT_CAL_TITLE), own = CalendarFont(print, ELEMENT_CAL_TITLE_HI);
    if (!other || !own)
        return false;
    DATETIME first = AddMonths(FirstOfMonth(date), -(months / 2));
    for (int32_t i = 0; i <= months; ++i) {
        DATETIME month = AddMonths(first, i);
        char title[kTitleSize];
        SIZE size;
        if (!MonthTitle(month, title) || !MeasureText(print, SameMonth(month, date) ? own : other, title, -1, &size))
            return false;
        m->titleWidth = std::max<int32_t>(m->titleWidth, size.cx);
    }
    m->titleHeight = std::max(PrintGetFontSpacing(other, print), PrintGetFontSpacing(own, print));
    for (uint32_t e : {ELEMENT_CAL_WORKDAY, ELEMENT_CAL_WEEKEND}) {
        HFONT f = CalendarFont(print, e);
        if (!f)
            return false;
        m->weekHeight = std::max(m->weekHeight, PrintGetFontSpacing(f, print));
        m->weekWidth = std::max(m->weekWidth, PrintGetFontMaxCharWidth(f, print));
        // A column is as wide as the widest weekday name with a space, so
        // that neighbouring names never run together.
        for (int32_t day = 0; day < kWeekdays; ++day) {
            char name[kDayNameSize] = "";
            PlGetWeekdayName(day, TRUE, name, sizeof name);
            std::string spaced = std::string(name) + " ";
            SIZE size;
            if (!MeasureText(print, f, spaced.c_str(), -1, &size))
                return false;
            m->cellWidth = std::max<int32_t>(m->cellWidth, size.cx);
        }
    }
    for (uint32_t e : {ELEMENT_CAL_DAY, ELEMENT_CAL_DAY_WEEKEND, ELEMENT_CAL_DAY_HI}) {
        HFONT f = CalendarFont(print, e);
        SIZE size;
        if (!f || !MeasureText(print, f, " 00 ", -1, &size))
            return false;
        m->cellWidth = std::max<int32_t>(m->cellWidth, size.cx);
        m->cellHeight = std::max(m->cellHeight, PrintGetFontSpacing(f, print));
    }
    return true;
}

// Fills a cell with an element's brush and writes text centred in its font
// and colours (no text: the cell alone).
bool Cell(PPRINTDEF print, uint32_t element, const RECT &r, LPCSTR text) {
    if (!FillWithElement(print, element, kCalendarObject, ELEMENT_SUBKEY_STATIC, r))
        return false;
    return !text || DrawElementLine(print, element, kCalendarObject, ELEMENT_SUBKEY_STATIC, text, r, kCentred);
}

struct DayWalk {
    PPRINTDEF print;
    Range range;
    DATETIME month;
    int32_t cellWidth, cellHeight;
    RECT grid;
};

BOOL RepMonthCalendarDayPrint(const DATETIME &day, int32_t column, int32_t row, DayWalk *w) {
    bool own = SameMonth(day, w->month);
    uint32_t element = own && InRange(w->range, day) ? ELEMENT_CAL_DAY_HI
                       : PlIsWeekend(&day)           ? ELEMENT_CAL_DAY_WEEKEND
                                                     : ELEMENT_CAL_DAY;
    int32_t x = w->grid.left + column * w->cellWidth, y = w->grid.top + row * w->cellHeight;
    std::string number = std::to_string(day.day);
    return Cell(w->print, element, RECT{x, y, x + w->cellWidth, y + w->cellHeight}, own ? number.c_str() : nullptr);
}

// One month with its top left at (x, y) of the page.
bool DrawMonth(PPRINTDEF print, const DATETIME &month, int32_t x, int32_t y, const Measures &m, const Range &range) {
    HDC dc = print->hdcDraw;
    int32_t w = std::max({m.titleWidth, m.weekWidth, kWeekdays * m.cellWidth});
    int32_t ht = m.titleHeight, hw = m.weekHeight, hd = kWeeks * m.cellHeight;
    DATETIME first = FirstOfMonth(month);
    // The range covers the month's first day or begins inside the month.
    bool reached =
        InRange(range, first) || (SameMonth(range.from, first) && PlCompareDays(&range.from, &range.to) <= 0);
    char title[kTitleSize];
    if (!MonthTitle(first, title) ||
        !Cell(print, reached ? ELEMENT_CAL_TITLE_HI : ELEMENT_CAL_TITLE, RECT{x, y, x + w, y + ht}, title))
        return false;
    if (Aborted(print))
        return true;
    int32_t firstWeekday = FirstWeekday(), cell = w / kWeekdays;
    for (int32_t i = 0; i < kWeekdays; ++i) {
        int32_t weekday = (firstWeekday + i) % kWeekdays;
        char name[kDayNameSize] = "";
        PlGetWeekdayName(weekday, TRUE, name, sizeof name);
        uint32_t element = IsWeekendDay(weekday) ? ELEMENT_CAL_WEEKEND : ELEMENT_CAL_WORKDAY;
        RECT r{x + i * cell, y + ht, x + (i + 1) * cell, y + ht + hw};
        if (!Cell(print, element, r, name))
            return false;
    }
    if (Aborted(print))
        return true;
    DayWalk walk{print, range, first, cell, hd / kWeeks, RECT{x, y + ht + hw, x + w, y + ht + hw + hd}};
    int32_t lead = (PlGetWeekday(&first) - firstWeekday + kWeekdays) % kWeekdays;
    for (int32_t i = 0; i < kWeekdays * kWeeks; ++i) {
        DATETIME day = first;
        PlAddToDate(&day, 0, 0, i - lead, 0, 0, 0, 0);
        if (!RepMonthCalendarDayPrint(day, i % kWeekdays, i / kWeekdays, &walk))
            return false;
        if (Aborted(print))
            return true;
    }
    HBRUSH lines = PrintCreateElementBrush(ELEMENT_CAL_WEEKLINES, kCalendarObject, ELEMENT_SUBKEY_STATIC, print);
    for (int32_t i = 1; i < kWeeks; ++i)
        if (!PrintDrawStyledHLine(dc, x, x + w, walk.grid.top + i * (hd / kWeeks), lines, print, PRINT_LINE_DOTTED))
            return false;
    PrintDeleteBrush(lines, print);
    RECT box{x, y, x + w, y + ht + hw + hd};
    RepDrawFrameBorder(dc, &box, BORDER_SINGLE, print);
    HBRUSH border = PrintCreateElementBrush(ELEMENT_FRAME_BORDER, ELEMENT_OBJECT_PAGE, 0, print);
    bool ok =
        PrintDrawHLine(dc, x, x + w, y + ht, border, print) && PrintDrawHLine(dc, x, x + w, y + ht + hw, border, print);
    PrintDeleteBrush(border, print);
    return ok;
}

DATETIME CalendarDate(PPRINTDEF print, const FRAME &frame, bool useRange) {
    DATETIME date;
    if (FrameDate(frame, &date))
        return date;
    if (useRange && PlIsDateValid(&print->dtRangeFrom))
        return print->dtRangeFrom;
    return Today();
}

bool DrawCalendar(PPRINTDEF print, const FRAME &frame, const RECT &rect) {
    if (!print->dwLayoutOption5)
        return true;
    int32_t months = MonthsOf(frame.dwFrameId);
    DATETIME date = CalendarDate(print, frame, true);
    Measures m;
    if (!Measure(print, date, months, &m))
        return false;
    int32_t widest = m.Width();
    int32_t W = widest + widest % kWeekdays, H = m.Height();
    PDISPATCHERINFO d = print->pDispatcher;
    int32_t gx = d ? d->cxThickLine : 0, gy = d ? d->cyThickLine : 0;
    int32_t RW = rect.right - rect.left, RH = rect.bottom - rect.top;
    DATETIME january = FirstOfMonth(date);
    january.month = 1;
    struct Place {
        DATETIME month;
        int32_t x, y;
    };
    std::vector<Place> places;
    switch (frame.dwFrameId) {
    case CALENDAR_YEAR_3X4: {
        int32_t x0 = (RW - 3 * W - 2 * gx) / 2, y0 = (RH - 4 * H - 3 * gy) / 2;
        if (x0 < 0 || y0 < 0)
            return true;
        for (uint32_t i = 0; i < kMonths; ++i)
            places.push_back({AddMonths(january, static_cast<int32_t>(i)), x0 + static_cast<int32_t>(i % 3) * (W + gx),
                              y0 + static_cast<int32_t>(i / 3) * (H + gy)});
        break;
    }
    case CALENDAR_YEAR_ROW: {
        int32_t x0 = (RW - 12 * W - 11 * gx) / 2, y0 = (RH - H) / 2;
        if (x0 < -3 * gx || y0 < -3 * gy)
            return true;
        for (uint32_t i = 0; i < kMonths; ++i)
            places.push_back(
                {AddMonths(january, static_cast<int32_t>(i)), x0 + static_cast<int32_t>(i) * (W + gx), y0});
        break;
    }
    case CALENDAR_THREE_MONTHS: {
        int32_t x0 = (RW - 3 * W - 8 * gx) / 2, y0 = (RH - H) / 2;
        if (x0 < 0 || y0 < 0)
            return true;
        for (int32_t i = 0; i < 3; ++i)
            places.push_back({AddMonths(FirstOfMonth(date), i - 1), x0 + i * (W + 4 * gx), y0});
        break;
    }
    default: {
        int32_t x0 = (RW - W) / 2, y0 = (RH - H) / 2;
        if (x0 < 0 || y0 < 0)
            return true;
        places.push_back({FirstOfMonth(date), x0, y0});
        break;
    }
    }
    Range range = Highlight(print);
    for (const Place &p : places) {
        if (Aborted(print))
            return true;
        if (!DrawMonth(print, p.month, rect.left + p.x, rect.top + p.y, m, range))
            return false;
    }
    return true;
}

bool DrawNoteLines(PPRINTDEF print, const RECT &rect) {
    HDC dc = print->hdcDraw;
    RECT r = rect;
    char title[sizeof(ELEMENT::szText)];
    if (PrintGetElementText(ELEMENT_NOTE_TITLE, kNoteObject, ELEMENT_SUBKEY_STATIC, title, print)) {
        HFONT font = PrintCreateElementFont(ELEMENT_NOTE_TITLE, kNoteObject, ELEMENT_SUBKEY_STATIC, print);
        if (!font ||
            !DrawElementLine(print, ELEMENT_NOTE_TITLE, kNoteObject, ELEMENT_SUBKEY_STATIC, title, r, DT_SINGLELINE))
            return false;
        r.top += PrintGetFontSpacing(font, print);
    }
    HFONT barFont = PrintCreateElementFont(ELEMENT_NOTE_BAR, kNoteObject, ELEMENT_SUBKEY_STATIC, print);
    if (!barFont)
        return false;
    RECT bar{r.left, r.top, r.right, r.top + PrintGetFontSpacing(barFont, print)};
    HBRUSH border = PrintCreateElementBrush(ELEMENT_FRAME_BORDER, ELEMENT_OBJECT_PAGE, 0, print);
    bool ok = FillWithElement(print, ELEMENT_NOTE_BAR, kNoteObject, ELEMENT_SUBKEY_STATIC, bar) &&
              PrintFrameRect(dc, &bar, border, print);
    PrintDeleteBrush(border, print);
    if (!ok)
        return false;
    r.top = bar.bottom;
    HFONT lineFont = PrintCreateElementFont(ELEMENT_NOTE_LINES, kNoteObject, ELEMENT_SUBKEY_STATIC, print);
    int32_t p = lineFont ? PrintGetFontSpacing(lineFont, print) : 0;
    if (p <= 0)
        return false;
    HBRUSH lines = PrintCreateElementBrush(ELEMENT_NOTE_LINES, kNoteObject, ELEMENT_SUBKEY_STATIC, print);
    for (int32_t y = r.top + p; y < r.bottom && ok && !Aborted(print); y += p)
        ok = PrintDrawStyledHLine(dc, r.left, r.right, y, lines, print, PRINT_LINE_DOTTED) != 0;
    PrintDeleteBrush(lines, print);
    return ok;
}

int32_t LoadNames(PELEMENTLIST list, UINT first, int32_t count) {
    auto *entries = static_cast<PELEMENTLISTENTRY>(PrintAlloc(sizeof(ELEMENTLISTENTRY) * static_cast<size_t>(count)));
    if (!entries)
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        char name[kNameBuffer];
        UINT id = first + static_cast<UINT>(i);
        int n = LoadStringA(g.hResources, id, name, sizeof name);
        entries[i].nElement = i;
        entries[i].pszName = n > 0 ? static_cast<LPSTR>(PrintAlloc(static_cast<size_t>(n) + 1)) : nullptr;
        if (!entries[i].pszName) {
            if (n <= 0)
                PlReportError(kErrString, static_cast<uint32_t>(id));
            for (int32_t j = 0; j < i; ++j)
                PrintFree(entries[j].pszName);
            PrintFree(entries);
            return 0;
        }
        std::memcpy(entries[i].pszName, name, static_cast<size_t>(n) + 1);
    }
    list->nEntries = count;
    list->pEntries = entries;
    return 1;
}

int32_t FlushNames(PELEMENTLIST list) {
    for (int32_t i = 0; list->pEntries && i < list->nEntries; ++i)
        PrintFree(list->pEntries[i].pszName);
    PrintFree(list->pEntries);
    list->pEntries = nullptr;
    list->nEntries = 0;
    return 1;
}

} // namespace

int32_t RepDrawStaticFrame(HWND, PDISPATCHERINFO dispatcher, PFRAME frame, const RECT *rect) {
    PPRINTDEF print = dispatcher ? dispatcher->pPrintDef : nullptr;
    if (!print || !frame || !rect)
        return PlReportError(kErrFailed);
    HDC dc = print->hdcDraw;
    if (frame->wBorder != BORDER_NONE) {
        RepDrawFrameBorder(dc, rect, frame->wBorder, print);
        int32_t w = 2 * PrintGetLineWidth(print), h = 2 * PrintGetLineHeight(print);
        print->rcFrame =
            RECT{print->rcFrame.left + w, print->rcFrame.top + h, print->rcFrame.right - w, print->rcFrame.bottom - h};
    }
    switch (frame->dwObjectId) {
    case STATIC_NOTHING:
    case STATIC_NOTHING2:
        return 1;
    case STATIC_BLACK:
        return PrintFillRect(dc, rect, HBRUSH(), print);
    case STATIC_BORDER:
        return RepDrawFrameBorder(dc, rect, BORDER_SINGLE, print);
    case STATIC_SHADOW:
        return RepDrawFrameBorder(dc, rect, BORDER_SHADOW, print);
    case STATIC_CALENDAR:
        return DrawCalendar(print, *frame, *rect) ? 1 : 0;
    case STATIC_NOTELINES:
        return DrawNoteLines(print, *rect) ? 1 : 0;
    default:
        return PlReportError(kErrFailed);
    }
}

int32_t GetStaticCalendarHeight(PPRINTDEF print, PFRAME frame) {
    Measures m;
    if (!print || !frame || !Measure(print, CalendarDate(print, *frame, false), MonthsOf(frame->dwFrameId), &m))
        return 0;
    return m.Height();
}

int32_t GetStaticCalendarWidth(PPRINTDEF print, PFRAME frame) {
    Measures m;
    if (!print || !frame || !Measure(print, CalendarDate(print, *frame, false), MonthsOf(frame->dwFrameId), &m))
        return 0;
    return m.Width();
}

int32_t PE_LoadMonthCalendarElementList(PELEMENTLIST list) {
    return list ? LoadNames(list, kStrCalendarNames, ELEMENT_CAL_COUNT) : 0;
}
int32_t PE_FlushMonthCalendarElementList(PELEMENTLIST list) { return list ? FlushNames(list) : 1; }
int32_t PE_LoadVelumElementList(PELEMENTLIST list) {
    return list ? LoadNames(list, kStrNoteNames, ELEMENT_NOTE_COUNT) : 0;
}
int32_t PE_FlushVelumElementList(PELEMENTLIST list) { return list ? FlushNames(list) : 1; }
