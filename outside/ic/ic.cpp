// IC.DLL: the picture windows of the formatted-text control (see ic.h). A
// picture is read from a BMP file through the graphics library's checked
// BMP reader, or from a placeable metafile file through its metafile
// reader, and kept as the file's bytes, which are also what it saves and
// loads. Drawing stretches the picture over the window or the rectangle it
// is given.
#include "outside/ic/ic.h"

#include <cstring>
#include <map>
#include <vector>

#include "platform/base/byteio.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/user/user.h"
#include "zglo11/zglo11_import.h"
#include "zglo11/zglo11_pixmap.h"

namespace {

constexpr UINT kClassStyle = CS_DBLCLKS | CS_GLOBALCLASS;
constexpr size_t kLargestFile = 16u << 20; // a picture file read whole
constexpr size_t kPlaceableSize = 22;
constexpr size_t kBoxAt = 6, kInchAt = 14;
constexpr uint16_t kBmpSignature = 0x4D42; // "BM"
constexpr int kZoomDefault = 100;

struct Picture {
    uint16_t kind = 0;
    std::vector<uint8_t> bytes;
    WGPBmpImage image{};
    HMETAFILE metafile;
    RECT box{}; // a metafile's bounding box in its own units
    int32_t inch = 0;
    SIZE natural{}; // device pixels at 100 %
    int zoom = kZoomDefault;
    WPARAM frame = IC_FRAME_PLAIN;
};

struct IcState {
    HINSTANCE module;
    bool registered = false;
    DWORD lastError = 0;
    std::map<uint32_t, Picture> pictures; // by window handle
};

IcState &State() {
    static IcState state;
    return state;
}

DWORD Encode(uint32_t e) {
    DWORD high = e >> 12;
    if (high == 0)
        high = 1;
    return (high << 16) | (((e >> 6) & 0x3Fu) << 8) | (e & 0x3Fu);
}

Picture *Of(HWND w) {
    auto it = State().pictures.find(w.Value());
    return it == State().pictures.end() ? nullptr : &it->second;
}

int ScreenDpi() {
    HDC dc = GetDC(HWND());
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    if (dc)
        ReleaseDC(HWND(), dc);
    return dpi > 0 ? dpi : 96;
}

void Forget(Picture *p) {
    if (p->metafile)
        DeleteMetaFile(p->metafile);
    p->metafile = HMETAFILE();
}

// Checks bytes of a kind and makes the picture of them; false when they do
// not hold one. The picture is left as it was on failure.
bool Decode(uint16_t kind, std::vector<uint8_t> bytes, Picture *p) {
    Picture next;
    next.zoom = p->zoom;
    next.frame = p->frame;
    next.kind = kind;
    if (kind == IC_KIND_BMP) {
        if (wgpiParseBMP(bytes.data(), bytes.size(), &next.image) != 0)
            return false;
        const LONG height = next.image.header.biHeight;
        next.natural = SIZE{next.image.header.biWidth, height < 0 ? -height : height};
    } else if (kind == IC_KIND_WMF) {
        // Only placeable files: their header gives the size.
        if (bytes.size() < kPlaceableSize || kst::LoadLE32(bytes.data()) != KST_PLACEABLE_KEY)
            return false;
        next.metafile = wgpiMetafileFromFileBytes(bytes.data(), bytes.size());
        if (!next.metafile)
            return false;
        const uint8_t *h = bytes.data() + kBoxAt;
        next.box = RECT{static_cast<int16_t>(kst::LoadLE16(h)), static_cast<int16_t>(kst::LoadLE16(h + 2)),
                        static_cast<int16_t>(kst::LoadLE16(h + 4)), static_cast<int16_t>(kst::LoadLE16(h + 6))};
        next.inch = kst::LoadLE16(bytes.data() + kInchAt);
        const int dpi = ScreenDpi();
        if (next.inch <= 0 || next.box.right <= next.box.left || next.box.bottom <= next.box.top) {
            DeleteMetaFile(next.metafile);
            return false;
        }
        next.natural = SIZE{(next.box.right - next.box.left) * dpi / next.inch,
                            (next.box.bottom - next.box.top) * dpi / next.inch};
    } else {
        return false;
    }
    if (next.natural.cx <= 0 || next.natural.cy <= 0 || next.natural.cx > 0xFFFF || next.natural.cy > 0xFFFF) {
        if (next.metafile)
            DeleteMetaFile(next.metafile);
        return false;
    }
    next.bytes = std::move(bytes);
    Forget(p);
    *p = std::move(next);
    return true;
}

bool ReadWhole(const char *name, std::vector<uint8_t> *out) {
    HANDLE h = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD high = 0;
    const DWORD size = GetFileSize(h, &high);
    bool ok = size != INVALID_FILE_SIZE && high == 0 && size > 0 && size <= kLargestFile;
    if (ok) {
        out->resize(size);
        DWORD got = 0;
        ok = ReadFile(h, out->data(), size, &got, nullptr) && got == size;
    }
    CloseHandle(h);
    return ok;
}

void Fail(HWND window, uint32_t error) {
    State().lastError = Encode(error);
    HWND parent = GetParent(window);
    if (parent)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), IC_NOTIFY_ERROR),
                     static_cast<LPARAM>(window.Value()));
}

// 1127: the picture from a file; its size in pixels, or 0.
LRESULT Load(HWND window, Picture *p, const char *name) {
    std::vector<uint8_t> bytes;
    if (!name || !ReadWhole(name, &bytes)) {
        Fail(window, IC_ERR_FILE);
        return 0;
    }
    const uint16_t kind = bytes.size() >= 2 && kst::LoadLE16(bytes.data()) == kBmpSignature ? IC_KIND_BMP : IC_KIND_WMF;
    if (!Decode(kind, std::move(bytes), p)) {
        Fail(window, IC_ERR_PICTURE);
        return 0;
    }
    InvalidateRect(window, nullptr, TRUE);
    return MAKELONG(static_cast<WORD>(p->natural.cx), static_cast<WORD>(p->natural.cy));
}

// 2027: the stored data at source, within the bytes available.
LRESULT Read(HWND window, Picture *p, size_t available, const uint8_t *source) {
    if (!source || available < IC_DATA_HEADER) {
        Fail(window, IC_ERR_DATA);
        return 0;
    }
    const uint16_t kind = kst::LoadLE16(source);
    const uint32_t length = kst::LoadLE32(source + 2);
    if (length > available - IC_DATA_HEADER || length > kLargestFile ||
        !Decode(kind, std::vector<uint8_t>(source + IC_DATA_HEADER, source + IC_DATA_HEADER + length), p)) {
        Fail(window, IC_ERR_DATA);
        return 0;
    }
    InvalidateRect(window, nullptr, TRUE);
    return reinterpret_cast<LPARAM>(source + IC_DATA_HEADER + length);
}

// Stretches the picture over r (device units), with its frame.
void Draw(HDC dc, const Picture &p, const RECT &r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return;
    if (p.kind == IC_KIND_BMP) {
        wgpiStretchDIB(dc, WGLBox{r.left, r.top, w, h}, p.bytes.data(), p.bytes.size(), p.image, SRCCOPY);
    } else if (p.kind == IC_KIND_WMF && p.metafile) {
        SaveDC(dc);
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowOrgEx(dc, p.box.left, p.box.top, nullptr);
        SetWindowExtEx(dc, p.box.right - p.box.left, p.box.bottom - p.box.top, nullptr);
        POINT origin{};
        GetViewportOrgEx(dc, &origin);
        SetViewportOrgEx(dc, origin.x + r.left, origin.y + r.top, nullptr);
        SetViewportExtEx(dc, w, h, nullptr);
        PlayMetaFile(dc, p.metafile);
        RestoreDC(dc, -1);
    }
    if ((p.frame & IC_FRAME_FRAMED) == IC_FRAME_FRAMED)
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

LRESULT CALLBACK PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Picture *p = Of(window);
    if (!p && message != WM_NCCREATE && message != WM_CREATE)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        State().pictures[window.Value()] = Picture{};
        return 0;
    case WM_DESTROY:
        Forget(p);
        State().pictures.erase(window.Value());
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client{};
        GetClientRect(window, &client);
        Draw(dc, *p, client);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        HWND parent = GetParent(window);
        const WORD code = message == WM_LBUTTONDOWN ? IC_NOTIFY_FOCUS : IC_NOTIFY_FRAME;
        if (parent)
            SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code),
                         static_cast<LPARAM>(window.Value()));
        return 0;
    }
    case IC_LOAD:
        return Load(window, p, reinterpret_cast<const char *>(lParam));
    case IC_SET_FRAME:
        p->frame = wParam & (IC_FRAME_PLAIN | IC_FRAME_FRAMED);
        InvalidateRect(window, nullptr, TRUE);
        return 1;
    case IC_SAVE_SIZE:
        return p->kind ? static_cast<LRESULT>(IC_DATA_HEADER + p->bytes.size()) : 0;
    case IC_SAVE: {
        auto *out = reinterpret_cast<uint8_t *>(lParam);
        if (!out || !p->kind)
            return 0;
        kst::StoreLE16(out, p->kind);
        kst::StoreLE32(out + 2, static_cast<uint32_t>(p->bytes.size()));
        std::memcpy(out + IC_DATA_HEADER, p->bytes.data(), p->bytes.size());
        return lParam + static_cast<LPARAM>(IC_DATA_HEADER + p->bytes.size());
    }
    case IC_READ:
        return Read(window, p, static_cast<size_t>(wParam), reinterpret_cast<const uint8_t *>(lParam));
    case IC_DRAW: {
        HDC dc = HDC::FromValue(static_cast<uint32_t>(wParam));
        const auto *r = reinterpret_cast<const RECT *>(lParam);
        if (!dc || !r || !p->kind)
            return 0;
        Draw(dc, *p, *r);
        return 1;
    }
    case IC_SET_ZOOM: {
        const int zoom = static_cast<int>(wParam);
        if (zoom <= 0)
            return 0;
        // The size at 100 % follows from the present one, which its parent
        // set for the present zoom.
        RECT wr{};
        GetWindowRect(window, &wr);
        const LONG w = (wr.right - wr.left) * kZoomDefault / p->zoom, h = (wr.bottom - wr.top) * kZoomDefault / p->zoom;
        p->zoom = zoom;
        SetWindowPos(window, HWND(), 0, 0, w * zoom / kZoomDefault, h * zoom / kZoomDefault,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 1;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool Register() {
    IcState &s = State();
    if (s.registered)
        return true;
    WNDCLASSA wc{};
    wc.style = kClassStyle;
    wc.lpfnWndProc = PictureProc;
    wc.hInstance = s.module;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = IC_CLASS_NAME;
    s.registered = RegisterClassA(&wc) != 0;
    return s.registered;
}

} // namespace

extern "C" KST_EXPORT HWND ICCreatePicture(HWND parent, int id, const RECT *rect) {
    IcState &s = State();
    if (!parent || !rect || !Register()) {
        s.lastError = Encode(IC_ERR_WINDOW);
        return HWND();
    }
    HWND w = CreateWindowExA(0, IC_CLASS_NAME, "", WS_CHILD, rect->left, rect->top, rect->right - rect->left,
                             rect->bottom - rect->top, parent, HMENU::FromValue(static_cast<uint32_t>(id)), s.module,
                             nullptr);
    if (!w)
        s.lastError = Encode(IC_ERR_WINDOW);
    return w;
}

extern "C" KST_EXPORT DWORD ICLastError(void) { return State().lastError; }

KST_API BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    IcState &s = State();
    if (reason == DLL_PROCESS_ATTACH) {
        s.module = instance;
        return TRUE;
    }
    if (reason == DLL_PROCESS_DETACH && s.registered) {
        UnregisterClassA(IC_CLASS_NAME, s.module);
        s.registered = false;
    }
    return TRUE;
}

KST_MODULE_ORDINALS({IC_ORDINAL_CREATE, "ICCreatePicture", (void *)&ICCreatePicture},
                    {IC_ORDINAL_LAST_ERROR, "ICLastError", (void *)&ICLastError});
