// The directory paths dialog.
#include "kestrane/dialogs/paths_dialog.h"

#include <cstring>
#include <map>

#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/dialogs_private.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/preferences.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/winmgr/app_services.h"
#include "platform/kernel/file.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

// The edit objects by their windows (a window word or property holds 32
// bits, never a pointer).
std::map<HWND, APathEdit *> &PathEdits() {
    static std::map<HWND, APathEdit *> edits;
    return edits;
}

void UseAsDataDirectory(const char *path) {
    if (auto set = DialogHooksTable().setDataDirectory)
        set(path);
}

} // namespace

APathsDialog::APathsDialog(AGeneralPrefsPage *page, HWND parentWindow)
    : ADialog(kPathsDialogTemplate, PathsDialogProc, parentWindow), generalPage(page) {}

APathsDialog::~APathsDialog() {
    delete workEdit;
    delete secondaryEdit;
}

BOOL APathsDialog::OnInitDialog() {
    if (generalPage) {
        HWND work = GetDlgItem(window, kWorkDirectoryEdit);
        HWND secondary = GetDlgItem(window, kSecondaryDirectoryEdit);
        workEdit = new APathEdit(work, this, true);
        secondaryEdit = new APathEdit(secondary, this, false);
        // A longer text could not be read back whole.
        for (HWND edit : {work, secondary})
            SendMessageA(edit, EM_LIMITTEXT, kPathRoom - 1, 0);
        SetWindowTextA(work, generalPage->workDirectory.c_str());
        SetWindowTextA(secondary, generalPage->secondaryDirectory.c_str());
    }
    cancelling = 0;
    return TRUE;
}

void APathsDialog::OnOK() {
    HWND focus = GetFocus();
    APathEdit *focused = nullptr;
    if (workEdit && focus == workEdit->window)
        focused = workEdit;
    else if (secondaryEdit && focus == secondaryEdit->window)
        focused = secondaryEdit;
    int result = 1;
    if (focused) {
        char text[kPathRoom] = {};
        DbErrorRecord record;
        result = CheckDirectoryPath(focused, text, &record);
        if (result == 0) {
            // The edit's own kill-focus check reports and takes the focus back.
            APathEdit *other = focused == workEdit ? secondaryEdit : workEdit;
            SetFocus(other->window);
            return;
        }
    }
    if (result == 2 && workEdit) {
        char work[kPathRoom] = {};
        if (ReadPathEditText(workEdit->window, work, sizeof work) && work[0])
            UseAsDataDirectory(work);
    }
    if (generalPage) {
        char text[kPathRoom] = {};
        GetDlgItemTextA(window, kWorkDirectoryEdit, text, sizeof text);
        generalPage->workDirectory = text;
        GetDlgItemTextA(window, kSecondaryDirectoryEdit, text, sizeof text);
        generalPage->secondaryDirectory = text;
    }
    EndDialog(IDOK);
}

void APathsDialog::OnCancel() {
    cancelling = 1;
    EndDialog(IDCANCEL);
}

APathEdit::APathEdit(HWND edit, APathsDialog *owner, bool work) : window(edit), dialog(owner), workDirectory(work) {
    if (!window)
        return;
    PathEdits()[window] = this;
    former = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
}

APathEdit::~APathEdit() {
    if (!window)
        return;
    if (IsWindow(window) && former)
        SetWindowLongPtrA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(former));
    PathEdits().erase(window);
}

LRESULT CALLBACK APathEdit::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = PathEdits().find(window);
    if (it == PathEdits().end())
        return DefWindowProcA(window, message, wParam, lParam);
    APathEdit *edit = it->second;
    const LRESULT answer = CallWindowProcA(edit->former, window, message, wParam, lParam);
    if (message != WM_KILLFOCUS)
        return answer;
    char text[kPathRoom] = {};
    DbErrorRecord record;
    const int result = CheckDirectoryPath(edit, text, &record);
    if (result == 2 && edit->workDirectory) {
        UseAsDataDirectory(text);
    } else if (result == 0) {
        ReportDbError(&record);
        SetFocus(window);
    }
    return answer;
}

bool ReadPathEditText(HWND edit, char *buffer, size_t size) {
    if (!buffer || size == 0)
        return false;
    buffer[0] = '\0';
    const int length = GetWindowTextLengthA(edit);
    if (length < 0 || size_t(length) >= kPathRoom || size_t(length) >= size)
        return false;
    GetWindowTextA(edit, buffer, int(size));
    size_t n = std::strlen(buffer);
    if (n > 1 && IsPathSeparator(buffer[n - 1]) && buffer[n - 2] != ':')
        buffer[n - 1] = '\0';
    return true;
}

int CheckDirectoryPath(APathEdit *edit, char *text, DbErrorRecord *record) {
    *record = DbErrorRecord{};
    APathsDialog *dialog = edit ? edit->dialog : nullptr;
    if (!edit || !dialog)
        return 1;
    HWND focus = GetFocus();
    if ((focus && focus == GetDlgItem(dialog->window, IDCANCEL)) || dialog->cancelling)
        return 1;
    auto fail = [&](int32_t code) {
        record->code = code;
        record->fieldName = text;
        return 0;
    };
    if (!ReadPathEditText(edit->window, text, kPathRoom)) {
        // Too long to be a path here: named as typed, never cut.
        GetWindowTextA(edit->window, text, int(kPathRoom));
        return fail(kPathMissing);
    }
    if (!text[0])
        return 1;
    switch (GetDriveTypeA(text)) {
    case DRIVE_REMOVABLE:
        return fail(kPathOnRemovable);
    case DRIVE_CDROM:
        return fail(kPathOnCdRom);
    case DRIVE_FIXED:
    case DRIVE_REMOTE:
    case DRIVE_RAMDISK:
        return 1;
    default:
        break;
    }
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(text, &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                FindClose(search);
                return IsNameRegistered(text) ? fail(kPathRegisteredName) : 2;
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return fail(kPathMissing);
}

INT_PTR CALLBACK PathsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        if (auto *dialog = static_cast<APathsDialog *>(DialogObjectOfWindow(window))) {
            delete dialog->workEdit;
            dialog->workEdit = nullptr;
            delete dialog->secondaryEdit;
            dialog->secondaryEdit = nullptr;
        }
    }
    return HelpDialogProc(window, message, wParam, lParam);
}

INT_PTR RunPathsDialog(AGeneralPrefsPage *page) {
    HWND pageWindow = page ? page->window : HWND();
    HWND preferences = pageWindow ? GetParent(pageWindow) : HWND();
    auto *dialog = new APathsDialog(page, pageWindow);
    if (preferences)
        EnableWindow(preferences, FALSE);
    const INT_PTR result = dialog->DoModal();
    if (preferences)
        EnableWindow(preferences, TRUE);
    if (pageWindow) {
        HWND button = GetDlgItem(pageWindow, kDirectoriesButton);
        SetFocus(button ? button : pageWindow);
    }
    delete dialog;
    return result;
}
