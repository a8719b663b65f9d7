// The chart styles: the style table and gallery, the choice of a style from
// the chart's shape, a style applied to a chart, and the chart-type and
// series handlers called directly on a chart of their own.
#include <gtest/gtest.h>

#include <cstring>

#include "chart/core/property_ids.h"
#include "chart/model/designator.h"
#include "chart/props/chart_style.h"
#include "chart/store/chart_style_fields.h"
#include "chart/props/chart_type_props.h"
#include "chart/props/prop_handlers.h"
#include "chart/store/record_io.h"
#include "chart/tests/engine_fixture.h"

namespace {

class ChartStyles : public charttest::CurrentOwnDataChart {
  protected:
    // A request handed to a handler; its status.
    int32_t Set(ChtPropHandler handler, uint16_t id, intptr_t value, uint32_t designator = 0) {
        ChtPropRequest r{id, 0, 0, 0, value};
        return handler(chart, designator, &r, 0, 0);
    }
    int32_t Get(ChtPropHandler handler, uint16_t id, int32_t *value, uint32_t designator = 0) {
        ChtPropRequest r{id, 0, 0, 0, 0};
        const int32_t status = handler(chart, designator, &r, 0, 1);
        *value = int32_t(r.value);
        return status;
    }
    void Apply(int32_t style) { chApplyStyle(chart, 255, style, 0); }
    ChtSeriesRecord *Series(uint32_t i) { return static_cast<ChtSeriesRecord *>(chArrayAt(&chart->series, i)); }
};

TEST(ChartStyleTable, EveryStyleIsFoundByItsNumberAndNoOther) {
    for (int32_t style = 0; style < CHT_STYLE_COUNT; ++style) {
        const ChtStyleRecord *r = chStyleRecord(style);
        ASSERT_NE(r, nullptr) << style;
        EXPECT_EQ(r->style, style);
        EXPECT_EQ(chStyleApplies(style), style != 24 && style != 29 && style != 32 && style != 33) << style;
    }
    for (int32_t style : {-1, 45, 255, 1000})
        EXPECT_EQ(chStyleRecord(style), nullptr) << style;
    EXPECT_EQ(chStyleRecord(37)->horizontal, 1);
    EXPECT_EQ(chStyleRecord(38)->depth, 1);
    EXPECT_EQ(chStyleRecord(36)->percent, 1);
    EXPECT_EQ(chStyleRecord(24)->kind, CHT_KIND_NONE);
}

TEST(ChartStyleTable, TheGalleryFindsEachStyleItHolds) {
    int count = 0;
    for (int32_t f = 0; f < CHT_GALLERY_FAMILIES; ++f)
        for (int32_t v = 0; v < CHT_GALLERY_VARIANTS; ++v) {
            const int32_t style = chGalleryStyle(f, v);
            if (style == CHT_STYLE_NONE)
                continue;
            ++count;
            int32_t family = -1, variant = -1;
            ASSERT_TRUE(chGalleryPlace(style, &family, &variant));
            EXPECT_EQ(family, f);
            EXPECT_EQ(variant, v);
        }
    EXPECT_EQ(count, 38);
    int32_t family = 0, variant = 0;
    EXPECT_FALSE(chGalleryPlace(24, &family, &variant));
    EXPECT_EQ(chGalleryStyle(12, 0), CHT_STYLE_NONE);
    EXPECT_EQ(chGalleryStyle(3, 1), CHT_STYLE_NONE);
}

TEST_F(ChartStyles, TheStyleOfEachTypeAndShape) {
    struct Case {
        int32_t type, horizontal, stacked, depth;
        bool percent;
        int32_t style;
    };
    const Case cases[] = {
        {0, 0, 0, 0, false, 10},
        {0, 0, 1, 1, false, 15},
        {0, 0, 0, 2, false, 21},
        {0, 0, 0, 3, false, 21},
        {2, 0, 0, 0, false, 11},
        {2, 0, 0, 1, false, 16},
        {2, 0, 0, 2, false, 22},
        {5, 0, 0, 0, false, 12},
        {5, 0, 0, 1, false, 17},
        {5, 0, 0, 2, false, 23},
        {6, 0, 0, 1, false, 13},
        {6, 0, 0, 2, false, 18},
        {7, 0, 0, 0, false, 14},
        {7, 0, 0, 2, false, 19},
        {10, 0, 0, 0, false, 41},
        {10, 0, 0, 2, false, 43},
        {11, 0, 0, 0, false, 42},
        {11, 0, 0, 2, false, 44},
        {3, 1, 1, 2, false, 27},
        {9, 0, 0, 0, false, 28},
        {4, 0, 0, 0, false, 25},
        {8, 0, 0, 0, false, 26},
        {8, 0, 1, 0, false, 40},
        // Bars: horizontal stacked, horizontal, vertical stacked, vertical.
        {1, 1, 1, 0, false, 4},
        {1, 1, 1, 1, false, 9},
        {1, 1, 1, 0, true, 37},
        {1, 1, 1, 1, true, 38},
        {1, 1, 0, 0, false, 3},
        {1, 1, 0, 1, false, 8},
        {1, 1, 0, 2, false, 3},
        {1, 0, 1, 0, false, 1},
        {1, 0, 1, 1, false, 6},
        {1, 0, 1, 0, true, 2},
        {1, 0, 1, 1, true, 7},
        {1, 0, 1, 2, false, 35},
        {1, 0, 1, 2, true, 36},
        {1, 0, 0, 0, false, 0},
        {1, 0, 0, 1, false, 5},
        {1, 0, 0, 2, false, 20},
        {12, 0, 0, 0, false, CHT_STYLE_NONE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " h " << c.horizontal << " s " << c.stacked << " d "
                                        << c.depth << " % " << c.percent);
        chart->axes[1].scale.scale_kind = c.percent ? CHT_SCALE_PERCENT : CHT_SCALE_LINEAR;
        EXPECT_EQ(chStyleFor(chart, c.type, c.horizontal, c.stacked, c.depth), c.style);
    }
    chSetHlcoByte(chart, CHT_HLCO_CANDLESTICK);
    EXPECT_EQ(chStyleFor(chart, CHT_TYPE_HLCO, 0, 0, 0), CHT_STYLE_CANDLESTICK);
}

TEST_F(ChartStyles, SeriesFormsFollowTheStyle) {
    const struct {
        uint16_t style;
        uint8_t forms[6];
    } cases[] = {
        {12, {2, 2, 1, 1, 1, 1}}, {25, {8, 8, 8, 8, 2, 1}}, {10, {1, 1, 1, 1, 1, 1}},
        {11, {4, 4, 4, 4, 4, 4}}, {99, {2, 2, 2, 2, 2, 2}},
    };
    for (const auto &c : cases) {
        chart->variant = c.style;
        for (int32_t i = 0; i < 6; ++i)
            EXPECT_EQ(chSeriesFormDefault(chart, i), c.forms[i]) << "style " << c.style << " series " << i;
    }
}

TEST_F(ChartStyles, AHundredPercentHorizontalStyleTurnsAxesAndScales) {
    Apply(37);
    EXPECT_EQ(chart->variant, 37);
    EXPECT_EQ(chart->kind, 3);
    EXPECT_TRUE(chYAxisIsPercent(chart));
    EXPECT_EQ(chart->axes[2].scale.scale_kind, CHT_SCALE_PERCENT);
    EXPECT_TRUE(chChartIsHorizontal(chart));
    EXPECT_TRUE(chChartIsStacked(chart));
    EXPECT_EQ(chChartDepthMode(chart), 0);
    EXPECT_EQ(Series(0)->plot_kind, CHT_PLOT_BAR);

    Apply(21); // a 3D line chart
    EXPECT_FALSE(chYAxisIsPercent(chart));
    EXPECT_FALSE(chChartIsHorizontal(chart));
    EXPECT_FALSE(chChartIsStacked(chart));
    EXPECT_EQ(chChartDepthMode(chart), CHT_DEPTH_3D);
    EXPECT_EQ(Series(3)->plot_kind, CHT_PLOT_LINE);
    ASSERT_NE(ch3DSettings(chart, false), nullptr);
    EXPECT_EQ(ch3DSettings(chart, false)[CHT_3D_ELEVATION], 15);
    EXPECT_EQ(ch3DSettings(chart, false)[CHT_3D_ROTATION], 30);
}

TEST_F(ChartStyles, StylesThatAreNeverAppliedChangeNothing) {
    Apply(6);
    const uint16_t flags = chChartFlags(chart), options = ch3DFlags(chart);
    for (int32_t style : {24, 29, 32, 33, 45, -1}) {
        Apply(style);
        EXPECT_EQ(chart->variant, 6) << style;
        EXPECT_EQ(chart->kind, 3) << style;
        EXPECT_EQ(chChartFlags(chart), flags) << style;
        EXPECT_EQ(ch3DFlags(chart), options) << style;
    }
    EXPECT_EQ(Set(chPropChartStyle, CHT_PROP_CHART_STYLE, 24), CHT_PROP_BAD_VALUE);
    EXPECT_EQ(Set(chPropChartStyle, CHT_PROP_CHART_STYLE, 245), CHT_PROP_BAD_VALUE);
    EXPECT_EQ(Set(chPropChartType, CHT_PROP_CHART_TYPE, 12), CHT_PROP_BAD_VALUE);
    EXPECT_EQ(chart->variant, 6);
    int32_t value = 0;
    chart->variant = 24;
    EXPECT_EQ(Get(chPropChartStyle, CHT_PROP_CHART_STYLE, &value), CHT_PROP_NOT_FOUND);
    chart->variant = 99;
    EXPECT_EQ(Get(chPropChartType, CHT_PROP_CHART_TYPE, &value), CHT_PROP_NOT_FOUND);
}

TEST_F(ChartStyles, TypeBarOnAHorizontalStackedPercentChart) {
    for (const auto &[start, expected] : {std::pair{37, 37}, std::pair{38, 38}, std::pair{4, 4}, std::pair{9, 9}}) {
        Apply(start);
        ASSERT_EQ(Set(chPropChartType, CHT_PROP_CHART_TYPE, CHT_TYPE_LINE), CHT_PROP_DONE);
        Apply(start);
        EXPECT_EQ(Set(chPropChartType, CHT_PROP_CHART_TYPE, CHT_TYPE_BAR), CHT_PROP_DONE);
        EXPECT_EQ(chart->variant, expected) << start;
        int32_t type = -1;
        EXPECT_EQ(Get(chPropChartType, CHT_PROP_CHART_TYPE, &type), CHT_PROP_DONE);
        EXPECT_EQ(type, CHT_TYPE_BAR);
    }
}

TEST_F(ChartStyles, ShapePropertiesPickTheirStyles) {
    struct Case {
        int32_t start;
        uint16_t id;
        int32_t value, style;
    };
    const Case cases[] = {
        {3, CHT_PROP_IS_3D, 1, 3},           // Is3D on horizontal bars: no 3D horizontal bars
        {3, CHT_PROP_IS_DEPTH_EFFECT, 1, 8}, // the depth effect does exist
        {0, CHT_PROP_IS_3D, 1, 20},
        {20, CHT_PROP_IS_3D, 0, 0},
        {0, CHT_PROP_IS_STACKED, 1, 1},
        {1, CHT_PROP_IS_STACKED, 0, 0},
        {10, CHT_PROP_IS_STACKED, 1, 10},
        {26, CHT_PROP_IS_STACKED, 1, 40},
        {13, CHT_PROP_IS_DEPTH_EFFECT, 1, 18},
        {18, CHT_PROP_IS_DEPTH_EFFECT, 0, 13},
    };
    for (const Case &c : cases) {
        Apply(c.start);
        EXPECT_EQ(Set(chPropChartFlags, c.id, c.value), CHT_PROP_DONE) << c.start << " " << c.id;
        EXPECT_EQ(chart->variant, c.style) << c.start << " " << c.id;
    }
    Apply(0);
    EXPECT_EQ(Set(chPropChartOrientation, CHT_PROP_IS_HORIZONTAL, 1), CHT_PROP_DONE);
    EXPECT_EQ(chart->variant, 3);
    int32_t value = 0;
    EXPECT_EQ(Get(chPropChartOrientation, CHT_PROP_IS_HORIZONTAL, &value), CHT_PROP_DONE);
    EXPECT_EQ(value, 1);
    // A stacked line chart keeps its line stacking bit.
    Apply(10);
    EXPECT_EQ(Set(chPropChartFlags, CHT_PROP_IS_STACKED, 1), CHT_PROP_DONE);
    EXPECT_TRUE(chChartFlags(chart) & CHT_FLAGS_STACK_LINES);
    EXPECT_EQ(Get(chPropChartFlags, CHT_PROP_IS_STACKED, &value), CHT_PROP_DONE);
    EXPECT_EQ(value, 1);
}

TEST_F(ChartStyles, GalleryFamilyAndVariant) {
    struct Case {
        int32_t start;
        uint16_t id;
        int32_t value, style;
    };
    const Case cases[] = {
        {10, CHT_PROP_GALLERY_VARIANT, 1, 10}, // the line family has no variant 1: kept
        {10, CHT_PROP_GALLERY_VARIANT, 2, 15},
        {0, CHT_PROP_GALLERY_FAMILY, 3, 10},
        {5, CHT_PROP_GALLERY_FAMILY, 4, 16},
        {8, CHT_PROP_GALLERY_FAMILY, 3, 15}, // no line variant 3: the next lower one
        {5, CHT_PROP_GALLERY_FAMILY, 2, 7},
        {20, CHT_PROP_GALLERY_FAMILY, 6, 39},
        {0, CHT_PROP_GALLERY_FAMILY, 11, 41},
    };
    for (const Case &c : cases) {
        Apply(c.start);
        EXPECT_EQ(Set(chPropStyleGallery, c.id, c.value), CHT_PROP_DONE) << c.start << " " << c.id;
        EXPECT_EQ(chart->variant, c.style) << c.start << " " << c.id << " " << c.value;
    }
    Apply(38);
    int32_t value = 0;
    EXPECT_EQ(Get(chPropStyleGallery, CHT_PROP_GALLERY_FAMILY, &value), CHT_PROP_DONE);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(Get(chPropStyleGallery, CHT_PROP_GALLERY_VARIANT, &value), CHT_PROP_DONE);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(Set(chPropStyleGallery, CHT_PROP_GALLERY_FAMILY, 12), CHT_PROP_BAD_VALUE);
    EXPECT_EQ(Set(chPropStyleGallery, CHT_PROP_GALLERY_VARIANT, 6), CHT_PROP_BAD_VALUE);
    EXPECT_EQ(chart->variant, 38);
}

TEST_F(ChartStyles, PercentagesAboveAHundredAreRefused) {
    for (uint16_t id : {uint16_t(CHT_PROP_BAR_OVERLAP_PERCENT), uint16_t(CHT_PROP_BAR_CLUSTER_GAP_PERCENT)}) {
        uint8_t &field = id == CHT_PROP_BAR_OVERLAP_PERCENT ? chart->bar_overlap : chart->bar_gap;
        field = 40;
        EXPECT_EQ(Set(chPropChartFlags, id, 101), CHT_PROP_DONE);
        EXPECT_EQ(field, 40);
        EXPECT_EQ(Set(chPropChartFlags, id, -1), CHT_PROP_DONE);
        EXPECT_EQ(field, 40);
        EXPECT_EQ(Set(chPropChartFlags, id, 100), CHT_PROP_DONE);
        EXPECT_EQ(field, 100);
    }
}

TEST_F(ChartStyles, StackedTotalsAngleIsStoredWhereverItIsSet) {
    Apply(10);
    EXPECT_EQ(Set(chPropStackedTotalsAngle, CHT_PROP_STACKED_TOTALS_ANGLE, 45), CHT_PROP_NOT_MINE);
    EXPECT_EQ(chart->series_draw.total_angle, 45);
    Apply(1);
    EXPECT_EQ(Set(chPropStackedTotalsAngle, CHT_PROP_STACKED_TOTALS_ANGLE, 90), CHT_PROP_DONE);
    int32_t value = 0;
    EXPECT_EQ(Get(chPropStackedTotalsAngle, CHT_PROP_STACKED_TOTALS_ANGLE, &value), CHT_PROP_DONE);
    EXPECT_EQ(value, 90);
    Apply(6);
    EXPECT_EQ(Get(chPropStackedTotalsAngle, CHT_PROP_STACKED_TOTALS_ANGLE, &value), CHT_PROP_NOT_MINE);
}

TEST_F(ChartStyles, LabelAnglesAreBroughtIntoAFullTurn) {
    const uint32_t series2 = chMakeDesignator(6, 2, 0, 0);
    const std::pair<int32_t, int32_t> cases[] = {{-30, 330}, {725, 5}, {360, 0}, {-360, 0}, {359, 359}, {0, 0}};
    for (const auto &[value, stored] : cases) {
        EXPECT_EQ(Set(chPropSeries, CHT_PROP_LABEL_ANGLE, value, series2), CHT_PROP_DONE);
        EXPECT_EQ(Series(2)->label_angle, stored) << value;
    }
}

TEST_F(ChartStyles, ThreeDSettingsKeepTheirRanges) {
    EXPECT_EQ(Set(chPropThreeD, CHT_PROP_THREE_D_LATERAL_ROTATION, 20), CHT_PROP_NOT_MINE); // no 3D settings yet
    Apply(21);
    uint8_t *settings = ch3DSettings(chart, false);
    ASSERT_NE(settings, nullptr);
    struct Case {
        bool mixed;
        int32_t value;
        int32_t stored;
    };
    const Case cases[] = {{false, 4, 30}, {false, 5, 5},  {false, 85, 85}, {false, 86, 85},
                          {true, 10, 10}, {true, 11, 10}, {true, 4, 10}};
    for (const Case &c : cases) {
        chChange3DFlags(chart, CHT_3D_MIXED_2D_LINES, c.mixed);
        EXPECT_EQ(Set(chPropThreeD, CHT_PROP_THREE_D_LATERAL_ROTATION, c.value), CHT_PROP_DONE);
        EXPECT_EQ(settings[CHT_3D_ROTATION], c.stored) << c.value;
    }
    EXPECT_EQ(Set(chPropThreeD, CHT_PROP_THREE_D_ELEVATION, 86), CHT_PROP_DONE);
    EXPECT_EQ(settings[CHT_3D_ELEVATION], 15);
    EXPECT_EQ(Set(chPropThreeD, CHT_PROP_THREE_D_LIGHT_SOURCE, 1), CHT_PROP_DONE);
    EXPECT_EQ(settings[CHT_3D_LIGHT_PLATFORM], 32 | 2);
    int32_t value = 0;
    EXPECT_EQ(Get(chPropThreeD, CHT_PROP_THREE_D_LIGHT_SOURCE, &value), CHT_PROP_DONE);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(Set(chPropThreeD, CHT_PROP_THREE_D_PLATFORM, 16), CHT_PROP_BAD_VALUE);
    EXPECT_EQ(Set(chPropThreeD, CHT_PROP_THREE_D_PLATFORM, 3), CHT_PROP_DONE);
    EXPECT_EQ(settings[CHT_3D_LIGHT_PLATFORM], 32 | 3);
}

TEST_F(ChartStyles, SeriesTypeMakesTheChartMixed) {
    Apply(0);
    const uint32_t series1 = chMakeDesignator(6, 1, 0, 0);
    EXPECT_EQ(Set(chPropSeries, CHT_PROP_SERIES_TYPE, 3, series1), CHT_PROP_BAD_VALUE);
    EXPECT_EQ(chart->variant, 0);
    EXPECT_EQ(Set(chPropSeries, CHT_PROP_SERIES_TYPE, 0, series1), CHT_PROP_DONE);
    EXPECT_EQ(Series(1)->plot_kind, CHT_PLOT_LINE);
    EXPECT_EQ(chart->variant, CHT_STYLE_MIXED);
    EXPECT_EQ(chart->kind, CHT_KIND_MIXED);
    int32_t value = -1;
    EXPECT_EQ(Get(chPropSeries, CHT_PROP_SERIES_TYPE, &value, series1), CHT_PROP_DONE);
    EXPECT_EQ(value, 0);
    Apply(27);
    EXPECT_EQ(Set(chPropSeries, CHT_PROP_SERIES_TYPE, 1, series1), CHT_PROP_NOT_MINE);
}

TEST_F(ChartStyles, PictureUnitsOfZeroTakeTheMajorIntervalOrOne) {
    Apply(0);
    const uint32_t series0 = chMakeDesignator(6, 0, 0, 0);
    double units = 0.0;
    chart->axes[1].scale.major_step = 0.0;
    EXPECT_EQ(Set(chPropPicture, CHT_PROP_PICTURE_UNITS, reinterpret_cast<intptr_t>(&units), series0), CHT_PROP_DONE);
    uint8_t *body = chSeriesBody(chart, 0);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(chGetReal(body + 14), 1.0);
    EXPECT_EQ(body[13], 4); // stacked
    chart->axes[1].scale.major_step = 25.0;
    EXPECT_EQ(Set(chPropPicture, CHT_PROP_PICTURE_UNITS, reinterpret_cast<intptr_t>(&units), series0), CHT_PROP_DONE);
    EXPECT_EQ(chGetReal(body + 14), 25.0);
    // Reading needs a picture.
    double read = 0.0;
    int32_t none = 0;
    EXPECT_EQ(Get(chPropPicture, CHT_PROP_PICTURE_UNITS, &none, series0), CHT_PROP_NOT_MINE);
    chPut32(body + 22, 7);
    ChtPropRequest r{CHT_PROP_PICTURE_UNITS, 8, 0, 0, reinterpret_cast<intptr_t>(&read)};
    EXPECT_EQ(chPropPicture(chart, series0, &r, 0, 1), CHT_PROP_DONE);
    EXPECT_EQ(read, 25.0);
    EXPECT_EQ(Set(chPropPicture, CHT_PROP_PICTURE_UNITS, 0, series0), CHT_PROP_MISSING);
}

TEST_F(ChartStyles, AnIndexSetToItselfChangesNothing) {
    const uint32_t series2 = chMakeDesignator(6, 2, 8191, 0);
    EXPECT_EQ(Set(chPropObjectIndex, CHT_PROP_SERIES_INDEX, 3, series2), CHT_PROP_DONE);
    int32_t value = 0;
    EXPECT_EQ(Get(chPropObjectIndex, CHT_PROP_SERIES_INDEX, &value, series2), CHT_PROP_DONE);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(Set(chPropObjectIndex, CHT_PROP_AXIS_OBJECT_INDEX, 1, series2), CHT_PROP_NOT_MINE);
}

} // namespace
