// The transparent-bitmap window (see transbitmap.h).
#include "kestrane/assist/transbitmap.h"

#include "kestrane/shell/appstate.h"
#include "outside/kstrdax/transparent.h"
#include "platform/gdi/gdi.h"
#include "platform/user/icon.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"

namespace {

// What a window of the class shows: its bitmap and the bitmap's mask.
struct TransBitmapState {
    HBITMAP bitmap{};
    HBITMAP mask{};
    int width = 0;
    int height = 0;
    COLORREF transparent = kTransparentCornerColor;
};

// The state hangs on the window's user data (window extra bytes hold 32
// bits, too few for a pointer).
TransBitmapState *StateOf(HWND window) {
    return reinterpret_cast<TransBitmapState *>(GetWindowLongPtrA(window, GWL_USERDATA));
}

void Release(TransBitmapState *state) {
    if (state->bitmap)
        DeleteObject(state->bitmap);
    if (state->mask)
        DeleteObject(state->mask);
    state->bitmap = HBITMAP();
    state->mask = HBITMAP();
    state->width = state->height = 0;
}

void LoadPicture(HWND window, TransBitmapState *state, int id) {
    Release(state);
    HMODULE module = AppState().languageModule;
    state->bitmap = module ? LoadBitmapA(module, MAKEINTRESOURCEA(id)) : HBITMAP();
    BITMAP info{};
    if (!state->bitmap || !GetObjectA(state->bitmap, sizeof info, &info)) {
        Release(state);
        return;
    }
    state->width = info.bmWidth;
    state->height = info.bmHeight;
    SetWindowPos(window, HWND(), 0, 0, state->width, state->height, SWP_NOMOVE | SWP_NOZORDER);
    state->mask = OS2IL_CreateMask(state->bitmap, state->transparent, state->width, state->height);
}

LRESULT CALLBACK TransBitmapProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TransBitmapState *state = StateOf(window);
    switch (message) {
    case WM_CREATE:
        SetWindowLongPtrA(window, GWL_USERDATA, LONG_PTR(new TransBitmapState));
        return 0;
    case WM_USER:
        if (state)
            LoadPicture(window, state, int(wParam));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        if (state && state->bitmap && state->mask)
            OS2IL_DrawTrans(dc, 0, 0, state->width, state->height, state->bitmap, state->mask);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the parent's drawing stays behind the transparent pixels
    case WM_DESTROY:
        if (state) {
            Release(state);
            delete state;
            SetWindowLongPtrA(window, GWL_USERDATA, 0);
        }
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

bool RegisterTransBitmapClass() {
    WNDCLASSA existing{};
    if (GetClassInfoA(HINSTANCE(), kTransBitmapClass, &existing))
        return true;
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = TransBitmapProc;
    wc.hInstance = HINSTANCE();
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    wc.lpszClassName = kTransBitmapClass;
    return RegisterClassA(&wc) != 0;
}

bool ATransBitmap::CreateTransBitmap(HWND parent, const RECT &rect, int id) {
    Destroy();
    window_ =
        CreateWindowExA(0, kTransBitmapClass, "", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, parent, HMENU::FromValue(uint32_t(id)), HINSTANCE(), nullptr);
    return bool(window_);
}

void ATransBitmap::SetBitmap(int bitmapId) {
    if (window_)
        SendMessageA(window_, WM_USER, WPARAM(bitmapId), 0);
}

void ATransBitmap::Invalidate(bool erase) {
    if (window_)
        InvalidateRect(window_, nullptr, erase ? TRUE : FALSE);
}

void ATransBitmap::GetRect(RECT *rect) const {
    if (rect && !(window_ && GetWindowRect(window_, rect)))
        *rect = RECT{};
}

void ATransBitmap::Show(int command) {
    if (window_)
        ShowWindow(window_, command);
}

void ATransBitmap::Destroy() {
    if (window_ && IsWindow(window_))
        DestroyWindow(window_);
    window_ = HWND();
}
