// Pictures: a few scenes compared with PNG goldens under tests/data/golden/
// (small tolerance). Regenerate after an intended change of the drawing:
//   KESTRANE_UPDATE_GOLDENS=1 ctest --test-dir build/check -R GoldenTest
#include <cstdio>
#include <string>

#include "graphics/tests/fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/golden.h"

namespace {

constexpr uint16_t kFillAndEdge = WGL_DRAW_EDGE | WGL_DRAW_FILL | WGL_DRAW_KEEP_STYLE;
constexpr uint32_t kBlack = 239; // colour indexes of the built-in table
constexpr uint32_t kSolid = 1;
constexpr uint32_t kHatched = 20;
constexpr uint32_t kGradient = 64;

class GoldenTest : public zgltest::GraphicsTest {
  protected:
    static constexpr int32_t kSide = 96;

    void SetUp() override {
        zgltest::GraphicsTest::SetUp();
        WGLMemDCSize size = {kSide, kSide, 0, 0};
        canvas = WGLCreateDC(&size, nullptr, WGLDC_MEMORY, nullptr, nullptr, VKE_LEVEL_OWNED);
        ASSERT_NE(canvas, nullptr);
        c = WGLCreateContext(canvas, 0, VKE_LEVEL_OWNED);
        ASSERT_NE(c, nullptr);
        RECT all = {0, 0, kSide, kSide};
        FillRect(canvas->current->native, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        WSMsStyleData *rd = c->render_data;
        rd->edge_fg = kBlack;
        rd->edge_dashed = 0;
        rd->edge_width = 1;
        rd->fill_fg = 5;
        rd->fill_bg = 0;
        rd->fill_pattern = kSolid;
        rd->kinds = 0;
        std::snprintf(rd->face, sizeof rd->face, "%s", "Arial");
        rd->text_size = 320;
        rd->text_color = kBlack;
        rd->text_face = 0;
        rd->text_align = WGP_HALIGN_LEFT;
        rd->text_code_d = WGP_VALIGN_TOP;
        rd->text_code_e = 0;
        rd->text_orientation = WSM_ORIENT_HORIZONTAL;
    }
    void TearDown() override {
        WGLDestroyContext(c);
        zgltest::GraphicsTest::TearDown();
    }
    ::testing::AssertionResult Matches(const std::string &name) {
        testkit::GoldenTolerance tolerance;
        tolerance.max_differing = 4;
        return testkit::MatchesGolden(canvas->current->native,
                                      std::string(KESTRANE_GRAPHICS_TEST_DATA) + "/golden/" + name + ".png", tolerance);
    }

    WGLDC *canvas = nullptr;
    WGLContext *c = nullptr;
};

TEST_F(GoldenTest, Shapes) {
    const WGLRect rect = {4, 4, 44, 30}, ellipse = {50, 4, 92, 34}, slice = {4, 40, 50, 86};
    WGLDrawRect(c, &rect, kFillAndEdge, 0);
    c->render_data->fill_pattern = kHatched;
    WGLEllipse(c, &ellipse, kFillAndEdge, 0);
    c->render_data->fill_pattern = kSolid;
    c->render_data->fill_fg = 9;
    WGLSlice(c, &slice, 300, 2400, kFillAndEdge, 0);
    const WGLPoint line[5] = {{56, 84}, {64, 44}, {74, 76}, {84, 48}, {92, 88}};
    c->render_data->edge_width = 2;
    const WGLPointList list = {5, line};
    WGLFastPolyline(c, &list, WGL_DRAW_EDGE | WGL_DRAW_KEEP_STYLE, 0);
    EXPECT_TRUE(Matches("shapes"));
}

TEST_F(GoldenTest, RotatedText) {
    WGLSTextRotated(c, "Level", 10, 8, WGLS_KEEP_STYLE, 0);
    WGLSTextRotated(c, "Up", 30, 90, WGLS_KEEP_STYLE, 900);
    WGLSTextRotated(c, "Down", 80, 30, WGLS_KEEP_STYLE, 2700);
    EXPECT_TRUE(Matches("rotated_text"));
}

TEST_F(GoldenTest, Gradient) {
    c->render_data->fill_pattern = kGradient;
    c->render_data->fill_fg = 5;
    c->render_data->fill_bg = 9;
    const WGLRect rect = {8, 8, 88, 88};
    WGLDrawRect(c, &rect, kFillAndEdge, 0);
    EXPECT_TRUE(Matches("gradient"));
}

} // namespace
