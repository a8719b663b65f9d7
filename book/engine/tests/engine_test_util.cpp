#include "book/engine/tests/engine_test_util.h"

#include "vyiso32/vyiso32.h"

namespace enginetest {

namespace {

constexpr char kHostClass[] = "EngineHost";

LRESULT CALLBACK HostProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY)
        HostLog().push_back({msg, wp, lp});
    if (msg >= WM_USER || msg == WM_COMMAND || msg == WM_NOTIFY || msg == WM_SETCURSOR) {
        HostLog().push_back({msg, wp, lp});
        return kHostAnswer;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

void Trace(const char *line) { TraceLog().emplace_back(line); }

} // namespace

std::vector<HostMessage> &HostLog() {
    static std::vector<HostMessage> log;
    return log;
}

std::vector<std::string> &TraceLog() {
    static std::vector<std::string> log;
    return log;
}

std::vector<std::string> TraceLines(const std::string &prefix) {
    std::vector<std::string> out;
    for (const std::string &line : TraceLog())
        if (line.compare(0, prefix.size(), prefix) == 0)
            out.push_back(line);
    return out;
}

void EngineTest::SetUp() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = kHostClass;
    ASSERT_TRUE(RegisterClassA(&wc));
    window_ = CreateWindowExA(0, kHostClass, "", WS_POPUP | WS_VISIBLE, 0, 0, kHostWidth, kHostHeight, HWND(), HMENU(),
                              HINSTANCE(), nullptr);
    ASSERT_TRUE(window_);
    HostLog().clear();
    TraceLog().clear();
    PumpSetTraceProc(Trace);
    ASSERT_TRUE(PumpCreate(window_, flags_));
    ASSERT_TRUE(PumpEngage(window_));
}

void EngineTest::TearDown() {
    // The window goes first, as the book window does: the engine lets go of
    // its procedure on WM_DESTROY, and the instance goes after.
    DestroyWindow(window_);
    EXPECT_TRUE(PumpDestroy(window_));
    // A test may change the class (the double-click style): each test
    // registers it afresh, so nothing carries over to the next.
    EXPECT_TRUE(UnregisterClassA(kHostClass, HINSTANCE()));
    EXPECT_EQ(PumpGetInstance(window_), nullptr);
    PumpSetTraceProc(nullptr);
    PlClearError();
}

OBJECTDATA Data(uint32_t cls, uint32_t id, RECT rect, uint32_t flags) {
    OBJECTDATA d{};
    d.dwClass = cls;
    d.id = id;
    d.rect = rect;
    d.flags = flags;
    return d;
}

} // namespace enginetest
