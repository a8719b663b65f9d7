// Entries addressed by item data (see list_items.h).
#include "kestrane/dialogs/list_items.h"

#include <algorithm>

#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr int kClassNameRoom = 64;

struct ListMessages {
    UINT getCurSel, setCurSel, getItemData, getCount, addString, setItemData, resetContent;
};
constexpr ListMessages kComboMessages{CB_GETCURSEL, CB_SETCURSEL,   CB_GETITEMDATA, CB_GETCOUNT,
                                      CB_ADDSTRING, CB_SETITEMDATA, CB_RESETCONTENT};
constexpr ListMessages kListMessages{LB_GETCURSEL, LB_SETCURSEL,   LB_GETITEMDATA, LB_GETCOUNT,
                                     LB_ADDSTRING, LB_SETITEMDATA, LB_RESETCONTENT};

// The messages for the control's class, or null for another class. The
// program's own list and combo classes answer the system classes'
// messages.
const ListMessages *MessagesOf(HWND control) {
    char name[kClassNameRoom] = {};
    if (!control || GetClassNameA(control, name, kClassNameRoom) <= 0)
        return nullptr;
    for (const char *combo : {"ComboBox", "fComboBox"})
        if (lstrcmpiA(name, combo) == 0)
            return &kComboMessages;
    for (const char *list : {"ListBox", "TabBoxKestrane", "ComboLBox"})
        if (lstrcmpiA(name, list) == 0)
            return &kListMessages;
    return nullptr;
}

} // namespace

int32_t GetSelectedItemData(HWND control) {
    const ListMessages *m = MessagesOf(control);
    if (!m)
        return kListOtherClass;
    const LRESULT index = SendMessageA(control, m->getCurSel, 0, 0);
    if (index < 0)
        return kListNoSelection;
    return int32_t(SendMessageA(control, m->getItemData, WPARAM(index), 0));
}

int32_t SelectListItemByData(HWND control, uint32_t data) {
    const ListMessages *m = MessagesOf(control);
    if (!m)
        return 1;
    SendMessageA(control, m->setCurSel, 0, 0);
    const LRESULT count = SendMessageA(control, m->getCount, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (uint32_t(SendMessageA(control, m->getItemData, WPARAM(i), 0)) == data)
            SendMessageA(control, m->setCurSel, WPARAM(i), 0);
    return 1;
}

int32_t FindListItemByData(HWND control, uint32_t data) {
    const ListMessages *m = MessagesOf(control);
    if (!m)
        return kListOtherClass;
    const LRESULT count = SendMessageA(control, m->getCount, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (uint32_t(SendMessageA(control, m->getItemData, WPARAM(i), 0)) == data)
            return int32_t(i);
    return kListDataNotFound;
}

int32_t AddListEntry(HWND control, const char *text, uint32_t data) {
    const ListMessages *m = MessagesOf(control);
    if (!m)
        return kListOtherClass;
    const LRESULT index = SendMessageA(control, m->addString, 0, LPARAM(text));
    if (index >= 0)
        SendMessageA(control, m->setItemData, WPARAM(index), LPARAM(data));
    return int32_t(index);
}

bool ResetListEntries(HWND control) {
    const ListMessages *m = MessagesOf(control);
    if (!m)
        return false;
    SendMessageA(control, m->resetContent, 0, 0);
    return true;
}

void MeasureItemToControl(HWND dialog, tagMEASUREITEMSTRUCT *record) {
    if (!record)
        return;
    HWND control = GetDlgItem(dialog, int(record->CtlID));
    RECT client{};
    if (!control || !GetClientRect(control, &client))
        return;
    record->itemWidth = UINT(client.right - client.left);
    record->itemHeight = UINT(client.bottom - client.top);
}

int32_t EnsureListItemVisible(HWND list, int32_t index) {
    if (MessagesOf(list) != &kListMessages)
        return 0;
    if (index < 0) {
        if (SendMessageA(list, LB_GETSELCOUNT, 0, 0) == LB_ERR) {
            index = int32_t(SendMessageA(list, LB_GETCURSEL, 0, 0));
        } else {
            int first = -1;
            if (SendMessageA(list, LB_GETSELITEMS, 1, LPARAM(&first)) == 1)
                index = first;
        }
    }
    if (index < 0 || index >= int32_t(SendMessageA(list, LB_GETCOUNT, 0, 0)))
        return 0;
    const int32_t top = int32_t(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    const int32_t itemHeight = int32_t(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    RECT client{};
    GetClientRect(list, &client);
    const int32_t rows = itemHeight > 0 ? std::max<int32_t>(1, (client.bottom - client.top) / itemHeight) : 1;
    if (index < top)
        SendMessageA(list, LB_SETTOPINDEX, WPARAM(index), 0);
    else if (index >= top + rows)
        SendMessageA(list, LB_SETTOPINDEX, WPARAM(index - rows + 1), 0);
    return 1;
}
