#include "platform/fw/imagelist.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/user/controls/commctrl.h"
#include "platform/user/user.h"

FW_IMPLEMENT_RUNTIME_CLASS(FwImageList, FwObject, 0xFFFF, FW_CREATABLE(FwImageList))

namespace {

struct ImageListData {
    int cx = 0, cy = 0;
    int count = 0;
    int capacity = 0;
    int grow = 4;
    bool masked = false;
    COLORREF bk = FW_CLR_NONE;
    HBITMAP strip;
    HBITMAP mask;

    ~ImageListData() {
        if (strip)
            DeleteObject(strip);
        if (mask)
            DeleteObject(mask);
    }
};

struct Lists {
    std::mutex lock;
    std::unordered_map<uint32_t, std::shared_ptr<ImageListData>> byHandle;
    uint32_t next = 1;
};

Lists &AllLists() {
    static Lists lists;
    return lists;
}

std::shared_ptr<ImageListData> Find(uint32_t handle) {
    Lists &l = AllLists();
    std::lock_guard<std::mutex> guard(l.lock);
    auto it = l.byHandle.find(handle);
    return it == l.byHandle.end() ? nullptr : it->second;
}

// A memory DC with a bitmap selected, undone when it goes.
struct MemDC {
    explicit MemDC(HBITMAP bitmap) : dc(CreateCompatibleDC(HDC())), old(SelectObject(dc, bitmap)) {}
    ~MemDC() {
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    HDC dc;
    HGDIOBJ old;
};

// Makes room for `more` images, growing the strips in whole steps.
bool MakeRoom(ImageListData &d, int more) {
    int wanted = d.count + more;
    if (wanted <= d.capacity)
        return true;
    int room = d.capacity;
    while (room < wanted)
        room += d.grow > 0 ? d.grow : 4;
    HDC screen = GetDC(HWND());
    HBITMAP strip = CreateCompatibleBitmap(screen, room * d.cx, d.cy);
    ReleaseDC(HWND(), screen);
    HBITMAP mask = d.masked ? CreateBitmap(room * d.cx, d.cy, 1, 1, nullptr) : HBITMAP();
    if (!strip || (d.masked && !mask)) {
        if (strip)
            DeleteObject(strip);
        if (mask)
            DeleteObject(mask);
        return false;
    }
    if (d.strip && d.count > 0) {
        MemDC from(d.strip), to(strip);
        BitBlt(to.dc, 0, 0, d.count * d.cx, d.cy, from.dc, 0, 0, SRCCOPY);
    }
    if (d.mask && mask && d.count > 0) {
        MemDC from(d.mask), to(mask);
        BitBlt(to.dc, 0, 0, d.count * d.cx, d.cy, from.dc, 0, 0, SRCCOPY);
    }
    if (d.strip)
        DeleteObject(d.strip);
    if (d.mask)
        DeleteObject(d.mask);
    d.strip = strip;
    d.mask = mask;
    d.capacity = room;
    return true;
}

int ImagesIn(HBITMAP bitmap, const ImageListData &d) {
    BITMAP bm{};
    if (!GetObjectA(bitmap, sizeof bm, &bm) || d.cx <= 0)
        return 0;
    return bm.bmWidth / d.cx;
}

COLORREF Blend(COLORREF a, COLORREF b, int percentB) {
    auto mix = [&](int shift) {
        int x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
        return static_cast<COLORREF>((x * (100 - percentB) + y * percentB) / 100) << shift;
    };
    return mix(0) | mix(8) | mix(16);
}

// The list view draws the images of the lists it was given through these.
BOOL HookDraw(HIMAGELIST list, int i, HDC dc, int x, int y, UINT style) {
    FwImageList wrapper;
    if (!wrapper.Attach(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(list))))
        return FALSE;
    return wrapper.Draw(dc, i, POINT{x, y}, style);
}

BOOL HookSize(HIMAGELIST list, int *cx, int *cy) {
    auto d = Find(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(list)));
    if (!d)
        return FALSE;
    if (cx)
        *cx = d->cx;
    if (cy)
        *cy = d->cy;
    return TRUE;
}

void InstallHooks() {
    static std::once_flag once;
    static const KstImageListHooks hooks = {HookDraw, HookSize};
    std::call_once(once, [] { KstUserSetImageListHooks(&hooks); });
}

} // namespace

FwImageList::~FwImageList() {
    if (owner_)
        DeleteImageList();
}

BOOL FwImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (handle_ || cx <= 0 || cy <= 0 || initial < 0)
        return FALSE;
    InstallHooks();
    auto d = std::make_shared<ImageListData>();
    d->cx = cx;
    d->cy = cy;
    d->grow = grow > 0 ? grow : 4;
    d->masked = (flags & FW_ILC_MASK) != 0;
    if (initial > 0 && !MakeRoom(*d, initial))
        return FALSE;
    Lists &l = AllLists();
    std::lock_guard<std::mutex> guard(l.lock);
    handle_ = l.next++;
    l.byHandle[handle_] = d;
    owner_ = true;
    return TRUE;
}

BOOL FwImageList::DeleteImageList() {
    if (!handle_)
        return FALSE;
    {
        Lists &l = AllLists();
        std::lock_guard<std::mutex> guard(l.lock);
        l.byHandle.erase(handle_);
    }
    handle_ = 0;
    owner_ = false;
    return TRUE;
}

BOOL FwImageList::Attach(uint32_t list) {
    if (handle_ || !IsImageList(list))
        return FALSE;
    handle_ = list;
    owner_ = false;
    return TRUE;
}

uint32_t FwImageList::Detach() {
    uint32_t h = handle_;
    handle_ = 0;
    owner_ = false;
    return h;
}

bool FwImageList::IsImageList(uint32_t list) { return list && Find(list) != nullptr; }

int FwImageList::Add(HBITMAP bitmap, HBITMAP mask) {
    auto d = Find(handle_);
    if (!d || !bitmap)
        return -1;
    int n = ImagesIn(bitmap, *d);
    if (n <= 0 || !MakeRoom(*d, n))
        return -1;
    int first = d->count;
    {
        MemDC from(bitmap), to(d->strip);
        BitBlt(to.dc, first * d->cx, 0, n * d->cx, d->cy, from.dc, 0, 0, SRCCOPY);
    }
    if (d->mask) {
        MemDC to(d->mask);
        if (mask) {
            MemDC from(mask);
            BitBlt(to.dc, first * d->cx, 0, n * d->cx, d->cy, from.dc, 0, 0, SRCCOPY);
        } else {
            PatBlt(to.dc, first * d->cx, 0, n * d->cx, d->cy, BLACKNESS); // all opaque
        }
    }
    d->count += n;
    return first;
}

int FwImageList::Add(HBITMAP bitmap, COLORREF maskColor) {
    auto d = Find(handle_);
    if (!d)
        return -1;
    int first = Add(bitmap, HBITMAP());
    if (first < 0 || !d->mask)
        return first;
    MemDC strip(d->strip), mask(d->mask);
    for (int x = first * d->cx; x < d->count * d->cx; ++x) {
        for (int y = 0; y < d->cy; ++y) {
            bool clear = GetPixel(strip.dc, x, y) == maskColor;
            SetPixel(mask.dc, x, y, clear ? RGB(255, 255, 255) : RGB(0, 0, 0));
        }
    }
    return first;
}

int FwImageList::GetImageCount() const {
    auto d = Find(handle_);
    return d ? d->count : 0;
}

SIZE FwImageList::GetImageSize() const {
    auto d = Find(handle_);
    return d ? SIZE{d->cx, d->cy} : SIZE{0, 0};
}

COLORREF FwImageList::SetBkColor(COLORREF color) {
    auto d = Find(handle_);
    if (!d)
        return FW_CLR_NONE;
    COLORREF old = d->bk;
    d->bk = color;
    return old;
}

COLORREF FwImageList::GetBkColor() const {
    auto d = Find(handle_);
    return d ? d->bk : FW_CLR_NONE;
}

BOOL FwImageList::Draw(HDC dc, int image, POINT at, UINT style) const {
    auto d = Find(handle_);
    if (!d || !dc || image < 0 || image >= d->count)
        return FALSE;
    int blend = (style & FW_ILD_SELECTED) ? 50 : (style & FW_ILD_FOCUS) ? 25 : 0;
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    bool keepBehind = (style & FW_ILD_TRANSPARENT) || d->bk == FW_CLR_NONE;
    MemDC strip(d->strip);
    std::unique_ptr<MemDC> mask = d->mask ? std::make_unique<MemDC>(d->mask) : nullptr;
    int x0 = image * d->cx;
    for (int y = 0; y < d->cy; ++y) {
        for (int x = 0; x < d->cx; ++x) {
            bool clear = mask && GetPixel(mask->dc, x0 + x, y) == RGB(255, 255, 255);
            COLORREF c;
            if (clear) {
                if (keepBehind)
                    continue;
                c = d->bk;
            } else {
                c = GetPixel(strip.dc, x0 + x, y);
            }
            if (blend)
                c = Blend(c, highlight, blend);
            SetPixel(dc, at.x + x, at.y + y, c);
        }
    }
    return TRUE;
}
