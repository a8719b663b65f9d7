// The library's own asker of the sheet questions: the modal dialogs 26394 and
// 26395 of its language resource module.
#include <cstdint>

#include "dataobj/sheets/wks_sheetask.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace dataobj {

namespace {

// The question being shown on this thread (the dialog procedure's state: a
// dialog's own extra words are too small for a pointer).
struct Showing {
    const SheetAskQuestion *question;
    SheetAskAnswer *answer;
};
thread_local Showing *current = nullptr;

constexpr int kHelpContext = 2007; // the host's help child window and topic
constexpr INT_PTR kEndCancelled = IDCANCEL;
constexpr INT_PTR kEndAnswered = IDOK;

void Fill(HWND dlg, const SheetAskQuestion &q) {
    CheckDlgButton(dlg, SHEETASK_HEADER_BOX, q.header ? BST_CHECKED : BST_UNCHECKED);
    if (q.dialog != SHEETASK_SHEET_DIALOG)
        return;
    for (uint32_t i = 0; i < q.itemCount; ++i) {
        const SheetAskItem &item = q.items[i];
        char text[sizeof item.text + 1] = {};
        for (size_t k = 0; k < sizeof item.text && item.text[k]; ++k)
            text[k] = item.text[k]; // a full entry without its NUL stays in bounds
        const LRESULT at =
            SendDlgItemMessageA(dlg, SHEETASK_SHEET_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (at >= 0)
            SendDlgItemMessageA(dlg, SHEETASK_SHEET_LIST, LB_SETITEMDATA, static_cast<WPARAM>(at), item.data);
    }
    SendDlgItemMessageA(dlg, SHEETASK_SHEET_LIST, LB_SETCURSEL, 0, 0);
}

// OK or a double click: takes the check box and the selected entry.
void Answer(HWND dlg, const Showing &s) {
    s.answer->header = IsDlgButtonChecked(dlg, SHEETASK_HEADER_BOX) == BST_CHECKED ? 1 : 0;
    if (s.question->dialog == SHEETASK_SHEET_DIALOG) {
        const LRESULT sel = SendDlgItemMessageA(dlg, SHEETASK_SHEET_LIST, LB_GETCURSEL, 0, 0);
        if (sel == LB_ERR) {
            EndDialog(dlg, kEndCancelled);
            return;
        }
        s.answer->chosen = static_cast<int32_t>(
            SendDlgItemMessageA(dlg, SHEETASK_SHEET_LIST, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
    }
    EndDialog(dlg, kEndAnswered);
}

void Help() {
    HWND main = FindWindowA("Kestrane", nullptr);
    if (!main)
        return;
    const HWND child = GetDlgItem(main, kHelpContext);
    PostMessageA(main, SHEETASK_HELP_MESSAGE, MAKEWPARAM(kHelpContext, SHEETASK_HEADER_DIALOG),
                 static_cast<LPARAM>(child.Value()));
}

INT_PTR CALLBACK SheetDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    Showing *s = current;
    if (!s)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        Fill(dlg, *s->question);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK:
            Answer(dlg, *s);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, kEndCancelled);
            return TRUE;
        case SHEETASK_HELP_BUTTON:
            Help();
            return TRUE;
        case SHEETASK_SHEET_LIST:
            if (HIWORD(wp) == LBN_DBLCLK) {
                Answer(dlg, *s);
                return TRUE;
            }
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace

int32_t SheetAskDialog(const SheetAskQuestion *question, SheetAskAnswer *answer, void *) {
    if (!question || !answer || !question->resources)
        return SHEETASK_FAILED;
    if (question->dialog != SHEETASK_HEADER_DIALOG && question->dialog != SHEETASK_SHEET_DIALOG)
        return SHEETASK_FAILED;
    if (question->dialog == SHEETASK_SHEET_DIALOG && (question->itemCount == 0 || !question->items))
        return SHEETASK_CANCELLED;
    // The answer changes only when the user answers.
    SheetAskAnswer chosen = *answer;
    Showing s{question, &chosen};
    Showing *outer = current;
    current = &s;
    const INT_PTR r =
        DialogBoxParamA(question->resources, MAKEINTRESOURCEA(question->dialog), question->owner, SheetDialogProc, 0);
    current = outer;
    if (r == kEndAnswered) {
        *answer = chosen;
        return SHEETASK_ANSWERED;
    }
    return r == kEndCancelled ? SHEETASK_CANCELLED : SHEETASK_FAILED;
}

} // namespace dataobj
