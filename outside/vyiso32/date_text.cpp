// Dates as text: formatting by picture or style, names of days and months,
// and the parser.
//
// Parse grammar (blanks around any part are skipped):
//   date  := number sep number sep number      in the locale's order
//   sep   := "/" | "-" | "." | the locale's date separator
//   time  := hours ":" minutes [":" seconds] [am | pm]
//   text  := date [time]
// A year of one or two digits is placed by the two-digit-year range
// (HKEY_CURRENT_USER "Software\Zorva\Y2K" "Range", 80 when missing): below
// the range it is 20yy, else 19yy.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "outside/vyiso32/dates_private.h"
#include "outside/vyiso32/state.h"
#include "vyiso32/vyiso32_paint.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/registry.h"

using namespace vyiso;

namespace {

constexpr char kY2kKey[] = "Software\\Zorva\\Y2K";
constexpr char kY2kValue[] = "Range";
constexpr uint32_t kDefaultY2kRange = 80;
constexpr uint32_t kFormatSize = 256;
constexpr uint32_t kMaxDigits = 5;

const char *const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char *const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

thread_local char tFormatted[kFormatSize];

std::string Picture(uint32_t style) {
    const PLINTLSETTINGS &s = Intl();
    char shortDate[64], longDate[64];
    GetProfileStringA("intl", "sShortDate", "M/d/yyyy", shortDate, sizeof shortDate);
    GetProfileStringA("intl", "sLongDate", "dddd, MMMM d, yyyy", longDate, sizeof longDate);
    std::string time = s.clockFormat ? "HH:mm" : "h:mm tt";
    switch (style) {
    case PL_FORMAT_LONG_DATE:
        return longDate;
    case PL_FORMAT_TIME:
        return time;
    case PL_FORMAT_SHORT_DATE_TIME:
        return std::string(shortDate) + " " + time;
    case PL_FORMAT_MONTH_YEAR:
        return "MMMM yyyy";
    case PL_FORMAT_TIME_NO_DESIGNATOR:
        return s.clockFormat ? "HH:mm" : "h:mm";
    case PL_FORMAT_DESIGNATOR:
        return s.clockFormat ? "" : "tt";
    default:
        return shortDate;
    }
}

// Appends one picture element (a run of the same letter).
void Element(std::string *out, const DATETIME &d, char letter, size_t run) {
    char num[16];
    auto two = [&](unsigned v, bool pad) {
        snprintf(num, sizeof num, pad ? "%02u" : "%u", v);
        *out += num;
    };
    switch (letter) {
    case 'd':
        if (run >= 3)
            *out += run == 3 ? std::string(kDayNames[Weekday(d)], 3) : kDayNames[Weekday(d)];
        else
            two(d.day, run == 2);
        break;
    case 'M':
        if (run >= 3)
            *out += run == 3 ? std::string(kMonthNames[d.month - 1], 3) : kMonthNames[d.month - 1];
        else
            two(d.month, run == 2);
        break;
    case 'y':
        if (run <= 2)
            two(d.year % 100, true);
        else {
            snprintf(num, sizeof num, "%04u", static_cast<unsigned>(d.year));
            *out += num;
        }
        break;
    case 'h':
        two(d.hour % 12 ? d.hour % 12 : 12, run >= 2);
        break;
    case 'H':
        two(d.hour, run >= 2);
        break;
    case 'm':
        two(d.minute, run >= 2);
        break;
    case 's':
        two(d.second, run >= 2);
        break;
    case 't':
        *out += d.hour < 12 ? Intl().am : Intl().pm;
        break;
    default:
        out->append(run, letter);
    }
}

std::string Format(const DATETIME &d, const std::string &picture) {
    std::string out;
    for (size_t i = 0; i < picture.size();) {
        char c = picture[i];
        if (c == '\'') {
            size_t end = picture.find('\'', i + 1);
            out += picture.substr(i + 1, (end == std::string::npos ? picture.size() : end) - i - 1);
            i = end == std::string::npos ? picture.size() : end + 1;
            continue;
        }
        size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c)
            ++run;
        if (strchr("dMyhHmst", c))
            Element(&out, d, c, run);
        else
            out.append(run, c);
        i += run;
    }
    return out;
}

uint32_t Y2kRange() {
    HKEY k;
    DWORD v = kDefaultY2kRange;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kY2kKey, 0, KEY_READ, &k) == ERROR_SUCCESS) {
        DWORD size = sizeof v, type = 0, got = 0;
        if (RegQueryValueExA(k, kY2kValue, nullptr, &type, reinterpret_cast<BYTE *>(&got), &size) == ERROR_SUCCESS &&
            type == REG_DWORD && size == sizeof got && got < 100)
            v = got;
        RegCloseKey(k);
    }
    return v;
}

struct Cursor {
    const char *p;
    void Blanks() {
        while (*p == ' ' || *p == '\t')
            ++p;
    }
    // A number of at most kMaxDigits digits; its digit count in *digits.
    bool Number(uint32_t *v, uint32_t *digits) {
        Blanks();
        uint32_t n = 0, count = 0;
        while (isdigit(static_cast<unsigned char>(*p))) {
            if (++count > kMaxDigits)
                return false;
            n = n * 10 + static_cast<uint32_t>(*p++ - '0');
        }
        *v = n;
        if (digits)
            *digits = count;
        return count > 0;
    }
    bool Sep(char dateSep) {
        Blanks();
        if (*p == '/' || *p == '-' || *p == '.' || (dateSep && *p == dateSep)) {
            ++p;
            return true;
        }
        return false;
    }
    bool Word(const char *w) {
        Blanks();
        size_t n = strlen(w);
        if (n && PrefixNoCase(p, w, n)) {
            p += n;
            return true;
        }
        return false;
    }
    static bool PrefixNoCase(const char *a, const char *b, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (!a[i] || tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }
};

} // namespace

LPSTR PlFormatDate(const DATETIME *date, LPSTR buffer, LPCSTR picture, uint32_t style, uint32_t size) {
    if (!date)
        return PlReportError(PL_ERROR_INTERNAL), nullptr;
    std::string text;
    if (!IsNoDate(*date)) {
        if (!Valid(*date))
            return PlReportError(PL_ERROR_INTERNAL), nullptr;
        text = Format(*date, picture ? std::string(picture) : Picture(style));
    }
    char *out = buffer ? buffer : tFormatted;
    uint32_t room = buffer ? size : kFormatSize;
    if (!CopyText(text.c_str(), out, room)) {
        PlReportError(PL_ERROR_TOO_LONG, room);
        return nullptr;
    }
    return out;
}

BOOL PlParseDate(LPCSTR text, DATETIME *date, uint32_t flags) {
    if (!text || !date)
        return PlReportError(PL_ERROR_INTERNAL);
    const PLINTLSETTINGS &s = Intl();
    Cursor c{text};
    uint32_t n[3], digits[3];
    for (int i = 0; i < 3; ++i) {
        if ((i > 0 && !c.Sep(s.dateSeparator[0])) || !c.Number(&n[i], &digits[i]))
            return FALSE;
    }
    uint32_t y, m, d, yDigits;
    switch (s.dateOrder) {
    case 1:
        d = n[0], m = n[1], y = n[2], yDigits = digits[2];
        break;
    case 2:
        y = n[0], m = n[1], d = n[2], yDigits = digits[0];
        break;
    default:
        m = n[0], d = n[1], y = n[2], yDigits = digits[2];
    }
    if (yDigits <= 2)
        y += y < Y2kRange() ? 2000 : 1900;
    DATETIME out{static_cast<uint16_t>(y > 0xffff ? 0 : y),
                 static_cast<uint8_t>(m > 0xff ? 0 : m),
                 static_cast<uint8_t>(d > 0xff ? 0 : d),
                 0,
                 0,
                 0,
                 0};
    c.Blanks();
    if (*c.p && !(flags & PL_PARSE_DATE_ONLY)) {
        uint32_t h, mi, sec = 0;
        if (!c.Number(&h, nullptr) || *c.p != ':')
            return FALSE;
        ++c.p;
        if (!c.Number(&mi, nullptr))
            return FALSE;
        if (*c.p == ':') {
            ++c.p;
            if (!c.Number(&sec, nullptr))
                return FALSE;
        }
        bool pm = c.Word(s.pm) || c.Word("PM");
        bool am = !pm && (c.Word(s.am) || c.Word("AM"));
        if (am || pm) {
            if (h < 1 || h > 12)
                return FALSE;
            h = h % 12 + (pm ? 12 : 0);
        }
        if (h > 23 || mi > 59 || sec > 59)
            return FALSE;
        out.hour = static_cast<uint8_t>(h);
        out.minute = static_cast<uint8_t>(mi);
        out.second = static_cast<uint8_t>(sec);
    }
    c.Blanks();
    if (*c.p || !Valid(out))
        return FALSE;
    *date = out;
    return TRUE;
}

int32_t PlGetWeekdayName(int32_t weekday, BOOL abbreviated, LPSTR buffer, uint32_t size) {
    if (weekday < 0 || weekday > 6)
        return PlReportError(PL_ERROR_INTERNAL), -1;
    std::string name = abbreviated ? std::string(kDayNames[weekday], 3) : kDayNames[weekday];
    if (!CopyText(name.c_str(), buffer, size))
        return PlReportError(PL_ERROR_TOO_LONG, size), -1;
    return static_cast<int32_t>(name.size());
}

int32_t PlGetMonthName(int32_t month, BOOL abbreviated, LPSTR buffer, uint32_t size) {
    if (month < 1 || month > 12)
        return PlReportError(PL_ERROR_INTERNAL), -1;
    std::string name = abbreviated ? std::string(kMonthNames[month - 1], 3) : kMonthNames[month - 1];
    if (!CopyText(name.c_str(), buffer, size))
        return PlReportError(PL_ERROR_TOO_LONG, size), -1;
    return static_cast<int32_t>(name.size());
}
