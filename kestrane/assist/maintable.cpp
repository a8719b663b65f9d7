// The table-choice dialog (see maintable.h).
#include "kestrane/assist/maintable.h"

#include "kestrane/dialogs/modal_state.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

struct TableChoiceDialogAccess {
    // The dialog being run (it runs modally, one at a time).
    static TableChoiceDialog *&Open() {
        static TableChoiceDialog *open = nullptr;
        return open;
    }
    static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM) {
        TableChoiceDialog *d = Open();
        if (!d)
            return FALSE;
        if (message == WM_INITDIALOG) {
            HWND list = GetDlgItem(window, IDC_MAIN_TABLES);
            // Item data: the table in the high word.
            for (uint16_t table : d->tables_) {
                const char *name = JoinGetTableName(d->join_, table);
                if (!name)
                    continue;
                const LRESULT item = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(name));
                if (item < 0)
                    continue;
                SendMessageA(list, LB_SETITEMDATA, WPARAM(item), LPARAM(uint32_t(table) << 16));
                if (table == d->table_)
                    SendMessageA(list, LB_SETCURSEL, WPARAM(item), 0);
            }
            SetFocus(list);
            return FALSE;
        }
        if (message != WM_COMMAND)
            return FALSE;
        const int id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (id == IDC_MAIN_TABLES && code == LBN_DBLCLK)
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        if (id != IDOK && id != IDCANCEL)
            return FALSE;
        HWND list = GetDlgItem(window, IDC_MAIN_TABLES);
        const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (sel != LB_ERR)
            d->table_ = uint16_t(uint32_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(sel), 0)) >> 16);
        EndDialog(window, id);
        return TRUE;
    }
};

TableChoiceDialog::TableChoiceDialog(uint16_t preselected, std::vector<uint16_t> tables, AJoin *join,
                                     int32_t templateId, HWND parent)
    : table_(preselected), tables_(std::move(tables)), join_(join), templateId_(templateId), parent_(parent) {}

int32_t TableChoiceDialog::RunModal() {
    TableChoiceDialog *outer = TableChoiceDialogAccess::Open();
    TableChoiceDialogAccess::Open() = this;
    const INT_PTR result =
        RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(templateId_),
                               parent_ ? parent_ : GetMessageParentWindow(), TableChoiceDialogAccess::Proc, 0);
    TableChoiceDialogAccess::Open() = outer;
    return int32_t(result);
}
