// The dialogs that rename and remove sections ("RENAMESECTION",
// "REMOVESECTION", "REMOVECALENDAR"), the section list they show, and the
// commit of renamed section records.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/customize.h"
#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/sectlist.h"
#include "alm32b/tables.h"
#include "book/shell/file_private.h"
#include "book/shell/sectdlg_private.h"
#include "book/shell/shell_private.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr char kRenameTemplate[] = "RENAMESECTION", kRemoveTemplate[] = "REMOVESECTION",
               kRemoveCalendarTemplate[] = "REMOVECALENDAR";
constexpr int kOldName = 1000, kNewName = 1001, kSectionList = 101;
constexpr uint32_t kErrNoSection = 86, kErrNameTaken = 87;
constexpr WPARAM kEndEditing = 0xFFFF;
constexpr UINT kHelpRename = 710, kHelpRemove = 690, kHelpRemoveCalendar = 1540;

// The dialogs' context records: found by their dialog window.
struct Context {
    HWND dialog{};
    PSECTIONINST section{};
    int32_t index = 0; // the removed item's index + 1
    bool calendar = false;
};
using Contexts = SectionDialogContexts<Context>;
// A second OK while a removal runs is ignored.
bool g_removing = false;

INT_PTR CALLBACK RenameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (SectionDialogHelp(message, lParam, kHelpRename))
        return TRUE;
    if (message == WM_INITDIALOG) {
        auto *c = reinterpret_cast<Context *>(lParam);
        c->dialog = dialog;
        std::string name = SectionDialogName(c->section);
        if (name.empty()) {
            EndDialog(dialog, -1);
            return TRUE;
        }
        SetDlgItemTextA(dialog, kOldName, name.c_str());
        SetDlgItemTextA(dialog, kNewName, name.c_str());
        SendDlgItemMessageA(dialog, kNewName, EM_LIMITTEXT, kSectionNameLimit, 0);
        SendDlgItemMessageA(dialog, kNewName, EM_SETSEL, 0, -1);
        EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    Context *c = Contexts::Find(dialog);
    if (!c)
        return FALSE;
    char text[kSectionNameRead + 1] = "";
    switch (LOWORD(wParam)) {
    case kNewName:
        if (HIWORD(wParam) == EN_CHANGE) {
            GetDlgItemTextA(dialog, kNewName, text, sizeof text);
            // Unchanged but for case is no new name.
            EnableWindow(GetDlgItem(dialog, IDOK),
                         text[0] && lstrcmpiA(text, SectionDialogName(c->section).c_str()) != 0);
        }
        return TRUE;
    case IDOK:
        GetDlgItemTextA(dialog, kNewName, text, sizeof text);
        if (SectionDialogNameTaken(BookGetBookWindow(dialog), text, c->section) ||
            RsLockRecord(c->section->record) != 1 ||
            !RsSetField(c->section->record, BOOK_SECTION_FIELD_NAME, text, -1)) {
            PlShowPendingError(dialog);
            return TRUE;
        }
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, 2);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR RemoveProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, UINT help) {
    if (SectionDialogHelp(message, lParam, help))
        return TRUE;
    switch (message) {
    case WM_MEASUREITEM:
        Book_OnMeasureItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        Book_OnDrawItem(dialog, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_INITDIALOG: {
        auto *c = reinterpret_cast<Context *>(lParam);
        c->dialog = dialog;
        HWND list = GetDlgItem(dialog, kSectionList);
        if (!Customize_FillSectionListBox(list, FALSE, c->calendar)) {
            EndDialog(dialog, -1);
            return TRUE;
        }
        if (c->index) {
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(c->index - 1), 0);
        } else if (c->section) {
            PSECTIONINST divider = BookGetDividerFromSection(BookGetBookWindow(dialog), c->section);
            LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < n; ++i)
                if (reinterpret_cast<PSECTIONINST>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)) ==
                    divider)
                    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        }
        return TRUE;
    }
    case WM_COMMAND:
        break;
    default:
        return FALSE;
    }
    Context *c = Contexts::Find(dialog);
    if (!c)
        return FALSE;
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 2);
        return TRUE;
    }
    if (LOWORD(wParam) != IDOK || g_removing)
        return LOWORD(wParam) == IDOK;
    HWND list = GetDlgItem(dialog, kSectionList);
    LRESULT item = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (item < 0)
        return TRUE;
    auto *section = reinterpret_cast<PSECTIONINST>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
    g_removing = true;
    PlBeginWait();
    BOOL removed = Book_DeleteSection(BookGetBookWindow(dialog), section, c->calendar ? FALSE : TRUE);
    g_removing = false;
    PlEndWait();
    if (removed) {
        c->index = static_cast<int32_t>(item) + 1;
        EndDialog(dialog, 1);
    } else if (PlGetPendingError()) {
        PlShowPendingError(dialog);
    }
    return TRUE;
}

INT_PTR CALLBACK RemoveDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RemoveProc(dialog, message, wParam, lParam, kHelpRemove);
}
INT_PTR CALLBACK RemoveCalendarDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RemoveProc(dialog, message, wParam, lParam, kHelpRemoveCalendar);
}

} // namespace

int32_t SectionDialogEndEditing(HWND window) {
    int32_t r = PumpRaiseObjectEvent(window, BE_CANCELMODE, kEndEditing, 0, nullptr, nullptr);
    return r == PUMP_FAILED ? 0 : r == PUMP_HANDLED ? 2 : 1;
}

std::string SectionDialogName(PSECTIONINST s) {
    const char *value =
        s && s->record ? static_cast<const char *>(RsGetField(s->record, BOOK_SECTION_FIELD_NAME)) : nullptr;
    int32_t size = value ? RsGetFieldSize(s->record, BOOK_SECTION_FIELD_NAME) : 0;
    return value && size > 0 ? std::string(value, strnlen(value, static_cast<size_t>(size))) : std::string();
}

bool SectionDialogNameTaken(HWND window, const char *name, PSECTIONINST except) {
    PBOOKINST inst = BookGetInstance(window);
    for (PSECTIONINST s = inst ? inst->pFirstSection : nullptr; s; s = s->next)
        if (s->fDivider && s != except && SectionDialogName(s) == name) {
            PlReportError(kErrNameTaken, name);
            return true;
        }
    return false;
}

bool SectionDialogHelp(UINT message, LPARAM lParam, UINT help) {
    if (message != g.helpMessage || !lParam)
        return false;
    *reinterpret_cast<UINT *>(lParam) = help;
    return true;
}

BOOL Customize_FillSectionListBox(HWND list, BOOL covers, BOOL calendar) {
    HWND dialog = GetParent(list);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SECTIONLISTREQUEST request{};
    request.control = list;
    request.selectCurrent = 1;
    request.includeCovers = covers ? 1 : 0;
    request.includeFallback = 1;
    request.grouped = calendar ? 1 : 0;
    HWND window = ShellBookWindow();
    if (PumpRaiseObjectEvent(window, BE_FILLSECTIONLISTBOX, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr) ==
        PUMP_FAILED)
        return FALSE;
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    SendMessageA(dialog, PUMP_MSG_COMMAND2, MAKEWPARAM(GetDlgCtrlID(list), 1), static_cast<LPARAM>(list.Value()));
    return TRUE;
}

int32_t ShowRenameSectionDialogBox(const SECTIONREQUEST *request, PSECTIONSELECTION selection) {
    if (!request || !selection)
        return 0;
    if (int32_t r = SectionDialogEndEditing(request->owner); r != 1)
        return r;
    if (!selection->section)
        return PlReportError(kErrNoSection);
    Context c;
    c.section = selection->section;
    return Contexts::Run(request->owner, kRenameTemplate, RenameDlgProc, &c);
}

int32_t ShowRemoveSectionDialogBox(const SECTIONREQUEST *request, PSECTIONSELECTION selection) {
    if (!request || !selection)
        return 0;
    if (int32_t r = SectionDialogEndEditing(request->owner); r != 1)
        return r;
    Context c;
    c.index = selection->index;
    c.section = selection->section;
    c.calendar = request->calendar != 0;
    int32_t r = Contexts::Run(request->owner, c.calendar ? kRemoveCalendarTemplate : kRemoveTemplate,
                              c.calendar ? RemoveCalendarDlgProc : RemoveDlgProc, &c);
    if (r == 1)
        selection->index = c.index;
    return r;
}

BOOL Custom_Commit(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !RsBeginFileUpdate(inst->hFile, 0))
        return FALSE;
    PumpFocusRecord(window, nullptr);
    PumpObjectSelectFlush(window, nullptr);
    // Only section records with a change waiting are written.
    bool ok = true;
    for (PSECTIONINST s = inst->pFirstSection; ok && s; s = s->next)
        if (s->record && RsIsRecordChanged(s->record))
            ok = RsLockRecord(s->record) == 1 && RsWriteRecord(s->record);
    if (ok)
        Customize_Rebuild(window);
    return RsEndFileUpdate(inst->hFile, ok ? TRUE : FALSE) && ok;
}
