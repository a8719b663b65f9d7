// Frames, control bars and their layout, command states, the rectangle
// tracker and the drawing objects.
#include <gtest/gtest.h>

#include <vector>

#include "platform/fw/frame.h"
#include "platform/fw/gdiobj.h"
#include "platform/fw/menu.h"
#include "platform/fw/tracker.h"
#include "platform/testkit/user_kit.h"

namespace {

RECT RectInParent(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(HWND(), GetParent(child), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

void ExpectRect(const RECT &r, int left, int top, int right, int bottom, const char *what) {
    EXPECT_EQ(r.left, left) << what;
    EXPECT_EQ(r.top, top) << what;
    EXPECT_EQ(r.right, right) << what;
    EXPECT_EQ(r.bottom, bottom) << what;
}

FwFrameWnd *MakeFrame() {
    auto *frame = new FwFrameWnd;
    RECT r{20, 20, 420, 320};
    if (!frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, r))
        return nullptr;
    return frame;
}

} // namespace

TEST(FwControlBar, BarsTakeTheirEdgesThroughTheLayoutRequest) {
    FwFrameWnd *frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    FwControlBar top, bottom, hidden;
    ASSERT_TRUE(top.Create(frame, WS_VISIBLE, FW_CBRS_ALIGN_TOP, 0xE800, 24));
    ASSERT_TRUE(bottom.Create(frame, WS_VISIBLE, FW_CBRS_ALIGN_BOTTOM, 0xE801, 20));
    ASSERT_TRUE(hidden.Create(frame, 0, FW_CBRS_ALIGN_TOP, 0xE802, 50));
    FwWnd pane;
    RECT none{0, 0, 10, 10};
    ASSERT_TRUE(pane.Create(nullptr, "pane", WS_VISIBLE, none, frame, FW_IDW_PANE_FIRST));

    frame->RecalcLayout();
    RECT client;
    frame->GetClientRect(&client);
    const int w = client.right, h = client.bottom;
    ExpectRect(RectInParent(top), 0, 0, w, 24, "top bar");
    ExpectRect(RectInParent(bottom), 0, h - 20, w, h, "bottom bar");
    ExpectRect(RectInParent(pane), 0, 24, w, h - 20, "pane");

    // Sizing the frame lays it out again; a bar that is shown takes room.
    hidden.ShowWindow(SW_SHOW);
    frame->MoveWindow(20, 20, 500, 400);
    frame->GetClientRect(&client);
    RECT p = RectInParent(pane);
    EXPECT_EQ(p.right, client.right);
    EXPECT_EQ(p.bottom - p.top, client.bottom - 24 - 20 - 50);

    // The request itself: a visible bar shrinks the remaining rectangle and
    // adds to the totals; a hidden one leaves the record alone.
    FwLayoutRecord record{HANDLE(), RECT{0, 0, 200, 100}, SIZE{0, 0}, TRUE};
    EXPECT_EQ(top.SendMessage(FW_WM_LAYOUT, 0, reinterpret_cast<LPARAM>(&record)), 0);
    ExpectRect(record.remaining, 0, 24, 200, 100, "remaining after the top bar");
    EXPECT_EQ(record.total.cx, 200);
    EXPECT_EQ(record.total.cy, 24);
    hidden.ShowWindow(SW_HIDE);
    FwLayoutRecord before = record;
    hidden.SendMessage(FW_WM_LAYOUT, 0, reinterpret_cast<LPARAM>(&record));
    ExpectRect(record.remaining, before.remaining.left, before.remaining.top, before.remaining.right,
               before.remaining.bottom, "untouched by a hidden bar");

    // A vertical bar takes its width from the left.
    FwControlBar left;
    ASSERT_TRUE(left.Create(frame, WS_VISIBLE, FW_CBRS_ALIGN_LEFT, 0xE803, 30));
    left.SendMessage(FW_WM_LAYOUT, 0, reinterpret_cast<LPARAM>(&record));
    ExpectRect(record.remaining, 30, 24, 200, 100, "remaining after the left bar");
    ExpectRect(RectInParent(left), 0, 24, 30, 100, "left bar");
    EXPECT_EQ(record.total.cx, 230);
    frame->DestroyWindow();
}

namespace {

class CommandFrame : public FwFrameWnd {
  public:
    BOOL OnCmdMsg(UINT id, int code, void *extra) override {
        if (code == FW_CN_UPDATE_COMMAND_UI && id == 100) {
            auto *ui = static_cast<FwCmdUI *>(extra);
            ui->Enable(TRUE);
            ui->SetCheck(1);
            return TRUE;
        }
        if (code == FW_CN_HAS_HANDLER && id == 101)
            return TRUE;
        return FALSE;
    }
};

} // namespace

TEST(FwCmdUI, CommandsWithoutAHandlerAreDisabledWhenTheFrameSaysSo) {
    auto *frame = new CommandFrame;
    RECT r{0, 0, 200, 100};
    ASSERT_TRUE(frame->Create(nullptr, "cmd", WS_OVERLAPPEDWINDOW, r));
    FwMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    for (UINT id : {100u, 101u, 102u})
        menu.AppendMenu(MF_STRING, id, "item");
    struct Case {
        UINT id;
        BOOL disableIfNoHandler;
        bool grayed;
        bool checked;
    };
    const Case cases[] = {
        {100, TRUE, false, true},   // answered by the frame
        {101, TRUE, false, false},  // no state handler, but a command handler
        {102, TRUE, true, false},   // nobody: disabled
        {102, FALSE, false, false}, // nobody, but the frame does not disable
    };
    for (const Case &c : cases) {
        menu.EnableMenuItem(c.id, MF_BYCOMMAND | MF_ENABLED);
        FwCmdUI ui;
        ui.id = c.id;
        ui.index = c.id - 100;
        ui.menu = &menu;
        ui.DoUpdate(frame, c.disableIfNoHandler);
        UINT state = menu.GetMenuState(c.id, MF_BYCOMMAND);
        EXPECT_EQ((state & MF_GRAYED) != 0, c.grayed) << c.id;
        EXPECT_EQ((state & MF_CHECKED) != 0, c.checked) << c.id;
    }
    frame->DestroyWindow();
}

TEST(FwRectTracker, HitTestingFindsHandlesEdgesAndTheMiddle) {
    FwRectTracker tracker(RECT{50, 50, 150, 120}, FwRectTracker::solidLine | FwRectTracker::resizeOutside);
    struct Case {
        POINT p;
        int hit;
    };
    const Case cases[] = {
        {{44, 44}, FwRectTracker::hitTopLeft},       {{154, 44}, FwRectTracker::hitTopRight},
        {{154, 124}, FwRectTracker::hitBottomRight}, {{44, 124}, FwRectTracker::hitBottomLeft},
        {{98, 44}, FwRectTracker::hitTop},           {{154, 83}, FwRectTracker::hitRight},
        {{98, 124}, FwRectTracker::hitBottom},       {{44, 83}, FwRectTracker::hitLeft},
        {{100, 85}, FwRectTracker::hitMiddle},       {{10, 10}, FwRectTracker::hitNothing},
        {{150, 60}, FwRectTracker::hitNothing}, // the right edge itself is outside
    };
    for (const Case &c : cases)
        EXPECT_EQ(tracker.HitTest(c.p), c.hit) << c.p.x << "," << c.p.y;
    RECT truer;
    tracker.GetTrueRect(&truer);
    ExpectRect(truer, 42, 42, 158, 128, "true rectangle");

    // Without sizing handles only the middle answers.
    FwRectTracker plain(RECT{50, 50, 150, 120}, FwRectTracker::solidLine);
    EXPECT_EQ(plain.HitTest(POINT{44, 44}), FwRectTracker::hitNothing);
    EXPECT_EQ(plain.HitTest(POINT{51, 51}), FwRectTracker::hitMiddle);
}

TEST(FwRectTracker, TrackingMovesSizesAndCancels) {
    FwWnd surface;
    RECT r{100, 100, 500, 400};
    ASSERT_TRUE(surface.CreateEx(0, nullptr, "surface", WS_POPUP | WS_VISIBLE, r, nullptr, 0));
    testkit::PumpUntilIdle();
    HWND h = surface.GetSafeHwnd();
    auto screen = [h](int x, int y) {
        POINT p{x, y};
        ClientToScreen(h, &p);
        return p;
    };

    // A move from the middle: the rectangle follows the mouse.
    FwRectTracker tracker(RECT{50, 50, 150, 120}, 3);
    testkit::Respond("drag the middle", [&] {
        POINT a = screen(120, 95), b = screen(130, 100);
        testkit::MouseMove(a.x, a.y);
        testkit::MouseMove(b.x, b.y);
        testkit::MouseUp(b.x, b.y);
    });
    EXPECT_TRUE(tracker.Track(&surface, POINT{100, 85}));
    ExpectRect(tracker.rect, 80, 65, 180, 135, "moved");
    EXPECT_EQ(GetCapture(), HWND());

    // Sizing from the bottom-right handle, clipped to the window.
    testkit::Respond("size far out", [&] {
        POINT a = screen(900, 900);
        testkit::MouseMove(a.x, a.y);
        testkit::MouseUp(a.x, a.y);
    });
    EXPECT_TRUE(tracker.Track(&surface, POINT{184, 139}, FALSE, &surface));
    ExpectRect(tracker.rect, 80, 65, 400, 300, "sized to the clip");

    // Escape puts the rectangle back.
    testkit::Respond("move, then escape", [&] {
        POINT a = screen(10, 10);
        testkit::MouseMove(a.x, a.y);
        testkit::KeyPress(VK_ESCAPE);
    });
    EXPECT_FALSE(tracker.Track(&surface, POINT{100, 100}));
    ExpectRect(tracker.rect, 80, 65, 400, 300, "unchanged after escape");

    // A start outside the rectangle tracks nothing.
    EXPECT_FALSE(tracker.Track(&surface, POINT{5, 5}));

    // The sizing cursor for a corner.
    POINT corner = screen(76, 61);
    SetCursorPos(corner.x, corner.y);
    EXPECT_TRUE(tracker.SetCursor(&surface, HTCLIENT));
    EXPECT_EQ(GetCursor(), LoadCursorA(HINSTANCE(), IDC_SIZENWSE));
    EXPECT_FALSE(tracker.SetCursor(&surface, HTCAPTION));
    surface.DestroyWindow();
}

TEST(FwDC, DrawingObjectsOwnTheirHandles) {
    FwClientDC display(nullptr); // the screen
    FwDC screen;
    ASSERT_TRUE(screen.CreateCompatibleDC(display));
    FwBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(display, 16, 8));
    SIZE size = bitmap.GetSize();
    EXPECT_EQ(size.cx, 16);
    EXPECT_EQ(size.cy, 8);
    HGDIOBJ old = screen.SelectObject(bitmap);
    screen.FillSolidRect(RECT{0, 0, 16, 8}, RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(screen, 3, 3), RGB(0, 0, 255));
    {
        FwBrush red(RGB(255, 0, 0));
        screen.FillRect(RECT{0, 0, 4, 4}, red);
    }
    EXPECT_EQ(GetPixel(screen, 1, 1), RGB(255, 0, 0));
    screen.SelectObject(old);

    FwPen pen(PS_SOLID, 1, RGB(0, 255, 0));
    HGDIOBJ handle = pen.Detach();
    EXPECT_EQ(pen.GetSafeHandle(), HGDIOBJ());
    EXPECT_TRUE(DeleteObject(handle)); // detached: the object left it alive

    FwFont font;
    ASSERT_TRUE(font.CreatePointFont(10, "Arial"));
    LOGFONTA lf;
    ASSERT_TRUE(font.GetLogFont(&lf));
    EXPECT_EQ(lf.lfHeight, -13); // 10 points at 96 dpi
    EXPECT_STREQ(lf.lfFaceName, "Arial");
}
