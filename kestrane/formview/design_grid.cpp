// The design grid's dots.
#include "kestrane/formview/design_grid.h"

#include <algorithm>

#include "kestrane/formview/viewwalk.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

constexpr COLORREF kDotColour = RGB(0, 0, 0);

// The first line at or after from, counting from origin by spacing.
int32_t FirstLine(int32_t origin, int32_t from, int32_t spacing) {
    if (origin >= from)
        return origin;
    const int64_t steps = (int64_t(from) - origin + spacing - 1) / spacing;
    return int32_t(origin + steps * spacing);
}

POINT ToPixels(HDC dc, int32_t x, int32_t y) {
    POINT p = DocPointToDevice(x, y);
    LPtoDP(dc, &p, 1);
    return p;
}

} // namespace

void DrawDesignGrid(HDC dc, const RECT &origin, const RECT &clip) {
    const DocumentData *d = Doc();
    const HWND view = AppState().currentViewWindow;
    if (!dc || !d || d->gridSpacingX <= 1 || d->gridSpacingY <= 1 || dc == AppState().printDC)
        return;
    if (view && GetPropA(view, "QuickViewRender"))
        return;
    RECT area{};
    if (!IntersectRects(&area, DeviceRectToDoc(clip), origin))
        return;
    if (d->stateFlags & kStateDesignDrawing)
        area.right = DeviceRectToDoc(clip).right;
    const int32_t x0 = FirstLine(origin.left, area.left, d->gridSpacingX);
    const int32_t y0 = FirstLine(origin.top, area.top, d->gridSpacingY);
    if (x0 > area.right || y0 > area.bottom)
        return;
    const POINT first = ToPixels(dc, x0, y0);
    const int32_t width = ToPixels(dc, area.right, y0).x - first.x + 1;
    if (width <= 0)
        return;
    HDC row = CreateCompatibleDC(dc);
    HBITMAP bits = row ? CreateCompatibleBitmap(dc, width, 1) : HBITMAP();
    if (!row || !bits) {
        if (row)
            DeleteDC(row);
        return;
    }
    HGDIOBJ old = SelectObject(row, bits);
    PatBlt(row, 0, 0, width, 1, WHITENESS);
    for (int32_t x = x0; x <= area.right; x += d->gridSpacingX) {
        const int32_t px = ToPixels(dc, x, y0).x - first.x;
        if (px >= 0 && px < width)
            SetPixel(row, px, 0, kDotColour);
    }
    for (int32_t y = y0; y <= area.bottom; y += d->gridSpacingY) {
        const int32_t py = ToPixels(dc, x0, y).y;
        const int saved = SaveDC(dc);
        SetMapMode(dc, MM_TEXT);
        SetWindowOrgEx(dc, 0, 0, nullptr);
        SetViewportOrgEx(dc, 0, 0, nullptr);
        BitBlt(dc, first.x, py, width, 1, row, 0, 0, SRCAND);
        RestoreDC(dc, saved);
    }
    SelectObject(row, old);
    DeleteObject(bits);
    DeleteDC(row);
}

void DrawGridForPosition(HDC dc, const PagePosition &position, const RECT &clip) {
    const DocumentData *d = Doc();
    const ViewData *v = View();
    if (!dc || !d || !v || !(d->modeWord & kModeDesign) || !(d->stateFlags & kStateGridShown) ||
        dc == AppState().printDC || d->gridSpacingX <= 1 || d->gridSpacingY <= 1)
        return;
    PagePosition page = position;
    page.x = page.y = 0;
    POINT at = PlacementToViewPoint(page);
    if (!(d->stateFlags & kStateDesignDrawing) && (v->viewFlags & kViewKindReport) && d->currentPage > 1)
        at.y += v->pageHeight * (d->currentPage - 1);
    RECT body = v->bodyRect;
    OffsetRect(&body, at.x, at.y);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    DrawDesignGrid(dc, body, clip);
    RestoreDC(dc, saved);
}
