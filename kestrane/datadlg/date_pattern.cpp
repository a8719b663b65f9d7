// The date pattern model.
#include "kestrane/datadlg/date_pattern.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "kestrane/datadlg/format_choices.h"
#include "kestrane/datadlg/formatcode.h"
#include "kestrane/dialogs/format_eval.h"
#include "kestrane/shell/resources.h"
#include "kestrane/winmgr/app_services.h"
#include "platform/base/byteio.h"
#include "kstrexpr/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

enum : char { kCodeMonth = 1, kCodeDay = 2, kCodeYear = 3, kCodeQuote = 7, kCodeQuote2 = 8 };
enum PartKind { kNone = 0, kDay = 1, kMonth = 2, kYear = 3 };

struct Reader {
    const char *p;
    bool internal;

    bool IsLetter(char c) const {
        if (internal)
            return c >= 1 && c <= 6;
        return c && std::strchr("DdMmYy234", c) != nullptr;
    }
    bool IsQuote(char c) const { return internal ? (c == kCodeQuote || c == kCodeQuote2) : (c == '\'' || c == '"'); }
    // The kind of a letter; -1 for the digit letters.
    int KindOf(char c) const {
        if (internal)
            return c == kCodeDay ? kDay : c == kCodeMonth ? kMonth : c == kCodeYear ? kYear : -1;
        switch (std::tolower(uint8_t(c))) {
        case 'd':
            return kDay;
        case 'm':
            return kMonth;
        case 'y':
            return kYear;
        default:
            return -1;
        }
    }
    bool Same(char a, char b) const { return internal ? a == b : std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); }
};

// A separator at r.p (quoted or up to the next letter); false when it is
// longer than a separator may be.
bool ReadSeparator(Reader &r, std::string *out) {
    out->clear();
    if (r.IsQuote(*r.p)) {
        const char quote = *r.p++;
        while (*r.p) {
            if (*r.p == quote) {
                if (r.p[1] != quote) {
                    ++r.p;
                    break;
                }
                ++r.p; // a doubled quote stands for one
            }
            *out += *r.p++;
        }
    } else {
        while (*r.p && !r.IsLetter(*r.p))
            *out += *r.p++;
    }
    return out->size() <= kDateSeparatorMax;
}

// Each part at most once, in an order the three radios can show: three
// parts stand as the order radio of the first shows them, two leave the
// middle part out. The order becomes the first part's; without parts it
// stays as it was.
bool CheckDatePartOrder(const std::vector<int> &kinds, int *order) {
    int seen[4] = {};
    for (int k : kinds)
        if (++seen[k] > 1)
            return false;
    if (kinds.empty())
        return true;
    static const int kOrders[4][3] = {{}, {kDay, kMonth, kYear}, {kMonth, kDay, kYear}, {kYear, kMonth, kDay}};
    const int *canonical = kOrders[kinds[0]];
    if (kinds.size() == 3 && (kinds[1] != canonical[1] || kinds[2] != canonical[2]))
        return false;
    *order = kinds[0] == kDay     ? kDateOrderDayMonthYear
             : kinds[0] == kMonth ? kDateOrderMonthDayYear
                                  : kDateOrderYearMonthDay;
    return true;
}

} // namespace

bool DecomposeDatePattern(const char *pattern, bool internal, DatePatternParts *parts) {
    if (!pattern || !parts)
        return false;
    DatePatternParts d;
    d.order = parts->order;
    Reader r{pattern, internal};
    if (r.KindOf(r.p[0]) == kDay && r.Same(r.p[0], r.p[1]) && r.Same(r.p[0], r.p[2]) &&
        (internal || std::tolower(uint8_t(r.p[0])) == 'd')) {
        const bool full = r.Same(r.p[0], r.p[3]);
        d.weekday = full ? 2 : 1;
        r.p += full ? 4 : 3;
    }
    std::vector<int> kinds;
    std::vector<int> runs;
    for (int pair = 0; pair < 3 && *r.p; ++pair) {
        if (!ReadSeparator(r, &d.separators[pair]))
            return false;
        if (!*r.p)
            break;
        const char letter = *r.p;
        const int kind = r.KindOf(letter);
        if (!r.IsLetter(letter))
            break;
        if (kind < 0)
            return false;
        int run = 0;
        while (r.p[run] && r.Same(r.p[run], letter))
            ++run;
        r.p += run;
        if (run > 4 || (kind == kDay && run > 2) || (kind == kYear && run != 2 && run != 4))
            return false;
        kinds.push_back(kind);
        runs.push_back(run);
    }
    if (!CheckDatePartOrder(kinds, &d.order))
        return false;
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == kDay)
            d.day = runs[i];
        else if (kinds[i] == kMonth)
            d.month = runs[i];
        else
            d.year = runs[i] / 2;
    }
    *parts = d;
    return true;
}

std::string AssembleDatePattern(const DatePatternParts &parts) {
    struct Slot {
        char code;
        int count;
    };
    const Slot day{kCodeDay, parts.day}, month{kCodeMonth, parts.month}, year{kCodeYear, 2 * parts.year};
    Slot order[3];
    if (parts.order == kDateOrderDayMonthYear) {
        order[0] = day, order[1] = month, order[2] = year;
    } else if (parts.order == kDateOrderMonthDayYear) {
        order[0] = month, order[1] = day, order[2] = year;
    } else {
        order[0] = year, order[1] = month, order[2] = day;
    }
    const Slot slots[4] = {{kCodeDay, parts.weekday ? parts.weekday + 2 : 0}, order[0], order[1], order[2]};
    std::string out;
    const size_t limit = kDatePatternRoom - 1;
    for (int i = 0; i < 4 && out.size() < limit; ++i) {
        if (slots[i].count <= 0)
            continue; // a part that is none drops the separator after it
        out.append(size_t(slots[i].count), slots[i].code);
        if (i == 3)
            break;
        std::string text;
        for (char c : parts.separators[i].substr(0, kDateSeparatorMax)) {
            if (c == '"')
                continue;
            text += c;
            if (c == '\'')
                text += c;
        }
        if (!text.empty())
            out += std::string(1, kCodeQuote) + text + std::string(1, kCodeQuote);
    }
    if (out.size() > limit)
        out.resize(limit);
    char buffer[kDatePatternRoom] = {};
    std::memcpy(buffer, out.data(), out.size());
    ConvDateFmtFrm(buffer);
    return buffer;
}

namespace {

void SendCommand(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, WPARAM(id), 0); }

// Selects the box's entry equal to text, else sets the box's text.
void ShowInPatternBox(HWND dialog, const std::string &text) {
    HWND box = GetDlgItem(dialog, kDatePatternBox);
    const LRESULT at = SendMessageA(box, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text.c_str()));
    if (at >= 0)
        SendMessageA(box, CB_SETCURSEL, WPARAM(at), 0);
    else
        SetWindowTextA(box, text.c_str());
}

int Entry(HWND dialog, int id) {
    const LRESULT at = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    return at < 0 ? 0 : int(at);
}

} // namespace

void SetDatePatternControls(HWND dialog, const char *pattern, bool internal) {
    if (!pattern)
        return;
    char display[kDatePatternRoom] = {};
    std::strncpy(display, pattern, sizeof display - 1);
    if (internal)
        ConvDateFmtFrm(display);
    ShowInPatternBox(dialog, display);
    DatePatternParts parts;
    parts.order = IsDlgButtonChecked(dialog, kDateOrderMonthDayYear) == BST_CHECKED   ? kDateOrderMonthDayYear
                  : IsDlgButtonChecked(dialog, kDateOrderYearMonthDay) == BST_CHECKED ? kDateOrderYearMonthDay
                                                                                      : kDateOrderDayMonthYear;
    if (!DecomposeDatePattern(pattern, internal, &parts)) {
        CheckRadioButton(dialog, kDateOrderDayMonthYear, kDatePatternMode, kDatePatternMode);
        SendCommand(dialog, kDatePatternMode);
        return;
    }
    SendDlgItemMessageA(dialog, kWeekdayBox, CB_SETCURSEL, WPARAM(parts.weekday), 0);
    SendDlgItemMessageA(dialog, kMonthBox, CB_SETCURSEL, WPARAM(parts.month), 0);
    SendDlgItemMessageA(dialog, kDayBox, CB_SETCURSEL, WPARAM(parts.day), 0);
    SendDlgItemMessageA(dialog, kYearBox, CB_SETCURSEL, WPARAM(parts.year), 0);
    for (int i = 0; i < 3; ++i)
        SetDlgItemTextA(dialog, kWeekdaySeparator + i, parts.separators[i].c_str());
    if (parts.day || parts.month || parts.year) {
        CheckRadioButton(dialog, kDateOrderDayMonthYear, kDatePatternMode, parts.order);
        SendCommand(dialog, parts.order);
    }
    // The pattern box holds the pattern as the parts make it.
    if (!internal)
        ShowInPatternBox(dialog, AssembleDatePattern(parts));
}

std::string BuildDatePatternFromParts(HWND dialog) {
    DatePatternParts parts;
    parts.weekday = Entry(dialog, kWeekdayBox);
    parts.month = Entry(dialog, kMonthBox);
    parts.day = Entry(dialog, kDayBox);
    parts.year = Entry(dialog, kYearBox);
    for (int i = 0; i < 3; ++i) {
        char text[kDateSeparatorMax + 1] = "";
        GetDlgItemTextA(dialog, kWeekdaySeparator + i, text, sizeof text);
        parts.separators[i] = text;
    }
    parts.order = IsDlgButtonChecked(dialog, kDateOrderDayMonthYear) == BST_CHECKED   ? kDateOrderDayMonthYear
                  : IsDlgButtonChecked(dialog, kDateOrderMonthDayYear) == BST_CHECKED ? kDateOrderMonthDayYear
                                                                                      : kDateOrderYearMonthDay;
    return AssembleDatePattern(parts);
}

uint16_t BuildDateFormat(HWND dialog, uint8_t *record) {
    if (IsDlgButtonChecked(dialog, kDatePatternMode) == BST_CHECKED) {
        char text[kDatePatternRoom] = "";
        GetDlgItemTextA(dialog, kDatePatternBox, text, sizeof text);
        return CompileFormulaWithArgument(kFormulaDate, record, text);
    }
    // The parts' pattern has the apostrophes of its separators doubled.
    return CompileFormulaWithDoubledArgument(kFormulaDate, record, BuildDatePatternFromParts(dialog).c_str());
}

void ShowDatePartControls(HWND dialog, bool show) {
    if (IsWindowEnabled(GetDlgItem(dialog, kDateKindRadio))) {
        for (int id = kWeekdayBox; id <= kWeekdaySeparator + 2; ++id)
            EnableWindow(GetDlgItem(dialog, id), show);
        EnableWindow(GetDlgItem(dialog, kDatePatternBox), !show);
    }
    for (int id = kWeekdayBox; id <= kWeekdaySeparator + 2; ++id)
        ShowWindow(GetDlgItem(dialog, id), show ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(dialog, kDatePatternBox), show ? SW_HIDE : SW_SHOW);
}

namespace {

// The part boxes' entries, shown for Sunday, 5 February 1967.
const char *const kDateWeekdayEntries[] = {"", "Sun", "Sunday"};
const char *const kDateDayEntries[] = {"", "5", "05"};
const char *const kDateMonthEntries[] = {"", "2", "02", "Feb", "February"};
const char *const kDateYearEntries[] = {"", "67", "1967"};
constexpr int kDateDescriptionRoom = 101;  // at most 100 characters
constexpr uint32_t kPatternSampleType = 2; // a date value

void FillDatePartBox(HWND dialog, int id, const char *const *entries, int count, int selected) {
    HWND box = GetDlgItem(dialog, id);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i)
        SendMessageA(box, CB_ADDSTRING, 0, LPARAM(entries[i]));
    SendMessageA(box, CB_SETCURSEL, WPARAM(selected), 0);
}

// A default pattern of the program added unmarked unless the box holds it.
void AddDefaultDatePattern(HWND dialog, const char *pattern) {
    if (pattern && *pattern &&
        SendDlgItemMessageA(dialog, kDatePatternBox, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(pattern)) < 0)
        AddDatePatternItem(dialog, pattern, false);
}

} // namespace

bool FormatSampleWithPattern(const char *pattern, char *output, int32_t length, const uint8_t *sample) {
    if (!pattern || !output || length <= 0)
        return false;
    uint8_t fixed[5] = {};
    kst::StoreLE32(fixed + 1, kDatePatternSampleDay);
    uint8_t record[kFormatRecordSize] = {};
    if (CompileFormulaWithArgument(kFormulaDate, record, pattern) <= kFormatRecordHead)
        return false;
    int32_t room = length;
    return EvaluateExpressionToText({kPatternSampleType, 4}, record, sample ? sample : fixed, &room, output) == 0;
}

int AddDatePatternItem(HWND dialog, const char *pattern, bool marked) {
    HWND box = GetDlgItem(dialog, kDatePatternBox);
    const LRESULT at = SendMessageA(box, CB_ADDSTRING, 0, LPARAM(pattern));
    if (at < 0)
        return 0;
    const int position = int(at) + 1;
    SendMessageA(box, CB_SETITEMDATA, WPARAM(at), LPARAM(position));
    if (FormatChoiceFlags().set)
        FormatChoiceFlags().set(kDateKindRadio, position, 1);
    char description[kDateDescriptionRoom] = "";
    if (!FormatSampleWithPattern(pattern, description, sizeof description, nullptr))
        description[0] = 0;
    std::string text = description;
    if (marked)
        text += LoadTextString(kDatePatternMarker);
    if (text.size() >= sizeof description)
        text.resize(sizeof description - 1);
    HWND list = GetDlgItem(dialog, kDatePatternList);
    const LRESULT row = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(text.c_str()));
    if (row >= 0)
        SendMessageA(list, LB_SETITEMDATA, WPARAM(row), LPARAM(position));
    return position;
}

void FillDateFormatControls(HWND dialog) {
    FillDatePartBox(dialog, kWeekdayBox, kDateWeekdayEntries, 3, 0);
    FillDatePartBox(dialog, kDayBox, kDateDayEntries, 3, 1);
    FillDatePartBox(dialog, kMonthBox, kDateMonthEntries, 5, 3);
    FillDatePartBox(dialog, kYearBox, kDateYearEntries, 3, 2);
    SendDlgItemMessageA(dialog, kDatePatternBox, CB_RESETCONTENT, 0, 0);
    SendDlgItemMessageA(dialog, kDatePatternList, LB_RESETCONTENT, 0, 0);
    if (FormatChoiceFlags().reset)
        FormatChoiceFlags().reset(kDateKindRadio);
    const std::string marker = LoadTextString(kDatePatternMarker);
    for (int32_t id = kDatePatternFirst; id <= kDatePatternLast; ++id) {
        std::string pattern = LoadTextString(id);
        if (pattern.empty())
            break;
        const bool marked = !marker.empty() && pattern.compare(0, marker.size(), marker) == 0;
        if (marked)
            pattern.erase(0, marker.size());
        AddDatePatternItem(dialog, pattern.c_str(), marked);
    }
    AddDefaultDatePattern(dialog, GetShortDatePattern());
    AddDefaultDatePattern(dialog, GetLongDatePattern());
    for (int i = 0; i < 3; ++i)
        SendDlgItemMessageA(dialog, kWeekdaySeparator + i, EM_LIMITTEXT, kDateSeparatorMax, 0);
    SetDlgItemTextA(dialog, kWeekdaySeparator + 1, "");
    SetDlgItemTextA(dialog, kWeekdaySeparator + 2, ",");
    CheckRadioButton(dialog, kDateOrderDayMonthYear, kDatePatternMode, kDatePatternMode);
}
