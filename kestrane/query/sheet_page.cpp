// The sheet page base and the list chooser page (see sheet_page.h).
#include "kestrane/query/sheet_page.h"

#include <cstdio>
#include <vector>

#include "kestrane/chrome/list_ctrl.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/query/owned_page.h"
#include "kestrane/query/page_list_sheet.h"
#include "kestrane/shell/resources.h"
#include "platform/user/controls/commctrl.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr size_t kLabelRoom = 256;
constexpr int kIconTextRoom = 200; // characters of an available entry the icon list takes

std::string ListText(HWND list, int index) {
    const LRESULT n = SendMessageA(list, LB_GETTEXTLEN, WPARAM(index), 0);
    if (n < 0)
        return {};
    std::vector<char> text(size_t(n) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, WPARAM(index), LPARAM(text.data()));
    return text.data();
}

AListChooserPage *ChooserOfWindow(HWND window) { return dynamic_cast<AListChooserPage *>(BoundDialogObject(window)); }

} // namespace

FW_IMPLEMENT_RUNTIME_CLASS(ASheetPage, ASubDialog, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(AListChooserPage, ASheetPage, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(AIconChooserPage, AListChooserPage, 0xFFFF, FW_NOT_CREATABLE)

ASheetPage::ASheetPage(uint16_t templateId, DLGPROC procedure, APageListSheet *ownerSheet, int32_t titleId,
                       int32_t labelFormatId)
    : ASubDialog(templateId, procedure, BaseDialog::GetHwnd(ownerSheet)), owner(ownerSheet) {
    title = LoadTextString(titleId);
    labelFormat = LoadTextString(labelFormatId);
    if (templateId != 0)
        CreateModeless(templateId, procedure, BaseDialog::GetHwnd(ownerSheet));
}

std::string ASheetPage::PageLabel() {
    const int32_t position = owner ? owner->IndexOfPage(this) + 1 : 1;
    // The format comes from the language module: only its one number is
    // filled, any other conversion is written as it stands.
    std::string out;
    bool filled = false;
    for (size_t i = 0; i < labelFormat.size(); ++i) {
        if (labelFormat[i] == '%' && i + 1 < labelFormat.size()) {
            const char c = labelFormat[++i];
            if (c == 'd' && !filled) {
                out += std::to_string(position);
                filled = true;
            } else if (c == '%') {
                out += '%';
            } else {
                out += '%';
                out += c;
            }
        } else {
            out += labelFormat[i];
        }
    }
    if (out.size() >= kLabelRoom)
        out.resize(kLabelRoom - 1);
    label = out;
    return label;
}

BOOL AListChooserPage::OnInitDialog() {
    UpdateChooserButtons();
    return 1;
}

void AListChooserPage::UpdateChooserButtons() {
    HWND available = GetDlgItem(window, kPageChooserAvailable), chosen = GetDlgItem(window, kPageChooserChosen);
    const bool anyAvailable = SendMessageA(available, LB_GETSELCOUNT, 0, 0) > 0;
    const bool anyChosen =
        SendMessageA(chosen, LB_GETCURSEL, 0, 0) >= 0 || SendMessageA(chosen, LB_GETSELCOUNT, 0, 0) > 0;
    EnableWindow(GetDlgItem(window, kPageChooserAdd), anyAvailable ? TRUE : FALSE);
    EnableWindow(GetDlgItem(window, kPageChooserRemove), anyChosen ? TRUE : FALSE);
    EnableWindow(GetDlgItem(window, kPageChooserRemoveAll), SendMessageA(chosen, LB_GETCOUNT, 0, 0) > 0 ? TRUE : FALSE);
}

void AListChooserPage::AddSelected() {
    HWND available = GetDlgItem(window, kPageChooserAvailable), chosen = GetDlgItem(window, kPageChooserChosen);
    int lastAdded = -1;
    for (int i = 0; i < int(SendMessageA(available, LB_GETCOUNT, 0, 0));) {
        if (SendMessageA(available, LB_GETSEL, WPARAM(i), 0) <= 0) {
            ++i;
            continue;
        }
        std::string text = ListText(available, i);
        LPARAM data = LPARAM(SendMessageA(available, LB_GETITEMDATA, WPARAM(i), 0));
        if (!AcceptAdd(text, data)) {
            ++i; // refused: it stays selected where it is
            continue;
        }
        lastAdded = int(SendMessageA(chosen, LB_ADDSTRING, 0, LPARAM(text.c_str())));
        SendMessageA(chosen, LB_SETITEMDATA, WPARAM(lastAdded), data);
        if (moveFlag)
            SendMessageA(available, LB_DELETESTRING, WPARAM(i), 0); // the next one moved up to i
        else
            ++i;
    }
    if (moveFlag && lastAdded >= 0) {
        SendMessageA(chosen, LB_SETCURSEL, WPARAM(lastAdded), 0);
        SetFocus(chosen);
    }
    UpdateChooserButtons();
    AfterAdd();
    if (owner)
        owner->UpdateButtons();
}

int AListChooserPage::AddAvailable(const std::string &text, LPARAM data) {
    HWND available = GetDlgItem(window, kPageChooserAvailable);
    const int at = int(SendMessageA(available, LB_ADDSTRING, 0, LPARAM(text.c_str())));
    SendMessageA(available, LB_SETITEMDATA, WPARAM(at), data);
    return at;
}

bool AListChooserPage::RemoveChosen(int index, int *lastAdded) {
    HWND chosen = GetDlgItem(window, kPageChooserChosen);
    std::string text = ListText(chosen, index);
    LPARAM data = LPARAM(SendMessageA(chosen, LB_GETITEMDATA, WPARAM(index), 0));
    if (!AcceptRemove(text, data))
        return false;
    SendMessageA(chosen, LB_DELETESTRING, WPARAM(index), 0);
    if (moveFlag)
        *lastAdded = AddAvailable(text, data);
    return true;
}

int AListChooserPage::ChosenCount() {
    return int(SendMessageA(GetDlgItem(window, kPageChooserChosen), LB_GETCOUNT, 0, 0));
}

void AListChooserPage::RemoveSelected() {
    HWND available = GetDlgItem(window, kPageChooserAvailable), chosen = GetDlgItem(window, kPageChooserChosen);
    int lastAdded = -1;
    if (SendMessageA(chosen, LB_GETSELCOUNT, 0, 0) == LB_ERR) { // a list of one selection
        const LRESULT selected = SendMessageA(chosen, LB_GETCURSEL, 0, 0);
        if (selected >= 0)
            RemoveChosen(int(selected), &lastAdded);
    } else {
        for (int i = 0; i < int(SendMessageA(chosen, LB_GETCOUNT, 0, 0));) {
            if (SendMessageA(chosen, LB_GETSEL, WPARAM(i), 0) > 0 && RemoveChosen(i, &lastAdded))
                continue; // the next one moved up to i
            ++i;
        }
    }
    if (moveFlag && lastAdded >= 0) {
        SendMessageA(available, LB_SETSEL, FALSE, -1);
        SendMessageA(available, LB_SETSEL, TRUE, lastAdded);
        SendMessageA(available, LB_SETCARETINDEX, WPARAM(lastAdded), 0);
        SetFocus(available);
    }
    UpdateChooserButtons();
    AfterRemove();
    if (owner)
        owner->UpdateButtons();
}

void AListChooserPage::RemoveAll() {
    int lastAdded = -1;
    for (int i = 0; i < ChosenCount();)
        if (!RemoveChosen(i, &lastAdded))
            ++i;
    UpdateChooserButtons();
    AfterRemove();
    if (owner)
        owner->UpdateButtons();
}

INT_PTR CALLBACK ListChooserDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AListChooserPage *page = message == WM_COMMAND ? ChooserOfWindow(window) : nullptr;
    if (page) {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case kPageChooserRemoveAll:
            page->RemoveAll();
            return 1;
        case kPageChooserAvailable:
            if (code == LBN_SELCHANGE)
                page->UpdateChooserButtons();
            else if (code == LBN_DBLCLK)
                page->AddSelected();
            return 1;
        case kPageChooserAdd:
            page->AddSelected();
            return 1;
        case kPageChooserChosen:
            if (code == LBN_SELCHANGE)
                page->UpdateChooserButtons();
            else if (code == LBN_DBLCLK)
                page->RemoveSelected();
            return 1;
        case kPageChooserRemove:
            page->RemoveSelected();
            return 1;
        default:
            break;
        }
    }
    return SubDialogProc(window, message, wParam, lParam);
}

AIconChooserPage::AIconChooserPage(uint16_t templateId, DLGPROC procedure, APageListSheet *ownerSheet, int32_t titleId,
                                   int32_t labelFormatId)
    : AListChooserPage(templateId, procedure, ownerSheet, titleId, labelFormatId), icons(new AIconCtrl) {
    if (window)
        AttachChosenList();
}

AIconChooserPage::~AIconChooserPage() { delete icons; }

void AIconChooserPage::AttachChosenList() {
    icons->AttachWindow(GetDlgItem(window, kPageChooserChosen));
    UpdateChooserButtons();
}

void AIconChooserPage::UpdateChooserButtons() {
    HWND available = GetDlgItem(window, kPageChooserAvailable);
    const bool attached = icons && icons->GetSafeHwnd();
    EnableWindow(GetDlgItem(window, kPageChooserAdd), SendMessageA(available, LB_GETSELCOUNT, 0, 0) > 0 ? TRUE : FALSE);
    EnableWindow(GetDlgItem(window, kPageChooserRemove), attached && icons->GetSelectedCount() > 0 ? TRUE : FALSE);
    EnableWindow(GetDlgItem(window, kPageChooserRemoveAll), attached && icons->GetItemCount() > 0 ? TRUE : FALSE);
}

void AIconChooserPage::AddSelected() {
    HWND available = GetDlgItem(window, kPageChooserAvailable);
    const int kind = icons->GetPartner() ? std::max(0, icons->GetPartnerSelection()) : 0;
    int lastAdded = -1;
    quiet_ = true;
    for (int i = 0; i < int(SendMessageA(available, LB_GETCOUNT, 0, 0));) {
        if (SendMessageA(available, LB_GETSEL, WPARAM(i), 0) <= 0) {
            ++i;
            continue;
        }
        std::string text = ListText(available, i);
        if (text.size() > size_t(kIconTextRoom))
            text.resize(size_t(kIconTextRoom));
        LPARAM data = LPARAM(SendMessageA(available, LB_GETITEMDATA, WPARAM(i), 0));
        if (!AcceptAdd(text, data)) {
            ++i;
            continue;
        }
        lastAdded = icons->AppendItem(text.c_str(), kind, uint32_t(data));
        if (moveFlag)
            SendMessageA(available, LB_DELETESTRING, WPARAM(i), 0);
        else
            ++i;
    }
    if (moveFlag && lastAdded >= 0) {
        icons->ClearSelection();
        icons->SelectItem(lastAdded);
        icons->FocusItem(lastAdded);
        SetFocus(icons->GetSafeHwnd());
    }
    quiet_ = false;
    UpdateChooserButtons();
    AfterAdd();
    if (owner)
        owner->UpdateButtons();
}

bool AIconChooserPage::RemoveChosen(int index, int *lastAdded) {
    std::string text = icons->GetItemText(index, 0).c_str();
    LPARAM data = LPARAM(icons->GetItemData(index));
    if (!AcceptRemove(text, data))
        return false;
    icons->DeleteItem(index);
    if (moveFlag)
        *lastAdded = AddAvailable(text, data);
    return true;
}

int AIconChooserPage::ChosenCount() { return icons && icons->GetSafeHwnd() ? icons->GetItemCount() : 0; }

void AIconChooserPage::RemoveSelected() {
    HWND available = GetDlgItem(window, kPageChooserAvailable);
    int lastAdded = -1;
    quiet_ = true;
    for (int i = 0; i < icons->GetItemCount();) {
        if (icons->GetItemState(i, LVIS_SELECTED) == 0) {
            ++i;
            continue;
        }
        if (RemoveChosen(i, &lastAdded))
            continue;                             // the next one moved up to i
        icons->SetItemState(i, 0, LVIS_SELECTED); // refused: it does not stay selected
        ++i;
    }
    if (moveFlag && lastAdded >= 0) {
        icons->ClearSelection();
        SendMessageA(available, LB_SETSEL, FALSE, -1);
        SendMessageA(available, LB_SETSEL, TRUE, lastAdded);
        SendMessageA(available, LB_SETCARETINDEX, WPARAM(lastAdded), 0);
        SetFocus(available);
    }
    quiet_ = false;
    UpdateChooserButtons();
    AfterRemove();
    if (owner)
        owner->UpdateButtons();
}

void AIconChooserPage::OnAvailableSelectionChanged() {
    if (quiet_)
        return;
    quiet_ = true;
    icons->ClearSelection();
    quiet_ = false;
    UpdateChooserButtons();
}

void AIconChooserPage::OnChosenItemChanged() {
    if (quiet_)
        return;
    if (icons->GetSelectedCount() > 0)
        SendMessageA(GetDlgItem(window, kPageChooserAvailable), LB_SETSEL, FALSE, -1);
    UpdateChooserButtons();
}

INT_PTR CALLBACK IconChooserDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *page = dynamic_cast<AIconChooserPage *>(BoundDialogObject(window));
    if (page && message == WM_NOTIFY) {
        const auto *header = reinterpret_cast<const NMHDR *>(lParam);
        if (header && header->idFrom == UINT_PTR(kPageChooserChosen)) {
            if (header->code == UINT(LVN_ITEMCHANGED)) {
                LRESULT ignored = 0;
                page->icons->HandleIconListNotify(header, &ignored);
                page->OnChosenItemChanged();
            } else if (header->code == UINT(NM_DBLCLK)) {
                page->RemoveSelected();
            }
            return 0;
        }
    }
    if (page && message == WM_COMMAND) {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == kPageChooserRemoveAll) {
            page->RemoveAll();
            return 1;
        }
        if (id == kPageChooserAvailable && code == LBN_SELCHANGE) {
            page->OnAvailableSelectionChanged();
            return 1;
        }
        if ((id == kPageChooserAvailable && code == LBN_DBLCLK) || id == kPageChooserAdd) {
            page->AddSelected();
            return 1;
        }
        if (id == kPageChooserRemove) {
            page->RemoveSelected();
            return 1;
        }
    }
    return SubDialogProc(window, message, wParam, lParam);
}
