// The driver login dialogs and the recent connections (see driver_logins.h).
#include "kestrane/macro/dialogs/driver_logins.h"

#include <cstdio>
#include <cstring>

#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "zvsqry01/xapi.h"
#include "zvsqry01/xapi_forward.h"

namespace {

constexpr const char *kVersionOne = "PDOX3+";
constexpr const char *kVersionTwo = "PDOX4+";
constexpr int kUserLimit = 32, kDirectoryLimit = 79;

// The records of the open dialogs (one of each at a time).
DriverLoginRecord *&OpenLogin() {
    static DriverLoginRecord *record = nullptr;
    return record;
}
VersionedLoginRecord *&OpenVersioned() {
    static VersionedLoginRecord *record = nullptr;
    return record;
}

bool OptionOffered() { return AppState().connectionFlag != 0; }

void SetLoginCheck(HWND dialog, int id, int32_t on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
int32_t LoginChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }
void EnableLoginItem(HWND dialog, int id, bool on) {
    if (HWND c = GetDlgItem(dialog, id))
        EnableWindow(c, on ? TRUE : FALSE);
}

// A login handle a driver hands back for a defaults-only login is given
// back at once: these logins set defaults, they open no connection.
int32_t LoginWithDriver(int32_t driver, const char *user, const char *password, const char *source) {
    void *login = nullptr;
    const int32_t rc = XDBLogin(driver, user, password, source, nullptr, &login);
    if (login)
        XDBLogout(driver, login);
    return rc;
}

} // namespace

INT_PTR CALLBACK DriverLoginDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (ForwardHelpRequest(dialog, message, wParam) == 1)
        return 1;
    DriverLoginRecord *r = OpenLogin();
    switch (message) {
    case WM_INITDIALOG: {
        CenterWindow(dialog, GetParent(dialog));
        if (!r)
            return 1;
        SetLoginCheck(dialog, kLoginStoredName, r->storedName);
        const bool on = OptionOffered() && LoginChecked(dialog, kLoginStoredName);
        if (on) {
            SetLoginCheck(dialog, kLoginOption, r->option);
            SetLoginCheck(dialog, kLoginNoPassword, r->noPassword);
        }
        EnableLoginItem(dialog, kLoginOption, on);
        EnableLoginItem(dialog, kLoginNoPassword, on);
        return 1;
    }
    case WM_COMMAND:
        if (!r) {
            if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK)
                EndDialog(dialog, 0);
            return 0;
        }
        switch (LOWORD(wParam)) {
        case kLoginStoredName: {
            const bool on = LoginChecked(dialog, kLoginStoredName) && OptionOffered();
            SetLoginCheck(dialog, kLoginOption, on ? r->option : 0);
            SetLoginCheck(dialog, kLoginNoPassword, on ? 1 : 0);
            EnableLoginItem(dialog, kLoginOption, on);
            EnableLoginItem(dialog, kLoginNoPassword, on);
            return 1;
        }
        case kLoginOption:
            r->option = LoginChecked(dialog, kLoginOption);
            return 1;
        case kLoginNoPassword:
            r->noPassword = LoginChecked(dialog, kLoginNoPassword);
            return 1;
        case IDOK:
            r->storedName = LoginChecked(dialog, kLoginStoredName);
            r->option = LoginChecked(dialog, kLoginOption);
            r->noPassword = LoginChecked(dialog, kLoginNoPassword);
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

int32_t RunDriverLoginDialog(int32_t driver) {
    DriverLoginRecord record;
    record.option = OptionOffered() ? ReadIniInt(kSettingLoginOption, 1) : 0;
    record.noPassword = ReadIniInt(kSettingLoginNoPassword, 1);
    record.storedName = ReadIniInt(kSettingLoginStoredName, 1);
    DriverLoginRecord *outer = OpenLogin();
    OpenLogin() = &record;
    const INT_PTR rc = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(kDriverLoginDialog),
                                              GetMessageParentWindow(), DriverLoginDlgProc, 0);
    OpenLogin() = outer;
    if (rc != 1)
        return 1;
    char user[kLoginUserSize + 1] = {};
    if (record.storedName) {
        char fallback[kLoginUserSize + 1] = {};
        LoadTextQuiet(kTextDefaultUser, fallback, sizeof fallback);
        ReadIniString(kSettingLoginUser, fallback, user, sizeof user);
    } else {
        LoadTextQuiet(kTextOtherUser, user, sizeof user);
    }
    // Without "no password" the drivers take the user name as the password
    // word; no password text exists here.
    if (LoginWithDriver(driver, user, record.noPassword ? nullptr : user, nullptr) != 0)
        return 1;
    WriteIniInt(kSettingLoginStoredName, record.storedName);
    WriteIniInt(kSettingLoginOption, OptionOffered() ? record.option : 0);
    WriteIniInt(kSettingLoginNoPassword, record.noPassword);
    return 1;
}

INT_PTR CALLBACK VersionedLoginDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (ForwardHelpRequest(dialog, message, wParam) == 1)
        return 1;
    VersionedLoginRecord *r = OpenVersioned();
    switch (message) {
    case WM_INITDIALOG:
        CenterWindow(dialog, GetParent(dialog));
        SendDlgItemMessageA(dialog, kVersionedUser, EM_LIMITTEXT, kUserLimit, 0);
        SendDlgItemMessageA(dialog, kVersionedDirectory, EM_LIMITTEXT, kDirectoryLimit, 0);
        if (r) {
            SetDlgItemTextA(dialog, kVersionedUser, r->user);
            SetDlgItemTextA(dialog, kVersionedDirectory, r->directory);
            SetLoginCheck(dialog, kVersionedFirst, r->version == 1);
            SetLoginCheck(dialog, kVersionedSecond, r->version == 2);
        }
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (r) {
                GetDlgItemTextA(dialog, kVersionedUser, r->user, sizeof r->user);
                GetDlgItemTextA(dialog, kVersionedDirectory, r->directory, sizeof r->directory);
                if (LoginChecked(dialog, kVersionedFirst))
                    r->version = 1;
                else if (LoginChecked(dialog, kVersionedSecond))
                    r->version = 2;
            }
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

int32_t RunVersionedDriverLoginDialog(int32_t driver) {
    VersionedLoginRecord record;
    char version[kVersionSize + 1] = {};
    ReadIniString(kSettingVersionedUser, "", record.user, sizeof record.user);
    ReadIniString(kSettingVersionedDirectory, "", record.directory, sizeof record.directory);
    ReadIniString(kSettingDriverVersion, "", version, kVersionSize);
    record.version = lstrcmpiA(version, kVersionOne) == 0 ? 1 : 2;
    VersionedLoginRecord *outer = OpenVersioned();
    OpenVersioned() = &record;
    const INT_PTR rc = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(kVersionedLoginDialog),
                                              GetMessageParentWindow(), VersionedLoginDlgProc, 0);
    OpenVersioned() = outer;
    if (rc != 1)
        return 1;
    const int32_t result = LoginWithDriver(driver, record.user, nullptr, record.directory);
    if (result != 0) {
        DbErrorRecord report;
        report.code = result;
        report.messageId = kMsgVersionedLoginFailed;
        report.driverIndex = driver;
        ReportDbError(&report);
        return 1;
    }
    WriteIniString(kSettingVersionedUser, record.user);
    WriteIniString(kSettingVersionedDirectory, record.directory);
    WriteIniString(kSettingDriverVersion, record.version == 1 ? kVersionOne : kVersionTwo);
    return 1;
}

void RememberConnection(uint32_t number, const char *text) {
    char entry[kRecentEntrySize] = {};
    std::snprintf(entry, sizeof entry, "%lu %s", static_cast<unsigned long>(number), text ? text : "");
    int32_t found = kSettingRecentLast + 1;
    for (int32_t k = kSettingRecentFirst; k <= kSettingRecentLast; ++k) {
        char held[kRecentEntrySize] = {};
        ReadIniString(k, "", held, sizeof held);
        if (std::strcmp(held, entry) == 0) {
            found = k;
            break;
        }
    }
    // A full list loses its oldest entry: nothing is copied past 462.
    for (int32_t j = found - 1; j >= kSettingRecentFirst; --j) {
        if (j + 1 > kSettingRecentLast)
            continue;
        char held[kRecentEntrySize] = {};
        ReadIniString(j, "", held, sizeof held);
        WriteIniString(j + 1, held);
    }
    WriteIniString(kSettingRecentFirst, entry);
}
