// The popup controls' message loop (see popup_loop.h).
#include "kestrane/chrome/popup_loop.h"

#include "kestrane/chrome/list_box.h"
#include "kestrane/dialogs/progress.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "platform/user/accel.h"
#include "platform/user/input.h"
#include "platform/user/mdi.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr WPARAM kCloseCommandMask = 0xFFF0;

} // namespace

bool EndsProgramLoops(const MSG &msg) {
    switch (msg.message) {
    case WM_QUIT:
    case WM_CLOSE:
    case kMsgEndProgramLoop1:
    case kMsgEndProgramLoop2:
        return true;
    case WM_COMMAND:
        return msg.wParam == IDM_DESIGN_MODE || (msg.wParam & kCloseCommandMask) == SC_CLOSE;
    case WM_SYSCOMMAND:
        return (msg.wParam & kCloseCommandMask) == SC_CLOSE;
    default:
        return false;
    }
}

bool RunPopupLoop(const PopupLoop &loop, MSG *ending) {
    MSG msg{};
    while (loop.open()) {
        if (!GetMessageA(&msg, HWND(), 0, 0) || EndsProgramLoops(msg) ||
            (loop.menuEnds && msg.message == WM_INITMENUPOPUP)) {
            *ending = msg;
            return true;
        }
        bool taken = ProgressGaugeIsDialogMessage(&msg);
        if (!taken && AppState().mdiClient && TranslateMDISysAccel(AppState().mdiClient, &msg)) {
            taken = true;
            loop.cancel();
        }
        if (!taken && AppState().currentAccelerators &&
            TranslateAcceleratorA(AppState().mainFrame, AppState().currentAccelerators, &msg)) {
            taken = true;
            loop.cancel();
        }
        if (!taken) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (loop.keepCapture && IsWindow(loop.keepCapture) && GetCapture() != loop.keepCapture)
            SetCapture(loop.keepCapture);
        XExecEnd();
    }
    return false;
}

void RepostEndingMessage(const MSG &msg) {
    if (msg.message == WM_QUIT)
        PostQuitMessage(int(msg.wParam));
    else
        PostMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}
