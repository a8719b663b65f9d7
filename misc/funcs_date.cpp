// Function library: date and time functions, on the calendar and clock of
// values.cpp (day numbers from 1 January of year 1, weekday = day number
// modulo 7 with 0 Sunday, times in hundredths of a second).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "misc/exprplat.h"
#include "misc/funcs.h"
#include "misc/values.h"

namespace kx {

namespace {

const uint32_t kDaysBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// A number argument limited to `limit` and truncated; a negative value reads
// as unsigned (and so fails the calendar checks).
uint32_t Part(double d, double limit) {
    if (std::isnan(d))
        return 0;
    if (d > limit)
        d = limit;
    double t = std::trunc(d);
    if (t < -2147483648.0)
        t = -2147483648.0;
    return static_cast<uint32_t>(static_cast<int64_t>(t));
}

// The date argument i, split; false when blank or invalid.
struct Ymd {
    uint32_t y = 0, m = 0, d = 0, date = 0;
    bool blank = false, ok = false;
};
Ymd DateArg(int32_t argc, int32_t i) {
    Ymd r;
    StackValue *sv = ToDateValue(Arg(argc, i));
    r.blank = sv->blank != 0;
    if (!r.blank) {
        r.date = sv->v.u32;
        r.ok = SplitDate(r.date, &r.y, &r.m, &r.d) == 0;
    }
    return r;
}

uint32_t DayOfYear(const Ymd &v) { return kDaysBefore[v.m - 1] + v.d + (IsLeapYear(v.y) && v.m > 2 ? 1 : 0); }

// 11: month, day, year.
void FnDate(int32_t argc, void *) {
    StackValue *m = ToNumber(Arg(argc, 0)), *d = ToNumber(Arg(argc, 1)), *y = ToNumber(Arg(argc, 2));
    const bool blank = m->blank || d->blank;
    uint32_t mm = Part(m->v.num, 3000), dd = Part(d->v.num, 3000), yy = y->blank ? 0 : Part(y->v.num, 30000);
    StackValue *r = ResultEntry(argc);
    uint32_t date = blank ? EXPR_BLANK_DATE : MakeDate(yy, mm, dd);
    if (date == EXPR_BLANK_DATE)
        SetBlankResult(r, EXPR_DATE);
    else
        SetIntegerResult(r, EXPR_DATE, date);
}

// Parts of a date that give a number; `blankValue` < 0: a blank stays blank.
template <typename F> void DatePart(int32_t argc, double blankValue, F f) {
    Ymd v = DateArg(argc, 0);
    StackValue *r = ResultEntry(argc);
    if (v.blank) {
        if (blankValue < 0)
            SetBlankResult(r, EXPR_NUMBER);
        else
            SetNumberResult(r, blankValue);
    } else if (!v.ok) {
        SetBlankResult(r, EXPR_NUMBER);
    } else {
        SetNumberResult(r, f(v));
    }
}

void FnDay(int32_t n, void *) {
    DatePart(n, -1, [](const Ymd &v) { return double(v.d); });
}
void FnDayOfYear(int32_t n, void *) {
    DatePart(n, -1, [](const Ymd &v) { return double(DayOfYear(v)); });
}
void FnMonth(int32_t n, void *) {
    DatePart(n, 0, [](const Ymd &v) { return double(v.m); });
}
void FnYear(int32_t n, void *) {
    DatePart(n, 0, [](const Ymd &v) { return double(v.y); });
}
// 59: weeks begin on Sunday and week 1 holds 1 January.
void FnWeek(int32_t n, void *) {
    DatePart(n, 0, [](const Ymd &v) {
        uint32_t jan1 = MakeDate(v.y, 1, 1);
        return double((DayOfYear(v) + jan1 % 7 - 1) / 7 + 1);
    });
}

// 14: weekday 1 (Sunday) to 7.
void FnDayOfWeek(int32_t argc, void *) {
    StackValue *a = ToDateValue(ResultEntry(argc));
    if (a->blank)
        return SetBlankResult(a, EXPR_NUMBER);
    SetNumberResult(a, a->v.u32 % 7 + 1);
}

// Whether a text reads as a number for the weekday name: digits after any
// non-digits, then only blanks.
bool LooksNumeric(const StackValue *sv) {
    uint32_t i = 0, n = sv->textLength;
    while (i < n && !(sv->text[i] >= '0' && sv->text[i] <= '9'))
        ++i;
    if (i == n)
        return false;
    while (i < n && sv->text[i] >= '0' && sv->text[i] <= '9')
        ++i;
    while (i < n && sv->text[i] == ' ')
        ++i;
    return i == n;
}

void NameResult(int32_t argc, const char *name) {
    StackValue *r = ResultEntry(argc);
    if (!name)
        SetBlankResult(r, EXPR_TEXT);
    else
        SetTextResult(r, name, std::strlen(name));
}

// 13: weekday name of a date, or of a number 1 (Sunday) to 7.
void FnDayName(int32_t argc, void *) {
    StackValue *a = Arg(argc, 0);
    const ExprLocale &l = Loc();
    bool asDate = a->type == EXPR_DATE || (a->type == EXPR_TEXT && !a->blank && !LooksNumeric(a));
    if (asDate) {
        ToDateValue(a);
        return NameResult(argc, a->blank ? nullptr : l.dayNames[a->v.u32 % 7]);
    }
    ToNumber(a);
    uint32_t n = a->blank ? 1 : Part(a->v.num, 10);
    NameResult(argc, n >= 1 && n <= 7 ? l.dayNames[n - 1] : nullptr);
}

// 35: month name of a date, or of a number 1 to 12.
void FnMonthName(int32_t argc, void *) {
    StackValue *a = Arg(argc, 0);
    const ExprLocale &l = Loc();
    if (a->type == EXPR_DATE) {
        uint32_t y, m, d;
        if (a->blank || SplitDate(a->v.u32, &y, &m, &d) != 0)
            return NameResult(argc, nullptr);
        return NameResult(argc, l.monthNames[m - 1]);
    }
    ToNumber(a);
    uint32_t n = a->blank ? 1 : Part(a->v.num, 20);
    NameResult(argc, n >= 1 && n <= 12 ? l.monthNames[n - 1] : nullptr);
}

// 17: date through a date picture.
void FnDateToText(int32_t argc, void *) {
    StackValue *pic = Arg(argc, 1);
    if (pic->type != EXPR_TEXT) {
        ToText(pic);
        KeepArg(argc, 1);
        return;
    }
    StackValue *d = ToDateValue(Arg(argc, 0));
    if (d->blank || pic->blank)
        return SetBlankResult(ResultEntry(argc), EXPR_TEXT);
    std::string out;
    int32_t st = FormatDatePicture(reinterpret_cast<const uint8_t *>(pic->text), pic->textLength, d->v.u32,
                                   pic->textLength + 80u, &out);
    StackValue *r = ResultEntry(argc);
    if (st != 0)
        SetBlankResult(r, EXPR_TEXT);
    else
        SetTextResult(r, out);
}

// Parts of a time; a blank counts as 0.
template <typename F> void TimePart(int32_t argc, F f) {
    StackValue *a = ToTimeValue(ResultEntry(argc));
    SetNumberResult(a, a->blank ? 0.0 : double(f(a->v.u32)));
}
void FnHour(int32_t n, void *) {
    TimePart(n, [](uint32_t t) { return t / 360000; });
}
void FnHundredths(int32_t n, void *) {
    TimePart(n, [](uint32_t t) { return t % 100; });
}
void FnMinute(int32_t n, void *) {
    TimePart(n, [](uint32_t t) { return (t / 6000) % 60; });
}
void FnSecond(int32_t n, void *) {
    TimePart(n, [](uint32_t t) { return (t / 100) % 60; });
}

// 53: hours, minutes, seconds, hundredths. A negative part makes the time
// invalid: the result is blank (not the invalid value -1).
void FnTime(int32_t argc, void *) {
    double v[4];
    bool blank = false;
    for (int32_t i = 0; i < 4; ++i) {
        StackValue *a = ToNumber(Arg(argc, i));
        blank = blank || a->blank;
        v[i] = a->v.num;
    }
    StackValue *r = ResultEntry(argc);
    uint32_t t = blank ? 0xFFFFFFFFu : toTime(Part(v[0], 23), Part(v[1], 59), Part(v[2], 59), Part(v[3], 99));
    if (t == 0xFFFFFFFFu)
        SetBlankResult(r, EXPR_TIME);
    else
        SetIntegerResult(r, EXPR_TIME, t);
}

void FnToday(int32_t argc, void *) {
    StackValue *r = ResultEntry(argc);
    if (!r)
        return;
    uint32_t y, m, d;
    LocalDate(&y, &m, &d);
    uint32_t date = MakeDate(y, m, d);
    if (date == EXPR_BLANK_DATE)
        SetBlankResult(r, EXPR_DATE);
    else
        SetIntegerResult(r, EXPR_DATE, date);
}

void FnNow(int32_t argc, void *) {
    StackValue *r = ResultEntry(argc);
    if (!r)
        return;
    uint32_t h, m, s, ms;
    LocalTime(&h, &m, &s, &ms);
    SetIntegerResult(r, EXPR_TIME, h * 360000 + m * 6000 + s * 100 + ms / 10);
}

// 79: date, separator, style 1 to 17.
void FnDateText(int32_t argc, void *) {
    Ymd v = DateArg(argc, 0);
    StackValue *sepv = ToText(Arg(argc, 1));
    char sep = !sepv->blank && sepv->textLength ? sepv->text[0] : '/';
    StackValue *sv = ToNumber(Arg(argc, 2));
    const double styleNum = sv->blank ? 0 : sv->v.num;
    const int32_t style =
        std::isnan(styleNum) ? 0 : static_cast<int32_t>(std::trunc(std::max(-1.0, std::min(styleNum, 99.0))));
    if (v.blank || !v.ok || style < 1 || style > 17)
        return SetBlankResult(ResultEntry(argc), EXPR_TEXT);
    const ExprLocale &l = Loc();
    const unsigned m = v.m, d = v.d, y = v.y, y2 = v.y % 100;
    const char *ml = l.monthNames[m - 1] ? l.monthNames[m - 1] : "";
    const char *ms = l.monthShortNames[m - 1] ? l.monthShortNames[m - 1] : "";
    const char *dl = l.dayNames[v.date % 7] ? l.dayNames[v.date % 7] : "";
    const char *ds = l.dayShortNames[v.date % 7] ? l.dayShortNames[v.date % 7] : "";
    static const char *const kQuarters[4] = {"1st", "2nd", "3rd", "4th"};
    const unsigned q = (m - 1) / 3 + 1;
    char buf[160];
    switch (style) {
    case 1:
        std::snprintf(buf, sizeof buf, "%u%c%u%c%u", m, sep, d, sep, y2);
        break;
    case 2:
        std::snprintf(buf, sizeof buf, "%u%c%u%c%u", d, sep, m, sep, y2);
        break;
    case 3:
        std::snprintf(buf, sizeof buf, "%u%c%u%c%u", y2, sep, m, sep, d);
        break;
    case 4:
        std::snprintf(buf, sizeof buf, "%u%c%u", m, sep, y2);
        break;
    case 5:
        std::snprintf(buf, sizeof buf, "%u %s, %u", d, ms, y2);
        break;
    case 6:
        std::snprintf(buf, sizeof buf, "%s %u", ml, y);
        break;
    case 7:
        std::snprintf(buf, sizeof buf, "%u %s, %u", d, ml, y);
        break;
    case 8:
        std::snprintf(buf, sizeof buf, "%s %u, %u", ms, d, y);
        break;
    case 9:
        std::snprintf(buf, sizeof buf, "%s %u, %u", ml, d, y);
        break;
    case 10:
        std::snprintf(buf, sizeof buf, "%s, %s %u, %u", ds, ms, d, y);
        break;
    case 11:
        std::snprintf(buf, sizeof buf, "%s, %u %s, %u", ds, d, ms, y);
        break;
    case 12:
        std::snprintf(buf, sizeof buf, "%s, %s %u, %u", dl, ml, d, y);
        break;
    case 13:
        std::snprintf(buf, sizeof buf, "%s, %u %s, %u", dl, d, ml, y);
        break;
    case 14:
        std::snprintf(buf, sizeof buf, "Q%u %u", q, y);
        break;
    case 15:
        std::snprintf(buf, sizeof buf, "%s Quarter, %u", kQuarters[q - 1], y);
        break;
    case 16:
        std::snprintf(buf, sizeof buf, "%u %s %u", d, ml, y);
        break;
    default:
        std::snprintf(buf, sizeof buf, "%s, %u %s %u", dl, d, ml, y);
        break;
    }
    SetTextResult(ResultEntry(argc), buf, std::strlen(buf));
}

// 80: time, hour form, 24-hour flag, morning text, afternoon text,
// separator [, hundredths separator].
void FnTimeText(int32_t argc, void *) {
    if (argc != 6 && argc != 7)
        return SetBlankResult(ResultEntry(argc), EXPR_TEXT);
    StackValue *t = ToTimeValue(Arg(argc, 0));
    StackValue *form = ToNumber(Arg(argc, 1));
    StackValue *flag = ToNumber(Arg(argc, 2));
    std::string am, pm;
    bool amBlank, pmBlank;
    {
        StackValue *a = ToText(Arg(argc, 3));
        amBlank = a->blank;
        am = TextOfEntry(a);
        StackValue *p = ToText(Arg(argc, 4));
        pmBlank = p->blank;
        pm = TextOfEntry(p);
    }
    StackValue *s6 = ToText(Arg(argc, 5));
    char sep = !s6->blank && s6->textLength ? s6->text[0] : '/';
    char hsep = Loc().decimalSeparator;
    if (argc == 7) {
        StackValue *s7 = ToText(Arg(argc, 6));
        if (!s7->blank && s7->textLength)
            hsep = s7->text[0];
    }
    const double f = form->blank ? 0 : form->v.num;
    const int32_t fm = std::isnan(f) ? 0 : static_cast<int32_t>(std::trunc(std::max(-100.0, std::min(f, 100.0))));
    const int32_t detail = fm < 0 ? -fm : fm;
    if (t->blank || detail < 1 || detail > 4)
        return SetBlankResult(ResultEntry(argc), EXPR_TEXT);
    uint32_t h, m, s, hs;
    SplitTime(t->v.u32, &h, &m, &s, &hs);
    const bool h24 = !flag->blank && flag->v.num != 0;
    const std::string *suffix = nullptr;
    bool suffixBlank = true;
    if (h24) {
        suffix = &pm, suffixBlank = pmBlank;
    } else if (h == 0) {
        h = 12, suffix = &am, suffixBlank = amBlank;
    } else if (h < 12) {
        suffix = &am, suffixBlank = amBlank;
    } else {
        if (h > 12)
            h -= 12;
        suffix = &pm, suffixBlank = pmBlank;
    }
    char hours[16], buf[96];
    std::snprintf(hours, sizeof hours, fm < 0 ? "%02u" : "%u", h);
    switch (detail) {
    case 1:
        std::snprintf(buf, sizeof buf, "%s%c%02u%c%02u%c%02u", hours, sep, m, sep, s, hsep, hs);
        break;
    case 2:
        std::snprintf(buf, sizeof buf, "%s%c%02u%c%02u", hours, sep, m, sep, s);
        break;
    case 3:
        std::snprintf(buf, sizeof buf, "%s%c%02u", hours, sep, m);
        break;
    default:
        std::snprintf(buf, sizeof buf, "%s", hours);
        break;
    }
    std::string out = buf;
    if (!suffixBlank)
        out += *suffix;
    SetTextResult(ResultEntry(argc), out);
}

const bool kRegistered = [] {
    RegisterFunction(11, FnDate);
    RegisterFunction(12, FnDay);
    RegisterFunction(13, FnDayName);
    RegisterFunction(14, FnDayOfWeek);
    RegisterFunction(15, FnDayOfYear);
    RegisterFunction(17, FnDateToText);
    RegisterFunction(21, FnHour);
    RegisterFunction(22, FnHundredths);
    RegisterFunction(32, FnMinute);
    RegisterFunction(34, FnMonth);
    RegisterFunction(35, FnMonthName);
    RegisterFunction(46, FnSecond);
    RegisterFunction(53, FnTime);
    RegisterFunction(54, FnToday);
    RegisterFunction(59, FnWeek);
    RegisterFunction(60, FnYear);
    RegisterFunction(78, FnNow);
    RegisterFunction(79, FnDateText);
    RegisterFunction(80, FnTimeText);
    return true;
}();

} // namespace

} // namespace kx
