// The X11 backend: the thread that owns the X connection, the X windows that
// mirror the window system's top-level windows, their pixels, and what the
// window manager does to them.
#include "platform/x11/x11_backend.h"

#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/x11/x11_private.h"
#include "platform/x11/x11_text.h"
#include "platform/user/cursor_image.h"

#include <X11/cursorfont.h>

namespace kst::x11 {

namespace {

// How long the thread waits for X events or news before it looks at the
// window system again.
constexpr int kTickMs = 10;
// Titles are read from the window tree this often (milliseconds).
constexpr int kTitleEveryMs = 200;
constexpr int kMaxRequested = 16;
constexpr uint64_t kRequestLifeMs = 2000;
// How long the window system may take to follow the manager's minimising
// or restoring before its own state counts again.
constexpr uint64_t kAwaitMs = 1000;
// A cursor pixel whose red, green and blue add up to less than this shows
// black, else white.
constexpr uint32_t kLightThreshold = 3 * 128;

class X11Backend final : public KstDisplayBackend {
  public:
    const char *Name() const override { return "x11"; }
    void Present(const RECT &dirty, const uint8_t *pixels, int stride) override;
    void Resized(int width, int height) override;
    void Overlay(const RECT *rect) override;
};

X11Backend g_backend;

void Wake() {
    X11State &s = St();
    if (s.wake[1] >= 0) {
        char c = 1;
        ssize_t r = write(s.wake[1], &c, 1);
        (void)r; // a full pipe already wakes the thread
    }
}

RECT Union(const RECT &a, const RECT &b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool Intersect(const RECT &a, const RECT &b, RECT *out) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom)
        return false;
    *out = r;
    return true;
}

bool SameRect(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

int IgnoreXError(Display *, XErrorEvent *ev) {
    // A window may go away between our looking at it and the request; the
    // request then fails harmlessly (the default handler would end the
    // process).
    if (std::getenv("KESTRANE_X11_DEBUG"))
        std::fprintf(stderr, "x11: X error %d (request %d)\n", ev->error_code, ev->request_code);
    return 0;
}

// ---------------------------------------------------------------- the window system's side

struct Snapshot {
    HWND hwnd;
    RECT rect;
    bool visible;
    bool iconic;
    DWORD style;
    DWORD exstyle;
    HWND owner;
};

BOOL CALLBACK CollectTop(HWND h, LPARAM lp) {
    auto *out = reinterpret_cast<std::vector<Snapshot> *>(lp);
    Snapshot sn{};
    sn.hwnd = h;
    if (!GetWindowRect(h, &sn.rect))
        return TRUE;
    sn.style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
    sn.exstyle = static_cast<DWORD>(GetWindowLongA(h, GWL_EXSTYLE));
    sn.visible = (sn.style & WS_VISIBLE) != 0;
    sn.iconic = (sn.style & WS_MINIMIZE) != 0;
    sn.owner = GetWindow(h, GW_OWNER);
    out->push_back(sn);
    return TRUE;
}

// Titles come from the window-tree dump, which reads them directly: asking
// with WM_GETTEXT would wait for the window's thread. Lines of top-level
// windows start at column 0: `xxxxxxxx "title" class "name" ...`.
std::map<uint32_t, std::string> ReadTitles() {
    std::map<uint32_t, std::string> titles;
    std::string dump = KstUserDumpWindowTree();
    size_t pos = 0;
    while (pos < dump.size()) {
        size_t end = dump.find('\n', pos);
        if (end == std::string::npos)
            end = dump.size();
        std::string line = dump.substr(pos, end - pos);
        pos = end + 1;
        if (line.size() < 11 || line[0] == ' ' || line[8] != ' ' || line[9] != '"')
            continue;
        uint32_t h = static_cast<uint32_t>(std::strtoul(line.substr(0, 8).c_str(), nullptr, 16));
        size_t close = line.rfind("\" class \"");
        if (close == std::string::npos || close < 10)
            continue;
        titles[h] = line.substr(10, close - 10);
    }
    return titles;
}

// ---------------------------------------------------------------- X windows

void SetTitle(const TopWindow &tw) {
    X11State &s = St();
    std::string utf8 = KstX11TextToUtf8(tw.title.data(), tw.title.size());
    std::string latin = KstX11TextToLatin1(tw.title.data(), tw.title.size());
    XChangeProperty(s.dpy, tw.xwin, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(latin.data()), static_cast<int>(latin.size()));
    XChangeProperty(s.dpy, tw.xwin, s.net_wm_name, s.utf8_string, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(utf8.data()), static_cast<int>(utf8.size()));
}

void SetSizeHints(const TopWindow &tw, DWORD style) {
    X11State &s = St();
    XSizeHints *hints = XAllocSizeHints();
    if (!hints)
        return;
    int w = std::max<int>(1, tw.rect.right - tw.rect.left), h = std::max<int>(1, tw.rect.bottom - tw.rect.top);
    hints->flags = USPosition | PPosition | USSize | PSize | PWinGravity;
    hints->x = tw.rect.left;
    hints->y = tw.rect.top;
    hints->width = w;
    hints->height = h;
    // The X window stands where the window system puts the window; the
    // manager's frame goes around it.
    hints->win_gravity = StaticGravity;
    if (!(style & WS_THICKFRAME)) {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = w;
        hints->min_height = hints->max_height = h;
    }
    XSetWMNormalHints(s.dpy, tw.xwin, hints);
    XFree(hints);
}

uint64_t NowMs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

void Remember(Window xwin, const RECT &r) {
    X11State &s = St();
    s.requested.push_back({xwin, r, NowMs()});
    if (s.requested.size() > kMaxRequested)
        s.requested.erase(s.requested.begin());
}

// Whether a ConfigureNotify reports what we asked for (each request answers
// one report; a request the server never reported is forgotten after a
// while, so that a later move there by the manager counts).
bool WasRequested(Window xwin, const RECT &r) {
    X11State &s = St();
    uint64_t now = NowMs();
    for (auto it = s.requested.begin(); it != s.requested.end();) {
        if (now - it->when > kRequestLifeMs) {
            it = s.requested.erase(it);
        } else if (it->xwin == xwin && SameRect(it->rect, r)) {
            s.requested.erase(it);
            return true;
        } else {
            ++it;
        }
    }
    return false;
}

void CreateXWindow(TopWindow &tw, const Snapshot &sn) {
    X11State &s = St();
    tw.override = (sn.style & WS_POPUP) && (sn.style & WS_CAPTION) != WS_CAPTION;
    XSetWindowAttributes a{};
    a.background_pixel = WhitePixel(s.dpy, s.screen);
    a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                   PointerMotionMask | StructureNotifyMask | FocusChangeMask | PropertyChangeMask;
    a.override_redirect = tw.override ? True : False;
    a.bit_gravity = NorthWestGravity;
    int w = std::max<int>(1, tw.rect.right - tw.rect.left), h = std::max<int>(1, tw.rect.bottom - tw.rect.top);
    tw.xwin = XCreateWindow(s.dpy, s.root, tw.rect.left, tw.rect.top, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixel | CWEventMask | CWOverrideRedirect | CWBitGravity, &a);
    tw.x_rect = tw.rect;
    XSetWMProtocols(s.dpy, tw.xwin, &s.wm_delete, 1);
    XClassHint cls{const_cast<char *>("kestrane"), const_cast<char *>("Kestrane")};
    XSetClassHint(s.dpy, tw.xwin, &cls);
    XWMHints wmh{};
    wmh.flags = InputHint | StateHint;
    wmh.input = True;
    wmh.initial_state = NormalState;
    XSetWMHints(s.dpy, tw.xwin, &wmh);
    SetSizeHints(tw, sn.style);
    SetTitle(tw);
    // For the manager: who we are, and what kind of window this is.
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) == 0) {
        XChangeProperty(s.dpy, tw.xwin, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(host), static_cast<int>(std::strlen(host)));
        long pid = static_cast<long>(getpid());
        XChangeProperty(s.dpy, tw.xwin, XInternAtom(s.dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&pid), 1);
    }
    const char *kind = tw.override ? "_NET_WM_WINDOW_TYPE_POPUP_MENU"
                       : sn.owner  ? "_NET_WM_WINDOW_TYPE_DIALOG"
                                   : "_NET_WM_WINDOW_TYPE_NORMAL";
    Atom type = XInternAtom(s.dpy, kind, False);
    XChangeProperty(s.dpy, tw.xwin, XInternAtom(s.dpy, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&type), 1);
    std::lock_guard<std::mutex> lock(s.mu);
    s.xids[tw.hwnd.Value()] = tw.xwin;
}

void DestroyXWindow(TopWindow &tw) {
    X11State &s = St();
    if (tw.xwin) {
        // The releases of keys held in a window that goes (a dialog closed
        // by a key's press) go to no window of ours: they are let go now.
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(s.dpy, &focus, &revert);
        if (focus == tw.xwin)
            ReleaseKeys();
        XDestroyWindow(s.dpy, tw.xwin);
    }
    std::lock_guard<std::mutex> lock(s.mu);
    s.xids.erase(tw.hwnd.Value());
}

// A window manager redirects the root window's structure requests; a
// minimised window is then iconified (the manager shows its icon), else
// withdrawn.
bool WindowManagerRunning() {
    X11State &s = St();
    XWindowAttributes wa;
    return XGetWindowAttributes(s.dpy, s.root, &wa) && (wa.all_event_masks & SubstructureRedirectMask);
}

unsigned int FontCursorOf(HCURSOR c) {
    struct Map {
        LPCSTR id;
        unsigned int shape;
    };
    static const Map kMap[] = {
        {IDC_ARROW, XC_left_ptr},
        {IDC_IBEAM, XC_xterm},
        {IDC_WAIT, XC_watch},
        {IDC_CROSS, XC_crosshair},
        {IDC_UPARROW, XC_sb_up_arrow},
        {IDC_SIZE, XC_fleur},
        {IDC_SIZEALL, XC_fleur},
        {IDC_SIZENWSE, XC_bottom_right_corner},
        {IDC_SIZENESW, XC_bottom_left_corner},
        {IDC_SIZEWE, XC_sb_h_double_arrow},
        {IDC_SIZENS, XC_sb_v_double_arrow},
        {IDC_NO, XC_X_cursor},
        {IDC_APPSTARTING, XC_watch},
        {IDC_HELP, XC_question_arrow},
    };
    for (const Map &m : kMap)
        if (LoadCursorA(HINSTANCE(), m.id) == c)
            return m.shape;
    return XC_left_ptr; // a program's own cursor: shown as the arrow
}

// A module's cursor picture as a two-colour X cursor: dark pixels black,
// light ones white, clear ones not shown (the core protocol's cursors have
// two colours and a mask; the module cursors are drawn so).
Cursor PictureCursor(const kst::res::CursorImage &img) {
    X11State &s = St();
    const size_t stride = (static_cast<size_t>(img.width) + 7) / 8;
    std::vector<char> source(stride * static_cast<size_t>(img.height)), mask(source.size());
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            uint32_t px = img.argb[static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)];
            if (!(px >> 24))
                continue;
            uint32_t light = ((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF);
            // Bitmap data puts the leftmost pixel in the lowest bit.
            char bit = static_cast<char>(1 << (x % 8));
            size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(x) / 8;
            mask[at] = static_cast<char>(mask[at] | bit);
            if (light < kLightThreshold)
                source[at] = static_cast<char>(source[at] | bit);
        }
    Pixmap src = XCreateBitmapFromData(s.dpy, s.root, source.data(), static_cast<unsigned>(img.width),
                                       static_cast<unsigned>(img.height));
    Pixmap msk = XCreateBitmapFromData(s.dpy, s.root, mask.data(), static_cast<unsigned>(img.width),
                                       static_cast<unsigned>(img.height));
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xFFFF;
    Cursor xc = XCreatePixmapCursor(s.dpy, src, msk, &black, &white, static_cast<unsigned>(img.hot_x),
                                    static_cast<unsigned>(img.hot_y));
    XFreePixmap(s.dpy, src);
    XFreePixmap(s.dpy, msk);
    return xc;
}

// The cursor of the window system, on every X window of ours.
void UpdateCursor() {
    X11State &s = St();
    HCURSOR c = GetCursor();
    int count = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    if (s.cursor_known && c == s.cursor && count == s.cursor_count)
        return;
    s.cursor_known = true;
    s.cursor = c;
    s.cursor_count = count;
    Cursor xc;
    if (!c || count < 0) {
        static const char kBlank[1] = {0};
        Pixmap p = XCreateBitmapFromData(s.dpy, s.root, kBlank, 1, 1);
        XColor black{};
        xc = XCreatePixmapCursor(s.dpy, p, p, &black, &black, 0, 0);
        XFreePixmap(s.dpy, p);
    } else if (kst::res::CursorImage img; KstUserGetCursorImage(c, &img)) {
        xc = PictureCursor(img);
    } else {
        xc = XCreateFontCursor(s.dpy, FontCursorOf(c));
    }
    for (auto &[h, tw] : s.windows)
        XDefineCursor(s.dpy, tw.xwin, xc);
    XFreeCursor(s.dpy, xc); // the windows keep it
}

// While a window has the mouse captured, the pointer is grabbed for its
// X window, so that it hears of the mouse outside its own windows too (a
// held button grabs by itself; a capture without one needs this).
void UpdateGrab() {
    X11State &s = St();
    Window want = 0;
    HWND cap = GetCapture();
    for (HWND top = cap; top; top = GetParent(top)) {
        if (GetWindowLongA(top, GWL_STYLE) & WS_CHILD)
            continue;
        auto it = s.windows.find(top.Value());
        if (it != s.windows.end() && it->second.mapped)
            want = it->second.xwin;
        break;
    }
    if (want == s.grabbed)
        return;
    if (s.grabbed)
        XUngrabPointer(s.dpy, CurrentTime);
    s.grabbed = 0;
    if (want && XGrabPointer(s.dpy, want, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                             GrabModeAsync, kNone, kNone, CurrentTime) == GrabSuccess)
        s.grabbed = want;
}

// The window manager gave one of our windows the keyboard focus: it
// becomes the active window, unless it is disabled (a modal dialog's
// owner), when the focus goes back to the active one.
void OnFocusIn(const XFocusChangeEvent &ev, TopWindow &tw) {
    X11State &s = St();
    if (tw.override || ev.mode != NotifyNormal || ev.detail == NotifyPointer || ev.detail == NotifyInferior)
        return;
    if (GetActiveWindow() == tw.hwnd)
        return;
    if (IsWindowEnabled(tw.hwnd) && IsWindowVisible(tw.hwnd))
        SetForegroundWindow(tw.hwnd);
    else
        s.active = HWND(); // give the focus back at the next look
}

// Brings the X windows in line with the window system's top-level windows.
void SyncWindows() {
    X11State &s = St();
    HWND clip_window = ClipboardWindow();
    std::vector<Snapshot> tops;
    EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&tops));
    uint64_t now = NowMs();
    bool read_titles = now - s.titles_checked >= kTitleEveryMs;
    std::map<uint32_t, std::string> titles;
    bool new_window = false;
    for (const Snapshot &sn : tops)
        if (!s.windows.count(sn.hwnd.Value()) && sn.hwnd != clip_window)
            new_window = true;
    if (read_titles || new_window) {
        titles = ReadTitles();
        s.titles_checked = now;
    }

    std::map<uint32_t, bool> alive;
    std::vector<Window> stack; // top first
    for (const Snapshot &sn : tops) {
        if (sn.hwnd == clip_window)
            continue;
        alive[sn.hwnd.Value()] = true;
        auto [it, fresh] = s.windows.try_emplace(sn.hwnd.Value());
        TopWindow &tw = it->second;
        if (fresh) {
            tw.hwnd = sn.hwnd;
            tw.rect = sn.rect;
            tw.title = titles[sn.hwnd.Value()];
            CreateXWindow(tw, sn);
            s.cursor_known = false;
        }
        if (!fresh && titles.count(sn.hwnd.Value()) && titles[sn.hwnd.Value()] != tw.title) {
            tw.title = titles[sn.hwnd.Value()];
            SetTitle(tw);
        }
        tw.owner = sn.owner;
        tw.iconic = sn.iconic;
        RECT old = tw.rect;
        tw.rect = sn.rect;
        bool show = sn.visible && !sn.iconic;
        if (show && !SameRect(tw.rect, tw.x_rect)) {
            int w = std::max<int>(1, tw.rect.right - tw.rect.left), h = std::max<int>(1, tw.rect.bottom - tw.rect.top);
            SetSizeHints(tw, sn.style);
            XMoveResizeWindow(s.dpy, tw.xwin, tw.rect.left, tw.rect.top, static_cast<unsigned>(w),
                              static_cast<unsigned>(h));
            Remember(tw.xwin, tw.rect);
            tw.x_rect = tw.rect;
        }
        if (show && !SameRect(old, tw.rect))
            MarkDirty(tw.rect);
        if (tw.awaiting) {
            bool caught_up = tw.awaiting < 0 ? sn.iconic : !sn.iconic;
            if (caught_up || now - tw.awaiting_since > kAwaitMs)
                tw.awaiting = 0;
        }
        if (tw.awaiting) {
            // the window system has not yet followed the manager
        } else if (show && !tw.mapped) {
            XMapWindow(s.dpy, tw.xwin);
            tw.mapped = true;
            tw.x_iconic = false;
            MarkDirty(tw.rect);
        } else if (!show && (tw.mapped || (!sn.visible && tw.x_iconic))) {
            if (sn.visible && sn.iconic && WindowManagerRunning() && !tw.override) {
                XIconifyWindow(s.dpy, tw.xwin, s.screen);
            } else { // hidden (an icon of the manager's too)
                tw.x_iconic = false;
                XUnmapWindow(s.dpy, tw.xwin);
                if (!tw.override) { // withdrawn, as the window manager expects to be told
                    XEvent ev{};
                    ev.xunmap.type = UnmapNotify;
                    ev.xunmap.event = s.root;
                    ev.xunmap.window = tw.xwin;
                    XSendEvent(s.dpy, s.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
                }
            }
            tw.mapped = false;
        }
        if (tw.mapped)
            stack.push_back(tw.xwin);
    }
    for (auto it = s.windows.begin(); it != s.windows.end();) {
        if (!alive.count(it->first)) {
            DestroyXWindow(it->second);
            it = s.windows.erase(it);
        } else {
            ++it;
        }
    }
    // Owned windows (dialogs) are transient for their owner's X window, which
    // may have been made in the same pass, after them.
    for (const Snapshot &sn : tops) {
        auto it = s.windows.find(sn.hwnd.Value());
        if (it == s.windows.end() || it->second.owner_set)
            continue;
        it->second.owner_set = true;
        auto owner = s.windows.find(sn.owner.Value());
        if (sn.owner && owner != s.windows.end())
            XSetTransientForHint(s.dpy, it->second.xwin, owner->second.xwin);
    }
    const bool restacked = stack != s.stacked;
    if (stack.size() > 1 && restacked) // the manager hears of a change only
        XRestackWindows(s.dpy, stack.data(), static_cast<int>(stack.size()));
    s.stacked = stack;
    SyncOverlay(restacked);

    // Keyboard focus follows the active window.
    HWND active = GetActiveWindow();
    if (active != s.active) {
        auto it = s.windows.find(active.Value());
        if (it != s.windows.end() && it->second.mapped) {
            XSync(s.dpy, False);
            XWindowAttributes wa;
            if (XGetWindowAttributes(s.dpy, it->second.xwin, &wa) && wa.map_state == IsViewable) {
                XSetInputFocus(s.dpy, it->second.xwin, RevertToParent, CurrentTime);
                s.active = active;
            }
        } else {
            s.active = active;
        }
    }
    UpdateCursor();
    UpdateGrab();
}

// Puts the changed pixels into the X windows that show them.
void PushPixels() {
    X11State &s = St();
    std::lock_guard<std::mutex> lock(s.mu);
    if (!s.any_dirty || s.mirror.empty())
        return;
    RECT dirty = s.dirty;
    s.any_dirty = false;
    XImage *img = XCreateImage(s.dpy, s.visual, static_cast<unsigned>(s.depth), ZPixmap, 0,
                               reinterpret_cast<char *>(s.mirror.data()), static_cast<unsigned>(s.fb_w),
                               static_cast<unsigned>(s.fb_h), 32, s.fb_w * 4);
    if (!img)
        return;
    img->byte_order = LSBFirst; // the mirror holds host-order 0x00RRGGBB words
    RECT screen{0, 0, s.fb_w, s.fb_h};
    for (auto &[h, tw] : s.windows) {
        if (!tw.mapped)
            continue;
        RECT r, part;
        if (!Intersect(dirty, tw.rect, &r) || !Intersect(r, screen, &part))
            continue;
        XPutImage(s.dpy, tw.xwin, s.gc, img, part.left, part.top, part.left - tw.rect.left, part.top - tw.rect.top,
                  static_cast<unsigned>(part.right - part.left), static_cast<unsigned>(part.bottom - part.top));
    }
    PushOverlayPixels(img, dirty);
    img->data = nullptr; // the mirror is not Xlib's to free
    XDestroyImage(img);
}

// ---------------------------------------------------------------- X events

void OnConfigure(const XConfigureEvent &ev, TopWindow &tw) {
    X11State &s = St();
    if (tw.override || !tw.mapped || tw.iconic)
        return;
    int x = ev.x, y = ev.y;
    if (!ev.send_event) { // relative to the manager's frame perhaps: ask where it is
        Window child;
        if (!XTranslateCoordinates(s.dpy, tw.xwin, s.root, 0, 0, &x, &y, &child))
            return;
    }
    RECT r{x, y, x + ev.width, y + ev.height};
    if (WasRequested(tw.xwin, r))
        return; // what we asked for
    tw.x_rect = r;
    if (SameRect(r, tw.rect))
        return;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (r.left == tw.rect.left && r.top == tw.rect.top)
        flags |= SWP_NOMOVE;
    if (r.right - r.left == tw.rect.right - tw.rect.left && r.bottom - r.top == tw.rect.bottom - tw.rect.top)
        flags |= SWP_NOSIZE;
    // WM_WINDOWPOSCHANGED brings WM_MOVE and WM_SIZE; a window that keeps
    // another size is put back by the next look at the window system.
    SetWindowPos(tw.hwnd, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
}

void OnWmState(TopWindow &tw) {
    X11State &s = St();
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(s.dpy, tw.xwin, s.wm_state, 0, 2, False, s.wm_state, &type, &format, &n, &after, &data) !=
            Success ||
        !data) {
        return;
    }
    long state = (format == 32 && n >= 1) ? reinterpret_cast<long *>(data)[0] : WithdrawnState;
    XFree(data);
    if (state == IconicState && !tw.x_iconic) {
        tw.x_iconic = true;
        tw.mapped = false;
        if (!tw.iconic) {
            tw.awaiting = -1;
            tw.awaiting_since = NowMs();
            PostMessageA(tw.hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        }
    } else if (state == NormalState && tw.x_iconic) {
        tw.x_iconic = false;
        tw.mapped = true;
        if (tw.iconic) {
            tw.awaiting = 1;
            tw.awaiting_since = NowMs();
            PostMessageA(tw.hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        }
    }
}

void HandleEvents() {
    X11State &s = St();
    while (XPending(s.dpy)) {
        XEvent ev;
        XNextEvent(s.dpy, &ev);
        // Only the last of a run of pointer motions counts.
        if (ev.type == MotionNotify) {
            XEvent next;
            while (XCheckTypedWindowEvent(s.dpy, ev.xmotion.window, MotionNotify, &next))
                ev = next;
        }
        if (ClipboardOwnerEvent(ev) || ClipboardPropertyEvent(ev) || OverlayEvent(ev))
            continue;
        switch (ev.type) {
        case SelectionRequest:
            ClipboardSelectionRequest(ev.xselectionrequest);
            continue;
        case SelectionClear:
            ClipboardSelectionClear(ev.xselectionclear);
            continue;
        case MappingNotify:
            XRefreshKeyboardMapping(&ev.xmapping);
            continue;
        }
        TopWindow *tw = ByXWindow(ev.xany.window);
        if (!tw)
            continue;
        switch (ev.type) {
        case Expose:
            MarkDirty(RECT{tw->rect.left + ev.xexpose.x, tw->rect.top + ev.xexpose.y,
                           tw->rect.left + ev.xexpose.x + ev.xexpose.width,
                           tw->rect.top + ev.xexpose.y + ev.xexpose.height});
            break;
        case ConfigureNotify:
            OnConfigure(ev.xconfigure, *tw);
            break;
        case MapNotify:
            if (tw->hwnd == GetActiveWindow())
                s.active = HWND(); // give it the keyboard focus now that it can take it
            break;
        case PropertyNotify:
            if (ev.xproperty.atom == s.wm_state)
                OnWmState(*tw);
            break;
        case ClientMessage:
            if (ev.xclient.message_type == s.wm_protocols && static_cast<Atom>(ev.xclient.data.l[0]) == s.wm_delete)
                PostMessageA(tw->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); // the program decides on WM_CLOSE
            break;
        case ButtonPress:
        case ButtonRelease:
        case MotionNotify:
            HandlePointer(ev, *tw);
            break;
        case FocusIn:
            OnFocusIn(ev.xfocus, *tw);
            break;
        case FocusOut: {
            Window focus = 0;
            int revert;
            XGetInputFocus(s.dpy, &focus, &revert);
            if (!ByXWindow(focus))
                ReleaseKeys();
            break;
        }
        case KeyPress:
        case KeyRelease:
            HandleKey(ev.xkey, ev.type == KeyPress);
            break;
        }
    }
}

void PumpOwnQueue() {
    MSG m;
    while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

void WaitForWork() {
    X11State &s = St();
    pollfd fds[2] = {{ConnectionNumber(s.dpy), POLLIN, 0}, {s.wake[0], POLLIN, 0}};
    if (poll(fds, 2, kTickMs) > 0 && (fds[1].revents & POLLIN)) {
        char buf[64];
        while (read(s.wake[0], buf, sizeof buf) > 0) {
        }
    }
}

void Run() {
    X11State &s = St();
    ClipboardStart();
    while (!s.stop.load()) {
        int want_sync;
        {
            std::lock_guard<std::mutex> lock(s.mu);
            want_sync = s.sync_wanted;
        }
        SyncWindows();
        PushPixels();
        XSync(s.dpy, False); // what we asked is done and its events are queued
        HandleEvents();
        PumpOwnQueue();
        PushPixels(); // exposures
        if (want_sync)
            XSync(s.dpy, False);
        else
            XFlush(s.dpy);
        {
            std::lock_guard<std::mutex> lock(s.mu);
            ++s.cycles;
        }
        s.cv.notify_all();
        WaitForWork();
    }
    ClipboardStop();
    DestroyOverlay();
    for (auto &[h, tw] : s.windows)
        DestroyXWindow(tw);
    s.windows.clear();
    XSync(s.dpy, False);
    s.finished = true;
}

void X11Backend::Present(const RECT &dirty, const uint8_t *pixels, int stride) {
    X11State &s = St();
    {
        std::lock_guard<std::mutex> lock(s.mu);
        if (s.mirror.empty())
            return;
        for (LONG y = dirty.top; y < dirty.bottom && y < s.fb_h; ++y) {
            const uint8_t *src = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride) + dirty.left * 4;
            std::memcpy(&s.mirror[static_cast<size_t>(y) * s.fb_w + dirty.left], src,
                        static_cast<size_t>(std::min<LONG>(dirty.right, s.fb_w) - dirty.left) * 4);
        }
        s.dirty = s.any_dirty ? Union(s.dirty, dirty) : dirty;
        s.any_dirty = true;
    }
    Wake();
}

void X11Backend::Overlay(const RECT *rect) {
    WantOverlay(rect);
    Wake();
}

void X11Backend::Resized(int width, int height) {
    X11State &s = St();
    {
        std::lock_guard<std::mutex> lock(s.mu);
        s.fb_w = width;
        s.fb_h = height;
        s.mirror.assign(static_cast<size_t>(width) * height, 0x00FFFFFFu);
        s.dirty = RECT{0, 0, width, height};
        s.any_dirty = true;
    }
    Wake();
}

// Copies the whole framebuffer into the mirror.
void LoadMirror() {
    X11State &s = St();
    cairo_surface_t *fb = KstDisplaySurface();
    cairo_surface_flush(fb);
    int w = cairo_image_surface_get_width(fb), h = cairo_image_surface_get_height(fb);
    int stride = cairo_image_surface_get_stride(fb);
    const unsigned char *data = cairo_image_surface_get_data(fb);
    {
        std::lock_guard<std::mutex> lock(s.mu);
        s.fb_w = w;
        s.fb_h = h;
        s.mirror.assign(static_cast<size_t>(w) * h, 0x00FFFFFFu);
        for (int y = 0; y < h && data; ++y)
            std::memcpy(&s.mirror[static_cast<size_t>(y) * w], data + static_cast<size_t>(y) * stride,
                        static_cast<size_t>(w) * 4);
        s.dirty = RECT{0, 0, w, h};
        s.any_dirty = true;
    }
    cairo_surface_destroy(fb);
}

} // namespace

X11State &St() {
    static X11State *s = new X11State; // the thread may outlive static destructors
    return *s;
}

void MarkDirty(const RECT &r) {
    X11State &s = St();
    std::lock_guard<std::mutex> lock(s.mu);
    s.dirty = s.any_dirty ? Union(s.dirty, r) : r;
    s.any_dirty = true;
}

TopWindow *ByXWindow(Window xwin) {
    for (auto &[h, tw] : St().windows)
        if (tw.xwin == xwin)
            return &tw;
    return nullptr;
}

} // namespace kst::x11

using namespace kst::x11;

bool KstDisplayX11Start(const char *display_name) {
    X11State &s = St();
    if (s.dpy)
        return true;
    Display *dpy = XOpenDisplay(display_name);
    if (!dpy) {
        std::fprintf(stderr, "x11: cannot open display \"%s\"; staying headless\n",
                     display_name ? display_name : (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : ""));
        return false;
    }
    int screen = DefaultScreen(dpy);
    Visual *visual = DefaultVisual(dpy, screen);
    int depth = DefaultDepth(dpy, screen);
    if (depth != 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0x00FF00 ||
        visual->blue_mask != 0x0000FF) {
        std::fprintf(stderr, "x11: the display's default visual is not 24-bit true colour; staying headless\n");
        XCloseDisplay(dpy);
        return false;
    }
    if (pipe2(s.wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        XCloseDisplay(dpy);
        return false;
    }
    XSetErrorHandler(IgnoreXError);
    s.dpy = dpy;
    s.screen = screen;
    s.root = RootWindow(dpy, screen);
    s.visual = visual;
    s.depth = depth;
    s.gc = XCreateGC(dpy, s.root, 0, nullptr);
    s.wm_protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    s.wm_delete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    s.wm_state = XInternAtom(dpy, "WM_STATE", False);
    s.wm_change_state = XInternAtom(dpy, "WM_CHANGE_STATE", False);
    s.net_wm_name = XInternAtom(dpy, "_NET_WM_NAME", False);
    s.utf8_string = XInternAtom(dpy, "UTF8_STRING", False);
    s.clipboard = XInternAtom(dpy, "CLIPBOARD", False);
    s.targets = XInternAtom(dpy, "TARGETS", False);
    s.text = XInternAtom(dpy, "TEXT", False);
    s.incr = XInternAtom(dpy, "INCR", False);
    s.sel_property = XInternAtom(dpy, "KESTRANE_SELECTION", False);
    SetupKeyboard(dpy);
    s.windows.clear();
    s.requested.clear();
    s.stacked.clear();
    s.active = HWND();
    s.grabbed = 0;
    s.cursor_known = false;
    s.stop = false;
    s.finished = false;

    // The screen of the window system is the X screen.
    int w = DisplayWidth(dpy, screen), h = DisplayHeight(dpy, screen);
    if (w != KstDisplayWidth() || h != KstDisplayHeight())
        KstDisplayConfigure(w, h, KstDisplayDpi());
    LoadMirror();
    KstDisplaySetBackend(&g_backend);
    s.thread = std::thread(Run);
    static bool at_exit = false;
    if (!at_exit) { // the thread must not outlive the window system
        at_exit = true;
        std::atexit(KstDisplayX11Stop);
    }
    return true;
}

void KstDisplayX11Stop() {
    X11State &s = St();
    if (!s.dpy)
        return;
    KstDisplaySetBackend(nullptr); // no more Present calls
    s.stop = true;
    Wake();
    // The thread may still send here while it winds up (the clipboard
    // chain): answer until it is done.
    while (!s.finished.load()) {
        MSG m;
        PeekMessageA(&m, HWND(), kNoMessage, kNoMessage, PM_NOREMOVE);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (s.thread.joinable())
        s.thread.join();
    XFreeGC(s.dpy, s.gc);
    XCloseDisplay(s.dpy);
    s.dpy = nullptr;
    close(s.wake[0]);
    close(s.wake[1]);
    s.wake[0] = s.wake[1] = -1;
    std::lock_guard<std::mutex> lock(s.mu);
    s.mirror.clear();
    s.xids.clear();
    s.cv.notify_all();
}

bool KstDisplayX11Running() { return St().dpy != nullptr; }

bool KstDisplayX11Sync(int timeout_ms) {
    X11State &s = St();
    if (!s.dpy || std::this_thread::get_id() == s.thread.get_id())
        return false;
    std::unique_lock<std::mutex> lock(s.mu);
    ++s.sync_wanted;
    uint64_t until = s.cycles + 2; // one whole cycle begun after this call
    lock.unlock();
    Wake();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    bool ok = false;
    for (;;) {
        // Messages the backend's thread sends here (moves from the window
        // manager, the clipboard) are answered while waiting, as in
        // SendMessageA: a filter no message matches takes only those.
        MSG m;
        PeekMessageA(&m, HWND(), kNoMessage, kNoMessage, PM_NOREMOVE);
        lock.lock();
        if (s.cycles >= until || !s.dpy) {
            ok = s.dpy != nullptr;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        s.cv.wait_for(lock, std::chrono::milliseconds(5));
        lock.unlock();
    }
    --s.sync_wanted;
    return ok;
}

unsigned long KstDisplayX11WindowOf(HWND hwnd) {
    X11State &s = St();
    std::lock_guard<std::mutex> lock(s.mu);
    auto it = s.xids.find(hwnd.Value());
    return it == s.xids.end() ? 0 : it->second;
}

const char *KstDisplayStart() {
    const char *display = std::getenv("DISPLAY");
    const char *choice = std::getenv("KESTRANE_DISPLAY");
    if (display && *display && !(choice && std::strcmp(choice, "headless") == 0))
        KstDisplayX11Start(nullptr);
    return KstDisplayBackendName();
}
