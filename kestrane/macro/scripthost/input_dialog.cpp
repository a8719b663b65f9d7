// The scripts' input box (request 25; interpreter_host.h).
#include <string>

#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr int kInputTextMax = 1024;
constexpr int16_t kNotGiven = -1;

// The box shown now; an input box opened from a script that runs inside
// another keeps the outer one's record for when it ends.
ZsInputBoxRequest *g_request = nullptr;

const char *Text(const ZsString *text) { return text ? ZsStringText(text) : ""; }

// Keeps the box's size and moves it to the script's corner; a coordinate
// not given is the main frame window's left or top.
void Place(HWND window, const ZsInputBoxRequest &request) {
    RECT box{}, frame{};
    GetWindowRect(window, &box);
    if (HWND main = AppState().mainFrame)
        GetWindowRect(main, &frame);
    int x = request.x == kNotGiven ? frame.left : request.x;
    int y = request.y == kNotGiven ? frame.top : request.y;
    MoveWindow(window, x, y, box.right - box.left, box.bottom - box.top, TRUE);
}

INT_PTR CALLBACK InputDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (ForwardHelpRequest(window, message, wParam))
        return 1;
    switch (message) {
    case WM_INITDIALOG:
        if (g_request) {
            SetWindowTextA(window, Text(g_request->title));
            SetDlgItemTextA(window, IDC_SCRIPT_INPUT_PROMPT, Text(g_request->prompt));
            SetDlgItemTextA(window, IDC_SCRIPT_INPUT_TEXT, Text(g_request->default_text));
            Place(window, *g_request);
        }
        return 1;
    case WM_COMMAND:
        if (HIWORD(wParam) != 0)
            break;
        if (LOWORD(wParam) == IDOK) {
            char text[kInputTextMax + 1] = {};
            GetDlgItemTextA(window, IDC_SCRIPT_INPUT_TEXT, text, sizeof text);
            if (g_request)
                g_request->result = MakeScriptText(text);
            EndDialog(window, 1);
            return 1;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            if (g_request)
                g_request->result = MakeScriptText("");
            EndDialog(window, 0);
            return 1;
        }
        break;
    default:
        break;
    }
    return 0;
}

} // namespace

int32_t RunInputDialog(ZsInputBoxRequest *request) {
    if (!request)
        return 0;
    request->result = nullptr;
    ZsInputBoxRequest *outer = g_request;
    g_request = request;
    INT_PTR ended = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(IDD_SCRIPT_INPUT),
                                           AppState().mainFrame, InputDialogProc, 0);
    g_request = outer;
    // A box that could not open answers as Cancel does.
    if (ended <= 0 && !request->result)
        request->result = MakeScriptText("");
    return ended > 0 ? 1 : 0;
}
