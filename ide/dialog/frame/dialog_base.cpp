// The base of the editor's modal dialogs (dialog_base.h).
#include "ide/dialog/frame/dialog_base.h"

#include "ide/dialog/frame/window_utils.h"
#include "platform/kernel/module.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace zsdo {

namespace {

constexpr char kLibraryName[] = "ZVUIR21.dll";
constexpr size_t kPathBytes = 260;
constexpr int32_t kLibraryTitleBytes = 256;

} // namespace

ZSEditorDialogBase::ZSEditorDialogBase(HMODULE module, uint32_t dialogId, intptr_t value, const char *name)
    : module_(module), dialog_id_(dialogId) {
    if (GetModuleHandleA(kLibraryName)) {
        library_ = LoadLibraryA(kLibraryName);
    } else {
        char path[kPathBytes] = {};
        const DWORD n = module ? GetModuleFileNameA(module, path, sizeof path) : 0;
        std::string file(path, n);
        const size_t slash = file.find_last_of("\\/");
        file = (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + kLibraryName;
        library_ = LoadLibraryA(file.c_str());
    }
    if (!library_)
        return;
    entry_ = reinterpret_cast<ZvuiDialogEntryFn>(GetProcAddress(library_, "ZvuiDialogEntry"));
    if (!entry_) {
        FreeLibrary(library_);
        library_ = HMODULE();
        return;
    }
    zvuir21::DialogCreateRecord r;
    r.object = this;
    r.callback = &ZSEditorDialogBase::Callback;
    r.value = value;
    r.flags = 1;
    r.name = name;
    if (Request(zvuir21::kDialogCreate, reinterpret_cast<intptr_t>(&r)) == 0) {
        library_dialog_ = r.dialog;
        created_ = true;
        may_show_ = true;
    }
}

ZSEditorDialogBase::~ZSEditorDialogBase() {
    if (created_) {
        Request(zvuir21::kDialogAttribute, library_dialog_);
        Request(zvuir21::kDialogEnd, library_dialog_);
    }
    if (library_)
        FreeLibrary(library_);
}

intptr_t ZSEditorDialogBase::Request(uint32_t request, intptr_t argument) {
    return entry_ ? entry_(request, argument) : 0;
}

int32_t ZSEditorDialogBase::showInWindow(HWND window, const char *title) {
    window_ = window;
    if (!may_show_)
        return 0;
    zvuir21::DialogTemplateRecord t;
    t.dialog = library_dialog_;
    t.templateId = dialog_id_;
    t.module = t.module2 = module_;
    t.callback = &ZSEditorDialogBase::Callback;
    zvuir21::DialogAttachRecord a;
    a.dialog = library_dialog_;
    a.window = window;
    a.object = this;
    if (!Request(zvuir21::kDialogTemplate, reinterpret_cast<intptr_t>(&t)) ||
        !Request(zvuir21::kDialogAttach, reinterpret_cast<intptr_t>(&a)))
        return 0;
    char buffer[kLibraryTitleBytes] = {};
    zvuir21::DialogQueryRecord q{library_dialog_, 4, buffer, kLibraryTitleBytes / 2};
    Request(zvuir21::kDialogQuery, reinterpret_cast<intptr_t>(&q));
    SetWindowTextA(window, title ? title : buffer);
    q = zvuir21::DialogQueryRecord{library_dialog_, 2, nullptr, 0};
    const auto width = static_cast<int32_t>(Request(zvuir21::kDialogQuery, reinterpret_cast<intptr_t>(&q)));
    q.what = 3;
    const auto height = static_cast<int32_t>(Request(zvuir21::kDialogQuery, reinterpret_cast<intptr_t>(&q)));
    SetWindowPos(window, HWND(), 0, 0, width, height + GetSystemMetrics(SM_CYCAPTION),
                 SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    centreWindow(window);
    return 1;
}

void ZSEditorDialogBase::close() {
    if (IsWindow(window_))
        SendMessageA(window_, WM_CLOSE, 0, 0);
}

void ZSEditorDialogBase::end() {
    Request(zvuir21::kDialogClosing, library_dialog_);
    if (IsWindow(window_))
        EndDialog(window_, 1);
}

intptr_t ZSEditorDialogBase::Callback(void *object, int32_t code, intptr_t parameter) {
    auto *d = static_cast<ZSEditorDialogBase *>(object);
    if (!d)
        return 0;
    switch (code) {
    case zvuir21::kDialogCbClose:
        d->close();
        return 0;
    case zvuir21::kDialogCbControl: {
        const auto &c = *reinterpret_cast<const zvuir21::DialogControl *>(parameter);
        if (c.isSettingUp())
            d->controlSetUp(c);
        else
            d->controlNotified(c);
        return 1;
    }
    case zvuir21::kDialogCbSelect:
        d->selectionChanged(*reinterpret_cast<const zvuir21::DialogControl *>(parameter));
        return 1;
    case zvuir21::kDialogCbCommand:
        return d->command(static_cast<uint32_t>(parameter));
    default:
        return 0;
    }
}

} // namespace zsdo
