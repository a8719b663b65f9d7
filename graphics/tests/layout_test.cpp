// Layout measurement: text widths in GRU by orientation, the widest digit.
#include <cmath>
#include <cstdio>

#include "graphics/tests/fixture.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_fontsel.h"
#include "zglo11/zglo11_layout.h"

namespace {

class LayoutTest : public zgltest::GraphicsTest {
  protected:
    WSMsStyleData *Attrs(uint32_t orientation, uint32_t angle = 0) {
        WSMsStyleData *a = context->render_data;
        std::snprintf(a->face, sizeof a->face, "%s", "Arial");
        a->text_size = 320;
        a->text_face = 0;
        a->text_orientation = orientation;
        a->text_angle = angle;
        return a;
    }
    // Pixels to GRU on the 96 dpi memory device.
    static int32_t Gru(int64_t pixels) { return static_cast<int32_t>(std::llround(pixels * 18432.0 / 96)); }
};

TEST_F(LayoutTest, WidthsInGruFollowTheOrientation) {
    ASSERT_EQ(GetDeviceCaps(memory->current->native, LOGPIXELSX), 96);
    WSMsStyleData *a = Attrs(1);
    ASSERT_TRUE(wgpSelectText(context, a, WGP_TEXT_MEASURE | WGP_TEXT_NO_ROTATION));
    const int32_t *w = WGPCharwidths(context);
    const int32_t h = WGPFontMetric(context)->tmHeight;
    const int64_t hello = w[int('H')] + w[int('e')] + 2 * w[int('l')] + w[int('o')];
    int32_t widest = 0;
    for (char d = '0'; d <= '9'; ++d)
        widest = std::max(widest, w[static_cast<uint8_t>(d)]);

    int32_t x = -1, y = -1;
    EXPECT_EQ(WGLGetTextWidthEx(context, Attrs(1), "Hello", 5, &x, &y), Gru(hello));
    EXPECT_EQ(x, Gru(hello));
    EXPECT_EQ(y, Gru(h));
    WGLGetTextWidthEx(context, Attrs(3), "Hello", 5, &x, &y);
    EXPECT_EQ(x, Gru(h));
    EXPECT_EQ(y, Gru(hello));
    WGLGetTextWidthEx(context, Attrs(5), "Hello", 5, &x, &y); // stacked letters
    EXPECT_EQ(x, Gru(h));
    EXPECT_EQ(y, 5 * Gru(h));
    EXPECT_EQ(WGLGetTextWidthEx(context, Attrs(1), "9", -1, &x, &y), Gru(widest));
    // At an angle of 90 degrees: the grown width stands upright.
    const int32_t grown = Gru(hello) + Gru(hello) / 8;
    EXPECT_EQ(WGLGetTextWidthEx(context, Attrs(6, 90), "Hello", 5, &x, &y), grown);
    EXPECT_EQ(x, Gru(h));
    EXPECT_EQ(y, grown);
}

} // namespace
