// What the document windows share of OLE drag and drop (ole_drop.h).
#include "kestrane/viewsvc/ole_drop.h"

#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/ole/ole_api.h"
#include "platform/user/clipboard.h"
#include "platform/user/user.h"

int InvertWindowBorder(HWND window) {
    RECT r{};
    if (!window || !IsWindow(window) || !GetClientRect(window, &r))
        return 0;
    HDC dc = GetDC(window);
    if (!dc)
        return 0;
    // In pixels, whatever mapping the window's own context keeps.
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    const int32_t w = r.right - r.left, h = r.bottom - r.top, b = kDropFrameWidth;
    PatBlt(dc, r.left, r.top, w, b, DSTINVERT);
    PatBlt(dc, r.left, r.bottom - b, w, b, DSTINVERT);
    if (h > 2 * b) {
        PatBlt(dc, r.left, r.top + b, b, h - 2 * b, DSTINVERT);
        PatBlt(dc, r.right - b, r.top + b, b, h - 2 * b, DSTINVERT);
    }
    RestoreDC(dc, saved);
    return ReleaseDC(window, dc);
}

HGLOBAL GetDataFromDataObject(IDataObject *data, UINT format) {
    // A bitmap comes as a GDI object, which is no global block.
    if (!data || format == CF_BITMAP)
        return HGLOBAL();
    FORMATETC fe{CLIPFORMAT(format), nullptr, DVASPECT_CONTENT, -1,
                 DWORD(format == CF_METAFILEPICT ? TYMED_MFPICT : TYMED_HGLOBAL)};
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&fe, &medium)))
        return HGLOBAL();
    if (medium.tymed != TYMED_HGLOBAL && medium.tymed != TYMED_MFPICT) {
        ReleaseStgMedium(&medium);
        return HGLOBAL();
    }
    HGLOBAL block = medium.hGlobal;
    if (!block || !GlobalLock(block)) {
        ReleaseStgMedium(&medium);
        return HGLOBAL();
    }
    GlobalUnlock(block);
    if (!medium.pUnkForRelease)
        return block; // the caller's now
    // The medium's owner keeps its block: the caller gets a copy.
    const SIZE_T size = GlobalSize(block);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, size ? size : 1);
    if (copy && size) {
        std::memcpy(GlobalLock(copy), GlobalLock(block), size);
        GlobalUnlock(copy);
        GlobalUnlock(block);
    }
    ReleaseStgMedium(&medium);
    return copy;
}
