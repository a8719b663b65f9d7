// Zoom steps, conversions between document and device units, rectangles.
#include <gtest/gtest.h>

#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/zoom.h"

namespace {

// A current document with the given zoom and scroll origin.
class ZoomTest : public ::testing::Test {
  protected:
    void SetUp() override { AppState().currentDocumentData = &doc_; }
    void TearDown() override { AppState().currentDocumentData = nullptr; }
    void Use(int32_t divisor, int32_t originX = 0, int32_t originY = 0) {
        doc_ = DocumentData{};
        doc_.zoomDivisor = divisor;
        doc_.scrollOriginX = originX;
        doc_.scrollOriginY = originY;
    }
    DocumentData doc_{};
};

TEST_F(ZoomTest, StepsStopAtTheEndsAndUnknownDivisorsCountAsFullSize) {
    EXPECT_EQ(ZoomStepOf(17), 1);
    EXPECT_EQ(ZoomStepOf(21), 3);
    EXPECT_EQ(NextZoomOutDivisor(64), 64);
    EXPECT_EQ(NextZoomOutDivisor(16), 19);
    EXPECT_EQ(NextZoomInDivisor(8), 8);
    EXPECT_EQ(NextZoomInDivisor(32), 21);
    EXPECT_EQ(IsSmallestZoom(64), 1);
    EXPECT_EQ(IsSmallestZoom(32), 0);
    EXPECT_EQ(IsLargestZoom(8), 1);
    EXPECT_EQ(IsLargestZoom(16), 0);
    const struct {
        int32_t divisor;
        int percent;
    } cases[] = {{8, 200}, {16, 100}, {19, 85}, {21, 75}, {32, 50}, {64, 25}};
    for (const auto &c : cases)
        EXPECT_EQ(ZoomPercent(c.divisor), c.percent) << c.divisor;
}

TEST_F(ZoomTest, DeviceLengthsRoundHalfUpAtTheZoom) {
    Use(16);
    EXPECT_EQ(DocUnitsToDevice(24), 2);
    EXPECT_EQ(DocUnitsToDevice(0x7FFFFFFF), 0x7FFFFFFF);
    EXPECT_EQ(ScaleToZoom(240), 240);
    Use(19);
    EXPECT_EQ(DocUnitsToDevice(24), 1);
    EXPECT_EQ(ScaleToZoom(190), 160);
    Use(8);
    EXPECT_EQ(ScaleToZoom(240), 480); // 200 %: twice the 100 % length
    EXPECT_EQ(DocUnitsToPixels(24), 2);
    EXPECT_EQ(PixelsToDocUnits(3), 48);
}

TEST_F(ZoomTest, OriginMovesKeepTheContentCentred) {
    POINT p{0, 0};
    AdjustOriginForZoom(&p, 16, 32, 1000, 600);
    EXPECT_EQ(p.x, -500);
    EXPECT_EQ(p.y, -300);
    p = POINT{4000, 0};
    AdjustOriginForZoom(&p, 16, 19, 1000, 600); // neighbouring steps: r = 1
    EXPECT_EQ(p.x, 4000);
    AdjustOriginForZoom(&p, 32, 16, 1000, 600); // in: a zero origin stays
    EXPECT_EQ(p.x, 4250);
    EXPECT_EQ(p.y, 0);
}

TEST_F(ZoomTest, PointsRoundTripAtEveryDivisor) {
    for (int32_t z : {8, 16, 19, 32, 64}) {
        Use(z, 5 * z, -3 * z);
        for (POINT device : {POINT{0, 0}, POINT{17, 33}, POINT{40, 1200}}) {
            POINT doc = DevicePointToDoc(device.x, device.y);
            POINT back = DocPointToDevice(doc.x, doc.y);
            EXPECT_EQ(back.x, device.x) << z;
            EXPECT_EQ(back.y, device.y) << z;
            RECT r = DeviceRectToDoc(RECT{device.x, device.y, device.x + 10, device.y + 20});
            RECT d = DocRectToDevice(r);
            EXPECT_EQ(d.left, device.x) << z;
            EXPECT_EQ(d.bottom, device.y + 20) << z;
        }
    }
}

TEST_F(ZoomTest, TheScrollOriginFollowsWindowAndPageOffsets) {
    Use(19);
    doc_.windowOffsetX = 10;
    doc_.windowOffsetY = 2;
    doc_.pageOffsetX = 7;
    doc_.pageOffsetY = -5;
    UpdateScrollOrigin();
    EXPECT_EQ(doc_.scrollOriginX, 197);
    EXPECT_EQ(doc_.scrollOriginY, 33);
    EXPECT_EQ(DocPointToDevice(197, 33).x, 0);
    RECT at100 = DocRectToDeviceAt100(RECT{197 + 160, 33, 197 + 320, 33 + 16});
    EXPECT_EQ(at100.left, 10);
    EXPECT_EQ(at100.right, 20);
    RECT size = DocRectToDeviceSize(RECT{100, 100, 100 + 190, 100 + 38});
    EXPECT_EQ(size.right, 10);
    EXPECT_EQ(size.bottom, 2);
    Use(16);
    EXPECT_EQ(DocRectToDevice(RECT{0, 0, 0x7FFFFFF0, 16}).right, 0x7FFFFFF0 / 16); // no overflow
}

TEST_F(ZoomTest, RectangleOperations) {
    RECT out{1, 1, 1, 1};
    EXPECT_EQ(IntersectRects(&out, RECT{0, 0, 10, 10}, RECT{10, 0, 20, 10}), 1); // a shared edge
    EXPECT_EQ(out.left, 10);
    EXPECT_EQ(out.right, 10);
    RECT kept{7, 7, 7, 7};
    EXPECT_EQ(IntersectRects(&kept, RECT{0, 0, 10, 10}, RECT{11, 0, 20, 10}), 0);
    EXPECT_EQ(kept.left, 7);
    EXPECT_EQ(RectsOverlap(RECT{0, 0, 100, 100}, RECT{20, 20, 30, 30}), 1); // a spans b
    EXPECT_EQ(RectsOverlap(RECT{0, 0, 10, 10}, RECT{20, 0, 30, 10}), 0);
    EXPECT_EQ(IsRectNonEmpty(RECT{0, 0, 0, 5}), 0);
    RECT r{10, 10, 20, 20};
    InflateRectCentered(&r, -8, 2);
    EXPECT_EQ(r.left, 15); // collapsed to the centre
    EXPECT_EQ(r.right, 15);
    EXPECT_EQ(r.top, 8);
    RECT c{-32760, 0, 32760, 10};
    InflateRectClamped(&c, 10, 1);
    EXPECT_EQ(c.left, -32760);
    EXPECT_EQ(c.right, 32760);
    EXPECT_EQ(c.top, -1);
    RECT n{20, 30, 10, 5};
    NormalizeRect(&n);
    EXPECT_EQ(n.left, 10);
    EXPECT_EQ(n.bottom, 30);
    EXPECT_EQ(GridSpacingIndex(1920), 5);
    EXPECT_EQ(GridSpacingIndex(100), -1);
    EXPECT_EQ(PointInRectInclusive(RECT{0, 0, 10, 10}, 10, 10), 1);
}

TEST_F(ZoomTest, MovesAreClampedIntoTheirBounds) {
    RECT bounds{0, 0, 1000, 1000};
    RECT r{100, 100, 300, 200};
    ConstrainMoveOffset(&r, 900, -500, &bounds);
    EXPECT_EQ(r.right, 1000);
    EXPECT_EQ(r.top, 0);
    RECT free{0, 0, 10, 10};
    ConstrainMoveOffset(&free, -50, 5000, nullptr);
    EXPECT_EQ(free.left, -50);
    EXPECT_EQ(free.top, 5000);
}

TEST_F(ZoomTest, SnappedMovesArePushedBackIntoTheirAreaByAtMost4800) {
    ViewServices().snapPointToGrid = [](POINT *p) {
        p->x = p->x / 100 * 100;
        p->y = p->y / 100 * 100;
    };
    ViewServices().trackingMode = [] { return 6; };
    ViewServices().hitTestViewAreas = [](POINT, RECT *area) {
        *area = RECT{0, 0, 20000, 3000};
        return 3;
    };
    RECT bounds{0, 0, 30000, 30000};
    RECT r{1000, 1000, 2000, 2000};
    ConstrainMoveOffset(&r, 1234, 0, &bounds);
    EXPECT_EQ(r.left, 2200); // snapped to the grid
    RECT low{100, 2500, 1100, 3500};
    ConstrainMoveOffset(&low, 0, 8000, &bounds); // to 11500, 8500 below the area's bottom
    EXPECT_EQ(low.bottom, 11500 - 4800);         // pushed back by at most 4800
    RECT edge{29000, 0, 30000, 1000};
    ConstrainMoveOffset(&edge, 555, 0, &bounds); // at the right bound: clamped, not snapped
    EXPECT_EQ(edge.right, 30000 - 4800);         // then pushed toward the area
    ViewServices().trackingMode = [] { return 0; };
    RECT free{29000, 0, 30000, 1000};
    ConstrainMoveOffset(&free, -555, 0, &bounds); // moving away: snapped, no push
    EXPECT_EQ(free.left, 28400);
    ViewServices() = ViewServiceHooks{};
}

} // namespace
