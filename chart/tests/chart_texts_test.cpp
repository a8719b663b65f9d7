// Chart texts: default names, scale factors, line breaks, numbers that must
// fit; the shrinking of text sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chart/layout/chart_texts.h"
#include "chart/store/number_format.h"
#include "chart/tests/engine_fixture.h"

namespace {

class ChartTexts : public charttest::EngineParts {};

// Every character 10 units wide.
int32_t TenEach(const char *, uint32_t length, void *) { return int32_t(length) * 10; }

// Sizes below the minimum are refused.
bool Store(uint16_t, int32_t size, void *) { return size >= CHT_FIT_MINIMUM_SIZE; }

} // namespace

TEST_F(ChartTexts, DefaultNamesAndScaleFactors) {
    char text[64];
    chDefaultSeriesName(text, sizeof text, 0);
    EXPECT_STREQ(text, "Series 1");
    chDefaultSeriesName(text, sizeof text, 9);
    EXPECT_STREQ(text, "Series 10");
    chDefaultSeriesName(text, 5, 9);
    EXPECT_STREQ(text, "Seri"); // bounded by the buffer
    chScaleFactorText(text, sizeof text, 3, true);
    EXPECT_STREQ(text, "Thousands");
    chScaleFactorText(text, sizeof text, -6, false);
    EXPECT_STREQ(text, "x 10^-6");
    chScaleFactorText(text, sizeof text, 0, false);
    EXPECT_STREQ(text, "");
    chScaleFactorText(text, sizeof text, 0, true);
    EXPECT_STREQ(text, "Units");
    chScaleFactorText(text, sizeof text, 2, true);
    EXPECT_STREQ(text, "Hundreds");
    chScaleFactorText(text, sizeof text, 15, false);
    EXPECT_STREQ(text, "x 10^15");
}

TEST(ChartTextsPlain, LineBreaksAndCuts) {
    const struct {
        const char *in, *out;
    } cases[] = {{"A\r\nB", "A B"}, {"A\rB", "A B"}, {"A\nB\fC\vD", "A B C D"}, {"AB\r", "AB"}};
    for (const auto &c : cases) {
        char text[16];
        std::strcpy(text, c.in);
        chFlattenLineBreaks(text);
        EXPECT_STREQ(text, c.out);
    }
    uint16_t wide[] = {'A', 13, 10, 'B', 0};
    chFlattenLineBreaksWide(wide);
    EXPECT_EQ(wide[1], ' ');
    EXPECT_EQ(wide[2], 'B');
    char text[] = "abcdef";
    EXPECT_EQ(chTruncateChars(text, 3), 1);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(chTruncateChars(text, 5), 0);
}

TEST_F(ChartTexts, NumbersTooWideShowAsterisks) {
    ChtNumberFormat f = {};
    f.kind = CHT_NF_NUMBER;
    f.decimals = 2;
    char text[32];
    EXPECT_EQ(chNumberText(1234.5, text, sizeof text, f, 0, &TenEach, nullptr), 7);
    EXPECT_STREQ(text, "1234.50");
    chNumberText(1234.5, text, sizeof text, f, 35, &TenEach, nullptr);
    EXPECT_STREQ(text, "***");
    chNumberText(1234.5, text, sizeof text, f, 3, &TenEach, nullptr);
    EXPECT_STREQ(text, "*"); // at least one
}

TEST(ChartTextFit, ShrinkingStepsThroughTheTargets) {
    // A size at 4 cannot shrink: the cycle moves on.
    ChtTextFit fit = {{10, 4, 6}};
    const uint16_t styles[3] = {1, 2, 3};
    uint16_t state = CHT_FIT_SUBTITLE;
    EXPECT_TRUE(chShrinkNextText(&fit, styles, &state, &Store, nullptr));
    EXPECT_EQ(state & 0x0F, CHT_FIT_TITLE);
    EXPECT_EQ(state >> 4, CHT_FIT_SUBTITLE);
    EXPECT_TRUE(chShrinkNextText(&fit, styles, &state, &Store, nullptr));
    EXPECT_EQ(fit.sizes[0], 9);
    EXPECT_EQ(state & 0x0F, CHT_FIT_OTHER);
    // All three at the minimum: false.
    ChtTextFit low = {{5, 5, 5}};
    state = CHT_FIT_TITLE;
    int steps = 0;
    while (chShrinkNextText(&low, styles, &state, &Store, nullptr))
        ++steps;
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(low.sizes[0], 4);
    EXPECT_EQ(low.sizes[1], 4);
    EXPECT_EQ(low.sizes[2], 4);
    // The alternating state allows two more tries from 1 or 2.
    int32_t toggle = 1;
    EXPECT_TRUE(chFitToggle(&toggle));
    EXPECT_EQ(toggle, -2);
    EXPECT_FALSE(chFitToggle(&toggle));
    toggle = 2;
    EXPECT_TRUE(chFitToggle(&toggle));
    EXPECT_EQ(toggle, -1);
    EXPECT_FALSE(chFitToggle(&toggle));
    toggle = 7;
    EXPECT_TRUE(chFitToggle(&toggle));
    EXPECT_EQ(toggle, 7);
}
