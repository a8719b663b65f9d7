// The dialog procedures.
#include "kestrane/dialogs/dialog_procs.h"

#include <cstring>

#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/dialogs/dialogs_private.h"
#include "kestrane/dialogs/help.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr int kClassNameRoom = 100;
constexpr UINT kNotifyDropDown = 7; // CBN_DROPDOWN

// The object bound to the window (user-data word), or null.
BaseDialog *BoundObject(HWND window) { return reinterpret_cast<BaseDialog *>(GetWindowLongPtrA(window, GWL_USERDATA)); }

void SetPageHelpContext(HWND page) {
    HWND host = GetParent(page);
    BaseDialog *hostObject = host ? BoundObject(host) : nullptr;
    BaseDialog *pageObject = BoundObject(page);
    if (!hostObject)
        return;
    uint32_t pageHelp = pageObject ? pageObject->helpId : 0;
    hostObject->helpContext = (hostObject->helpId & 0xFFFF) + 65536u * (pageHelp & 0xFFFF);
}

} // namespace

// Ctrl+Tab: the focus to the tab box, which takes WM_GETDLGCODE with a
// key-down record as the request to switch pages.
void SendCtrlTabToTabBox(HWND tabBox) {
    SendMessageA(GetParent(tabBox), WM_NEXTDLGCTL, WPARAM(tabBox.Value()), 1);
    MSG msg{};
    msg.hwnd = tabBox;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    SendMessageA(tabBox, WM_GETDLGCODE, VK_TAB, LPARAM(&msg));
}

INT_PTR CALLBACK BaseDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto *object = reinterpret_cast<BaseDialog *>(lParam);
        if (!object)
            return 0;
        SetWindowLongPtrA(window, GWL_USERDATA, LONG_PTR(object));
        object->window = window;
        Dialogs().objects[object->objectNumber] = object;
        SetPropA(window, kDialogObjectProperty, HANDLE::FromValue(object->objectNumber));
        BOOL result = object->OnInitDialog();
        DialogExchange exchange{0, window};
        object->DataExchange(&exchange);
        return result;
    }
    BaseDialog *object = BoundObject(window);
    if (!object)
        return 0; // nothing bound (destroyed while created): default processing
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == 0 && LOWORD(wParam) == IDOK) {
            object->OnOK();
            return 1;
        }
        if (HIWORD(wParam) == 0 && LOWORD(wParam) == IDCANCEL) {
            object->OnCancel();
            return 1;
        }
        if (HIWORD(wParam) == kNotifyDropDown) {
            HWND control = HWND::FromValue(uint32_t(lParam));
            char name[kClassNameRoom] = {};
            if (control && GetClassNameA(control, name, sizeof name) && std::strcmp(name, kForeignComboClass) == 0)
                PostMessageA(control, kMsgComboDropped, 0, 0);
        }
        return 0;
    case WM_HELP:
        ShowContextHelp(object->helpId & 0xFFFF);
        return 0;
    case WM_NCDESTROY:
        object->window = HWND();
        RemovePropA(window, kDialogObjectProperty);
        Dialogs().objects.erase(object->objectNumber);
        return 0;
    case kMsgEndDialogZero:
        object->EndDialog(0);
        return 0;
    case kMsgPreTranslate:
        SetWindowLongA(window, DWL_MSGRESULT,
                       object->PreTranslateMessage(reinterpret_cast<MSG *>(wParam)) ? LONG(kMsgPreTranslate) : 0);
        return 1;
    default:
        return 0;
    }
}

INT_PTR CALLBACK HelpDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgHelpContextQuery) {
        BaseDialog *object = BoundObject(window);
        // A dialog procedure answers through the result word.
        SetWindowLongA(window, DWL_MSGRESULT, LONG(object ? object->GetHelpContext() : 0));
        return 1;
    }
    if (message == WM_COMMAND && wParam == WPARAM(kHelpButtonId)) {
        SendHelpCommand();
        return 1;
    }
    return BaseDialogProc(window, message, wParam, lParam);
}

INT_PTR CALLBACK HelpDialogProcEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return HelpDialogProc(window, message, wParam, lParam);
}

INT_PTR CALLBACK TabbedDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
        BaseDialog *object = BoundObject(window);
        HWND tabBox = object ? object->GetTabBox() : HWND();
        if (tabBox) {
            SendCtrlTabToTabBox(tabBox);
            return 1;
        }
    }
    return HelpDialogProc(window, message, wParam, lParam);
}

INT_PTR CALLBACK DefaultDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return TabbedDialogProc(window, message, wParam, lParam);
}

INT_PTR CALLBACK SubDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SHOWWINDOW:
        if (wParam)
            SetPageHelpContext(window);
        break;
    case WM_WINDOWPOSCHANGED: {
        auto *pos = reinterpret_cast<const WINDOWPOS *>(lParam);
        if (BoundObject(window) && pos && ((pos->flags & SWP_SHOWWINDOW) || !(pos->flags & SWP_NOACTIVATE)))
            SetPageHelpContext(window);
        break;
    }
    case kMsgPageHidden:
        return 0;
    default:
        break;
    }
    return TabbedDialogProc(window, message, wParam, lParam);
}

LRESULT SendHelpCommand() {
    HWND frame = AppState().mainFrame;
    if (!frame || !IsWindow(frame))
        return 0;
    return SendMessageA(frame, WM_COMMAND, IDM_HELP_COMMAND, LPARAM(GetDlgItem(frame, IDM_HELP_COMMAND).Value()));
}

bool RegisterForeignComboClass() {
    WNDCLASSA wc{};
    if (GetClassInfoA(HINSTANCE(), kForeignComboClass, &wc))
        return true;
    if (!GetClassInfoA(HINSTANCE(), "ComboBox", &wc))
        return false;
    wc.lpszClassName = kForeignComboClass;
    wc.hInstance = HINSTANCE();
    return RegisterClassA(&wc) != 0;
}
