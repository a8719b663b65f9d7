// The dialog "REPEATING" in which the user edits an entry's repeat
// pattern: its kind and how often, the weekdays, days or dates chosen, the
// start, the end (a date or a duration), what an instance on a weekend
// does, and a description of the whole. The pattern is a repeat record the
// store prepared; OK writes the dialog into it, and the caller commits it.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/globals.h"
#include "book/common/common.h"
#include "book/tables/tables_private.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

// Controls.
constexpr int kKind = 101, kDetail = 102, kItems = 103, kCustomDate = 104, kAdd = 105, kRemove = 106, kStart = 110,
              kEnd = 111, kCount = 113, kUnit = 114, kUntil = 120, kFor = 121, kWeekend = 130, kWeekendLabel = 131,
              kDescription = 140, kReset = 150;
// Strings.
constexpr UINT kStrBeforeStart = 3118, kStrKinds = 3150, kStrWeekdays = 100, kStrUnitOne = 303, kStrUnitMany = 313,
               kStrLastDays = 3400, kStrNthWeekdays = 3450, kStrWeekends = 3500;
constexpr int kKinds = 6, kUnits = 4, kWeekends = 5, kMonthDays = 31, kLastDays = 24, kNthWeekdays = 35;
constexpr uint16_t kDaily = 0, kWeekly = 1, kMonthly = 2, kMonthlyWeekdays = 3, kYearly = 4, kCustom = 5;
// Each kind's "how often" strings: first id and count.
constexpr struct {
    UINT first;
    int count;
} kDetails[kKinds] = {{3200, 31}, {3250, 8}, {3300, 12}, {3300, 12}, {3350, 10}, {0, 0}};
constexpr uint32_t kFieldKind = 2, kFieldDetail = 3, kFieldItems = 4, kFieldStart = 5, kFieldEnd = 6, kFieldRule = 7,
                   kFieldCount = 8, kFieldUnit = 9, kFieldWeekend = 10, kFieldDates = 11;
constexpr size_t kDescriptionSize = 1024;
constexpr size_t kDateText = 64;
// The notifications the dialog also sends itself to follow a change.
constexpr WORD kSelChange = CBN_SELCHANGE; // 1, also LBN_SELCHANGE
constexpr WORD kEditChange = EN_CHANGE;

struct RepeatDialog {
    HWND dialog{};
    int unitForm = -1; // -1 not set, 1 one, 0 more
    std::string section;
    MEMREC **repeat = nullptr;
    DATETIME entryDate{};
    bool readOnly = false;
    HGLOBAL dates{}; // the chosen dates of kind 5
    uint32_t datesSize = 0;
    int lastUnit = -1;
    uint32_t lastCount = 0;
    DATETIME lastEnd{};
    bool hasLastEnd = false;
};

OpenDialogList<RepeatDialog> &OpenDialogs() {
    static OpenDialogList<RepeatDialog> open;
    return open;
}

RepeatDialog *DialogOf(HWND dialog) { return OpenDialogs().Of(dialog); }

MEMREC *Pattern(const RepeatDialog *r) { return r->repeat ? *r->repeat : nullptr; }

uint16_t WordOf(MEMREC *record, uint32_t field) {
    uint16_t value = 0;
    if (record && RsGetFieldSize(record, field) == static_cast<int32_t>(sizeof value))
        std::memcpy(&value, RsGetField(record, field), sizeof value);
    return value;
}

bool DateOf(MEMREC *record, uint32_t field, DATETIME *date) {
    if (!record || RsGetFieldSize(record, field) != static_cast<int32_t>(sizeof *date))
        return false;
    std::memcpy(date, RsGetField(record, field), sizeof *date);
    return PlIsDateValid(date) != FALSE;
}

std::string DateText(const DATETIME &date) {
    char text[kDateText] = "";
    PlFormatDate(&date, text, nullptr, PL_FORMAT_SHORT_DATE, sizeof text);
    return text;
}

bool ReadDate(HWND dialog, int id, DATETIME *date) {
    char text[kDateText] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    const bool ok = text[0] && PlParseDate(text, date, PL_PARSE_DATE_ONLY) && PlIsDateValid(date);
    if (!ok)
        PlClearError();
    return ok;
}

LRESULT Send(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessageA(dialog, id, message, wParam, lParam);
}

void Notify(HWND dialog, int id, WORD code) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), static_cast<LPARAM>(GetDlgItem(dialog, id).Value()));
}

int Selected(HWND dialog, int id) { return static_cast<int>(Send(dialog, id, CB_GETCURSEL)); }

// Adds strings first.. first+count-1 to a combo box or list; false (the
// error pending) when one is missing or cannot be added.
bool AddStrings(HWND dialog, int id, UINT first, int count, bool list) {
    for (int i = 0; i < count; ++i) {
        LPSTR text = BookLoadString(g.hResources, first + static_cast<UINT>(i));
        if (!text)
            return false;
        const LRESULT at = Send(dialog, id, list ? LB_ADDSTRING : CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        BookFreeString(text);
        if (at < 0)
            return PlReportError(kTablesErrDialog) != 0 && false;
    }
    return true;
}

bool AddText(HWND dialog, int id, const std::string &text) {
    if (Send(dialog, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())) >= 0)
        return true;
    PlReportError(kTablesErrDialog);
    return false;
}

std::vector<DATETIME> CustomDates(const RepeatDialog *r) {
    std::vector<DATETIME> dates(r->datesSize / sizeof(DATETIME));
    if (dates.empty() || !r->dates)
        return {};
    const void *bytes = GlobalLock(r->dates);
    if (!bytes)
        return {};
    std::memcpy(dates.data(), bytes, dates.size() * sizeof(DATETIME));
    GlobalUnlock(r->dates);
    return dates;
}

void FreeDates(RepeatDialog *r) {
    if (r->dates)
        GlobalFree(r->dates);
    r->dates = HGLOBAL();
    r->datesSize = 0;
}

std::vector<uint16_t> ChosenItems(HWND dialog) {
    const auto count = static_cast<int>(Send(dialog, kItems, LB_GETSELCOUNT));
    std::vector<int> at(static_cast<size_t>(std::max(count, 0)));
    if (count > 0)
        Send(dialog, kItems, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(at.data()));
    return std::vector<uint16_t>(at.begin(), at.end());
}

// Whether the pattern as shown can be kept: OK's state.
bool Complete(HWND dialog) {
    const int kind = Selected(dialog, kKind);
    if (kind == kDaily || kind == kYearly)
        return true;
    const auto items = static_cast<int>(Send(dialog, kItems, kind == kCustom ? LB_GETCOUNT : LB_GETSELCOUNT));
    return kind >= kWeekly && kind <= kCustom && items > 0;
}

// The description as the store words it; empty when the pattern is not
// complete (OK then stays disabled).
std::string Description(RepeatDialog *r) {
    HWND dialog = r->dialog;
    const bool complete = Complete(dialog);
    EnableWindow(GetDlgItem(dialog, IDOK), complete && !r->readOnly);
    if (!complete)
        return {};
    std::vector<char> text(kDescriptionSize + 4, '\0');
    const int kind = Selected(dialog, kKind);
    const int detail = std::max(Selected(dialog, kDetail), 0);
    const std::vector<uint16_t> items = kind == kCustom ? std::vector<uint16_t>() : ChosenItems(dialog);
    char start[kDateText] = "", end[kDateText] = "";
    GetDlgItemTextA(dialog, kStart, start, sizeof start);
    if (IsDlgButtonChecked(dialog, kUntil) == BST_CHECKED || IsDlgButtonChecked(dialog, kFor) == BST_CHECKED)
        GetDlgItemTextA(dialog, kEnd, end, sizeof end);
    if (!RsDescribeRepeat(text.data(), kDescriptionSize, r->section.c_str(), static_cast<uint32_t>(kind),
                          static_cast<uint32_t>(detail), items.data(), static_cast<uint32_t>(items.size()), start,
                          end)) {
        PlClearError();
        return {};
    }
    return text.data();
}

void Redescribe(RepeatDialog *r) {
    Description(r);
    InvalidateRect(GetDlgItem(r->dialog, kDescription), nullptr, TRUE);
}

void DrawDescription(RepeatDialog *r, DRAWITEMSTRUCT *draw) {
    const std::string text = Description(r);
    RECT box = draw->rcItem;
    FillRect(draw->hDC, &box, GetSysColorBrush(COLOR_BTNFACE));
    if (text.empty())
        return;
    const int mode = SetBkMode(draw->hDC, TRANSPARENT);
    HGDIOBJ old = SelectObject(draw->hDC, GetStockObject(DEFAULT_GUI_FONT));
    DrawTextA(draw->hDC, text.c_str(), -1, &box, DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
    SelectObject(draw->hDC, old);
    SetBkMode(draw->hDC, mode);
}

// The end of a duration from the start, into the end date (also kept as the
// last end date, so that the change it makes is not taken for the user's).
void ComputeEnd(RepeatDialog *r) {
    const int unit = Selected(r->dialog, kUnit);
    if (unit < 0)
        return;
    DATETIME start{}, end{};
    if (!ReadDate(r->dialog, kStart, &start))
        return;
    if (!RsGetRepeatEnd(&start, r->lastCount, static_cast<uint32_t>(unit), &end)) {
        PlClearError();
        return;
    }
    r->lastEnd = end;
    r->hasLastEnd = true;
    SetDlgItemTextA(r->dialog, kEnd, DateText(end).c_str());
}

void FillUnits(RepeatDialog *r, int form) {
    HWND dialog = r->dialog;
    const int chosen = Selected(dialog, kUnit);
    Send(dialog, kUnit, WM_SETREDRAW, FALSE);
    Send(dialog, kUnit, CB_RESETCONTENT);
    AddStrings(dialog, kUnit, form == 1 ? kStrUnitOne : kStrUnitMany, kUnits, false);
    Send(dialog, kUnit, CB_SETCURSEL, static_cast<WPARAM>(chosen));
    Send(dialog, kUnit, WM_SETREDRAW, TRUE);
    r->unitForm = form;
}

void OnCountChange(RepeatDialog *r) {
    BOOL read = FALSE;
    const UINT count = GetDlgItemInt(r->dialog, kCount, &read, FALSE);
    if (!read || count == r->lastCount)
        return;
    r->lastCount = count;
    CheckRadioButton(r->dialog, kUntil, kFor, kFor);
    if (count == 0) {
        Redescribe(r);
        return;
    }
    const int form = count == 1 ? 1 : 0;
    if (r->unitForm != form)
        FillUnits(r, form);
    ComputeEnd(r);
    Redescribe(r);
}

void OnUnitChange(RepeatDialog *r) {
    const int unit = Selected(r->dialog, kUnit);
    if (unit == r->lastUnit)
        return;
    r->lastUnit = unit;
    CheckRadioButton(r->dialog, kUntil, kFor, kFor);
    if (r->lastCount)
        ComputeEnd(r);
    Redescribe(r);
}

void OnEndChange(RepeatDialog *r) {
    DATETIME end{};
    if (!ReadDate(r->dialog, kEnd, &end) || (r->hasLastEnd && PlCompareDays(&end, &r->lastEnd) == 0))
        return;
    r->lastEnd = end;
    r->hasLastEnd = true;
    CheckRadioButton(r->dialog, kUntil, kFor, kUntil);
    Redescribe(r);
}

bool Listed(const RepeatDialog *r, const DATETIME &date) {
    for (const DATETIME &d : CustomDates(r))
        if (PlCompareDays(&d, &date) == 0)
            return true;
    return false;
}

void OnCustomDateChange(RepeatDialog *r) {
    DATETIME date{};
    const bool parsed = ReadDate(r->dialog, kCustomDate, &date);
    EnableWindow(GetDlgItem(r->dialog, kAdd), parsed && !r->readOnly && !Listed(r, date));
}

void OnItemsChange(RepeatDialog *r) {
    if (Selected(r->dialog, kKind) == kCustom)
        EnableWindow(GetDlgItem(r->dialog, kRemove), !r->readOnly && Send(r->dialog, kItems, LB_GETSELCOUNT) > 0);
    Redescribe(r);
}

void AfterDatesChange(RepeatDialog *r) {
    Notify(r->dialog, kItems, kSelChange);
    OnCustomDateChange(r);
    SetFocus(GetDlgItem(r->dialog, kCustomDate));
}

void OnAdd(RepeatDialog *r) {
    HWND dialog = r->dialog;
    DATETIME date{}, start{}, end{};
    if (!ReadDate(dialog, kCustomDate, &date))
        return;
    if (ReadDate(dialog, kStart, &start) && PlCompareDays(&date, &start) < 0) {
        const std::string told = BookLoadText(kStrBeforeStart);
        MessageBoxA(dialog, told.c_str(), nullptr, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (ReadDate(dialog, kEnd, &end) && PlCompareDays(&date, &end) > 0) {
        SetDlgItemTextA(dialog, kEnd, DateText(date).c_str());
        Redescribe(r);
    }
    if (Listed(r, date) || !RsAddRepeatDate(&date, 0, &r->dates, &r->datesSize)) {
        PlClearError();
        return;
    }
    if (!AddText(dialog, kItems, DateText(date)))
        return;
    const auto last = static_cast<WPARAM>(Send(dialog, kItems, LB_GETCOUNT) - 1);
    Send(dialog, kItems, LB_SETSEL, FALSE, -1);
    Send(dialog, kItems, LB_SETSEL, TRUE, static_cast<LPARAM>(last));
    Send(dialog, kItems, LB_SETCARETINDEX, last);
    AfterDatesChange(r);
}

void OnRemove(RepeatDialog *r) {
    HWND dialog = r->dialog;
    const auto at = static_cast<int>(Send(dialog, kItems, LB_GETCARETINDEX));
    std::vector<DATETIME> dates = CustomDates(r);
    if (at < 0 || static_cast<size_t>(at) >= dates.size())
        return;
    dates.erase(dates.begin() + at);
    FreeDates(r);
    for (const DATETIME &d : dates)
        if (!RsAddRepeatDate(&d, 0, &r->dates, &r->datesSize))
            PlClearError();
    Send(dialog, kItems, LB_DELETESTRING, static_cast<WPARAM>(at));
    AfterDatesChange(r);
}

// The list of kind 5: the chosen dates (the entry's date to begin with).
bool FillCustomDates(RepeatDialog *r) {
    if (!r->dates && !RsAddRepeatDate(&r->entryDate, 0, &r->dates, &r->datesSize))
        return false;
    for (const DATETIME &d : CustomDates(r))
        if (!AddText(r->dialog, kItems, DateText(d)))
            return false;
    return true;
}

bool FillItems(RepeatDialog *r, int kind) {
    HWND dialog = r->dialog;
    switch (kind) {
    case kWeekly:
        return AddStrings(dialog, kItems, kStrWeekdays, 7, true);
    case kMonthly:
        for (int day = 1; day <= kMonthDays; ++day) {
            char text[16] = "";
            PlNumberToText(day, text, sizeof text);
            if (!AddText(dialog, kItems, text))
                return false;
        }
        return AddStrings(dialog, kItems, kStrLastDays, kLastDays, true);
    case kMonthlyWeekdays:
        return AddStrings(dialog, kItems, kStrNthWeekdays, kNthWeekdays, true);
    case kCustom:
        return FillCustomDates(r);
    default:
        return true;
    }
}

void OnKindChange(RepeatDialog *r) {
    HWND dialog = r->dialog;
    MEMREC *pattern = Pattern(r);
    const int kind = Selected(dialog, kKind);
    if (kind < 0 || kind >= kKinds) {
        PlReportError(kTablesErrFailed);
        return;
    }
    Send(dialog, kDetail, WM_SETREDRAW, FALSE);
    Send(dialog, kDetail, CB_RESETCONTENT);
    const bool filled = AddStrings(dialog, kDetail, kDetails[kind].first, kDetails[kind].count, false);
    const int detail = WordOf(pattern, kFieldDetail);
    Send(dialog, kDetail, CB_SETCURSEL, static_cast<WPARAM>(detail < kDetails[kind].count ? detail : 0));
    Send(dialog, kDetail, WM_SETREDRAW, TRUE);
    if (!filled)
        return;
    const bool weekends = kind == kDaily || kind == kMonthly || kind == kYearly;
    EnableWindow(GetDlgItem(dialog, kWeekend), weekends && !r->readOnly);
    EnableWindow(GetDlgItem(dialog, kWeekendLabel), weekends);
    for (int id : {kCustomDate, kAdd, kRemove})
        EnableWindow(GetDlgItem(dialog, id), FALSE);
    if (kind == kCustom) {
        EnableWindow(GetDlgItem(dialog, kCustomDate), !r->readOnly);
        OnCustomDateChange(r);
    }

    Send(dialog, kItems, WM_SETREDRAW, FALSE);
    Send(dialog, kItems, LB_RESETCONTENT);
    const bool listed = FillItems(r, kind);
    if (listed && WordOf(pattern, kFieldKind) == kind && kind >= kWeekly && kind <= kMonthlyWeekdays) {
        const int32_t size = RsGetFieldSize(pattern, kFieldItems);
        std::vector<uint16_t> items(size > 0 ? static_cast<size_t>(size) / sizeof(uint16_t) : 0);
        if (!items.empty())
            std::memcpy(items.data(), RsGetField(pattern, kFieldItems), items.size() * sizeof(uint16_t));
        for (uint16_t item : items)
            Send(dialog, kItems, LB_SETSEL, TRUE, item);
    }
    Send(dialog, kItems, WM_SETREDRAW, TRUE);
    InvalidateRect(GetDlgItem(dialog, kItems), nullptr, TRUE);
    Notify(dialog, kItems, kSelChange);
    Redescribe(r);
}

// Shows the pattern as the record holds it (at the start, and on Reset).
void Load(RepeatDialog *r) {
    HWND dialog = r->dialog;
    MEMREC *pattern = Pattern(r);
    FreeDates(r);
    const int32_t size = RsGetFieldSize(pattern, kFieldDates);
    if (size > 0)
        for (size_t i = 0; i + sizeof(DATETIME) <= static_cast<size_t>(size); i += sizeof(DATETIME)) {
            DATETIME d{};
            std::memcpy(&d, static_cast<const uint8_t *>(RsGetField(pattern, kFieldDates)) + i, sizeof d);
            if (!RsAddRepeatDate(&d, 0, &r->dates, &r->datesSize))
                PlClearError();
        }
    Send(dialog, kKind, CB_SETCURSEL, std::min<WPARAM>(WordOf(pattern, kFieldKind), kKinds - 1));
    Notify(dialog, kKind, kSelChange);
    Send(dialog, kWeekend, CB_SETCURSEL, std::min<WPARAM>(WordOf(pattern, kFieldWeekend), kWeekends - 1));
    DATETIME start = r->entryDate;
    if (RsIsRecordStored(pattern))
        DateOf(pattern, kFieldStart, &start);
    SetDlgItemTextA(dialog, kStart, DateText(start).c_str());
    DATETIME end{};
    r->hasLastEnd = DateOf(pattern, kFieldEnd, &end);
    r->lastEnd = end;
    SetDlgItemTextA(dialog, kEnd, r->hasLastEnd ? DateText(end).c_str() : "");
    r->unitForm = -1;
    r->lastCount = WordOf(pattern, kFieldCount);
    FillUnits(r, r->lastCount == 1 ? 1 : 0);
    const int unit = std::min<int>(WordOf(pattern, kFieldUnit), kUnits - 1);
    Send(dialog, kUnit, CB_SETCURSEL, static_cast<WPARAM>(unit));
    r->lastUnit = unit;
    SetDlgItemInt(dialog, kCount, r->lastCount, FALSE);
    const int rule = RsIsRecordStored(pattern) && WordOf(pattern, kFieldRule) == 1 ? kFor : kUntil;
    CheckRadioButton(dialog, kUntil, kFor, rule);
    Redescribe(r);
}

bool Init(HWND dialog, RepeatDialog *r) {
    r->dialog = dialog;
    SendDlgItemMessageA(dialog, kDescription, WM_SETFONT, static_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT).Value()),
                        0);
    if (!AddStrings(dialog, kKind, kStrKinds, kKinds, false) ||
        !AddStrings(dialog, kWeekend, kStrWeekends, kWeekends, false))
        return false;
    EnableWindow(GetDlgItem(dialog, kStart), FALSE);
    Load(r);
    if (r->readOnly)
        for (int id : {kDescription, kEnd, kKind, kDetail, kItems, kStart, kCount, kUnit, kUntil, kFor, kWeekend,
                       kReset, kAdd, kRemove, static_cast<int>(IDOK)})
            EnableWindow(GetDlgItem(dialog, id), FALSE);
    return true;
}

// Writes the dialog into the repeat record; false (the error pending)
// keeps the dialog open.
bool Save(RepeatDialog *r) {
    HWND dialog = r->dialog;
    MEMREC *pattern = Pattern(r);
    const int kind = Selected(dialog, kKind);
    if (!pattern || kind < 0 || !Complete(dialog))
        return PlReportError(kTablesErrFailed) != 0 && false;
    DATETIME start{}, end{};
    if (!ReadDate(dialog, kStart, &start))
        return PlReportError(kTablesErrMissing, "start") != 0 && false;
    char endText[kDateText] = "";
    GetDlgItemTextA(dialog, kEnd, endText, sizeof endText);
    const bool hasEnd = ReadDate(dialog, kEnd, &end);
    if ((endText[0] && !hasEnd) || (hasEnd && PlCompareDays(&end, &start) < 0))
        return PlReportError(kTablesErrMissing, endText) != 0 && false;
    BOOL read = FALSE;
    const UINT count = GetDlgItemInt(dialog, kCount, &read, FALSE);
    const auto word = [](int value) { return static_cast<uint16_t>(std::max(value, 0)); };
    const uint16_t kindWord = word(kind), detail = word(Selected(dialog, kDetail)),
                   rule = IsDlgButtonChecked(dialog, kUntil) == BST_CHECKED ? 0 : 1,
                   count16 = static_cast<uint16_t>(std::min<UINT>(read ? count : 0, 0xFFFF)),
                   unit = word(Selected(dialog, kUnit)), weekend = word(Selected(dialog, kWeekend));
    bool ok = RsSetField(pattern, kFieldKind, &kindWord, 1);
    if (ok && kind == kCustom && r->dates) {
        const void *bytes = GlobalLock(r->dates);
        ok = bytes && RsSetField(pattern, kFieldDates, bytes, static_cast<int32_t>(r->datesSize));
        GlobalUnlock(r->dates);
    }
    const std::vector<uint16_t> items = kind == kCustom ? std::vector<uint16_t>() : ChosenItems(dialog);
    ok = ok && RsSetField(pattern, kFieldDetail, &detail, 1) &&
         (items.empty() ||
          RsSetField(pattern, kFieldItems, items.data(), static_cast<int32_t>(items.size() * sizeof(uint16_t)))) &&
         RsSetField(pattern, kFieldStart, &start, 1) &&
         RsSetField(pattern, kFieldEnd, hasEnd ? &end : nullptr, hasEnd ? 1 : 0) &&
         RsSetField(pattern, kFieldRule, &rule, 1) && RsSetField(pattern, kFieldCount, &count16, 1) &&
         RsSetField(pattern, kFieldUnit, &unit, 1) && RsSetField(pattern, kFieldWeekend, &weekend, 1);
    return ok;
}

void OnCommand(RepeatDialog *r, int id, WORD code) {
    switch (id) {
    case kKind:
        if (code == kSelChange)
            OnKindChange(r);
        break;
    case kDetail:
        if (code == kSelChange)
            Redescribe(r);
        break;
    case kItems:
        if (code == kSelChange)
            OnItemsChange(r);
        break;
    case kCustomDate:
        if (code == kEditChange)
            OnCustomDateChange(r);
        break;
    case kAdd:
        OnAdd(r);
        break;
    case kRemove:
        OnRemove(r);
        break;
    case kCount:
        if (code == kEditChange)
            OnCountChange(r);
        break;
    case kUnit:
        if (code == kSelChange)
            OnUnitChange(r);
        break;
    case kEnd:
        if (code == kEditChange)
            OnEndChange(r);
        break;
    case kUntil:
    case kFor:
        Redescribe(r);
        break;
    case kReset:
        Load(r);
        break;
    case IDOK:
        if (Save(r))
            EndDialog(r->dialog, IDOK);
        else
            PlShowPendingError(r->dialog);
        break;
    case IDCANCEL:
        EndDialog(r->dialog, IDCANCEL);
        break;
    default:
        break;
    }
}

INT_PTR CALLBACK RepeatDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    RepeatDialog *r = DialogOf(dialog);
    switch (message) {
    case WM_INITDIALOG:
        r = reinterpret_cast<RepeatDialog *>(lParam);
        if (!Init(dialog, r))
            EndDialog(dialog, -1);
        return TRUE;
    case WM_COMMAND:
        if (r)
            OnCommand(r, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_DRAWITEM:
        if (r && wParam == static_cast<WPARAM>(kDescription))
            DrawDescription(r, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_SYSCOMMAND:
        TablesCloseAsCancel(dialog, wParam);
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace

int32_t ShowRepeatsDialogBoxEx(HWND window, MEMREC *entry, MEMREC **repeat, const DATETIME *date, LPCSTR section,
                               BOOL readOnly) {
    if (!repeat || !date || !PlIsDateValid(date))
        return PlReportError(kTablesErrMissing, "repeat"), 0;
    RepeatDialog state;
    state.section = section ? section : "";
    state.repeat = repeat;
    state.entryDate = *date;
    state.readOnly = readOnly != FALSE;
    if (!RsPrepareRepeat(Repeats_GetRepeatTable(window), entry, repeat, RS_PREPARE_CREATE, date))
        return 0;
    const INT_PTR result = OpenDialogs().Run(&state, "REPEATING", BookGetBookWindow(window), RepeatDlgProc);
    FreeDates(&state);
    if (result == IDOK)
        return 1;
    RsDiscardRepeat(repeat, 0, 0);
    if (result == -1) {
        PlReportError(kTablesErrDialog);
        return 0;
    }
    return 2;
}

int32_t ShowRepeatsDialogBox(HWND window, MEMREC *entry, MEMREC **repeat, const DATETIME *date, LPCSTR section) {
    return ShowRepeatsDialogBoxEx(window, entry, repeat, date, section, FALSE);
}
