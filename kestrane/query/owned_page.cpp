// The option-page base (see owned_page.h).
#include "kestrane/query/owned_page.h"

#include <cstring>

#include "kestrane/chrome/owner_draw.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "platform/user/dialog.h"

namespace {
constexpr uint8_t kTableReadOnlyMark = 0x80; // the descriptor's flag byte
} // namespace

AOwnedSubDialog::AOwnedSubDialog() : ASubDialog(0, nullptr, HWND()) {}

AOwnedSubDialog::AOwnedSubDialog(AOptionPageOwner *pageOwner) : ASubDialog(0, nullptr, HWND()), owner(pageOwner) {}

int32_t AOwnedSubDialog::OnCommand(WPARAM, LPARAM) { return 1; }

bool AOwnedSubDialog::PreTranslateMessage(MSG *msg) {
    return FocusGridOnCtrlTab(msg) || AModelessModalDialog::PreTranslateMessage(msg);
}

int32_t AOwnedSubDialog::OnLoadPage(LPARAM) {
    pending = 0;
    return 1;
}

void AOwnedSubDialog::OnClearPage() {
    pending = 0;
    ShowWindow(window, SW_HIDE);
}

int32_t AOwnedSubDialog::OnLeavePage() {
    if (!IsWindowVisible(window))
        return 1;
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    FieldOptionState *state = OwnerState();
    if (!state || state->rowStored) {
        ShowWindow(window, SW_HIDE);
        return 1;
    }
    ++pending;
    return 0;
}

INT_PTR CALLBACK OwnedPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return SubDialogProc(window, message, wParam, lParam);
    return HandleOwnedPageMessage(OwnedPageOfWindow(window), window, message, wParam, lParam);
}

INT_PTR HandleOwnedPageMessage(AOwnedSubDialog *page, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR answer = 0;
    if (page && page->OnPageMessage(message, wParam, lParam, &answer))
        return answer;
    switch (message) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        return HandleOwnerDraw(window, message, lParam) ? 1 : 0;
    case WM_COMMAND:
    case kMsgDeferredCommand:
        if (!page)
            return 0;
        if (page->OnCommand(wParam, lParam) == 0 || page->commandsEndHere)
            return 1;
        return SubDialogProc(window, WM_COMMAND, wParam, lParam);
    case FDM_LOADPAGE:
        return page ? AnswerPageMessage(window, page->OnLoadPage(lParam)) : 0;
    case FDM_VALIDATEPAGE:
        return page ? AnswerPageMessage(window, page->OnValidatePage()) : 0;
    case FDM_CLEARPAGE:
        if (!page)
            return 0;
        page->OnClearPage();
        return AnswerPageMessage(window, 1);
    case FDM_LEAVEPAGE:
        return page ? AnswerPageMessage(window, page->OnLeavePage()) : 0;
    default:
        return SubDialogProc(window, message, wParam, lParam);
    }
}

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

PageLoadingScope::PageLoadingScope(AOptionPageOwner *owner) : flags_(owner ? owner->StateFlags() : nullptr) {
    if (flags_) {
        before_ = *flags_ & kStateLoading;
        *flags_ |= kStateLoading;
    }
}

PageLoadingScope::~PageLoadingScope() {
    if (flags_)
        *flags_ = uint16_t((*flags_ & ~kStateLoading) | before_);
}

bool AOwnedSubDialog::TableReadOnly() const {
    FieldOptionState *state = OwnerState();
    const ATableDescriptor *table =
        state && state->join && state->table > 0 ? JoinGetTable(state->join, TableID(state->table)) : nullptr;
    return table && (table->readOnly || (table->flagByte & kTableReadOnlyMark));
}

void AOwnedSubDialog::SendOptionText(uint16_t kind, const char *text) {
    HWND host = owner ? owner->OwnerWindow() : HWND();
    if (!host)
        return;
    if (uint16_t *flags = owner->StateFlags(); flags && (*flags & kStateLoading))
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

bool HandleOwnerDraw(HWND page, UINT message, LPARAM lParam) {
    if (message == WM_DRAWITEM)
        DrawOwnerDrawItem(page, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
    else if (message == WM_MEASUREITEM)
        MeasureOwnerDrawItem(page, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
    else
        return false;
    return true;
}

BaseDialog *BoundDialogObject(HWND window) {
    if (!window || !IsWindow(window))
        return nullptr;
    return reinterpret_cast<BaseDialog *>(GetWindowLongPtrA(window, GWL_USERDATA));
}

AOwnedSubDialog *OwnedPageOfWindow(HWND window) { return dynamic_cast<AOwnedSubDialog *>(BoundDialogObject(window)); }

std::string PageItemText(HWND page, int id) {
    HWND item = GetDlgItem(page, id);
    const int n = GetWindowTextLengthA(item);
    std::string text(size_t(n > 0 ? n : 0) + 1, '\0');
    GetWindowTextA(item, text.data(), n + 1);
    text.resize(std::strlen(text.c_str()));
    return text;
}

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
