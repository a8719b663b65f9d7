// The copy-view options dialog (copy_view_dialog.h).
#include "kestrane/dialogs/copy_view_dialog.h"

#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/dialogs_private.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr uint32_t kAllButFive = 0x1E; // bits 1-4
constexpr uint32_t kCurrentRecordBit = 1u << 3, kPageBit = 1u << 2;
constexpr int32_t kFirstMaskText = 714; // bit n: text 714 - n
constexpr uint32_t kThroughViewBit = 0x8000, kRecordsBit = 0x4000;

INT_PTR CALLBACK CopyViewOptionsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == kCopyViewRecordsBox && HIWORD(wParam) == 0) {
        if (auto *dialog = dynamic_cast<ACopyViewOptionsDialog *>(DialogObjectOfWindow(window)))
            dialog->OnRecordsBox();
        return TRUE;
    }
    return HelpDialogProc(window, message, wParam, lParam);
}

} // namespace

CopyViewDialogHooks &CopyViewDialog() {
    static CopyViewDialogHooks hooks;
    return hooks;
}

void FillListByStringMask(HWND combo, uint32_t mask) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int bit = 1; bit <= 5; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        const int32_t id = kFirstMaskText - bit;
        const std::string text = LoadTextString(id);
        const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(text.c_str()));
        if (at >= 0)
            SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(id));
    }
}

ACopyViewOptionsDialog::ACopyViewOptionsDialog(uint16_t templateId, HWND parent)
    : AModalDialog(templateId, CopyViewOptionsProc, parent) {}

BOOL ACopyViewOptionsDialog::OnInitDialog() {
    AModalDialog::OnInitDialog();
    CheckRadioButton(window, kCopyViewThroughView, kCopyViewWholeDocument, kCopyViewThroughView);
    CheckDlgButton(window, kCopyViewRecordsBox, BST_UNCHECKED);
    const bool throughView = IsDlgButtonChecked(window, kCopyViewThroughView) == BST_CHECKED;
    const CopyViewDialogHooks &h = CopyViewDialog();
    const bool detail = h.viewShowsDetailFields && h.viewShowsDetailFields();
    const bool record = h.hasCurrentRecord && h.hasCurrentRecord();
    uint32_t mask = kAllButFive;
    if (!throughView || !record || detail)
        mask &= ~kCurrentRecordBit;
    if (!throughView || detail)
        mask &= ~kPageBit;
    const HWND combo = GetDlgItem(window, kCopyViewRecordsCombo);
    FillListByStringMask(combo, mask);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    // The list shows every item.
    RECT r{};
    GetWindowRect(combo, &r);
    const auto item = int32_t(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
    const auto field = int32_t(SendMessageA(combo, CB_GETITEMHEIGHT, WPARAM(-1), 0));
    const auto count = int32_t(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    SetWindowPos(combo, HWND(), 0, 0, r.right - r.left, item * (count + 2) + field,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EnableWindow(combo, FALSE);
    return TRUE;
}

void ACopyViewOptionsDialog::OnRecordsBox() {
    EnableWindow(GetDlgItem(window, kCopyViewRecordsCombo),
                 IsDlgButtonChecked(window, kCopyViewRecordsBox) == BST_CHECKED);
}

void ACopyViewOptionsDialog::OnOK() {
    uint32_t options = 0;
    if (IsDlgButtonChecked(window, kCopyViewThroughView) == BST_CHECKED)
        options |= kThroughViewBit;
    if (IsDlgButtonChecked(window, kCopyViewRecordsBox) == BST_CHECKED) {
        options |= kRecordsBit;
        const HWND combo = GetDlgItem(window, kCopyViewRecordsCombo);
        const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        if (at >= 0) {
            switch (int32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(at), 0))) {
            case IDS_COPY_TABLES_AS_STORED:
                options |= 4;
                break;
            case IDS_COPY_TABLES_COPIED:
                options |= 3;
                break;
            case IDS_COPY_TABLES_SHOWN:
                options |= 2;
                break;
            case IDS_COPY_TABLES_ALL:
                options |= 1;
                break;
            default:
                break;
            }
        }
    }
    result = int32_t((options << 16) | 1);
    EndDialog(1);
}

int32_t RunCopyViewOptionsDialog(uint16_t templateId, HWND parent) {
    if (!AppState().currentViewData || !AppState().currentJoin)
        return 0;
    ACopyViewOptionsDialog dialog(templateId, parent);
    return dialog.DoModal() == 1 ? dialog.result : 0;
}
