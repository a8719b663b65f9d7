// The two-part bitmap button (see arrow_button.h).
#include "platform/user/controls/arrow_button.h"

#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/gdi/gdi.h"
#include "platform/user/icon.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"

namespace {

constexpr COLORREF kTransparent = 0xC0C0C0;

class Button final : public ArrowButton {
  public:
    ~Button() override;
    HWND Window() const override { return window; }
    int Pressed() const override { return pressed; }

    HWND window;
    HINSTANCE module;
    int normal = 0;
    int parts[2] = {0, 0};
    int pressed = 0;
    int held = -1; // the half held down (0 first, 1 second), -1 none
};

// The button of each window (the window procedure finds its object here).
struct Buttons {
    std::mutex mu;
    std::unordered_map<uint32_t, Button *> byWindow;
    Button *Find(HWND h) {
        std::lock_guard<std::mutex> lock(mu);
        auto it = byWindow.find(h.Value());
        return it == byWindow.end() ? nullptr : it->second;
    }
    void Set(HWND h, Button *b) {
        std::lock_guard<std::mutex> lock(mu);
        if (b)
            byWindow[h.Value()] = b;
        else
            byWindow.erase(h.Value());
    }
};
Buttons &AllButtons() {
    static Buttons buttons;
    return buttons;
}

// Draws bitmap id of module into (x, y, width, height) of dc, the pixels of
// the transparent colour left out; stretched when stretch is set, else
// centred at its own size. Nothing for a bitmap that is missing.
void DrawImage(HDC dc, HINSTANCE module, int id, const RECT &area, bool stretch, int shift) {
    HBITMAP bitmap = id ? LoadBitmapA(module, MAKEINTRESOURCEA(id)) : HBITMAP();
    if (!bitmap)
        return;
    BITMAP info{};
    HDC source = CreateCompatibleDC(dc);
    if (GetObjectA(bitmap, sizeof info, &info) && source && info.bmWidth > 0 && info.bmHeight > 0) {
        HGDIOBJ old = SelectObject(source, bitmap);
        const int width = area.right - area.left, height = area.bottom - area.top;
        const int w = stretch ? width : info.bmWidth, h = stretch ? height : info.bmHeight;
        const int x0 = area.left + (width - w) / 2 + shift, y0 = area.top + (height - h) / 2 + shift;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int sx = stretch ? x * info.bmWidth / w : x, sy = stretch ? y * info.bmHeight / h : y;
                const COLORREF pixel = GetPixel(source, sx, sy);
                if (pixel != kTransparent && pixel != CLR_INVALID)
                    SetPixel(dc, x0 + x, y0 + y, pixel);
            }
        SelectObject(source, old);
    }
    if (source)
        DeleteDC(source);
    DeleteObject(bitmap);
}

void Paint(HWND h, Button *b) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(h, &ps);
    RECT client{};
    GetClientRect(h, &client);
    DrawImage(dc, b->module, b->normal, client, true, 0);
    const int middle = client.right / 2;
    const RECT halves[2] = {{0, 0, middle, client.bottom}, {middle, 0, client.right, client.bottom}};
    for (int i = 0; i < 2; ++i)
        DrawImage(dc, b->module, b->parts[i], halves[i], false, b->held == i ? 1 : 0);
    EndPaint(h, &ps);
}

LRESULT CALLBACK ArrowButtonProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    Button *b = AllButtons().Find(h);
    if (!b)
        return DefWindowProcA(h, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(h, b);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        RECT client{};
        GetClientRect(h, &client);
        const int half = GET_X_LPARAM(lParam) < client.right / 2 ? 0 : 1;
        b->held = half;
        b->pressed = b->parts[half];
        SetCapture(h);
        InvalidateRect(h, nullptr, FALSE);
        SendMessageA(GetParent(h), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), 0), LPARAM(h.Value()));
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (b->held >= 0) {
            b->held = -1;
            InvalidateRect(h, nullptr, FALSE);
            if (message == WM_LBUTTONUP && GetCapture() == h)
                ReleaseCapture();
        }
        return 0;
    case WM_NCDESTROY:
        // The window went first (its parent was destroyed): the object
        // stays until its owner destroys it, without a window.
        AllButtons().Set(h, nullptr);
        b->window = HWND();
        return DefWindowProcA(h, message, wParam, lParam);
    default:
        return DefWindowProcA(h, message, wParam, lParam);
    }
}

bool RegisterArrowButtonClass() {
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ArrowButtonProc;
        wc.lpszClassName = kArrowButtonClass;
        return RegisterClassA(&wc) != 0;
    }();
    return registered;
}

} // namespace

Button::~Button() {
    if (HWND h = window) {
        AllButtons().Set(h, nullptr);
        window = HWND();
        DestroyWindow(h);
    }
}

ArrowButton *CreateArrowButton(HINSTANCE module, HWND parent, int id, int normalImage, int x, int y, int width,
                               int height, int firstPart, int secondPart) {
    if (!RegisterArrowButtonClass())
        return nullptr;
    Button *b = new (std::nothrow) Button();
    if (!b)
        return nullptr;
    b->window = HWND();
    b->module = module;
    b->normal = normalImage;
    b->parts[0] = firstPart;
    b->parts[1] = secondPart;
    HWND h = CreateWindowExA(0, kArrowButtonClass, "", kArrowButtonStyle, x, y, width, height, parent,
                             HMENU(uintptr_t(id)), HINSTANCE(), nullptr);
    if (!h) {
        delete b;
        return nullptr;
    }
    b->window = h;
    AllButtons().Set(h, b);
    InvalidateRect(h, nullptr, FALSE);
    return b;
}

void DestroyArrowButton(ArrowButton *button) { delete button; }

int GetArrowButtonPressed(const ArrowButton *button) { return button ? button->Pressed() : 0; }
