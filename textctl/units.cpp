// Units and coordinates, run lookup by offset, module directory.
//
// Horizontal logical units are twips; vertical ones are 5 twips (1/288 inch)
// except in twips mode, which the font code raises around the font module's
// measuring commands.
#include <algorithm>
#include <cstring>

#include "textctl/txprivate.h"

namespace tx {

namespace {
constexpr int kZoomExtentX = 144000;
constexpr int kZoomExtentY = 7200;
constexpr int kAxisX = 1;
constexpr int kPercent = 100;
constexpr LONG kScaleLimit = 32767;
} // namespace

int TxVerticalDivisor() { return TxState().twipsMode ? 1 : kVerticalFactor; }

HDC TxSetZoomMapping(HDC dc, int zoom) {
    int z = zoom > kPercent ? kPercent : (zoom > 0 ? zoom : 1);
    int n = zoom < kPercent ? kPercent : zoom;
    int factorY = TxState().twipsMode ? 20 : 4;
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, kZoomExtentX / z, factorY * kZoomExtentY / z, nullptr);
    SetViewportExtEx(dc, n * GetDeviceCaps(dc, LOGPIXELSX) / kPercent, n * GetDeviceCaps(dc, LOGPIXELSY) / kPercent,
                     nullptr);
    return dc;
}

LONG TxLogicalToDevice(HDC dc, LONG length, int axis) {
    POINT p[2] = {{0, 0}, {axis == kAxisX ? length : 0, axis == kAxisX ? 0 : length}};
    LPtoDP(dc, p, 2);
    return axis == kAxisX ? p[1].x - p[0].x : p[1].y - p[0].y;
}

LONG TxDeviceToLogical(HDC dc, LONG length, int axis) {
    POINT p[2] = {{0, 0}, {axis == kAxisX ? length : 0, axis == kAxisX ? 0 : length}};
    DPtoLP(dc, p, 2);
    return axis == kAxisX ? p[1].x - p[0].x : p[1].y - p[0].y;
}

void TxPointsToParent(HWND window, POINT *points, int count) {
    HWND parent = GetParent(window);
    for (int i = 0; i < count; i++) {
        ClientToScreen(window, &points[i]);
        ScreenToClient(parent, &points[i]);
    }
}

void TxWindowSizeForText(HDC dc, SIZE *size) {
    if (!size || size->cx == 0 || size->cy == 0)
        return;
    POINT p[2] = {{0, 0}, {size->cx, size->cy}};
    LPtoDP(dc, p, 2);
    size->cx = p[1].x - p[0].x + 2 * GetSystemMetrics(SM_CXBORDER) + 3;
    size->cy = p[1].y - p[0].y + 2 * GetSystemMetrics(SM_CYBORDER) + 3;
}

LONG TxOnePixelX(HDC dc) {
    POINT p[2] = {{0, 0}, {1, 1}};
    DPtoLP(dc, p, 2);
    return p[1].x - p[0].x;
}

LONG TxOnePixelY(HDC dc) {
    POINT p[2] = {{0, 0}, {1, 1}};
    DPtoLP(dc, p, 2);
    return p[1].y - p[0].y;
}

// All four values are computed before any is stored, so that a failure
// leaves the rectangle as it was.
RECT *TxScaleRect(RECT *r, LONG numerator, LONG denominator) {
    if (!r || denominator == 0)
        return nullptr;
    LONG v[4] = {r->left, r->top, r->right, r->bottom};
    for (LONG &x : v) {
        int64_t s = static_cast<int64_t>(x) * numerator / denominator;
        if (s < -kScaleLimit || s > kScaleLimit)
            return nullptr;
        x = static_cast<LONG>(s);
    }
    *r = RECT{v[0], v[1], v[2], v[3]};
    return r;
}

void TxRotatePoint(int angle, LONG width, LONG height, POINT *p) {
    POINT q = *p;
    switch (angle) {
    case 900:
        *p = POINT{q.y, height - q.x};
        break;
    case 1800:
        *p = POINT{width - q.x, height - q.y};
        break;
    case 2700:
        *p = POINT{width - q.y, q.x};
        break;
    default:
        break;
    }
}

void TxSwapForRotation(int angle, SIZE *size) {
    if (angle == 900 || angle == 2700)
        *size = SIZE{size->cy, size->cx};
}

int TxRunAtPosition(const TxCharRun *runs, uint32_t offset, uint16_t count) {
    if (count < 2)
        return 1;
    for (int i = 0; i < count; i++) {
        int32_t last = static_cast<int32_t>(runs[i].start) + runs[i].length - 1;
        if (last >= static_cast<int32_t>(offset)) {
            if (last == static_cast<int32_t>(offset) && i + 1 < count && runs[i + 1].length == 0)
                return i + 2;
            return i + 1;
        }
    }
    return count;
}

int TxParaAtPosition(const TxParaRun *runs, uint32_t offset, uint16_t count) {
    for (int i = 0; i < count; i++)
        if (runs[i].last > offset)
            return i + 1;
    return count ? count : 1;
}

int TxCountLineFeeds(const char *text, int length) {
    int n = 0;
    for (int i = 0; i < length; i++)
        n += text[i] == kParagraphEnd;
    return n;
}

DWORD TxModuleDirectory(HMODULE module, char *buffer, DWORD size) {
    DWORD n = GetModuleFileNameA(module, buffer, size);
    if (n == 0)
        return 0;
    char *slash = std::strrchr(buffer, '\\');
    if (slash)
        slash[1] = 0;
    return static_cast<DWORD>(std::strlen(buffer));
}

std::string TxBesideClassModule(HWND window, const char *name) {
    char path[MAX_PATH] = {};
    HMODULE module = HMODULE::FromValue(static_cast<uint32_t>(GetClassLongA(window, GCL_HMODULE)));
    const DWORD n = GetModuleFileNameA(module, path, sizeof path);
    const std::string p(path, std::min<DWORD>(n, sizeof path));
    const size_t cut = p.find_last_of("/\\");
    return (cut == std::string::npos ? std::string() : p.substr(0, cut + 1)) + name;
}

} // namespace tx
