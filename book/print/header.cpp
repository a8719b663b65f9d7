// Header and footer texts: a template of at most 100 characters with &
// codes, expanded into a left, a centre and a right part of at most 255
// characters each (a code whose text would pass that is dropped, the rest
// kept). The current date and time are read once per expansion.
//
// Codes: &l &c &r move to a part; &D &X &J the print range (short, long,
// long in date style 2); &E today; &T and &a now in date styles 0x20 and
// 0x40; &M.. &MMMMM, &d.. &ddd, &y.. &yyyyy, &h &hh &hhh, &m.. &mmm
// pictures of now; &p the page number; &s the divider's name; &f the
// book's file name; &k the layout's name; &z its paper's; &e &q &H the
// print definition's captions; &v string 29; & and any other character
// that character.
#include <cstdio>
#include <cstring>
#include <string>

#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/section.h"
#include "alm32b/tables.h"
#include "book/print/print_private.h"
#include "platform/res/resource.h"
#include "vyback32/vyback32.h"

namespace {

constexpr size_t kPartMax = 255;
constexpr size_t kDateSize = 33; // a date formatted by its picture: at most 32 characters
constexpr size_t kTextSize = 256;
constexpr UINT kStrUntitled = 3, kStrVersion = 29;
constexpr UINT kRangeShort = 4111, kRangeLong = 4121;
constexpr uint32_t kStyleLongDate = 1, kStyleToday = 2, kStyleTime = 0x20, kStyleDesignator = 0x40;
constexpr uint32_t kNoStyle = 0xFFFFFFFFu;

struct PictureCode {
    char letter;
    int maxRun;
};
const PictureCode kPictures[] = {{'M', 5}, {'d', 3}, {'y', 5}, {'h', 3}, {'m', 3}};

// Appends a code's text when all of it fits the part.
void AppendText(char *part, const std::string &text) {
    size_t n = std::strlen(part);
    if (!text.empty() && n + text.size() < kTextSize)
        std::memcpy(part + n, text.c_str(), text.size() + 1);
}

bool LoadText(UINT id, std::string *text) {
    char buffer[kTextSize];
    if (LoadStringA(g.hResources, id, buffer, sizeof buffer) <= 0)
        return PlReportError(kErrString, static_cast<uint32_t>(id)) != 0;
    *text = buffer;
    return true;
}

bool FormatDate(const DATETIME &date, LPCSTR picture, uint32_t style, std::string *text) {
    char buffer[kTextSize];
    if (!PlFormatDate(&date, buffer, picture, style, picture ? kDateSize : sizeof buffer))
        return false;
    *text = buffer;
    return true;
}

// The print range: nothing without two valid dates; the first date alone
// for one day; else the two dates joined by a format of the language
// module (short form strings 4111-4119, long form 4121-4129).
bool FormatDateRange(PPRINTDEF print, bool longForm, uint32_t style, std::string *text) {
    text->clear();
    const DATETIME &from = print->dtRangeFrom, &to = print->dtRangeTo;
    if (!PlIsDateValid(&from) || !PlIsDateValid(&to))
        return true;
    if (PlCompareDays(&from, &to) == 0)
        return FormatDate(from, nullptr, style == kNoStyle ? kStyleLongDate : style, text);
    UINT first = longForm ? kRangeLong : kRangeShort;
    if (from.year != to.year)
        first += 6;
    else if (from.month != to.month)
        first += 3;
    std::string firstPicture, lastPicture, join;
    if (!LoadText(first, &firstPicture) || !LoadText(first + 1, &lastPicture) || !LoadText(first + 2, &join))
        return false;
    std::string a, b;
    if (style == kNoStyle
            ? !FormatDate(from, firstPicture.c_str(), 0, &a) || !FormatDate(to, lastPicture.c_str(), 0, &b)
            : !FormatDate(from, nullptr, style, &a) || !FormatDate(to, nullptr, style, &b))
        return false;
    char buffer[kTextSize];
    if (PlFormatText(buffer, sizeof buffer, join.c_str(), a.c_str(), b.c_str()) < 0)
        return false;
    *text = buffer;
    return true;
}

bool DividerName(HWND window, PPRINTDEF print, std::string *text) {
    PSECTIONINST section = print->pDispatcher ? print->pDispatcher->dwSections : nullptr;
    PSECTIONINST divider = section ? BookGetDividerFromSection(window, section) : nullptr;
    const char *name = divider && divider->record
                           ? static_cast<const char *>(RsGetField(divider->record, BOOK_SECTION_FIELD_NAME))
                           : nullptr;
    int32_t size = name ? RsGetFieldSize(divider->record, BOOK_SECTION_FIELD_NAME) : 0;
    if (!name || size <= 0)
        return PlReportError(kErrFailed) != 0;
    *text = std::string(name, strnlen(name, static_cast<size_t>(size)));
    return true;
}

bool BookFileName(HWND window, std::string *text) {
    if (BookIsFileUntitled(window))
        return LoadText(kStrUntitled, text);
    VIRTUALFILE file{};
    char name[RS_PATH_SIZE];
    bool ok = BookGetVirtualFile(window, &file) && RsGetFileFullName(&file, 1, name);
    RsReleaseFileName(&file);
    if (ok)
        *text = name;
    return ok;
}

} // namespace

int32_t RepExpandHeaderString(HWND window, LPCSTR text, PPRINTDEF print, LPSTR left, LPSTR centre, LPSTR right) {
    std::memset(left, 0, kTextSize);
    std::memset(centre, 0, kTextSize);
    std::memset(right, 0, kTextSize);
    if (!text || !print)
        return text ? 0 : 1;
    DATETIME now{};
    PlGetNow(&now);
    char *part = centre;
    for (const char *c = text; *c;) {
        if (*c != '&' || !c[1]) {
            size_t n = std::strlen(part);
            if (*c != '&' && n < kPartMax)
                part[n] = *c;
            ++c;
            continue;
        }
        char code = c[1];
        c += 2;
        std::string t;
        bool ok = true;
        int run = 1;
        for (const PictureCode &p : kPictures) {
            if (p.letter != code)
                continue;
            while (run < p.maxRun && *c == code)
                ++run, ++c;
            std::string picture(code == 'h' ? (run == 2 ? 4 : 3) : run, code);
            ok = FormatDate(now, picture.c_str(), 0, &t);
        }
        switch (code) {
        case 'l':
            part = left;
            break;
        case 'c':
            part = centre;
            break;
        case 'r':
            part = right;
            break;
        case 'D':
        case 'X':
        case 'J':
            ok = FormatDateRange(print, code != 'D', code == 'J' ? kStyleToday : kNoStyle, &t);
            break;
        case 'E':
            ok = FormatDate(now, nullptr, kStyleToday, &t);
            break;
        case 'T':
            ok = FormatDate(now, nullptr, kStyleTime, &t);
            break;
        case 'a':
            ok = FormatDate(now, nullptr, kStyleDesignator, &t);
            break;
        case 'p':
            t = std::to_string(print->pDispatcher ? print->pDispatcher->nPages : 0);
            break;
        case 's':
            ok = DividerName(window, print, &t);
            break;
        case 'f':
            ok = BookFileName(window, &t);
            break;
        case 'k':
        case 'z': {
            const char *name = nullptr;
            if (print->pDispatcher)
                name = code == 'k' ? print->pDispatcher->pszReportName : print->pDispatcher->pszPaperName;
            t = name ? name : "";
            break;
        }
        case 'e':
            t.assign(print->szCaption1, strnlen(print->szCaption1, sizeof print->szCaption1));
            break;
        case 'q':
            t.assign(print->szCaption2, strnlen(print->szCaption2, sizeof print->szCaption2));
            break;
        case 'H':
            t.assign(print->szCaption3, strnlen(print->szCaption3, sizeof print->szCaption3));
            break;
        case 'v': {
            char buffer[kTextSize];
            if (LoadStringA(g.hResources, kStrVersion, buffer, sizeof buffer) > 0)
                t = buffer;
            break;
        }
        case 'M':
        case 'd':
        case 'y':
        case 'h':
        case 'm':
            break;
        default:
            t = std::string(1, code);
            break;
        }
        if (!ok)
            return 0;
        AppendText(part, t);
    }
    return 1;
}
