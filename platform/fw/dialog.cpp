#include "platform/fw/dialog.h"

#include <cstring>

#include "platform/fw/string.h"

FW_IMPLEMENT_RUNTIME_CLASS(FwDialog, FwWnd, 0xFFFF, FW_CREATABLE(FwDialog))

FwDialog::FwDialog() = default;

FwDialog::FwDialog(UINT templateId, FwWnd *parent) : templateName(MAKEINTRESOURCEA(templateId)), parentWnd(parent) {}

FwDialog::FwDialog(LPCSTR name, FwWnd *parent) : templateName(name), parentWnd(parent) {}

namespace {

HWND ParentOf(FwWnd *parent) { return parent ? parent->GetSafeHwnd() : HWND(); }

} // namespace

INT_PTR CALLBACK FwDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    FwWnd *obj = FwWnd::FromHandlePermanent(window);
    auto *dialog = obj && obj->IsKindOf(FW_RUNTIME_CLASS(FwDialog)) ? static_cast<FwDialog *>(obj) : nullptr;
    if (!dialog)
        return FALSE;
    if (dialog->dialogProc) {
        LPARAM own = message == WM_INITDIALOG ? dialog->initParam : lParam;
        INT_PTR answer = dialog->dialogProc(window, message, wParam, own);
        if (answer || message == WM_INITDIALOG)
            return answer;
    }
    if (message == WM_INITDIALOG)
        return dialog->OnInitDialog();
    return FALSE;
}

INT_PTR FwDialog::DoModal() {
    if (GetSafeHwnd() || !templateName)
        return -1;
    HINSTANCE inst = module ? module : FwGetResourceModule();
    modal_ = true;
    INT_PTR result = -1;
    RunCreation([&] {
        result = DialogBoxParamA(inst, templateName, ParentOf(parentWnd), &FwDlgProc, reinterpret_cast<LPARAM>(this));
        return HWND();
    });
    modal_ = false;
    return result;
}

INT_PTR FwDialog::DoModalIndirect(LPCDLGTEMPLATEA dialogTemplate, DLGPROC proc, LPARAM param) {
    if (GetSafeHwnd() || !dialogTemplate)
        return -1;
    dialogProc = proc;
    initParam = param ? param : reinterpret_cast<LPARAM>(this);
    modal_ = true;
    INT_PTR result = -1;
    RunCreation([&] {
        result = DialogBoxIndirectParamA(module ? module : FwGetResourceModule(), dialogTemplate, ParentOf(parentWnd),
                                         &FwDlgProc, reinterpret_cast<LPARAM>(this));
        return HWND();
    });
    modal_ = false;
    return result;
}

BOOL FwDialog::Create(FwWnd *parent) {
    if (GetSafeHwnd() || !templateName)
        return FALSE;
    if (parent)
        parentWnd = parent;
    HINSTANCE inst = module ? module : FwGetResourceModule();
    HWND made = RunCreation([&] {
        return CreateDialogParamA(inst, templateName, ParentOf(parentWnd), &FwDlgProc, reinterpret_cast<LPARAM>(this));
    });
    return made && made == GetSafeHwnd();
}

BOOL FwDialog::CreateIndirect(LPCDLGTEMPLATEA dialogTemplate, FwWnd *parent, DLGPROC proc, LPARAM param) {
    if (GetSafeHwnd() || !dialogTemplate)
        return FALSE;
    parentWnd = parent;
    dialogProc = proc;
    initParam = param ? param : reinterpret_cast<LPARAM>(this);
    HWND made = RunCreation([&] {
        return CreateDialogIndirectParamA(module ? module : FwGetResourceModule(), dialogTemplate, ParentOf(parentWnd),
                                          &FwDlgProc, reinterpret_cast<LPARAM>(this));
    });
    return made && made == GetSafeHwnd();
}

BOOL FwDialog::OnInitDialog() { return TRUE; }

void FwDialog::OnOK() { EndDialog(IDOK); }

void FwDialog::OnCancel() { EndDialog(IDCANCEL); }

void FwDialog::EndDialog(INT_PTR result) {
    if (!GetSafeHwnd())
        return;
    if (modal_)
        ::EndDialog(GetSafeHwnd(), result);
    else
        ::DestroyWindow(GetSafeHwnd());
}

BOOL FwDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (FwWnd::OnCommand(wParam, lParam))
        return TRUE;
    if (HIWORD(wParam) != 0)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        OnCancel();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL FwDialog::PreTranslateMessage(MSG *msg) {
    // A modal dialog box's loop does its own keyboard handling.
    if (modal_ || !GetSafeHwnd())
        return FALSE;
    return IsDialogMessageA(GetSafeHwnd(), msg);
}

// ---------------------------------------------------------------- file dialog

FW_IMPLEMENT_RUNTIME_CLASS(FwFileDialog, FwDialog, 0xFFFF, FW_NOT_CREATABLE)

FwFileDialog::FwFileDialog(BOOL open, LPCSTR defaultExt, LPCSTR fileName, DWORD flags, LPCSTR filter, FwWnd *parent)
    : open_(open) {
    parentWnd = parent;
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file_;
    ofn.nMaxFile = sizeof file_;
    ofn.lpstrFileTitle = title_;
    ofn.nMaxFileTitle = sizeof title_;
    ofn.lpstrDefExt = defaultExt;
    ofn.Flags = flags;
    if (fileName) {
        size_t n = std::strlen(fileName);
        if (n > sizeof file_ - 1)
            n = sizeof file_ - 1;
        std::memcpy(file_, fileName, n);
        file_[n] = '\0';
    }
    if (filter && *filter) {
        filter_.assign(filter, filter + std::strlen(filter));
        for (char &c : filter_) {
            if (c == '|')
                c = '\0';
        }
        // The list ends with an empty pair whether or not the text ended
        // with "||".
        filter_.push_back('\0');
        filter_.push_back('\0');
        ofn.lpstrFilter = filter_.data();
    }
}

INT_PTR FwFileDialog::DoModal() {
    ofn.hwndOwner = parentWnd ? parentWnd->GetSafeHwnd() : HWND();
    BOOL chosen = open_ ? GetOpenFileNameA(&ofn) : GetSaveFileNameA(&ofn);
    return chosen ? IDOK : IDCANCEL;
}

FwString FwFileDialog::GetPathName() const { return FwString(file_); }

FwString FwFileDialog::GetFileName() const {
    const char *name = file_;
    for (const char *p = file_; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    }
    return FwString(name);
}

FwString FwFileDialog::GetFileExt() const {
    FwString name = GetFileName();
    const char *dot = std::strrchr(name.c_str(), '.');
    return FwString(dot ? dot + 1 : "");
}
