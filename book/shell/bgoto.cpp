// The go-to dialog (Edit > Go To, command 2015): the user picks a section of
// the open book and a place in it, and the section's type goes there. The
// type answers which kind of place it takes (event 5485), prepares the
// control of that kind (5486) and turns to the place (5487). The dialog is
// modeless; while it is open command 2015 has no handler, and closing it
// registers the command again. Its corner is kept in "LastGotoPos".
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "alm32b/book.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/sectlist.h"
#include "alm32b/shell.h"
#include "alm32b/turn.h"
#include "book/shell/dialogkit.h"
#include "book/shell/shell_private.h"
#include "platform/kernel/memory.h"
#include "platform/user/input.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace gotodlg {

constexpr UINT kCmdGoto = 2015;
constexpr char kTemplate[] = "GOTO";
constexpr int kIdSections = 102, kIdTextList = 103, kIdDate = 104, kIdNumber = 105, kIdList = 106, kIdTextValue = 107,
              kIdExtra = 109, kIdGo = 101, kIdHelp = 99;
constexpr WPARAM kDateKind = 1284, kTextValueKind = 1287;
constexpr UINT kMsgSetKind = 1025, kMsgInner = 1027, kMsgLength = 1032, kMsgCopyText = 1034;
constexpr UINT kMsgCommand2 = 1161, kMsgMeasure2 = 1162;
constexpr uint32_t kHelpFile = 21;
constexpr INT_PTR kHelpTopic = 470;
constexpr char kPositionSetting[] = "LastGotoPos";
constexpr uint32_t kPositionStore = 0;
constexpr uint32_t kPositionSize = 256;

// The target kinds a section type answers.
enum GotoKind : uint32_t {
    GOTOKIND_NONE = 0,
    GOTOKIND_TEXTLIST = 1,
    GOTOKIND_NUMBER = 2,
    GOTOKIND_DATE = 3,
    GOTOKIND_LIST = 4,
    GOTOKIND_HEADING = 5,
    GOTOKIND_TEXTVALUE = 6,
};

// The preparation request of event 5486.
struct GotoQuery {
    uintptr_t section;
    HWND window;
    uint32_t kind;
    HWND extra;
};

// One open go-to dialog.
struct GotoDialog {
    GotoDialog *prev, *next;
    HWND dialog;
    uint32_t kind;
};
GotoDialog *g_gotoDialogs = nullptr; // GotoDialogList

// Links record after after (null: at the end of the list).
bool ListAppend(GotoDialog *record, GotoDialog *after) {
    if (after == record)
        return PlReportError(PL_ERROR_LIST, "GotoDialogList") != 0 && false;
    if (!after)
        for (after = g_gotoDialogs; after && after->next;)
            after = after->next;
    record->prev = after;
    record->next = after ? after->next : nullptr;
    if (record->next)
        record->next->prev = record;
    (after ? after->next : g_gotoDialogs) = record;
    return true;
}

bool ListUnlink(GotoDialog *record) {
    if (!record->prev && !record->next && g_gotoDialogs != record)
        return PlReportError(PL_ERROR_LIST, "GotoDialogList") != 0 && false;
    (record->prev ? record->prev->next : g_gotoDialogs) = record->next;
    if (record->next)
        record->next->prev = record->prev;
    record->prev = record->next = nullptr;
    return true;
}

GotoDialog *ListFind(HWND dialog) {
    if (!dialog)
        return nullptr;
    for (GotoDialog *r = g_gotoDialogs; r; r = r->next)
        if (r->dialog == dialog)
            return r;
    return nullptr;
}

void ListFree(GotoDialog *record) {
    if (ListUnlink(record))
        LocalFree(LocalHandle(record));
}

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// The content section bound to the divider selected in the sections list,
// or null when none is selected.
PSECTIONINST SelectedSection(HWND dialog) {
    HWND sections = Item(dialog, kIdSections);
    LRESULT i = SendMessageA(sections, CB_GETCURSEL, 0, 0);
    if (i == CB_ERR)
        return nullptr;
    auto *divider = reinterpret_cast<PSECTIONINST>(SendMessageA(sections, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    auto *data = divider && divider->fDivider ? static_cast<PDIVIDERDATA>(divider->typeData) : nullptr;
    return data ? data->divided : divider;
}

HWND InnerOf(HWND dialog, int id) {
    return HWND::FromValue(static_cast<uint32_t>(SendMessageA(Item(dialog, id), kMsgInner, 0, 0)));
}

// "LastGotoPos": the corner kept, or the template's place when the setting
// is empty or no two numbers; a corner off the screen is pulled onto it.
void RestorePosition(HWND dialog) {
    char text[kPositionSize] = "";
    BookGetProfileString(g.pszSettingsKey, kPositionSetting, "", text, sizeof text, kPositionStore);
    if (!text[0])
        return;
    int32_t x = 0, y = 0;
    uint32_t at = 0;
    if (PlScanText(text, &at, " %fd , %fd", &x, &y) != 2)
        return;
    RECT r{};
    GetWindowRect(dialog, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    x = std::max(0, std::min(x, sw - w));
    y = std::max(0, std::min(y, sh - h));
    SetWindowPos(dialog, HWND(), x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void SavePosition(HWND dialog) {
    RECT r{};
    GetWindowRect(dialog, &r);
    char text[kPositionSize] = "";
    PlFormatText(text, sizeof text, "%d,%d", static_cast<int>(r.left), static_cast<int>(r.top));
    BookWriteProfileString(BookGetBookWindow(dialog), g.pszSettingsKey, kPositionSetting, text, kPositionStore);
}

bool Raise(HWND dialog, uint32_t event, LPARAM lParam, PEVENTPARMBLOCK block = nullptr) {
    return PumpRaiseObjectEvent(BookGetBookWindow(dialog), event, 0, lParam, nullptr, block) != PUMP_FAILED;
}

bool FillSections(HWND dialog) {
    SECTIONLISTREQUEST request{};
    request.control = Item(dialog, kIdSections);
    request.selectCurrent = 1;
    return Raise(dialog, BE_FILLSECTIONCOMBOBOX, reinterpret_cast<LPARAM>(&request));
}

// The target controls follow the selected section's kind.
bool UpdateTargetControls(HWND dialog, GotoDialog *d) {
    static const int kTargets[] = {kIdTextList, kIdDate, kIdNumber, kIdList, kIdTextValue};
    PSECTIONINST section = SelectedSection(dialog);
    if (!section) {
        for (int id : {kIdTextValue, kIdDate, kIdTextList, kIdNumber})
            ShowWindow(Item(dialog, id), SW_HIDE);
        ShowWindow(Item(dialog, kIdList), SW_SHOW);
        InvalidateRect(dialog, nullptr, TRUE);
        return true;
    }
    EVENTPARMBLOCK block{};
    block.hwnd = dialog;
    if (!Raise(dialog, BE_ISSECTIONDATED, reinterpret_cast<LPARAM>(section), &block))
        return false;
    d->kind = static_cast<uint32_t>(block.result);
    SendMessageA(Item(dialog, kIdTextList), CB_RESETCONTENT, 0, 0);
    int shown = 0;
    HWND handed{};
    switch (d->kind) {
    case GOTOKIND_NONE:
        break;
    case GOTOKIND_TEXTLIST:
        shown = kIdTextList;
        handed = Item(dialog, kIdTextList);
        break;
    case GOTOKIND_NUMBER:
        shown = kIdNumber;
        handed = Item(dialog, kIdNumber);
        break;
    case GOTOKIND_DATE:
        shown = kIdDate;
        handed = InnerOf(dialog, kIdDate);
        break;
    case GOTOKIND_LIST:
        shown = kIdList;
        handed = Item(dialog, kIdList);
        SendMessageA(handed, CB_RESETCONTENT, 0, 0);
        break;
    case GOTOKIND_TEXTVALUE:
        shown = kIdTextValue;
        handed = InnerOf(dialog, kIdTextValue);
        break;
    default:
        return PlReportError(PL_ERROR_INTERNAL, "") != 0 && false;
    }
    for (int id : kTargets)
        if (id != shown)
            ShowWindow(Item(dialog, id), SW_HIDE);
    if (shown)
        ShowWindow(Item(dialog, shown), SW_SHOW);
    InvalidateRect(dialog, nullptr, TRUE);
    if (!shown)
        return true;
    UpdateWindow(dialog);
    UpdateWindow(handed);
    GotoQuery query{reinterpret_cast<uintptr_t>(section), handed, d->kind, Item(dialog, kIdExtra)};
    return Raise(dialog, BE_GOTOQUERY, reinterpret_cast<LPARAM>(&query));
}

// A control's text as a zero-filled buffer the caller frees; null with
// error 3 pending.
LPSTR TextOf(HWND control) {
    int length = GetWindowTextLengthA(control);
    auto size = static_cast<uint32_t>(std::max(length, 0)) + 1;
    auto *text = static_cast<LPSTR>(LocalLock(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, size)));
    if (!text) {
        PlReportError(PL_ERROR_NO_MEMORY);
        return nullptr;
    }
    GetWindowTextA(control, text, static_cast<int>(size));
    return text;
}

uintptr_t SelectedData(HWND combo) {
    LRESULT i = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (i == CB_ERR)
        return 0;
    LRESULT data = SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    return data == CB_ERR ? 0 : static_cast<uintptr_t>(data);
}

bool Go(HWND dialog, GotoDialog *d) {
    PSECTIONINST section = SelectedSection(dialog);
    if (!section)
        return true;
    GOTOREQUEST request{};
    request.section = reinterpret_cast<uintptr_t>(section);
    request.kind = d->kind;
    LPSTR text = nullptr;
    switch (d->kind) {
    case GOTOKIND_NONE:
        return true;
    case GOTOKIND_DATE: {
        HWND inner = InnerOf(dialog, kIdDate);
        DATETIME date{};
        SendMessageA(inner, kMsgInner, 0, reinterpret_cast<LPARAM>(&date));
        date.hour = date.minute = date.second = 0;
        static_assert(sizeof date == sizeof request.date, "the request carries the 8-byte date");
        std::memcpy(request.date, &date, sizeof request.date);
        break;
    }
    case GOTOKIND_TEXTLIST:
        if (!(text = TextOf(Item(dialog, kIdTextList))))
            return false;
        request.text = text;
        request.item = SelectedData(Item(dialog, kIdTextList));
        break;
    case GOTOKIND_TEXTVALUE: {
        HWND control = Item(dialog, kIdTextValue);
        HWND inner = InnerOf(dialog, kIdTextValue);
        auto size = static_cast<uint32_t>(std::max<LRESULT>(SendMessageA(control, kMsgLength, 0, 0), 0)) + 1;
        text = static_cast<LPSTR>(LocalLock(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, size)));
        if (!text)
            return PlReportError(PL_ERROR_NO_MEMORY) != 0 && false;
        SendMessageA(control, kMsgCopyText, size, reinterpret_cast<LPARAM>(text));
        request.text = text;
        request.value = PlGetControlValue(inner);
        break;
    }
    case GOTOKIND_LIST:
        request.item = SelectedData(Item(dialog, kIdList));
        break;
    case GOTOKIND_NUMBER: {
        LPSTR number = TextOf(Item(dialog, kIdNumber));
        if (!number)
            return false;
        PlTextToLong(number, &request.number);
        LocalFree(LocalHandle(number));
        break;
    }
    default:
        return PlReportError(PL_ERROR_INTERNAL, "") != 0 && false;
    }
    bool ok = Raise(dialog, BE_TURNTOSECTIONPLACE, reinterpret_cast<LPARAM>(&request));
    if (text)
        LocalFree(LocalHandle(text));
    return ok;
}

bool InitDialog(HWND dialog, GotoDialog *d) {
    if (!d)
        return false;
    d->dialog = dialog;
    if (SendMessageA(Item(dialog, kIdDate), kMsgSetKind, kDateKind, 0) == -1 ||
        SendMessageA(Item(dialog, kIdTextValue), kMsgSetKind, kTextValueKind, 0) == -1)
        return false;
    BOOKSPINRANGE range{0, 32000, 0, 1};
    SendMessageA(Item(dialog, kIdNumber), kMsgSetKind, 0, reinterpret_cast<LPARAM>(&range));
    RestorePosition(dialog);
    return FillSections(dialog) && UpdateTargetControls(dialog, d) && Raise(dialog, BE_ENDGOTODIALOG, 0);
}

void OnCommand(HWND dialog, int id, int code) {
    GotoDialog *d = ListFind(dialog);
    if (!d)
        return;
    switch (id) {
    case kIdSections:
        if (code == CBN_SELCHANGE)
            UpdateTargetControls(dialog, d);
        return;
    case kIdGo:
        if (code == 0)
            Go(dialog, d);
        return;
    case IDOK:
        if (code == 0 && Go(dialog, d))
            DestroyWindow(dialog);
        return;
    case IDCANCEL:
        if (code == 0)
            DestroyWindow(dialog);
        return;
    default:
        return;
    }
}

bool RegisterCommand(HWND window) {
    return PumpAddEventTransientCommandEvent(window, kCmdGoto, PUMP_POS_END, nullptr, ShowGotoDialogBox, nullptr,
                                             BE_ENDGOTODIALOG) != 0;
}

void OnDestroy(HWND dialog) {
    HWND window = BookGetBookWindow(dialog);
    // A dialog whose start failed before it took the command away leaves
    // the command's registration; it ends here, so that the command never
    // opens two dialogs at once.
    PumpRaiseObjectEvent(window, BE_ENDGOTODIALOG, 0, 0, nullptr, nullptr);
    PumpPrepareForStateChange(window);
    SavePosition(dialog);
    if (GotoDialog *d = ListFind(dialog))
        ListFree(d);
    PumpFinishedStateChange(window, RegisterCommand(window));
}

INT_PTR CALLBACK GotoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND parent = GetParent(dialog);
    if (message == WM_COMMAND && HIWORD(wParam) == 0 && lParam) {
        HWND control = HWND::FromValue(static_cast<uint32_t>(lParam));
        if (IsWindow(control))
            SetFocus(control);
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kIdHelp && HIWORD(wParam) == 0) {
        PlShowDialogHelp(dialog);
        return 0;
    }
    INT_PTR result = 0;
    if (DialogAnswerHelp(dialog, message, lParam, kHelpFile, kHelpTopic)) {
        result = TRUE;
    } else {
        switch (message) {
        case WM_INITDIALOG:
            if (!InitDialog(dialog, reinterpret_cast<GotoDialog *>(lParam)))
                DestroyWindow(dialog);
            result = 1;
            break;
        case WM_COMMAND:
        case kMsgCommand2:
            OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
            break;
        case WM_DESTROY:
            OnDestroy(dialog);
            break;
        case WM_MEASUREITEM:
        case kMsgMeasure2:
            Book_OnMeasureItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
            break;
        case WM_DRAWITEM: {
            auto *draw = reinterpret_cast<DRAWITEMSTRUCT *>(lParam);
            if (draw && draw->itemID != static_cast<UINT>(-1))
                Book_OnDrawItem(dialog, draw);
            result = 1;
            break;
        }
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE)
                SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            break;
        default:
            break;
        }
    }
    if (PlIsErrorPending())
        PlShowPendingError(IsWindow(dialog) ? dialog : parent);
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && IsWindow(parent))
        UpdateWindow(parent);
    return IsWindow(dialog) ? result : 0;
}

} // namespace gotodlg

using namespace gotodlg;

int32_t CALLBACK ShowGotoDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *d = static_cast<GotoDialog *>(LocalLock(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, sizeof(GotoDialog))));
    if (!d)
        return PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(sizeof(GotoDialog)));
    if (!ListAppend(d, nullptr)) {
        LocalFree(LocalHandle(d));
        return 0;
    }
    PlRegisterDateControl();
    PlRegisterTextValueControl();
    BookRegisterSpinField();
    HWND dialog = CreateDialogParamA(g.hResources, kTemplate, block->hwnd, GotoDlgProc, reinterpret_cast<LPARAM>(d));
    if (!dialog || !IsWindow(dialog)) {
        // A failed start destroyed the dialog, which freed its record.
        for (GotoDialog *r = g_gotoDialogs; r; r = r->next)
            if (r == d) {
                ListFree(d);
                break;
            }
        if (!dialog)
            PlReportError(PL_ERROR_PLATFORM, "CreateDialogParam");
        return 0;
    }
    BookAddModelessDialog(dialog, 0, 0);
    ShowWindow(dialog, SW_SHOW);
    return 1;
}

// The book closes: its go-to dialogs go (their sections go with the book).
int32_t CALLBACK Goto_OnFileClosed(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = BookGetBookWindow(block->hwnd);
    for (GotoDialog *r = g_gotoDialogs; r;) {
        GotoDialog *next = r->next;
        if (r->dialog && BookGetBookWindow(r->dialog) == window)
            DestroyWindow(r->dialog);
        r = next;
    }
    return PUMP_CONTINUE;
}

BOOL Goto_OnFileOpen(HWND window) {
    return RegisterCommand(window) && PumpAddTransientEventEvent(window, BE_FILECLOSED, PUMP_POS_FRONT, nullptr,
                                                                 Goto_OnFileClosed, nullptr, BE_FILECLOSED);
}
