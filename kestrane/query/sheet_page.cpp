// The sheet page base and the list chooser page (see sheet_page.h).
#include "kestrane/query/sheet_page.h"

#include <cstdio>
#include <vector>

#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/query/owned_page.h"
#include "kestrane/query/page_list_sheet.h"
#include "kestrane/shell/resources.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr size_t kLabelRoom = 256;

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
    HWND available = GetDlgItem(window, kChooserAvailable), chosen = GetDlgItem(window, kChooserChosen);
    const bool anyAvailable = SendMessageA(available, LB_GETSELCOUNT, 0, 0) > 0;
    const bool anyChosen =
        SendMessageA(chosen, LB_GETCURSEL, 0, 0) >= 0 || SendMessageA(chosen, LB_GETSELCOUNT, 0, 0) > 0;
    EnableWindow(GetDlgItem(window, kChooserAdd), anyAvailable ? TRUE : FALSE);
    EnableWindow(GetDlgItem(window, kChooserRemove), anyChosen ? TRUE : FALSE);
    EnableWindow(GetDlgItem(window, kChooserRemoveAll), SendMessageA(chosen, LB_GETCOUNT, 0, 0) > 0 ? TRUE : FALSE);
}

void AListChooserPage::AddSelected() {
    HWND available = GetDlgItem(window, kChooserAvailable), chosen = GetDlgItem(window, kChooserChosen);
    int lastAdded = -1;
    for (int i = 0; i < int(SendMessageA(available, LB_GETCOUNT, 0, 0));) {
        if (SendMessageA(available, LB_GETSEL, WPARAM(i), 0) <= 0) {
            ++i;
            continue;
        }
        const std::string text = ListText(available, i);
        const LPARAM data = LPARAM(SendMessageA(available, LB_GETITEMDATA, WPARAM(i), 0));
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

bool AListChooserPage::RemoveChosen(int index, int *lastAdded) {
    HWND available = GetDlgItem(window, kChooserAvailable), chosen = GetDlgItem(window, kChooserChosen);
    const std::string text = ListText(chosen, index);
    const LPARAM data = LPARAM(SendMessageA(chosen, LB_GETITEMDATA, WPARAM(index), 0));
    if (!AcceptRemove(text, data))
        return false;
    SendMessageA(chosen, LB_DELETESTRING, WPARAM(index), 0);
    if (moveFlag) {
        *lastAdded = int(SendMessageA(available, LB_ADDSTRING, 0, LPARAM(text.c_str())));
        SendMessageA(available, LB_SETITEMDATA, WPARAM(*lastAdded), data);
    }
    return true;
}

void AListChooserPage::RemoveSelected() {
    HWND available = GetDlgItem(window, kChooserAvailable), chosen = GetDlgItem(window, kChooserChosen);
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
    HWND chosen = GetDlgItem(window, kChooserChosen);
    int lastAdded = -1;
    for (int i = 0; i < int(SendMessageA(chosen, LB_GETCOUNT, 0, 0));)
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
        case kChooserRemoveAll:
            page->RemoveAll();
            return 1;
        case kChooserAvailable:
            if (code == LBN_SELCHANGE)
                page->UpdateChooserButtons();
            else if (code == LBN_DBLCLK)
                page->AddSelected();
            return 1;
        case kChooserAdd:
            page->AddSelected();
            return 1;
        case kChooserChosen:
            if (code == LBN_SELCHANGE)
                page->UpdateChooserButtons();
            else if (code == LBN_DBLCLK)
                page->RemoveSelected();
            return 1;
        case kChooserRemove:
            page->RemoveSelected();
            return 1;
        default:
            break;
        }
    }
    return SubDialogProc(window, message, wParam, lParam);
}
