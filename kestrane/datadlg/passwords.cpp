#include "kestrane/datadlg/passwords.h"

#include <algorithm>
#include <cstring>

#include "kestrane/dbcore/join_document.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/helpers.h"
#include "outside/kstrdax/charmap.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

void WipePassword(void *bytes, size_t size) {
    // Through a volatile pointer, so that the clearing of memory about to be
    // let go is not optimised away.
    volatile auto *b = static_cast<volatile char *>(bytes);
    for (size_t i = 0; i < size; ++i)
        b[i] = 0;
}

void WipePassword(std::string *text) {
    if (!text->empty())
        WipePassword(text->data(), text->size());
    text->clear();
}

namespace {

// Runs one of the prompts over the message parent; true on OK with data
// filled. On Cancel nothing typed is kept.
bool RunPrompt(int32_t dialog, PasswordDialogData *data) {
    const INT_PTR rc = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(dialog),
                                              GetMessageParentWindow(), PasswordDialogProc, LPARAM(data));
    if (rc != IDOK)
        WipePassword(data->text, sizeof data->text);
    return rc == IDOK;
}

bool SameIgnoringCase(const char *a, const char *b) { return lstrcmpiA(a, b) == 0 && std::strlen(a) == std::strlen(b); }

// A table prompt: 1 when the typed text is expected (case ignored), 32943
// and 0 when not, 0 on Cancel.
int AskTable(int32_t dialog, const char *expected, PasswordDialogData *data) {
    if (!RunPrompt(dialog, data))
        return 0;
    const bool same = expected && SameIgnoringCase(data->text, expected);
    WipePassword(data->text, sizeof data->text);
    if (!same) {
        ShowMessageById(kTextWrongPassword, MB_OK | MB_ICONSTOP);
        return 0;
    }
    return 1;
}

} // namespace

std::string EncodeTablePassword(const char *text) {
    std::string form(text ? text : "");
    // The whole text is converted, then only the first 16 characters count.
    if (!form.empty())
        MapAnsiiAsciiCodePage(form.data(), KSTRDAX_ANSI_TO_WORKBOOK);
    if (form.size() > size_t(kPasswordMax)) {
        WipePassword(form.data() + kPasswordMax, form.size() - kPasswordMax);
        form.resize(kPasswordMax);
    }
    CharUpperBuffA(form.data(), DWORD(form.size()));
    return form;
}

int MatchStoredPassword(AJoin *join, const std::string &encoded) {
    return join && CheckJoinPassword(join, encoded.c_str()) ? 1 : 0;
}

int PromptPasswordEncoded(std::string *encoded, std::string *typed) {
    PasswordDialogData data{};
    if (!RunPrompt(kDocumentPasswordDialog, &data))
        return 0;
    *encoded = EncodeTablePassword(data.text);
    if (typed)
        typed->assign(data.text);
    WipePassword(data.text, sizeof data.text);
    return 1;
}

int AskTablePassword(const char *expected) {
    PasswordDialogData data{};
    return AskTable(kTablePasswordDialog, expected, &data);
}

int ConfirmTablePassword(const char *expected, int32_t *checkState) {
    PasswordDialogData data{};
    data.checkState = ReadIniInt(kSettingRememberTablePassword, 0);
    if (!AskTable(kConfirmTablePasswordDialog, expected, &data))
        return 0;
    if (checkState)
        *checkState = data.checkState;
    WriteIniInt(kSettingRememberTablePassword, data.checkState);
    return 1;
}

namespace {

// A prompt whose typed text goes to the caller (room bytes with the NUL).
bool PromptInto(int32_t dialog, bool wrongBefore, char *text, int32_t room) {
    if (!text || room <= 0)
        return false;
    if (wrongBefore)
        ShowMessageById(kTextWrongPassword, MB_OK | MB_ICONSTOP);
    PasswordDialogData data{};
    if (!RunPrompt(dialog, &data))
        return false;
    const size_t n = std::min<size_t>(std::strlen(data.text), size_t(room - 1));
    std::memcpy(text, data.text, n);
    text[n] = 0;
    WipePassword(data.text, sizeof data.text);
    return true;
}

} // namespace

bool AskTablePasswordForDriver(const char *, bool wrongBefore, char *text, int32_t room) {
    return PromptInto(kTablePasswordDialog, wrongBefore, text, room);
}

bool PromptPrivilegeLogin(char *text, int32_t room, bool wrongBefore) {
    return PromptInto(kDocumentPasswordDialog, wrongBefore, text, room);
}

// The parameter block is kept in the dialog's user word: a window property
// holds only a 32-bit handle, never a pointer.
INT_PTR CALLBACK PasswordDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (ForwardHelpRequest(dialog, message, wParam))
        return 1;
    auto *data = reinterpret_cast<PasswordDialogData *>(GetWindowLongPtrA(dialog, GWL_USERDATA));
    switch (message) {
    case WM_INITDIALOG:
        CenterWindow(dialog, GetParent(dialog));
        SendDlgItemMessageA(dialog, kPasswordEdit, EM_LIMITTEXT, kPasswordMax, 0);
        SetWindowLongPtrA(dialog, GWL_USERDATA, LONG_PTR(lParam));
        data = reinterpret_cast<PasswordDialogData *>(lParam);
        if (data && GetDlgItem(dialog, kRememberCheck))
            CheckDlgButton(dialog, kRememberCheck, data->checkState ? BST_CHECKED : BST_UNCHECKED);
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            if (data) {
                GetDlgItemTextA(dialog, kPasswordEdit, data->text, sizeof data->text);
                if (GetDlgItem(dialog, kRememberCheck))
                    data->checkState = IsDlgButtonChecked(dialog, kRememberCheck) == BST_CHECKED ? 1 : 0;
            }
            // The edit's own copy of the text goes too.
            SetDlgItemTextA(dialog, kPasswordEdit, "");
            EndDialog(dialog, IDOK);
            return 1;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            SetDlgItemTextA(dialog, kPasswordEdit, "");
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
