// The main-table dialog (see maintable.h).
#include "kestrane/assist/maintable.h"

#include <algorithm>

#include "kestrane/dialogs/modal_state.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

struct MainTableDialogAccess {
    // The dialog being run (it runs modally, one at a time).
    static AMainTableDialog *&Open() {
        static AMainTableDialog *open = nullptr;
        return open;
    }
    static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM) {
        AMainTableDialog *d = Open();
        if (!d)
            return FALSE;
        if (message == WM_INITDIALOG) {
            HWND list = GetDlgItem(window, IDC_MAIN_TABLES);
            for (uint16_t table : d->tables_) {
                const char *name = JoinGetTableName(d->join_, table);
                const LRESULT item = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(name ? name : ""));
                if (item >= 0)
                    SendMessageA(list, LB_SETITEMDATA, WPARAM(item), LPARAM(table));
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
            d->table_ = uint16_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(sel), 0));
        EndDialog(window, id);
        return TRUE;
    }
};

AMainTableDialog::AMainTableDialog(uint16_t preselected, std::vector<uint16_t> tables, AJoin *join)
    : table_(preselected), tables_(std::move(tables)), join_(join) {
    if (!tables_.empty() && std::find(tables_.begin(), tables_.end(), table_) == tables_.end())
        table_ = tables_.front();
}

void AMainTableDialog::RunModal() {
    AMainTableDialog *outer = MainTableDialogAccess::Open();
    MainTableDialogAccess::Open() = this;
    RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(IDD_MAIN_TABLE), GetMessageParentWindow(),
                           MainTableDialogAccess::Proc, 0);
    MainTableDialogAccess::Open() = outer;
}
