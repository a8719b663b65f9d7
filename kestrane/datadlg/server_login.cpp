#include "kestrane/datadlg/server_login.h"

#include <sodium.h>

#include <cstring>

#include "kestrane/dbcore/join_host.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

template <size_t N> void CopyField(char (&field)[N], const char *text) {
    std::memset(field, 0, N);
    if (text)
        std::strncpy(field, text, N - 1);
}

// The driver kind of the program's driver table entry (the record's own
// kind when the index names none).
uint32_t KindOf(const ConnectionRecord *record, int32_t driver) {
    const JoinHostHooks &h = JoinHooks();
    if (h.drivers && driver >= 0 && driver < h.driverCount)
        return h.drivers[driver].kind;
    return record ? record->kind : 0;
}

} // namespace

bool AskServerLogin(ServerLoginData *data) {
    const INT_PTR rc = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(kServerLoginDialog),
                                              GetMessageParentWindow(), ServerLoginDialogProc, LPARAM(data));
    if (rc != IDOK)
        sodium_memzero(data->password, sizeof data->password);
    return rc == IDOK;
}

ConnectionRecord *RunServerLoginDialog(ConnectionRecord *record, int32_t driver) {
    const uint32_t kind = KindOf(record, driver);
    if (!kind)
        return nullptr;
    ServerLoginData data{};
    if (record) {
        CopyField(data.source, record->source);
        CopyField(data.user, record->user);
    }
    for (;;) {
        if (!AskServerLogin(&data))
            return nullptr;
        ConnectionRecord *out = nullptr;
        const int32_t rc = MakeConnection(kind, data.source, record ? record->idBlock : nullptr, data.user,
                                          record ? record->value : 0, data.password, 0, &out);
        sodium_memzero(data.password, sizeof data.password);
        if (rc == kConnLoginCancelled)
            return nullptr;
        if (rc == 0 && out)
            return out;
        // The failure is told and the dialog asks again (source and user
        // kept, the password typed anew).
        DbErrorRecord report;
        report.code = rc;
        report.driverIndex = driver;
        ReportDbError(&report);
    }
}

// The parameter block is kept in the dialog's user word.
INT_PTR CALLBACK ServerLoginDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (ForwardHelpRequest(dialog, message, wParam))
        return 1;
    auto *data = reinterpret_cast<ServerLoginData *>(GetWindowLongPtrA(dialog, GWL_USERDATA));
    switch (message) {
    case WM_INITDIALOG:
        CenterWindow(dialog, GetParent(dialog));
        SetWindowLongPtrA(dialog, GWL_USERDATA, LONG_PTR(lParam));
        data = reinterpret_cast<ServerLoginData *>(lParam);
        SendDlgItemMessageA(dialog, kServerLoginSource, EM_LIMITTEXT, sizeof data->source - 1, 0);
        SendDlgItemMessageA(dialog, kServerLoginUser, EM_LIMITTEXT, sizeof data->user - 1, 0);
        SendDlgItemMessageA(dialog, kServerLoginPassword, EM_LIMITTEXT, sizeof data->password - 1, 0);
        if (data) {
            SetDlgItemTextA(dialog, kServerLoginSource, data->source);
            SetDlgItemTextA(dialog, kServerLoginUser, data->user);
        }
        // With the source known the user name is asked first, with the
        // user known too the password.
        if (data && data->source[0])
            SetFocus(GetDlgItem(dialog, data->user[0] ? kServerLoginPassword : kServerLoginUser));
        return data && data->source[0] ? 0 : 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            if (data) {
                GetDlgItemTextA(dialog, kServerLoginSource, data->source, sizeof data->source);
                GetDlgItemTextA(dialog, kServerLoginUser, data->user, sizeof data->user);
                GetDlgItemTextA(dialog, kServerLoginPassword, data->password, sizeof data->password);
            }
            // The edit's own copy of the password goes too.
            SetDlgItemTextA(dialog, kServerLoginPassword, "");
            EndDialog(dialog, IDOK);
            return 1;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            SetDlgItemTextA(dialog, kServerLoginPassword, "");
            EndDialog(dialog, IDCANCEL);
            return 1;
        }
        return 0;
    case WM_DESTROY:
        SetWindowLongPtrA(dialog, GWL_USERDATA, 0);
        return 0;
    default:
        return 0;
    }
}
