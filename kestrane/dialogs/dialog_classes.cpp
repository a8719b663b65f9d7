// The dialog classes.
#include "kestrane/dialogs/dialog_classes.h"

#include <cstdio>
#include <cstring>

#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/dialogs_private.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/base/lstr.h"
#include "kestrane/winmgr/winhooks.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

FW_IMPLEMENT_RUNTIME_CLASS(BaseDialog, FwObject, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(ADialog, BaseDialog, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(AModalDialog, ADialog, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(AModelessModalDialog, ADialog, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(ASuperDialog, AModelessModalDialog, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(ASubDialog, AModelessModalDialog, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(ANMFontDialog, ASubDialog, 0xFFFF, FW_NOT_CREATABLE)

namespace {

constexpr UINT kFaceList = 1136, kStyleList = 1137, kSizeList = 1138;
constexpr int kFirstStyleText = 10500, kStyleTextCount = 4;
constexpr int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr DWORD kRasterFontType = 0x0001;

HWND MainFrame() { return AppState().mainFrame; }

int32_t SetWaitDepth(int32_t depth) {
    auto set = WindowHooks().setWaitCursorDepth;
    return set ? set(depth) : 0;
}

int CALLBACK EnumFontFamilyProc(const LOGFONTA *font, const TEXTMETRICA *, DWORD type, LPARAM list) {
    // Counts every family added since the start, never reset between fills.
    static uint32_t familyNumber = 0;
    if (type & kRasterFontType)
        return 1;
    HWND combo = HWND::FromValue(uint32_t(list));
    LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(font->lfFaceName));
    if (index >= 0)
        SendMessageA(combo, CB_SETITEMDATA, WPARAM(index), LPARAM(familyNumber++));
    return 1;
}

} // namespace

BaseDialog *DialogObjectOfWindow(HWND window) {
    if (!window || !IsWindow(window))
        return nullptr;
    uint32_t number = GetPropA(window, kDialogObjectProperty).Value();
    auto it = Dialogs().objects.find(number);
    return it == Dialogs().objects.end() ? nullptr : it->second;
}

// ---- BaseDialog

BaseDialog::BaseDialog() { objectNumber = Dialogs().nextObjectNumber++; }

BaseDialog::BaseDialog(uint16_t templateId, DLGPROC procedure, HWND parent)
    : procedure(procedure), parent(parent), helpId(templateId), templateId_(templateId) {
    objectNumber = Dialogs().nextObjectNumber++;
}

BaseDialog::~BaseDialog() {
    if (window && IsWindow(window))
        ::DestroyWindow(window);
    Dialogs().objects.erase(objectNumber);
}

LPCSTR BaseDialog::TemplateName() const {
    return templateName_.empty() ? MAKEINTRESOURCEA(templateId_) : templateName_.c_str();
}

uint32_t BaseDialog::GetHelpContext() const { return helpContext ? helpContext : helpId; }

INT_PTR BaseDialog::DoModal() {
    return RunModalDialogBoxParam(AppState().languageModule, TemplateName(), parent, procedure, LPARAM(this));
}

void BaseDialog::OnOK() {
    DialogExchange exchange{1, window};
    if (DataExchange(&exchange))
        EndDialog(IDOK);
}

void BaseDialog::OnCancel() { EndDialog(IDCANCEL); }

bool BaseDialog::PreTranslateMessage(MSG *msg) { return window && IsDialogMessageA(window, msg); }

void BaseDialog::EndDialog(INT_PTR result) { ::EndDialog(window, result); }

void BaseDialog::DestroyWindow() {
    if (window && IsWindow(window))
        ::DestroyWindow(window);
}

bool BaseDialog::CreateModeless(uint16_t templateId, DLGPROC proc, HWND parentWindow) {
    SetTemplate(templateId);
    if (helpId == 0 && templateId != 0)
        helpId = templateId;
    procedure = proc;
    parent = parentWindow ? parentWindow : MainFrame();
    HWND made = CreateDialogFromResource(AppState().languageModule, TemplateName(), parent, procedure, LPARAM(this));
    if (!made)
        return false;
    window = made;
    SetActiveWindow(parent);
    SetParent(made, parent);
    return true;
}

// ---- the classes above it

ADialog::ADialog(uint16_t templateId, DLGPROC procedure, HWND parent) : BaseDialog(templateId, procedure, parent) {
    helpContext = templateId;
}

AModalDialog::AModalDialog(uint16_t templateId, DLGPROC procedure, HWND parent)
    : ADialog(templateId, procedure, parent ? parent : GetMessageParentWindow()) {}

INT_PTR AModalDialog::DoModal() {
    int32_t depth = SetWaitDepth(0);
    HWND owner = parent ? parent : MainFrame();
    if (owner)
        SendMessageA(owner, WM_CANCELMODE, 0, 0);
    INT_PTR result = RunModalDialogBoxParam(AppState().languageModule, TemplateName(), owner, procedure, LPARAM(this));
    SetWaitDepth(depth);
    return result;
}

AModelessModalDialog::AModelessModalDialog(uint16_t templateId, DLGPROC procedure, HWND parent)
    : ADialog(templateId, procedure, parent) {}

ASuperDialog::ASuperDialog(uint16_t templateId, DLGPROC procedure, HWND parent)
    : AModelessModalDialog(templateId, procedure, parent) {}

INT_PTR ASuperDialog::RunModal() {
    if (!parent)
        parent = MainFrame();
    bool wasDisabled = true;
    if (parent) {
        SendMessageA(parent, WM_CANCELMODE, 0, 0);
        wasDisabled = EnableWindow(parent, FALSE) != 0;
    }
    AModalState::BeginModal(&modalState, 0, parent);
    if (TemplateId() != 0) {
        HWND made =
            CreateDialogFromResource(AppState().languageModule, TemplateName(), parent, procedure, LPARAM(this));
        if (made && !window)
            window = made;
    }
    AApplication *app = GetApplication();
    MSG msg;
    while (window && IsWindow(window) && !ended) {
        LONG count = 0;
        while (!PeekMessageA(&msg, HWND(), 0, 0, PM_NOREMOVE) && app->IdleStep(count++)) {
        }
        if (!app->PumpMessage())
            break; // WM_QUIT: the outer loop sees it again
    }
    AModalState::End(&modalState);
    if (parent && !wasDisabled) {
        EnableWindow(parent, TRUE);
        // A dialog it ran over takes the keyboard back, as after a modal
        // dialog box. The main frame is left alone: what ran over it may
        // still open a dialog of its own (an assistant asks for the main
        // table after it ends), which must keep the keyboard.
        const HWND active = GetActiveWindow();
        if (parent != MainFrame() && IsWindowVisible(parent) &&
            (!active || active == window || !IsWindowVisible(active)))
            SetActiveWindow(parent);
    }
    DestroyWindow();
    return result;
}

void ASuperDialog::EndDialog(INT_PTR value) {
    result = int32_t(value);
    ended = 1;
    ::EndDialog(window, value);
}

HWND ASuperDialog::GetTabBox() {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = {};
        GetClassNameA(child, name, sizeof name);
        if (lstrcmpiA(name, kTabBoxClass) == 0 && IsWindowVisible(child))
            return child;
    }
    return HWND();
}

ASubDialog::ASubDialog(uint16_t templateId, DLGPROC procedure, HWND parent)
    : AModelessModalDialog(templateId, procedure, parent) {}

void ASubDialog::OnOK() {
    HWND host = GetParent(window);
    PostMessageA(host, WM_COMMAND, MAKEWPARAM(IDOK, 0), LPARAM(GetDlgItem(host, IDOK).Value()));
}

void ASubDialog::OnCancel() {
    HWND host = GetParent(window);
    PostMessageA(host, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), LPARAM(GetDlgItem(host, IDCANCEL).Value()));
}

HWND ASubDialog::GetTabBox() {
    BaseDialog *host = DialogObjectOfWindow(GetParent(window));
    return host && host->IsKindOf(FW_RUNTIME_CLASS(ASuperDialog)) ? host->GetTabBox() : HWND();
}

ANMFontDialog::ANMFontDialog(const LOGFONTA *initial, DWORD flags, HDC printerDC, HWND parent)
    : ASubDialog(0, nullptr, parent) {
    choice.lStructSize = sizeof(CHOOSEFONTA);
    choice.lpszStyle = styleName;
    choice.Flags = flags | kShowHelp;
    if (initial) {
        font = *initial;
        choice.Flags |= kInitFromFont;
    }
    choice.lpLogFont = &font;
    if (printerDC) {
        choice.hDC = printerDC;
        choice.Flags |= kPrinterFonts;
    }
}

int ANMFontDialog::FillFontLists(HWND page, HWND reference) {
    HWND faces = GetDlgItem(page, kFaceList);
    SetWindowLongA(faces, GWL_STYLE, GetWindowLongA(faces, GWL_STYLE) | CBS_SORT);
    HDC dc = GetDC(reference);
    EnumFontFamiliesA(dc, nullptr, FONTENUMPROCA(EnumFontFamilyProc), LPARAM(faces.Value()));
    ReleaseDC(reference, dc);
    SendMessageA(faces, CB_SETCURSEL, 0, 0);
    HWND styles = GetDlgItem(page, kStyleList);
    for (int i = 0; i < kStyleTextCount; ++i) {
        std::string text = LoadTextString(kFirstStyleText + i);
        SendMessageA(styles, CB_ADDSTRING, 0, LPARAM(text.c_str()));
    }
    SendMessageA(styles, CB_SETCURSEL, 0, 0);
    HWND sizes = GetDlgItem(page, kSizeList);
    for (int size : kFontSizes) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", size);
        SendMessageA(sizes, CB_ADDSTRING, 0, LPARAM(text));
    }
    SendMessageA(sizes, CB_SETCURSEL, 0, 0);
    return 1;
}

INT_PTR CALLBACK ANMFontDialog::PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto *object = reinterpret_cast<BaseDialog *>(lParam);
        if (object && object->IsKindOf(FW_RUNTIME_CLASS(ANMFontDialog))) {
            auto *fonts = static_cast<ANMFontDialog *>(object);
            HWND styles = GetDlgItem(window, kStyleList);
            if (styles && SendMessageA(styles, CB_GETCOUNT, 0, 0) <= 0)
                for (int i = 0; i < kStyleTextCount; ++i) {
                    std::string text = LoadTextString(kFirstStyleText + i);
                    if (!text.empty())
                        SendMessageA(styles, CB_ADDSTRING, 0, LPARAM(text.c_str()));
                }
            FontChooserPageProc(window, message, wParam, LPARAM(&fonts->choice));
        }
        return SubDialogProc(window, message, wParam, lParam);
    }
    if (FontChooserPageProc(window, message, wParam, lParam))
        return 1; // never WM_DESTROY, which the framework needs too
    return SubDialogProc(window, message, wParam, lParam);
}

// ---- AFileDialog

AFileDialog::AFileDialog(bool isOpen, const char *defaultExtension, const char *initialName, DWORD flags,
                         const char *filterText, HWND parentWindow)
    : AModalDialog(0, nullptr, parentWindow), open(isOpen) {
    helpId = isOpen ? kOpenHelpId : kSaveHelpId;
    file.lStructSize = sizeof(OPENFILENAMEA);
    file.lpstrFile = fileName;
    file.nMaxFile = kFileNameRoom;
    file.lpstrDefExt = defaultExtension;
    file.lpstrFileTitle = fileTitle;
    file.nMaxFileTitle = kFileTitleRoom;
    bool newLook = (GetApplication()->lookFlags & kLookNewShell) != 0;
    file.Flags = flags | OFN_ENABLEHOOK | (newLook ? OFN_EXPLORER : OFN_SHOWHELP);
    file.lpfnHook = FileDialogHookProc;
    if (initialName) {
        std::strncpy(fileName, initialName, kFileNameRoom - 1);
        fileName[kFileNameRoom - 1] = '\0';
    }
    if (filterText) {
        filter.assign(filterText);
        for (char &c : filter)
            if (c == '|')
                c = '\0';
        filter.push_back('\0');
        file.lpstrFilter = filter.c_str();
    }
}

INT_PTR AFileDialog::DoModal() {
    file.hwndOwner = parent;
    Dialogs().currentFileDialog = this;
    BOOL ok = open ? RunOpenFileNameDialog(&file) : RunSaveFileDialog(&file);
    Dialogs().currentFileDialog = nullptr;
    return ok ? IDOK : IDCANCEL;
}

namespace {

constexpr int32_t kOkCaptionMarker = 559;
constexpr const char *kOldOkProcedureProperty = "FileDialogOKProc";

LRESULT CALLBACK OwnCaptionOkProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    const uint32_t oldId = GetPropA(button, kOldOkProcedureProperty).Value();
    auto old = reinterpret_cast<WNDPROC>(uintptr_t(oldId));
    if (!oldId)
        return DefWindowProcA(button, message, wParam, lParam);
    if (message == WM_SETTEXT) {
        const std::string marker = LoadTextString(kOkCaptionMarker);
        const char *text = reinterpret_cast<const char *>(lParam);
        if (!text || marker.empty() || std::strncmp(text, marker.c_str(), marker.size()) != 0)
            return TRUE;
        return CallWindowProcA(old, button, message, wParam, LPARAM(text + marker.size()));
    }
    if (message == WM_NCDESTROY) {
        RemovePropA(button, kOldOkProcedureProperty);
        SetWindowLongA(button, GWL_WNDPROC, LONG(oldId));
    }
    return CallWindowProcA(old, button, message, wParam, lParam);
}

} // namespace

void KeepOwnOkCaption(HWND hookWindow, int32_t captionString) {
    HWND ok = GetDlgItem(hookWindow, IDOK);
    if (!ok && GetParent(hookWindow))
        ok = GetDlgItem(GetParent(hookWindow), IDOK);
    if (!ok || GetPropA(ok, kOldOkProcedureProperty))
        return;
    // The procedure's 32-bit id, not its address, is kept.
    const LONG old = GetWindowLongA(ok, GWL_WNDPROC);
    SetPropA(ok, kOldOkProcedureProperty, HANDLE::FromValue(uint32_t(old)));
    SetWindowLongPtrA(ok, GWL_WNDPROC, LONG_PTR(OwnCaptionOkProc));
    const std::string caption = LoadTextString(kOkCaptionMarker) + LoadTextString(captionString);
    SetWindowTextA(ok, caption.c_str());
}

UINT_PTR CALLBACK FileDialogHookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogsState &s = Dialogs();
    if (!window || message == WM_SETFONT || message == WM_INITDIALOG)
        return 0;
    if (!s.help) {
        s.lbSelChangedNotify = RegisterWindowMessageA("commdlg_LBSelChangedNotify");
        s.shareViolation = RegisterWindowMessageA("commdlg_ShareViolation");
        s.fileNameOK = RegisterWindowMessageA("commdlg_FileNameOK");
        s.help = RegisterWindowMessageA("commdlg_help");
    }
    constexpr UINT kSystemHelpButton = 1038;
    constexpr UINT kLastPrivateMessage = 0xBFFF;
    if (message == s.help || (message == WM_COMMAND && LOWORD(wParam) == kSystemHelpButton)) {
        SendMessageA(window, WM_COMMAND, kFrameworkHelpCommand, 0);
        return 1;
    }
    if (message <= kLastPrivateMessage)
        return 0;
    AFileDialog *current = s.currentFileDialog;
    if (!current)
        return 0;
    if (message == s.shareViolation)
        return current->OnShareViolation(reinterpret_cast<const char *>(lParam));
    if (message == s.fileNameOK)
        return current->OnFileNameOK();
    if (message == s.lbSelChangedNotify)
        current->OnLBSelChangedNotify(int(wParam), LOWORD(lParam), HIWORD(lParam));
    return 0;
}
