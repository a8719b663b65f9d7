// The X11 backend under Xvfb: windows shown on the X server, input sent
// through it by xdotool, screenshots taken from it with xwd, the clipboard
// exchanged with xclip, and what a window manager does, done by the test's
// own X connection as a window manager would.
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/x11/tests/x11_fixture.h"
#include "platform/base/atom.h"
#include "platform/kernel/module.h"
#include "platform/user/cursor_image.h"
#include "platform/testkit/screenshot.h"
#include "platform/testkit/testkit.h"

#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

namespace {

// How long a window manager may take to start on a loaded machine.
constexpr int kWindowManagerStartSeconds = 20;
// How long an event the X server owes may take to arrive.
constexpr int kEventWaitSeconds = 20;

using namespace x11test;

// Waits for the last exposure of a series on a window the connection asked
// exposures of, for a time no loaded machine needs.
bool WaitForExposure(Display *d, Window w) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kEventWaitSeconds);
    while (std::chrono::steady_clock::now() < until) {
        XEvent ev;
        while (XCheckTypedWindowEvent(d, w, Expose, &ev))
            if (ev.xexpose.count == 0)
                return true;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 100);
    }
    return false;
}

TEST_F(X11Test, KeysAndMouseFromTheXServerReachTheWindows) {
    OpenPad();
    POINT p{20, 12};
    ClientToScreen(field_, &p);
    ASSERT_EQ(Run("xdotool mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1"), 0);
    ASSERT_TRUE(PumpUntil([] { return g_seen.clicks == 1; }));
    EXPECT_EQ(g_seen.last_click.x, 20);
    EXPECT_EQ(g_seen.last_click.y, 12);
    EXPECT_EQ(GetFocus(), field_);

    ASSERT_EQ(Run("xdotool type --delay 5 'Hello, World!'"), 0);
    ASSERT_TRUE(PumpUntil([] { return g_seen.typed == "Hello, World!"; })) << g_seen.typed;
    ASSERT_EQ(Run("xdotool key BackSpace"), 0);
    ASSERT_TRUE(PumpUntil([] { return g_seen.typed == "Hello, World"; })) << g_seen.typed;
    // A character no key of the US layout types arrives in code page 1252.
    // Two spare key codes get them, as another keyboard layout would have.
    int min_code, max_code;
    XDisplayKeycodes(wm_, &min_code, &max_code);
    KeySym extra[] = {XK_eacute, XK_EuroSign};
    int bound = 0;
    for (int code = max_code; code >= min_code && bound < 2; --code) {
        int per;
        KeySym *syms = XGetKeyboardMapping(wm_, static_cast<KeyCode>(code), 1, &per);
        bool spare = true;
        for (int i = 0; i < per; ++i)
            spare &= syms[i] == 0;
        XFree(syms);
        if (spare)
            XChangeKeyboardMapping(wm_, code, 1, &extra[bound++], 1);
    }
    ASSERT_EQ(bound, 2);
    XSync(wm_, False);
    // xdotool reads the text in the locale's encoding, and a fresh system's
    // POSIX locale has no multi-byte characters.
    ASSERT_EQ(Run("LC_ALL=C.UTF-8 xdotool type --delay 5 '\xc3\xa9\xe2\x82\xac'"), 0);
    ASSERT_TRUE(PumpUntil([] { return g_seen.typed == "Hello, World\xe9\x80"; })) << g_seen.typed;
    char text[64];
    GetWindowTextA(field_, text, sizeof text);
    EXPECT_STREQ(text, "Hello, World\xe9\x80");

    // Key state follows the X keyboard.
    ASSERT_EQ(Run("xdotool keydown shift"), 0);
    ASSERT_TRUE(PumpUntil([] { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }));
    ASSERT_EQ(Run("xdotool keyup shift"), 0);
    ASSERT_TRUE(PumpUntil([] { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) == 0; }));
    // A key held while the focus leaves for another client is let go.
    ASSERT_EQ(Run("xdotool keydown ctrl"), 0);
    ASSERT_TRUE(PumpUntil([] { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }));
    XSetInputFocus(wm_, DefaultRootWindow(wm_), RevertToParent, CurrentTime);
    XFlush(wm_);
    ASSERT_TRUE(PumpUntil([] { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) == 0; }));
    ASSERT_EQ(Run("xdotool keyup ctrl"), 0);
    XSetInputFocus(wm_, xwin_, RevertToParent, CurrentTime);
    XFlush(wm_);

    ASSERT_EQ(Run("xdotool click --repeat 2 --delay 40 1"), 0);
    ASSERT_TRUE(PumpUntil([] { return g_seen.double_clicks == 1; }));
    ASSERT_EQ(Run("xdotool click 4 click 4 click 5"), 0);
    ASSERT_TRUE(PumpUntil([] { return g_seen.wheel == 120; })) << g_seen.wheel;

    // A window with the mouse captured hears of it outside its X window.
    SetCapture(field_);
    ASSERT_TRUE(KstDisplayX11Sync(2000));
    ASSERT_EQ(Run("xdotool mousemove 700 500"), 0);
    POINT origin{0, 0};
    ClientToScreen(field_, &origin);
    ASSERT_TRUE(PumpUntil([&] { return g_seen.last_move.x == 700 - origin.x && g_seen.last_move.y == 500 - origin.y; }))
        << g_seen.last_move.x << "," << g_seen.last_move.y;
    ReleaseCapture();
}

TEST_F(X11Test, FocusFromTheWindowManagerActivatesAnEnabledWindow) {
    OpenPad();
    // Owned by the pad, as a dialog is: transient for its X window.
    HWND other = CreateWindowExA(0, "KstX11TestTop", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 420, 300, 240, 160,
                                 top_, HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(other);
    auto x_focus = [&] {
        Window w = 0;
        int revert;
        XGetInputFocus(wm_, &w, &revert);
        return w;
    };
    ASSERT_TRUE(PumpUntil([&] { return KstDisplayX11WindowOf(other) && x_focus() == KstDisplayX11WindowOf(other); }));
    EXPECT_EQ(GetActiveWindow(), other);
    Window transient_for = 0;
    EXPECT_TRUE(XGetTransientForHint(wm_, KstDisplayX11WindowOf(other), &transient_for));
    EXPECT_EQ(transient_for, xwin_);
    auto kind = [&](Window w) {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char *data = nullptr;
        std::string name;
        if (XGetWindowProperty(wm_, w, XInternAtom(wm_, "_NET_WM_WINDOW_TYPE", False), 0, 1, False, XA_ATOM, &type,
                               &format, &n, &after, &data) == Success &&
            data && n == 1) {
            char *s = XGetAtomName(wm_, reinterpret_cast<Atom *>(data)[0]);
            name = s ? s : "";
            if (s)
                XFree(s);
        }
        if (data)
            XFree(data);
        return name;
    };
    EXPECT_EQ(kind(KstDisplayX11WindowOf(other)), "_NET_WM_WINDOW_TYPE_DIALOG");
    EXPECT_EQ(kind(xwin_), "_NET_WM_WINDOW_TYPE_NORMAL");

    // The X stacking order is the window system's z-order.
    auto above = [&](Window upper, Window lower) {
        Window root, parent, *children = nullptr;
        unsigned int n = 0;
        int at_upper = -1, at_lower = -1;
        if (XQueryTree(wm_, DefaultRootWindow(wm_), &root, &parent, &children, &n)) {
            for (unsigned int i = 0; i < n; ++i) { // bottom first
                if (children[i] == upper)
                    at_upper = static_cast<int>(i);
                if (children[i] == lower)
                    at_lower = static_cast<int>(i);
            }
            XFree(children);
        }
        return at_upper > at_lower && at_lower >= 0;
    };
    EXPECT_TRUE(PumpUntil([&] { return above(KstDisplayX11WindowOf(other), xwin_); }));

    XSetInputFocus(wm_, xwin_, RevertToParent, CurrentTime);
    XFlush(wm_);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == top_; }));
    HWND order_probe = CreateWindowExA(0, "KstX11TestTop", "Probe", WS_POPUP | WS_CAPTION | WS_VISIBLE, 500, 60, 100,
                                       80, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] { return KstDisplayX11WindowOf(order_probe) && above(KstDisplayX11WindowOf(order_probe), xwin_); }));
    BringWindowToTop(top_);
    EXPECT_TRUE(PumpUntil([&] { return above(xwin_, KstDisplayX11WindowOf(order_probe)); }));
    DestroyWindow(order_probe);
    SetActiveWindow(top_);

    // A disabled window (a modal dialog's owner) is not activated: the focus
    // goes back to the active window.
    SetActiveWindow(other);
    EnableWindow(top_, FALSE);
    ASSERT_TRUE(PumpUntil([&] { return x_focus() == KstDisplayX11WindowOf(other); }));
    XSetInputFocus(wm_, xwin_, RevertToParent, CurrentTime);
    XFlush(wm_);
    ASSERT_TRUE(PumpUntil([&] { return x_focus() == KstDisplayX11WindowOf(other); }));
    EXPECT_EQ(GetActiveWindow(), other);
    EnableWindow(top_, TRUE);
    DestroyWindow(other);
}

TEST_F(X11Test, TheXServerShowsTheWindowsOwnPixels) {
    OpenPad();
    SetFocus(field_); // the caret shows too
    SetWindowTextA(field_, "shown");
    InvalidateRect(field_, nullptr, TRUE);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(KstDisplayX11Sync(2000));
    // Another client's window covers it for a moment: the exposure is
    // painted again.
    // The test's connection hears the exposure too; once it has, the server
    // has sent it to the backend, and a whole cycle of the backend after that
    // has read it and painted.
    XSelectInput(wm_, xwin_, ExposureMask);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = BlackPixel(wm_, DefaultScreen(wm_));
    Window cover = XCreateWindow(wm_, DefaultRootWindow(wm_), 0, 0, 500, 400, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(wm_, cover);
    XSync(wm_, False);
    XDestroyWindow(wm_, cover);
    XSync(wm_, False);
    ASSERT_TRUE(WaitForExposure(wm_, xwin_)) << "the X server sent no exposure when the cover went";
    XSelectInput(wm_, xwin_, NoEventMask);
    ASSERT_TRUE(KstDisplayX11Sync(2000));
    std::string dir = testkit::TempDir();
    char cmd[512];
    std::snprintf(cmd, sizeof cmd, "xwd -silent -id 0x%lx | xwdtopnm 2>/dev/null | pnmtopng > '%s/x.png'", xwin_,
                  dir.c_str());
    ASSERT_EQ(Run(cmd), 0);
    ASSERT_TRUE(testkit::Screenshot(top_, dir + "/own.png"));
    int xw, xh, ow, oh;
    std::vector<uint32_t> xp, op;
    ASSERT_TRUE(testkit::ReadPng(dir + "/x.png", &xw, &xh, &xp));
    ASSERT_TRUE(testkit::ReadPng(dir + "/own.png", &ow, &oh, &op));
    ASSERT_EQ(xw, ow);
    ASSERT_EQ(xh, oh);
    size_t differ = 0;
    for (size_t i = 0; i < xp.size(); ++i)
        differ += (xp[i] & 0xFFFFFF) != (op[i] & 0xFFFFFF);
    EXPECT_EQ(differ, 0u);
    // Not a blank window: the painted rectangle is there.
    EXPECT_EQ(xp[static_cast<size_t>(GetSystemMetrics(SM_CYCAPTION) + 80) * xw + 60] & 0xFFFFFF, 0x1E78C8u);
}

// The overlay: pixels drawn on the desktop's own context, where no window
// of the program lies, are shown by an override-redirect window on top of
// every other, which follows the overlay rectangle and goes with it.
TEST_F(X11Test, TheOverlayShowsTheDesktopsPixelsOnTop) {
    OpenPad();
    testkit::PumpUntilIdle();
    const RECT r{700, 500, 760, 530};
    HDC screen = GetDC(GetDesktopWindow());
    HBRUSH red = CreateSolidBrush(RGB(200, 20, 30));
    FillRect(screen, &r, red);
    KstDisplaySetOverlay(&r);
    ASSERT_TRUE(KstDisplayX11Sync(2000));
    const Window overlay = KstDisplayX11OverlayWindow();
    ASSERT_NE(overlay, 0ul);
    XWindowAttributes wa{};
    ASSERT_TRUE(XGetWindowAttributes(wm_, overlay, &wa));
    EXPECT_TRUE(wa.override_redirect);
    EXPECT_EQ(wa.map_state, IsViewable);
    EXPECT_EQ(wa.x, 700);
    EXPECT_EQ(wa.y, 500);
    EXPECT_EQ(wa.width, 60);
    EXPECT_EQ(wa.height, 30);
    // Above every other window of the screen.
    Window root_back, parent;
    Window *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(wm_, DefaultRootWindow(wm_), &root_back, &parent, &children, &count));
    ASSERT_GT(count, 0u);
    EXPECT_EQ(children[count - 1], overlay);
    XFree(children);
    XImage *img = XGetImage(wm_, overlay, 10, 10, 1, 1, AllPlanes, ZPixmap);
    ASSERT_TRUE(img);
    EXPECT_EQ(XGetPixel(img, 0, 0) & 0xFFFFFF, 0xC8141Eul);
    XDestroyImage(img);
    // It follows the rectangle, and is gone with it.
    const RECT moved{710, 505, 770, 535};
    FillRect(screen, &moved, red);
    KstDisplaySetOverlay(&moved);
    ASSERT_TRUE(KstDisplayX11Sync(2000));
    ASSERT_TRUE(XGetWindowAttributes(wm_, overlay, &wa));
    EXPECT_EQ(wa.x, 710);
    EXPECT_EQ(wa.y, 505);
    KstDisplaySetOverlay(nullptr);
    ASSERT_TRUE(KstDisplayX11Sync(2000));
    EXPECT_EQ(KstDisplayX11OverlayWindow(), 0ul);
    ASSERT_TRUE(XGetWindowAttributes(wm_, overlay, &wa));
    EXPECT_NE(wa.map_state, IsViewable);
    DeleteObject(red);
    ReleaseDC(GetDesktopWindow(), screen);
}

TEST_F(X11Test, ClipboardTextGoesToAndComesFromOtherClients) {
    OpenPad();
    const char ansi[] = "Gr\xfc\xdf"
                        "e \x80"
                        "5\r\nzwei";
    ASSERT_TRUE(OpenClipboard(top_));
    EmptyClipboard();
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, sizeof ansi);
    std::memcpy(GlobalLock(g), ansi, sizeof ansi);
    GlobalUnlock(g);
    SetClipboardData(CF_TEXT, HANDLE::FromValue(g.Value()));
    CloseClipboard();
    ASSERT_TRUE(PumpUntil([&] { return XGetSelectionOwner(wm_, XInternAtom(wm_, "CLIPBOARD", False)) != 0; }));
    std::string out = testkit::TempDir() + "/paste.txt";
    ASSERT_EQ(Run("xclip -selection clipboard -o > '" + out + "'"), 0);
    std::ifstream in(out, std::ios::binary);
    std::string pasted((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(pasted, "Gr\xc3\xbc\xc3\x9f"
                      "e \xe2\x82\xac"
                      "5\nzwei");

    ASSERT_EQ(Run("printf '\xc3\x87"
                  "a co\xc3\xbbte 3 \xe2\x82\xac\\nok' | xclip -selection clipboard -i >/dev/null 2>&1"),
              0);
    ASSERT_TRUE(PumpUntil([&] { return GetClipboardOwner() != top_ && IsClipboardFormatAvailable(CF_TEXT); }));
    ASSERT_TRUE(OpenClipboard(top_));
    HANDLE h = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(h);
    std::string got(static_cast<const char *>(GlobalLock(HGLOBAL::FromValue(h.Value()))));
    GlobalUnlock(HGLOBAL::FromValue(h.Value()));
    CloseClipboard();
    EXPECT_EQ(got, "\xc7"
                   "a co\xfbte 3 \x80\r\nok");

    // A text too large for one piece comes in increments.
    std::string big_file = testkit::TempDir() + "/big.txt", big, want;
    for (int i = 0; big.size() < (3u << 20); ++i) {
        std::string line = "line " + std::to_string(i) + " \xc3\xa9t\xc3\xa9";
        big += line + "\n";
        want += "line " + std::to_string(i) + " \xe9t\xe9\r\n";
    }
    ASSERT_TRUE(testkit::WriteFile(big_file, big));
    ASSERT_TRUE(OpenClipboard(top_)); // so that the promise of the new text shows as a change of owner
    EmptyClipboard();
    CloseClipboard();
    ASSERT_EQ(Run("xclip -selection clipboard -i '" + big_file + "' >/dev/null 2>&1"), 0);
    ASSERT_TRUE(PumpUntil([&] { return GetClipboardOwner() != top_ && GetClipboardOwner(); }));
    ASSERT_TRUE(OpenClipboard(top_));
    h = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(h);
    got.assign(static_cast<const char *>(GlobalLock(HGLOBAL::FromValue(h.Value()))));
    GlobalUnlock(HGLOBAL::FromValue(h.Value()));
    CloseClipboard();
    EXPECT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want);

    // A large text of the program goes to the other client in increments.
    std::string large_ansi, large_utf8;
    for (int i = 0; large_ansi.size() < (1u << 20); ++i) {
        large_ansi += "Zeile " + std::to_string(i) +
                      " gr\xfc\xdf"
                      "e\r\n";
        large_utf8 += "Zeile " + std::to_string(i) +
                      " gr\xc3\xbc\xc3\x9f"
                      "e\n";
    }
    ASSERT_TRUE(OpenClipboard(top_));
    EmptyClipboard();
    HGLOBAL lg = GlobalAlloc(GMEM_MOVEABLE, large_ansi.size() + 1);
    std::memcpy(GlobalLock(lg), large_ansi.c_str(), large_ansi.size() + 1);
    GlobalUnlock(lg);
    SetClipboardData(CF_TEXT, HANDLE::FromValue(lg.Value()));
    CloseClipboard();
    ASSERT_EQ(RunWhilePumping("xclip -selection clipboard -o > '" + out + "'"), 0);
    std::ifstream in3(out, std::ios::binary);
    pasted.assign((std::istreambuf_iterator<char>(in3)), std::istreambuf_iterator<char>());
    EXPECT_EQ(pasted.size(), large_utf8.size());
    EXPECT_TRUE(pasted == large_utf8);

    // Text promised by the program is rendered when another client asks.
    ASSERT_TRUE(OpenClipboard(top_));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, HANDLE());
    CloseClipboard();
    ASSERT_TRUE(PumpUntil([&] {
        return XGetSelectionOwner(wm_, XInternAtom(wm_, "CLIPBOARD", False)) != 0 && GetClipboardOwner() == top_;
    }));
    ASSERT_EQ(RunWhilePumping("xclip -selection clipboard -o > '" + out + "'"), 0);
    std::ifstream in2(out, std::ios::binary);
    pasted.assign((std::istreambuf_iterator<char>(in2)), std::istreambuf_iterator<char>());
    EXPECT_EQ(pasted, "rendered \xc3\xa0 la demande\n");
}

namespace {
std::string ReadBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

// A registered format goes to other clients as a target of its own name,
// its block's bytes as they are (in increments when large), and comes back
// from them promised beside the text; a target named like no format of
// this process registers nothing.
TEST_F(X11Test, RegisteredFormatsGoToAndComeFromOtherClients) {
    OpenPad();
    const UINT format = RegisterClipboardFormatA("KstTest.Objects");
    ASSERT_GE(format, 0xC000u);
    auto put = [&](const std::string &bytes) {
        ASSERT_TRUE(OpenClipboard(top_));
        EmptyClipboard();
        HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(g), bytes.data(), bytes.size());
        GlobalUnlock(g);
        SetClipboardData(format, HANDLE::FromValue(g.Value()));
        CloseClipboard();
    };
    const std::string small("FS\0\x01\xff\x80 two objects\0", 20);
    put(small);
    ASSERT_TRUE(PumpUntil([&] { return XGetSelectionOwner(wm_, XInternAtom(wm_, "CLIPBOARD", False)) != 0; }));
    const std::string out = testkit::TempDir() + "/block.bin";
    ASSERT_EQ(RunWhilePumping("xclip -selection clipboard -t TARGETS -o > '" + out + "'"), 0);
    const std::string targets = ReadBytes(out);
    EXPECT_NE(targets.find("KstTest.Objects"), std::string::npos) << targets;
    EXPECT_EQ(targets.find("UTF8_STRING"), std::string::npos) << "no text on the clipboard: " << targets;
    ASSERT_EQ(RunWhilePumping("xclip -selection clipboard -t KstTest.Objects -o > '" + out + "'"), 0);
    EXPECT_EQ(ReadBytes(out), small);

    std::string large;
    for (int i = 0; large.size() < (700u << 10); ++i)
        large += std::string("object ") + std::to_string(i) + '\0' + char(i & 0xFF);
    put(large);
    ASSERT_EQ(RunWhilePumping("xclip -selection clipboard -t KstTest.Objects -o > '" + out + "'"), 0);
    const std::string given = ReadBytes(out);
    EXPECT_EQ(given.size(), large.size());
    EXPECT_TRUE(given == large);

    // From another client: the block is promised and fetched when asked.
    const std::string in = testkit::TempDir() + "/in.bin";
    const std::string theirs("\x10\0\0\x80their objects\xfe", 18);
    ASSERT_TRUE(testkit::WriteFile(in, theirs));
    ASSERT_EQ(Run("xclip -selection clipboard -t KstTest.Objects -i '" + in + "' >/dev/null 2>&1"), 0);
    ASSERT_TRUE(PumpUntil([&] { return GetClipboardOwner() != top_ && IsClipboardFormatAvailable(format); }));
    ASSERT_TRUE(OpenClipboard(top_));
    HANDLE h = GetClipboardData(format);
    ASSERT_TRUE(h);
    HGLOBAL g = HGLOBAL::FromValue(h.Value());
    std::string got(static_cast<const char *>(GlobalLock(g)), GlobalSize(g));
    GlobalUnlock(g);
    CloseClipboard();
    EXPECT_EQ(got, theirs);

    ASSERT_TRUE(OpenClipboard(top_)); // so that the next promise shows as a change of owner
    EmptyClipboard();
    CloseClipboard();
    ASSERT_EQ(Run("xclip -selection clipboard -t KstTest.NeverRegistered -i '" + in + "' >/dev/null 2>&1"), 0);
    ASSERT_TRUE(PumpUntil([&] { return GetClipboardOwner() != top_ && GetClipboardOwner(); }));
    EXPECT_EQ(GlobalFindAtomA("KstTest.NeverRegistered"), 0);
    EXPECT_FALSE(IsClipboardFormatAvailable(format));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(X11Test, WindowManagerMovesSizesMinimisesAndCloses) {
    OpenPad();
    // Moved and sized from outside: the window hears of it and stands there.
    ASSERT_EQ(Run("xdotool windowmove " + std::to_string(xwin_) + " 200 150"), 0);
    ASSERT_TRUE(PumpUntil([&] {
        RECT r;
        GetWindowRect(top_, &r);
        return r.left == 200 && r.top == 150;
    }));
    EXPECT_GE(g_seen.moves, 1);
    POINT origin{0, 0};
    ClientToScreen(top_, &origin);
    EXPECT_EQ(g_seen.moved_to.x, origin.x);
    EXPECT_EQ(g_seen.moved_to.y, origin.y);
    ASSERT_EQ(Run("xdotool windowsize " + std::to_string(xwin_) + " 400 300"), 0);
    ASSERT_TRUE(PumpUntil([&] {
        RECT r;
        GetWindowRect(top_, &r);
        return r.right - r.left == 400 && r.bottom - r.top == 300;
    }));
    RECT client;
    GetClientRect(top_, &client);
    EXPECT_EQ(g_seen.size_w, client.right);
    EXPECT_EQ(g_seen.size_h, client.bottom);

    // Moved by the program: the X window follows; and moved by the manager
    // back where the program had it before, the window follows that.
    auto x_at = [&](int x, int y) {
        int rx, ry;
        Window child;
        return XTranslateCoordinates(wm_, xwin_, DefaultRootWindow(wm_), 0, 0, &rx, &ry, &child) && rx == x && ry == y;
    };
    MoveWindow(top_, 60, 70, 400, 300, TRUE);
    ASSERT_TRUE(PumpUntil([&] { return x_at(60, 70); }));
    MoveWindow(top_, 90, 95, 400, 300, TRUE);
    ASSERT_TRUE(PumpUntil([&] { return x_at(90, 95); }));
    ASSERT_EQ(Run("xdotool windowmove " + std::to_string(xwin_) + " 60 70"), 0);
    ASSERT_TRUE(PumpUntil([&] {
        RECT r;
        GetWindowRect(top_, &r);
        return r.left == 60 && r.top == 70;
    }));

    // Minimised by the manager (WM_STATE iconic), restored by the program.
    Atom wm_state = XInternAtom(wm_, "WM_STATE", False);
    long iconic[2] = {IconicState, 0};
    XChangeProperty(wm_, xwin_, wm_state, wm_state, 32, PropModeReplace, reinterpret_cast<unsigned char *>(iconic), 2);
    XFlush(wm_);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(top_) != FALSE; }));
    EXPECT_EQ(g_seen.minimise_commands, 1);
    ShowWindow(top_, SW_RESTORE);
    long normal[2] = {NormalState, 0};
    XChangeProperty(wm_, xwin_, wm_state, wm_state, 32, PropModeReplace, reinterpret_cast<unsigned char *>(normal), 2);
    XFlush(wm_);
    ASSERT_TRUE(PumpUntil([&] { return !IsIconic(top_) && Viewable(xwin_); }));

    // Closed from the manager: WM_CLOSE, and the program decides.
    auto close = [&] {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = xwin_;
        ev.xclient.message_type = XInternAtom(wm_, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = static_cast<long>(XInternAtom(wm_, "WM_DELETE_WINDOW", False));
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(wm_, xwin_, False, NoEventMask, &ev);
        XFlush(wm_);
    };
    close();
    ASSERT_TRUE(PumpUntil([] { return g_seen.closes == 1; }));
    EXPECT_TRUE(IsWindow(top_));
    EXPECT_TRUE(Viewable(xwin_));
    g_seen.allow_close = true;
    close();
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(top_) && KstDisplayX11WindowOf(top_) == 0; }));
    EXPECT_EQ(g_seen.closes, 2);
}

// The cursor the X server shows, as pixels (empty: none could be read).
std::vector<unsigned long> ShownCursor(Display *d) {
    std::vector<unsigned long> px;
    XFixesCursorImage *img = XFixesGetCursorImage(d);
    if (!img)
        return px;
    px.assign(img->pixels, img->pixels + static_cast<size_t>(img->width) * img->height);
    px.push_back(static_cast<unsigned long>(img->xhot) << 16 | img->yhot);
    XFree(img);
    return px;
}

TEST_F(X11Test, TheWindowsCursorShows) {
    int event_base, error_base;
    if (!XFixesQueryExtension(wm_, &event_base, &error_base))
        GTEST_SKIP() << "the X server has no XFIXES extension to read the cursor with";
    OpenPad();
    WNDCLASSA wc{};
    wc.lpfnWndProc = TopProc;
    wc.lpszClassName = "KstX11TestCross";
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_CROSS);
    RegisterClassA(&wc);
    HWND cross = CreateWindowExA(0, "KstX11TestCross", "Cross", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 420, 300, 200, 150,
                                 HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(cross);
    ASSERT_TRUE(PumpUntil([&] { return KstDisplayX11WindowOf(cross) != 0; }));

    // What the X server shows for its own arrow and cross-hair cursors.
    auto reference = [&](unsigned int shape) {
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.cursor = XCreateFontCursor(wm_, shape);
        Window w = XCreateWindow(wm_, DefaultRootWindow(wm_), 700, 520, 40, 40, 0, CopyFromParent, InputOnly,
                                 CopyFromParent, CWOverrideRedirect | CWCursor, &a);
        XMapRaised(wm_, w);
        XWarpPointer(wm_, 0, DefaultRootWindow(wm_), 0, 0, 0, 0, 720, 540);
        XSync(wm_, False);
        std::vector<unsigned long> px = ShownCursor(wm_);
        XDestroyWindow(wm_, w);
        XFreeCursor(wm_, a.cursor);
        XSync(wm_, False);
        return px;
    };
    std::vector<unsigned long> arrow = reference(XC_left_ptr), crosshair = reference(XC_crosshair);
    ASSERT_FALSE(arrow.empty());
    ASSERT_NE(arrow, crosshair);

    auto over = [&](HWND h) {
        POINT p{30, 30};
        ClientToScreen(h, &p);
        XWarpPointer(wm_, 0, DefaultRootWindow(wm_), 0, 0, 0, 0, p.x, p.y);
        XFlush(wm_);
    };
    over(cross);
    EXPECT_TRUE(PumpUntil([&] { return ShownCursor(wm_) == crosshair; }));
    over(top_);
    EXPECT_TRUE(PumpUntil([&] { return ShownCursor(wm_) == arrow; }));
    // Hidden: nothing shows.
    ShowCursor(FALSE);
    EXPECT_TRUE(PumpUntil([&] {
        std::vector<unsigned long> px = ShownCursor(wm_);
        px.pop_back(); // the hot spot
        for (unsigned long p : px)
            if (p >> 24)
                return false;
        return !px.empty();
    }));
    ShowCursor(TRUE);
    DestroyWindow(cross);
}

TEST_F(X11Test, AModuleCursorShowsItsPicture) {
    int event_base, error_base;
    if (!XFixesQueryExtension(wm_, &event_base, &error_base))
        GTEST_SKIP() << "the X server has no XFIXES extension to read the cursor with";
    ASSERT_TRUE(testkit::CopyFromBuild("restesten.res"));
    HMODULE module = LoadLibraryA("RESTESTEN.DLL");
    ASSERT_TRUE(module);
    constexpr UINT kBoxCursor = 40; // IDC_BOX of the resource test module
    HCURSOR box = LoadCursorA(module, MAKEINTRESOURCEA(kBoxCursor));
    kst::res::CursorImage img;
    ASSERT_TRUE(KstUserGetCursorImage(box, &img));
    // An id the module lacks keeps a handle of its own, drawn as the arrow.
    HCURSOR missing = LoadCursorA(module, MAKEINTRESOURCEA(kBoxCursor + 500));
    EXPECT_TRUE(missing);
    EXPECT_FALSE(KstUserGetCursorImage(missing, nullptr));

    OpenPad();
    WNDCLASSA wc{};
    wc.lpfnWndProc = TopProc;
    wc.lpszClassName = "KstX11TestBox";
    wc.hCursor = box;
    RegisterClassA(&wc);
    HWND boxed = CreateWindowExA(0, "KstX11TestBox", "Box", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 420, 300, 200, 150,
                                 HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(boxed);
    ASSERT_TRUE(PumpUntil([&] { return KstDisplayX11WindowOf(boxed) != 0; }));
    std::vector<unsigned long> expected(img.argb.begin(), img.argb.end());
    expected.push_back(static_cast<unsigned long>(img.hot_x) << 16 | static_cast<unsigned long>(img.hot_y));
    POINT p{30, 30};
    ClientToScreen(boxed, &p);
    XWarpPointer(wm_, 0, DefaultRootWindow(wm_), 0, 0, 0, 0, p.x, p.y);
    XFlush(wm_);
    // The pixels come as longs, sign-extended beyond their 32 bits.
    auto shown = [&] {
        std::vector<unsigned long> px = ShownCursor(wm_);
        for (unsigned long &p : px)
            p &= 0xFFFFFFFFul;
        return px;
    };
    EXPECT_TRUE(PumpUntil([&] { return shown() == expected; }));
    DestroyWindow(boxed);
    FreeLibrary(module);
}

// Under a real (reparenting) window manager.
class X11ManagedTest : public X11Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::RequireProgram("twm", "twm"));
        X11Test::SetUp();
        if (HasFatalFailure())
            return;
        StartWindowManager();
    }

    // Starts twm and waits until it has framed a window of the test's own:
    // only then has it read its settings and fonts and taken the screen. A
    // manager that exits on the way fails the set-up with what it said.
    void StartWindowManager() {
        const std::string log = testkit::TempDir() + "/twm.log";
        twm_ = fork();
        if (twm_ == 0) {
            int null = open("/dev/null", O_WRONLY);
            int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(null, 1);
            dup2(err >= 0 ? err : null, 2);
            execlp("twm", "twm", static_cast<char *>(nullptr));
            _exit(127);
        }
        ASSERT_GT(twm_, 0);
        // Placed by its program, so that the manager frames it without
        // asking the user where.
        Window probe = XCreateSimpleWindow(wm_, DefaultRootWindow(wm_), 5, 5, 20, 20, 0, 0, 0);
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = hints.y = 5;
        hints.width = hints.height = 20;
        XSetWMNormalHints(wm_, probe, &hints);
        XMapWindow(wm_, probe);
        XFlush(wm_);
        auto framed = [&] {
            Window root, parent, *children = nullptr;
            unsigned int n;
            if (!XQueryTree(wm_, probe, &root, &parent, &children, &n))
                return false;
            if (children)
                XFree(children);
            return parent != root;
        };
        std::string died;
        bool ready = false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kWindowManagerStartSeconds);
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(twm_, &status, WNOHANG) == twm_) {
                twm_ = -1;
                died = WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                         : "was killed by signal " + std::to_string(WTERMSIG(status));
                break;
            }
            if (framed()) {
                ready = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        XDestroyWindow(wm_, probe);
        XSync(wm_, False);
        std::ifstream in(log);
        std::stringstream said;
        said << in.rdbuf();
        ASSERT_TRUE(died.empty()) << "the window manager twm " << died << " at start; it said:\n" << said.str();
        ASSERT_TRUE(ready) << "the window manager twm did not frame a window within " << kWindowManagerStartSeconds
                           << " s; it said:\n"
                           << said.str();
    }

    void TearDown() override {
        if (twm_ > 0) {
            kill(twm_, SIGTERM);
            waitpid(twm_, nullptr, 0);
        }
        X11Test::TearDown();
    }
    long WmState() {
        Atom wm_state = XInternAtom(wm_, "WM_STATE", False), type;
        int format;
        unsigned long n, after;
        unsigned char *data = nullptr;
        long state = -1;
        if (XGetWindowProperty(wm_, xwin_, wm_state, 0, 2, False, wm_state, &type, &format, &n, &after, &data) ==
                Success &&
            data && n >= 1)
            state = reinterpret_cast<long *>(data)[0];
        if (data)
            XFree(data);
        return state;
    }
    POINT XPos() {
        int x = -1, y = -1;
        Window child;
        XTranslateCoordinates(wm_, xwin_, DefaultRootWindow(wm_), 0, 0, &x, &y, &child);
        return POINT{x, y};
    }
    pid_t twm_ = -1;
};

TEST_F(X11ManagedTest, TheWindowManagerFramesMovesAndIconifiesTheWindows) {
    OpenPad();
    // Framed by the manager, the window stays where the program put it.
    Window root, parent, *children = nullptr;
    unsigned int n;
    ASSERT_TRUE(XQueryTree(wm_, xwin_, &root, &parent, &children, &n));
    if (children)
        XFree(children);
    EXPECT_NE(parent, root);
    EXPECT_EQ(XPos().x, 40);
    EXPECT_EQ(XPos().y, 40);
    RECT r;
    GetWindowRect(top_, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 40);

    // Moved through the manager: the window goes where the X window went.
    ASSERT_EQ(Run("xdotool windowmove " + std::to_string(xwin_) + " 150 120"), 0);
    ASSERT_TRUE(PumpUntil([&] {
        RECT w;
        GetWindowRect(top_, &w);
        POINT p = XPos();
        return p.x != 40 && w.left == p.x && w.top == p.y;
    }));

    // Iconified by the manager: minimised; restored by the program.
    XIconifyWindow(wm_, xwin_, DefaultScreen(wm_));
    XFlush(wm_);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(top_) != FALSE; }));
    ShowWindow(top_, SW_RESTORE);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(xwin_) && WmState() == NormalState; }));
    EXPECT_FALSE(IsIconic(top_));

    // Minimised by the program: the manager iconifies it, and it stays so.
    ShowWindow(top_, SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return WmState() == IconicState && !Viewable(xwin_); }));
    for (int i = 0; i < 5; ++i)
        KstDisplayX11Sync(1000);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(IsIconic(top_));
    // De-iconified from outside (a map request, as the manager's icon does).
    XMapWindow(wm_, xwin_);
    XFlush(wm_);
    ASSERT_TRUE(PumpUntil([&] { return !IsIconic(top_) && Viewable(xwin_); }))
        << "iconic " << IsIconic(top_) << " viewable " << Viewable(xwin_) << " state " << WmState();
}

TEST(X11Choice, HeadlessUnlessDisplayIsSetAndNotRefused) {
    const char *saved = std::getenv("DISPLAY");
    std::string keep = saved ? saved : "";
    unsetenv("DISPLAY");
    EXPECT_STREQ(KstDisplayStart(), "headless");
    setenv("DISPLAY", ":1", 1);
    setenv("KESTRANE_DISPLAY", "headless", 1);
    EXPECT_STREQ(KstDisplayStart(), "headless");
    EXPECT_FALSE(KstDisplayX11Running());
    unsetenv("KESTRANE_DISPLAY");
    // A display that cannot be opened leaves the program headless.
    setenv("DISPLAY", ":65000", 1);
    EXPECT_STREQ(KstDisplayStart(), "headless");
    EXPECT_FALSE(KstDisplayX11Running());
    if (saved)
        setenv("DISPLAY", keep.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

} // namespace
