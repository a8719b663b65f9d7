// What the X11 backend's tests share: an Xvfb of their own, the backend
// started on it, a connection that acts as the window manager, and a window
// with a field to send input to.
#pragma once

#include "platform/x11/x11_backend.h"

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
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/programs.h"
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

namespace x11test {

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
inline Seen g_seen;

// A one-line field: takes the focus when clicked, types characters into its
// text, shows a caret.
inline LRESULT CALLBACK FieldProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        ++g_seen.clicks;
        g_seen.last_click = POINT{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        SetFocus(h);
        return 0;
    case WM_LBUTTONDBLCLK:
        ++g_seen.double_clicks;
        return 0;
    case WM_MOUSEMOVE:
        g_seen.last_move = POINT{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        return 0;
    case WM_MOUSEWHEEL:
        g_seen.wheel += static_cast<SHORT>(HIWORD(wp));
        return 0;
    case WM_SETFOCUS:
        CreateCaret(h, HBITMAP(), 2, 16);
        SetCaretPos(4, 4);
        ShowCaret(h);
        return 0;
    case WM_KILLFOCUS:
        DestroyCaret();
        return 0;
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

inline LRESULT CALLBACK TopProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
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
        // The X server, input, clipboard and screenshot tools the tests start.
        static const std::pair<const char *, const char *> kTools[] = {
            {"Xvfb", "xvfb"},       {"xdotool", "xdotool"}, {"xclip", "xclip"},       {"xwd", "x11-apps"},
            {"xwdtopnm", "netpbm"}, {"pnmtopng", "netpbm"}, {"timeout", "coreutils"},
        };
        for (const auto &[program, package] : kTools)
            ASSERT_TRUE(testkit::RequireProgram(program, package));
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
            status = std::system(("timeout 10 " + cmd).c_str()); // never waits past the pumping
            done = true;
        });
        PumpUntil([&] { return done.load(); });
        t.join();
        return status;
    }

    // Pumps until done() or a few seconds pass.
    static bool PumpUntil(
        const std::function<bool()> &done, const std::function<void()> &pump = [] { testkit::PumpUntilIdle(); }) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (std::chrono::steady_clock::now() < until) {
            KstDisplayX11Sync(2000);
            pump();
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
        ASSERT_TRUE(
            PumpUntil([&] { return KstDisplayX11WindowOf(top_) != 0 && Viewable(KstDisplayX11WindowOf(top_)); }));
        xwin_ = KstDisplayX11WindowOf(top_);
    }

    std::string display_;
    pid_t xvfb_ = -1;
    Display *wm_ = nullptr;
    HWND top_, field_;
    Window xwin_ = 0;
};

} // namespace x11test
