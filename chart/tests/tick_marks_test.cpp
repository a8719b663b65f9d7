// Tick values, label steps, label boxes and labels made to fit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/layout/tick_marks.h"

namespace {

int32_t TenPerChar(const char *, uint32_t length, void *) { return int32_t(length) * 10; }

} // namespace

TEST(ChartTicks, ValuesStepsAndMinorsOffTheMajors) {
    ChtInstance chart = {};
    ChtAxisRecord axis = {};
    axis.number = 1;
    axis.scale.scale_minimum = -5.0;
    axis.scale.scale_maximum = 20.0;
    axis.scale.major_step = 10.0;
    axis.scale.minor_step = 5.0;
    EXPECT_EQ(chTickValues(&chart, axis, true, false, false), (std::vector<double>{0.0, 10.0, 20.0}));
    EXPECT_EQ(chTickValues(&chart, axis, true, false, true), (std::vector<double>{-5.0, 5.0, 15.0}));
    axis.scale.scale_minimum = 0.0;
    axis.scale.scale_maximum = 30.0;
    EXPECT_EQ(chTickValues(&chart, axis, false, true, false), (std::vector<double>{5.0, 15.0, 25.0}));
    EXPECT_EQ(chTickValues(&chart, axis, false, false, false).size(), 7u);
    axis.scale.scale_minimum = 3.0;
    EXPECT_EQ(chTickValues(&chart, axis, true, false, false).front(), 10.0);

    // A category axis marks every category; a skip of 3 labels 1, 4, 7.
    ChtAxisRecord categories = {};
    categories.scale_kind = 1;
    chart.category_count = 8;
    chart.label_skip[0] = 3;
    EXPECT_EQ(chTickValues(&chart, categories, true, false, false).size(), 8u);
    const int32_t step = chLabelStep(&chart, categories);
    std::vector<int32_t> labelled;
    for (int32_t i = 0; i < 8; i += step)
        labelled.push_back(i + 1);
    EXPECT_EQ(labelled, (std::vector<int32_t>{1, 4, 7}));
    categories.layout.user_label_skip = 1; // the user's "every label"
    EXPECT_EQ(chLabelStep(&chart, categories), 1);
    categories.layout.user_label_skip = 2;
    EXPECT_EQ(chLabelStep(&chart, categories), 2);
}

TEST(ChartTicks, LabelBoxesAndFitting) {
    EXPECT_EQ(chLabelBox(CHT_LABEL_SLANTED, 100, 30).x, 70);
    EXPECT_EQ(chLabelBox(CHT_LABEL_SLANTED, 100, 90).y, 70); // the height plays no part
    EXPECT_EQ(chLabelBox(CHT_LABEL_QUARTER, 100, 30).x, 30);
    EXPECT_EQ(chLabelBox(0, 100, 30).x, 100);

    char text[32];
    std::strcpy(text, "January");
    EXPECT_EQ(chFitLabelText(text, sizeof text, 45, false, false, 3, &TenPerChar, nullptr), 4);
    EXPECT_STREQ(text, "Janu");
    std::strcpy(text, "1234.5");
    EXPECT_EQ(chFitLabelText(text, sizeof text, 45, true, true, 3, &TenPerChar, nullptr), 3);
    EXPECT_STREQ(text, "***");
    std::strcpy(text, "12");
    EXPECT_EQ(chFitLabelText(text, sizeof text, 45, true, true, 3, &TenPerChar, nullptr), 2); // fits
    std::strcpy(text, "wide");
    EXPECT_EQ(chFitLabelText(text, sizeof text, 5, false, false, 3, &TenPerChar, nullptr), 0);
    EXPECT_STREQ(text, "");
}
