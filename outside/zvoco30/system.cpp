// The application object, the desktop, system colours, the message box.
#include "outside/zvoco30/zvoco30.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"

IApplication &IApplication::current() {
    static IApplication *app = new IApplication;
    return *app;
}

HWND IDesktop::handle() { return GetDesktopWindow(); }

HDC IDesktop::drawingHandle() {
    static HDC screen = GetDC(nullptr);
    return screen;
}

int32_t IDesktop::deviceCapability(int32_t index) {
    HDC dc = GetDC(nullptr);
    int32_t value = dc ? GetDeviceCaps(dc, index) : 0;
    if (dc)
        ReleaseDC(nullptr, dc);
    return value;
}

KST_API uint32_t IGUISystemColor(int32_t which) {
    switch (which) {
    case IGUI_COLOR_DIALOG_BACKGROUND:
        return GetSysColor(COLOR_BTNFACE);
    case IGUI_COLOR_DIALOG_TEXT:
        return GetSysColor(COLOR_BTNTEXT);
    case IGUI_COLOR_ENTRY_BACKGROUND:
    case IGUI_COLOR_TEXT_BACKGROUND:
        return GetSysColor(COLOR_WINDOW);
    default:
        return GetSysColor(which);
    }
}

int32_t IMessageBox::show(const char *text, uint32_t style) {
    return MessageBoxA(owner_, text ? text : "", title_.empty() ? nullptr : title_.c_str(), style);
}
