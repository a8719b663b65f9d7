// The grid view window: layout of bands, panes and scroll bars, the chrome,
// painting, and resetting the display.
#include <algorithm>
#include <cstring>

#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/crosstab_view.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/grid/view/view_window.h"
#include "platform/gdi/gdi.h"
#include "platform/user/scroll.h"
#include "platform/user/user.h"

namespace {

// A scroll bar of an empty width or height gets this size for its window.
constexpr int32_t kHiddenBarSize = 50;
constexpr UINT kHideBarFlags = 143; // SWP_NOSIZE|NOMOVE|NOZORDER|NOREDRAW|NOACTIVATE|HIDEWINDOW
constexpr int32_t kMaxUnitsPerPixel = 20;
constexpr int32_t kFallbackUnits = 12;

bool Empty(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Twips(const RECT &r) {
    const int32_t p = TwipsPerPixel();
    return RECT{r.left * p, r.top * p, r.right * p, r.bottom * p};
}

void MakeBar(mmViewWin *view, int id, RECT r) {
    mmControlWin *&bar = view->scrollBars[id];
    if (bar) {
        if (HWND w = bar->ControlWindow())
            SetWindowPos(w, HWND(), 0, 0, 0, 0, kHideBarFlags);
        view->RemoveChildObject(bar);
        delete bar;
        bar = nullptr;
    }
    DWORD style = WS_CHILD | (id >= 2 ? SBS_VERT : SBS_HORZ);
    if (!Empty(r))
        style |= WS_VISIBLE;
    const int32_t w = r.right > r.left ? r.right - r.left : kHiddenBarSize;
    const int32_t h = r.bottom > r.top ? r.bottom - r.top : kHiddenBarSize;
    bar = new mmControlWin(view, "SCROLLBAR", nullptr, style, r.left, r.top, w, h, HWND(), uintptr_t(id),
                           AppState().programInstance, nullptr);
    bar->SetGeometry(
        RECT{r.left, r.top, r.left + std::max<LONG>(r.right - r.left, 0), r.top + std::max<LONG>(r.bottom - r.top, 0)});
}

} // namespace

void DrawLabelBox(HDC dc, const RECT &r, const char *text) {
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    HGDIOBJ oldPen = SelectObject(dc, shadow);
    HGDIOBJ oldBrush = SelectObject(dc, face);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    SelectObject(dc, light);
    const int32_t p = TwipsPerPixel();
    MoveToEx(dc, r.left + p, r.bottom - 2 * p, nullptr);
    LineTo(dc, r.left + p, r.top + p);
    LineTo(dc, r.right - p, r.top + p);
    if (text) {
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        ExtTextOutA(dc, r.left + 3 * p, r.bottom - tm.tmHeight - p, ETO_CLIPPED, &r, text, int(strlen(text)), nullptr);
        SetBkMode(dc, oldMode);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(shadow);
    DeleteObject(light);
    DeleteObject(face);
}

RECT GetSplitRect(mmViewWin *view, int32_t vertical, int32_t part) {
    const RECT &g = view->Geometry();
    const int32_t b = view->showScrollBars ? view->splitBoxSize : 0;
    if (vertical) {
        const int32_t c = view->hScrollHeight;
        const bool beyond = view->splitX > g.right - c;
        const int32_t x = beyond ? g.right - c - b : view->splitX;
        if (part == 0)
            return RECT{x, g.bottom - c, x + b, g.bottom};
        if (view->splitX && !beyond)
            return part == 1 ? RECT{x, g.top, x + b, g.bottom - c} : RECT{x, g.top, x + b, g.bottom};
        return RECT{x, g.top, x + b, g.top};
    }
    const int32_t c = view->vScrollWidth;
    const bool beyond = view->splitY > g.bottom - c;
    const int32_t y = beyond ? g.bottom - c - b : view->splitY;
    if (part == 0)
        return RECT{g.right - c, y, g.right, y + b};
    if (view->splitY && !beyond)
        return part == 1 ? RECT{g.left, y, g.right - c, y + b} : RECT{g.left, y, g.right, y + b};
    return RECT{g.left, y, g.left, y};
}

int32_t HitTestSplit(mmViewWin *view, POINT p) {
    int32_t bits = 0;
    for (int32_t vertical : {1, 0})
        for (int32_t part : {0, 1}) {
            const RECT r = GetSplitRect(view, vertical, part);
            if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
                bits |= vertical ? 1 : 2;
        }
    return bits;
}

void LayoutViewWindow(mmViewWin *view) {
    if (!view || !view->HasParts())
        return;
    int32_t dx = TwipsPerPixel(), dy = dx;
    if (dy == 0 || dy > kMaxUnitsPerPixel)
        dy = kFallbackUnits;
    HWND host = view->HostWindow();
    RECT old = view->Geometry();
    RECT strip{old.right - view->vScrollWidth - 1, old.top, old.right, old.bottom};
    if (host)
        InvalidateRect(host, &strip, TRUE);
    RECT client{};
    if (host)
        GetClientRect(host, &client);
    view->SetGeometry(client);
    const int32_t unit = TwipsPerPixel();
    const int32_t bandH = view->xAxis ? view->xAxis->HeaderSize() + (view->IsSelectionInComposite() ? 1 : 3) * unit
                                      : kBandWithoutAxis * unit;
    const int32_t bandW = view->yAxis ? view->yAxis->HeaderSize() : kBandWithoutAxis * unit;
    const int32_t H = bandH / dy, W = bandW / dx;
    const bool bars = view->showScrollBars != 0;
    const int32_t barH = bars ? view->hScrollHeight : 0, barW = bars ? view->vScrollWidth : 0;
    const int32_t box = bars ? view->splitBoxSize : 0;
    const int32_t R = client.right - barW, B = client.bottom - barH;
    const int32_t sx = view->splitX > R ? 0 : view->splitX;
    const int32_t sy = view->splitY > B ? 0 : view->splitY;
    const int32_t x1 = sx ? sx : R, y1 = sy ? sy : B;
    view->cornerBox->SetGeometry(RECT{0, 0, W, H});
    view->columnHeaders[0]->SetGeometry(RECT{W, 0, x1, H});
    view->columnHeaders[1]->SetGeometry(sx ? RECT{sx + box, 0, R, H} : RECT{0, 0, 0, H});
    view->rowHeaders[0]->SetGeometry(RECT{0, H, W, y1});
    view->rowHeaders[1]->SetGeometry(sy ? RECT{0, sy + box, W, B} : RECT{0, 0, W, 0});
    view->panes[0]->SetGeometry(RECT{W, H, x1, y1});
    view->panes[1]->SetGeometry(sx ? RECT{sx + box, H, R, y1} : RECT{});
    view->panes[2]->SetGeometry(sy ? RECT{W, sy + box, x1, B} : RECT{});
    view->panes[3]->SetGeometry(sx && sy ? RECT{sx + box, sy + box, R, B} : RECT{});
    for (VHeaderPane *h : {view->columnHeaders[0], view->columnHeaders[1], view->rowHeaders[0], view->rowHeaders[1]})
        h->RefreshRecordWindow();
    if (bars) {
        // A split dropped for lying beyond the edge narrows the panes by
        // the box less one.
        const int32_t x1b = (view->splitX && !sx) ? x1 - (box - 1) : x1;
        const int32_t y1b = (view->splitY && !sy) ? y1 - (box - 1) : y1;
        MakeBar(view, 0, RECT{sx ? 0 : box, B, x1b, client.bottom});
        MakeBar(view, 1, sx ? RECT{sx + box, B, R, client.bottom} : RECT{});
        MakeBar(view, 2, RECT{R, sy ? 0 : box, client.right, y1b});
        MakeBar(view, 3, sy ? RECT{R, sy + box, client.right, B} : RECT{});
    }
    UpdateScrollBars(view, 1, 0);
    if (host)
        InvalidateRect(host, nullptr, FALSE);
}

void UpdateScrollBars(mmViewWin *view, int32_t setRanges, int32_t redraw) {
    if (!view || !view->HasParts())
        return;
    auto barWindow = [view](int i) { return view->scrollBars[i] ? view->scrollBars[i]->ControlWindow() : HWND(); };
    if (setRanges)
        for (int i = 0; i < 4; ++i)
            if (HWND w = barWindow(i))
                SetScrollRange(w, SB_CTL, 0, 100, FALSE);
    auto percent = [](VHeaderPane *h, int32_t n, bool raise) {
        const int32_t index = h && h->firstPosition ? h->firstPosition->GetIndex() : 0;
        int32_t p = int32_t(int64_t(index) * 100 / n);
        if (raise && p == 0 && index > 0)
            p = 1;
        return std::min(p, 100);
    };
    if (const int32_t n = view->xAxis->CellCount(); n > 0) {
        if (HWND w = barWindow(0))
            SetScrollPos(w, SB_CTL, percent(view->columnHeaders[0], n, true), redraw);
        if (view->splitX)
            if (HWND w = barWindow(1))
                SetScrollPos(w, SB_CTL, percent(view->columnHeaders[1], n, false), redraw);
    }
    if (const int32_t n = view->yAxis->CellCount(); n > 0) {
        if (HWND w = barWindow(2))
            SetScrollPos(w, SB_CTL, percent(view->rowHeaders[0], n, true), redraw);
        if (view->splitY)
            if (HWND w = barWindow(3))
                SetScrollPos(w, SB_CTL, percent(view->rowHeaders[1], n, false), redraw);
    }
}

int32_t mmViewWin::DrawContents(HDC dc) {
    if (!showScrollBars || (renderFlags & kRenderNoChrome))
        return 0;
    const RECT &g = Geometry();
    RECT corner{g.right - vScrollWidth, g.bottom - hScrollHeight, g.right, g.bottom};
    corner = Twips(corner);
    HBRUSH barColour = CreateSolidBrush(GetSysColor(COLOR_SCROLLBAR));
    FillRect(dc, &corner, barColour);
    DeleteObject(barColour);
    for (int32_t vertical : {1, 0}) {
        RECT b = GetSplitRect(this, vertical, 0);
        b.right += 1;
        b.bottom += 1;
        b = Twips(b);
        FillRect(dc, &b, HBRUSH(GetStockObject(BLACK_BRUSH)));
    }
    if (splitX || splitY) {
        HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        HGDIOBJ oldBrush = SelectObject(dc, face);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        for (int32_t vertical : {1, 0}) {
            if ((vertical && !splitX) || (!vertical && !splitY))
                continue;
            const RECT b = Twips(GetSplitRect(this, vertical, 1));
            Rectangle(dc, b.left, b.top, b.right, b.bottom);
        }
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(face);
    }
    return 0;
}

int32_t mmViewWin::Paint(HDC dc, RECT clip) {
    if (!HasParts())
        return 0;
    // A crosstab counts its values before it shows them.
    if (IsSelectionInComposite()) {
        if (renderFlags & kRenderRecalcPending)
            RecalculateCrosstab(this);
        xAxis->RefreshItems();
        yAxis->RefreshItems();
    }
    // The update rectangle in device pixels, and as a clip in twips.
    const PAINTSTRUCT &ps = CurrentPaintRecord();
    const bool everything = IsEverything(clip);
    if (ps.hdc == dc && !everything) {
        paintRect = ps.rcPaint;
        clip = Twips(ps.rcPaint);
    } else {
        paintRect = RECT{-kEverything - 1, -kEverything - 1, kEverything, kEverything};
    }
    const int32_t answer = mmBaseWin::Paint(dc, clip);
    if (!(renderFlags & (uint32_t(kRenderCopy) | uint32_t(kRenderNoChrome))) && showScrollBars) {
        for (AGridPane *p : panes)
            if (p)
                p->DrawSelection(dc);
        for (VHeaderPane *h : {columnHeaders[0], columnHeaders[1], rowHeaders[0], rowHeaders[1]}) {
            if (!h)
                continue;
            if (selection && selection->anchor.first && activePane && activePane->IsDataPane())
                h->RedrawItem(h->orientation ? selection->anchor.first : selection->anchor.second, 1, 0);
            h->DrawSelection(dc);
        }
    }
    return answer;
}

void ResetGridDisplay(mmViewWin *view, int32_t changed, int32_t clearSelection) {
    if (!view || !view->HasParts())
        return;
    // A crosstab is counted again when it is next painted.
    if (view->IsSelectionInComposite())
        view->renderFlags |= kRenderRecalcPending | (changed ? uint32_t(kRenderRebuildPending) : 0);
    if (clearSelection) {
        VCellCorners &c = view->selection->corners;
        for (VPos **p : {&c.startX, &c.startY, &c.endX, &c.endY}) {
            delete *p;
            *p = nullptr;
        }
        view->selection->anchor.Set(nullptr, nullptr);
        for (VAxis *a : {view->xAxis, view->yAxis}) {
            a->span.start.reset();
            a->span.end.reset();
        }
    }
    for (VHeaderPane *h : view->columnHeaders)
        h->SetAllPositions(view->xAxis->FirstPosition());
    for (VHeaderPane *h : view->rowHeaders)
        h->SetAllPositions(view->yAxis->FirstPosition());
    if (view->HostWindow())
        InvalidateRect(view->HostWindow(), nullptr, FALSE);
    mmViewWin::RefreshCommandStates();
}
