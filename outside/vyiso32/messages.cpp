// Message boxes by string id, the failed-operation report and the nested
// wait cursor.
#include <string>

#include "outside/vyiso32/checked_format.h"
#include "outside/vyiso32/state.h"
#include "platform/res/resource.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"

using namespace vyiso;

namespace {
constexpr int kMessageSize = 1024;
}

int32_t PlMessageBox(HWND owner, HMODULE module, LPCSTR caption, UINT id, UINT style, LPCSTR arg) {
    char text[kMessageSize];
    if (LoadStringA(module, id, text, sizeof text) <= 0)
        return PlReportError(PL_ERROR_NO_STRING, id);
    FormatArg a;
    a.kind = FormatArg::kText;
    a.s = arg;
    char shown[kMessageSize];
    FormatChecked(text, &a, arg ? 1 : 0, shown, sizeof shown);
    int answer = MessageBoxA(owner, shown, caption, style);
    if (answer == 0)
        return PlReportError(PL_ERROR_PLATFORM);
    return answer;
}

int32_t PlReportFailedOperation(HMODULE module, UINT id) {
    return PlMessageBox(HWND{}, module, nullptr, id, MB_OK | MB_ICONSTOP, nullptr);
}

void PlBeginWait(void) {
    State &g = G();
    HCURSOR previous = SetCursor(LoadCursorA(HINSTANCE{}, IDC_WAIT));
    if (g.waitDepth++ == 0)
        g.waitPrevious = previous;
}

void PlStepWait(int32_t) {
    if (G().waitDepth > 0)
        SetCursor(LoadCursorA(HINSTANCE{}, IDC_WAIT));
}

void PlEndWait(void) {
    State &g = G();
    if (g.waitDepth == 0)
        return;
    if (--g.waitDepth == 0) {
        SetCursor(g.waitPrevious ? g.waitPrevious : LoadCursorA(HINSTANCE{}, IDC_ARROW));
        g.waitPrevious = HCURSOR{};
    }
}

BOOL PlRefreshCursors(void) {
    PlStepWait(0);
    return TRUE;
}
