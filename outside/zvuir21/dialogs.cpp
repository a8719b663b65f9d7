// ZVUIR21's dialog library (dialogs.h): each library dialog keeps its
// client's object and callback; attached to a dialog window it subclasses
// the window, offers every control to the client for its set-up, and turns
// the controls' notifications into callback codes.
#include "outside/zvuir21/dialogs.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/base/lstr.h"
#include "platform/res/resource.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace zvuir21 {

namespace {

struct LibraryDialog {
    void *object = nullptr;
    DialogCallback callback = nullptr;
    intptr_t value = 0;
    std::string name;
    uint32_t templateId = 0;
    HMODULE module{};
    HWND window{};
    WNDPROC previous = nullptr;
};

struct DialogState {
    std::map<intptr_t, std::unique_ptr<LibraryDialog>> dialogs;
    std::map<uint32_t, intptr_t> byWindow;
    intptr_t next = 1;
};

DialogState &Dialogs() {
    static DialogState state;
    return state;
}

LibraryDialog *Find(intptr_t handle) {
    auto it = Dialogs().dialogs.find(handle);
    return it == Dialogs().dialogs.end() ? nullptr : it->second.get();
}

class Control final : public DialogControl {
  public:
    Control(HWND window, bool settingUp, uint32_t notification)
        : window_(window), setting_up_(settingUp), notification_(notification) {}
    int32_t isSettingUp() const override { return setting_up_ ? 1 : 0; }
    uint32_t id() const override { return static_cast<uint32_t>(GetDlgCtrlID(window_)); }
    HWND window() const override { return window_; }
    uint32_t notification() const override { return notification_; }

  private:
    HWND window_;
    bool setting_up_;
    uint32_t notification_;
};

bool IsPushButton(HWND control) {
    char cls[32] = {};
    GetClassNameA(control, cls, sizeof cls);
    const LONG kind = GetWindowLongA(control, GWL_STYLE) & 0xF;
    return lstrcmpiA(cls, "Button") == 0 && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON);
}

intptr_t Call(LibraryDialog *d, int32_t code, intptr_t parameter) {
    return d && d->callback ? d->callback(d->object, code, parameter) : 0;
}

LRESULT CALLBACK DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto at = Dialogs().byWindow.find(window.Value());
    LibraryDialog *d = at == Dialogs().byWindow.end() ? nullptr : Find(at->second);
    if (!d)
        return DefDlgProcA(window, message, wParam, lParam);
    WNDPROC previous = d->previous;
    if (message == WM_COMMAND) {
        const uint32_t id = LOWORD(wParam), code = HIWORD(wParam);
        HWND control = HWND::FromValue(static_cast<uint32_t>(lParam));
        if (id == IDCANCEL) {
            // Escape or a Cancel button: the client is asked to close.
            Call(d, kDialogCbClose, 0);
            return 0;
        }
        if (control && IsPushButton(control) && code == BN_CLICKED) {
            Call(d, kDialogCbCommand, static_cast<intptr_t>(id));
            return 0;
        }
        if (control && (code == LBN_SELCHANGE || code == CBN_SELCHANGE)) {
            Control c(control, false, code);
            Call(d, kDialogCbSelect, reinterpret_cast<intptr_t>(&c));
            return 0;
        }
        if (control) {
            Control c(control, false, code);
            Call(d, kDialogCbControl, reinterpret_cast<intptr_t>(&c));
            return 0;
        }
    }
    if (message == WM_NCDESTROY) {
        d->window = HWND();
        Dialogs().byWindow.erase(window.Value());
    }
    return previous ? CallWindowProcA(previous, window, message, wParam, lParam)
                    : DefDlgProcA(window, message, wParam, lParam);
}

intptr_t Create(DialogCreateRecord *r) {
    if (!r || !r->callback)
        return -1;
    auto d = std::make_unique<LibraryDialog>();
    d->object = r->object;
    d->callback = r->callback;
    d->value = r->value;
    d->name = r->name ? r->name : "";
    const intptr_t handle = Dialogs().next++;
    Dialogs().dialogs[handle] = std::move(d);
    r->dialog = handle;
    return 0;
}

intptr_t Attach(const DialogAttachRecord *r) {
    LibraryDialog *d = r ? Find(r->dialog) : nullptr;
    if (!d || !IsWindow(r->window))
        return 0;
    if (d->window != r->window) {
        d->window = r->window;
        Dialogs().byWindow[r->window.Value()] = r->dialog;
        d->previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(r->window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&DialogWindowProc)));
    }
    // Every control is offered for its set-up.
    for (HWND c = GetWindow(r->window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        Control control(c, true, 0);
        Call(d, kDialogCbControl, reinterpret_cast<intptr_t>(&control));
    }
    return 1;
}

intptr_t Query(const DialogQueryRecord *r) {
    LibraryDialog *d = r ? Find(r->dialog) : nullptr;
    if (!d || !IsWindow(d->window))
        return 0;
    RECT window{}, client{};
    GetWindowRect(d->window, &window);
    GetClientRect(d->window, &client);
    switch (r->what) {
    case 2:
        return window.right - window.left;
    case 3:
        return client.bottom - client.top;
    case 4:
        if (!r->buffer || r->size <= 0)
            return 0;
        return GetWindowTextA(d->window, r->buffer, r->size);
    default:
        return 0;
    }
}

void End(intptr_t handle) {
    LibraryDialog *d = Find(handle);
    if (!d)
        return;
    if (d->window && IsWindow(d->window) && d->previous)
        SetWindowLongPtrA(d->window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(d->previous));
    if (d->window)
        Dialogs().byWindow.erase(d->window.Value());
    Dialogs().dialogs.erase(handle);
}

} // namespace

} // namespace zvuir21

using namespace zvuir21;

KST_API intptr_t ZvuiDialogEntry(uint32_t request, intptr_t argument) {
    switch (request) {
    case kDialogCreate:
        return Create(reinterpret_cast<DialogCreateRecord *>(argument));
    case kDialogTemplate: {
        auto *r = reinterpret_cast<DialogTemplateRecord *>(argument);
        LibraryDialog *d = r ? Find(r->dialog) : nullptr;
        if (!d)
            return 0;
        d->templateId = r->templateId;
        d->module = r->module;
        // The template must be in the module.
        return FindResourceA(r->module, MAKEINTRESOURCEA(r->templateId), RT_DIALOG) ? 1 : 0;
    }
    case kDialogAttach:
        return Attach(reinterpret_cast<const DialogAttachRecord *>(argument));
    case kDialogQuery:
        return Query(reinterpret_cast<const DialogQueryRecord *>(argument));
    case kDialogClosing:
        return Find(argument) ? 1 : 0;
    case kDialogAttribute:
        return 0;
    case kDialogEnd:
        End(argument);
        return 1;
    default:
        return 0;
    }
}
