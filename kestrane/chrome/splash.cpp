// The about box and the splash screen.
#include "kestrane/chrome/splash.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "kestrane/dialogs/modal_state.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/helpers.h"
#include "outside/kstrdax/palette.h"
#include "platform/fw/exception.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/res/resource.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr int kVersionItem = 105, kPictureItem = 108, kStampItem = 114;
constexpr int kVersionMajor = 97, kVersionMinor = 0, kVersionBuild = 0;
constexpr UINT kSplashTimer = 1;
constexpr UINT kSplashPeriod = 2000;
constexpr int kSplashLines = 6;
constexpr const char *kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr size_t kHeaderBytes = 40;

struct SplashState {
    HBITMAP aboutPicture;
    HBITMAP splashPicture;
};

SplashState &Pictures() {
    static SplashState s;
    return s;
}

LPCSTR Property(int entry) { return MAKEINTATOM(PropertyAtom(entry)); }

uint32_t Le32(const uint8_t *p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24; }

// The picture and its palette made from the splash resource; throws the
// framework's resource exception when it is missing or damaged.
void MakeSplashPicture(HWND window) {
    HMODULE module = AppState().languageModule;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(IDB_SPLASH), RT_BITMAP);
    HGLOBAL loaded = found ? LoadResource(module, found) : HGLOBAL();
    const auto *bytes = loaded ? static_cast<const uint8_t *>(LockResource(loaded)) : nullptr;
    SplashDibLayout layout{};
    if (!bytes || !MeasureSplashDib(bytes, SizeofResource(module, found), &layout))
        FwThrowResourceException();
    std::vector<uint8_t> copy(bytes, bytes + kHeaderBytes + layout.colours * 4 + layout.imageSize);
    auto *header = reinterpret_cast<BITMAPINFOHEADER *>(copy.data());
    header->biSizeImage = layout.imageSize;
    std::vector<uint8_t> paletteBytes(sizeof(LOGPALETTE) +
                                      sizeof(PALETTEENTRY) * std::max<uint32_t>(layout.colours, 1));
    auto *logical = reinterpret_cast<LOGPALETTE *>(paletteBytes.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = WORD(layout.colours);
    std::memcpy(logical->palPalEntry, copy.data() + kHeaderBytes, layout.colours * 4);
    HPALETTE palette = RP_CreatePalette(reinterpret_cast<const tagLOGPALETTE *>(logical));
    HDC dc = GetDC(window);
    HPALETTE old = palette ? RP_SelectPalette(dc, palette, FALSE) : HPALETTE();
    if (palette)
        RP_RealizePalette(dc);
    Pictures().splashPicture = CreateDIBitmap(dc, header, CBM_INIT, copy.data() + kHeaderBytes + layout.colours * 4,
                                              reinterpret_cast<const BITMAPINFO *>(copy.data()), DIB_RGB_COLORS);
    if (old)
        RP_SelectPalette(dc, old, FALSE);
    ReleaseDC(window, dc);
    SetPropA(window, Property(0), HANDLE::FromValue(palette.Value()));
    SetPropA(window, Property(1), HANDLE());
    SetPropA(window, Property(2), HANDLE());
}

void InitSplash(HWND window) {
    MakeSplashPicture(window);
    BITMAP info{};
    GetObjectA(Pictures().splashPicture, sizeof info, &info);
    SetWindowPos(window, HWND(), 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(window, GetDesktopWindow());
    HWND ok = GetDlgItem(window, IDOK);
    if (SetTimer(window, kSplashTimer, kSplashPeriod, nullptr)) {
        ShowWindow(ok, SW_HIDE);
    } else {
        ShowWindow(ok, SW_SHOW);
        EnableWindow(ok, TRUE);
    }
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

HFONT SplashTextFont(HDC dc, int weight) {
    char face[32] = "";
    if (LoadTextQuiet(IDS_DIALOG_FACE, face, sizeof face) <= 0)
        return HFONT();
    LOGFONTA lf{};
    lf.lfHeight = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
    lf.lfWeight = weight;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfQuality = PROOF_QUALITY;
    std::memcpy(lf.lfFaceName, face, sizeof face);
    return CreateFontIndirectA(&lf);
}

void PaintSplash(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HPALETTE palette = HPALETTE::FromValue(GetPropA(window, Property(0)).Value());
    HPALETTE oldPalette = palette ? RP_SelectPalette(dc, palette, FALSE) : HPALETTE();
    if (palette)
        RP_RealizePalette(dc);
    if (HBITMAP picture = Pictures().splashPicture) {
        HDC memory = CreateCompatibleDC(dc);
        HPALETTE memoryPalette = palette ? RP_SelectPalette(memory, palette, FALSE) : HPALETTE();
        HGDIOBJ old = SelectObject(memory, picture);
        BITMAP info{};
        GetObjectA(picture, sizeof info, &info);
        BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        if (memoryPalette)
            RP_SelectPalette(memory, memoryPalette, FALSE);
        DeleteDC(memory);
    }
    if (oldPalette)
        RP_SelectPalette(dc, oldPalette, FALSE);
    HFONT text = SplashTextFont(dc, FW_NORMAL);
    HGDIOBJ oldFont = text ? SelectObject(dc, text) : HGDIOBJ();
    SetBkMode(dc, TRANSPARENT);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    RECT client;
    GetClientRect(window, &client);
    const int height = tm.tmHeight > 0 ? tm.tmHeight : 1;
    const int lines = (client.bottom - client.top) / height;
    const int x = 4 * tm.tmAveCharWidth;
    for (int i = 0; i < kSplashLines; ++i) {
        const std::string line = LoadTextString(IDS_SPLASH_LINE_FIRST + i);
        TextOutA(dc, x, (SplashFirstTextLine(lines) + i) * height, line.c_str(), int(line.size()));
    }
    HFONT bold = text ? SplashTextFont(dc, FW_BOLD) : HFONT();
    if (bold)
        SelectObject(dc, bold);
    const std::string version = LoadTextString(IDS_SPLASH_VERSION);
    const int top = SplashVersionTop(client.bottom - client.top);
    RECT r{x, top, client.right, top + 3 * height};
    DrawTextA(dc, version.c_str(), -1, &r, DT_CALCRECT);
    DrawTextA(dc, version.c_str(), -1, &r, 0);
    if (oldFont)
        SelectObject(dc, oldFont);
    if (text)
        DeleteObject(text);
    if (bold)
        DeleteObject(bold);
    EndPaint(window, &ps);
}

void CloseSplash(HWND window) {
    HWND frame = AppState().mainFrame;
    if (!frame || !IsWindow(frame)) {
        ShowWindow(window, SW_HIDE);
        return;
    }
    KillTimer(window, kSplashTimer);
    DestroyWindow(window);
    AppState().splashWindow = HWND();
    BringWindowToTop(frame);
    EnableWindow(frame, FALSE);
    PostMessageA(frame, kMsgStartupDone, 0, 0);
}

void DestroySplash(HWND window) {
    HPALETTE palette = HPALETTE::FromValue(GetPropA(window, Property(0)).Value());
    for (int entry = 1; entry <= 2; ++entry)
        if (HANDLE held = GetPropA(window, Property(entry)))
            DeleteObject(HGDIOBJ::FromValue(held.Value()));
    if (palette)
        RP_DeletePalette(palette);
    if (Pictures().splashPicture)
        DeleteObject(Pictures().splashPicture);
    Pictures().splashPicture = HBITMAP();
    RemovePropA(window, Property(0));
    RemovePropA(window, Property(1));
}

} // namespace

// ---- the about box ------------------------------------------------------------------

void FormatBuildStamp(const char *date, char *out, size_t size) {
    char month[3] = "--";
    for (int i = 0; i < 12; ++i)
        if (std::strncmp(date, kMonths[i], 3) == 0)
            std::snprintf(month, sizeof month, "%d", i + 1);
    const char *year = std::strlen(date) > 7 ? date + 7 : "";
    std::snprintf(out, size, " %s %s", month, year);
}

BOOL FillVersionText(HWND dialog) {
    char text[128] = "";
    GetDlgItemTextA(dialog, kVersionItem, text, sizeof text);
    char version[32];
    if (GetKeyState(VK_MENU) < 0)
        std::snprintf(version, sizeof version, "%d.%02d.%d", kVersionMajor, kVersionMinor, kVersionBuild);
    else
        std::snprintf(version, sizeof version, "%d.%02d", kVersionMajor, kVersionMinor);
    const std::string full = std::string(text) + version;
    return SetDlgItemTextA(dialog, kVersionItem, full.c_str());
}

INT_PTR CALLBACK AboutDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        FillVersionText(window);
        Pictures().aboutPicture = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(IDB_ABOUT));
        ShowWindow(GetDlgItem(window, kPictureItem), SW_HIDE);
        char stamp[32];
        FormatBuildStamp(__DATE__, stamp, sizeof stamp);
        SetDlgItemTextA(window, kStampItem, stamp);
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (HBITMAP picture = Pictures().aboutPicture) {
            RECT place;
            GetWindowRect(GetDlgItem(window, kPictureItem), &place);
            MapWindowPoints(HWND(), window, reinterpret_cast<POINT *>(&place), 2);
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, picture);
            BITMAP info{};
            GetObjectA(picture, sizeof info, &info);
            IntersectClipRect(dc, place.left, place.top, place.right, place.bottom);
            BitBlt(dc, place.left, place.top, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        EndPaint(window, &ps);
        return FALSE;
    }
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            if (Pictures().aboutPicture)
                DeleteObject(Pictures().aboutPicture);
            Pictures().aboutPicture = HBITMAP();
            EndDialog(window, 1);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR ShowAboutBox() {
    return RunModalDialogBox(AppState().languageModule, MAKEINTRESOURCEA(IDD_ABOUT), GetMessageParentWindow(),
                             AboutDialogProc);
}

// ---- the splash screen ---------------------------------------------------------------

bool MeasureSplashDib(const uint8_t *bytes, size_t size, SplashDibLayout *layout) {
    if (!bytes || size < kHeaderBytes || Le32(bytes) < kHeaderBytes)
        return false;
    const int32_t width = int32_t(Le32(bytes + 4));
    const int32_t height = int32_t(Le32(bytes + 8));
    const uint16_t bitCount = uint16_t(bytes[14] | bytes[15] << 8);
    const uint32_t sizeImage = Le32(bytes + 20);
    const uint32_t used = Le32(bytes + 32);
    if (width <= 0 || height == 0 || bitCount == 0 || bitCount > 32)
        return false;
    uint32_t colours = 0;
    if (used)
        colours = std::min<uint32_t>(used, 0xFFFF);
    else if (bitCount <= 8)
        colours = 1u << bitCount;
    const uint64_t rows = uint64_t(height < 0 ? -int64_t(height) : height);
    const uint64_t stride = (uint64_t(width) * bitCount + 31) / 32 * 4;
    const uint64_t image = sizeImage ? sizeImage : stride * rows;
    if (kHeaderBytes + uint64_t(colours) * 4 + image > size)
        return false;
    layout->colours = colours;
    layout->imageSize = uint32_t(image);
    return true;
}

int SplashFirstTextLine(int lines) { return lines - kSplashLines; }

int SplashVersionTop(int clientHeight) { return clientHeight * 47 / 100; }

INT_PTR CALLBACK SplashDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitSplash(window);
        return TRUE;
    case WM_PAINT:
        PaintSplash(window);
        return FALSE;
    case WM_CTLCOLORSTATIC:
        if (HWND::FromValue(uint32_t(lParam)) == GetDlgItem(window, IDOK))
            return 0;
        SetBkMode(HDC::FromValue(uint32_t(wParam)), TRANSPARENT);
        return INT_PTR(GetStockObject(NULL_BRUSH).Value());
    case WM_COMMAND:
        if (wParam != IDOK)
            return FALSE;
        CloseSplash(window);
        return TRUE;
    case WM_CLOSE:
    case WM_TIMER:
        CloseSplash(window);
        return TRUE;
    case WM_DESTROY:
        DestroySplash(window);
        return FALSE;
    default:
        return FALSE;
    }
}

// A missing or damaged picture ends the splash before it shows; the start
// goes on without it.
bool ShowSplashWindow() {
    AppStateBlock &st = AppState();
    HMODULE module = st.languageModule;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(IDB_SPLASH), RT_BITMAP);
    HGLOBAL loaded = found ? LoadResource(module, found) : HGLOBAL();
    SplashDibLayout layout{};
    if (!loaded ||
        !MeasureSplashDib(static_cast<const uint8_t *>(LockResource(loaded)), SizeofResource(module, found), &layout))
        return false;
    st.splashProcedure = reinterpret_cast<uintptr_t>(&SplashDialogProc);
    HWND splash;
    try {
        splash = CreateDialogParamA(st.languageModule, MAKEINTRESOURCEA(IDD_SPLASH), HWND(), SplashDialogProc, 0);
    } catch (const FwResourceException &) {
        splash = HWND();
    }
    st.splashWindow = splash;
    return bool(splash);
}
