// Scrolling and zoom at a point.
#include "kestrane/formview/viewscroll.h"

#include "kestrane/formview/fieldboxedit.h"

#include <algorithm>
#include <cstdlib>

#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/panelrows.h"
#include "kestrane/formview/report_scroll.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/scrolling.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/user/scroll.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kViewForm = 0x0010;
constexpr int kRedrawAll = -1;
constexpr int kMaxPageDistance = 2;

bool IsForm(const ViewData *v) { return v && (v->viewFlags & kViewForm); }
Placement Top(const DocumentData *d) {
    return Placement{d->currentPage, d->pagePositionWord, d->pageOffsetX, d->pageOffsetY};
}

RECT VisibleDoc() {
    RECT client{};
    GetViewClientRect(&client);
    return DeviceRectToDoc(client);
}

void Redraw() {
    if (HWND w = AppState().currentViewWindow)
        InvalidateRect(w, nullptr, TRUE);
}

// A placement on a later page of a form lies below page 1 of it.
void Normalize(Placement *p, const ViewData *v) {
    const int32_t h = v ? v->pageHeight : 0;
    while (p->page > 1 && h > 0) {
        p->y += h;
        --p->page;
    }
    while (p->y < 0 && p->page > 1 && h > 0) {
        p->y += h;
        --p->page;
    }
}

} // namespace

int ScrollViewToPlacement(const Placement &p, const Placement *q, int mode, int force) {
    DocumentData *d = Doc();
    const ViewData *v = View();
    HWND window = AppState().currentViewWindow;
    if (!d || !v)
        return 0;
    const bool all = mode == kRedrawAll;
    int32_t target = p.y <= kScrollMargin ? 0 : p.y - kScrollMargin;
    const Placement top = Top(d);
    const int32_t below = q ? PlacementToViewPoint(*q).y - PlacementToViewPoint(top).y : 0;
    const RECT visible = VisibleDoc();
    const int32_t height = visible.bottom - visible.top;
    const int32_t pages = int32_t(top.page) - int32_t(p.page);
    if (IsForm(v))
        target = std::min(target, d->scrollLimitY);
    int32_t distance = top.y - target;
    const bool everything = std::abs(pages) > kMaxPageDistance || mode != 0;
    if (!everything)
        distance += pages * v->pageHeight;
    if (!force && distance < 1 && height >= -distance && mode == 0 && height >= below)
        return 0;
    (void)all;
    // The contents are painted again whole: the platform's window scroll
    // would move the bars' pixels with the page.
    if (window)
        InvalidateRect(window, nullptr, TRUE);
    const PagePosition to{p.page, p.word, p.x, target};
    ScrollViewToPage(&to, 0, 0);
    PlaceFocusEditControl();
    if (window && mode != kRedrawAll)
        UpdateWindow(window);
    return 1;
}

void ScrollViewTo(const Placement &placement, int mode) {
    DocumentData *d = Doc();
    const ViewData *v = View();
    if (!d || !v)
        return;
    Placement p = placement;
    const RECT visible = VisibleDoc();
    const int32_t height = visible.bottom - visible.top;
    if (IsForm(v)) {
        if (p.page != 1)
            Normalize(&p, v);
        if (p.y + height > v->pageHeight)
            p.y = v->pageHeight - height;
    } else {
        p.y += height;
        Normalize(&p, v);
        if (v->pageCount && p.page >= v->pageCount) {
            if (p.y > v->pageHeight || p.page > v->pageCount)
                p.y = v->pageHeight - height;
            else
                p.y -= height;
            p.page = v->pageCount;
        } else {
            p.y -= height;
        }
        Normalize(&p, v);
    }
    ScrollViewToPlacement(p, nullptr, mode, 1);
    if (mode >= 0 && AppState().currentViewWindow)
        UpdateWindow(AppState().currentViewWindow);
}

int VerticalScrollView(HWND bar, int code, int32_t position) {
    // A repeating panel's bar moves its rows; a memo's own bar scrolls its
    // field.
    if (PanelContainer *panel = bar ? PanelOfScrollBar(bar) : nullptr) {
        ScrollRepeatingPanel(panel, code, position);
        return 1;
    }
    if (bar && ScrollFieldByBar(bar, code, position))
        return 1;
    // A report turns its pages.
    if (ScrollReportPages(code, position))
        return 1;
    DocumentData *d = Doc();
    const ViewData *v = View();
    if (!d || !v)
        return 0;
    Placement p = Top(d);
    const int32_t line = d->clientHeight / kLineFraction;
    bool end = false;
    switch (code) {
    case SB_LINEUP:
        p.y -= line;
        break;
    case SB_LINEDOWN:
        p.y += line;
        break;
    case SB_PAGEUP:
        p.y -= d->clientHeight;
        break;
    case SB_PAGEDOWN:
        p.y += d->clientHeight;
        break;
    case SB_THUMBPOSITION: {
        WaitCursorOn();
        POINT point{p.x, p.y};
        end = ScrollPosToPagePosition(&point, nullptr, position, 0) != 0;
        p.y = point.y;
        WaitCursorOff();
        break;
    }
    case SB_TOP:
        p.page = 1;
        p.y = 0;
        break;
    case SB_BOTTOM:
        p.y = d->scrollLimitY;
        end = true;
        break;
    default:
        return 0;
    }
    (void)end; // a report's last record comes with the record display
    ScrollViewTo(p, 0);
    return 1;
}

int HorizontalScrollView(int code, int32_t position) {
    DocumentData *d = Doc();
    if (!d || !View())
        return 0;
    Placement p = Top(d);
    const int32_t line = d->clientWidth / kLineFraction;
    switch (code) {
    case SB_LINELEFT:
        p.x -= line;
        break;
    case SB_LINERIGHT:
        p.x += line;
        break;
    case SB_PAGELEFT:
        p.x -= d->clientWidth;
        break;
    case SB_PAGERIGHT:
        p.x += d->clientWidth;
        break;
    case SB_THUMBPOSITION: {
        POINT point{p.x, p.y};
        ScrollPosToPagePosition(&point, nullptr, position, 1);
        p.x = point.x;
        break;
    }
    case SB_LEFT:
        p.x = 0;
        break;
    case SB_RIGHT:
        p.x = d->scrollLimitX;
        break;
    default:
        return 0;
    }
    p.x = std::clamp(p.x, 0, std::max(d->scrollLimitX, 0));
    if (p.x == d->pageOffsetX)
        return 0;
    const PagePosition to{p.page, p.word, p.x, p.y};
    ScrollViewToPage(&to, 0, 0);
    PlaceFocusEditControl();
    Redraw();
    if (HWND w = AppState().currentViewWindow)
        UpdateWindow(w);
    return 1;
}

int EnsureXVisible(int32_t x) {
    for (int guard = 0; guard < 1000; ++guard) {
        const RECT visible = VisibleDoc();
        if (x >= visible.left && x < visible.right)
            return 1;
        const int32_t before = Doc() ? Doc()->pageOffsetX : 0;
        HorizontalScrollView(x >= visible.right ? SB_PAGERIGHT : SB_PAGELEFT, 0);
        if (!Doc() || Doc()->pageOffsetX == before)
            break;
    }
    const RECT visible = VisibleDoc();
    return x >= visible.left && x < visible.right ? 1 : 0;
}

void ZoomAtPoint(int32_t divisor, POINT point) {
    DocumentData *d = Doc();
    if (!d || divisor <= 0)
        return;
    const int32_t old = d->zoomDivisor > 0 ? d->zoomDivisor : kZoomHundredPercent;
    POINT p = DevicePointToDoc(point.x, point.y);
    d->zoomDivisor = divisor;
    p.x -= int32_t(int64_t(divisor) * d->clientWidth / old / 2);
    p.y -= int32_t(int64_t(divisor) * d->clientHeight / old / 2);
    UpdateViewScrollBars(1);
    p.x = std::clamp(p.x, 0, std::max(d->scrollLimitX, 0));
    p.y = std::clamp(p.y, 0, std::max(d->scrollLimitY, 0));
    const PagePosition to{d->currentPage, d->pagePositionWord, p.x, p.y};
    ScrollViewToPage(&to, 0, 1);
    Redraw();
}
