// The option dialogs of drivers (see driveropts.h).
#include "kestrane/datadlg/driveropts.h"

#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/textutil.h"
#include "platform/base/lstr.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kTypeDbaseOld = 1, kTypeType2 = 2, kTypeDbase = 7;

// What the dialog edits (one dialog at a time).
struct DbaseOptions {
    int32_t option = 1, storedName = 1, noPassword = 1;
};
DbaseOptions &Edited() {
    static DbaseOptions options;
    return options;
}

bool Allowed() { return AppState().connectionFlag != 0; }

void SetCheck(HWND dialog, int id, int32_t on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
int32_t Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

// Options 104 and 105 go with the stored name, where the program allows
// them at all.
void ShowDependentOptions(HWND dialog, bool fromRecord) {
    const bool on = Allowed() && Checked(dialog, kDbaseStoredName);
    if (on) {
        SetCheck(dialog, kDbaseOption, Edited().option);
        SetCheck(dialog, kDbaseNoPassword, fromRecord ? Edited().noPassword : 1);
    } else if (!fromRecord) {
        SetCheck(dialog, kDbaseOption, 0);
        SetCheck(dialog, kDbaseNoPassword, 0);
    }
    EnableWindow(GetDlgItem(dialog, kDbaseOption), on ? TRUE : FALSE);
    EnableWindow(GetDlgItem(dialog, kDbaseNoPassword), on ? TRUE : FALSE);
}

} // namespace

INT_PTR CALLBACK DbaseOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (ForwardHelpRequest(dialog, message, wParam))
        return 1;
    switch (message) {
    case WM_INITDIALOG:
        CenterWindow(dialog, GetParent(dialog));
        SetCheck(dialog, kDbaseStoredName, Edited().storedName);
        ShowDependentOptions(dialog, true);
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kDbaseStoredName:
            ShowDependentOptions(dialog, false);
            return 1;
        case kDbaseOption:
            Edited().option = Checked(dialog, kDbaseOption);
            return 1;
        case kDbaseNoPassword:
            Edited().noPassword = Checked(dialog, kDbaseNoPassword);
            return 1;
        case IDOK:
            Edited().storedName = Checked(dialog, kDbaseStoredName);
            Edited().option = Checked(dialog, kDbaseOption);
            Edited().noPassword = Checked(dialog, kDbaseNoPassword);
            EndDialog(dialog, 1);
            return 1;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return 1;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

DriverLoginHooks &DriverLoginHooksTable() {
    static DriverLoginHooks hooks{};
    return hooks;
}

int32_t RunDbaseOptionsDialog(int32_t driverIndex) {
    if (DriverLoginHooksTable().login)
        return DriverLoginHooksTable().login(driverIndex);
    DbaseOptions &o = Edited();
    char set[16] = {};
    ReadIniString(kSettingCharacterSet, "", set, sizeof set);
    o.option = lstrcmpiA(TrimBlanks(set), "OEM") != 0 ? 1 : 0;
    o.storedName = ReadIniInt(kSettingDbaseStoredName, 1);
    o.noPassword = ReadIniInt(kSettingDbaseNoPassword, 1);
    const INT_PTR rc = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(kDbaseOptionsDialog),
                                              GetMessageParentWindow(), DbaseOptionsDlgProc, 0);
    if (rc != 1)
        return 0;
    WriteIniInt(kSettingDbaseStoredName, o.storedName);
    WriteIniInt(kSettingDbaseNoPassword, o.noPassword);
    // The character set changes only where the program lets it be chosen.
    if (Allowed())
        WriteIniString(kSettingCharacterSet, o.option ? "ANSI" : "OEM");
    return 1;
}

int32_t RunType2OptionsDialog(int32_t driverIndex) {
    if (DriverLoginHooksTable().versionedLogin)
        return DriverLoginHooksTable().versionedLogin(driverIndex);
    return 1;
}

bool DriverHasOptionsDialog(uint32_t typeCode) {
    return typeCode == kTypeDbaseOld || typeCode == kTypeType2 || typeCode == kTypeDbase;
}
