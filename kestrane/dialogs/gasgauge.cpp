// The GasGauge control: a sunken bar that fills from the left with the
// share position / total, the percentage centred on it in inverted colours
// (white over the bar, red over the empty part with the default colours).
#include <cstdio>
#include <cstring>

#include "kestrane/dialogs/progress.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

constexpr const char *kClassName = "GasGauge";

// Window data (20 bytes).
enum : int {
    kTotalWord = 0,
    kPositionWord = 4,
    kWidthWord = 8,
    kHeightWord = 10,
    kEmptyColorWord = 12,
    kBarColorWord = 16,
    kGaugeExtraBytes = 20,
};

constexpr COLORREF kDefaultEmptyColor = RGB(255, 255, 255);
constexpr COLORREF kDefaultBarColor = RGB(255, 0, 0);
constexpr COLORREF kFigureColor = RGB(0, 255, 255);
constexpr int32_t kDefaultTotal = 100;

int32_t Long(HWND w, int index) { return int32_t(GetWindowLongA(w, index)); }
void SetLong(HWND w, int index, int32_t value) { SetWindowLongA(w, index, LONG(value)); }

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

void PaintGauge(HWND window) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    const int W = GetWindowWord(window, kWidthWord), H = GetWindowWord(window, kHeightWord);
    const int32_t total = Long(window, kTotalWord), position = Long(window, kPositionWord);

    HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    HGDIOBJ old = SelectObject(dc, grey);
    MoveToEx(dc, W - 2, 0, nullptr);
    LineTo(dc, 0, 0);
    LineTo(dc, 0, H - 1);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    LineTo(dc, W - 1, H - 1);
    LineTo(dc, W - 1, -1);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    Line(dc, W - 3, 1, 1, 1);
    LineTo(dc, 1, H - 2);
    HPEN light = CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
    SelectObject(dc, light);
    LineTo(dc, W - 2, H - 2);
    LineTo(dc, W - 2, 0);
    SelectObject(dc, GetStockObject(NULL_PEN));
    DeleteObject(grey);
    DeleteObject(light);

    int32_t end = total != 0 ? int32_t(int64_t(W - 1) * position / total) : position * (W - 1);
    uint32_t f = uint16_t(end);
    if (f > uint32_t(W - 1))
        f = uint32_t(W - 1);
    HBRUSH bar = CreateSolidBrush(COLORREF(Long(window, kBarColorWord)));
    HGDIOBJ oldBrush = SelectObject(dc, bar);
    Rectangle(dc, 2, 2, int(f), H - 1);
    HBRUSH empty;
    if (int(f) < W - 1) {
        empty = CreateSolidBrush(COLORREF(Long(window, kEmptyColorWord)));
        SelectObject(dc, empty);
        Rectangle(dc, int(f), 2, W - 1, H - 1);
    }
    SelectObject(dc, oldBrush);
    DeleteObject(bar);
    if (empty)
        DeleteObject(empty);

    char text[24];
    if (W - 1 <= 2) {
        std::snprintf(text, sizeof text, "100%%   ");
    } else {
        if (f < 2)
            f = 2;
        int32_t p = (100 * int32_t(f) - 200) / (W - 3);
        p = p < 0 ? 0 : (p > 100 ? 100 : p);
        std::snprintf(text, sizeof text, "%d%%   ", p);
    }
    const int n = int(std::strlen(text));
    SIZE size{};
    GetTextExtentPoint32A(dc, text, n, &size);
    const int x = ((W - 1) - size.cx - 2) >> 1;
    const int y = (H - size.cy) / 2;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bits = CreateCompatibleBitmap(dc, size.cx > 0 ? size.cx : 1, size.cy > 0 ? size.cy : 1);
    HGDIOBJ oldBits = SelectObject(memory, bits);
    SetTextColor(memory, kFigureColor);
    SetBkColor(memory, RGB(0, 0, 0));
    SetBkMode(memory, OPAQUE);
    TextOutA(memory, 0, 0, text, n);
    BitBlt(dc, x, y, size.cx, size.cy, memory, 0, 0, SRCINVERT);
    SelectObject(memory, oldBits);
    DeleteObject(bits);
    DeleteDC(memory);
    SelectObject(dc, old);
    EndPaint(window, &ps);
}

LRESULT CALLBACK GasGaugeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const auto *cs = reinterpret_cast<const CREATESTRUCTA *>(lParam);
        SetLong(window, kTotalWord, kDefaultTotal);
        SetLong(window, kPositionWord, 0);
        SetWindowWord(window, kWidthWord, WORD(cs ? cs->cx : 0));
        SetWindowWord(window, kHeightWord, WORD(cs ? cs->cy : 0));
        SetLong(window, kEmptyColorWord, int32_t(kDefaultEmptyColor));
        SetLong(window, kBarColorWord, int32_t(kDefaultBarColor));
        return 0;
    }
    case WM_SIZE:
        SetWindowWord(window, kWidthWord, LOWORD(lParam));
        SetWindowWord(window, kHeightWord, HIWORD(lParam));
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_PAINT:
        PaintGauge(window);
        return 0;
    case WM_COMMAND: {
        const int32_t value = int32_t(lParam);
        switch (LOWORD(wParam)) {
        case kGaugeSetBarColor:
            SetLong(window, kBarColorWord, value);
            break;
        case kGaugeSetEmptyColor:
            SetLong(window, kEmptyColorWord, value);
            break;
        case kGaugeSetTotal:
            SetLong(window, kTotalWord, value);
            if (Long(window, kPositionWord) > value)
                SetLong(window, kPositionWord, value);
            break;
        case kGaugeSetPosition:
            SetLong(window, kPositionWord, value > Long(window, kTotalWord) ? Long(window, kTotalWord) : value);
            break;
        default:
            return 0;
        }
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

ATOM RegisterGasGaugeClass(HINSTANCE instance) {
    WNDCLASSA existing{};
    if (GetClassInfoA(instance, kClassName, &existing))
        return ATOM(1); // registered before
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = GasGaugeProc;
    wc.cbWndExtra = kGaugeExtraBytes;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = HBRUSH::FromValue(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    return RegisterClassA(&wc);
}
