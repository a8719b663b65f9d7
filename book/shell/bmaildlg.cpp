// The send-mail dialog "DLG_CREWNOTE": whether the selected entries'
// descriptions become the message's text and the selected addresses its
// recipients; OK composes the message and hands it over.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/globals.h"
#include "book/shell/dialogkit.h"
#include "book/shell/mail_private.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace crewnote {

enum : int { kNoText = 113, kText = 114, kNoAddresses = 116, kAddresses = 117, kAddressOnly = 118, kExplain = 122 };
constexpr UINT kStrExplain = 50500, kMsgCommand2 = 1161;
constexpr int kHelpCommand = 99;
constexpr uint32_t kHelpFile = 31;
constexpr INT_PTR kHelpTopic = 1710;

struct Record {
    HWND dialog;
    PMAILSTRUCT mail;
};
DialogRecords<Record> &Records() {
    static DialogRecords<Record> records;
    return records;
}

bool Explain(HWND dialog, PMAILSTRUCT m) {
    UINT id = kStrExplain + 2 * m->addresses + m->includeText + m->addressOnly;
    LPSTR text = BookLoadString(g.hResources, id);
    if (!text)
        return false;
    SetDlgItemTextA(dialog, kExplain, text);
    BookFreeString(text);
    return true;
}

void OnOption(HWND dialog, PMAILSTRUCT m) {
    m->includeText = IsDlgButtonChecked(dialog, kNoText) == BST_CHECKED ? 0 : 1;
    m->addresses = IsDlgButtonChecked(dialog, kNoAddresses) == BST_CHECKED ? 0 : 1;
    m->addressOnly = 0;
    bool both = m->includeText && m->addresses;
    EnableWindow(GetDlgItem(dialog, kAddressOnly), both ? TRUE : FALSE);
    if (both && IsDlgButtonChecked(dialog, kAddressOnly) == BST_CHECKED)
        m->addressOnly = 1;
    Explain(dialog, m);
}

INT_PTR CALLBACK CrewnoteDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND owner = GetParent(dialog);
    if (message == WM_COMMAND && HIWORD(wParam) == 0 && lParam) {
        HWND control = HWND::FromValue(static_cast<uint32_t>(lParam));
        if (IsWindow(control))
            SetFocus(control);
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kHelpCommand && HIWORD(wParam) == 0) {
        PlShowDialogHelp(dialog);
        return 0;
    }
    INT_PTR result = 0;
    if (DialogAnswerHelp(dialog, message, lParam, kHelpFile, kHelpTopic)) {
        result = TRUE;
    } else if (message == WM_INITDIALOG) {
        auto *r = reinterpret_cast<Record *>(lParam);
        r->dialog = dialog;
        PMAILSTRUCT m = r->mail;
        CheckRadioButton(dialog, kNoText, kText, kNoText + static_cast<int>(m->includeText));
        CheckRadioButton(dialog, kNoAddresses, kAddresses, kNoAddresses + static_cast<int>(m->addresses));
        EnableWindow(GetDlgItem(dialog, kAddressOnly), m->includeText && m->addresses ? TRUE : FALSE);
        if (!Explain(dialog, m))
            EndDialog(dialog, -1);
        result = TRUE;
    } else if (message == WM_COMMAND || message == kMsgCommand2) {
        Record *r = Records().Of(dialog);
        int id = LOWORD(wParam);
        if (id == IDOK || id == IDCANCEL)
            EndDialog(dialog, id);
        else if (r && (id == kNoText || id == kText || id == kNoAddresses || id == kAddresses || id == kAddressOnly))
            OnOption(dialog, r->mail);
    } else if (message == WM_ENTERIDLE) {
        SendMessageA(owner, message, wParam, lParam);
    }
    DialogAfterMessage(dialog, owner, message, wParam);
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && IsWindow(owner))
        UpdateWindow(owner);
    return IsWindow(dialog) ? result : 0;
}

} // namespace crewnote

int32_t ShowCrewnoteDialogBox(HWND window, PMAILSTRUCT mail) {
    using namespace crewnote;
    auto *r = static_cast<Record *>(std::calloc(1, sizeof(Record)));
    if (!r)
        return 0;
    r->mail = mail;
    Records().Add(r);
    INT_PTR end = DialogBoxParamA(g.hResources, "DLG_CREWNOTE", window, CrewnoteDlgProc, reinterpret_cast<LPARAM>(r));
    int32_t answer = 1;
    if (end == -1)
        answer = 0;
    else if (end == IDCANCEL)
        answer = 2;
    else
        Mail_ComposeFromSelection(BookGetBookWindow(window), mail);
    Records().Remove(r);
    std::free(r);
    return answer;
}
