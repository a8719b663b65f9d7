// The pane base class: right clicks and the auto-scroll timers.
#include "kestrane/grid/panes/pane.h"

#include <algorithm>

#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/gdi/gdi.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

int32_t TwipsPerPixel() { return std::max(AppState().twipsPerPixel, 1); }

RECT PaneRectTwips(const mmBaseWin &pane) {
    const RECT &g = pane.Geometry();
    const int32_t p = TwipsPerPixel();
    return RECT{0, 0, (g.right - g.left) * p, (g.bottom - g.top) * p};
}

VPane::VPane(mmViewWin *owner, RECT *geometry) : mmChildWin(owner, geometry, 0), view(owner) {}

POINT RecordPointTwips(const MessageRecord &record) {
    const int32_t p = TwipsPerPixel();
    return POINT{int16_t(record.lParam & 0xFFFF) * p, int16_t(record.lParam >> 16) * p};
}

VPos *ClonePosition(const VPos *p) { return p ? p->Clone() : nullptr; }

void InvertDifference(HDC dc, const RECT &clip, const RECT *old, const RECT *fresh,
                      const std::function<void(const RECT &)> &invertOld) {
    const int32_t p = TwipsPerPixel();
    int saved = SaveDC(dc);
    IntersectClipRect(dc, clip.left * p, clip.top * p, clip.right * p, clip.bottom * p);
    if (fresh)
        ExcludeClipRect(dc, fresh->left, fresh->top, fresh->right, fresh->bottom);
    if (old && invertOld)
        invertOld(*old);
    else if (old)
        InvertRect(dc, old);
    RestoreDC(dc, saved);
    saved = SaveDC(dc);
    IntersectClipRect(dc, clip.left * p, clip.top * p, clip.right * p, clip.bottom * p);
    if (old)
        ExcludeClipRect(dc, old->left, old->top, old->right, old->bottom);
    if (fresh)
        InvertRect(dc, fresh);
    RestoreDC(dc, saved);
}

int32_t VPane::EditSiteFormat(ObjectDrawStyle *style, int32_t *alignCode) {
    VCellFormat defaults;
    const VCellFormat *f = GetCellAlignment(alignCode, &defaults);
    if (!f)
        return 0;
    *style = f->style;
    return 1;
}

int32_t VPane::OnButtonDown(MessageRecord &record) {
    if (record.message != WM_RBUTTONDOWN)
        return 0;
    if (view->IsStandalone())
        return 1;
    if (!view->standalone && AppState().currentDocumentData) {
        // A right click ends the format painter.
        if (GridViewServices().dropFastFormat)
            GridViewServices().dropFastFormat();
        if (ViewServices().requestCommandStateUpdate)
            ViewServices().requestCommandStateUpdate();
    }
    if (mouseMode != 0)
        return 1;
    record.message = WM_LBUTTONDOWN;
    OnButtonDown(record);
    OnButtonUp(record);
    if (GridViewServices().showContextMenu)
        GridViewServices().showContextMenu();
    return 1;
}

int32_t VPane::OnMessage(MessageRecord &record) {
    if (record.message != WM_TIMER)
        return 0;
    HWND host = HostWindow();
    if (record.wParam == kAutoScrollDelayTimer) {
        KillTimer(host, kAutoScrollDelayTimer);
        SetTimer(host, kAutoScrollRepeatTimer, kAutoScrollPeriod, nullptr);
        return 0;
    }
    if (record.wParam != kAutoScrollRepeatTimer)
        return 0;
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(host, &p);
    const RECT r = GetRectInRoot();
    VPane *target = this;
    if (view->dragMode & 0x0002) {
        if ((view->dragMode & 0x0004) || view->IsSelectionInComposite())
            return 0;
        if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom)
            return 0;
        if (p.x >= r.left + kAutoScrollBand && p.x < r.right - kAutoScrollBand && p.y >= r.top + kAutoScrollBand &&
            p.y < r.bottom - kAutoScrollBand)
            return 0;
        if (IsDataPane())
            target = reinterpret_cast<VPane *>(static_cast<AGridPane *>(this)->columnHeader);
        else if (!IsColumnHeader())
            return 0;
        if (!target)
            return 0;
    } else if (mouseMode == 0) {
        return 0;
    }
    const int32_t px = TwipsPerPixel();
    const int32_t flags = target->AutoScroll(POINT{(p.x - r.left) * px, (p.y - r.top) * px});
    if (flags) {
        POINT at{p.x - r.left, p.y - r.top};
        if (flags & kScrolledUp)
            at.y = 1;
        if (flags & kScrolledDown)
            at.y = r.bottom - r.top - 1;
        if (flags & kScrolledLeft)
            at.x = 1;
        if (flags & kScrolledRight)
            at.x = r.right - r.left - 1;
        MessageRecord move{uint32_t(uint16_t(at.x)) | uint32_t(uint16_t(at.y)) << 16, 0, WM_MOUSEMOVE, host};
        OnMouseMove(move);
    }
    return 1;
}

void VPane::GetDropMarkRect(POINT, RECT *rect) {
    if (rect)
        *rect = RECT{};
}

void VPane::RepostDeferred() {
    if (!deferred.window)
        return;
    PostMessageA(deferred.window, deferred.message, deferred.wParam, deferred.lParam);
    deferred.window = HWND();
}
