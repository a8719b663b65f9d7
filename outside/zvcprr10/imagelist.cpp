// Image lists: each image is kept as its pixels (0x00RRGGBB words) with the
// colour that is transparent in it; drawing reads the pixels under the image
// and writes back only the opaque ones, whatever the device.
#include <memory>
#include <mutex>
#include <vector>

#include "outside/zvcprr10/zvtree_private.h"
#include "platform/gdi/gdi.h"

namespace zvtree {
namespace {

constexpr int kMaxSide = 256;
constexpr int32_t kMaxImages = 65536;

struct Image {
    std::vector<uint32_t> pixels;
    uint32_t clear = 0; // the transparent colour as a pixel word
    bool masked = false;
};

struct List {
    int cx = 0, cy = 0;
    bool masked = false;
    std::vector<Image> images;
};

struct ListState {
    std::mutex mu;
    std::vector<std::unique_ptr<List>> lists; // handle = index + 1; null: destroyed
};
ListState &S() {
    static ListState s;
    return s;
}

List *Find(HIMAGELIST handle) {
    auto v = reinterpret_cast<uintptr_t>(handle);
    ListState &s = S();
    return v >= 1 && v <= s.lists.size() ? s.lists[v - 1].get() : nullptr;
}

BITMAPINFO Info32(int32_t w, int32_t h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h; // top-down rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

uint32_t Word(COLORREF c) { return (c & 0xff) << 16 | (c & 0xff00) | (c >> 16 & 0xff); }

// The pixels of w x h from (x, y) of a context.
bool Read(HDC from, int32_t x, int32_t y, int32_t w, int32_t h, std::vector<uint32_t> *out) {
    HDC mem = CreateCompatibleDC(from);
    HBITMAP bm = CreateBitmap(w, h, 1, 32, nullptr);
    bool ok = mem && bm;
    if (ok) {
        HGDIOBJ old = SelectObject(mem, bm);
        ok = BitBlt(mem, 0, 0, w, h, from, x, y, SRCCOPY) != FALSE;
        SelectObject(mem, old);
        BITMAPINFO bi = Info32(w, h);
        out->assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        ok = ok && GetDIBits(mem, bm, 0, static_cast<UINT>(h), out->data(), &bi, DIB_RGB_COLORS) == h;
    }
    if (bm)
        DeleteObject(bm);
    if (mem)
        DeleteDC(mem);
    return ok;
}

} // namespace

bool ImageSize(HIMAGELIST handle, int *cx, int *cy) {
    std::lock_guard<std::mutex> lock(S().mu);
    List *list = Find(handle);
    if (!list)
        return false;
    *cx = list->cx;
    *cy = list->cy;
    return true;
}

} // namespace zvtree

using namespace zvtree;

extern "C" {

KST_EXPORT HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (cx < 1 || cy < 1 || cx > kMaxSide || cy > kMaxSide)
        return nullptr;
    auto list = std::make_unique<List>();
    list->cx = cx;
    list->cy = cy;
    list->masked = (flags & ZV_ILC_MASK) != 0;
    list->images.reserve(static_cast<size_t>(initial > 0 && initial < kMaxImages ? initial : 0));
    (void)grow; // the vector grows as it needs
    ListState &s = S();
    std::lock_guard<std::mutex> lock(s.mu);
    s.lists.push_back(std::move(list));
    return reinterpret_cast<HIMAGELIST>(static_cast<uintptr_t>(s.lists.size()));
}

KST_EXPORT BOOL ImageList_Destroy(HIMAGELIST handle) {
    ListState &s = S();
    std::lock_guard<std::mutex> lock(s.mu);
    if (!Find(handle))
        return FALSE;
    s.lists[reinterpret_cast<uintptr_t>(handle) - 1].reset();
    return TRUE;
}

KST_EXPORT int ImageList_GetImageCount(HIMAGELIST handle) {
    std::lock_guard<std::mutex> lock(S().mu);
    List *list = Find(handle);
    return list ? static_cast<int>(list->images.size()) : 0;
}

KST_EXPORT int ImageList_AddEx(HIMAGELIST handle, HBITMAP bitmap, COLORREF mask) {
    int cx = 0, cy = 0;
    BITMAP b{};
    if (!ImageSize(handle, &cx, &cy) || !bitmap || !GetObjectA(bitmap, sizeof b, &b) || b.bmWidth < cx ||
        b.bmHeight < 1)
        return -1;
    int count = b.bmWidth / cx;
    std::vector<uint32_t> all;
    HDC mem = CreateCompatibleDC(HDC());
    if (!mem)
        return -1;
    HGDIOBJ old = SelectObject(mem, bitmap);
    bool ok = old && Read(mem, 0, 0, count * cx, cy, &all);
    if (old)
        SelectObject(mem, old);
    DeleteDC(mem);
    if (!ok)
        return -1;
    ListState &s = S();
    std::lock_guard<std::mutex> lock(s.mu);
    List *list = Find(handle);
    if (!list || list->images.size() + static_cast<size_t>(count) > static_cast<size_t>(kMaxImages))
        return -1;
    int first = static_cast<int>(list->images.size());
    size_t stride = static_cast<size_t>(count) * static_cast<size_t>(cx);
    for (int i = 0; i < count; ++i) {
        Image image;
        image.masked = list->masked;
        image.clear = Word(mask) & 0xffffff;
        image.pixels.resize(static_cast<size_t>(cx) * static_cast<size_t>(cy));
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x)
                image.pixels[static_cast<size_t>(y) * static_cast<size_t>(cx) + static_cast<size_t>(x)] =
                    all[static_cast<size_t>(y) * stride + static_cast<size_t>(i * cx + x)] & 0xffffff;
        list->images.push_back(std::move(image));
    }
    return first;
}

KST_EXPORT BOOL ImageList_Draw(HIMAGELIST handle, int i, HDC dc, int x, int y, UINT) {
    Image image;
    int cx = 0, cy = 0;
    {
        std::lock_guard<std::mutex> lock(S().mu);
        List *list = Find(handle);
        if (!list || i < 0 || static_cast<size_t>(i) >= list->images.size())
            return FALSE;
        image = list->images[static_cast<size_t>(i)];
        cx = list->cx;
        cy = list->cy;
    }
    std::vector<uint32_t> under;
    if (!Read(dc, x, y, cx, cy, &under))
        return FALSE;
    for (size_t p = 0; p < under.size(); ++p)
        if (!image.masked || image.pixels[p] != image.clear)
            under[p] = image.pixels[p];
    BITMAPINFO bi = Info32(cx, cy);
    return SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(cx), static_cast<DWORD>(cy), 0, 0, 0, static_cast<UINT>(cy),
                             under.data(), &bi, DIB_RGB_COLORS) != 0;
}

} // extern "C"
