// The chart type, chart-level, series, 3D and picture properties through
// the component interface: each set through LibPropertySet, read back
// through LibProperty, and carried through a save, a load into a fresh
// instance and a second save that gives the same bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "chart/core/instance.h"
#include "chart/model/designator.h"
#include "chart/store/chart_style_fields.h"
#include "chart/store/record_io.h"
#include "chart/store/stored_objects.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "zglo11/zglo11_elements.h"

namespace {

constexpr uint16_t kType = 0xA000, kIsHorizontal = 0xA001, kIsStacked = 0xA002, kIs3D = 0xA003, kIsDepthEffect = 0xA004,
                   kBarOverlap = 0xA00A, kTotalsAngle = 0xA00D, kStyle = 0xA00E, kGalleryVariant = 0xA016,
                   kIndex = 0xA100, kSeriesType = 0xA104, kLabelAngle = 0xA904, kRotation = 0xA401,
                   kMixed2DLines = 0xA017, kPictureUnits = 0xB101;
constexpr uint16_t kPolygonal = 0xC300, kLabelEachAxis = 0xAC01, kTableVisible = 0xC700, kArrangement = 0xC601,
                   kShowUpperLeft = 0xAD03, kCornerText = 0xAD04;
constexpr uint8_t kTypeChart = 0, kTypeTitle = 1, kTypeSeries = 6, kTypeTable = 19;

class ChartTypePropsTest : public charttest::HostChartProps {
  protected:
    // A text read back through a buffer of 64 bytes.
    std::string GetText(uint16_t id) {
        char buffer[64] = "?";
        ChtPropertyRecord list[2] = {{id, sizeof buffer, 0, 0, reinterpret_cast<intptr_t>(buffer)}, {}};
        EXPECT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
        EXPECT_EQ(list[0].state, CHT_STATE_DONE);
        return buffer;
    }
};

// Each 2D kind (every public type in its flat form): the chart is laid
// out again, a repaint is asked for, and each draws a picture of its own,
// the same again after the chart went through the stream. The number grid
// layout is not built: a number grid shows its title placed where the
// previous kind's layout left them, so the radar chart before it is not
// painted again after its reload (the grid would start from that paint).
TEST_F(ChartTypePropsTest, EachTwoDimensionalTypeLaysOutAndPaintsItsOwnPicture) {
    Select(kTypeChart);
    Paint();
    std::set<std::string> pictures;
    const struct {
        int32_t type, style;
        bool compare_after_reload;
    } cases[] = {{0, 10, true}, {1, 0, true},  {2, 11, true},  {3, 27, true}, {4, 25, true},  {5, 12, true},
                 {6, 13, true}, {7, 14, true}, {8, 26, false}, {9, 28, true}, {10, 41, true}, {11, 42, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        const size_t invalidated = host.invalidated.size();
        ASSERT_EQ(Set(kType, c.type), CHT_STATE_DONE);
        EXPECT_EQ(chart->variant, c.style);
        EXPECT_GT(host.invalidated.size(), invalidated); // a repaint asked for
        EXPECT_NE(chart->needs_layout, 0u);
        const std::string picture = Paint();
        EXPECT_FALSE(picture.empty());
        EXPECT_EQ(chart->needs_layout, 0u); // the paint laid it out
        EXPECT_TRUE(pictures.insert(picture).second) << "the same picture as another type";
        EXPECT_EQ(Get(kType), c.type);
        Reload();
        Select(kTypeChart);
        EXPECT_EQ(Get(kType), c.type);
        EXPECT_EQ(chart->variant, c.style);
        if (c.compare_after_reload) {
            EXPECT_EQ(Paint(), picture);
        }
    }
}

TEST_F(ChartTypePropsTest, TypeBarOnAHorizontalStackedPercentChart) {
    Select(kTypeChart);
    for (const auto &[style, depth] : {std::pair{37, 0}, std::pair{38, 1}}) {
        ASSERT_EQ(Set(kStyle, style), CHT_STATE_DONE);
        ASSERT_EQ(Set(kType, 0), CHT_STATE_DONE);
        ASSERT_EQ(Set(kStyle, style), CHT_STATE_DONE);
        EXPECT_EQ(Set(kType, 1), CHT_STATE_DONE);
        EXPECT_EQ(chart->variant, style);
        EXPECT_EQ(Get(kIsHorizontal), 1);
        EXPECT_EQ(Get(kIsStacked), 1);
        EXPECT_EQ(Get(kIsDepthEffect), depth);
        Reload();
        Select(kTypeChart);
        EXPECT_EQ(Get(kStyle), style);
        EXPECT_EQ(Get(kType), 1);
        EXPECT_EQ(Get(kIsHorizontal), 1);
        EXPECT_EQ(Get(kIsStacked), 1);
        EXPECT_EQ(Get(kIsDepthEffect), depth);
    }
}

TEST_F(ChartTypePropsTest, ShapeAndGallery) {
    Select(kTypeChart);
    // Is3D on horizontal bars picks no 3D style.
    ASSERT_EQ(Set(kStyle, 3), CHT_STATE_DONE);
    EXPECT_EQ(Set(kIs3D, 1), CHT_STATE_DONE);
    EXPECT_EQ(chart->variant, 3);
    EXPECT_EQ(Get(kIs3D), 0);
    // Gallery variant 1 of the line family: none, the variant is kept.
    ASSERT_EQ(Set(kStyle, 15), CHT_STATE_DONE);
    EXPECT_EQ(Set(kGalleryVariant, 1), CHT_STATE_DONE);
    EXPECT_EQ(chart->variant, 15);
    EXPECT_EQ(Get(kGalleryVariant), 2);
    // Style 24 changes nothing.
    EXPECT_EQ(Set(kStyle, 24), 5);
    EXPECT_EQ(chart->variant, 15);
    Reload();
    Select(kTypeChart);
    EXPECT_EQ(Get(kStyle), 15);
    EXPECT_EQ(Get(kGalleryVariant), 2);
}

TEST_F(ChartTypePropsTest, PercentagesAndTheTotalsAngle) {
    Select(kTypeChart);
    EXPECT_EQ(Set(kBarOverlap, 101), CHT_STATE_DONE);
    EXPECT_NE(Get(kBarOverlap), 101);
    EXPECT_EQ(Set(kBarOverlap, 100), CHT_STATE_DONE);
    EXPECT_EQ(Get(kBarOverlap), 100);
    ASSERT_EQ(Set(kType, 0), CHT_STATE_DONE);
    EXPECT_EQ(Set(kTotalsAngle, 45), 1); // a line chart: not applicable, stored all the same
    EXPECT_EQ(chart->series_draw.total_angle, 45);
    Reload();
    Select(kTypeChart);
    EXPECT_EQ(Get(kBarOverlap), 100);
    EXPECT_EQ(chart->series_draw.total_angle, 45);
}

TEST_F(ChartTypePropsTest, SeriesLabelAngleIndexAndType) {
    Select(kTypeSeries, 0);
    const intptr_t first = Get(kLabelAngle);
    Select(kTypeSeries, 2);
    for (const auto &[value, stored] : {std::pair{-30, 330}, std::pair{725, 5}}) {
        EXPECT_EQ(Set(kLabelAngle, value), CHT_STATE_DONE);
        EXPECT_EQ(Get(kLabelAngle), stored);
    }
    // The selected series took the angle, and no other.
    Select(kTypeSeries, 0);
    EXPECT_EQ(Get(kLabelAngle), first);
    // An object that is not a series has no label angle.
    Select(kTypeTitle);
    uint16_t state = 0;
    EXPECT_EQ(Set(kLabelAngle, 90), 1);
    Get(kLabelAngle, &state);
    EXPECT_EQ(state, 1);
    Select(kTypeSeries, 2);
    EXPECT_EQ(Set(kIndex, 3), CHT_STATE_DONE); // the index it has (counted from 1)
    EXPECT_EQ(chart->selection[0], 2);
    // Another index selects that series of the laid-out chart.
    Paint();
    Select(kTypeSeries, 2);
    EXPECT_EQ(Set(kIndex, 1), 0); // a selection made answers 0
    EXPECT_EQ(chart->selected_kind, kTypeSeries);
    EXPECT_EQ(chart->selection[0], 0);
    // A series beyond the thirty cannot become the selection.
    Select(kTypeSeries, 2);
    EXPECT_EQ(Set(kIndex, 31), 5);
    EXPECT_EQ(chart->selection[0], 2);
    EXPECT_EQ(Set(kSeriesType, 3), 5);
    // A line among the bars: the chart becomes mixed.
    EXPECT_EQ(Set(kSeriesType, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(kSeriesType), 0);
    EXPECT_EQ(chart->variant, 12);
    Reload();
    Select(kTypeChart);
    EXPECT_EQ(Get(kType), 5);
    Select(kTypeSeries, 1);
    EXPECT_EQ(Get(kSeriesType), 1);
    Select(kTypeSeries, 2);
    EXPECT_EQ(Get(kSeriesType), 0);
    Select(kTypeSeries, 2);
    EXPECT_EQ(Get(kLabelAngle), 5);
    Select(kTypeSeries, 0);
    EXPECT_EQ(Get(kLabelAngle), first);
}

// Id 48 stands for the request the engine handed out last: its id and
// object replace the record's, and the pending count goes down by one.
TEST_F(ChartTypePropsTest, TheDeferredRequestReachesItsOwnObject) {
    chart->deferred_id = kLabelAngle;
    chart->deferred_designator = chMakeDesignator(kTypeSeries, 3, 0x1FFF);
    chart->deferred_count = 2;
    Select(kTypeChart);
    ChtPropertyRecord r{48, 0, 0, 0, 40};
    ASSERT_EQ(host.lib().LibPropertySet(chart, &r), CHT_LIB_OK);
    EXPECT_EQ(r.state, CHT_STATE_DONE);
    EXPECT_EQ(r.id, kLabelAngle);
    EXPECT_EQ(chart->deferred_count, 1);
    EXPECT_EQ(chart->selected_kind, kTypeChart); // the selection is not what was set
    Reload();
    Select(kTypeSeries, 3);
    EXPECT_EQ(Get(kLabelAngle), 40);
}

// With undo recording on, the old value is read first: a property that can
// be set but not read (the picture units of a series without a picture)
// answers the getter's status and stays as it was.
TEST_F(ChartTypePropsTest, UndoNeedsAReadableOldValue) {
    Select(kTypeSeries, 1);
    chart->undo_setting = 1;
    double units = 2.5;
    EXPECT_EQ(Set(kPictureUnits, reinterpret_cast<intptr_t>(&units)), 1);
    ASSERT_NE(chart->stored_objects, nullptr);
    EXPECT_NE(chGetReal(chart->stored_objects->series[1] + 14), 2.5);
    chart->undo_setting = 0;
    EXPECT_EQ(Set(kPictureUnits, reinterpret_cast<intptr_t>(&units)), CHT_STATE_DONE);
    Reload();
    ASSERT_NE(chart->stored_objects, nullptr);
    EXPECT_EQ(chGetReal(chart->stored_objects->series[1] + 14), 2.5);
}

// A text property given 0 takes the empty text; the colour table (49) needs
// its pointer.
TEST_F(ChartTypePropsTest, AZeroTextIsTheEmptyText) {
    Select(kTypeTable);
    char total[] = "Total";
    EXPECT_EQ(Set(kCornerText, reinterpret_cast<intptr_t>(total)), CHT_STATE_DONE);
    EXPECT_EQ(GetText(kCornerText), "Total");
    EXPECT_EQ(Set(kCornerText, 0), CHT_STATE_DONE);
    EXPECT_EQ(GetText(kCornerText), "");
    EXPECT_EQ(Set(kCornerText, reinterpret_cast<intptr_t>(total)), CHT_STATE_DONE);
    EXPECT_EQ(Set(49, 0), CHT_STATE_NO_BUFFER);
    Reload();
    Select(kTypeTable);
    EXPECT_EQ(GetText(kCornerText), "Total");
}

TEST_F(ChartTypePropsTest, ThreeDRotationAndPictureUnits) {
    Select(kTypeChart);
    ASSERT_EQ(Set(kStyle, 20), CHT_STATE_DONE);
    // The lateral rotation takes 5 to 85, and only 5 to 10 while the 2D
    // lines of a mixed 3D chart are on; a refused value keeps the old one.
    const struct {
        int32_t mixed_lines, value, read;
    } rotations[] = {{0, 4, 30},  {0, 86, 30}, {0, 11, 11}, {0, 85, 85}, {0, 10, 10},
                     {1, 11, 10}, {1, 85, 10}, {1, 4, 10},  {1, 5, 5},   {1, 10, 10}};
    for (const auto &r : rotations) {
        SCOPED_TRACE(r.value);
        ASSERT_EQ(Set(kMixed2DLines, r.mixed_lines), CHT_STATE_DONE);
        EXPECT_EQ(Set(kRotation, r.value), CHT_STATE_DONE);
        EXPECT_EQ(Get(kRotation), r.read);
    }

    ASSERT_EQ(Set(kStyle, 0), CHT_STATE_DONE);
    Select(kTypeSeries, 0);
    chart->axes[1].scale.major_step = 0.0;
    chart->axes[1].scale.user_major_step = 0.0;
    double units = 0.0;
    EXPECT_EQ(Set(kPictureUnits, reinterpret_cast<intptr_t>(&units)), CHT_STATE_DONE);
    Reload();
    // The series record's picture units and layout (stacked) came back.
    ASSERT_NE(chart->stored_objects, nullptr);
    EXPECT_EQ(chGetReal(chart->stored_objects->series[0] + 14), 1.0);
    EXPECT_EQ(chart->stored_objects->series[0][13], 4);
    Select(kTypeChart);
    EXPECT_EQ(Get(kMixed2DLines), 1);
    ASSERT_EQ(Set(kStyle, 20), CHT_STATE_DONE);
    EXPECT_EQ(Get(kRotation), 10);
}

// Radar settings and the data table keep their settings in the records
// the chart stream carries.
TEST_F(ChartTypePropsTest, RadarAndTableSettingsComeBackFromTheStream) {
    Select(kTypeChart);
    EXPECT_EQ(Set(kPolygonal, 1), 1); // no radar settings yet
    ASSERT_EQ(Set(kStyle, 26), CHT_STATE_DONE);
    EXPECT_EQ(Set(kPolygonal, 1), CHT_STATE_DONE);
    EXPECT_EQ(Set(kLabelEachAxis, 1), CHT_STATE_DONE);

    Select(kTypeTable);
    EXPECT_EQ(Set(kTableVisible, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(kTableVisible), 1);
    EXPECT_EQ(Set(kArrangement, 1), CHT_STATE_DONE);
    // Only row headers are shown: not applicable, but stored all the same.
    EXPECT_EQ(Set(kShowUpperLeft, 0), 1);
    Reload();
    Select(kTypeChart);
    EXPECT_EQ(Get(kPolygonal), 1);
    EXPECT_EQ(Get(kLabelEachAxis), 1);
    Select(kTypeTable);
    EXPECT_EQ(Get(kTableVisible), 1);
    EXPECT_EQ(Get(kArrangement), 1);
    ASSERT_NE(chart->stored_objects, nullptr);
    EXPECT_EQ(chGet16(chart->stored_objects->grids[0] + 4) & 0x0400, 0x0400); // the upper-left corner hidden
}

// A pie style makes the chart's pie set at once, before any layout, and the
// pie chart comes back from the stream as it was saved.
TEST_F(ChartTypePropsTest, APieStyleMakesThePieSet) {
    Select(kTypeChart);
    ASSERT_EQ(chart->pie_settings, nullptr);
    ASSERT_EQ(Set(kStyle, 14), CHT_STATE_DONE);
    EXPECT_NE(chart->pie_settings, nullptr);
    Reload();
    EXPECT_EQ(Get(kStyle), 14);
    EXPECT_NE(chart->pie_settings, nullptr);
}

// Placement of a box: the place in the box flags (manual bits cleared) and
// the frame's inner margins back to their default.
TEST_F(ChartTypePropsTest, APlacedBoxTakesItsDefaultMargins) {
    constexpr uint16_t kPlacement = 0xA800;
    constexpr int16_t kMatteX = 27, kMatteY = 28;
    Select(kTypeTitle);
    ASSERT_NE(chart->style_pool, nullptr);
    WSMSElemSet(chart->style_pool, &chart->styles.title_frame, kMatteX, 3, 1);
    WSMSElemSet(chart->style_pool, &chart->styles.title_frame, kMatteY, 2, 1);
    chart->title_placement |= 0x10; // manually placed
    EXPECT_EQ(Get(kPlacement), -1);
    EXPECT_EQ(Set(kPlacement, 9), 5);
    EXPECT_EQ(Set(kPlacement, 7), CHT_STATE_DONE);
    EXPECT_EQ(Get(kPlacement), 7);
    const auto matte = [&](int16_t element) {
        uintptr_t v = 0;
        WSMSElemQuery(chart->style_pool, chart->styles.title_frame, element, &v);
        return v;
    };
    EXPECT_EQ(matte(kMatteX), 7u);
    EXPECT_EQ(matte(kMatteY), 7u);
    Reload();
    Select(kTypeTitle);
    EXPECT_EQ(Get(kPlacement), 7);
    EXPECT_EQ(matte(kMatteX), 7u);
}

// The fill of a series drawn with a picture: not applicable on a flat bar
// chart, readable again in 3D.
TEST_F(ChartTypePropsTest, APictureSeriesHasNoFillOnAFlatChart) {
    constexpr uint16_t kFillPattern = 0x400;
    Select(kTypeSeries, 1);
    uint16_t state = 0;
    Get(kFillPattern, &state);
    EXPECT_EQ(state, CHT_STATE_DONE);
    ASSERT_NE(chart->stored_objects, nullptr);
    chart->stored_objects->series[1][22] = 1; // the series shows picture 1
    Get(kFillPattern, &state);
    EXPECT_EQ(state, 1);
    Select(kTypeSeries, 0);
    Get(kFillPattern, &state);
    EXPECT_EQ(state, CHT_STATE_DONE);
    Select(kTypeChart);
    ASSERT_EQ(Set(kStyle, 20), CHT_STATE_DONE);
    Select(kTypeSeries, 1);
    Get(kFillPattern, &state);
    EXPECT_EQ(state, CHT_STATE_DONE);
    // The picture and the 3D style come back from the stream; flat again,
    // the fill is not applicable again.
    Reload();
    ASSERT_NE(chart->stored_objects, nullptr);
    EXPECT_EQ(chart->stored_objects->series[1][22], 1);
    Select(kTypeChart);
    EXPECT_EQ(Get(kStyle), 20);
    Select(kTypeSeries, 1);
    Get(kFillPattern, &state);
    EXPECT_EQ(state, CHT_STATE_DONE);
    Select(kTypeChart);
    ASSERT_EQ(Set(kStyle, 0), CHT_STATE_DONE);
    Select(kTypeSeries, 1);
    Get(kFillPattern, &state);
    EXPECT_EQ(state, 1);
}

// A table part's row requests name their row by the value's low byte: the
// row becomes the selection, and the request acts on it.
TEST_F(ChartTypePropsTest, TablePartsSelectTheirRowFirst) {
    constexpr uint16_t kShownInTable = 0xAD02;
    constexpr uint8_t kTypeHeaders = 17, kTypeRow = 16;
    Paint();
    Select(kTypeSeries, 2);
    ASSERT_EQ(Set(kShownInTable, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(kShownInTable), 0);
    Select(kTypeHeaders, 0, 0xFFFF);
    EXPECT_EQ(Set(kShownInTable, 2), CHT_STATE_DONE);
    EXPECT_EQ(chart->selected_kind, kTypeRow);
    EXPECT_EQ(chart->selection[0], 2);
    Reload();
    Select(kTypeSeries, 2);
    EXPECT_EQ(Get(kShownInTable), 1);
}

// Stacking or overlapping the bars of a 3D chart hides its Z axis.
TEST_F(ChartTypePropsTest, StackedOrOverlappedBarsHideTheZAxis) {
    constexpr uint16_t kVisible = 0x4804, kBarPlacement = 0xA008;
    constexpr uint8_t kTypeZAxis = 22;
    Select(kTypeChart);
    ASSERT_EQ(Set(kStyle, 20), CHT_STATE_DONE);
    for (const auto &[id, value] : {std::pair{kBarPlacement, 1}, std::pair{kIsStacked, 1}}) {
        SCOPED_TRACE(id);
        Select(kTypeZAxis, 255, 0xFFFF);
        ASSERT_EQ(Set(kVisible, 1), CHT_STATE_DONE);
        ASSERT_EQ(Get(kVisible), 1);
        Select(kTypeChart);
        EXPECT_EQ(Set(id, value), CHT_STATE_DONE);
        Select(kTypeZAxis, 255, 0xFFFF);
        EXPECT_EQ(Get(kVisible), 0);
    }
    Select(kTypeChart);
    EXPECT_EQ(Get(kIsStacked), 1);
    EXPECT_EQ(chart->variant, 35);
    Reload();
    Select(kTypeChart);
    EXPECT_EQ(Get(kIsStacked), 1);
    EXPECT_EQ(Get(kBarPlacement), 1);
}

// The flag and number properties of the chart, its boxes, series, radar
// settings and table: each set, read back, and read back again after the
// chart went through the stream.
TEST_F(ChartTypePropsTest, SettingsComeBackFromTheStream) {
    constexpr uint8_t kTypeLegend = 2, kTypePlot = 8, kTypeNote = 9, kTypeGridlines = 18;
    struct Case {
        uint8_t type;
        uint16_t index;
        uint16_t id;
        intptr_t value, read;
    };
    const struct {
        int32_t style, style_after;
        std::vector<Case> cases;
    } scenarios[] = {
        {25,
         39,
         {
             {kTypeChart, 255, 0xA005, 1, 1}, // ConnectStackedBarLines
             {kTypeChart, 255, 0xA007, 1, 1}, // InsetLinesFromFrame
             {kTypeChart, 255, 0xA006, 1, 1}, // UseCandlestickForHLCO: style 39
         }},
        {10,
         10,
         {
             {kTypeSeries, 1, 0xA103, 4, 4}, // MarkerSymbol
             {kTypeSeries, 1, 0xA102, 0, 0}, // ConnectPoints
             {kTypeSeries, 1, 0xA105, 1, 1}, // MarkerVisible
             {kTypeSeries, 2, 0xA105, 1, 1}, //
             {kTypeSeries, 2, 0xA102, 1, 1}, //
             {kTypeSeries, 1, 0xA900, 0, 0}, // LabelPlacement: centred
             {kTypeSeries, 2, 0xA900, 3, 3}, // left
         }},
        {27,
         27,
         {
             {kTypeSeries, 0, 0xA102, 1, 1}, // ConnectPoints (scatter)
             {kTypeSeries, 0, 0xA105, 1, 1}, // MarkerVisible (scatter)
             {kTypeSeries, 1, 0xA105, 0, 0}, //
             {kTypeSeries, 1, 0xA900, 1, 1}, // LabelPlacement: right
         }},
        {0,
         0,
         {
             {kTypeChart, 255, 0xA00B, 40, 40}, // BarClusterGapPercent
             {kTypeChart, 255, 0xA012, 1, 1},   // stacked totals shown
             {kTypeChart, 255, 0xA504, 1, 1},   // range parse bits
             {kTypeChart, 255, 0xA505, 1, 1},   //
             {kTypeSeries, 2, 0xA101, 1, 1},    // Use2YAxis
             {kTypeSeries, 0, 0xA900, 2, 2},    // LabelPlacement of a bar: below
             {kTypeSeries, 1, 0xAD01, 0, 0},    // the series hidden
             {kTypeSeries, 0, 0xA901, 1, 1},    // ShowTextLabels
             {kTypeSeries, 0, 0xA902, 1, 1},    // ShowValueLabels
             {kTypeTitle, 0, 0xC900, 1, 1},     // PlacementIsManual
             {kTypeNote, 0, 0xC901, 1, 1},      // SizeIsManual
             {kTypeLegend, 0, 0xA700, 1, 1},    // InsidePlot
             {kTypePlot, 255, 0xAA00, 0, 0},    // DefaultPosition: both manual bits
             {kTypeTable, 255, 0xAD00, 0, 0},   // corner bit 3
             {kTypeTable, 255, 0xC602, 1, 1},   // arrangement
             {kTypeGridlines, 1, 0xC800, 1, 1}, // ShowInDataArea
             {kTypeGridlines, 2, 0xC801, 1, 1}, // ShowInHeaderArea
         }},
        {26,
         26,
         {
             {kTypeChart, 255, 0xAC00, 1, 1}, // RadarUseIndependentScales
             {kTypeChart, 255, 0xAC02, 1, 1},
             {kTypeChart, 255, 0xAC03, 1, 1},
         }},
    };
    for (const auto &scenario : scenarios) {
        SCOPED_TRACE(scenario.style);
        Select(kTypeChart);
        ASSERT_EQ(Set(kStyle, scenario.style), CHT_STATE_DONE);
        for (const Case &c : scenario.cases) {
            SCOPED_TRACE(c.id);
            Select(c.type, c.index, 0xFFFF);
            EXPECT_EQ(Set(c.id, c.value), CHT_STATE_DONE);
            uint16_t state = 0;
            EXPECT_EQ(Get(c.id, &state), c.read);
            EXPECT_EQ(state, CHT_STATE_DONE);
        }
        Reload();
        Select(kTypeChart);
        EXPECT_EQ(Get(kStyle), scenario.style_after);
        for (const Case &c : scenario.cases) {
            SCOPED_TRACE(c.id);
            Select(c.type, c.index, 0xFFFF);
            uint16_t state = 0;
            EXPECT_EQ(Get(c.id, &state), c.read);
            EXPECT_EQ(state, CHT_STATE_DONE);
        }
    }
}

} // namespace
