// Window helpers of the shell.
#include "kestrane/winmgr/helpers.h"

#include <cstdio>
#include <cstring>

#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/winmgr/winhooks.h"
#include "platform/gdi/gdi.h"
#include "platform/base/lstr.h"
#include "platform/gdi/text.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

bool IsShownWindow(HWND w) { return w && IsWindow(w) && IsWindowVisible(w); }

int BoxThroughPlatform(HWND owner, const char *text, const char *caption, UINT style) {
    return MessageBoxA(owner, text, caption, style);
}

} // namespace

HWND GetMessageParentWindow() {
    const AppStateBlock &st = AppState();
    HWND active = GetActiveWindow();
    if (active && IsWindow(active) && active != st.mainFrame && active != st.secondTopLevelWindow)
        return active;
    if (st.activeViewWindow && IsWindow(st.activeViewWindow))
        return st.activeViewWindow;
    return st.mainFrame && IsWindow(st.mainFrame) ? st.mainFrame : HWND();
}

void CenterWindowOver(HWND window, HWND other) {
    if (!window || !IsWindow(window))
        return;
    while (other && !IsShownWindow(other))
        other = GetParent(other);
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT over = screen;
    if (other)
        GetWindowRect(other, &over);
    RECT self{};
    GetWindowRect(window, &self);
    int width = self.right - self.left, height = self.bottom - self.top;
    int x = over.left + ((over.right - over.left) - width) / 2;
    int y = over.top + ((over.bottom - over.top) - height) / 2;
    if (x + width > screen.right)
        x = screen.right - width;
    if (y + height > screen.bottom)
        y = screen.bottom - height;
    if (x < screen.left)
        x = screen.left;
    if (y < screen.top)
        y = screen.top;
    if (HWND parent = GetParent(window); parent && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) {
        POINT p{x, y};
        ScreenToClient(parent, &p);
        x = p.x;
        y = p.y;
    }
    SetWindowPos(window, HWND(), x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MapPointsBetweenWindows(HWND from, HWND to, POINT *points, uint16_t count) {
    if (points && count)
        MapWindowPoints(from, to, points, count);
}
void MapPointsFromScreen(HWND to, POINT *points, uint16_t count) { MapPointsBetweenWindows(HWND(), to, points, count); }
void MapPointsToScreen(HWND from, POINT *points, uint16_t count) {
    MapPointsBetweenWindows(from, HWND(), points, count);
}

bool ResetWindowTextIfDiffers(HWND window, const char *text) {
    if (!window || !IsWindow(window) || !text)
        return false;
    char current[kWindowTextCompareMax + 1];
    GetWindowTextA(window, current, sizeof current);
    if (std::strncmp(current, text, kWindowTextCompareMax) == 0)
        return false;
    SetWindowTextA(window, text);
    return true;
}

void InstallWindowedMessageHooks() {
    ShellMessageHooks &h = MessageHooks();
    h.messageBox = BoxThroughPlatform;
    h.messageBoxWithHelp = WindowHooks().messageBox; // the program's own box when there is one
    h.messageParentWindow = GetMessageParentWindow;
}

void RemoveWindowedMessageHooks() {
    ShellMessageHooks &h = MessageHooks();
    h.messageBox = nullptr;
    h.messageBoxWithHelp = nullptr;
    h.messageParentWindow = nullptr;
}

LRESULT DefaultWindowProc(int kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam, HWND client,
                          WNDPROC previous) {
    switch (kind) {
    case kDefaultFrame:
        return DefFrameProcA(window, client, message, wParam, lParam);
    case kDefaultMdiChild:
        return DefMDIChildProcA(window, message, wParam, lParam);
    case kDefaultSubclassed:
        if (previous)
            return CallWindowProcA(previous, window, message, wParam, lParam);
        return DefWindowProcA(window, message, wParam, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

std::string GetDocumentChildClassName() {
    char name[32];
    std::snprintf(name, sizeof name, "FFchild%X", AppState().programInstance.Value());
    return name;
}

HWND FindComboEditChild(HWND combo) {
    if (!combo || !IsWindow(combo))
        return HWND();
    for (HWND child = GetWindow(combo, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[16] = {};
        GetClassNameA(child, name, sizeof name);
        if (lstrcmpiA(name, "Edit") == 0)
            return child;
    }
    return HWND();
}

bool WaitForMessageFlags(const volatile uint32_t *flags, uint32_t bits, uint32_t wanted) {
    MSG msg;
    while ((*flags & bits) != wanted) {
        if (!GetMessageA(&msg, HWND(), 0, 0)) {
            PostQuitMessage(int(msg.wParam));
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

void DrawGrayedText(HDC dc, const char *text, int length, const RECT *rc, COLORREF background) {
    if (!dc || !rc)
        return;
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, rc, brush);
    DeleteObject(brush);
    if (!text)
        return;
    COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    if (grey == background)
        grey = kLightGrayTextColor;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, grey);
    RECT box = *rc;
    DrawTextA(dc, text, length, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}

void DrawTransparentBitmapCell(HDC dc, HBITMAP bitmap, int x, int y, int width, int height, COLORREF transparent,
                               int cellX, int cellY, int cellWidth, int cellHeight) {
    if (!dc || !bitmap || width <= 0 || height <= 0 || cellWidth <= 0 || cellHeight <= 0)
        return;
    HDC source = CreateCompatibleDC(dc);
    HDC stretched = CreateCompatibleDC(dc);
    HBITMAP scratch = CreateCompatibleBitmap(dc, width, height);
    if (!source || !stretched || !scratch) {
        if (scratch)
            DeleteObject(scratch);
        if (stretched)
            DeleteDC(stretched);
        if (source)
            DeleteDC(source);
        return;
    }
    HGDIOBJ oldSource = SelectObject(source, bitmap);
    HGDIOBJ oldStretched = SelectObject(stretched, scratch);
    // The cell at the target's size first, then every pixel that is not the
    // transparent colour.
    SetStretchBltMode(stretched, COLORONCOLOR);
    StretchBlt(stretched, 0, 0, width, height, source, cellX, cellY, cellWidth, cellHeight, SRCCOPY);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            COLORREF pixel = GetPixel(stretched, column, row);
            if (pixel != transparent && pixel != CLR_INVALID)
                SetPixel(dc, x + column, y + row, pixel);
        }
    SelectObject(stretched, oldStretched);
    SelectObject(source, oldSource);
    DeleteObject(scratch);
    DeleteDC(stretched);
    DeleteDC(source);
}
