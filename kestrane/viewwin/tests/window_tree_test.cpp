// The window-object tree: paint order, mouse routing, capture, hidden
// objects, geometry and the single kept drawing origin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/viewwin/window_tree.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"

namespace {

std::vector<std::string> g_log;

// A child that logs what reaches it and answers as told.
class Probe : public mmChildWin {
  public:
    Probe(mmBaseWin *parent, const char *name, RECT r, int32_t answer = 1)
        : mmChildWin(parent, new RECT(r)), name_(name), answer_(answer) {}
    int32_t DrawContents(HDC) override {
        g_log.push_back(name_ + ":draw");
        return 0;
    }
    int32_t OnButtonDown(MessageRecord &r) override {
        g_log.push_back(name_ + ":down " + std::to_string(int16_t(r.lParam & 0xFFFF)) + "," +
                        std::to_string(int16_t(r.lParam >> 16)));
        return answer_;
    }
    int32_t OnMessage(MessageRecord &r) override {
        if (r.message == WM_USER)
            g_log.push_back(name_ + ":user");
        return 0;
    }

  private:
    std::string name_;
    int32_t answer_;
};

MessageRecord Mouse(uint32_t message, int x, int y) {
    return MessageRecord{uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16), 1, message, nullptr};
}

LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

class WindowTreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_log.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = "M12TreeHost";
        RegisterClassA(&wc);
        host_ = CreateWindowExA(0, "M12TreeHost", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                                nullptr);
        ASSERT_NE(host_, nullptr);
        root_ = new mmRootWin(host_);
    }
    void TearDown() override {
        delete root_;
        DestroyWindow(host_);
    }
    HWND host_ = nullptr;
    mmRootWin *root_ = nullptr;
};

TEST_F(WindowTreeTest, LaterChildIsDrawnLastAndClickedFirst) {
    new Probe(root_, "old", RECT{10, 10, 100, 100}, 0);
    new Probe(root_, "new", RECT{50, 50, 150, 150}, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    root_->Paint(dc, RECT{0, 0, 300, 200});
    DeleteDC(dc);
    EXPECT_EQ(g_log, (std::vector<std::string>{"old:draw", "new:draw"}));

    // Both answer 0: the newer child first, then the older one under the
    // pointer, each in its own coordinates; the record is given back as it was.
    g_log.clear();
    MessageRecord r = Mouse(WM_LBUTTONDOWN, 60, 70);
    EXPECT_EQ(root_->HandleMessage(r), 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"new:down 10,20", "old:down 50,60"}));
    EXPECT_EQ(r.lParam, Mouse(WM_LBUTTONDOWN, 60, 70).lParam);
}

TEST_F(WindowTreeTest, ClipMissingTheObjectDrawsNothing) {
    new Probe(root_, "a", RECT{10, 10, 20, 20});
    HDC dc = CreateCompatibleDC(nullptr);
    POINT before{};
    GetWindowOrgEx(dc, &before);
    EXPECT_EQ(root_->Paint(dc, RECT{100, 100, 120, 120}), 0);
    POINT after{};
    GetWindowOrgEx(dc, &after);
    DeleteDC(dc);
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.y, after.y);
}

TEST_F(WindowTreeTest, HiddenObjectAnswersZeroAndShieldsItsChildren) {
    auto *box = new Probe(root_, "box", RECT{0, 0, 100, 100});
    new Probe(box, "inner", RECT{0, 0, 50, 50});
    box->SetFlags(box->Flags() & ~kWinShown);
    MessageRecord r = Mouse(WM_LBUTTONDOWN, 10, 10);
    EXPECT_EQ(root_->HandleMessage(r), 0);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(box->Paint(dc, RECT{0, 0, 300, 200}), 0);
    DeleteDC(dc);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(WindowTreeTest, CaptureGetsEveryClickInItsParentsCoordinates) {
    auto *panel = new Probe(root_, "panel", RECT{100, 50, 200, 150}, 0);
    auto *grip = new Probe(panel, "grip", RECT{0, 0, 10, 10});
    new Probe(root_, "other", RECT{0, 0, 50, 50});
    TakeMouseCapture(grip);
    EXPECT_EQ(GetCapture(), host_);
    MessageRecord r = Mouse(WM_LBUTTONDOWN, 5, 5); // over "other", outside the grip
    EXPECT_EQ(root_->HandleMessage(r), 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"grip:down -95,-45"}));
    // Destroying the capture object gives the mouse back.
    delete root_;
    root_ = nullptr;
    EXPECT_EQ(CaptureObject(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    root_ = new mmRootWin(host_);
}

TEST_F(WindowTreeTest, GeometryMovesAndSizes) {
    auto *a = new Probe(root_, "a", RECT{5, 6, 25, 46});
    a->MoveGeometryTo(POINT{-3, 100});
    EXPECT_EQ(a->Geometry().left, -3);
    EXPECT_EQ(a->Geometry().right, 17);
    EXPECT_EQ(a->Geometry().bottom, 140);
    // A size message changes right and bottom only.
    MessageRecord r{uint32_t(30) | (uint32_t(40) << 16), 0, WM_SIZE, nullptr};
    a->HandleMessage(r);
    EXPECT_EQ(a->Geometry().left, -3);
    EXPECT_EQ(a->Geometry().top, 100);
    EXPECT_EQ(a->Geometry().right, 27);
    EXPECT_EQ(a->Geometry().bottom, 140);
    auto *b = new Probe(a, "b", RECT{1, 2, 3, 4});
    EXPECT_EQ(b->GetRectInRoot().left, -2);
    EXPECT_EQ(b->GetRectInRoot().top, 102);
}

TEST_F(WindowTreeTest, OtherMessagesAreForwardedNewestFirst) {
    new Probe(root_, "first", RECT{0, 0, 1, 1});
    new Probe(root_, "second", RECT{0, 0, 1, 1});
    MessageRecord r{0, 0, WM_USER, nullptr};
    EXPECT_EQ(root_->HandleMessage(r), 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"second:user", "first:user"}));
}

TEST_F(WindowTreeTest, ObjectDrawingDoesNotNest) {
    auto *a = new Probe(root_, "a", RECT{20, 30, 40, 50});
    HDC dc = BeginObjectDrawing(a);
    ASSERT_NE(dc, nullptr);
    POINT o{};
    GetWindowOrgEx(dc, &o);
    EXPECT_EQ(o.x, -20);
    EXPECT_EQ(o.y, -30);
    EXPECT_EQ(BeginObjectDrawing(a), nullptr); // refused, the kept origin stays
    EndObjectDrawing(a, dc);
    HDC again = BeginObjectDrawing(a);
    EXPECT_NE(again, nullptr);
    EndObjectDrawing(a, again);
}

} // namespace

namespace {

class Hosting : public mmChildWin {
  public:
    using mmChildWin::mmChildWin;
    intptr_t HostedControlMessage(MessageRecord &r) override { return r.message == WM_USER ? 42 : 7; }
};

TEST_F(WindowTreeTest, HostedControlsAndCursors) {
    auto *h = new Hosting(root_, new RECT{0, 0, 10, 10});
    HWND control = CreateWindowExA(0, "M12TreeHost", "", WS_CHILD, 0, 0, 10, 10, host_, nullptr, nullptr, nullptr);
    RegisterHostedControl(control, h);
    EXPECT_EQ(HostedControlWndProc(control, WM_USER, 0, 0), 42);
    UnregisterHostedControl(control);
    EXPECT_EQ(HostedControlWndProc(control, WM_USER, 0, 0), 0);
    DestroyWindow(control);

    // The parent's cursor only where no child lies under the pointer.
    HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
    root_->SetCursorHandle(cross);
    MessageRecord overChild = Mouse(WM_MOUSEMOVE, 5, 5);
    SetCursor(nullptr);
    root_->HandleMessage(overChild);
    EXPECT_NE(GetCursor(), cross);
    MessageRecord outside = Mouse(WM_MOUSEMOVE, 50, 50);
    root_->HandleMessage(outside);
    EXPECT_EQ(GetCursor(), cross);
}

} // namespace
