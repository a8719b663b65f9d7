// Copy Special (command 2006, "COPYSPECIAL"): the selection copied as text
// in a style the focused entry's section offers (its section string of kind
// 2, the styles separated by "|"). The dialog previews the focused entry in
// the chosen style; OK copies the selection with it.
#include <string>

#include "alm32b/clipboard.h"
#include "alm32b/entries.h"
#include "alm32b/file.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/section.h"
#include "book/shell/sectdlg_private.h"
#include "book/shell/shell_private.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr int kIdSection = 102, kIdStyles = 103, kIdPreview = 104;
constexpr uint32_t kStylesKind = 2;
constexpr UINT kHelpCopySpecial = 1160, kMsgPrivateCommand = 1161, kMsgPrivateMeasure = 1162;
constexpr char kStyleSeparator = '|';

struct CopySpecial {
    HWND dialog{};
    HWND book{};
    MEMREC *record = nullptr; // the focused entry (previewed)
    PSECTIONINST section = nullptr;
    uintptr_t style = 0; // the chosen style's index
};
using CopySpecialDialogs = SectionDialogContexts<CopySpecial>;

// The entry rendered as text in the style; empty when nothing renders it.
std::string Preview(const CopySpecial &c, uintptr_t style) {
    DESCRIBEREQUEST d{};
    d.section = c.section;
    d.record = c.record;
    d.kind = DESCRIBE_RENDER;
    d.format = CF_TEXT;
    d.renderParameter = style;
    std::string text;
    if (PumpRaiseObjectEvent(c.book, BE_GETOBJECTDESCRIPTION, 0, reinterpret_cast<LPARAM>(&d), nullptr, nullptr) ==
            PUMP_FAILED ||
        !d.data) {
        PlClearError();
        return text;
    }
    if (const char *bytes = static_cast<const char *>(GlobalLock(d.data)))
        text.assign(bytes, strnlen(bytes, d.size));
    GlobalUnlock(d.data);
    GlobalFree(d.data);
    return text;
}

uintptr_t ChosenStyle(HWND dialog) {
    LRESULT i = SendDlgItemMessageA(dialog, kIdStyles, CB_GETCURSEL, 0, 0);
    return i == CB_ERR ? 0 : static_cast<uintptr_t>(i);
}

// The styles into the combo box; false when the section offers none.
bool FillStyles(HWND dialog, const CopySpecial &c) {
    LPSTR list = BookGetSectionString(c.book, c.section, kStylesKind);
    PlClearError();
    if (!list)
        return false;
    std::string styles = list;
    LocalFree(LocalHandle(list));
    size_t start = 0;
    while (start <= styles.size()) {
        size_t end = styles.find(kStyleSeparator, start);
        std::string one = styles.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!one.empty())
            SendDlgItemMessageA(dialog, kIdStyles, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(one.c_str()));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (SendDlgItemMessageA(dialog, kIdStyles, CB_GETCOUNT, 0, 0) <= 0)
        return false;
    SendDlgItemMessageA(dialog, kIdStyles, CB_SETCURSEL, 0, 0);
    return true;
}

void DrawPreview(const CopySpecial &c, const DRAWITEMSTRUCT *d) {
    FillRect(d->hDC, &d->rcItem, GetSysColorBrush(COLOR_WINDOW));
    std::string text = Preview(c, ChosenStyle(c.dialog));
    RECT r = d->rcItem;
    int mode = SetBkMode(d->hDC, TRANSPARENT);
    DrawTextA(d->hDC, text.c_str(), -1, &r, DT_WORDBREAK | DT_NOPREFIX);
    SetBkMode(d->hDC, mode);
}

INT_PTR CALLBACK CopySpecialDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    CopySpecial *c = CopySpecialDialogs::Find(dialog);
    if (message == WM_INITDIALOG) {
        c = reinterpret_cast<CopySpecial *>(lParam);
        c->dialog = dialog;
        PSECTIONINST divider = BookGetDividerFromSection(c->book, c->section);
        SetDlgItemTextA(dialog, kIdSection, SectionDialogName(divider ? divider : c->section).c_str());
        if (!FillStyles(dialog, *c))
            EndDialog(dialog, -1);
        return TRUE;
    }
    if (!c)
        return FALSE;
    if (GetActiveWindow() == dialog && SectionDialogHelp(message, lParam, kHelpCopySpecial))
        return TRUE;
    switch (message) {
    case WM_COMMAND:
    case kMsgPrivateCommand:
        switch (LOWORD(wParam)) {
        case kIdStyles:
            if (HIWORD(wParam) == CBN_SELCHANGE)
                InvalidateRect(GetDlgItem(dialog, kIdPreview), nullptr, TRUE);
            return TRUE;
        case IDOK:
            c->style = ChosenStyle(dialog);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 2);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_DRAWITEM:
        if (wParam == kIdPreview)
            DrawPreview(*c, reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_MEASUREITEM:
    case kMsgPrivateMeasure:
        return TRUE;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            EndDialog(dialog, 2);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

int32_t CALLBACK ShowCopySpecialDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    PPUMPFOCUS focus = PumpGetFocusObject(window);
    CopySpecial c;
    c.book = window;
    c.record = focus ? focus->record : nullptr;
    c.section = c.record ? Book_GetSectionFromRecord(window, c.record) : nullptr;
    if (!c.section)
        return PUMP_FAILED;
    int32_t r = CopySpecialDialogs::Run(window, "COPYSPECIAL", CopySpecialDlgProc, &c);
    if (r != 1)
        return r == 2 ? PUMP_HANDLED : PUMP_FAILED;
    EVENTPARMBLOCK copy = *block;
    STATICEVENTDATA styled = data ? *data : STATICEVENTDATA{};
    styled.word5 = c.style;
    return Clipbrd_OnSelectionCopy(&copy, &styled) == PUMP_FAILED ? PUMP_FAILED : PUMP_HANDLED;
}
