// The window-class table.
#include "kestrane/winmgr/winclasses.h"

#include <cstring>

#include "kestrane/shell/appstate.h"
#include "platform/user/user.h"

namespace {

constexpr UINT kPictureClassStyle = 8; // CS_DBLCLKS
constexpr int kFaceBackground = COLOR_BTNFACE + 1;
constexpr int kWindowBackground = COLOR_WINDOW + 1;

// The classes of the program's windows (their procedures come with their
// owners: tab boxes, field edits, picture drawing, check boxes, rulers,
// tab bars, the action bar, the join canvas).
WindowClassEntry g_classes[] = {
    {"FSTab", CS_DBLCLKS | CS_NOCLOSE, 6, nullptr, kFaceBackground, nullptr},
    {"FSPict", kPictureClassStyle, 14, IDC_PEN, kWindowBackground, nullptr},
    {"FSChk", CS_DBLCLKS, 40, IDC_ARROW, kWindowBackground, nullptr},
    {"FFruler", 0, 0, nullptr, kFaceBackground, nullptr},
    {"TabBoxKestrane", CS_DBLCLKS, 0, nullptr, kFaceBackground, nullptr},
    {"TabBarKestrane", CS_DBLCLKS, 0, nullptr, kFaceBackground, nullptr},
    {"ActionBarWndClass", 0, 0, nullptr, kFaceBackground, nullptr},
    {"jc", CS_DBLCLKS, 6, IDC_ARROW, kWindowBackground, nullptr}, // the join dialog's canvas
};

} // namespace

bool SetWindowClassProc(const char *name, WNDPROC procedure) {
    for (WindowClassEntry &e : g_classes) {
        if (std::strcmp(e.name, name) == 0) {
            e.procedure = procedure;
            return true;
        }
    }
    return false;
}

int RegisterWindowClasses() {
    int registered = 0;
    for (const WindowClassEntry &e : g_classes) {
        if (!e.procedure)
            continue;
        WNDCLASSA wc{};
        wc.style = e.style;
        wc.lpfnWndProc = e.procedure;
        wc.cbWndExtra = e.extraBytes;
        wc.hInstance = AppState().programInstance;
        wc.hCursor = LoadCursorA(HINSTANCE(), e.cursor ? e.cursor : IDC_ARROW);
        wc.hbrBackground = HBRUSH::FromValue(uint32_t(e.background));
        wc.lpszClassName = e.name;
        if (RegisterClassA(&wc))
            ++registered;
    }
    return registered;
}

const WindowClassEntry *WindowClassTable(int *count) {
    *count = int(sizeof g_classes / sizeof g_classes[0]);
    return g_classes;
}
