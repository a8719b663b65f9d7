// The picture control of the print dialogs: it shows one bitmap, takes a
// new one with PRINT_PICTURE_SET (the old one is handed back, not deleted)
// and hands the one it holds back with PRINT_PICTURE_GET. Whoever gave a
// bitmap takes it back and deletes it.
#include "book/print/print_private.h"
#include "platform/gdi/gdi.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"

namespace {

LRESULT CALLBACK PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        SetWindowLongA(window, 0, 0);
        return 0;
    case kPrintPictureSet: {
        LONG old = SetWindowLongA(window, 0, static_cast<LONG>(wParam));
        InvalidateRect(window, nullptr, TRUE);
        return static_cast<LRESULT>(static_cast<uint32_t>(old));
    }
    case kPrintPictureGet:
        return static_cast<LRESULT>(static_cast<uint32_t>(GetWindowLongA(window, 0)));
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(window, &ps);
        HBITMAP bitmap = HBITMAP::FromValue(static_cast<uint32_t>(GetWindowLongA(window, 0)));
        BITMAP info{};
        if (bitmap && GetObjectA(bitmap, sizeof info, &info)) {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, bitmap);
            RECT r{};
            GetClientRect(window, &r);
            StretchBlt(dc, 0, 0, r.right, r.bottom, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        EndPaint(window, &ps);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

bool RegisterPrintPicture() {
    WNDCLASSA known{};
    if (GetClassInfoA(HINSTANCE(), kPrintPictureClass, &known))
        return true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = PictureProc;
    wc.cbWndExtra = 4;
    wc.lpszClassName = kPrintPictureClass;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    return RegisterClassA(&wc) != 0;
}

HBITMAP TakePicture(HWND dialog, int id) {
    return HBITMAP::FromValue(static_cast<uint32_t>(SendDlgItemMessageA(dialog, id, kPrintPictureGet, 0, 0)));
}

void GivePicture(HWND dialog, int id, HBITMAP bitmap) {
    HBITMAP old = HBITMAP::FromValue(static_cast<uint32_t>(
        SendDlgItemMessageA(dialog, id, kPrintPictureSet, static_cast<WPARAM>(bitmap.Value()), 0)));
    if (old && old != bitmap)
        DeleteObject(old);
}

void DeletePicture(HWND dialog, int id) {
    HBITMAP held = TakePicture(dialog, id);
    SendDlgItemMessageA(dialog, id, kPrintPictureSet, 0, 0);
    if (held)
        DeleteObject(held);
}
