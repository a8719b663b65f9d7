// The host colour assignment over a chart with its default styles.
#include <gtest/gtest.h>

#include "chart/host/chart_defaults.h"
#include "chart/host/gen_purpose.h"
#include "chart/layout/series_records.h"
#include "chart/tests/drawing_fixture.h"
#include "zglo11/zglo11_elements.h"

namespace {

class HostColours : public charttest::ChartOnMemoryDc {
  protected:
    uintptr_t Colour(uint16_t place, int16_t element) {
        uintptr_t v = 0;
        WSMSElemQuery(pool, place, element, &v);
        return v;
    }
};

TEST_F(HostColours, StylePlacesTakeTheHostsIndices) {
    chApplyHostColours(chart);
    const ChtChartStyles &s = chart->styles;
    struct Case {
        uint16_t place;
        int16_t element;
        uintptr_t colour;
    };
    const Case cases[] = {
        {s.title_text[0], 14, 271},
        {s.legend_text, 14, 271},
        {s.chart_frame, 25, 267},
        {s.plot_fill, 22, 297},
        {s.plot_fill, 23, 299},
        {s.plot_edge, 18, 293},
        {chart->axes[1].styles.line, 18, 295},
        {chart->axes[1].styles.frame, 18, 294},
        {s.table_lines[2], 18, 296},
        {s.table_edge, 18, 295},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.place << "/" << c.element);
        ASSERT_NE(c.place, 0);
        EXPECT_EQ(Colour(c.place, c.element), c.colour);
    }
    // Series colours run through twelve indices.
    for (const auto &[series, colour] : {std::pair<int, uintptr_t>{0, 280}, {11, 291}, {13, 281}}) {
        SCOPED_TRACE(series);
        const ChtSeriesStyles &st = chSeriesAt(chart, series)->styles;
        EXPECT_EQ(Colour(st.fill, 22), colour);
        EXPECT_EQ(Colour(st.line_edge, 18), colour);
        EXPECT_EQ(Colour(st.fill, 23), 298u);
        EXPECT_EQ(Colour(st.border_edge, 18), 294u);
    }
}

// Request 2001 applies the host colours again only while the chart's
// host-colours choice is on.
TEST_F(HostColours, TheStyleOptionsRequestFollowsTheChoice) {
    const uint16_t fill = chSeriesAt(chart, 0)->styles.fill;
    const uintptr_t before = Colour(fill, 22);
    ASSERT_NE(before, 280u);
    const intptr_t args[5] = {};
    for (const auto &[choice, colour] : {std::pair<uint16_t, uintptr_t>{0, before}, {1, 280}}) {
        SCOPED_TRACE(choice);
        chart->style_settings.host_colours = choice;
        intptr_t result = 0;
        EXPECT_EQ(chGenPurpose(chart, nullptr, 2001, args, &result), 0);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(Colour(chSeriesAt(chart, 0)->styles.fill, 22), colour);
    }
}

} // namespace
