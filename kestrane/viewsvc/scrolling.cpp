// Scrolling and the view client area.
#include "kestrane/viewsvc/scrolling.h"

#include <algorithm>

#include "kestrane/viewsvc/native_windows.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/scroll.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"

namespace {

constexpr const char *kBarEndProperty = "KstBarEnd";
constexpr uint32_t kViewFormDialog = 0x10; // viewFlags2
constexpr uint32_t kRendersOutside = 0x02; // windowFlags

HWND ViewWindow() { return AppState().currentViewWindow; }
HWND Bar(int id) { return ViewWindow() ? GetDlgItem(ViewWindow(), id) : HWND(); }

bool Shown(HWND w) { return w && IsWindowVisible(w); }

int32_t Position(int32_t offset) { return (offset + kScrollUnit / 2) / kScrollUnit; }

int32_t Share(int32_t part, int32_t whole, uint16_t viewFlags) {
    int32_t share = whole == 0 ? kScrollShareScale : int32_t(int64_t(part) * kScrollShareScale / whole);
    if (viewFlags & (kViewKindReport | kViewKindColumns)) {
        if (share > kScrollShareScale)
            share = kSmallShare;
        else if (share > kLargestShare)
            share = kLargestShare;
    }
    return share;
}

bool RecordsShown(const DocumentData *d) { return d->modeWord & kModeRecordsShown; }

} // namespace

void SetBarRange(HWND bar, int32_t end, BOOL redraw) {
    if (!bar)
        return;
    SetPropA(bar, kBarEndProperty, HANDLE::FromValue(uint32_t(end + 1)));
    // A new range drops the old thumb share (the caller sends the new one).
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    si.nMax = end;
    si.nPage = 0;
    SetScrollInfo(bar, SB_CTL, &si, redraw);
}

int32_t BarEnd(HWND bar) {
    if (!bar)
        return 0;
    if (uint32_t stored = GetPropA(bar, kBarEndProperty).Value())
        return int32_t(stored) - 1;
    int lo = 0, hi = 0;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    return hi;
}

void RemoveBarEnd(HWND bar) { RemovePropA(bar, kBarEndProperty); }

void SetBarThumbShare(HWND bar, int32_t scale, int32_t share) {
    if (!bar || scale <= 0)
        return;
    const int32_t end = BarEnd(bar);
    share = std::clamp(share, 1, scale);
    // The platform's bar draws a page of p steps over end + p steps: a page
    // of end * share / (scale - share) shows the share.
    int32_t page = share >= scale ? end + 1 : int32_t(int64_t(end + 1) * share / (scale - share));
    page = std::max(page, 1);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    si.nMax = end + page - 1;
    si.nPage = UINT(page);
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
}

void GetViewClientRect(RECT *rect) {
    if (!rect)
        return;
    *rect = RECT{};
    HWND window = ViewWindow();
    if (!window)
        return;
    GetClientRect(window, rect);
    if (Shown(Bar(kViewVerticalBarId)))
        rect->right -= GetSystemMetrics(SM_CXVSCROLL);
    if (Shown(Bar(kViewHorizontalBarId)))
        rect->bottom -= GetSystemMetrics(SM_CYHSCROLL);
    if (HDC dc = AppState().viewDC)
        DPtoLP(dc, reinterpret_cast<POINT *>(rect), 2);
    const DocumentData *d = Doc();
    const ViewData *v = View();
    if (d && v && RecordsShown(d) && (v->viewFlags & kViewKindReport) &&
        (!(d->displayFlags & kDisplayTemporaryTables) || (d->modeWord & kModeFind))) {
        rect->top += DocUnitsToDevice(v->areaRect[0].bottom - v->areaRect[0].top);
        rect->bottom -= DocUnitsToDevice(v->areaRect[1].bottom - v->areaRect[1].top);
    }
}

void SetViewScrollOffset(const POINT *point, int redraw) {
    DocumentData *d = Doc();
    if (!d)
        return;
    POINT p = point ? *point : POINT{0, 0};
    AlignToDevicePixel(&p);
    if (p.x != d->pageOffsetX) {
        SetScrollPos(Bar(kViewHorizontalBarId), SB_CTL, Position(p.x), redraw);
        d->pageOffsetX = p.x;
    }
    if (p.y != d->pageOffsetY) {
        SetScrollPos(Bar(kViewVerticalBarId), SB_CTL, Position(p.y), redraw);
        d->pageOffsetY = p.y;
    }
    UpdateScrollOrigin();
}

void SetDocumentWindowOffset(int32_t x, int32_t y) {
    DocumentData *d = Doc();
    if (!d)
        return;
    d->windowOffsetX = x;
    d->windowOffsetY = y;
    UpdateScrollOrigin();
}

void ScrollViewToPage(const PagePosition *position, int force, int redraw) {
    DocumentData *d = Doc();
    const ViewData *v = View();
    if (!d)
        return;
    PagePosition pos = position ? *position : PagePosition{1, 0, 0, 0};
    POINT p{pos.x, pos.y};
    AlignToDevicePixel(&p);
    pos.x = p.x;
    pos.y = p.y;
    const int32_t n = d->scrollPages ? d->scrollPages : 1;
    const int32_t pageHeight = v ? v->pageHeight : 0;
    const uint16_t page = pos.page ? pos.page : 1;
    int32_t vertical = ((pageHeight + n / 2) / n) * (page - 1) + (pos.y + n / 2) / n;
    if (v && (v->viewFlags & (kViewKindForm | kViewKindReport)))
        pos.x = std::min(pos.x, d->scrollLimitX);
    if (v && (v->viewFlags & kViewKindForm))
        vertical = std::min(vertical, d->scrollLimitY);
    if (pos.x != d->pageOffsetX || force || page != d->currentPage)
        SetScrollPos(Bar(kViewHorizontalBarId), SB_CTL, Position(pos.x), redraw);
    if (pos.y != d->pageOffsetY || force || page != d->currentPage)
        SetScrollPos(Bar(kViewVerticalBarId), SB_CTL, Position(vertical), redraw);
    d->currentPage = page;
    d->pagePositionWord = pos.word;
    d->pageOffsetX = pos.x;
    d->pageOffsetY = pos.y;
    UpdateScrollOrigin();
}

int ScrollPosToPagePosition(POINT *point, PagePosition *pagePos, int32_t p, int horizontal) {
    const DocumentData *d = Doc();
    const ViewData *v = View();
    HWND bar = Bar(horizontal ? kViewHorizontalBarId : kViewVerticalBarId);
    const int32_t max = BarEnd(bar);
    if (!d)
        return 0;
    if (max <= 0) {
        if (pagePos) {
            pagePos->page = 1;
            (horizontal ? pagePos->x : pagePos->y) = 0;
        } else if (point) {
            (horizontal ? point->x : point->y) = 0;
        }
        return 1;
    }
    if (horizontal) {
        const int32_t x = p * ((d->scrollLimitX + max / 2) / max);
        if (pagePos)
            pagePos->x = x;
        else if (point)
            point->x = x;
    } else if (!pagePos) {
        if (point)
            point->y = int32_t((int64_t(p) * d->scrollLimitY + max / 2) / max);
    } else {
        const int32_t n = d->scrollPages ? d->scrollPages : 1;
        const int32_t page = p * n / max + 1;
        const int32_t rows = ((v ? v->pageHeight : 0) + kScrollUnit / 2) / kScrollUnit;
        pagePos->page = uint16_t(page);
        pagePos->y = (p - (page - 1) * rows / n) * kScrollUnit;
    }
    return p >= max ? 1 : 0;
}

int UpdateViewScrollBars(int redraw) {
    DocumentData *d = Doc();
    const ViewData *v = View();
    HWND window = ViewWindow();
    if (!d || !v || !window)
        return 0;
    HWND vbar = Bar(kViewVerticalBarId), hbar = Bar(kViewHorizontalBarId), box = Bar(kViewSizeBoxId);
    const bool inPlace = ViewServices().inPlaceContainerWindow && ViewServices().inPlaceContainerWindow(window);
    if (((d->modeWord & kModeListLayout) && !(d->modeWord & kModePreview)) ||
        ((v->viewFlags2 & kViewFormDialog) && (d->windowFlags & kRendersOutside) && !inPlace)) {
        for (HWND w : {vbar, hbar, box})
            if (w)
                ShowWindow(w, SW_HIDE);
        return 0;
    }
    RECT client{};
    GetViewClientRect(&client);
    const int32_t oldH = BarEnd(hbar), oldV = BarEnd(vbar);

    int32_t width = v->pageRect.right;
    if ((d->displayFlags & kDisplayTemporaryTables) && !(d->modeWord & kModeFind))
        width = v->browsePageWidth;
    width *= v->columnCount + 1;
    const int32_t height = RecordsShown(d) ? v->pageHeight : v->pageRect.bottom;

    int32_t limitX = 0, limitY = 0, cw = 0, ch = 0, hmax = 0, vmax = 0;
    for (int pass = 0; pass < kScrollLayoutPasses; ++pass) {
        const RECT doc = DeviceRectToDoc(client);
        cw = doc.right - doc.left;
        ch = doc.bottom - doc.top;
        limitX = std::max(0, width - cw);
        if (RecordsShown(d) && !(v->viewFlags & kViewKindForm))
            limitY = height - ch / (d->scrollPages ? d->scrollPages : 1);
        else
            limitY = height - ch;
        limitY = std::max(0, limitY);
        hmax = Position(limitX);
        vmax = Position(limitY);

        const bool hadV = Shown(vbar), hadH = Shown(hbar);
        SetBarRange(hbar, hmax, redraw);
        SetBarRange(vbar, vmax, redraw);
        if (hbar)
            ShowWindow(hbar, hmax >= 1 ? SW_SHOW : SW_HIDE);
        if (vbar)
            ShowWindow(vbar, vmax >= 1 ? SW_SHOW : SW_HIDE);
        const bool nowV = Shown(vbar), nowH = Shown(hbar);
        if (nowV != hadV || nowH != hadH) {
            RECT c{};
            GetClientRect(window, &c);
            LayoutViewScrollBars(window, c.right, c.bottom);
        } else if (box) {
            ShowWindow(box, nowV && nowH ? SW_SHOW : SW_HIDE);
        }
        SendPackedPairMessage(hbar, kScrollShareScale, Share(cw, width, v->viewFlags));
        SendPackedPairMessage(vbar, kScrollShareScale, Share(ch, height, v->viewFlags));
        if (hmax == 0 && d->pageOffsetX != 0) {
            POINT keep{0, d->pageOffsetY};
            SetViewScrollOffset(&keep, redraw);
        }
        if (vmax == 0 && d->pageOffsetY != 0) {
            POINT keep{d->pageOffsetX, 0};
            SetViewScrollOffset(&keep, redraw);
        }
        RECT again{};
        GetViewClientRect(&again);
        if (EqualRect(&again, &client))
            break;
        client = again;
    }
    d->scrollLimitX = limitX;
    d->clientWidth = cw;
    d->scrollLimitY = limitY;
    d->clientHeight = ch;
    return hmax != oldH || vmax != oldV ? 1 : 0;
}
