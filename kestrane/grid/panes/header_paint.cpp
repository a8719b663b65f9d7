// Header panes: the band, the heading cells, the extent of a span, the
// selection highlight and the item under a point.
#include "kestrane/grid/panes/header_pane.h"

#include <algorithm>

#include "kestrane/shell/appstate.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

constexpr int32_t kGrooveHeight = 6;   // pixels
constexpr int32_t kRowGrooveInset = 8; // pixels
constexpr COLORREF kHatchSilver = 0x02C0C0C0;

// Near and far edges along (or across) a header's axis.
LONG &Near(RECT &r, int32_t column) { return column ? r.left : r.top; }
LONG &Far(RECT &r, int32_t column) { return column ? r.right : r.bottom; }

void Line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

} // namespace

int32_t VHeaderPane::DrawContents(HDC dc) {
    const uint32_t render = view->renderFlags;
    if (render & (uint32_t(kRenderTextOutput) | uint32_t(kRenderNoChrome)))
        return 0;
    if (view->showScrollBars)
        DrawBandBackground(dc);
    if (!axis || !firstPosition || axis->Kind() == kKindRecordAxis)
        return 0;
    SelectDrawStyle(view->cellFormat.style, kSelectFont);
    std::unique_ptr<VPos> walk(firstPosition->Clone());
    walk->flags |= kPosGridFirst | kPosGridSecond;
    walk->SetLevel(axis->LevelCount());
    RECT r = BandRectTwips();
    RECT paint = PaintWindowTwips();
    const int32_t start = Near(paint, orientation);
    const int32_t limit = std::min(Far(r, orientation), Far(paint, orientation));
    Far(r, orientation) = Near(r, orientation);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    bool hiddenBefore = false;
    while (!walk->AtEnd() && Near(r, orientation) < limit) {
        VItem *item = axis->ItemAt(walk.get());
        const int32_t size = item ? item->GetDrawSize() : 0;
        if (size > 0)
            Far(r, orientation) += size;
        if (Far(r, orientation) >= start) {
            if (size <= 0 || !item) {
                hiddenBefore = true;
            } else {
                item->PaintHeader(dc, r, axis, view, orientation, walk.get());
                if (hiddenBefore) {
                    SelectObject(dc, GetStockObject(BLACK_PEN));
                    if (orientation)
                        Line(dc, r.left, r.top, r.left, r.bottom);
                    else
                        Line(dc, r.left, r.top, r.right, r.top);
                }
                hiddenBefore = false;
            }
        }
        walk->Next();
        walk->flags &= uint16_t(~kPosGridFirst);
        Near(r, orientation) = Far(r, orientation);
    }
    SelectObject(dc, oldPen);
    return 0;
}

RECT VHeaderPane::BandRectTwips() const {
    const int32_t p = TwipsPerPixel();
    RECT r = PaneRectTwips(*this);
    if (!view->UsesPlainHeaders()) {
        if (orientation)
            r.top += p;
        else
            r.left += p;
    }
    return r;
}

RECT VHeaderPane::PaintWindowTwips() const {
    RECT paint = view->paintRect;
    if (IsEverything(paint) || (view->renderFlags & (uint32_t(kRenderOtherDevice) | uint32_t(kRenderCopy))))
        return RECT{-kEverything, -kEverything, kEverything, kEverything};
    const int32_t p = TwipsPerPixel();
    const POINT o = GetOriginInRoot();
    return RECT{(paint.left - o.x) * p, (paint.top - o.y) * p, (paint.right - o.x) * p, (paint.bottom - o.y) * p};
}

void VHeaderPane::DrawBandBackground(HDC dc) {
    const RECT r = PaneRectTwips(*this);
    const int32_t p = TwipsPerPixel();
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    FillRect(dc, &r, face);
    HGDIOBJ oldPen = SelectObject(dc, shadow);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const int32_t heightPx = (r.bottom - r.top) / p;
    RECT groove{};
    bool drawGroove = false;
    if (orientation) {
        Line(dc, r.left, r.bottom - p, r.right, r.bottom - p);
        if (heightPx >= kGrooveHeight + 1) {
            const int32_t in = (heightPx - kGrooveHeight) / 2 * p;
            groove = RECT{r.left, r.top + in, r.right, r.bottom - in};
            drawGroove = true;
        }
    } else {
        Line(dc, r.right - p, r.top, r.right - p, r.bottom);
        groove = RECT{r.left + kRowGrooveInset * p, r.top, r.right - kRowGrooveInset * p, r.bottom};
        drawGroove = groove.right > groove.left;
    }
    if (drawGroove) {
        SelectObject(dc, light);
        Rectangle(dc, groove.left, groove.top, groove.right, groove.bottom);
        SelectObject(dc, shadow);
        Line(dc, groove.left, groove.bottom, groove.left, groove.top);
        Line(dc, groove.left, groove.top, groove.right, groove.top);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(face);
    DeleteObject(shadow);
    DeleteObject(light);
}

int32_t VHeaderPane::GetRangeExtent(HDC, const VAxisSpan &span, RECT *rect) {
    *rect = RECT{};
    const RECT &g = Geometry();
    if (g.right <= g.left || g.bottom <= g.top || !span.start || !firstPosition || !axis)
        return 0;
    walkPosition.reset(firstPosition->Clone());
    VPos *walk = walkPosition.get();
    const RECT pane = PaneRectTwips(*this);
    RECT out{};
    if (orientation)
        out.bottom = pane.bottom;
    else
        out.right = pane.right;
    const int32_t far = orientation ? pane.right : pane.bottom;
    auto sizeAt = [this](VPos *at) {
        VItem *item = axis->ItemAt(at);
        return item ? std::max(item->GetDrawSize(), 0) : 0;
    };
    LONG &nearEdge = Near(out, orientation);
    while (!walk->AtEnd() && walk->IsLess(*span.start) && nearEdge < far) {
        nearEdge += sizeAt(walk);
        walk->Next();
    }
    LONG &farEdge = Far(out, orientation);
    farEdge = nearEdge;
    VPos *last = span.end ? span.end.get() : span.start.get();
    while (!walk->AtEnd() && walk->IsLessOrEqual(*last) && farEdge < far) {
        farEdge += sizeAt(walk);
        walk->Next();
    }
    *rect = out;
    return out.right > out.left && out.bottom > out.top ? 1 : 0;
}

void VHeaderPane::MoveAndGrow(RECT *r) const {
    const int32_t p = TwipsPerPixel();
    const POINT o = GetOriginInRoot();
    OffsetRect(r, (o.x - 2) * p, (o.y - 2) * p);
    r->right += 3 * p;
    r->bottom += 3 * p;
}

void VHeaderPane::InvertSpan(HDC dc, const VAxisSpan &span) {
    RECT h{};
    if (!GetRangeExtent(dc, span, &h))
        return;
    const int32_t p = TwipsPerPixel();
    const RECT pane = GetRectInRoot();
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, pane.left * p, pane.top * p, pane.right * p, pane.bottom * p);
    MoveAndGrow(&h);
    InvertBandRect(dc, h);
    RestoreDC(dc, saved);
}

void VHeaderPane::InvertBandRect(HDC dc, const RECT &h) {
    if (!view->keepFlags) {
        InvertRect(dc, &h);
        return;
    }
    HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, kHatchSilver);
    HGDIOBJ old = SelectObject(dc, hatch);
    SetBkColor(dc, RGB(255, 255, 255));
    PatBlt(dc, h.left, h.top, h.right - h.left, h.bottom - h.top, PATINVERT);
    SelectObject(dc, old);
    DeleteObject(hatch);
}

void VHeaderPane::DrawSelection(HDC dc) {
    const RECT &g = Geometry();
    if (g.right <= g.left || g.bottom <= g.top || !axis || !axis->span.start || active)
        return;
    InvertSpan(dc, axis->span);
}

void VHeaderPane::OnSelectionChanged(const VCellCorners *range, int32_t flag) {
    const RECT &g = Geometry();
    if (g.right <= g.left || g.bottom <= g.top || !axis)
        return;
    if (!flag && !axis->span.start)
        return;
    bool taken = false;
    HDC dc = view->TakeViewDC(&taken);
    VAxisSpan next;
    RECT n{}, o{};
    if (flag && range) {
        SetSpan(&next, orientation ? range->startX : range->startY, orientation ? range->endX : range->endY);
        if (axis->span.start && axis->span.end && next.start && next.end && axis->span.start->IsEqual(*next.start) &&
            axis->span.end->IsEqual(*next.end)) {
            view->GiveViewDC(dc, taken);
            return;
        }
        if (!GetRangeExtent(dc, next, &n)) {
            view->GiveViewDC(dc, taken);
            return;
        }
        MoveAndGrow(&n);
    }
    const bool hadOld = axis->span.start && GetRangeExtent(dc, axis->span, &o);
    if (hadOld)
        MoveAndGrow(&o);
    const int32_t p = TwipsPerPixel();
    const RECT pane = GetRectInRoot();
    int saved = SaveDC(dc);
    IntersectClipRect(dc, pane.left * p, pane.top * p, pane.right * p, pane.bottom * p);
    if (flag && range)
        ExcludeClipRect(dc, n.left, n.top, n.right, n.bottom);
    if (hadOld) {
        if (view->keepFlags)
            DrawSelection(dc);
        else
            InvertRect(dc, &o);
    }
    RestoreDC(dc, saved);
    if (flag && range) {
        saved = SaveDC(dc);
        IntersectClipRect(dc, pane.left * p, pane.top * p, pane.right * p, pane.bottom * p);
        if (hadOld)
            ExcludeClipRect(dc, o.left, o.top, o.right, o.bottom);
        InvertRect(dc, &n);
        RestoreDC(dc, saved);
    }
    view->GiveViewDC(dc, taken);
}
