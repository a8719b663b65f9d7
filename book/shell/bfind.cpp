// The Find dialog "FIND" (command BOOK_CMD_FIND): a modeless dialog that
// searches the book's entries for a text, one match at a time (Find next,
// which turns to the match and waits there with the book usable) or all of
// them into its result list (Find all). The list draws its rows: an item is
// a record, shown as its section type's picture and its description.
//
// The state of a dialog is a shared record: a search waiting at a match
// holds it while it hands on the thread's messages, and stops when the
// dialog went meanwhile (its alive flag), so nothing is read after the
// dialog was destroyed.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/find.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/sectlist.h"
#include "alm32b/shell.h"
#include "book/shell/dialogkit.h"
#include "book/shell/find_private.h"
#include "book/shell/shell_private.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/kernel/thread.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr int kIdFindNext = 101, kIdFindAll = 203, kIdWholeWord = 106, kIdGoTo = 107, kIdCaseSensitive = 108,
              kIdResults = 109, kIdCount = 112, kIdText = 104, kIdSections = 201, kIdScopeSection = 2000,
              kIdScopeAll = 2001, kIdNewList = 3000, kIdAddToList = 3001, kIdHelp = 99;
constexpr UINT kStrCount = 27300, kStrNotFound = 27310, kStrNoMore = 27320;
constexpr int kTextLimit = 1000;
constexpr uint32_t kDescriptionSize = 129;
constexpr uint32_t kErrDialog = 5;
constexpr UINT kKeyF3 = 0x72;
constexpr uint16_t kRecordTextType = 6;

struct FindDialog {
    bool alive = true;
    FINDSEARCH search{};
    HWND dialog;
    HHOOK hook;
    // The records reported in the running search (a reference each): an
    // entry whose text and alarm message both match is reported once.
    std::vector<MEMREC *> reported;
};

struct FindState {
    std::vector<std::shared_ptr<FindDialog>> dialogs;
    char szFindText[BOOK_FIND_TEXT_MAX + 1] = ""; // the last text searched for
};

FindState &S() {
    static FindState state;
    return state;
}

std::shared_ptr<FindDialog> OfDialog(HWND dialog) {
    for (const auto &d : S().dialogs)
        if (d->dialog == dialog)
            return d;
    return nullptr;
}

std::shared_ptr<FindDialog> OfSearch(PFINDSEARCH search) {
    for (const auto &d : S().dialogs)
        if (&d->search == search)
            return d;
    return nullptr;
}

HWND Book(HWND dialog) { return BookGetBookWindow(GetParent(dialog)); }

void Message(HWND dialog, UINT id, LPCSTR argument) {
    PlMessageBox(dialog, g.hResources, g.pszAppName, id, MB_ICONEXCLAMATION, argument);
}

void UpdateCount(HWND dialog) {
    LPSTR base = BookLoadString(g.hResources, kStrCount);
    std::string text = base ? base : "";
    BookFreeString(base);
    const LRESULT n = SendDlgItemMessageA(dialog, kIdResults, LB_GETCOUNT, 0, 0);
    if (n > 0)
        text += " " + std::to_string(n);
    SetDlgItemTextA(dialog, kIdCount, text.c_str());
}

void EmptyList(HWND dialog) {
    SendDlgItemMessageA(dialog, kIdResults, LB_RESETCONTENT, 0, 0);
    UpdateCount(dialog);
}

void EnableGoTo(HWND dialog) {
    const LRESULT sel = SendDlgItemMessageA(dialog, kIdResults, LB_GETCURSEL, 0, 0);
    EnableWindow(GetDlgItem(dialog, kIdGoTo), sel >= 0 ? TRUE : FALSE);
}

void SetStart(HWND dialog, FINDSEARCH &s) {
    PBOOKINST inst = BookGetInstance(Book(dialog));
    s.leftSection = inst ? inst->pLeftSection : nullptr;
    s.rightSection = inst ? inst->pRightSection : nullptr;
    s.leftPage = inst ? inst->nLeftPage : 0;
    s.rightPage = inst ? inst->nRightPage : 0;
    s.position = 0;
}

bool Find_ReadOptions(HWND dialog, FINDSEARCH &s) {
    GetDlgItemTextA(dialog, kIdText, S().szFindText, sizeof S().szFindText);
    PBOOKINST inst = BookGetInstance(Book(dialog));
    const bool all = IsDlgButtonChecked(dialog, kIdScopeAll) == BST_CHECKED;
    if (inst)
        inst->nFindScope = all ? kIdScopeAll : kIdScopeSection;
    s.caseSensitive = IsDlgButtonChecked(dialog, kIdCaseSensitive) == BST_CHECKED;
    s.wholeWord = IsDlgButtonChecked(dialog, kIdWholeWord) == BST_CHECKED;
    s.newList = IsDlgButtonChecked(dialog, kIdNewList) == BST_CHECKED;
    s.dialog = dialog;
    if (all) {
        if (s.scope != FIND_SCOPE_ALL)
            SetStart(dialog, s);
        s.scope = FIND_SCOPE_ALL;
        return true;
    }
    const LRESULT sel = SendDlgItemMessageA(dialog, kIdSections, CB_GETCURSEL, 0, 0);
    if (sel < 0)
        return false;
    auto *divider = reinterpret_cast<PSECTIONINST>(
        SendDlgItemMessageA(dialog, kIdSections, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
    auto *data = divider ? static_cast<PDIVIDERDATA>(divider->typeData) : nullptr;
    if (!data || !data->divided)
        return false;
    if (s.scope != data->divided)
        SetStart(dialog, s);
    s.scope = data->divided;
    return true;
}

// The list item that holds a record of the same id, or -1.
LRESULT ItemOf(HWND dialog, MEMREC *record) {
    const LRESULT n = SendDlgItemMessageA(dialog, kIdResults, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        auto *r = reinterpret_cast<MEMREC *>(
            SendDlgItemMessageA(dialog, kIdResults, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        if (r && r != RS_FAILED_RECORD && RsCompareIds(r, record) == 0)
            return i;
    }
    return -1;
}

bool Find_GoToSelected(HWND dialog) {
    const LRESULT sel = SendDlgItemMessageA(dialog, kIdResults, LB_GETCURSEL, 0, 0);
    if (sel < 0)
        return false;
    auto *record = reinterpret_cast<MEMREC *>(
        SendDlgItemMessageA(dialog, kIdResults, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
    HWND window = Book(dialog);
    PSECTIONINST section = record ? Book_GetSectionFromRecord(window, record) : nullptr;
    if (!section)
        return false;
    SHOWENTRYREQUEST request{};
    request.section = section;
    request.record = reinterpret_cast<uintptr_t>(record);
    return PumpRaiseObjectEvent(window, BE_SHOWENTRY, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr) &&
           Book_FocusRecord(window, record);
}

// Reports a match: the record joins the list (its reference with it, or
// released when the list holds it already); with find next it is shown.
int32_t Find_ReportMatch(HWND dialog, FINDSEARCH &s, MEMREC *record) {
    if (s.newList && s.state == FIND_STATE_NEXT)
        EmptyList(dialog);
    LRESULT item = ItemOf(dialog, record);
    if (item < 0) {
        // The list draws its rows: an item is the record alone.
        item = SendDlgItemMessageA(dialog, kIdResults, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(record));
        if (item < 0)
            return 0;
        UpdateCount(dialog);
    } else {
        RsReleaseRecord(record, 0);
        record = reinterpret_cast<MEMREC *>(
            SendDlgItemMessageA(dialog, kIdResults, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
    }
    if (s.state != FIND_STATE_NEXT)
        return 1;
    SendDlgItemMessageA(dialog, kIdResults, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
    EnableGoTo(dialog);
    return Find_GoToSelected(dialog) ? 1 : 0;
}

// The result list's rows are as high as the section lists' (the dialog's
// text or the type picture, whichever is higher) and as wide as the dialog.
BOOL Find_OnMeasureItemReal(HWND dialog, MEASUREITEMSTRUCT *measure) { return Book_OnMeasureItem(dialog, measure); }

// A result's row: the picture of its section's type, then the entry as a
// link names it, in the list's font at normal weight; in the selection's
// colours when selected.
BOOL Find_OnDrawItemReal(HWND dialog, DRAWITEMSTRUCT *draw) {
    HDC dc = draw->hDC;
    const RECT &row = draw->rcItem;
    if (draw->itemAction & ODA_FOCUS) {
        DrawFocusRect(dc, &row);
        if (draw->itemAction == ODA_FOCUS)
            return TRUE;
    }
    auto *record = reinterpret_cast<MEMREC *>(draw->itemData);
    if (row.right <= row.left || row.bottom <= row.top || !record || record == RS_FAILED_RECORD)
        return TRUE;
    const bool selected = draw->itemState & ODS_SELECTED;
    if (!ShellFillRow(dc, draw->hwndItem, row, selected))
        return FALSE;
    ShellRowColours colours(dc, selected);
    if (draw->itemID == static_cast<UINT>(-1))
        return TRUE;
    HWND window = Book(dialog);
    PSECTIONINST section = Book_GetSectionFromRecord(window, record);
    char text[kDescriptionSize] = "";
    DESCRIBEREQUEST request{};
    request.section = section;
    request.record = record;
    request.buffer = text;
    request.size = kDescriptionSize - 1;
    request.kind = DESCRIBE_LINK;
    PumpRaiseObjectEvent(window, BE_GETOBJECTDESCRIPTION, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr);
    PSECTIONTYPE type = section ? section->type : nullptr;
    const int32_t textLeft =
        ShellDrawRowPicture(window, dc, row, type ? type->hResources : HINSTANCE(), type ? type->newEntryBitmap : 0);
    if (textLeft < 0)
        return TRUE;
    HFONT listFont = HFONT::FromValue(static_cast<uint32_t>(SendMessageA(draw->hwndItem, WM_GETFONT, 0, 0)));
    if (!listFont)
        listFont = HFONT(GetStockObject(SYSTEM_FONT));
    LOGFONTA look{};
    HFONT normal{};
    if (GetObjectA(listFont, sizeof look, &look)) {
        look.lfWeight = FW_NORMAL;
        normal = CreateFontIndirectA(&look);
    }
    HGDIOBJ old = SelectObject(dc, normal ? normal : listFont);
    RECT box{textLeft, row.top, row.right, row.bottom};
    DrawTextA(dc, text, -1, &box, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX);
    SelectObject(dc, old);
    if (normal)
        DeleteObject(normal);
    return TRUE;
}

// Owner-drawn controls: the section list's rows as the other section
// lists draw them, the result list's here.
BOOL Find_OnMeasureItem(HWND dialog, MEASUREITEMSTRUCT *measure) {
    if (!measure)
        return FALSE;
    if (measure->CtlID == static_cast<UINT>(kIdSections))
        return Book_OnMeasureItem(dialog, measure);
    return measure->CtlID == static_cast<UINT>(kIdResults) ? Find_OnMeasureItemReal(dialog, measure) : FALSE;
}

BOOL Find_OnDrawItem(HWND dialog, DRAWITEMSTRUCT *draw) {
    if (!draw)
        return FALSE;
    if (draw->CtlID == static_cast<UINT>(kIdSections))
        return Book_OnDrawItem(dialog, draw);
    return draw->CtlID == static_cast<UINT>(kIdResults) ? Find_OnDrawItemReal(dialog, draw) : FALSE;
}

// After a reported match: with find next, hands on the thread's messages
// until the user goes on or cancels (or the dialog goes). *more 0 when the
// search is to stop.
void WaitAtMatch(PFINDSEARCH search, uint32_t *more) {
    std::shared_ptr<FindDialog> keep = OfSearch(search);
    if (!keep || keep->search.state != FIND_STATE_NEXT)
        return;
    keep->search.state = FIND_STATE_WAITING;
    HWND window = Book(keep->dialog);
    MSG m;
    while (keep->alive && keep->search.state == FIND_STATE_WAITING) {
        if (!PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (m.message == WM_QUIT) { // the loop above ours ends: so does the search
            PostQuitMessage(static_cast<int>(m.wParam));
            keep->search.state = FIND_STATE_CANCEL;
            break;
        }
        BookHandleMessage(window, &m);
    }
    if (!keep->alive || keep->search.state == FIND_STATE_CANCEL)
        *more = 0;
}

std::string FieldText(MEMREC *record, uint32_t field, bool *present) {
    const auto *value = static_cast<const char *>(RsGetField(record, field));
    const int32_t size = value ? RsGetFieldSize(record, field) : 0;
    *present = value != nullptr;
    if (!value || size <= 0)
        return std::string();
    return std::string(value, strnlen(value, static_cast<size_t>(size)));
}

// Whether one of the text fields of record matches. 1 a match, 0 none, -1 a
// failure (a field's value missing).
int32_t MatchFields(const FINDSEARCH &s, MEMREC *record, const uint32_t *fields, bool typed) {
    MEMTABLE *table = RsGetRecordTable(record);
    if (!table || !fields)
        return -1;
    const std::string pattern = S().szFindText;
    for (const uint32_t *f = fields; *f; ++f) {
        if (typed && (RsGetFieldType(table, *f) & 0xFF) != kRecordTextType)
            continue;
        bool present = false;
        const std::string text = FieldText(record, *f, &present);
        if (!present)
            continue; // an empty field holds no match
        if (FindTextMatches(text, pattern, s.caseSensitive != 0, s.wholeWord != 0))
            return 1;
    }
    return 0;
}

int32_t Report(PFINDSEARCH search, uint32_t *more, MEMREC *record) {
    std::shared_ptr<FindDialog> keep = OfSearch(search);
    if (!keep || !keep->alive) {
        RsReleaseRecord(record, 0);
        *more = 0;
        return 1;
    }
    for (MEMREC *seen : keep->reported)
        if (RsCompareIds(seen, record) == 0) {
            RsReleaseRecord(record, 0);
            return 1;
        }
    if (!RsAddRecordRef(record)) {
        RsReleaseRecord(record, 0);
        return 0;
    }
    keep->reported.push_back(record);
    if (!Find_ReportMatch(keep->dialog, keep->search, record))
        return 0;
    keep->search.found = 1;
    WaitAtMatch(search, more);
    return 1;
}

// Runs a search: passes 0 and 2 of 5466, then 5469. 1 done (*stopped when
// the user cancelled at a match), 0 failure.
int32_t Find_RunSearch(const std::shared_ptr<FindDialog> &d, bool *stopped) {
    FINDSEARCH &s = d->search;
    HWND dialog = d->dialog;
    HWND window = Book(dialog);
    // The run's reported records are given back however it ends.
    struct Forget {
        FindDialog &d;
        ~Forget() {
            for (MEMREC *r : d.reported)
                RsReleaseRecord(r, 0);
            d.reported.clear();
        }
    } forget{*d};
    PlBeginWait();
    if (s.newList && s.state == FIND_STATE_ALL)
        EmptyList(dialog);
    *stopped = false;
    // The section types' two passes, then the alarms' messages.
    const struct { uint32_t event, pass; } steps[] = {{BE_FINDQUERY, 0}, {BE_FINDQUERY, 2}, {BE_FINDTEXT, 2}};
    for (const auto &step : steps) {
        s.pass = step.pass;
        EVENTPARMBLOCK block{};
        if (!PumpRaiseObjectEvent(window, step.event, 0, reinterpret_cast<LPARAM>(&s), nullptr, &block)) {
            PlEndWait();
            return 0;
        }
        if (block.result == 1 || !d->alive) {
            *stopped = true;
            break;
        }
    }
    s.pass = 0;
    if (!*stopped && d->alive) {
        if (s.state == FIND_STATE_ALL) {
            if (SendDlgItemMessageA(dialog, kIdResults, LB_GETCOUNT, 0, 0) > 0) {
                SendDlgItemMessageA(dialog, kIdResults, LB_SETCURSEL, 0, 0);
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kIdGoTo, 0), 0);
            }
        } else if (s.found) {
            Message(dialog, kStrNoMore, nullptr);
        }
        s.position = 0;
        s.scope = FIND_SCOPE_RESTART;
    }
    PlEndWait();
    return 1;
}

void NotFoundCheck(FINDSEARCH &s, HWND dialog) {
    if (!s.found)
        Message(dialog, kStrNotFound, S().szFindText);
    s.found = 0;
}

void Search(HWND dialog, uint32_t state) {
    std::shared_ptr<FindDialog> d = OfDialog(dialog);
    if (!d)
        return;
    FINDSEARCH &s = d->search;
    Find_ReadOptions(dialog, s);
    if (s.state == FIND_STATE_WAITING) {
        // The waiting search goes on, now with this command.
        s.state = state;
        if (state == FIND_STATE_ALL) {
            EmptyList(dialog);
            s.position = 0;
            s.scope = FIND_SCOPE_RESTART;
            Find_ReadOptions(dialog, s);
        }
        return;
    }
    if (!S().szFindText[0])
        return;
    s.position = 0;
    s.leftPage = s.rightPage = 0;
    s.state = state;
    HWND list = GetDlgItem(dialog, kIdResults);
    if (state == FIND_STATE_ALL)
        SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    bool stopped = false;
    const int32_t ran = Find_RunSearch(d, &stopped);
    if (d->alive && state == FIND_STATE_ALL) {
        SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
    }
    if (!ran || !d->alive)
        return;
    if (stopped) {
        DestroyWindow(dialog);
        return;
    }
    NotFoundCheck(s, dialog);
    EnableGoTo(dialog);
}

void OnCommand(HWND dialog, int id, WORD code) {
    std::shared_ptr<FindDialog> d = OfDialog(dialog);
    if (!d)
        return;
    switch (id) {
    case kIdText: {
        char text[2] = "";
        GetDlgItemTextA(dialog, kIdText, text, sizeof text);
        EnableWindow(GetDlgItem(dialog, kIdFindNext), text[0] ? TRUE : FALSE);
        EnableWindow(GetDlgItem(dialog, kIdFindAll), text[0] ? TRUE : FALSE);
        break;
    }
    case kIdGoTo:
        Find_GoToSelected(dialog);
        break;
    case kIdResults:
        if (code == LBN_DBLCLK)
            Find_GoToSelected(dialog);
        else if (code == LBN_SELCHANGE)
            EnableGoTo(dialog);
        break;
    case kIdFindNext:
        Search(dialog, FIND_STATE_NEXT);
        break;
    case kIdFindAll:
        Search(dialog, FIND_STATE_ALL);
        break;
    case IDCANCEL: {
        PBOOKINST inst = BookGetInstance(Book(dialog));
        if (inst)
            inst->nFindScope = IsDlgButtonChecked(dialog, kIdScopeAll) == BST_CHECKED ? kIdScopeAll : kIdScopeSection;
        if (d->search.state == FIND_STATE_WAITING) {
            d->search.state = FIND_STATE_CANCEL; // the waiting search stops and closes the dialog
            break;
        }
        d->search.state = FIND_STATE_CANCEL;
        DestroyWindow(dialog);
        break;
    }
    default:
        break;
    }
}

// F3 without Ctrl or Shift acts as Find next while the dialog is in front.
LRESULT CALLBACK Find_KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
    HHOOK next = HHOOK();
    if (!S().dialogs.empty())
        next = S().dialogs.back()->hook;
    if (code != HC_ACTION || wParam != kKeyF3)
        return CallNextHookEx(next, code, wParam, lParam);
    const bool up = (static_cast<uint32_t>(lParam) & 0x80000000u) != 0;
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0)
        return CallNextHookEx(next, code, wParam, lParam);
    for (const auto &d : S().dialogs) {
        HWND button = GetDlgItem(d->dialog, kIdFindNext);
        if (up && IsWindowEnabled(button) && IsWindowVisible(d->dialog) && GetActiveWindow() == d->dialog) {
            PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, 0);
            PostMessageA(button, WM_LBUTTONUP, 0, 0);
        }
    }
    return 0;
}

bool InitDialog(HWND dialog, FindDialog *d) {
    d->dialog = dialog;
    EnableWindow(GetDlgItem(dialog, kIdGoTo), FALSE);
    CheckRadioButton(dialog, kIdNewList, kIdAddToList, kIdNewList);
    SetDlgItemTextA(dialog, kIdText, S().szFindText);
    SendDlgItemMessageA(dialog, kIdText, EM_LIMITTEXT, kTextLimit, 0);
    PBOOKINST inst = BookGetInstance(Book(dialog));
    const int scope = inst && inst->nFindScope == kIdScopeSection ? kIdScopeSection : kIdScopeAll;
    CheckRadioButton(dialog, kIdScopeSection, kIdScopeAll, scope);
    SECTIONLISTREQUEST request{};
    request.control = GetDlgItem(dialog, kIdSections);
    request.selectCurrent = 1;
    if (!PumpRaiseObjectEvent(Book(dialog), BE_FILLSECTIONCOMBOBOX, 0, reinterpret_cast<LPARAM>(&request), nullptr,
                              nullptr))
        return false;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kIdText, EN_CHANGE), 0);
    SetFocus(GetDlgItem(dialog, kIdText));
    SendDlgItemMessageA(dialog, kIdText, EM_SETSEL, 0, -1);
    d->search.scope = FIND_SCOPE_RESTART;
    d->search.position = 0;
    d->search.found = 0;
    Find_ReadOptions(dialog, d->search);
    UpdateCount(dialog);
    d->hook = SetWindowsHookExA(WH_KEYBOARD, Find_KeyboardHookProc, HINSTANCE(), GetCurrentThreadId());
    return d->hook != HHOOK();
}

void Destroyed(HWND dialog) {
    std::shared_ptr<FindDialog> d = OfDialog(dialog);
    if (!d)
        return;
    d->alive = false;
    if (d->hook)
        UnhookWindowsHookEx(d->hook);
    auto &list = S().dialogs;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == d) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    BookRemoveModelessDialog(dialog);
    HWND window = Book(dialog);
    if (IsWindow(window) && PumpPrepareForStateChange(window))
        PumpFinishedStateChange(window, Find_RegisterCommand(window));
}

INT_PTR CALLBACK FindDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND owner = GetParent(dialog);
    if (message == WM_COMMAND && HIWORD(wParam) == 0 && lParam) {
        HWND control = HWND::FromValue(static_cast<uint32_t>(lParam));
        if (IsWindow(control))
            SetFocus(control);
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kIdHelp) {
        PlShowDialogHelp(dialog);
        return 0;
    }
    INT_PTR result = 0;
    switch (message) {
    case WM_INITDIALOG:
        if (!InitDialog(dialog, reinterpret_cast<FindDialog *>(lParam)))
            DestroyWindow(dialog);
        result = 1;
        break;
    case WM_DESTROY:
        Destroyed(dialog);
        break;
    case WM_DRAWITEM:
        Find_OnDrawItem(dialog, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        result = 1;
        break;
    case WM_MEASUREITEM:
    case PUMP_MSG_MEASUREITEM2:
        Find_OnMeasureItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        break;
    case WM_DELETEITEM: {
        auto *item = reinterpret_cast<DELETEITEMSTRUCT *>(lParam);
        auto *record = item ? reinterpret_cast<MEMREC *>(item->itemData) : nullptr;
        if (item && item->CtlID == kIdResults && record && record != RS_FAILED_RECORD)
            RsReleaseRecord(record, 0);
        result = 1;
        break;
    }
    case WM_COMMAND:
    case PUMP_MSG_COMMAND2:
        OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        break;
    default:
        break;
    }
    DialogAfterMessage(dialog, owner, message, wParam);
    return IsWindow(dialog) ? result : 0;
}

} // namespace

int32_t CALLBACK ShowFindDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = BookGetBookWindow(block->hwnd);
    auto d = std::make_shared<FindDialog>();
    S().dialogs.push_back(d);
    HWND dialog = CreateDialogParamA(g.hResources, "FIND", window, FindDlgProc, reinterpret_cast<LPARAM>(d.get()));
    if (!dialog || !d->alive) {
        if (dialog)
            DestroyWindow(dialog);
        auto &list = S().dialogs;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == d)
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        PlReportError(kErrDialog);
        return 0;
    }
    BookAddModelessDialog(dialog, 0, 0);
    ShowWindow(dialog, SW_SHOW);
    // The Find command waits until this dialog is gone.
    PumpRaiseObjectEvent(window, BE_ENDFINDDIALOG, 0, 0, nullptr, nullptr);
    return 1;
}

// The book closes: its find dialogs go, and the Find command with them.
int32_t CALLBACK Find_OnFileClosed(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = BookGetBookWindow(block->hwnd);
    std::vector<std::shared_ptr<FindDialog>> dialogs = S().dialogs;
    for (const auto &d : dialogs)
        if (d->alive && Book(d->dialog) == window) {
            d->search.state = FIND_STATE_CANCEL;
            DestroyWindow(d->dialog);
        }
    PumpRaiseObjectEvent(window, BE_ENDFINDDIALOG, 0, 0, nullptr, nullptr);
    return PUMP_CONTINUE;
}

BOOL Find_OnFileOpen(HWND window) {
    return Find_RegisterCommand(window) && PumpAddTransientEventEvent(window, BE_FILECLOSED, PUMP_POS_FRONT, nullptr,
                                                                      Find_OnFileClosed, nullptr, BE_FILECLOSED);
}

// The command lasts until the book event that ends the dialog's
// registrations: the dialog opening, or the book closing.
BOOL Find_RegisterCommand(HWND window) {
    return PumpAddEventTransientCommandEvent(window, BOOK_CMD_FIND, PUMP_POS_END, nullptr, ShowFindDialogBox, nullptr,
                                             BE_ENDFINDDIALOG);
}

int32_t Find_SearchRecord(PFINDSEARCH search, uint32_t *more, MEMREC *record, MEMREC *second) {
    if (!search || !more || !record)
        return 0;
    PlStepWait(0);
    *more = 1;
    int32_t match = MatchFields(*search, record, search->fields, true);
    if (match == 0 && second && search->secondFields)
        match = MatchFields(*search, second, search->secondFields, true);
    if (second)
        RsReleaseRecord(second, 0);
    if (match < 0) {
        RsReleaseRecord(record, 0);
        return 0;
    }
    if (match == 0) {
        RsReleaseRecord(record, 0);
        return 1;
    }
    return Report(search, more, record);
}

int32_t Find_SearchReminderRecord(PFINDSEARCH search, uint32_t *more, MEMREC *record, MEMREC *report) {
    if (!search || !more || !record || !report)
        return 0;
    PlStepWait(0);
    *more = 1;
    const int32_t match = MatchFields(*search, record, search->fields, false);
    RsReleaseRecord(record, 0);
    if (match <= 0) {
        RsReleaseRecord(report, 0);
        return match < 0 ? 0 : 1;
    }
    return Report(search, more, report);
}
