// KSTRDAX's image-list calls (see imagelist.h): each attaches a framework
// wrapper to the list for the call, which lets go without destroying it.
#include "outside/kstrdax/imagelist.h"

#include "platform/fw/imagelist.h"

namespace {

uint32_t HandleOf(HIMAGELIST list) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(list)); }

} // namespace

BOOL ImageList_Draw(HIMAGELIST list, int i, HDC dc, int x, int y, UINT style) {
    FwImageList wrapper;
    if (!wrapper.Attach(HandleOf(list)))
        return FALSE;
    const BOOL drawn = wrapper.Draw(dc, i, POINT{x, y}, style);
    wrapper.Detach();
    return drawn;
}

BOOL ImageList_GetImageInfo(HIMAGELIST list, int i, IMAGEINFO *info) {
    FwImageList wrapper;
    if (!info || !wrapper.Attach(HandleOf(list)))
        return FALSE;
    const bool exists = i >= 0 && i < wrapper.GetImageCount();
    const SIZE size = wrapper.GetImageSize();
    wrapper.Detach();
    if (!exists)
        return FALSE;
    *info = IMAGEINFO{};
    info->rcImage = RECT{i * size.cx, 0, (i + 1) * size.cx, size.cy};
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
    FwImageList wrapper;
    if (!wrapper.Attach(HandleOf(list)))
        return CLR_NONE;
    const COLORREF old = wrapper.SetBkColor(color);
    wrapper.Detach();
    return old;
}
