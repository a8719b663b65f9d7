// Design view scrolling, the paste point, placements and parentheses.
#include "kestrane/formview/design_services.h"

#include <algorithm>

#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/viewdispatch.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/native_windows.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/user/mdi.h"
#include "platform/user/user.h"

namespace {

constexpr int32_t kLinesPerPage = 6;
// Size types whose scroll position is brought inside the new limits.
constexpr WPARAM kSizeRestored = 0, kSizeMaximized = 2;

POINT g_pastePoint{0, 0};

int ScrollDesignAxis(HWND window, int code, int32_t thumb, bool horizontal) {
    DocumentData *d = Doc();
    if (!d)
        return 0;
    const int32_t page = horizontal ? d->clientWidth : d->clientHeight;
    const int32_t offset = horizontal ? d->pageOffsetX : d->pageOffsetY;
    const int32_t limit = std::max<int32_t>(horizontal ? d->scrollLimitX : d->scrollLimitY, 0);
    int32_t to;
    switch (code) {
    case SB_LINEUP:
        to = offset - page / kLinesPerPage;
        break;
    case SB_LINEDOWN:
        to = offset + page / kLinesPerPage;
        break;
    case SB_PAGEUP:
        to = offset - page;
        break;
    case SB_PAGEDOWN:
        to = offset + page;
        break;
    case SB_THUMBPOSITION: {
        POINT p{offset, offset};
        ScrollPosToPagePosition(&p, nullptr, thumb, horizontal ? 1 : 0);
        to = horizontal ? p.x : p.y;
        break;
    }
    case SB_TOP:
        to = 0;
        break;
    case SB_BOTTOM:
        to = limit;
        break;
    default:
        return 0;
    }
    to = std::clamp<int32_t>(to, 0, limit);
    if (to == offset)
        return 0;
    POINT p{d->pageOffsetX, d->pageOffsetY};
    (horizontal ? p.x : p.y) = to;
    SetViewScrollOffset(&p, 1);
    if (window) {
        RECT content{};
        GetViewContentRect(0, &content);
        ValidateOutsideContent(window, content);
        UpdateWindow(window);
    }
    // A text being typed moves with the view.
    PlaceFocusEditControl();
    if (window) {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
    return 1;
}

} // namespace

int ScrollDesignVertically(HWND window, int code, int32_t thumb) {
    return ScrollDesignAxis(window, code, thumb, false);
}
int ScrollDesignHorizontally(HWND window, int code, int32_t thumb) {
    return ScrollDesignAxis(window, code, thumb, true);
}

void SizeDesignView(HWND window, WPARAM type, LPARAM size, LRESULT *result) {
    const AppStateBlock &st = AppState();
    const LRESULT answer = st.mdiClient && GetParent(window) == st.mdiClient
                               ? DefMDIChildProcA(window, WM_SIZE, type, size)
                               : DefWindowProcA(window, WM_SIZE, type, size);
    if (result)
        *result = answer;
    const HWND active = st.currentViewWindow;
    // The view window itself, or its frame naming it.
    if (window && active && (window == active || HWND(GetPropA(window, kViewWindowProperty)) == active)) {
        LayOutResizedView(active, LOWORD(size), HIWORD(size));
        DocumentData *d = Doc();
        if (d && (type == kSizeRestored || type == kSizeMaximized)) {
            POINT p{std::clamp<int32_t>(d->pageOffsetX, 0, std::max<int32_t>(d->scrollLimitX, 0)),
                    std::clamp<int32_t>(d->pageOffsetY, 0, std::max<int32_t>(d->scrollLimitY, 0))};
            SetViewScrollOffset(&p, 1);
        }
    }
    if (RecordViewServices().updateStatusPane)
        RecordViewServices().updateStatusPane(kAllStatusPanes);
}

void ValidateOutsideContent(HWND window, const RECT &content) {
    if (!window)
        return;
    const RECT device = DocRectToDevice(content);
    RECT client{};
    GetClientRect(window, &client);
    if (device.bottom < client.bottom) {
        const RECT below{client.left, std::max(device.bottom, client.top), client.right, client.bottom};
        ValidateRect(window, &below);
    }
    if (device.right < client.right) {
        const RECT right{std::max(device.right, client.left), client.top, client.right, client.bottom};
        ValidateRect(window, &right);
    }
}

int GetPastePoint(POINT *out) {
    if (g_pastePoint.x == 0 && g_pastePoint.y == 0)
        return 0;
    if (out)
        *out = g_pastePoint;
    return 1;
}

void SetPastePoint(const POINT &point) { g_pastePoint = point; }

PagePosition *NormalizePlacement(PagePosition *p, int32_t pageHeight) {
    if (!p)
        return p;
    if (p->y < 0 && p->page == 1)
        p->y = 0;
    if (pageHeight > 0) {
        // Whole pages at once: a far placement is no long loop.
        if (p->y > pageHeight) {
            const int32_t pages = (p->y - 1) / pageHeight;
            p->page = uint16_t(p->page + pages);
            p->y -= pages * pageHeight;
        }
        if (p->y < 0) {
            const int32_t pages = (-p->y + pageHeight - 1) / pageHeight;
            const int32_t page = int32_t(p->page) - pages;
            p->page = uint16_t(std::max(page, 0));
            p->y += pages * pageHeight;
            if (page < 1)
                p->page = 0;
        }
    }
    if (p->page == 0) {
        p->page = 1;
        p->y = 0;
    }
    return p;
}

const char *CountParenthesis(const char *c, int *depth) {
    if (c && depth) {
        if (*c == '(')
            ++*depth;
        else if (*c == ')')
            --*depth;
    }
    return c;
}
