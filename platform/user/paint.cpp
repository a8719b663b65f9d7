// Painting: update regions, WM_PAINT, window DCs through GDI's provider,
// and scrolling.
#include <algorithm>

#include "platform/base/error.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_hooks.h"
#include "platform/user/user_private.h"

namespace kst::user {

namespace {

RectSet IntersectSets(const RectSet &a, const RectSet &b) {
    RectSet out;
    for (const RECT &r : b.rects) {
        RectSet part = a;
        part.Intersect(r);
        for (const RECT &x : part.rects)
            out.rects.push_back(x);
    }
    return out;
}

class Provider : public KstWindowDcProvider {
  public:
    bool Geometry(HWND hwnd, DWORD flags, KstWindowDcGeometry *out) override {
        Lock lock = Locked();
        auto w = W(hwnd);
        if (!w)
            return false;
        RECT screen{0, 0, KstDisplayWidth(), KstDisplayHeight()};
        if (w->desktop) {
            out->origin = POINT{0, 0};
            RectSet vis;
            vis.Add(screen);
            if (!(flags & DCF_SCREEN)) {
                for (HWND k : w->children)
                    if (auto c = W(k); c && (c->style & WS_VISIBLE))
                        vis.Subtract(ScreenWindowRect(*c));
                if (flags & DCF_PAINT)
                    vis = IntersectSets(vis, w->paint_clip);
            }
            out->visible = vis.rects;
            return true;
        }
        RECT base = (flags & DCF_CLIENT) ? ScreenClientRect(*w) : ScreenWindowRect(*w);
        out->origin = POINT{base.left, base.top};
        out->visible.clear();
        if (!ReallyVisible(*w))
            return true;
        // LockWindowUpdate: nothing of the locked window shows until it is unlocked.
        if (S().lock_update && !(flags & DCF_SCREEN)) {
            for (auto a = w; a && !a->desktop; a = W(a->parent))
                if (a->self == S().lock_update)
                    return true;
        }
        RectSet vis;
        vis.Add(base);
        vis.Intersect(screen);
        std::shared_ptr<Wnd> cur = w;
        for (;;) {
            auto parent = W(cur->parent);
            if (!parent)
                break;
            if (!parent->desktop)
                vis.Intersect(ScreenClientRect(*parent));
            if (IsTopLevel(*cur) || (cur->style & WS_CLIPSIBLINGS)) {
                for (HWND k : parent->children) {
                    if (k == cur->self)
                        break;
                    if (auto sib = W(k); sib && (sib->style & WS_VISIBLE))
                        vis.Subtract(ScreenWindowRect(*sib));
                }
            }
            if (parent->desktop)
                break;
            cur = parent;
        }
        if (flags & DCF_CLIPCHILDREN)
            for (HWND k : w->children)
                if (auto c = W(k); c && (c->style & WS_VISIBLE))
                    vis.Subtract(ScreenWindowRect(*c));
        if (flags & DCF_NOCLIENT)
            vis.Subtract(ScreenClientRect(*w));
        if ((flags & DCF_PAINT) || ((flags & DCF_OWN) && w->in_paint))
            vis = IntersectSets(vis, w->paint_clip);
        out->visible = vis.rects;
        return true;
    }
};

DWORD ClientFlags(const Wnd &w) { return DCF_CLIENT | ((w.style & WS_CLIPCHILDREN) ? DCF_CLIPCHILDREN : 0); }

bool UsesOwnDC(const Wnd &w) { return (w.cls->style & (CS_OWNDC | CS_CLASSDC)) != 0; }

HDC OwnDC(HWND h) {
    DWORD flags;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w)
            return HDC();
        if (w->own_dc)
            return w->own_dc;
        flags = ClientFlags(*w) | DCF_OWN;
    }
    HDC dc = KstGdiCreateWindowDC(h, flags);
    Lock lock = Locked();
    if (auto w = W(h))
        w->own_dc = dc;
    return dc;
}

bool NeedsPaint(const Wnd &w) { return !w.update.Empty() || w.internal_paint || w.ncpaint; }

HWND FindIn(const Wnd &w, DWORD tid, HWND filter, bool inside) {
    if (!(w.style & WS_VISIBLE))
        return HWND();
    inside = inside || !filter || w.self == filter;
    if (inside && w.tid == tid && NeedsPaint(w))
        return w.self;
    for (auto it = w.children.rbegin(); it != w.children.rend(); ++it)
        if (auto c = W(*it))
            if (HWND f = FindIn(*c, tid, filter, inside))
                return f;
    return HWND();
}

// Marks client_area (client coordinates) of h, and of the children under it
// when children is true, as flags say.
void Mark(HWND h, RECT area, UINT flags, bool top) {
    std::vector<HWND> kids;
    bool children;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w)
            return;
        RECT client{0, 0, w->cr.right - w->cr.left, w->cr.bottom - w->cr.top};
        area = RectIntersect(area, client);
        children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
        if (flags & RDW_INVALIDATE) {
            w->update.Add(area);
            if ((flags & RDW_ERASE) && !RectEmpty(area))
                w->erase = true;
            if (flags & RDW_FRAME && top)
                w->ncpaint = true;
            if (flags & RDW_INTERNALPAINT)
                w->internal_paint = true;
        }
        if (flags & RDW_VALIDATE) {
            w->update.Subtract(area);
            if (w->update.Empty() && (flags & RDW_NOERASE))
                w->erase = false;
            if (flags & RDW_NOFRAME)
                w->ncpaint = false;
            if (flags & RDW_NOINTERNALPAINT)
                w->internal_paint = false;
        }
        if (children && !RectEmpty(area))
            for (HWND k : w->children)
                if (auto c = W(k); c && (c->style & WS_VISIBLE) && !RectEmpty(RectIntersect(area, c->wr)))
                    kids.push_back(k);
        if (children && (flags & RDW_INVALIDATE))
            for (HWND k : kids) {
                auto c = W(k);
                RECT over = RectIntersect(area, c->wr);
                RECT inner = RectIntersect(over, c->cr);
                if (!(inner.left == over.left && inner.top == over.top && inner.right == over.right &&
                      inner.bottom == over.bottom) ||
                    RectEmpty(inner))
                    c->ncpaint = true;
            }
    }
    for (HWND k : kids) {
        RECT cr;
        {
            Lock lock = Locked();
            auto c = W(k);
            if (!c)
                continue;
            cr = c->cr;
        }
        Mark(k, RectOffset(area, -cr.left, -cr.top), (flags & ~RDW_NOCHILDREN) | RDW_ALLCHILDREN, false);
    }
}

void UpdateNow(HWND h, bool children, bool erase_only) {
    bool visible, needs, only_frame;
    std::vector<HWND> kids;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w)
            return;
        visible = ReallyVisible(*w);
        needs = NeedsPaint(*w);
        only_frame = w->update.Empty() && !w->internal_paint;
        kids = w->children;
    }
    if (visible && needs) {
        if (erase_only || only_frame) {
            bool nc, er;
            {
                Lock lock = Locked();
                auto w = W(h);
                nc = w->ncpaint;
                er = w->erase;
                w->ncpaint = false;
            }
            if (nc)
                SendMessageA(h, WM_NCPAINT, 1, 0);
            if (er && erase_only) {
                HDC dc = GetDCEx(h, HRGN(), DCX_CACHE);
                {
                    Lock lock = Locked();
                    if (auto w = W(h))
                        w->erase = false;
                }
                SendMessageA(h, WM_ERASEBKGND, static_cast<WPARAM>(dc.Value()), 0);
                ReleaseDC(h, dc);
            }
        } else {
            SendMessageA(h, WM_PAINT, 0, 0);
        }
    }
    if (children)
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            UpdateNow(*it, true, erase_only);
}

} // namespace

void InstallDcProvider() {
    static Provider provider;
    KstGdiSetWindowDcProvider(&provider);
}

HBRUSH BackgroundBrush(HBRUSH brush) {
    uint32_t v = brush.Value();
    if (v >= 1 && v <= KST_COLOR_COUNT)
        return GetSysColorBrush(static_cast<int>(v - 1));
    return brush;
}

void PaintDesktopArea(const RECT &screen) {
    HWND d = GetDesktopWindow();
    {
        Lock lock = Locked();
        auto w = W(d);
        w->paint_clip.Clear();
        w->paint_clip.Add(screen);
    }
    HDC dc = KstGdiCreateWindowDC(d, DCF_PAINT);
    {
        Lock lock = Locked();
        W(d)->paint_clip.Clear();
    }
    if (!dc)
        return;
    FillRect(dc, &screen, GetSysColorBrush(COLOR_BACKGROUND));
    DeleteDC(dc);
}

void InvalidateScreenArea(HWND h, const RECT &screen, bool erase) {
    std::vector<HWND> targets;
    RECT client_area{};
    bool desktop;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w)
            return;
        desktop = w->desktop;
        if (!desktop) {
            RECT i = RectIntersect(screen, ScreenWindowRect(*w));
            if (RectEmpty(i))
                return;
            RECT sc = ScreenClientRect(*w);
            RECT ci = RectIntersect(i, sc);
            if (!(ci.left == i.left && ci.top == i.top && ci.right == i.right && ci.bottom == i.bottom) ||
                RectEmpty(ci))
                w->ncpaint = true;
            client_area = RectOffset(ci, -sc.left, -sc.top);
        }
    }
    if (desktop) {
        PaintDesktopArea(screen);
        {
            Lock lock = Locked();
            for (HWND k : W(h)->children)
                if (auto c = W(k); c && (c->style & WS_VISIBLE))
                    targets.push_back(k);
        }
        for (HWND k : targets)
            InvalidateScreenArea(k, screen, erase);
    } else if (!RectEmpty(client_area)) {
        Mark(h, client_area, RDW_INVALIDATE | (erase ? RDW_ERASE : 0) | RDW_ALLCHILDREN, false);
    }
    WakeAll();
}

void InvalidateWhole(HWND h, bool children) {
    RedrawWindow(h, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | (children ? RDW_ALLCHILDREN : 0));
}

HWND FindPaintWindow(DWORD tid, HWND filter) {
    HWND d = GetDesktopWindow();
    Lock lock = Locked();
    auto dw = W(d);
    for (auto it = dw->children.rbegin(); it != dw->children.rend(); ++it)
        if (auto w = W(*it))
            if (HWND f = FindIn(*w, tid, filter, false))
                return f;
    return HWND();
}

void RefreshOwnDCs() {
    std::vector<HDC> dcs;
    S().wnds.ForEach([&](uint32_t, const std::shared_ptr<Wnd> &w) {
        if (w->own_dc)
            dcs.push_back(w->own_dc);
    });
    for (HDC dc : dcs)
        KstGdiRefreshWindowDC(dc);
}

void ForgetWindowDCs(Wnd &w) {
    HDC dc;
    {
        Lock lock = Locked();
        dc = w.own_dc;
        w.own_dc = HDC();
    }
    if (dc)
        DeleteDC(dc);
}

} // namespace kst::user

using namespace kst::user;

BOOL RedrawWindow(HWND h, const RECT *rc, HRGN rgn, UINT flags) {
    if (!h)
        h = GetDesktopWindow();
    RECT area;
    bool desktop;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        desktop = w->desktop;
        area = RECT{0, 0, w->cr.right - w->cr.left, w->cr.bottom - w->cr.top};
    }
    if (rgn) {
        RECT box;
        if (GetRgnBox(rgn, &box) == ERROR)
            return FALSE;
        area = RectIntersect(area, box); // the region's box: a little more may be redrawn than asked
    } else if (rc) {
        area = RectIntersect(area, *rc);
    }
    if (desktop) {
        if (flags & RDW_INVALIDATE) {
            PaintDesktopArea(area);
            if (flags & RDW_ALLCHILDREN) {
                std::vector<HWND> top;
                {
                    Lock lock = Locked();
                    top = W(h)->children;
                }
                for (HWND k : top)
                    InvalidateScreenArea(k, area, (flags & RDW_ERASE) != 0);
            }
        }
        if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
            std::vector<HWND> top;
            {
                Lock lock = Locked();
                top = W(h)->children;
            }
            if (flags & RDW_ALLCHILDREN)
                for (auto it = top.rbegin(); it != top.rend(); ++it)
                    UpdateNow(*it, true, !(flags & RDW_UPDATENOW));
        }
        return TRUE;
    }
    if (flags & (RDW_INVALIDATE | RDW_VALIDATE))
        Mark(h, area, flags, true);
    WakeAll();
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        bool children;
        {
            Lock lock = Locked();
            auto w = W(h);
            children = w && ((flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN)));
        }
        UpdateNow(h, children, !(flags & RDW_UPDATENOW));
    }
    return TRUE;
}

BOOL InvalidateRect(HWND h, const RECT *rc, BOOL erase) {
    if (!h)
        return RedrawWindow(HWND(), rc, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return RedrawWindow(h, rc, HRGN(), RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND h, HRGN rgn, BOOL erase) {
    return RedrawWindow(h, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND h, const RECT *rc) {
    if (!h)
        return FALSE;
    return RedrawWindow(h, rc, HRGN(), RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND h, HRGN rgn) {
    if (!h)
        return FALSE;
    return RedrawWindow(h, nullptr, rgn, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL UpdateWindow(HWND h) {
    if (!W(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return RedrawWindow(h, nullptr, HRGN(), RDW_UPDATENOW | RDW_ALLCHILDREN);
}

BOOL GetUpdateRect(HWND h, LPRECT rc, BOOL erase) {
    RECT box;
    bool empty, er;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w)
            return FALSE;
        box = w->update.Box();
        empty = w->update.Empty();
        er = w->erase;
    }
    if (rc)
        *rc = box;
    if (erase && er && !empty)
        RedrawWindow(h, nullptr, HRGN(), RDW_ERASENOW | RDW_NOCHILDREN);
    return empty ? FALSE : TRUE;
}

int GetUpdateRgn(HWND h, HRGN rgn, BOOL erase) {
    RectSet update;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w)
            return ERROR;
        update = w->update;
    }
    SetRectRgn(rgn, 0, 0, 0, 0);
    for (const RECT &r : update.rects) {
        HRGN part = CreateRectRgnIndirect(&r);
        CombineRgn(rgn, rgn, part, RGN_OR);
        DeleteObject(part);
    }
    if (erase)
        GetUpdateRect(h, nullptr, TRUE);
    return update.Empty() ? NULLREGION : update.rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL LockWindowUpdate(HWND h) {
    HWND old;
    {
        Lock lock = Locked();
        if (h && (!W(h) || (S().lock_update && S().lock_update != h)))
            return FALSE;
        old = S().lock_update;
        S().lock_update = h;
    }
    if (!h && old && W(old)) // what was drawn meanwhile never showed
        RedrawWindow(old, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    RefreshOwnDCs();
    return TRUE;
}

HDC BeginPaint(HWND h, LPPAINTSTRUCT ps) {
    if (!ps || !W(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return HDC();
    }
    CaretHideForPaint(h);
    bool nc;
    {
        Lock lock = Locked();
        auto w = W(h);
        nc = w->ncpaint;
        w->ncpaint = false;
    }
    if (nc)
        SendMessageA(h, WM_NCPAINT, 1, 0);
    bool erase, own;
    RECT box;
    DWORD flags;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w)
            return HDC();
        RectSet upd = w->update;
        erase = w->erase;
        w->update.Clear();
        w->erase = false;
        w->internal_paint = false;
        box = upd.Box();
        POINT o = ClientOrigin(*w);
        upd.Offset(o.x, o.y);
        w->paint_clip = upd;
        w->in_paint = true;
        own = UsesOwnDC(*w);
        flags = ClientFlags(*w) | DCF_PAINT;
    }
    HDC dc;
    if (own) {
        dc = OwnDC(h);
        KstGdiRefreshWindowDC(dc);
    } else {
        dc = KstGdiCreateWindowDC(h, flags);
    }
    *ps = PAINTSTRUCT{};
    ps->hdc = dc;
    ps->rcPaint = box;
    ps->fErase = TRUE;
    if (erase && dc)
        ps->fErase = SendMessageA(h, WM_ERASEBKGND, static_cast<WPARAM>(dc.Value()), 0) ? FALSE : TRUE;
    else
        ps->fErase = FALSE;
    return dc;
}

BOOL EndPaint(HWND h, const PAINTSTRUCT *ps) {
    if (!ps)
        return FALSE;
    bool own = false;
    {
        Lock lock = Locked();
        if (auto w = W(h)) {
            w->in_paint = false;
            w->paint_clip.Clear();
            own = ps->hdc == w->own_dc;
        }
    }
    if (own)
        KstGdiRefreshWindowDC(ps->hdc);
    else if (ps->hdc)
        DeleteDC(ps->hdc);
    CaretShowAfterPaint(h);
    return TRUE;
}

HDC GetDCEx(HWND h, HRGN, DWORD flags) {
    if (!h)
        return KstGdiCreateWindowDC(GetDesktopWindow(), DCF_SCREEN);
    DWORD f;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return HDC();
        }
        if (w->desktop)
            return KstGdiCreateWindowDC(h, DCF_SCREEN);
        if (!(flags & (DCX_WINDOW | DCX_CACHE)) && UsesOwnDC(*w)) {
            lock.unlock();
            return OwnDC(h);
        }
        f = (flags & DCX_WINDOW) ? 0 : DCF_CLIENT;
        if ((flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN))
            f |= DCF_CLIPCHILDREN;
    }
    return KstGdiCreateWindowDC(h, f);
}

HDC GetDC(HWND h) { return GetDCEx(h, HRGN(), 0); }

HDC GetWindowDC(HWND h) { return GetDCEx(h, HRGN(), DCX_WINDOW); }

int ReleaseDC(HWND h, HDC dc) {
    if (!dc)
        return 0;
    {
        Lock lock = Locked();
        if (auto w = W(h); w && w->own_dc == dc)
            return 1;
    }
    return DeleteDC(dc) ? 1 : 0;
}

HWND WindowFromDC(HDC dc) { return KstGdiWindowFromDC(dc); }

int ScrollWindowEx(HWND h, int dx, int dy, const RECT *scroll, const RECT *clip, HRGN rgn_update, LPRECT rc_update,
                   UINT flags) {
    RECT client, src, cliprc, dst;
    bool visible;
    std::vector<HWND> kids;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return ERROR;
        }
        client = RECT{0, 0, w->cr.right - w->cr.left, w->cr.bottom - w->cr.top};
        src = scroll ? RectIntersect(*scroll, client) : client;
        cliprc = clip ? RectIntersect(*clip, client) : client;
        dst = RectIntersect(RectOffset(src, dx, dy), cliprc);
        visible = ReallyVisible(*w);
        if (flags & SW_SCROLLCHILDREN)
            for (HWND k : w->children)
                if (auto c = W(k); c && (!scroll || !RectEmpty(RectIntersect(c->wr, src))))
                    kids.push_back(k);
    }
    CaretHideForPaint(h);
    if (visible && !RectEmpty(dst)) {
        HDC dc = KstGdiCreateWindowDC(h, DCF_CLIENT);
        if (dc) {
            BitBlt(dc, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, dc, dst.left - dx, dst.top - dy,
                   SRCCOPY);
            DeleteDC(dc);
        }
    }
    RectSet exposed;
    exposed.Add(RectIntersect(src, cliprc));
    exposed.Subtract(dst);
    {
        Lock lock = Locked();
        auto w = W(h);
        RectSet moved = w->update;
        moved.Intersect(src);
        for (const RECT &r : moved.rects)
            w->update.Subtract(r);
        moved.Offset(dx, dy);
        moved.Intersect(cliprc);
        for (const RECT &r : moved.rects)
            w->update.Add(r);
        if (flags & SW_INVALIDATE) {
            for (const RECT &r : exposed.rects)
                w->update.Add(r);
            if ((flags & SW_ERASE) && !exposed.Empty())
                w->erase = true;
        }
    }
    for (HWND k : kids) {
        RECT r;
        {
            Lock lock = Locked();
            r = W(k)->wr;
        }
        DoSetWindowPos(k, HWND(), r.left + dx, r.top + dy, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    CaretShowAfterPaint(h);
    WakeAll();
    if (rc_update)
        *rc_update = exposed.Box();
    if (rgn_update) {
        SetRectRgn(rgn_update, 0, 0, 0, 0);
        for (const RECT &r : exposed.rects) {
            HRGN part = CreateRectRgnIndirect(&r);
            CombineRgn(rgn_update, rgn_update, part, RGN_OR);
            DeleteObject(part);
        }
    }
    return exposed.Empty() ? NULLREGION : exposed.rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL ScrollWindow(HWND h, int dx, int dy, const RECT *rc, const RECT *clip) {
    return ScrollWindowEx(h, dx, dy, rc, clip, HRGN(), nullptr,
                          SW_INVALIDATE | SW_ERASE | (rc ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}
