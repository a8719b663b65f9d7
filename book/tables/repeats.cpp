// The repeat store of a book: created with every new book, opened with it
// right after the sections table and its settings, closed with it; and the
// question which occurrences of a repeating entry a change takes.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/file.h"
#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/section.h"
#include "book/common/common.h"
#include "book/tables/tables_private.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

int32_t Repeat_OnDefaultNew(HWND, MEMFILE *file) { return RsCreateRepeatStore(file) ? 1 : 0; }

int32_t Repeat_OnFileOpen(HWND window, MEMFILE *) {
    PBOOKINST inst = TablesInstance(window);
    if (!inst)
        return 0;
    REPEATSTORE *store = RsOpenRepeatStore(inst->hFile);
    if (!store)
        PlReportError(kTablesErrFailed);
    inst->tables.repeats = store == RS_FAILED_REPEATS ? nullptr : store;
    return inst->tables.repeats ? 1 : 0;
}

int32_t Repeat_OnFileClose(HWND window, MEMFILE *) {
    PBOOKINST inst = TablesInstance(window);
    if (inst && inst->tables.repeats) {
        RsCloseRepeatStore(inst->tables.repeats);
        inst->tables.repeats = nullptr;
    }
    return 1;
}

REPEATSTORE *Repeats_GetRepeatTable(HWND window) {
    PBOOKINST inst = TablesInstance(window);
    return inst ? inst->tables.repeats : nullptr;
}

int32_t Repeats_CreateRepeatRec(HWND window, const DATETIME *start, MEMREC **repeat) {
    return RsCreateRepeat(Repeats_GetRepeatTable(window), start, repeat) ? 1 : 0;
}

int32_t Repeats_Discard(MEMREC **repeat, uintptr_t reserved1, uintptr_t reserved2) {
    return RsDiscardRepeat(repeat, reserved1, reserved2) ? 1 : 0;
}

namespace {

constexpr uint32_t kEntryRepeatKind = 4, kEntryRepeatOf = 9;
constexpr uint32_t kDatedSectionFlag = 0x2;

// An exception (an occurrence changed on its own) ends what the undo holds.
bool FlushUndoAfter(HWND window, MEMREC *entry) {
    uint32_t of = 0;
    if (RsGetFieldSize(entry, kEntryRepeatOf) == static_cast<int32_t>(sizeof of))
        std::memcpy(&of, RsGetField(entry, kEntryRepeatOf), sizeof of);
    const auto *kind = static_cast<const char *>(RsGetField(entry, kEntryRepeatKind));
    if (!of && !(kind && std::strcmp(kind, "3") == 0))
        return true;
    return PumpRaiseObjectEvent(BookGetBookWindow(window), BE_FLUSHUNDO, 0, 0, nullptr, nullptr) != PUMP_FAILED;
}

} // namespace

int32_t Repeats_Commit(HWND window, MEMREC *entry, MEMREC **repeat, const DATETIME *occurrence, MEMREC **exception,
                       LPCSTR captionArg, uintptr_t reserved1, uintptr_t reserved2) {
    const int32_t result = RsCommitRepeat(window, Repeats_GetRepeatTable(window), entry, repeat, occurrence, exception,
                                          ShowChangeRepeatDialogBox, captionArg, reserved1, reserved2, 0);
    if (result != RS_REPEAT_FAILED && !FlushUndoAfter(window, entry))
        return RS_REPEAT_FAILED;
    return result;
}

int32_t Repeats_Delete(HWND window, MEMREC *entry, MEMREC **repeat, const DATETIME *occurrence, MEMREC **exception,
                       LPCSTR captionArg, uintptr_t reserved1, uintptr_t reserved2) {
    const int32_t result = RsDeleteRepeat(window, Repeats_GetRepeatTable(window), entry, repeat, occurrence, exception,
                                          ShowChangeRepeatDialogBox, captionArg, reserved1, reserved2, 0);
    if (result != RS_REPEAT_FAILED && !FlushUndoAfter(window, entry))
        return RS_REPEAT_FAILED;
    return result;
}

int32_t CALLBACK Repeat_SelectCallback(HWND window, MEMREC *record, uintptr_t section) {
    return PumpSelectRecord(BookGetBookWindow(window), record, section) ? 1 : 0;
}

int32_t Repeats_Select(HWND window, LPCSTR captionFormat, LPCSTR prompt, LPCSTR captionArg, int32_t *answer) {
    int32_t ignored = 0;
    if (!answer)
        answer = &ignored;
    *answer = RS_REPEAT_ALL;
    HWND book = BookGetBookWindow(window);
    if (PumpCountSelectedObjects(book) >= 2)
        return 1;
    PSELECTENTRY cursor = nullptr;
    PSELECTDATA first = PumpQueryObjectSelectFirstEx(book, nullptr, &cursor);
    if (!first || !first->record)
        return PlIsErrorPending() ? 0 : 1;
    PSECTIONINST section = Book_GetSectionFromRecord(book, first->record);
    uint32_t flags = 0;
    if (!section || !BookGetSectionFlags(section, &flags) || !(flags & kDatedSectionFlag))
        return 1;
    return RsSelectRepeat(book, Repeats_GetRepeatTable(book), first->record, first->recordTag, answer, captionFormat,
                          prompt, captionArg, Repeat_SelectCallback, ShowRoveRepeatDialogBox);
}

// ---- "CHANGEREP": which occurrences a change, delete, copy or move takes ----

namespace {

constexpr int kRepeatPrompt = 100;
constexpr int kRepeatFirstOption = REPEAT_ANSWER_THIS;
constexpr int kRepeatLastOption = REPEAT_ANSWER_FROM;
constexpr int kRepeatDate = 200;
constexpr UINT kStrNotADate = 3105;
constexpr UINT kStrChangePrompt = 3106, kStrChangeCaption = 3107;
constexpr UINT kStrDeletePrompt = 3108, kStrDeleteCaption = 3109;
constexpr uint32_t kDatedSectionBit = 2; // field 11 of a section record
constexpr uint32_t kSectionFlagsField = 11, kEntryDateField = 6;

struct ChangeRepeatRecord {
    HWND dialog;
    HWND owner;
    BOOL variant;
    DATETIME *date;
    LPCSTR captionArg;
    LPCSTR captionFormat; // rove form
    int32_t value;        // rove form: kept, not used
    LPCSTR prompt;        // rove form
};

// The records of the open questions (one inside another is possible).
OpenDialogList<ChangeRepeatRecord> &ChangeRepeatRecords() {
    static OpenDialogList<ChangeRepeatRecord> records;
    return records;
}

ChangeRepeatRecord *ChangeRepeatOf(HWND dialog) { return ChangeRepeatRecords().Of(dialog); }

// The focus entry's date, when it lies in a dated section.
bool FocusEntryDate(HWND book, DATETIME *date) {
    PPUMPFOCUS focus = PumpGetFocusObject(book);
    if (!focus || !focus->record || focus->record == RS_FAILED_RECORD)
        return false;
    PSECTIONINST section = Book_GetSectionFromRecord(book, focus->record);
    if (!section || !section->record || RsGetFieldSize(section->record, kSectionFlagsField) != 4 ||
        RsGetFieldSize(focus->record, kEntryDateField) != static_cast<int32_t>(sizeof *date))
        return false;
    uint32_t flags = 0;
    std::memcpy(&flags, RsGetField(section->record, kSectionFlagsField), sizeof flags);
    if (!(flags & kDatedSectionBit))
        return false;
    std::memcpy(date, RsGetField(focus->record, kEntryDateField), sizeof *date);
    return PlIsDateValid(date) != FALSE;
}

// Over the book window's client area, kept on the screen.
void CentreOverBook(HWND dialog, HWND book) {
    RECT client{};
    RECT box{};
    GetClientRect(book, &client);
    POINT origin{0, 0};
    ClientToScreen(book, &origin);
    GetWindowRect(dialog, &box);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    int x = origin.x + (client.right - width) / 2;
    int y = origin.y + (client.bottom - height) / 2;
    x = std::min(x, GetSystemMetrics(SM_CXSCREEN) - width);
    y = std::min(y, GetSystemMetrics(SM_CYSCREEN) - height);
    SetWindowPos(dialog, HWND(), x < 1 ? 0 : x, y < 1 ? 0 : y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

bool InitChangeRepeat(HWND dialog, ChangeRepeatRecord *r) {
    r->dialog = dialog;
    HWND book = BookGetBookWindow(r->owner);
    if (!book || IsIconic(book))
        return false;
    CentreOverBook(dialog, book);
    DATETIME date{};
    if (FocusEntryDate(book, &date)) {
        char text[64] = "";
        if (PlFormatDate(&date, text, nullptr, PL_FORMAT_SHORT_DATE, sizeof text))
            SetDlgItemTextA(dialog, kRepeatDate, text);
    }
    const std::string format =
        r->captionFormat ? r->captionFormat : BookLoadText(r->variant ? kStrDeleteCaption : kStrChangeCaption);
    const std::string arg = r->captionArg ? r->captionArg : "";
    std::string caption(format.size() + arg.size() + 2, '\0');
    PlFormatText(caption.data(), static_cast<uint32_t>(caption.size()), format.c_str(), arg.c_str());
    SetWindowTextA(dialog, caption.c_str());
    const std::string prompt = r->prompt ? r->prompt : BookLoadText(r->variant ? kStrDeletePrompt : kStrChangePrompt);
    SetDlgItemTextA(dialog, kRepeatPrompt, prompt.c_str());
    CheckRadioButton(dialog, kRepeatFirstOption, kRepeatLastOption, kRepeatFirstOption);
    return true;
}

void ChangeRepeatOk(HWND dialog, ChangeRepeatRecord *r) {
    const int32_t chosen = PlGetCheckedRadio(dialog, kRepeatFirstOption, kRepeatLastOption);
    char text[64] = "";
    GetDlgItemTextA(dialog, kRepeatDate, text, sizeof text);
    DATETIME date{};
    const bool parsed = text[0] && PlParseDate(text, &date, PL_PARSE_DATE_ONLY);
    if (chosen == REPEAT_ANSWER_FROM && !parsed) {
        // The date the answer depends on is not a date: say so, stay open.
        PlClearError();
        const std::string told = BookLoadText(kStrNotADate);
        MessageBoxA(dialog, told.c_str(), nullptr, MB_OK | MB_ICONINFORMATION);
        SetFocus(GetDlgItem(dialog, kRepeatDate));
        return;
    }
    PlClearError();
    if (parsed && r->date)
        *r->date = date;
    EndDialog(dialog, chosen ? chosen : IDCANCEL);
}

INT_PTR CALLBACK ChangeRepeatDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ChangeRepeatRecord *r = ChangeRepeatOf(dialog);
    switch (message) {
    case WM_INITDIALOG:
        r = reinterpret_cast<ChangeRepeatRecord *>(lParam);
        if (!InitChangeRepeat(dialog, r))
            EndDialog(dialog, -1);
        return 0;
    case WM_COMMAND:
        if (!r)
            break;
        if (LOWORD(wParam) == kRepeatDate && HIWORD(wParam) == EN_CHANGE)
            CheckRadioButton(dialog, kRepeatFirstOption, kRepeatLastOption, REPEAT_ANSWER_FROM);
        else if (LOWORD(wParam) == IDOK)
            ChangeRepeatOk(dialog, r);
        else if (LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        break;
    case WM_SYSCOMMAND:
        TablesCloseAsCancel(dialog, wParam);
        break;
    default:
        break;
    }
    return 0;
}

int32_t RunChangeRepeat(ChangeRepeatRecord *record) {
    return static_cast<int32_t>(ChangeRepeatRecords().Run(record, "CHANGEREP", record->owner, ChangeRepeatDlgProc));
}

} // namespace

int32_t ShowChangeRepeatDialogBox(HWND owner, BOOL variant, DATETIME *date, LPCSTR captionArg) {
    ChangeRepeatRecord record{HWND(), owner, variant, date, captionArg, nullptr, 0, nullptr};
    const HCURSOR cursor = GetCursor();
    const int32_t result = RunChangeRepeat(&record);
    SetCursor(cursor);
    return result;
}

int32_t ShowRoveRepeatDialogBox(HWND owner, LPCSTR captionFormat, int32_t value, LPCSTR prompt, DATETIME *date,
                                LPCSTR captionArg) {
    ChangeRepeatRecord record{HWND(), owner, FALSE, date, captionArg, captionFormat, value, prompt};
    return RunChangeRepeat(&record);
}
