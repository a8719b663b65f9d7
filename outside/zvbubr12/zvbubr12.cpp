// The bubble-help module's stand-in: one popup per registered window.
#include "outside/zvbubr12/zvbubr12.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/kernel/environment.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr const char *kBubbleClass = "ZvBubbleStandIn";
constexpr COLORREF kBubbleFace = RGB(255, 255, 225);
constexpr int kPadding = 3;

struct Client {
    HWND window;
    HWND popup;
    HFONT font;
    COLORREF textColour = 0;
    std::string text;
};

std::vector<std::unique_ptr<Client>> &Clients() {
    static std::vector<std::unique_ptr<Client>> clients;
    return clients;
}

Client *Find(HWND window) {
    for (auto &c : Clients())
        if (c->window == window)
            return c.get();
    return nullptr;
}

Client *OfPopup(HWND popup) {
    for (auto &c : Clients())
        if (c->popup == popup)
            return c.get();
    return nullptr;
}

LRESULT WINAPI BubbleProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT)
        return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    HBRUSH face = CreateSolidBrush(kBubbleFace);
    FillRect(dc, &r, face);
    DeleteObject(face);
    FrameRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    if (Client *c = OfPopup(window)) {
        HGDIOBJ old = c->font ? SelectObject(dc, c->font) : HGDIOBJ();
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, c->textColour);
        TextOutA(dc, kPadding, kPadding, c->text.c_str(), int(c->text.size()));
        if (old)
            SelectObject(dc, old);
    }
    EndPaint(window, &ps);
    return 0;
}

bool RegisterBubbleClass() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = BubbleProc;
        wc.lpszClassName = kBubbleClass;
        registered = RegisterClassA(&wc) != 0;
    }
    return registered;
}

// The bubble's text into the file named by ZVBUBR12_TEST_FILE (end-to-end
// tests read what is shown from outside the program); "" when it ends.
void DumpShown(const std::string &text) {
    char path[MAX_PATH] = "";
    if (!GetEnvironmentVariableA("ZVBUBR12_TEST_FILE", path, sizeof path) || !path[0])
        return;
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
}

void HidePopup(Client *c) {
    if (!c->text.empty())
        DumpShown("");
    if (c->popup && IsWindow(c->popup))
        DestroyWindow(c->popup);
    c->popup = HWND();
    c->text.clear();
}

} // namespace

// ---- the entries (by name) ----------------------------------------------------

KST_API int32_t BubbleRegister(HWND window) {
    if (!window || !RegisterBubbleClass())
        return 0;
    if (!Find(window)) {
        auto c = std::make_unique<Client>();
        c->window = window;
        Clients().push_back(std::move(c));
    }
    return 1;
}

KST_API int32_t BubbleUnregister(HWND window) {
    auto &clients = Clients();
    for (size_t i = 0; i < clients.size(); ++i)
        if (clients[i]->window == window) {
            HidePopup(clients[i].get());
            clients.erase(clients.begin() + std::ptrdiff_t(i));
            return 1;
        }
    return 0;
}

// The bubble's top-left at the point, in the window's client coordinates.
KST_API int32_t BubbleHelp(HWND window, const char *text, int32_t, int32_t x, int32_t y, int32_t, int32_t) {
    Client *c = Find(window);
    if (!c || !text)
        return 0;
    HidePopup(c);
    c->text = text;
    POINT at{x, y};
    ClientToScreen(window, &at);
    HDC dc = GetDC(HWND());
    HGDIOBJ old = c->font ? SelectObject(dc, c->font) : HGDIOBJ();
    SIZE size{};
    GetTextExtentPoint32A(dc, text, int(c->text.size()), &size);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(HWND(), dc);
    c->popup = CreateWindowExA(WS_EX_TOPMOST, kBubbleClass, "", WS_POPUP, at.x, at.y, size.cx + 2 * kPadding,
                               size.cy + 2 * kPadding, window, HMENU(), HINSTANCE(), nullptr);
    if (c->popup)
        ShowWindow(c->popup, SW_SHOWNA);
    DumpShown(c->text);
    return 1;
}

KST_API int32_t BubbleEnd(HWND window) {
    Client *c = Find(window);
    if (!c)
        return 0;
    HidePopup(c);
    return 1;
}

KST_API int32_t BubbleSetFont(HWND window, HFONT font) {
    Client *c = Find(window);
    if (!c)
        return 0;
    c->font = font;
    return 1;
}

KST_API HFONT BubbleGetFont(HWND window) {
    Client *c = Find(window);
    return c ? c->font : HFONT();
}

KST_API int32_t BubbleSetTextColor(HWND window, COLORREF colour) {
    Client *c = Find(window);
    if (!c)
        return 0;
    c->textColour = colour;
    return 1;
}

KST_API BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH) {
        for (auto &c : Clients())
            HidePopup(c.get());
        Clients().clear();
        UnregisterClassA(kBubbleClass, HINSTANCE());
    }
    return TRUE;
}

KST_API const char *BubbleTestShownText(HWND window) {
    Client *c = Find(window);
    return c ? c->text.c_str() : "";
}
