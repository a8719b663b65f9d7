// The overlay window: what the program draws on the desktop's own context to
// stand above every window (the drag image that follows the pointer) lies in
// the framebuffer like everything else, but outside the program's windows
// no X window would show it, and inside them the windows of other clients
// could cover it. An override-redirect X window (no window-manager frame,
// never managed) at the overlay rectangle, raised above the program's
// windows whenever they are restacked, shows those pixels. It takes no
// input: a drag holds the pointer grab of the window that captured it.
#include <algorithm>

#include "platform/x11/x11_private.h"

namespace kst::x11 {

namespace {

bool Same(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void Create(const RECT &r) {
    X11State &s = St();
    XSetWindowAttributes a{};
    a.background_pixel = WhitePixel(s.dpy, s.screen);
    a.event_mask = ExposureMask;
    a.override_redirect = True;
    s.overlay_xwin = XCreateWindow(s.dpy, s.root, r.left, r.top, static_cast<unsigned>(r.right - r.left),
                                   static_cast<unsigned>(r.bottom - r.top), 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWBackPixel | CWEventMask | CWOverrideRedirect, &a);
    XClassHint cls{const_cast<char *>("kestrane-overlay"), const_cast<char *>("Kestrane")};
    XSetClassHint(s.dpy, s.overlay_xwin, &cls);
    s.overlay_x_rect = r;
    std::lock_guard<std::mutex> lock(s.mu);
    s.overlay_xid = s.overlay_xwin;
}

} // namespace

void WantOverlay(const RECT *rect) {
    X11State &s = St();
    std::lock_guard<std::mutex> lock(s.mu);
    s.overlay_wanted = rect != nullptr;
    if (rect)
        s.overlay_rect = *rect;
}

void SyncOverlay(bool restacked) {
    X11State &s = St();
    bool wanted;
    RECT r;
    {
        std::lock_guard<std::mutex> lock(s.mu);
        wanted = s.overlay_wanted;
        r = s.overlay_rect;
    }
    if (!wanted) {
        if (s.overlay_mapped) {
            XUnmapWindow(s.dpy, s.overlay_xwin);
            s.overlay_mapped = false;
        }
        return;
    }
    bool moved = false;
    if (!s.overlay_xwin) {
        Create(r);
        moved = true;
    } else if (!Same(r, s.overlay_x_rect)) {
        XMoveResizeWindow(s.dpy, s.overlay_xwin, r.left, r.top, static_cast<unsigned>(r.right - r.left),
                          static_cast<unsigned>(r.bottom - r.top));
        s.overlay_x_rect = r;
        moved = true;
    }
    if (!s.overlay_mapped) {
        XMapRaised(s.dpy, s.overlay_xwin);
        s.overlay_mapped = true;
        moved = true;
    } else if (restacked || moved) {
        XRaiseWindow(s.dpy, s.overlay_xwin);
    }
    if (moved)
        MarkDirty(r);
}

void PushOverlayPixels(XImage *framebuffer, const RECT &dirty) {
    X11State &s = St();
    if (!s.overlay_mapped)
        return;
    const RECT &o = s.overlay_x_rect;
    RECT part{std::max(dirty.left, o.left), std::max(dirty.top, o.top), std::min(dirty.right, o.right),
              std::min(dirty.bottom, o.bottom)};
    part.left = std::max<LONG>(part.left, 0);
    part.top = std::max<LONG>(part.top, 0);
    part.right = std::min<LONG>(part.right, s.fb_w);
    part.bottom = std::min<LONG>(part.bottom, s.fb_h);
    if (part.left >= part.right || part.top >= part.bottom)
        return;
    XPutImage(s.dpy, s.overlay_xwin, s.gc, framebuffer, part.left, part.top, part.left - o.left, part.top - o.top,
              static_cast<unsigned>(part.right - part.left), static_cast<unsigned>(part.bottom - part.top));
}

bool OverlayEvent(const XEvent &ev) {
    X11State &s = St();
    if (!s.overlay_xwin || ev.xany.window != s.overlay_xwin)
        return false;
    if (ev.type == Expose) {
        const RECT &o = s.overlay_x_rect;
        MarkDirty(RECT{o.left + ev.xexpose.x, o.top + ev.xexpose.y, o.left + ev.xexpose.x + ev.xexpose.width,
                       o.top + ev.xexpose.y + ev.xexpose.height});
    }
    return true;
}

void DestroyOverlay() {
    X11State &s = St();
    if (s.overlay_xwin)
        XDestroyWindow(s.dpy, s.overlay_xwin);
    s.overlay_xwin = 0;
    s.overlay_mapped = false;
    std::lock_guard<std::mutex> lock(s.mu);
    s.overlay_xid = 0;
}

} // namespace kst::x11

unsigned long KstDisplayX11OverlayWindow() {
    kst::x11::X11State &s = kst::x11::St();
    std::lock_guard<std::mutex> lock(s.mu);
    return s.overlay_wanted ? s.overlay_xid : 0;
}
