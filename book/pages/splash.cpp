// The splash screen: a borderless window with the product's picture (a
// bitmap file named in the registry for the display's colour depth, else a
// bitmap of the language module) and the product and notice texts drawn
// over it, shrunk until they fit.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "alm32b/globals.h"
#include "alm32b/shell.h"
#include "book/pages/splash.h"
#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/kernel/registry.h"
#include "platform/res/resource.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

namespace {

constexpr uint32_t kErrResource = 6;
constexpr char kClass[] = "__VYSplash";
constexpr char kSplashKey[] = "Software\\Zorva\\Almerind\\97.1\\Components\\Splash";
constexpr char kProductKey[] = "Software\\Zorva\\Almerind\\97.1";
constexpr UINT kMsgRemove = 2782;
constexpr UINT kStrFace = 30151, kStrProduct = 15, kStrProductRect = 16, kStrNotice1 = 12, kStrNotice2 = 5,
               kStrNoticeRect = 13;
constexpr UINT kBitmap4 = 90, kBitmap8 = 94, kBitmap24 = 95;
constexpr int32_t kProductSmallest = 8, kNoticeSmallest = 5, kShrinkStep = -1;
constexpr UINT kTextFormat = DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX;
constexpr int kClassNameSize = 80;
constexpr int kDepth8 = 8;

struct SplashState {
    HWND window{};
    HGLOBAL picture{};
    HPALETTE palette{};
    SIZE size{};
    HFONT product{}, notice{};
    int32_t productSize = 16, noticeSize = 8; // shrunk sizes stay for the process
    bool classRegistered = false;
};

SplashState &S() {
    static SplashState s;
    return s;
}

int ColourDepth() {
    HDC dc = GetDC(HWND());
    int depth = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    ReleaseDC(HWND(), dc);
    return depth;
}

// A string value of an open key, or "" with false.
bool ReadValue(HKEY key, const char *name, std::string *out) {
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) != 0 || size == 0)
        return false;
    std::string buffer(size, '\0');
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer.data()), &size) != 0)
        return false;
    *out = buffer.c_str();
    return true;
}

bool HasSettings() {
    HKEY key{};
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSplashKey, 0, KEY_READ, &key) != 0)
        return false;
    RegCloseKey(key);
    return true;
}

bool Keep(HGLOBAL picture) {
    SplashState &s = S();
    if (!picture || !PlGetBitmapSize(picture, &s.size)) {
        if (picture)
            PlFreeBitmap(picture);
        return false;
    }
    s.picture = picture;
    s.palette = PlCreateBitmapPalette(picture);
    return true;
}

bool LoadFromSettings() {
    int depth = ColourDepth();
    const char *value = depth < kDepth8 ? "File_4Bits" : depth == kDepth8 ? "File_8Bits" : "File_24Bits";
    HKEY key{};
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSplashKey, 0, KEY_READ, &key) != 0)
        return false;
    std::string tag, file;
    bool ok = ReadValue(key, "Product_Tag", &tag) && ReadValue(key, value, &file);
    RegCloseKey(key);
    if (!ok)
        return false;
    std::string path = file;
    if (file.find(':') == std::string::npos) {
        std::string directory;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_READ, &key) != 0)
            return false;
        ok = ReadValue(key, "Path", &directory);
        RegCloseKey(key);
        if (!ok)
            return false;
        bool ends = !directory.empty() && (directory.back() == '\\' || directory.back() == '/');
        path = directory + (ends ? "" : "\\") + file;
    }
    // The file goes through the layer's checked reader.
    return Keep(PlLoadBitmapFile(path.c_str()));
}

bool LoadBuiltIn() {
    int depth = ColourDepth();
    UINT id = depth < kDepth8 ? kBitmap4 : depth == kDepth8 ? kBitmap8 : kBitmap24;
    HRSRC found = FindResourceA(g.hResources, MAKEINTRESOURCEA(id), RT_BITMAP);
    HGLOBAL loaded = found ? LoadResource(g.hResources, found) : HGLOBAL();
    const void *bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return PlReportError(kErrResource, "splash bitmap") != 0;
    return Keep(PlBitmapFromField(bytes, SizeofResource(g.hResources, found)));
}

// A rectangle string: an optional '#' (frame it) and four numbers.
bool ReadRect(UINT id, RECT *rect, bool *frame) {
    char text[64] = "";
    if (LoadStringA(g.hResources, id, text, sizeof text) <= 0)
        return false;
    uint32_t at = 0;
    *frame = text[0] == '#';
    if (*frame)
        at = 1;
    int32_t l = 0, t = 0, r = 0, b = 0;
    if (PlScanText(text, &at, " %fd , %fd , %fd , %fd ", &l, &t, &r, &b) != 4)
        return false;
    *rect = RECT{l, t, r, b};
    return true;
}

HFONT MakeFont(const char *face, int32_t size, bool bold) {
    return BookCreateFont(HDC(), face, size, bold ? BOOK_FONT_BOLD : 0, FALSE);
}

// Measures text in rect: its calculated rectangle.
RECT Measure(HDC dc, const std::string &text, const RECT &rect, int *height) {
    RECT calc = rect;
    *height = DrawTextA(dc, text.c_str(), -1, &calc, kTextFormat | DT_CALCRECT);
    return calc;
}

void Paint(HWND window, HDC dc) {
    SplashState &s = S();
    char face[BOOK_FACE_SIZE] = "";
    LoadStringA(g.hResources, kStrFace, face, sizeof face);
    HPALETTE oldPalette{};
    if (s.palette) {
        oldPalette = SelectPalette(dc, s.palette, FALSE);
        RealizePalette(dc);
    }
    PlStretchBitmap(dc, 0, 0, s.size.cx, s.size.cy, s.picture, 0, 0, s.size.cx, s.size.cy, SRCCOPY);
    HGDIOBJ oldFont = SelectObject(dc, s.product);
    SetBkMode(dc, TRANSPARENT);

    // The product text, shrunk to its rectangle (down to 8 points).
    std::string product;
    if (GetWindowLongA(window, 0)) {
        HKEY key{};
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSplashKey, 0, KEY_READ, &key) == 0) {
            ReadValue(key, "Product_Tag", &product);
            RegCloseKey(key);
        }
    } else {
        char text[256] = "";
        LoadStringA(g.hResources, kStrProduct, text, sizeof text);
        product = text;
    }
    RECT rect{};
    bool frame = false;
    if (ReadRect(kStrProductRect, &rect, &frame)) {
        if (frame)
            FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        int height = 0;
        RECT calc = Measure(dc, product, rect, &height);
        while ((calc.right > rect.right || height > rect.bottom - rect.top) &&
               std::abs(s.productSize) > kProductSmallest) {
            SelectObject(dc, oldFont);
            DeleteObject(s.product);
            s.productSize += kShrinkStep;
            s.product = MakeFont(face, s.productSize, true);
            SelectObject(dc, s.product);
            calc = Measure(dc, product, rect, &height);
        }
        DrawTextA(dc, product.c_str(), -1, &rect, kTextFormat);
    }

    // The notice: first its line breaks go, one group at a time; then it
    // shrinks, each step with the line breaks back.
    SelectObject(dc, s.notice);
    SetTextColor(dc, RGB(0, 0, 0));
    char first[256] = "", second[256] = "";
    LoadStringA(g.hResources, kStrNotice1, first, sizeof first);
    LoadStringA(g.hResources, kStrNotice2, second, sizeof second);
    std::string notice = std::string(first) + second;
    if (ReadRect(kStrNoticeRect, &rect, &frame)) {
        if (frame)
            FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        int height = 0;
        RECT calc = Measure(dc, notice, rect, &height);
        while (calc.bottom > rect.bottom) {
            size_t lf = notice.find('\n');
            if (lf != std::string::npos) {
                while (lf < notice.size() && (notice[lf] == '\n' || notice[lf] == '\r'))
                    notice[lf++] = ' ';
            } else if (std::abs(s.noticeSize) <= kNoticeSmallest) {
                break;
            } else {
                notice = std::string(first) + second;
                SelectObject(dc, oldFont);
                DeleteObject(s.notice);
                s.noticeSize += kShrinkStep;
                s.notice = MakeFont(face, s.noticeSize, false);
                SelectObject(dc, s.notice);
            }
            calc = Measure(dc, notice, rect, &height);
        }
        DrawTextA(dc, notice.c_str(), -1, &rect, kTextFormat);
    }
    SelectObject(dc, oldFont);
    if (s.palette)
        SelectPalette(dc, oldPalette, TRUE);
    // A paint that could not finish shows no error.
    PlClearError();
}

} // namespace

LRESULT CALLBACK SplashScreenWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        auto *create = reinterpret_cast<CREATESTRUCTA *>(lParam);
        SetWindowLongA(window, 0, static_cast<LONG>(reinterpret_cast<uintptr_t>(create->lpCreateParams)));
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(window, &ps);
        Paint(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case kMsgRemove:
        SplashClear();
        return 0;
    case WM_KILLFOCUS: {
        HWND to = HWND::FromValue(static_cast<uint32_t>(wParam));
        char name[kClassNameSize + 1] = "";
        if (to && IsWindow(to) && GetClassNameA(to, name, kClassNameSize) > 0 && g.pszWindowClass &&
            lstrcmpiA(name, g.pszWindowClass) == 0)
            return 0;
        PostMessageA(window, kMsgRemove, 0, 0);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

HWND SplashStart(HINSTANCE instance, HINSTANCE previous) {
    SplashState &s = S();
    char face[BOOK_FACE_SIZE] = "";
    if (LoadStringA(g.hResources, kStrFace, face, sizeof face) <= 0)
        return HWND();
    bool ok = true;
    if (!previous && !s.classRegistered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = SplashScreenWndProc;
        wc.cbWndExtra = sizeof(LONG);
        wc.hInstance = instance;
        wc.lpszClassName = kClass;
        ok = RegisterClassA(&wc) != 0 || PlReportError(PL_ERROR_PLATFORM, "splash class");
        s.classRegistered = ok;
    }
    uintptr_t fromSettings = 0;
    if (ok) {
        fromSettings = HasSettings() && LoadFromSettings() ? 1 : 0;
        ok = fromSettings || LoadBuiltIn();
    }
    if (ok) {
        s.notice = MakeFont(face, s.noticeSize, false);
        s.product = MakeFont(face, s.productSize, true);
        ok = s.notice && s.product;
    }
    if (ok) {
        int x = (GetSystemMetrics(SM_CXSCREEN) - s.size.cx) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - s.size.cy) / 2;
        s.window = CreateWindowExA(0, kClass, "", WS_POPUP, x, y, s.size.cx, s.size.cy, HWND(), HMENU(), instance,
                                   reinterpret_cast<void *>(fromSettings));
        ok = s.window || PlReportError(PL_ERROR_PLATFORM, "splash window");
    }
    if (!ok) {
        SplashClear();
        PlClearError(); // a failing splash never shows an error
        return HWND();
    }
    ShowWindow(s.window, SW_SHOW);
    UpdateWindow(s.window);
    return s.window;
}

int32_t SplashClear(void) {
    SplashState &s = S();
    if (s.window) {
        HWND window = s.window;
        s.window = HWND();
        ShowWindow(window, SW_HIDE);
        UpdateWindow(window);
        DestroyWindow(window);
    }
    if (s.palette)
        DeleteObject(s.palette);
    if (s.picture)
        PlFreeBitmap(s.picture);
    if (s.notice)
        DeleteObject(s.notice);
    if (s.product)
        DeleteObject(s.product);
    s.palette = HPALETTE();
    s.picture = HGLOBAL();
    s.notice = s.product = HFONT();
    s.size = SIZE{};
    return 1;
}
