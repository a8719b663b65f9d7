// Plain text layout at 85 % and 200 %: line ends, long words, alignment.
#include <string>

#include "kestrane/objects/textlayout.h"
#include "kestrane/viewsvc/tests/drawing_fixture.h"
#include "kestrane/viewsvc/zoom.h"

namespace {

using drawing_test::DrawingTest;

class TextLayoutTest : public DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        OpenDocument();
        style_.lineColour = 0;
        style_.fillColour = kColourNone;
        style_.textColour = 0;
        style_.shadowColour = kColourNone;
        style_.font = FontSpec{240, uint16_t(DefaultFaceIndex()), 0x0200 | kAlignLeft}; // 12 points
    }
    // The lines laid out and the measured rectangle.
    uint16_t Measure(const char *text, RECT rect, RECT *out, uint32_t flags = 0) {
        return LayOutPlainText(text, rect, out, flags, style_, 0);
    }
    int32_t H100() {
        int32_t kept = Doc().zoomDivisor;
        Doc().zoomDivisor = 16;
        SelectDrawStyle(style_, kSelectFont);
        Doc().zoomDivisor = kept;
        return ReferenceFontMetrics().tmHeight;
    }
    ObjectDrawStyle style_{};
};

TEST_F(TextLayoutTest, EachLineEndEndsOneLine) {
    const RECT wide{0, 0, 20000, 20000};
    const struct {
        const char *text;
        uint16_t lines;
    } cases[] = {{"one\rtwo", 2}, {"one\ntwo", 2}, {"one\r\ntwo", 2}, {"one\n\ntwo", 3}, {"one", 1}};
    for (const auto &c : cases) {
        RECT m{};
        EXPECT_EQ(Measure(c.text, wide, &m), c.lines) << c.text;
    }
    RECT m{1, 1, 1, 1};
    EXPECT_EQ(Measure("", RECT{100, 200, 5000, 5000}, &m), 0);
    EXPECT_EQ(m.right - m.left, 0);
    EXPECT_EQ(m.bottom - m.top, 0);
}

TEST_F(TextLayoutTest, LineHeightScalesWithTheZoomNotTheFont) {
    int32_t h = H100();
    ASSERT_GT(h, 0);
    for (int32_t z : {8, 19}) {
        Doc().zoomDivisor = z;
        RECT m{};
        ASSERT_EQ(Measure("a\nb\nc", RECT{0, 0, 20000, 20000}, &m), 3) << z;
        int32_t line = (z / 2 + 16 * h) / z;
        EXPECT_EQ(m.bottom, 3 * line) << z;
        if (z == 8) {
            EXPECT_EQ(line, 2 * h);
        }
    }
}

TEST_F(TextLayoutTest, LongWordsBreakInsideAndNarrowRectanglesStillEnd) {
    RECT m{};
    uint16_t wide = Measure("abcdefghijklmnopqrstuvwxyz", RECT{0, 0, 600, 20000}, &m);
    EXPECT_GT(wide, 1);
    // Narrower than one character: one character per line, and it ends.
    EXPECT_EQ(Measure("abcdef", RECT{0, 0, 1, 20000}, &m), 6);
    // Words move to the next line whole.
    uint16_t words = Measure("aaa bbb ccc ddd eee", RECT{0, 0, 700, 20000}, &m);
    EXPECT_GT(words, 1);
    EXPECT_LT(words, 19);
    // One line high: as many characters as fit, not only the first words.
    int32_t h = H100();
    RECT oneLine{0, 0, 2000, h};
    uint16_t counted = LayOutPlainText("aa bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", oneLine, &m,
                                       kLayoutCount, style_, 0);
    EXPECT_EQ(counted & 0x7FFF, 1);
    EXPECT_EQ(counted & kLayoutTextEnded, 0);
    EXPECT_GT(m.right, 2000 / 2);
}

TEST_F(TextLayoutTest, RightAlignedTextEndsBeforeTheMargin) {
    for (int32_t z : {19, 8}) {
        Doc().zoomDivisor = z;
        style_.font.fontFlags = 0x0200 | kAlignRight;
        RECT m{};
        ASSERT_EQ(Measure("Total", RECT{1000, 0, 9000, 5000}, &m), 1);
        EXPECT_EQ(m.right, 9000 - 2 * DocUnitsToDevice(kRightMarginDocUnits)) << z;
    }
}

TEST_F(TextLayoutTest, DrawingReportsWhetherEverythingWasShown) {
    int32_t h = H100();
    EXPECT_EQ(LayOutPlainText("fits", RECT{0, 0, 5000, 5 * h}, nullptr, 0, style_, 0), 1);
    EXPECT_EQ(LayOutPlainText("a\nb\nc\nd", RECT{0, 0, 5000, h}, nullptr, 0, style_, 0), 0);
    EXPECT_EQ(LayOutPlainText("a\nb", RECT{0, 0, 5000, 5 * h}, nullptr, 0, style_, 1), 0); // a line skipped
}

} // namespace
