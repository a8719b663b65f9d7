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
#include "chart/core/property_ids.h"
#include "chart/model/designator.h"
#include "chart/store/chart_style_fields.h"
#include "chart/store/record_io.h"
#include "chart/store/stored_objects.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "zglo11/zglo11_elements.h"

namespace {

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
    Select(ChtObjChart);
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
        ASSERT_EQ(Set(CHT_PROP_CHART_TYPE, c.type), CHT_STATE_DONE);
        EXPECT_EQ(chart->variant, c.style);
        EXPECT_GT(host.invalidated.size(), invalidated); // a repaint asked for
        EXPECT_NE(chart->needs_layout, 0u);
        const std::string picture = Paint();
        EXPECT_FALSE(picture.empty());
        EXPECT_EQ(chart->needs_layout, 0u); // the paint laid it out
        EXPECT_TRUE(pictures.insert(picture).second) << "the same picture as another type";
        EXPECT_EQ(Get(CHT_PROP_CHART_TYPE), c.type);
        Reload();
        Select(ChtObjChart);
        EXPECT_EQ(Get(CHT_PROP_CHART_TYPE), c.type);
        EXPECT_EQ(chart->variant, c.style);
        if (c.compare_after_reload) {
            EXPECT_EQ(Paint(), picture);
        }
    }
}

TEST_F(ChartTypePropsTest, TypeBarOnAHorizontalStackedPercentChart) {
    Select(ChtObjChart);
    for (const auto &[style, depth] : {std::pair{37, 0}, std::pair{38, 1}}) {
        ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, style), CHT_STATE_DONE);
        ASSERT_EQ(Set(CHT_PROP_CHART_TYPE, 0), CHT_STATE_DONE);
        ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, style), CHT_STATE_DONE);
        EXPECT_EQ(Set(CHT_PROP_CHART_TYPE, 1), CHT_STATE_DONE);
        EXPECT_EQ(chart->variant, style);
        EXPECT_EQ(Get(CHT_PROP_IS_HORIZONTAL), 1);
        EXPECT_EQ(Get(CHT_PROP_IS_STACKED), 1);
        EXPECT_EQ(Get(CHT_PROP_IS_DEPTH_EFFECT), depth);
        Reload();
        Select(ChtObjChart);
        EXPECT_EQ(Get(CHT_PROP_CHART_STYLE), style);
        EXPECT_EQ(Get(CHT_PROP_CHART_TYPE), 1);
        EXPECT_EQ(Get(CHT_PROP_IS_HORIZONTAL), 1);
        EXPECT_EQ(Get(CHT_PROP_IS_STACKED), 1);
        EXPECT_EQ(Get(CHT_PROP_IS_DEPTH_EFFECT), depth);
    }
}

TEST_F(ChartTypePropsTest, ShapeAndGallery) {
    Select(ChtObjChart);
    // Is3D on horizontal bars picks no 3D style.
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 3), CHT_STATE_DONE);
    EXPECT_EQ(Set(CHT_PROP_IS_3D, 1), CHT_STATE_DONE);
    EXPECT_EQ(chart->variant, 3);
    EXPECT_EQ(Get(CHT_PROP_IS_3D), 0);
    // Gallery variant 1 of the line family: none, the variant is kept.
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 15), CHT_STATE_DONE);
    EXPECT_EQ(Set(CHT_PROP_GALLERY_VARIANT, 1), CHT_STATE_DONE);
    EXPECT_EQ(chart->variant, 15);
    EXPECT_EQ(Get(CHT_PROP_GALLERY_VARIANT), 2);
    // Style 24 changes nothing.
    EXPECT_EQ(Set(CHT_PROP_CHART_STYLE, 24), 5);
    EXPECT_EQ(chart->variant, 15);
    Reload();
    Select(ChtObjChart);
    EXPECT_EQ(Get(CHT_PROP_CHART_STYLE), 15);
    EXPECT_EQ(Get(CHT_PROP_GALLERY_VARIANT), 2);
}

TEST_F(ChartTypePropsTest, PercentagesAndTheTotalsAngle) {
    Select(ChtObjChart);
    EXPECT_EQ(Set(CHT_PROP_BAR_OVERLAP_PERCENT, 101), CHT_STATE_DONE);
    EXPECT_NE(Get(CHT_PROP_BAR_OVERLAP_PERCENT), 101);
    EXPECT_EQ(Set(CHT_PROP_BAR_OVERLAP_PERCENT, 100), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_BAR_OVERLAP_PERCENT), 100);
    ASSERT_EQ(Set(CHT_PROP_CHART_TYPE, 0), CHT_STATE_DONE);
    EXPECT_EQ(Set(CHT_PROP_STACKED_TOTALS_ANGLE, 45), 1); // a line chart: not applicable, stored all the same
    EXPECT_EQ(chart->series_draw.total_angle, 45);
    Reload();
    Select(ChtObjChart);
    EXPECT_EQ(Get(CHT_PROP_BAR_OVERLAP_PERCENT), 100);
    EXPECT_EQ(chart->series_draw.total_angle, 45);
}

TEST_F(ChartTypePropsTest, SeriesLabelAngleIndexAndType) {
    Select(ChtObjSeries, 0);
    const intptr_t first = Get(CHT_PROP_LABEL_ANGLE);
    Select(ChtObjSeries, 2);
    for (const auto &[value, stored] : {std::pair{-30, 330}, std::pair{725, 5}}) {
        EXPECT_EQ(Set(CHT_PROP_LABEL_ANGLE, value), CHT_STATE_DONE);
        EXPECT_EQ(Get(CHT_PROP_LABEL_ANGLE), stored);
    }
    // The selected series took the angle, and no other.
    Select(ChtObjSeries, 0);
    EXPECT_EQ(Get(CHT_PROP_LABEL_ANGLE), first);
    // An object that is not a series has no label angle.
    Select(ChtObjTitle);
    uint16_t state = 0;
    EXPECT_EQ(Set(CHT_PROP_LABEL_ANGLE, 90), 1);
    Get(CHT_PROP_LABEL_ANGLE, &state);
    EXPECT_EQ(state, 1);
    Select(ChtObjSeries, 2);
    EXPECT_EQ(Set(CHT_PROP_SERIES_INDEX, 3), CHT_STATE_DONE); // the index it has (counted from 1)
    EXPECT_EQ(chart->selection[0], 2);
    // Another index selects that series of the laid-out chart.
    Paint();
    Select(ChtObjSeries, 2);
    EXPECT_EQ(Set(CHT_PROP_SERIES_INDEX, 1), 0); // a selection made answers 0
    EXPECT_EQ(chart->selected_kind, ChtObjSeries);
    EXPECT_EQ(chart->selection[0], 0);
    // A series beyond the thirty cannot become the selection.
    Select(ChtObjSeries, 2);
    EXPECT_EQ(Set(CHT_PROP_SERIES_INDEX, 31), 5);
    EXPECT_EQ(chart->selection[0], 2);
    EXPECT_EQ(Set(CHT_PROP_SERIES_TYPE, 3), 5);
    // A line among the bars: the chart becomes mixed.
    EXPECT_EQ(Set(CHT_PROP_SERIES_TYPE, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_SERIES_TYPE), 0);
    EXPECT_EQ(chart->variant, 12);
    Reload();
    Select(ChtObjChart);
    EXPECT_EQ(Get(CHT_PROP_CHART_TYPE), 5);
    Select(ChtObjSeries, 1);
    EXPECT_EQ(Get(CHT_PROP_SERIES_TYPE), 1);
    Select(ChtObjSeries, 2);
    EXPECT_EQ(Get(CHT_PROP_SERIES_TYPE), 0);
    Select(ChtObjSeries, 2);
    EXPECT_EQ(Get(CHT_PROP_LABEL_ANGLE), 5);
    Select(ChtObjSeries, 0);
    EXPECT_EQ(Get(CHT_PROP_LABEL_ANGLE), first);
}

// Id 48 stands for the request the engine handed out last: its id and
// object replace the record's, and the pending count goes down by one.
TEST_F(ChartTypePropsTest, TheDeferredRequestReachesItsOwnObject) {
    chart->deferred_id = CHT_PROP_LABEL_ANGLE;
    chart->deferred_designator = chMakeDesignator(ChtObjSeries, 3, 0x1FFF);
    chart->deferred_count = 2;
    Select(ChtObjChart);
    ChtPropertyRecord r{48, 0, 0, 0, 40};
    ASSERT_EQ(host.lib().LibPropertySet(chart, &r), CHT_LIB_OK);
    EXPECT_EQ(r.state, CHT_STATE_DONE);
    EXPECT_EQ(r.id, CHT_PROP_LABEL_ANGLE);
    EXPECT_EQ(chart->deferred_count, 1);
    EXPECT_EQ(chart->selected_kind, ChtObjChart); // the selection is not what was set
    Reload();
    Select(ChtObjSeries, 3);
    EXPECT_EQ(Get(CHT_PROP_LABEL_ANGLE), 40);
}

// With undo recording on, the old value is read first: a property that can
// be set but not read (the picture units of a series without a picture)
// answers the getter's status and stays as it was.
TEST_F(ChartTypePropsTest, UndoNeedsAReadableOldValue) {
    Select(ChtObjSeries, 1);
    chart->undo_setting = 1;
    double units = 2.5;
    EXPECT_EQ(Set(CHT_PROP_PICTURE_UNITS, reinterpret_cast<intptr_t>(&units)), 1);
    ASSERT_NE(chart->stored_objects, nullptr);
    EXPECT_NE(chGetReal(chart->stored_objects->series[1] + 14), 2.5);
    chart->undo_setting = 0;
    EXPECT_EQ(Set(CHT_PROP_PICTURE_UNITS, reinterpret_cast<intptr_t>(&units)), CHT_STATE_DONE);
    Reload();
    ASSERT_NE(chart->stored_objects, nullptr);
    EXPECT_EQ(chGetReal(chart->stored_objects->series[1] + 14), 2.5);
}

// A text property given 0 takes the empty text; the colour table (49) needs
// its pointer.
TEST_F(ChartTypePropsTest, AZeroTextIsTheEmptyText) {
    Select(ChtObjTable);
    char total[] = "Total";
    EXPECT_EQ(Set(CHT_PROP_CORNER_TEXT, reinterpret_cast<intptr_t>(total)), CHT_STATE_DONE);
    EXPECT_EQ(GetText(CHT_PROP_CORNER_TEXT), "Total");
    EXPECT_EQ(Set(CHT_PROP_CORNER_TEXT, 0), CHT_STATE_DONE);
    EXPECT_EQ(GetText(CHT_PROP_CORNER_TEXT), "");
    EXPECT_EQ(Set(CHT_PROP_CORNER_TEXT, reinterpret_cast<intptr_t>(total)), CHT_STATE_DONE);
    EXPECT_EQ(Set(49, 0), CHT_STATE_NO_BUFFER);
    Reload();
    Select(ChtObjTable);
    EXPECT_EQ(GetText(CHT_PROP_CORNER_TEXT), "Total");
}

TEST_F(ChartTypePropsTest, ThreeDRotationAndPictureUnits) {
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 20), CHT_STATE_DONE);
    // The lateral rotation takes 5 to 85, and only 5 to 10 while the 2D
    // lines of a mixed 3D chart are on; a refused value keeps the old one.
    const struct {
        int32_t mixed_lines, value, read;
    } rotations[] = {{0, 4, 30},  {0, 86, 30}, {0, 11, 11}, {0, 85, 85}, {0, 10, 10},
                     {1, 11, 10}, {1, 85, 10}, {1, 4, 10},  {1, 5, 5},   {1, 10, 10}};
    for (const auto &r : rotations) {
        SCOPED_TRACE(r.value);
        ASSERT_EQ(Set(CHT_PROP_CHART_3D_MIXED_2D_LINES, r.mixed_lines), CHT_STATE_DONE);
        EXPECT_EQ(Set(CHT_PROP_THREE_D_LATERAL_ROTATION, r.value), CHT_STATE_DONE);
        EXPECT_EQ(Get(CHT_PROP_THREE_D_LATERAL_ROTATION), r.read);
    }

    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 0), CHT_STATE_DONE);
    Select(ChtObjSeries, 0);
    chart->axes[1].scale.major_step = 0.0;
    chart->axes[1].scale.user_major_step = 0.0;
    double units = 0.0;
    EXPECT_EQ(Set(CHT_PROP_PICTURE_UNITS, reinterpret_cast<intptr_t>(&units)), CHT_STATE_DONE);
    Reload();
    // The series record's picture units and layout (stacked) came back.
    ASSERT_NE(chart->stored_objects, nullptr);
    EXPECT_EQ(chGetReal(chart->stored_objects->series[0] + 14), 1.0);
    EXPECT_EQ(chart->stored_objects->series[0][13], 4);
    Select(ChtObjChart);
    EXPECT_EQ(Get(CHT_PROP_CHART_3D_MIXED_2D_LINES), 1);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 20), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_THREE_D_LATERAL_ROTATION), 10);
}

// Radar settings and the data table keep their settings in the records
// the chart stream carries.
TEST_F(ChartTypePropsTest, RadarAndTableSettingsComeBackFromTheStream) {
    Select(ChtObjChart);
    EXPECT_EQ(Set(CHT_PROP_RADAR_HAS_POLYGONAL_BOUNDARY, 1), 1); // no radar settings yet
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 26), CHT_STATE_DONE);
    EXPECT_EQ(Set(CHT_PROP_RADAR_HAS_POLYGONAL_BOUNDARY, 1), CHT_STATE_DONE);
    EXPECT_EQ(Set(CHT_PROP_RADAR_LABEL_EACH_AXIS, 1), CHT_STATE_DONE);

    Select(ChtObjTable);
    EXPECT_EQ(Set(CHT_PROP_TABLE_VISIBLE, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_TABLE_VISIBLE), 1);
    EXPECT_EQ(Set(CHT_PROP_DATA_ARRANGEMENT, 1), CHT_STATE_DONE);
    // Only row headers are shown: not applicable, but stored all the same.
    EXPECT_EQ(Set(CHT_PROP_SHOW_UPPER_LEFT, 0), 1);
    Reload();
    Select(ChtObjChart);
    EXPECT_EQ(Get(CHT_PROP_RADAR_HAS_POLYGONAL_BOUNDARY), 1);
    EXPECT_EQ(Get(CHT_PROP_RADAR_LABEL_EACH_AXIS), 1);
    Select(ChtObjTable);
    EXPECT_EQ(Get(CHT_PROP_TABLE_VISIBLE), 1);
    EXPECT_EQ(Get(CHT_PROP_DATA_ARRANGEMENT), 1);
    ASSERT_NE(chart->stored_objects, nullptr);
    EXPECT_EQ(chGet16(chart->stored_objects->grids[0] + 4) & 0x0400, 0x0400); // the upper-left corner hidden
}

// A pie style makes the chart's pie set at once, before any layout, and the
// pie chart comes back from the stream as it was saved.
TEST_F(ChartTypePropsTest, APieStyleMakesThePieSet) {
    Select(ChtObjChart);
    ASSERT_EQ(chart->pie_settings, nullptr);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 14), CHT_STATE_DONE);
    EXPECT_NE(chart->pie_settings, nullptr);
    Reload();
    EXPECT_EQ(Get(CHT_PROP_CHART_STYLE), 14);
    EXPECT_NE(chart->pie_settings, nullptr);
}

// Placement of a box: the place in the box flags (manual bits cleared) and
// the frame's inner margins back to their default.
TEST_F(ChartTypePropsTest, APlacedBoxTakesItsDefaultMargins) {
    constexpr int16_t kMatteX = 27, kMatteY = 28;
    Select(ChtObjTitle);
    ASSERT_NE(chart->style_pool, nullptr);
    WSMSElemSet(chart->style_pool, &chart->styles.title_frame, kMatteX, 3, 1);
    WSMSElemSet(chart->style_pool, &chart->styles.title_frame, kMatteY, 2, 1);
    chart->title_placement |= 0x10; // manually placed
    EXPECT_EQ(Get(CHT_PROP_BOX_PLACEMENT), -1);
    EXPECT_EQ(Set(CHT_PROP_BOX_PLACEMENT, 9), 5);
    EXPECT_EQ(Set(CHT_PROP_BOX_PLACEMENT, 7), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_BOX_PLACEMENT), 7);
    const auto matte = [&](int16_t element) {
        uintptr_t v = 0;
        WSMSElemQuery(chart->style_pool, chart->styles.title_frame, element, &v);
        return v;
    };
    EXPECT_EQ(matte(kMatteX), 7u);
    EXPECT_EQ(matte(kMatteY), 7u);
    Reload();
    Select(ChtObjTitle);
    EXPECT_EQ(Get(CHT_PROP_BOX_PLACEMENT), 7);
    EXPECT_EQ(matte(kMatteX), 7u);
}

// The fill of a series drawn with a picture: not applicable on a flat bar
// chart, readable again in 3D.
TEST_F(ChartTypePropsTest, APictureSeriesHasNoFillOnAFlatChart) {
    Select(ChtObjSeries, 1);
    uint16_t state = 0;
    Get(CHT_PROP_BACKGROUND_PATTERN, &state);
    EXPECT_EQ(state, CHT_STATE_DONE);
    ASSERT_NE(chart->stored_objects, nullptr);
    chart->stored_objects->series[1][22] = 1; // the series shows picture 1
    Get(CHT_PROP_BACKGROUND_PATTERN, &state);
    EXPECT_EQ(state, 1);
    Select(ChtObjSeries, 0);
    Get(CHT_PROP_BACKGROUND_PATTERN, &state);
    EXPECT_EQ(state, CHT_STATE_DONE);
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 20), CHT_STATE_DONE);
    Select(ChtObjSeries, 1);
    Get(CHT_PROP_BACKGROUND_PATTERN, &state);
    EXPECT_EQ(state, CHT_STATE_DONE);
    // The picture and the 3D style come back from the stream; flat again,
    // the fill is not applicable again.
    Reload();
    ASSERT_NE(chart->stored_objects, nullptr);
    EXPECT_EQ(chart->stored_objects->series[1][22], 1);
    Select(ChtObjChart);
    EXPECT_EQ(Get(CHT_PROP_CHART_STYLE), 20);
    Select(ChtObjSeries, 1);
    Get(CHT_PROP_BACKGROUND_PATTERN, &state);
    EXPECT_EQ(state, CHT_STATE_DONE);
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 0), CHT_STATE_DONE);
    Select(ChtObjSeries, 1);
    Get(CHT_PROP_BACKGROUND_PATTERN, &state);
    EXPECT_EQ(state, 1);
}

// A table part's row requests name their row by the value's low byte: the
// row becomes the selection, and the request acts on it.
TEST_F(ChartTypePropsTest, TablePartsSelectTheirRowFirst) {
    Paint();
    Select(ChtObjSeries, 2);
    ASSERT_EQ(Set(CHT_PROP_SHOWN_IN_TABLE, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_SHOWN_IN_TABLE), 0);
    Select(ChtObjTableHeaders, 0, 0xFFFF);
    EXPECT_EQ(Set(CHT_PROP_SHOWN_IN_TABLE, 2), CHT_STATE_DONE);
    EXPECT_EQ(chart->selected_kind, ChtObjTableSeries);
    EXPECT_EQ(chart->selection[0], 2);
    Reload();
    Select(ChtObjSeries, 2);
    EXPECT_EQ(Get(CHT_PROP_SHOWN_IN_TABLE), 1);
}

// Stacking or overlapping the bars of a 3D chart hides its Z axis.
TEST_F(ChartTypePropsTest, StackedOrOverlappedBarsHideTheZAxis) {
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 20), CHT_STATE_DONE);
    for (const auto &[id, value] : {std::pair{CHT_PROP_BAR_PLACEMENT, 1}, std::pair{CHT_PROP_IS_STACKED, 1}}) {
        SCOPED_TRACE(id);
        Select(ChtObjZAxis, 255, 0xFFFF);
        ASSERT_EQ(Set(CHT_PROP_VISIBLE, 1), CHT_STATE_DONE);
        ASSERT_EQ(Get(CHT_PROP_VISIBLE), 1);
        Select(ChtObjChart);
        EXPECT_EQ(Set(id, value), CHT_STATE_DONE);
        Select(ChtObjZAxis, 255, 0xFFFF);
        EXPECT_EQ(Get(CHT_PROP_VISIBLE), 0);
    }
    Select(ChtObjChart);
    EXPECT_EQ(Get(CHT_PROP_IS_STACKED), 1);
    EXPECT_EQ(chart->variant, 35);
    Reload();
    Select(ChtObjChart);
    EXPECT_EQ(Get(CHT_PROP_IS_STACKED), 1);
    EXPECT_EQ(Get(CHT_PROP_BAR_PLACEMENT), 1);
}

// The flag and number properties of the chart, its boxes, series, radar
// settings and table: each set, read back, and read back again after the
// chart went through the stream.
TEST_F(ChartTypePropsTest, SettingsComeBackFromTheStream) {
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
             {ChtObjChart, 255, CHT_PROP_CONNECT_STACKED_BAR_LINES, 1, 1}, // ConnectStackedBarLines
             {ChtObjChart, 255, CHT_PROP_INSET_LINES_FROM_FRAME, 1, 1},    // InsetLinesFromFrame
             {ChtObjChart, 255, CHT_PROP_USE_CANDLESTICK_FOR_HLCO, 1, 1},  // UseCandlestickForHLCO: style 39
         }},
        {10,
         10,
         {
             {ChtObjSeries, 1, CHT_PROP_MARKER_SYMBOL, 4, 4},          // MarkerSymbol
             {ChtObjSeries, 1, CHT_PROP_CONNECT_POINTS, 0, 0},         // ConnectPoints
             {ChtObjSeries, 1, CHT_PROP_MARKER_VISIBLE, 1, 1},         // MarkerVisible
             {ChtObjSeries, 2, CHT_PROP_MARKER_VISIBLE, 1, 1},         //
             {ChtObjSeries, 2, CHT_PROP_CONNECT_POINTS, 1, 1},         //
             {ChtObjSeries, 1, CHT_PROP_SERIES_LABEL_PLACEMENT, 0, 0}, // LabelPlacement: centred
             {ChtObjSeries, 2, CHT_PROP_SERIES_LABEL_PLACEMENT, 3, 3}, // left
         }},
        {27,
         27,
         {
             {ChtObjSeries, 0, CHT_PROP_CONNECT_POINTS, 1, 1},         // ConnectPoints (scatter)
             {ChtObjSeries, 0, CHT_PROP_MARKER_VISIBLE, 1, 1},         // MarkerVisible (scatter)
             {ChtObjSeries, 1, CHT_PROP_MARKER_VISIBLE, 0, 0},         //
             {ChtObjSeries, 1, CHT_PROP_SERIES_LABEL_PLACEMENT, 1, 1}, // LabelPlacement: right
         }},
        {0,
         0,
         {
             {ChtObjChart, 255, CHT_PROP_BAR_CLUSTER_GAP_PERCENT, 40, 40},  // BarClusterGapPercent
             {ChtObjChart, 255, CHT_PROP_STACKED_TOTALS_SHOWN, 1, 1},       // stacked totals shown
             {ChtObjChart, 255, CHT_PROP_RANGE_PARSE_BIT4, 1, 1},           // range parse bits
             {ChtObjChart, 255, CHT_PROP_RANGE_PARSE_BIT3, 1, 1},           //
             {ChtObjSeries, 2, CHT_PROP_USE_2Y_AXIS, 1, 1},                 // Use2YAxis
             {ChtObjSeries, 0, CHT_PROP_SERIES_LABEL_PLACEMENT, 2, 2},      // LabelPlacement of a bar: below
             {ChtObjSeries, 1, CHT_PROP_SERIES_SHOWN, 0, 0},                // the series hidden
             {ChtObjSeries, 0, CHT_PROP_SHOW_TEXT_LABELS, 1, 1},            // ShowTextLabels
             {ChtObjSeries, 0, CHT_PROP_SHOW_VALUE_LABELS, 1, 1},           // ShowValueLabels
             {ChtObjTitle, 0, CHT_PROP_PLACEMENT_IS_MANUAL, 1, 1},          // PlacementIsManual
             {ChtObjNote, 0, CHT_PROP_SIZE_IS_MANUAL, 1, 1},                // SizeIsManual
             {ChtObjLegend, 0, CHT_PROP_INSIDE_PLOT, 1, 1},                 // InsidePlot
             {ChtObjPlot, 255, CHT_PROP_DEFAULT_POSITION, 0, 0},            // DefaultPosition: both manual bits
             {ChtObjTable, 255, CHT_PROP_TABLE_CORNER_SHOWN, 0, 0},         // corner bit 3
             {ChtObjTable, 255, CHT_PROP_DATA_ARRANGEMENT_ON, 1, 1},        // arrangement
             {ChtObjTableGridlines, 1, CHT_PROP_SHOW_IN_DATA_AREA, 1, 1},   // ShowInDataArea
             {ChtObjTableGridlines, 2, CHT_PROP_SHOW_IN_HEADER_AREA, 1, 1}, // ShowInHeaderArea
         }},
        {26,
         26,
         {
             {ChtObjChart, 255, CHT_PROP_RADAR_USE_INDEPENDENT_SCALES, 1, 1}, // RadarUseIndependentScales
             {ChtObjChart, 255, CHT_PROP_RADAR_LABEL_SIDE, 1, 1},
             {ChtObjChart, 255, CHT_PROP_RADAR_COUNTERCLOCKWISE, 1, 1},
         }},
    };
    for (const auto &scenario : scenarios) {
        SCOPED_TRACE(scenario.style);
        Select(ChtObjChart);
        ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, scenario.style), CHT_STATE_DONE);
        for (const Case &c : scenario.cases) {
            SCOPED_TRACE(c.id);
            Select(c.type, c.index, 0xFFFF);
            EXPECT_EQ(Set(c.id, c.value), CHT_STATE_DONE);
            uint16_t state = 0;
            EXPECT_EQ(Get(c.id, &state), c.read);
            EXPECT_EQ(state, CHT_STATE_DONE);
        }
        Reload();
        Select(ChtObjChart);
        EXPECT_EQ(Get(CHT_PROP_CHART_STYLE), scenario.style_after);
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
