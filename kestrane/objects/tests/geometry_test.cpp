// Object geometry, shape tests and the shape drawers' frames.
#include <gtest/gtest.h>

#include <cmath>

#include "kestrane/objects/geometry.h"
#include "kestrane/objects/shapes.h"
#include "kestrane/shell/appstate.h"
#include "platform/gdi/gdi.h"

namespace {

TEST(Geometry, RectanglePredicates) {
    RECT line{10, 0, 10, 100};
    POINT p{50, 150};
    ClampPointToRect(&line, &p);
    EXPECT_EQ(p.x, 50); // an empty axis leaves its coordinate
    EXPECT_EQ(p.y, 100);
    EXPECT_EQ(ClampPointToRect(nullptr, &p), nullptr);
    EXPECT_EQ(RectHasExtent(RECT{5, 0, 5, 9}), 1);
    EXPECT_EQ(RectHasExtent(RECT{5, 9, 5, 9}), 0);
    EXPECT_EQ(RectInside(RECT{0, 0, 10, 10}, RECT{0, 0, 10, 10}), 1);
    EXPECT_EQ(RectInside(RECT{0, 0, 10, 10}, RECT{0, 0, 11, 10}), 0);
}

TEST(Geometry, ShapeTests) {
    RECT one{10, 10, 10, 10};
    EXPECT_EQ(PointInEllipse(one, POINT{11, 11}), 0);
    RECT tiny{10, 10, 11, 11}; // a = b = 1: only the centre
    EXPECT_EQ(PointInEllipse(tiny, POINT{11, 11}), 1);
    EXPECT_EQ(PointInEllipse(tiny, POINT{10, 10}), 0);
    RECT box{0, 0, 100, 50};
    EXPECT_EQ(PointInRoundRect(box, POINT{1, 1}, 20, 0), 0); // beyond the arc
    EXPECT_EQ(PointInRoundRect(box, POINT{1, 1}, 20, 2), 2);
    EXPECT_EQ(PointInRoundRect(box, POINT{1, 1}, 20, 1), 0);
    EXPECT_EQ(PointInRoundRect(box, POINT{50, 25}, 20, 0), 1);
    EXPECT_EQ(PointInRoundRect(box, POINT{99, 1}, 20, 1), 1);
    RECT diagonal{0, 0, 100, 100};
    for (int t : {0, 1}) {
        EXPECT_EQ(PointNearLine(diagonal, t, 0, POINT{50, 50}, 0), 1) << t;
        EXPECT_EQ(PointNearLine(diagonal, t, 0, POINT{50, 80}, 0), 0) << t;
        EXPECT_EQ(PointNearLine(diagonal, t, 1, POINT{50, 50}, 0), 1) << t;
        EXPECT_EQ(PointNearLine(diagonal, t, 0, POINT{80, 20}, 1), 1) << t; // above the falling line
    }
    EXPECT_EQ(RectTouchesEllipse(RECT{0, 0, 100, 100}, RECT{90, 90, 120, 120}), 0); // only the cut corner
    EXPECT_EQ(RectTouchesEllipse(RECT{0, 0, 100, 100}, RECT{40, 40, 60, 60}), 1);
    EXPECT_EQ(RectTouchesEllipse(RECT{0, 0, 100, 100}, RECT{200, 200, 300, 300}), 0);
}

// Shapes drawn into a bitmap at one logical unit per pixel.
class ShapesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AppState().twipsPerPixel = 1;
        dc_ = CreateCompatibleDC(HDC());
        HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
        bitmap_ = CreateCompatibleBitmap(screen, 64, 64);
        DeleteDC(screen);
        old_ = SelectObject(dc_, bitmap_);
        PatBlt(dc_, 0, 0, 64, 64, WHITENESS);
        pen_ = CreatePen(PS_SOLID, 1, 0x000000FF);
        SelectObject(dc_, pen_);
        SelectObject(dc_, GetStockObject(NULL_BRUSH));
    }
    void TearDown() override {
        SelectObject(dc_, old_);
        SelectObject(dc_, GetStockObject(BLACK_PEN));
        DeleteObject(pen_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
        AppState().twipsPerPixel = 0;
    }
    ObjectDrawStyle Style(int32_t lineStyle, uint32_t line = 0x00008000) {
        ObjectDrawStyle s{};
        s.lineColour = line;
        s.fillColour = kColourNone;
        s.shadowColour = kColourNone;
        s.lineStyle = lineStyle;
        return s;
    }
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    HPEN pen_;
};

TEST_F(ShapesTest, RaisedFramesNeedMoreThanFivePixels) {
    DrawRectWithStyle(dc_, 10, 10, 16, 16, Style(kLineRaised));
    EXPECT_EQ(GetPixel(dc_, 10, 12), 0x00FFFFFFu); // white outer top-left
    EXPECT_EQ(GetPixel(dc_, 15, 12), 0x00008000u); // the line colour outside bottom-right
    PatBlt(dc_, 0, 0, 64, 64, WHITENESS);
    DrawRectWithStyle(dc_, 10, 10, 15, 16, Style(kLineRaised));
    EXPECT_EQ(GetPixel(dc_, 10, 12), 0x000000FFu); // plain, with the DC's pen
    PatBlt(dc_, 0, 0, 64, 64, WHITENESS);
    DrawRectWithStyle(dc_, 10, 10, 30, 30, Style(kLineRaised, kColourNone));
    EXPECT_EQ(GetPixel(dc_, 29, 20), 0x00000000u); // none: black for the dark edge
}

TEST_F(ShapesTest, ShadowsFollowThePenAndNoneDrawsNothing) {
    DesignObject o{};
    o.style.shadowColour = kColourNone;
    SetDrawingCacheWord(kWordPenWidth, 4);
    RECT r{10, 10, 20, 20};
    AddObjectShadowToRect(&o, &r);
    EXPECT_EQ(r.right, 20);
    SetDrawingCacheWord(kWordShadowBrush, 0);
    DrawObjectShadow(&o, &Rectangle, r);
    EXPECT_EQ(GetPixel(dc_, 25, 25), 0x00FFFFFFu);
    o.style.shadowColour = 0x00000000;
    AddObjectShadowToRect(&o, &r);
    EXPECT_EQ(r.right, 20 + 4 / 2 + 5); // w/2 + 5 pixel units
    EXPECT_EQ(r.bottom, 27);
    HBRUSH shadow = CreateSolidBrush(0x00FF0000);
    SetDrawingCacheWord(kWordShadowBrush, shadow.Value());
    HDC kept = AppState().viewDC;
    AppState().viewDC = dc_;
    DrawObjectShadow(&o, &Rectangle, RECT{10, 10, 20, 20});
    EXPECT_EQ(GetPixel(dc_, 25, 25), 0x00FF0000u); // moved right and down by 7
    EXPECT_EQ(GetPixel(dc_, 12, 12), 0x00FFFFFFu);
    EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), HGDIOBJ(pen_)); // restored
    AppState().viewDC = kept;
    SetDrawingCacheWord(kWordShadowBrush, 0);
    SetDrawingCacheWord(kWordPenWidth, 0);
    DeleteObject(shadow);
}

TEST_F(ShapesTest, DoubleFramesAreTwoPixelsApart) {
    DrawRectWithStyle(dc_, 10, 10, 15, 15, Style(kLineDouble));
    EXPECT_EQ(GetPixel(dc_, 9, 12), 0x00008000u);
    EXPECT_EQ(GetPixel(dc_, 10, 12), 0x00FFFFFFu);
    EXPECT_EQ(GetPixel(dc_, 11, 12), 0x00008000u);
    PatBlt(dc_, 0, 0, 64, 64, WHITENESS);
    DrawRectWithStyle(dc_, 10, 10, 14, 14, Style(kLineDouble));
    EXPECT_EQ(GetPixel(dc_, 9, 12), 0x00FFFFFFu);
    EXPECT_EQ(GetPixel(dc_, 10, 12), 0x000000FFu); // one plain outline
    EXPECT_EQ(RoundRectCorner(RECT{0, 0, 40, 20}), 5);
}

} // namespace

namespace {

// The line tool's direction: the arc tangent of the slope.
TEST(DirectionAngleTest, TheArcTangentOfTheSlope) {
    const struct {
        double slope, angle;
    } cases[] = {{0.0, 0.0}, {1.0, std::atan(1.0)}, {-1.0, -std::atan(1.0)}, {1e9, std::acos(0.0)}};
    for (const auto &c : cases) {
        double angle = 99;
        DirectionAngle(c.slope, &angle);
        EXPECT_NEAR(angle, c.angle, 1e-6) << c.slope;
    }
}

} // namespace
