// The program's combo box class (see combo_box.h).
#include "kestrane/dialogs/combo_box.h"

#include "kestrane/dialogs/list_items.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

FW_IMPLEMENT_RUNTIME_CLASS(AComboBox, FwComboBox, 0xFFFF, FW_NOT_CREATABLE)

int32_t AComboBox::GetSelectedItemData() const { return ::GetSelectedItemData(GetSafeHwnd()); }

void AComboBox::SelectItemByData(int32_t data, int force) const {
    if (force == 0 && data == -1) {
        SetCurSel(-1);
        return;
    }
    SelectListItemByData(GetSafeHwnd(), uint32_t(data));
}

int32_t AComboBox::FindItemByData(int32_t data) const { return FindListItemByData(GetSafeHwnd(), uint32_t(data)); }

namespace {

// The framework's object of the combo box (a temporary one when it has
// none of its own).
FwComboBox *ComboOf(HWND combo) { return static_cast<FwComboBox *>(FwWnd::FromHandle(combo)); }

} // namespace

AString *GetComboSelectionText(HWND combo) {
    auto *text = new AString;
    if (FwComboBox *box = ComboOf(combo)) {
        const int index = box->GetCurSel();
        if (index >= 0)
            box->GetLBText(index, text->Framework());
    }
    return text;
}

int SelectComboItemByText(HWND combo, int start, const AString &text) {
    FwComboBox *box = ComboOf(combo);
    if (!box)
        return CB_ERR;
    const int index = box->FindStringExact(start, text.c_str());
    box->SetCurSel(index >= 0 ? index : -1);
    return index;
}

int SelectComboString(HWND combo, int start, const AString &text) {
    FwComboBox *box = ComboOf(combo);
    return box ? box->SelectString(start, text.c_str()) : CB_ERR;
}
