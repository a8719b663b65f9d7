// The frame every print dialog procedure runs inside: the close box as
// Cancel, focus to a clicked control, help, and a pending error shown over
// the dialog once its handler returns.
#include "book/print/print_private.h"
#include "alm32b/globals.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

INT_PTR PrintDialogFrame(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, uint32_t helpContext,
                         DLGPROC handle) {
    constexpr WORD kHelpButton = 99;
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        message = WM_COMMAND;
        wParam = IDCANCEL;
        lParam = 0;
    }
    bool command = message == WM_COMMAND || message == PUMP_MSG_COMMAND2;
    if (command && HIWORD(wParam) == 0 && lParam) {
        HWND control = HWND::FromValue(static_cast<uint32_t>(lParam));
        if (IsWindow(control))
            SetFocus(control);
    }
    if (command && LOWORD(wParam) == kHelpButton) {
        PlShowDialogHelp(dialog);
        return TRUE;
    }
    if (g.helpMessage && message == g.helpMessage) {
        if (auto *request = reinterpret_cast<BookHelpRequest *>(lParam)) {
            request->module = g.hResources;
            request->number = kHelpFileString;
            request->flag = 0;
        }
        // A dialog procedure answers a message through its result word.
        SetWindowLongA(dialog, DWL_MSGRESULT, static_cast<LONG>(helpContext));
        return TRUE;
    }
    HWND parent = GetParent(dialog);
    INT_PTR result = handle(dialog, message, wParam, lParam);
    bool alive = IsWindow(dialog);
    if (PlIsErrorPending())
        PlShowDialogError(dialog, alive);
    if (command && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && parent)
        UpdateWindow(parent);
    return alive ? result : 0;
}
