// The X11 backend under Xvfb: windows shown on the X server, input sent
// through it by xdotool, screenshots taken from it with xwd, the clipboard
// exchanged with xclip, and what a window manager does, done by the test's
// own X connection as a window manager would.
#include "platform/display/x11_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/screenshot.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#undef None

#ifndef WM_MOUSEWHEEL
#define WM_MOUSEWHEEL 0x020A
#endif

namespace {

bool HaveTool(const std::string &name) {
    const char *path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
    return false;
}

// What the test windows saw.
struct Seen {
    std::string typed;
    int clicks = 0, double_clicks = 0, wheel = 0;
    POINT last_click{-1, -1};
    POINT last_move{-1, -1};
    int closes = 0;
    bool allow_close = false;
    int moves = 0, sizes = 0, minimise_commands = 0;
    POINT moved_to{};
    int size_w = 0, size_h = 0;
};
Seen g_seen;

// A one-line field: takes the focus when clicked, types characters into its
// text, shows a caret.
LRESULT CALLBACK FieldProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        ++g_seen.clicks;
        g_seen.last_click = POINT{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        SetFocus(h);
        return 0;
    case WM_LBUTTONDBLCLK: ++g_seen.double_clicks; return 0;
    case WM_MOUSEMOVE:
        g_seen.last_move = POINT{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        return 0;
    case WM_MOUSEWHEEL: g_seen.wheel += static_cast<SHORT>(HIWORD(wp)); return 0;
    case WM_SETFOCUS:
        CreateCaret(h, HBITMAP(), 2, 16);
        SetCaretPos(4, 4);
        ShowCaret(h);
        return 0;
    case WM_KILLFOCUS: DestroyCaret(); return 0;
    case WM_CHAR: {
        char text[256];
        int n = GetWindowTextA(h, text, sizeof text);
        std::string s(text, static_cast<size_t>(n));
        if (wp == VK_BACK) {
            if (!s.empty())
                s.pop_back();
        } else if (wp >= 0x20) {
            s.push_back(static_cast<char>(wp));
        }
        g_seen.typed = s;
        SetWindowTextA(h, s.c_str());
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        char text[256];
        int n = GetWindowTextA(h, text, sizeof text);
        TextOutA(dc, 8, 4, text, n);
        EndPaint(h, &ps);
        return 0;
    }
    }
    return DefWindowProcA(h, msg, wp, lp);
}

LRESULT CALLBACK TopProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CLOSE:
        ++g_seen.closes;
        if (!g_seen.allow_close)
            return 0; // the program says no
        break;
    case WM_MOVE:
        ++g_seen.moves;
        g_seen.moved_to = POINT{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        break;
    case WM_SIZE:
        ++g_seen.sizes;
        g_seen.size_w = LOWORD(lp);
        g_seen.size_h = HIWORD(lp);
        break;
    case WM_SYSCOMMAND:
        if ((wp & 0xFFF0) == SC_MINIMIZE)
            ++g_seen.minimise_commands;
        break;
    case WM_RENDERFORMAT:
        if (wp == CF_TEXT) { // the promise of the clipboard test
            static const char kText[] = "rendered \xe0 la demande\r\n";
            HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, sizeof kText);
            std::memcpy(GlobalLock(g), kText, sizeof kText);
            GlobalUnlock(g);
            SetClipboardData(CF_TEXT, HANDLE::FromValue(g.Value()));
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        HBRUSH b = CreateSolidBrush(RGB(30, 120, 200));
        RECT r{10, 60, 110, 100};
        FillRect(dc, &r, b);
        DeleteObject(b);
        TextOutA(dc, 120, 70, "Kestrane", 8);
        EndPaint(h, &ps);
        return 0;
    }
    }
    return DefWindowProcA(h, msg, wp, lp);
}

class X11Test : public testing::Test {
  protected:
    void SetUp() override {
        for (const char *tool : {"Xvfb", "xdotool", "xclip", "xwd", "xwdtopnm", "pnmtopng"})
            if (!HaveTool(tool))
                GTEST_SKIP() << tool << " is not installed (packages xvfb, xdotool, xclip, x11-apps, netpbm): "
                             << "the X11 backend is tested only under Xvfb";
        ASSERT_TRUE(StartXvfb());
        ASSERT_TRUE(KstDisplayX11Start(display_.c_str()));
        ASSERT_STREQ(KstDisplayBackendName(), "x11");
        wm_ = XOpenDisplay(display_.c_str());
        ASSERT_NE(wm_, nullptr);
        g_seen = Seen{};
        WNDCLASSA wc{};
        wc.lpfnWndProc = TopProc;
        wc.lpszClassName = "KstX11TestTop";
        wc.hbrBackground = HBRUSH::FromValue(COLOR_WINDOW + 1);
        wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
        RegisterClassA(&wc);
        wc.lpfnWndProc = FieldProc;
        wc.lpszClassName = "KstX11TestField";
        wc.style = CS_DBLCLKS;
        wc.hCursor = LoadCursorA(HINSTANCE(), IDC_IBEAM);
        RegisterClassA(&wc);
    }

    void TearDown() override {
        if (top_ && IsWindow(top_))
            DestroyWindow(top_);
        testkit::PumpUntilIdle();
        KstDisplayX11Stop();
        if (wm_)
            XCloseDisplay(wm_);
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            waitpid(xvfb_, nullptr, 0);
        }
    }

    // Starts Xvfb on a display number of its own choosing (-displayfd).
    bool StartXvfb() {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        xvfb_ = fork();
        if (xvfb_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                   static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number.push_back(c);
        }
        close(fds[0]);
        if (number.empty())
            return false;
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
        return true;
    }

    // Runs a shell command (DISPLAY names our Xvfb); its exit status.
    static int Run(const std::string &cmd) { return std::system(cmd.c_str()); }

    // Runs a command while this thread keeps pumping (the command may wait
    // for an answer that only this thread's windows can give).
    static int RunWhilePumping(const std::string &cmd) {
        std::atomic<int> status{-1};
        std::atomic<bool> done{false};
        std::thread t([&] {
            status = std::system(cmd.c_str());
            done = true;
        });
        PumpUntil([&] { return done.load(); });
        t.join();
        return status;
    }

    // Pumps until done() or a few seconds pass.
    static bool PumpUntil(const std::function<bool()> &done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (std::chrono::steady_clock::now() < until) {
            KstDisplayX11Sync(2000);
            testkit::PumpUntilIdle();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    bool Viewable(Window w) {
        XWindowAttributes wa;
        return XGetWindowAttributes(wm_, w, &wa) && wa.map_state == IsViewable;
    }

    // A top-level window with a field, shown on the X server.
    void OpenPad() {
        top_ = CreateWindowExA(0, "KstX11TestTop", "Pad", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 200, HWND(),
                               HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(top_);
        field_ = CreateWindowExA(0, "KstX11TestField", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 26, top_,
                                 HMENU::FromValue(101), HINSTANCE(), nullptr);
        ASSERT_TRUE(field_);
        ASSERT_TRUE(PumpUntil([&] { return KstDisplayX11WindowOf(top_) != 0 && Viewable(KstDisplayX11WindowOf(top_)); }));
        xwin_ = KstDisplayX11WindowOf(top_);
    }

    std::string display_;
    pid_t xvfb_ = -1;
    Display *wm_ = nullptr;
    HWND top_, field_;
    Window xwin_ = 0;
};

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
    ASSERT_EQ(Run("xdotool type --delay 5 '\xc3\xa9\xe2\x82\xac'"), 0);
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

    XSetInputFocus(wm_, xwin_, RevertToParent, CurrentTime);
    XFlush(wm_);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == top_; }));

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
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = BlackPixel(wm_, DefaultScreen(wm_));
    Window cover = XCreateWindow(wm_, DefaultRootWindow(wm_), 0, 0, 500, 400, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(wm_, cover);
    XSync(wm_, False);
    XDestroyWindow(wm_, cover);
    XSync(wm_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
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

TEST_F(X11Test, ClipboardTextGoesToAndComesFromOtherClients) {
    OpenPad();
    const char ansi[] = "Gr\xfc\xdf" "e \x80" "5\r\nzwei";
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
    EXPECT_EQ(pasted, "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac" "5\nzwei");

    ASSERT_EQ(Run("printf '\xc3\x87" "a co\xc3\xbbte 3 \xe2\x82\xac\\nok' | xclip -selection clipboard -i >/dev/null 2>&1"),
              0);
    ASSERT_TRUE(PumpUntil([&] { return GetClipboardOwner() != top_ && IsClipboardFormatAvailable(CF_TEXT); }));
    ASSERT_TRUE(OpenClipboard(top_));
    HANDLE h = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(h);
    std::string got(static_cast<const char *>(GlobalLock(HGLOBAL::FromValue(h.Value()))));
    GlobalUnlock(HGLOBAL::FromValue(h.Value()));
    CloseClipboard();
    EXPECT_EQ(got, "\xc7" "a co\xfbte 3 \x80\r\nok");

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
    if (saved)
        setenv("DISPLAY", keep.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

} // namespace
