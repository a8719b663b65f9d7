// The window tree's geometry context at the screen's scale.
#include "kestrane/grid/data/screen_scale.h"

#include "kestrane/shell/appstate.h"
#include "kestrane/viewwin/window_tree.h"

ScreenScaleGeometry::ScreenScaleGeometry() : dc_(CreateCompatibleDC(HDC())) {
    if (!dc_)
        return;
    const int32_t p = PixelTwips();
    SetMapMode(dc_, MM_ANISOTROPIC);
    SetWindowExtEx(dc_, p, p, nullptr);
    SetViewportExtEx(dc_, 1, 1, nullptr);
    SetTreeGeometryDC(dc_);
}

ScreenScaleGeometry::~ScreenScaleGeometry() {
    SetTreeGeometryDC(HDC());
    if (dc_)
        DeleteDC(dc_);
}
