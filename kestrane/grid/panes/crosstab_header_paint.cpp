// Crosstab header bands: painting the outermost groups (each item paints
// the cells nested in it), the group lines drawn across the data panes or
// the band itself, and the labels of the groups the band cuts at its ends
// after a scroll.
#include <algorithm>
#include <memory>

#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/panes/crosstab_header.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

// The window property that lets a copy be drawn as the screen is.
constexpr const char *kBandSmartRender = "RUVSmartRender";
// Pixels the band's own overlay reaches past it across the band.
constexpr int32_t kOverlayReach = 2;

bool SameOuterGroup(VPos *a, VPos *b, int32_t level) {
    AGridAxisPos *x = AsGridAxisPos(a), *y = AsGridAxisPos(b);
    return x && y && level >= 0 && x->CompareLevel(*y, level) == 0;
}

} // namespace

void VCrosstabHeaderPane::PaintBand(HDC dc) {
    AGridAxis *a = GridAxis();
    if (!a || !firstPosition || a->IsLevelEmpty(0))
        return;
    SelectDrawStyle(view->cellFormat.style, kSelectFont);
    std::unique_ptr<VPos> walk(firstPosition->Clone());
    walk->flags |= kPosGridFirst | kPosGridSecond;
    walk->SetLevel(LevelCount());
    RECT r = BandRectTwips();
    RECT paint = PaintWindowTwips();
    const int32_t start = BandNear(paint, orientation);
    const int32_t limit = std::min(BandFar(r, orientation), BandFar(paint, orientation));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    int32_t near = 0;
    while (!walk->AtEnd() && near < limit) {
        const int32_t length = GroupLength(walk.get());
        RECT cell = r;
        BandNear(cell, orientation) = near;
        BandFar(cell, orientation) = near + length;
        if (length > 0 && near + length >= start)
            if (auto *item = AGridAxis::AsAxisItem(a->ItemAt(walk.get())))
                item->PaintHeader(dc, &cell, a, this, AsGridAxisPos(walk.get()));
        walk->Next();
        walk->flags &= uint16_t(~kPosGridFirst);
        near += length;
    }
    SelectObject(dc, oldPen);
}

int32_t VCrosstabHeaderPane::DrawContents(HDC dc) {
    if (view->renderFlags & (uint32_t(kRenderTextOutput) | uint32_t(kRenderNoChrome)))
        return 0;
    if (view->showScrollBars)
        DrawBandBackground(dc);
    PaintBand(dc);
    if (view->UsesPlainHeaders())
        DrawOverlayOver(dc, nullptr);
    return 0;
}

void VCrosstabHeaderPane::DrawOverlayOver(HDC dc, const RECT *rect) {
    const uint32_t render = view->renderFlags;
    HWND current = AppState().currentViewWindow;
    const bool smart = (render & kRenderCopy) && current && GetPropA(current, kBandSmartRender);
    if ((render & kRenderCopy) && !smart && AppState().alternateDC)
        dc = AppState().alternateDC;
    if (rect) {
        overlay = std::make_unique<RECT>(*rect);
    } else {
        overlayFlag = 1;
        RECT own = PaneRectTwips(*this);
        BandFar(own, !orientation) += kOverlayReach * TwipsPerPixel();
        overlay = std::make_unique<RECT>(own);
    }
    // The band's painting walk draws only lines while the overlay is set;
    // the band's background and the paint window are the view's, so both
    // are set aside meanwhile.
    const int32_t keptBars = view->showScrollBars;
    const RECT keptPaint = view->paintRect;
    view->showScrollBars = 0;
    view->paintRect = GetRectInRoot();
    PaintBand(dc);
    view->showScrollBars = keptBars;
    view->paintRect = keptPaint;
    overlay.reset();
    overlayFlag = 0;
}

void VCrosstabHeaderPane::OnScrolled(HDC dc, VPos *oldFirst, int32_t delta) {
    AGridAxis *a = GridAxis();
    const int32_t n = LevelCount();
    if (!a || !dc || !firstPosition || n <= MinimumGroupLevel() || (delta > 0 && !oldFirst))
        return;
    const int32_t p = TwipsPerPixel();
    const POINT o = GetOriginInRoot();
    const int saved = SaveDC(dc);
    OffsetWindowOrgEx(dc, -o.x * p, -o.y * p, nullptr);
    RECT r = PaneRectTwips(*this);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    const int32_t length = BandFar(r, orientation);
    if (orientation)
        r.top += p;
    else
        r.left += p;
    std::unique_ptr<VPos> walk(firstPosition->Clone());
    AsGridAxisPos(walk.get())->FindTotalLevel();
    walk->SetLevel(n);
    std::unique_ptr<VPos> target((delta < 1 ? firstPosition.get() : oldFirst)->Clone());
    target->flags |=
        delta < 1 ? uint16_t(uint16_t(kPosGridFirst) | uint16_t(kPosPartialPaint)) : uint16_t(kPosPartialPaint);
    target->SetLevel(n);
    if (delta > 0)
        ComputePage();
    if (lastShown)
        lastShown->SetLevel(n);
    const auto paintLabel = [&](VPos *at, RECT cell) {
        if (auto *item = AGridAxis::AsAxisItem(a->ItemAt(at)))
            item->PaintHeader(dc, &cell, a, this, AsGridAxisPos(at));
    };
    bool labelled = false;
    int32_t near = 0, lastStart = -1;
    while (!walk->AtEnd() && near < length) {
        const int32_t size = GroupLength(walk.get());
        BandNear(r, orientation) = near;
        BandFar(r, orientation) = near + size;
        if (!labelled && SameOuterGroup(walk.get(), target.get(), n - 1)) {
            target->flags |= kPosLabelShown;
            paintLabel(target.get(), r);
            labelled = true;
            if (!lastShown)
                break;
        }
        if (lastShown && SameOuterGroup(walk.get(), lastShown.get(), n - 1)) {
            lastStart = near;
            break;
        }
        near += size;
        walk->Next();
    }
    if (lastShown && lastStart >= 0) {
        lastShown->flags |= kPosLabelShown | kPosBandWalk;
        BandNear(r, orientation) = lastStart;
        BandFar(r, orientation) = lastStart + GroupLength(lastShown.get());
        paintLabel(lastShown.get(), r);
        lastShown->flags &= uint16_t(~(kPosLabelShown | kPosBandWalk));
    }
    if (delta < 0)
        ComputePage();
    RestoreDC(dc, saved);
}
