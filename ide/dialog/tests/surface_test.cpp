// The design surface's selection frames: snapping, handle geometry, move
// drags with their threshold, poll, outlines and pointer confinement, and
// resize drags through a handle.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ide/dialog/metrics.h"
#include "ide/dialog/surface/selection_frame.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/user.h"

namespace zsdo {
namespace {

TEST(SurfaceSnap, NearestMultipleWithTheLowerOneAtAHalf) {
    struct Case {
        int32_t v, g, want;
    };
    for (const Case &c : {Case{12, 8, 8}, Case{13, 8, 16}, Case{-3, 8, 0}, Case{-5, 8, -8}, Case{16, 8, 16},
                          Case{-8, 8, -8}, Case{4, 8, 0}, Case{5, 8, 8}, Case{7, 0, 7}}) {
        EXPECT_EQ(snapValue(c.v, c.g), c.want) << c.v << " on " << c.g;
    }
    // Flag 16: the far edges stay where they were.
    SurfaceRect r{13, 21, 40, 30};
    snapToGrid(&r, kSnapX | kSnapY | kSnapKeepFarEdges, 8, 8);
    EXPECT_EQ(r, (SurfaceRect{16, 24, 37, 27}));
    r = SurfaceRect{13, 21, 43, 29};
    snapToGrid(&r, kSnapWidth | kSnapHeight, 8, 8);
    EXPECT_EQ(r, (SurfaceRect{13, 21, 40, 32}));
}

TEST(SurfaceHandles, PlacesAndResizedRectangles) {
    const SurfaceRect c{10, 10, 50, 40};
    EXPECT_EQ(handleOrigin(0, c, 7, 7), (IPoint{3, 3}));
    EXPECT_EQ(handleOrigin(1, c, 7, 7), (IPoint{32, 3}));
    EXPECT_EQ(handleOrigin(3, c, 7, 7), (IPoint{60, 27}));
    EXPECT_EQ(handleOrigin(4, c, 7, 7), (IPoint{60, 50}));
    EXPECT_EQ(handleOrigin(7, c, 7, 7), (IPoint{3, 27}));
    struct Case {
        int32_t id;
        IPoint h;
        SurfaceRect want;
        uint32_t flags;
    };
    for (const Case &k : {
             // Handle 2000 past the opposite corner: nothing is left.
             Case{2000, {100, 100}, {60, 50, 0, 0}, kSnapX | kSnapY},
             Case{2000, {0, 0}, {7, 7, 53, 43}, kSnapX | kSnapY},
             Case{2002, {70, 0}, {10, 7, 60, 43}, kSnapY | kSnapWidth},
             Case{2003, {0, 25}, {10, 10, 0, 40}, kSnapWidth},
             Case{2004, {80, 70}, {10, 10, 70, 60}, kSnapWidth | kSnapHeight},
             Case{2005, {30, 20}, {10, 10, 50, 10}, kSnapHeight},
             Case{2006, {-7, 60}, {0, 10, 60, 50}, kSnapX | kSnapHeight},
             Case{2007, {20, 25}, {27, 10, 33, 40}, kSnapX},
         }) {
        SurfaceRect out{};
        uint32_t flags = 0;
        ASSERT_TRUE(resizedRectangle(k.id, c, k.h, 7, 7, &out, &flags)) << k.id;
        EXPECT_EQ(out, k.want) << k.id;
        EXPECT_EQ(flags, k.flags) << k.id;
    }
    SurfaceRect out{};
    uint32_t flags = 0;
    EXPECT_FALSE(resizedRectangle(2008, c, IPoint{}, 7, 7, &out, &flags));
}

// A frame whose control is a plain window: a rectangle is applied by moving
// the window (no zero-size one, as the dialog's frame refuses it).
class TestFrame : public ZSSelectionFrame {
  public:
    TestFrame(IWindow *surface, IWindow *control, std::vector<ZSSelectionFrame *> *list)
        : ZSSelectionFrame(surface, control, kHandleSize, kHandleSize, 0x00FFFFFF, list) {}
    ~TestFrame() override { destroy(); }
    void beginChange(int32_t n) override { changes.push_back(n); }
    void endChange(int32_t n) override { changes.push_back(-n); }
    void applyRectangle(int32_t x, int32_t y, int32_t w, int32_t h) override {
        applied.push_back(SurfaceRect{x, y, w, h});
        if (w > 0 && h > 0)
            control()->moveSizeTo(IRectangle{x, y, x + w, y + h});
    }
    bool isSnapToGrid() override { return snap; }
    IPoint gridSize() override { return grid; }

    std::vector<int32_t> changes;
    std::vector<SurfaceRect> applied;
    bool snap = false;
    IPoint grid{8, 8};
};

class Surface : public ::testing::Test {
  public:
    void SetUp() override {
        DisplayMetrics m;
        m.resolution_x = m.resolution_y = 96;
        setDisplayMetricsForTest(m);
        frame_ = std::make_unique<IFrameWindow>(100, HWND(), IRectangle{100, 100, 520, 440},
                                                WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, "Design");
        surface_ = std::make_unique<IPlainWindow>(1, frame_.get(), IRectangle{});
        frame_->setClient(surface_.get());
        testkit::PumpUntilIdle();
    }
    void TearDown() override {
        frames_.clear();
        controls_.clear();
        IConfinePointerTo(nullptr);
        ReleaseCapture();
    }
    TestFrame *Select(const IRectangle &r) {
        controls_.push_back(std::make_unique<IPlainWindow>(10 + static_cast<int>(controls_.size()), surface_.get(), r));
        frames_.push_back(std::make_unique<TestFrame>(surface_.get(), controls_.back().get(), &selection_));
        return frames_.back().get();
    }
    // Puts the pointer at a point of the surface.
    void PointAt(int32_t x, int32_t y) { IMovePointerTo(IMapPoint(IPoint{x, y}, surface_.get(), nullptr)); }
    IPoint PointerInSurface() { return IMapPoint(IPointerPosition(), nullptr, surface_.get()); }
    void Tick() { testkit::AdvanceAndPump(clock_, kDragPollMs); }
    COLORREF SurfacePixel(int32_t x, int32_t y) {
        HDC dc = GetDC(surface_->handle());
        COLORREF c = GetPixel(dc, x, surface_->clientHeight() - 1 - y);
        ReleaseDC(surface_->handle(), dc);
        return c;
    }
    bool PointerFree() { return !IHasPointerCapture() && !IIsPointerConfined(); }

    testkit::VirtualClock clock_;
    std::unique_ptr<IFrameWindow> frame_;
    std::unique_ptr<IPlainWindow> surface_;
    std::vector<std::unique_ptr<IPlainWindow>> controls_;
    std::vector<ZSSelectionFrame *> selection_;
    std::vector<std::unique_ptr<TestFrame>> frames_;
};

TEST_F(Surface, AFrameCarriesEightHandlesAroundItsControl) {
    TestFrame *f = Select(IRectangle{40, 40, 100, 80});
    ASSERT_EQ(selection_.size(), 1u);
    EXPECT_EQ(f->savedRectangle(), (SurfaceRect{40, 40, 60, 40}));
    EXPECT_EQ(f->handle(0)->rect(), (IRectangle{33, 33, 40, 40}));
    EXPECT_EQ(f->handle(4)->rect(), (IRectangle{100, 80, 107, 87}));
    EXPECT_EQ(GetDlgCtrlID(f->handle(5)->handle()), 2005);
    // The handles follow the control when it moves.
    controls_[0]->moveSizeTo(IRectangle{50, 50, 110, 90});
    testkit::PumpUntilIdle();
    EXPECT_EQ(f->handle(0)->rect(), (IRectangle{43, 43, 50, 50}));
    EXPECT_EQ(f->savedRectangle().x, 50);
    frames_.clear();
    EXPECT_TRUE(selection_.empty());
}

TEST_F(Surface, AReleaseBeforeTheFirstPollMovesNothing) {
    TestFrame *f = Select(IRectangle{40, 40, 100, 80});
    PointAt(50, 50);
    f->beginMoveDrag();
    EXPECT_EQ(IPointerCapture(), controls_[0].get());
    EXPECT_TRUE(IIsPointerConfined());
    PointAt(90, 90);
    f->endMoveDrag(false);
    EXPECT_TRUE(f->applied.empty());
    EXPECT_TRUE(PointerFree());
}

TEST_F(Surface, OnePixelMovesNothingTwoPixelsMove) {
    TestFrame *f = Select(IRectangle{40, 40, 100, 80});
    PointAt(50, 50);
    f->beginMoveDrag();
    PointAt(51, 50);
    Tick();
    EXPECT_FALSE(f->outlineDrawn());
    f->endMoveDrag(false);
    EXPECT_TRUE(f->applied.empty());
    EXPECT_TRUE(f->changes.empty());

    PointAt(50, 50);
    f->beginMoveDrag();
    PointAt(52, 50);
    Tick();
    EXPECT_TRUE(f->outlineDrawn());
    f->endMoveDrag(false);
    ASSERT_EQ(f->applied.size(), 1u);
    EXPECT_EQ(f->applied[0], (SurfaceRect{42, 40, 60, 40}));
    EXPECT_EQ(f->changes, (std::vector<int32_t>{1, -1}));
    EXPECT_FALSE(f->outlineDrawn());
    EXPECT_TRUE(PointerFree());
}

TEST_F(Surface, SelectedControlsMoveTogetherAndOnlyTheDraggedOneSnaps) {
    TestFrame *a = Select(IRectangle{13, 13, 53, 33});
    TestFrame *b = Select(IRectangle{50, 45, 90, 65});
    TestFrame *c = Select(IRectangle{101, 70, 141, 90});
    for (TestFrame *f : {a, b, c})
        f->snap = true;
    PointAt(23, 23); // 10 pixels into a
    a->beginMoveDrag();
    PointAt(43, 43);
    Tick();
    a->endMoveDrag(false);
    // a lands on (32, 32); the others move by the same (19, 19).
    ASSERT_EQ(a->applied.size(), 1u);
    EXPECT_EQ(a->applied[0], (SurfaceRect{32, 32, 40, 20}));
    ASSERT_EQ(b->applied.size(), 1u);
    EXPECT_EQ(b->applied[0], (SurfaceRect{69, 64, 40, 20}));
    ASSERT_EQ(c->applied.size(), 1u);
    EXPECT_EQ(c->applied[0], (SurfaceRect{120, 89, 40, 20}));
    // The change is announced once, by the dragged frame, for all three.
    EXPECT_EQ(a->changes, (std::vector<int32_t>{3, -3}));
    EXPECT_TRUE(b->changes.empty());
}

TEST_F(Surface, ThePointerLeavingTheSurfaceComesBackToItsEdge) {
    TestFrame *f = Select(IRectangle{40, 40, 100, 80});
    PointAt(50, 50);
    f->beginMoveDrag();
    // The pointer is put outside (left and below) without the confinement.
    IConfinePointerTo(nullptr);
    PointAt(-60, -30);
    Tick();
    const IPoint p = PointerInSurface();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    f->endMoveDrag(true);
    EXPECT_TRUE(f->applied.empty());
}

TEST_F(Surface, DeselectingDuringADragErasesTheOutlinesAndMovesNothing) {
    TestFrame *f = Select(IRectangle{40, 40, 100, 80});
    testkit::PumpUntilIdle();
    // The outline's lower-left corner after a drag by (30, 20).
    const COLORREF before = SurfacePixel(70, 60);
    PointAt(50, 50);
    f->beginMoveDrag();
    PointAt(80, 70);
    Tick();
    ASSERT_TRUE(f->outlineDrawn());
    EXPECT_EQ(f->lastOutline(), (SurfaceRect{70, 60, 60, 40}));
    EXPECT_NE(SurfacePixel(70, 60), before);
    frames_.clear(); // deselection destroys the frame
    EXPECT_EQ(SurfacePixel(70, 60), before);
    EXPECT_EQ(controls_[0]->rect(), (IRectangle{40, 40, 100, 80}));
    EXPECT_TRUE(PointerFree());
}

TEST_F(Surface, EveryWayOfEndingADragFreesThePointer) {
    struct Way {
        const char *what;
        bool moves;
        std::function<void(Surface &, TestFrame *)> end;
    };
    const std::vector<Way> ways = {
        {"button up", true,
         [](Surface &s, TestFrame *) {
             POINT p{};
             GetCursorPos(&p);
             testkit::MouseUp(p.x, p.y);
             testkit::PumpUntilIdle();
             (void)s;
         }},
        {"Escape", false,
         [](Surface &s, TestFrame *) {
             SetFocus(s.controls_[0]->handle());
             testkit::KeyPress(VK_ESCAPE);
             testkit::PumpUntilIdle();
         }},
        {"capture taken", false, [](Surface &s, TestFrame *) { SetCapture(s.surface_->handle()); }},
        {"cancel mode (focus loss)", false,
         [](Surface &s, TestFrame *) { SendMessageA(s.controls_[0]->handle(), WM_CANCELMODE, 0, 0); }},
        {"frame closing", false, [](Surface &s, TestFrame *) { s.frames_.clear(); }},
    };
    for (const Way &w : ways) {
        if (frames_.empty())
            Select(IRectangle{40, 40, 100, 80});
        TestFrame *f = frames_[0].get();
        controls_[0]->moveSizeTo(IRectangle{40, 40, 100, 80});
        testkit::PumpUntilIdle();
        const size_t applied = f->applied.size();
        PointAt(50, 50);
        f->beginMoveDrag();
        PointAt(70, 60);
        Tick();
        w.end(*this, f);
        ReleaseCapture(); // the "capture taken" way leaves it with the surface
        EXPECT_FALSE(IIsPointerConfined()) << w.what;
        if (!frames_.empty()) {
            EXPECT_FALSE(f->isDragging()) << w.what;
            EXPECT_EQ(f->applied.size(), applied + (w.moves ? 1 : 0)) << w.what;
            EXPECT_FALSE(f->outlineDrawn()) << w.what;
        }
    }
}

TEST_F(Surface, AHandleDragResizesAndSnapsKeepingTheOppositeEdges) {
    TestFrame *f = Select(IRectangle{40, 40, 100, 80});
    f->snap = true;
    // Handle 4 (upper right) is pressed in its middle and moved by (13, 9).
    ZSSizingHandle *h = f->handle(4);
    const IRectangle hr = h->rect();
    POINT start{3, 3};
    MapWindowPoints(h->handle(), HWND(), &start, 1);
    testkit::MouseDown(start.x, start.y);
    testkit::PumpUntilIdle();
    EXPECT_EQ(f->changes, (std::vector<int32_t>{1}));
    testkit::MouseMove(start.x + 13, start.y - 9);
    testkit::PumpUntilIdle();
    testkit::MouseUp(start.x + 13, start.y - 9);
    testkit::PumpUntilIdle();
    ASSERT_FALSE(f->applied.empty());
    // New origin of the handle (113, 89): width 73 -> 72, height 49 -> 48.
    EXPECT_EQ(hr.x1 + 13, 113);
    EXPECT_EQ(f->applied.back(), (SurfaceRect{40, 40, 72, 48}));
    EXPECT_EQ(f->changes, (std::vector<int32_t>{1, -1}));
    EXPECT_FALSE(IHasPointerCapture());
    EXPECT_EQ(h->grabOffset(), (IPoint{}));
}

} // namespace
} // namespace zsdo
