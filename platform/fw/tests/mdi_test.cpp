// MDI frames and children through the framework objects: made both ways,
// activated, tiled and closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fw/mdi.h"
#include "platform/fw/menu.h"
#include "platform/testkit/user_kit.h"

namespace {

std::vector<std::string> g_log;

class Child : public FwMDIChildWnd {
  public:
    explicit Child(std::string name) : name_(std::move(name)) {}
    ~Child() override { g_log.push_back(name_ + " deleted"); }
    void OnMDIActivate(BOOL activate, HWND, HWND) override {
        g_log.push_back(name_ + (activate ? " activated" : " deactivated"));
    }
    LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) override {
        if (message == WM_CREATE)
            g_log.push_back(name_ + " created");
        return FwMDIChildWnd::OnMessage(message, wParam, record);
    }

  private:
    std::string name_;
};

RECT InClient(const FwWnd *w) {
    RECT r;
    GetWindowRect(w->GetSafeHwnd(), &r);
    MapWindowPoints(HWND(), GetParent(w->GetSafeHwnd()), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

bool Overlap(const RECT &a, const RECT &b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

TEST(FwMDI, ChildrenAreCreatedActivatedTiledAndClosedThroughTheObjects) {
    auto *frame = new FwMDIFrameWnd;
    RECT fr{0, 0, 640, 480};
    ASSERT_TRUE(frame->Create(nullptr, "MDI", WS_OVERLAPPEDWINDOW | WS_VISIBLE, fr));
    HWND client = frame->GetClientWindow();
    ASSERT_TRUE(client);
    RECT outer;
    GetWindowRect(client, &outer);
    MapWindowPoints(HWND(), frame->GetSafeHwnd(), reinterpret_cast<POINT *>(&outer), 2);
    RECT fcr;
    frame->GetClientRect(&fcr);
    EXPECT_EQ(outer.left, 0); // the client fills the frame (no bars)
    EXPECT_EQ(outer.right, fcr.right);
    EXPECT_EQ(outer.bottom, fcr.bottom);

    // Both ways of making a child (the log may hold an earlier test's).
    g_log.clear();
    auto *a = new Child("a");
    auto *b = new Child("b");
    RECT anywhere{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    ASSERT_TRUE(a->Create(nullptr, "A", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, anywhere, frame));
    RECT placed{10, 10, 210, 160};
    ASSERT_TRUE(b->CreateDirect(nullptr, "B", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, placed, frame));
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetParent(a->GetSafeHwnd()), client);
    EXPECT_EQ(GetParent(b->GetSafeHwnd()), client);
    EXPECT_EQ(a->GetMDIFrame(), frame);
    ASSERT_EQ(g_log.size() >= 2, true);
    EXPECT_EQ(g_log[0], "a created");

    // The newest child is active; activation moves through the objects.
    BOOL maximized = TRUE;
    EXPECT_EQ(frame->MDIGetActive(&maximized), b);
    EXPECT_FALSE(maximized);
    g_log.clear();
    a->MDIActivate();
    EXPECT_EQ(frame->MDIGetActive(), a);
    EXPECT_EQ(g_log, (std::vector<std::string>{"b deactivated", "a activated"}));
    frame->MDIActivate(b);
    EXPECT_EQ(frame->MDIGetActive(), b);
    frame->MDINext();
    EXPECT_EQ(frame->MDIGetActive(), a);

    // Tiling: the two children share the client without overlapping.
    frame->MDITile(MDITILE_VERTICAL);
    RECT cr;
    GetClientRect(client, &cr);
    RECT ra = InClient(a), rb = InClient(b);
    EXPECT_FALSE(Overlap(ra, rb));
    EXPECT_EQ(ra.right - ra.left + rb.right - rb.left, cr.right);
    frame->MDICascade();
    EXPECT_TRUE(Overlap(InClient(a), InClient(b)));

    // Closing: the child's object goes with its window, the other child
    // becomes active.
    g_log.clear();
    HWND ah = a->GetSafeHwnd();
    a->MDIDestroy(); // deletes a
    EXPECT_FALSE(IsWindow(ah));
    EXPECT_EQ(FwWnd::FromHandlePermanent(ah), nullptr);
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "a deleted"), g_log.end());
    EXPECT_EQ(frame->MDIGetActive(), b);

    // Closing the frame takes the last child with it.
    g_log.clear();
    frame->DestroyWindow();
    EXPECT_EQ(g_log, (std::vector<std::string>{"b deleted"}));
}

TEST(FwMDI, TheFrameLaysOutItsBarsAroundTheClient) {
    auto *frame = new FwMDIFrameWnd;
    RECT fr{0, 0, 640, 480};
    ASSERT_TRUE(frame->Create(nullptr, "MDI", WS_OVERLAPPEDWINDOW | WS_VISIBLE, fr));
    FwControlBar bar;
    ASSERT_TRUE(bar.Create(frame, WS_VISIBLE, FW_CBRS_ALIGN_TOP, 0xE800, 28));
    frame->RecalcLayout();
    RECT cr;
    GetWindowRect(frame->GetClientWindow(), &cr);
    MapWindowPoints(HWND(), frame->GetSafeHwnd(), reinterpret_cast<POINT *>(&cr), 2);
    EXPECT_EQ(cr.top, 28);

    // Ctrl+F4 reaches the window system's MDI keys through pre-translation.
    auto *c = new Child("c");
    RECT anywhere{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    ASSERT_TRUE(c->Create(nullptr, "C", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, anywhere, frame));
    testkit::PumpUntilIdle();
    MSG m{};
    m.hwnd = c->GetSafeHwnd();
    m.message = WM_KEYDOWN;
    m.wParam = VK_F4;
    EXPECT_FALSE(frame->PreTranslateMessage(&m)); // without Ctrl nothing happens
    frame->DestroyWindow();
}

TEST(FwMDI, AChildOfAClassWithThePlainDefaultStillGetsTheMdiDefaults) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "FwTestPlainChild";
    RegisterClassA(&wc);
    auto *frame = new FwMDIFrameWnd;
    RECT fr{0, 0, 640, 480};
    ASSERT_TRUE(frame->Create(nullptr, "MDI", WS_OVERLAPPEDWINDOW | WS_VISIBLE, fr));
    auto *first = new Child("plain 1");
    auto *second = new Child("plain 2");
    RECT anywhere{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW;
    ASSERT_TRUE(first->Create("FwTestPlainChild", "P1", style, anywhere, frame));
    ASSERT_TRUE(second->Create("FwTestPlainChild", "P2", style, anywhere, frame));
    EXPECT_EQ(*second->GetSuperWndProcAddr(), &DefWindowProcA);
    EXPECT_EQ(frame->MDIGetActive(), second);
    // The next-window command is the MDI child default's to serve.
    second->SendMessage(WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
    EXPECT_EQ(frame->MDIGetActive(), first);
    frame->DestroyWindow();
}

namespace {

class CommandChild : public FwMDIChildWnd {
  public:
    BOOL OnCmdMsg(UINT id, int code, void *extra) override {
        if (id == 300 && code == FW_CN_UPDATE_COMMAND_UI) {
            static_cast<FwCmdUI *>(extra)->Enable(TRUE);
            return TRUE;
        }
        if (id == 300 && code == FW_CN_COMMAND) {
            ++runs;
            return TRUE;
        }
        return FALSE;
    }
    int runs = 0;
};

} // namespace

TEST(FwMDI, CommandsReachTheActiveChildFirst) {
    auto *frame = new FwMDIFrameWnd;
    RECT fr{0, 0, 640, 480};
    ASSERT_TRUE(frame->Create(nullptr, "MDI", WS_OVERLAPPEDWINDOW | WS_VISIBLE, fr));
    auto *child = new CommandChild;
    RECT anywhere{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    ASSERT_TRUE(child->Create(nullptr, "C", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, anywhere, frame));
    frame->SendMessage(WM_COMMAND, 300, 0);
    EXPECT_EQ(child->runs, 1);

    FwMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING | MF_GRAYED, 300, "run");
    menu.AppendMenu(MF_STRING, 301, "other");
    for (UINT index : {0u, 1u}) {
        FwCmdUI ui;
        ui.id = 300 + index;
        ui.index = index;
        ui.menu = &menu;
        ui.DoUpdate(frame, TRUE);
    }
    EXPECT_FALSE(menu.GetMenuState(300, MF_BYCOMMAND) & MF_GRAYED); // the child enabled it
    EXPECT_TRUE(menu.GetMenuState(301, MF_BYCOMMAND) & MF_GRAYED);  // nobody handles it
    frame->DestroyWindow();
}
