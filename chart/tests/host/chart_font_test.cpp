// One face set on every text of the chart (general-purpose request 1011)
// through the test host: the texts of a bar chart and of a pie chart read
// back with the face, other fonts' attributes kept, no undo recorded.
#include <gtest/gtest.h>

#include <string>

#include "chart/core/property_ids.h"
#include "chart/model/designator.h"
#include "chart/tests/host/host_fixture.h"

namespace {

constexpr int32_t kChartFont = 1011;
constexpr int32_t kPie = 13;

class ChartFont : public charttest::HostChartProps {
  protected:
    int32_t Request(const char *face, intptr_t *result) {
        return host.lib().LibGenPurpose(chart, nullptr, nullptr, nullptr, kChartFont, reinterpret_cast<intptr_t>(face),
                                        0, 0, 0, 0, result);
    }
    // The face of the selected object's font ("" when it has none).
    std::string Face(uint8_t type, uint16_t index = 0, uint16_t item = 0) {
        Select(type, index, item);
        char out[64] = "";
        ChtPropertyRecord list[2] = {{CHT_PROP_FONT_FACE_NAME, sizeof out, 0, 0, reinterpret_cast<intptr_t>(out)}, {}};
        EXPECT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
        return list[0].state == CHT_STATE_DONE ? out : "";
    }
};

TEST_F(ChartFont, EveryTextOfABarChartTakesTheFace) {
    Select(ChtObjTitle, 1);
    const intptr_t size = Get(CHT_PROP_FONT_SIZE);
    const std::string before = Face(ChtObjLegend, 1, 0);
    ASSERT_NE(before, "");
    ASSERT_NE(before, "Courier New");
    intptr_t result = 0;
    EXPECT_EQ(Request("Courier New", &result), 1);
    EXPECT_EQ(result, 1);
    const struct {
        uint8_t type;
        uint16_t index, item;
    } texts[] = {
        {ChtObjTitle, 1, 0}, {ChtObjTitle, 3, 0},  {ChtObjXAxis, 3, 0},
        {ChtObjYAxis, 3, 0}, {ChtObjLegend, 1, 0}, {ChtObjLegend, 1, 2},
    };
    for (const auto &t : texts) {
        SCOPED_TRACE(std::to_string(t.type) + "/" + std::to_string(t.index) + "/" + std::to_string(t.item));
        EXPECT_EQ(Face(t.type, t.index, t.item), "Courier New");
    }
    Select(ChtObjTitle, 1);
    EXPECT_EQ(Get(CHT_PROP_FONT_SIZE), size); // only the face changed
    EXPECT_EQ(host.count(CHT_HOST_TAKE_UNDO), 0);
    PaintGolden("chart_font_500x375", "# The clustered bar chart with every text in Courier New (request 1011)\n");
}

TEST_F(ChartFont, APieChartsTitlesAndLabelsTakeTheFace) {
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, kPie), CHT_STATE_DONE);
    intptr_t result = 0;
    EXPECT_EQ(Request("Courier New", &result), 1);
    EXPECT_EQ(Face(ChtObjPieTextLabels, 255, CHT_ITEM_NONE), "Courier New");
    EXPECT_EQ(Face(ChtObjPieTitles, 0, 0), "Courier New");
    EXPECT_EQ(Face(ChtObjLegend, 1, 0), "Courier New");
}

} // namespace
