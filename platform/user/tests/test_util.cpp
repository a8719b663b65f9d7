#include "test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace usertest {

std::vector<Rec> &Log() {
    static std::vector<Rec> log;
    return log;
}

std::vector<UINT> &Watch() {
    static std::vector<UINT> w;
    return w;
}

namespace {
std::map<uint32_t, std::string> &Tags() {
    static std::map<uint32_t, std::string> t;
    return t;
}

// Every test starts with an empty log that records every message: a filter
// left by the test before would hide what the next one looks for.
class FreshLog : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &) override {
        Log().clear();
        Watch().clear();
    }
};

const bool kFreshLogListening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshLog);
    return true;
}();
} // namespace

void Tag(HWND h, const std::string &tag) { Tags()[h.Value()] = tag; }

std::string Name(UINT msg) {
    static const std::map<UINT, const char *> names = {{WM_CREATE, "WM_CREATE"},
                                                       {WM_DESTROY, "WM_DESTROY"},
                                                       {WM_MOVE, "WM_MOVE"},
                                                       {WM_SIZE, "WM_SIZE"},
                                                       {WM_ACTIVATE, "WM_ACTIVATE"},
                                                       {WM_SETFOCUS, "WM_SETFOCUS"},
                                                       {WM_KILLFOCUS, "WM_KILLFOCUS"},
                                                       {WM_PAINT, "WM_PAINT"},
                                                       {WM_CLOSE, "WM_CLOSE"},
                                                       {WM_ERASEBKGND, "WM_ERASEBKGND"},
                                                       {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
                                                       {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
                                                       {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
                                                       {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
                                                       {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
                                                       {WM_NCCREATE, "WM_NCCREATE"},
                                                       {WM_NCDESTROY, "WM_NCDESTROY"},
                                                       {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
                                                       {WM_NCPAINT, "WM_NCPAINT"},
                                                       {WM_NCACTIVATE, "WM_NCACTIVATE"},
                                                       {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
                                                       {WM_KEYDOWN, "WM_KEYDOWN"},
                                                       {WM_KEYUP, "WM_KEYUP"},
                                                       {WM_CHAR, "WM_CHAR"},
                                                       {WM_INPUTLANGCHANGEREQUEST, "WM_INPUTLANGCHANGEREQUEST"},
                                                       {WM_INPUTLANGCHANGE, "WM_INPUTLANGCHANGE"},
                                                       {WM_TIMER, "WM_TIMER"},
                                                       {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
                                                       {WM_LBUTTONUP, "WM_LBUTTONUP"},
                                                       {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
                                                       {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
                                                       {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
                                                       {WM_SETCURSOR, "WM_SETCURSOR"},
                                                       {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
                                                       {WM_VSCROLL, "WM_VSCROLL"},
                                                       {WM_HSCROLL, "WM_HSCROLL"},
                                                       {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
                                                       {WM_SYSKEYUP, "WM_SYSKEYUP"},
                                                       {WM_SYSCHAR, "WM_SYSCHAR"},
                                                       {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"},
                                                       {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"},
                                                       {WM_MOVING, "WM_MOVING"},
                                                       {WM_SIZING, "WM_SIZING"},
                                                       {WM_USER, "WM_USER"}};
    auto it = names.find(msg);
    return it == names.end() ? "msg" + std::to_string(msg) : it->second;
}

std::vector<std::string> Names(bool with_window) {
    std::vector<std::string> out;
    for (const Rec &r : Log()) {
        std::string s = Name(r.msg);
        if (with_window) {
            auto it = Tags().find(r.hwnd.Value());
            s += "@" + (it == Tags().end() ? std::to_string(r.hwnd.Value()) : it->second);
        }
        out.push_back(s);
    }
    return out;
}

LRESULT CALLBACK RecordingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto &w = Watch();
    if (w.empty() || std::find(w.begin(), w.end(), msg) != w.end())
        Log().push_back(Rec{h, msg, wp, lp});
    return DefWindowProcA(h, msg, wp, lp);
}

void RegisterClasses() {
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hbrBackground = HBRUSH::FromValue(COLOR_WINDOW + 1);
    wc.lpszClassName = "Rec";
    wc.cbWndExtra = 8;
    wc.cbClsExtra = 4;
    RegisterClassA(&wc);
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = "RecDbl";
    RegisterClassA(&wc);
}

HWND MakeTop(const char *title, DWORD style, int x, int y, int w, int h) {
    RegisterClasses();
    return CreateWindowExA(0, "Rec", title, style, x, y, w, h, HWND(), HMENU(), HINSTANCE(), nullptr);
}

HWND MakeChild(HWND parent, int id, int x, int y, int w, int h, const char *cls, DWORD style) {
    RegisterClasses();
    return CreateWindowExA(0, cls, "", WS_CHILD | style, x, y, w, h, parent, HMENU::FromValue(id), HINSTANCE(),
                           nullptr);
}

} // namespace usertest
