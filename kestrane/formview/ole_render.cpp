// The view window's renderings for other programs (ole_render.h).
#include "kestrane/formview/ole_render.h"

#include <cstring>
#include <string>

#include "kestrane/formview/design_paste.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/picture_block.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/base/codepage.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "platform/ole/ole_api.h"
#include "platform/user/clipboard.h"
#include "platform/user/window.h"

namespace {

constexpr char kNoSimpleText[] = "NoSimpleText";
constexpr char kQuickView[] = "QuickViewRender";
constexpr char kFromGetData[] = "fromGetData";
constexpr char kAllowResize[] = "AllowResize";
constexpr char kExtentW[] = "IPExtentLogW";
constexpr char kExtentH[] = "IPExtentLogH";
constexpr uint16_t kGridFlags = 0x0800 | 0x1000;
constexpr uint16_t kReportFlag = 0x0020;
constexpr uint32_t kBoundsAll = kBoundsAllObjects | 1;
constexpr int16_t kZoomFull = 16;
constexpr int32_t kHimetricPerInch = 2540;
constexpr int32_t kTwipsPerInch = 1440;
// The picture may grow to 1.3 times the rendering within the container's
// in-place extent.
constexpr double kInPlaceGrowth = 1.3;

HGLOBAL TextOfViewClass() {
    const ViewData *v = View();
    CLSID cls{};
    if (!v || !ViewRenderServices().classOfViewKind ||
        !ViewRenderServices().classOfViewKind(uint16_t(v->viewFlags & kViewKindMask), &cls))
        return HGLOBAL();
    LPOLESTR type = nullptr;
    if (FAILED(OleRegGetUserType(cls, USERCLASSTYPE_FULL, &type)) || !type)
        return HGLOBAL();
    char text[256] = {};
    WideCharToMultiByte(CP_ACP, 0, type, -1, text, int(sizeof text) - 1, nullptr, nullptr);
    CoTaskMemFree(type);
    const size_t length = std::strlen(text);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + 4);
    if (void *p = block ? GlobalLock(block) : nullptr) {
        std::memcpy(p, text, length);
        GlobalUnlock(block);
    }
    return block;
}

int32_t Prop(HWND window, const char *name) { return int32_t(GetPropA(window, name).Value()); }

// A picture of the view's extent: white with a black frame for a data
// query of a report, else the view's background; the objects are not
// painted into it.
HGLOBAL PictureOfView() {
    const ViewData *v = View();
    DocumentData *d = Doc();
    const HWND window = AppState().currentViewWindow;
    if (!v || !d || !window || (v->viewFlags & kGridFlags))
        return HGLOBAL();
    const bool quick = GetPropA(window, kQuickView) != HANDLE();
    RECT extent{};
    if (quick || !(v->viewFlags & kViewKindForm) || !GetSelectionBounds(&extent, nullptr, kBoundsAll, nullptr))
        extent = v->pageRect;
    // The extent in document units (twips); the container's in-place
    // extent (hundredths of a millimetre) in the same units.
    int32_t width = extent.right - extent.left, height = extent.bottom - extent.top;
    const bool inPlace = Prop(window, kAllowResize) != 0;
    if (inPlace && GetPropA(window, kExtentW) != HANDLE() && GetPropA(window, kExtentH) != HANDLE()) {
        const int32_t w = MulDiv(Prop(window, kExtentW), kTwipsPerInch, kHimetricPerInch);
        const int32_t h = MulDiv(Prop(window, kExtentH), kTwipsPerInch, kHimetricPerInch);
        width = kInPlaceGrowth * width > w ? w : int32_t(kInPlaceGrowth * width);
        height = kInPlaceGrowth * height > h ? h : int32_t(kInPlaceGrowth * height);
        RemovePropA(window, kAllowResize);
    }
    const int16_t zoom = d->zoomDivisor;
    d->zoomDivisor = kZoomFull;
    const int32_t pixelsWide = DocUnitsToPixels(width), pixelsHigh = DocUnitsToPixels(height);
    d->zoomDivisor = zoom;
    HDC meta = CreateMetaFileA(nullptr);
    if (!meta)
        return HGLOBAL();
    SetMapMode(meta, MM_ANISOTROPIC);
    if (!quick)
        SetWindowExtEx(meta, pixelsWide, pixelsHigh, nullptr);
    const bool framed = GetPropA(window, kFromGetData) != HANDLE() && (v->viewFlags & kReportFlag);
    if (framed) {
        SelectObject(meta, GetStockObject(WHITE_BRUSH));
        SelectObject(meta, GetStockObject(BLACK_PEN));
        Rectangle(meta, 0, 0, pixelsWide, pixelsHigh);
    }
    HMETAFILE mf = CloseMetaFile(meta);
    if (!mf)
        return HGLOBAL();
    return NewMetafilePictBlock(mf, std::abs(MulDiv(width, kHimetricPerInch, kTwipsPerInch)),
                                std::abs(MulDiv(height, kHimetricPerInch, kTwipsPerInch)));
}

} // namespace

ViewRenderHooks &ViewRenderServices() {
    static ViewRenderHooks hooks;
    return hooks;
}

HGLOBAL RenderViewForOle(UINT format) {
    if (format == ObjectClipboardFormat())
        return CopyObjectsToClipboard(0, false);
    const HWND window = AppState().currentViewWindow;
    if (format == CF_TEXT)
        return window && GetPropA(window, kNoSimpleText) ? HGLOBAL() : TextOfViewClass();
    if (format == CF_METAFILEPICT)
        return PictureOfView();
    return HGLOBAL();
}
