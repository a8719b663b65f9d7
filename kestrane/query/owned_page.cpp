// The option-page base (see owned_page.h).
#include "kestrane/query/owned_page.h"

#include <cstring>

#include "platform/user/dialog.h"

AOwnedSubDialog::AOwnedSubDialog() : ASubDialog(0, nullptr, HWND()) {}

AOwnedSubDialog::AOwnedSubDialog(AOptionPageOwner *pageOwner) : ASubDialog(0, nullptr, HWND()), owner(pageOwner) {}

int32_t AOwnedSubDialog::OnCommand(WPARAM, LPARAM) { return 1; }

bool AOwnedSubDialog::SendOptionChanged(uint16_t kind) {
    if (pending == 0)
        return false;
    pending = 0;
    HWND host = owner ? owner->OwnerWindow() : HWND();
    if (!host)
        return false;
    HWND control = GetDlgItem(host, kOptionChangedControl);
    SendMessageA(host, kMsgDeferredCommand, MAKEWPARAM(kOptionChangedControl, kind), LPARAM(control.Value()));
    return true;
}

void AOwnedSubDialog::SendOptionText(uint16_t kind, const char *text) {
    HWND host = owner ? owner->OwnerWindow() : HWND();
    if (!host)
        return;
    char *block = text ? AllocOptionText(text) : nullptr;
    if (!SendMessageA(host, FDM_SETOPTIONTEXT, WPARAM(text ? kind : 0), LPARAM(block)))
        FreeOptionText(block); // nobody took it
}

bool AOwnedSubDialog::FocusGridOnCtrlTab(const MSG *msg) {
    if (!owner || !msg || msg->message != WM_KEYDOWN || msg->wParam != VK_TAB || GetKeyState(VK_CONTROL) >= 0)
        return false;
    BaseDialog *host = BoundDialogObject(GetParent(window));
    HWND grid = owner->FieldGrid();
    if (!host || !host->IsKindOf(FW_RUNTIME_CLASS(ASuperDialog)) || !grid)
        return false;
    SetFocus(grid);
    return true;
}

BaseDialog *BoundDialogObject(HWND window) {
    if (!window || !IsWindow(window))
        return nullptr;
    return reinterpret_cast<BaseDialog *>(GetWindowLongPtrA(window, GWL_USERDATA));
}

AOwnedSubDialog *OwnedPageOfWindow(HWND window) { return dynamic_cast<AOwnedSubDialog *>(BoundDialogObject(window)); }

char *AllocOptionText(const char *text) {
    const size_t n = std::strlen(text ? text : "");
    char *block = new char[n + 1];
    std::memcpy(block, text ? text : "", n + 1);
    return block;
}

void FreeOptionText(char *text) { delete[] text; }

INT_PTR AnswerPageMessage(HWND page, LRESULT answer) {
    SetWindowLongA(page, DWL_MSGRESULT, LONG(answer));
    return 1;
}
