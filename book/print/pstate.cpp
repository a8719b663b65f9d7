// The print engine's one state record and its local-heap helpers.
#include <cstring>

#include "book/print/print_private.h"
#include "alm32b/globals.h"
#include "platform/kernel/memory.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

PrintState &P() {
    static PrintState state;
    return state;
}

void *PrintAlloc(size_t size) {
    void *block = std::calloc(1, size ? size : 1);
    if (!block)
        PlReportError(kErrLocal, static_cast<uint32_t>(size));
    return block;
}

void *PrintGrow(void *block, size_t count, size_t size) {
    size_t bytes = (count + 1) * size;
    auto *grown = static_cast<uint8_t *>(std::realloc(block, bytes));
    if (!grown) {
        PlReportError(kErrLocal, static_cast<uint32_t>(bytes));
        return nullptr;
    }
    std::memset(grown + count * size, 0, size);
    return grown;
}

HGLOBAL PrintGlobalAlloc(size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block)
        PlReportError(kErrGlobal, static_cast<uint32_t>(size));
    return block;
}

void PrintGlobalFree(HGLOBAL block) {
    if (block && GlobalFree(block))
        PlReportError(kErrFree);
}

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
