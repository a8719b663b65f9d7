// The properties the dispatchers decide themselves, through the component
// interface: Visible, texts, number formats, position and size, rotation,
// selecting, data sources, the version and the component-level ids. Each
// property set through LibPropertySet is read back through LibProperty and
// carried through a save, a load into a fresh instance and a second save
// that gives the same bytes, then read back from the reloaded chart.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "chart/core/object_types.h"
#include "chart/core/property_ids.h"
#include "chart/data/data_block.h"
#include "chart/draw/colour_use.h"
#include "chart/core/engine.h"
#include "chart/core/instance.h"
#include "chart/host/upper_hooks.h"
#include "chart/store/chart_style_fields.h"
#include "chart/props/own_props.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "platform/testkit/testkit.h"
#include "zglo11/zglo11_chart.h"
#include "zglo11/zglo11_colors.h"
#include "zglo11/zglo11_elements.h"

namespace {

class OwnPropsTest : public charttest::HostChartProps {
  protected:
    // A text read into a buffer of size bytes: the state, the text and the
    // size the record holds afterwards.
    uint16_t GetText(uint16_t id, uint16_t size, std::string *text, uint16_t *size_after = nullptr) {
        std::vector<char> buffer(size + 1, '#');
        ChtPropertyRecord list[2] = {{id, size, 0, 0, reinterpret_cast<intptr_t>(buffer.data())}, {}};
        EXPECT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
        if (size_after)
            *size_after = list[0].size;
        if (list[0].state == CHT_STATE_DONE)
            *text = buffer.data();
        EXPECT_EQ(buffer[size], '#') << "written past the given size";
        return list[0].state;
    }
};

struct Shown {
    uint8_t type;
    uint16_t index;
    const char *what;
};
// Title, legend, the Y axis's tick labels, the X axis's tick labels and
// the Y axis's major gridlines.
constexpr Shown kShownObjects[] = {{ChtObjTitle, 0, "title"},
                                   {ChtObjLegend, 0, "legend"},
                                   {ChtObjYAxis, 3, "Y tick labels"},
                                   {ChtObjXAxis, 3, "X tick labels"},
                                   {ChtObjYAxis, 5, "Y major gridlines"}};

// Hiding an object changes the picture and tells the host once; hiding it
// again records nothing and sends no chart changed; the hidden state
// survives a save and a load, and showing it brings the picture back.
TEST_F(OwnPropsTest, VisibleHidesAndShowsTitleLegendAndAxes) {
    for (const Shown &o : kShownObjects) {
        SCOPED_TRACE(o.what);
        const std::string shown = Paint();
        Select(o.type, o.index);
        ASSERT_EQ(Get(CHT_PROP_VISIBLE), 1);
        const int changed = host.count(CHT_HOST_CHANGED);
        EXPECT_EQ(Set(CHT_PROP_VISIBLE, 0), CHT_STATE_DONE);
        EXPECT_EQ(host.count(CHT_HOST_CHANGED), changed + 1);
        EXPECT_EQ(Get(CHT_PROP_VISIBLE), 0);
        EXPECT_NE(Paint(), shown);
        EXPECT_EQ(Set(CHT_PROP_VISIBLE, 0), CHT_STATE_DONE);
        EXPECT_EQ(host.count(CHT_HOST_CHANGED), changed + 1);
        EXPECT_EQ(Set(CHT_PROP_VISIBLE, reinterpret_cast<intptr_t>(&changed)), 5); // a pointer is no value

        Reload();
        Select(o.type, o.index);
        EXPECT_EQ(Get(CHT_PROP_VISIBLE), 0);
        EXPECT_NE(Paint(), shown);
        EXPECT_EQ(Set(CHT_PROP_VISIBLE, 1), CHT_STATE_DONE);
        EXPECT_EQ(Get(CHT_PROP_VISIBLE), 1);
        EXPECT_EQ(Paint(), shown);
    }
}

// The legend's entries-hidden bit is its InsidePlot switch: the stream
// carries it, and Visible clears it, shown or not.
TEST_F(OwnPropsTest, VisibleOfTheLegendClearsInsidePlot) {
    Select(ChtObjLegend);
    ASSERT_EQ(Set(CHT_PROP_INSIDE_PLOT, 1), CHT_STATE_DONE);
    Reload();
    Select(ChtObjLegend);
    ASSERT_EQ(Get(CHT_PROP_INSIDE_PLOT), 1);
    const int changed = host.count(CHT_HOST_CHANGED);
    EXPECT_EQ(Set(CHT_PROP_VISIBLE, 1), CHT_STATE_DONE); // shown already
    EXPECT_EQ(Get(CHT_PROP_INSIDE_PLOT), 0);
    EXPECT_EQ(Get(CHT_PROP_VISIBLE), 1);
    EXPECT_EQ(host.count(CHT_HOST_CHANGED), changed + 1);
    ASSERT_EQ(Set(CHT_PROP_INSIDE_PLOT, 1), CHT_STATE_DONE);
    EXPECT_EQ(Set(CHT_PROP_VISIBLE, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_INSIDE_PLOT), 0);
    Reload();
    Select(ChtObjLegend);
    EXPECT_EQ(Get(CHT_PROP_INSIDE_PLOT), 0);
    EXPECT_EQ(Get(CHT_PROP_VISIBLE), 0);
}

TEST_F(OwnPropsTest, VisibleOfSeriesLabelsPlotTotalsAndZAxis) {
    // Series labels: setting clears the value and percent labels whatever
    // the value; reading is not for labels.
    Select(ChtObjSeriesLabels, 0);
    ASSERT_EQ(Set(CHT_PROP_SHOW_VALUE_LABELS, 1), CHT_STATE_DONE);
    ASSERT_EQ(Set(CHT_PROP_SHOW_PERCENT_LABELS, 1), CHT_STATE_DONE);
    EXPECT_EQ(Set(CHT_PROP_VISIBLE, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_SHOW_VALUE_LABELS), 0);
    EXPECT_EQ(Get(CHT_PROP_SHOW_PERCENT_LABELS), 0);
    uint16_t state = 0;
    Get(CHT_PROP_VISIBLE, &state);
    EXPECT_EQ(state, CHT_STATE_UNKNOWN);

    // A shown series shown again: nothing recorded, no chart changed.
    Select(ChtObjSeries, 1);
    const int changed = host.count(CHT_HOST_CHANGED);
    EXPECT_EQ(Set(CHT_PROP_VISIBLE, 1), CHT_STATE_DONE);
    EXPECT_EQ(host.count(CHT_HOST_CHANGED), changed);
    EXPECT_EQ(Set(CHT_PROP_VISIBLE, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_VISIBLE), 0);
    EXPECT_EQ(host.count(CHT_HOST_CHANGED), changed + 1);

    // The plot always reads shown; stacked totals and the Z axis are not for
    // a 2D clustered chart.
    Select(ChtObjPlot);
    EXPECT_EQ(Get(CHT_PROP_VISIBLE), 1);
    Select(ChtObjStackedTotals);
    EXPECT_EQ(Set(CHT_PROP_VISIBLE, 1), CHT_STATE_UNKNOWN);
    Select(ChtObjZAxis);
    EXPECT_EQ(Set(CHT_PROP_VISIBLE, 1), CHT_STATE_UNKNOWN);
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_IS_3D, 1), CHT_STATE_DONE);
    ASSERT_NE(ch3DFlags(chart) & CHT_3D_MODE, 0);
    Select(ChtObjZAxis);
    EXPECT_EQ(Set(CHT_PROP_VISIBLE, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_VISIBLE), 1);

    Reload();
    Select(ChtObjSeries, 1);
    EXPECT_EQ(Get(CHT_PROP_VISIBLE), 0);
    Select(ChtObjSeriesLabels, 0);
    EXPECT_EQ(Get(CHT_PROP_SHOW_VALUE_LABELS), 0);
}

// The shown-state capture and apply of the data coupling, the exported
// fv_visible and the sheet's notification 16, on the chart made current
// as the data sheet finds it.
TEST_F(OwnPropsTest, ShownStatesThroughTheCoupling) {
    Save(); // the kept record bodies made by the engine itself
    // The coupling compiled into the test reaches the dispatchers through
    // the test program's own hooks.
    chInstallUpperHooks();
    {
        ChtChartScope scope(chart);
        ASSERT_TRUE(scope.pushed());
        ASSERT_NE(chart->data_block, nullptr);
        const uint8_t frame = chart->frame_flags;
        const uint8_t axes[3] = {chart->axes[0].layout.text_shown, chart->axes[1].layout.text_shown,
                                 chart->axes[2].layout.text_shown};
        chCaptureShownStates(chart);
        EXPECT_NE(chBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_TITLE), 0);
        EXPECT_NE(chBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_LEGEND), 0);
        chApplyShownStates(chart);
        EXPECT_EQ(chart->frame_flags, frame);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(chart->axes[i].layout.text_shown, axes[i]) << i;

        // With the Z axis's bit neither the apply nor the restore touches the
        // legend.
        chSetBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_Z_AXIS, true);
        chSetBlockBit(chart, CHT_WORD_FIRST_SAVED, CHT_BIT_Z_AXIS, true);
        chSetBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_KEEP_LEGEND, false);
        chSetBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_LEGEND, false);
        chSetBlockBit(chart, CHT_WORD_FIRST_SAVED, CHT_BIT_LEGEND, false);
        chApplyShownStates(chart);
        chSheetNotify(chart, 6, nullptr);
        EXPECT_NE(chart->frame_flags & 0x08, 0);

        // fv_visible hides the title box.
        fv_visible(0, 0, ChtObjTitle, 0, 8191);
        EXPECT_EQ(chart->frame_flags & 0x02, 0);

        int32_t separate = -1;
        chSheetNotify(chart, 16, &separate);
        EXPECT_EQ(separate, 0);
        chart->stacking |= CHT_STACK_SEPARATE_X;
        chSheetNotify(chart, 16, &separate);
        EXPECT_EQ(separate, 4);
        chart->stacking &= uint16_t(~CHT_STACK_SEPARATE_X);
    }
    // The title hidden and the legend shown come back from the stream.
    Reload();
    EXPECT_EQ(chart->frame_flags & 0x02, 0);
    EXPECT_NE(chart->frame_flags & 0x08, 0);
    Select(ChtObjTitle);
    EXPECT_EQ(Get(CHT_PROP_VISIBLE), 0);
    Select(ChtObjLegend);
    EXPECT_EQ(Get(CHT_PROP_VISIBLE), 1);
}

TEST_F(OwnPropsTest, PositionAndSize) {
    Select(ChtObjPlot);
    EXPECT_EQ(Set(CHT_PROP_WIDTH, 500), CHT_STATE_DONE);
    EXPECT_EQ(chart->plot_rect.w, 6553);
    EXPECT_EQ(Get(CHT_PROP_WIDTH), 2000);
    Select(ChtObjTitle);
    EXPECT_EQ(Set(CHT_PROP_X, 5000), CHT_STATE_DONE);
    EXPECT_EQ(chart->title_rect.x, 16384);
    EXPECT_EQ(Get(CHT_PROP_X), 5000);
    Select(ChtObjSeries, 0);
    EXPECT_EQ(Set(CHT_PROP_X, 100), CHT_STATE_UNKNOWN);
    Reload();
    Select(ChtObjPlot);
    EXPECT_EQ(Get(CHT_PROP_WIDTH), 2000);
    Select(ChtObjTitle);
    EXPECT_EQ(Get(CHT_PROP_X), 5000);
}

// A boxed title's width and height go through its frame's matte: the box
// laid out next takes the new size, and keeps it through a save and a load.
TEST_F(OwnPropsTest, TitleSizeThroughItsFrameStyle) {
    constexpr uint8_t kTitleBox = 0x20, kBorder = 0x02;
    constexpr int16_t kFrameFlags = 40, kMatteX = 27, kMatteY = 28;
    constexpr int32_t kRounding = 150; // the matte is whole points on each side
    chart->frame_flags |= kTitleBox;
    WSMSElemSet(chart->style_pool, &chart->styles.title_frame, kFrameFlags, kBorder, 1);
    Paint();
    const ChtUnitRect before = chart->title_rect;
    ASSERT_GT(before.w, 0);
    const auto matte = [&](int16_t element) {
        uintptr_t value = 0;
        WSMSElemQuery(chart->style_pool, chart->styles.title_frame, element, &value);
        return int32_t(value);
    };
    const int32_t matte_y = matte(kMatteY);
    const auto hundredths = [](int32_t units) { return units * 10000 / 32767; };

    Select(ChtObjTitle);
    const int32_t wide = before.w + 3000;
    EXPECT_EQ(Set(CHT_PROP_WIDTH, hundredths(wide)), CHT_STATE_DONE);
    EXPECT_GT(matte(kMatteX), 7);
    EXPECT_EQ(matte(kMatteY), matte_y) << "the height did not change";
    Paint();
    EXPECT_NEAR(chart->title_rect.w, wide, kRounding);
    EXPECT_NEAR(chart->title_rect.h, before.h, 2);
    const int32_t tall = chart->title_rect.h + 1500;
    EXPECT_EQ(Set(CHT_PROP_HEIGHT, hundredths(tall)), CHT_STATE_DONE);
    Paint();
    EXPECT_NEAR(chart->title_rect.h, tall, kRounding);
    EXPECT_NEAR(chart->title_rect.w, wide, kRounding);
    // Narrower than the text and the least matte: as narrow as it gets.
    EXPECT_EQ(Set(CHT_PROP_WIDTH, 1), CHT_STATE_DONE);
    EXPECT_EQ(matte(kMatteX), 7);
    EXPECT_EQ(Set(CHT_PROP_WIDTH, hundredths(wide)), CHT_STATE_DONE);
    Paint();

    Reload();
    Paint();
    EXPECT_NEAR(chart->title_rect.w, wide, 2 * kRounding);
    EXPECT_NEAR(chart->title_rect.h, tall, kRounding);
}

// Number formats of the Y axis's tick labels.
TEST_F(OwnPropsTest, NumberFormatTypesAndPrecision) {
    Select(ChtObjYAxis, 3);
    EXPECT_EQ(Set(CHT_PROP_NUMBER_FORMAT_TYPE, 2), CHT_STATE_DONE); // Custom: the reset Fixed format stays
    EXPECT_EQ(Get(CHT_PROP_NUMBER_FORMAT_TYPE), 7);
    EXPECT_EQ(Set(CHT_PROP_NUMBER_FORMAT_TYPE, 8), CHT_STATE_DONE); // Fixed with thousands: Comma
    EXPECT_EQ(Get(CHT_PROP_NUMBER_FORMAT_TYPE), 8);
    EXPECT_EQ(Set(CHT_PROP_NUMBER_FORMAT_PRECISION, 16), 5);
    EXPECT_NE(Get(CHT_PROP_NUMBER_FORMAT_PRECISION), 16);
    EXPECT_EQ(Set(CHT_PROP_NUMBER_FORMAT_PRECISION, 15), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_NUMBER_FORMAT_PRECISION), 15);
    // The title has no number format; the X axis only on a scatter chart.
    Select(ChtObjTitle);
    EXPECT_EQ(Set(CHT_PROP_NUMBER_FORMAT_TYPE, 8), CHT_STATE_UNKNOWN);
    Select(ChtObjXAxis, 3);
    EXPECT_EQ(Set(CHT_PROP_NUMBER_FORMAT_TYPE, 8), CHT_STATE_UNKNOWN);
    Reload();
    Select(ChtObjYAxis, 3);
    EXPECT_EQ(Get(CHT_PROP_NUMBER_FORMAT_TYPE), 8);
    EXPECT_EQ(Get(CHT_PROP_NUMBER_FORMAT_PRECISION), 15);
}

TEST_F(OwnPropsTest, RotationOfAxisLabels) {
    uint16_t state = 0;
    // Horizontal bars: the X axis stands upright and takes a rotation, the
    // Y axis lies flat and does not.
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_IS_HORIZONTAL, 1), CHT_STATE_DONE);
    Select(ChtObjXAxis, 3);
    EXPECT_EQ(Set(CHT_PROP_ROTATION, 90), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_ROTATION), 90);
    EXPECT_EQ(Set(CHT_PROP_ROTATION, 45), CHT_STATE_DONE); // anything else removes it
    EXPECT_EQ(Get(CHT_PROP_ROTATION), 0);
    Select(ChtObjYAxis, 3);
    EXPECT_EQ(Set(CHT_PROP_ROTATION, 270), CHT_STATE_UNKNOWN);
    // Columns: the X axis lies flat and reads 90 with state 1; the Y axes
    // take a rotation together.
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_IS_HORIZONTAL, 0), CHT_STATE_DONE);
    Select(ChtObjXAxis, 3);
    EXPECT_EQ(Set(CHT_PROP_ROTATION, 270), CHT_STATE_UNKNOWN);
    EXPECT_EQ(Get(CHT_PROP_ROTATION, &state), 90);
    EXPECT_EQ(state, CHT_STATE_UNKNOWN);
    Select(ChtObjYAxis, 3);
    EXPECT_EQ(Set(CHT_PROP_ROTATION, 270), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_ROTATION), 270);
    Select(ChtObjSecondYAxis, 3);
    EXPECT_EQ(Get(CHT_PROP_ROTATION), 270);
    // Not an axis: done, with 0.
    Select(ChtObjTitle);
    EXPECT_EQ(Set(CHT_PROP_ROTATION, 90), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_ROTATION, &state), 0);
    EXPECT_EQ(state, CHT_STATE_DONE);
    Reload();
    Select(ChtObjYAxis, 3);
    EXPECT_EQ(Get(CHT_PROP_ROTATION), 270);
    Select(ChtObjSecondYAxis, 3);
    EXPECT_EQ(Get(CHT_PROP_ROTATION), 270);
}

// 0xAE02 selects by designator and answers 0; reading it gives the whole
// designator of the selection.
TEST_F(OwnPropsTest, SelectingByDesignator) {
    host.Destroy(handle, chart);
    const char *names[4 + 8] = {"A", "B", "C", "D", "1", "2", "3", "4", "5", "6", "7", "8"};
    double values[4 * 8];
    for (int i = 0; i < 4 * 8; ++i)
        values[i] = 5 + i % 7;
    chart = charttest::CreateDataChart(host, &handle, 4, 8, names, values);
    ASSERT_NE(chart, nullptr);
    Paint();
    EXPECT_EQ(Set(CHT_PROP_SELECTION, 0x00070306), 0);
    EXPECT_EQ(Get(CHT_PROP_SELECTION), 0x00070306);
    EXPECT_EQ(chart->selected_kind, ChtObjSeries);
    Reload();
}

TEST_F(OwnPropsTest, TextsAndTheVersion) {
    // A title line's text: a buffer as long as the text is short.
    Select(ChtObjTitle, 1);
    char sales[] = "Sales";
    ASSERT_EQ(Set(CHT_PROP_TEXT, reinterpret_cast<intptr_t>(sales)), CHT_STATE_DONE);
    std::string text;
    uint16_t size = 0;
    EXPECT_EQ(GetText(CHT_PROP_TEXT, 5, &text, &size), CHT_STATE_TOO_SMALL);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(GetText(CHT_PROP_TEXT, 6, &text), CHT_STATE_DONE);
    EXPECT_EQ(text, "Sales");
    ChtPropertyRecord missing[2] = {{CHT_PROP_TEXT, 6, 0, 0, 0}, {}};
    EXPECT_EQ(host.lib().LibProperty(chart, missing), CHT_LIB_OK);
    EXPECT_EQ(missing[0].state, CHT_STATE_NO_BUFFER);

    // The version needs 14 bytes.
    EXPECT_EQ(GetText(CHT_PROP_VERSION, 13, &text, &size), CHT_STATE_TOO_SMALL);
    EXPECT_EQ(size, 14);
    ChtPropertyRecord none[2] = {{CHT_PROP_VERSION, 14, 0, 0, 0}, {}};
    EXPECT_EQ(host.lib().LibProperty(chart, none), CHT_LIB_OK);
    EXPECT_EQ(none[0].state, CHT_STATE_NO_BUFFER);
    EXPECT_EQ(GetText(CHT_PROP_VERSION, 14, &text), CHT_STATE_DONE);
    EXPECT_EQ(text, "2.2.9810.1400");

    // An axis subtitle given a text becomes manual.
    Select(ChtObjYAxis, 1);
    char units[] = "Units";
    ASSERT_EQ(Set(CHT_PROP_TEXT, reinterpret_cast<intptr_t>(units)), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_SUBTITLE_IS_MANUAL), 1);

    Reload();
    Select(ChtObjTitle, 1);
    EXPECT_EQ(GetText(CHT_PROP_TEXT, 64, &text), CHT_STATE_DONE);
    EXPECT_EQ(text, "Sales");
    Select(ChtObjYAxis, 1);
    EXPECT_EQ(GetText(CHT_PROP_TEXT, 64, &text), CHT_STATE_DONE);
    EXPECT_EQ(text, "Units");
}

// A source range the host does not know is refused and the old one kept.
TEST_F(OwnPropsTest, SourceRefusedByTheHostKeepsTheOldOne) {
    host.ranges.texts["A1:B3"] = charttest::MakeGrid({{"", "Sales"}, {"Jan", "5"}, {"Feb", "6"}});
    Select(ChtObjSeries, 0);
    char range[] = "A1:B3", nonsense[] = "nonsense";
    ASSERT_EQ(Set(CHT_PROP_SOURCE, reinterpret_cast<intptr_t>(range)), CHT_STATE_DONE);
    std::string text;
    EXPECT_EQ(GetText(CHT_PROP_SOURCE, 32, &text), CHT_STATE_DONE);
    EXPECT_EQ(text, "A1:B3");
    const int changed = host.count(CHT_HOST_CHANGED);
    EXPECT_EQ(Set(CHT_PROP_SOURCE, reinterpret_cast<intptr_t>(nonsense)), 5);
    EXPECT_EQ(host.count(CHT_HOST_CHANGED), changed);
    EXPECT_EQ(GetText(CHT_PROP_SOURCE, 32, &text), CHT_STATE_DONE);
    EXPECT_EQ(text, "A1:B3");
    // Through the link slot of the first series (kind 1, index 1).
    EXPECT_EQ(Set(CHT_PROP_LINK_SLOT_KIND, 1), CHT_STATE_DONE);
    EXPECT_EQ(Set(CHT_PROP_LINK_SLOT_INDEX, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_LINK_SLOT_KIND), 1);
    EXPECT_EQ(Get(CHT_PROP_LINK_SLOT_INDEX), 1);
    EXPECT_EQ(GetText(CHT_PROP_LINK_SLOT_SOURCE, 32, &text), CHT_STATE_DONE);
    EXPECT_EQ(text, "A1:B3");
    EXPECT_EQ(Set(CHT_PROP_LINK_SLOT_SOURCE, reinterpret_cast<intptr_t>(nonsense)), 5);
    EXPECT_EQ(Set(CHT_PROP_LINK_SLOT_INDEX, 31), CHT_STATE_DONE); // names no series
    EXPECT_EQ(Set(CHT_PROP_LINK_SLOT_SOURCE, reinterpret_cast<intptr_t>(range)), CHT_STATE_UNKNOWN);
    // The link list is empty: no link is active, none can be switched on.
    Select(ChtObjSeries, 0);
    for (uint16_t id : {CHT_PROP_LINK_ACTIVE, CHT_PROP_NAME_LINK_ACTIVE}) {
        EXPECT_EQ(Get(id), 0);
        EXPECT_EQ(Set(id, 0), CHT_STATE_DONE);
        EXPECT_EQ(Set(id, 1), 5);
    }
    // Not for the tick labels of a value axis.
    Select(ChtObjYAxis, 3);
    EXPECT_EQ(Set(CHT_PROP_SOURCE, reinterpret_cast<intptr_t>(range)), CHT_STATE_UNKNOWN);
    EXPECT_EQ(Set(CHT_PROP_LINK_ACTIVE, 0), CHT_STATE_UNKNOWN);
    uint16_t state = 0;
    Get(CHT_PROP_LINK_ACTIVE, &state);
    EXPECT_EQ(state, CHT_STATE_UNKNOWN);
    Reload();
    Select(ChtObjSeries, 0);
    EXPECT_EQ(GetText(CHT_PROP_SOURCE, 32, &text), CHT_STATE_DONE);
    EXPECT_EQ(text, "A1:B3");
}

// A data point's value and X value go to the data sheet as request 51.
TEST_F(OwnPropsTest, DataPointValues) {
    Select(ChtObjSeries, 1, 2);
    double value = 42.5;
    EXPECT_EQ(Set(CHT_PROP_DATA_POINT_VALUE, reinterpret_cast<intptr_t>(&value)), CHT_STATE_DONE);
    double read = 0;
    ChtPropertyRecord list[2] = {{CHT_PROP_DATA_POINT_VALUE, sizeof read, 0, 0, reinterpret_cast<intptr_t>(&read)}, {}};
    EXPECT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
    EXPECT_EQ(list[0].state, CHT_STATE_DONE);
    EXPECT_EQ(read, 42.5);
    EXPECT_EQ(Set(CHT_PROP_DATA_POINT_VALUE, 7), CHT_STATE_NO_BUFFER); // a double needs a pointer
    Reload();
    Select(ChtObjSeries, 1, 2);
    read = 0;
    list[0] = {CHT_PROP_DATA_POINT_VALUE, sizeof read, 0, 0, reinterpret_cast<intptr_t>(&read)};
    EXPECT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
    EXPECT_EQ(read, 42.5);
}

// The style files of the chart's style directory: the n-th picked, the
// current one's place, and the directory read back.
TEST_F(OwnPropsTest, StyleFilesOfTheStyleDirectory) {
    const std::string dir = testkit::TempDir() + "/styles";
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    for (const char *name : {"alpha.kcs", "beta.kcs", "notes.txt"})
        std::ofstream(dir + "/" + name) << "x";
    std::snprintf(chart->style_settings.file_path, sizeof chart->style_settings.file_path, "%s/beta.kcs", dir.c_str());
    const intptr_t beta = Get(CHT_PROP_STYLE_FILES);
    EXPECT_TRUE(beta == 1 || beta == 2) << beta;
    EXPECT_EQ(Set(CHT_PROP_STYLE_FILES, 2 - beta), CHT_STATE_DONE); // the other one
    EXPECT_EQ(Get(CHT_PROP_STYLE_FILES), 3 - beta);
    EXPECT_STREQ(chart->style_settings.file_path + dir.size() + 1, "alpha.kcs");
    EXPECT_EQ(Set(CHT_PROP_STYLE_FILES, 2), CHT_STATE_DONE); // no third style file: nothing changes
    EXPECT_STREQ(chart->style_settings.file_path + dir.size() + 1, "alpha.kcs");
    std::string text;
    EXPECT_EQ(GetText(CHT_PROP_STYLE_DIRECTORY, 512, &text), CHT_STATE_DONE);
    EXPECT_EQ(text.back(), '/');
    uint16_t size = 0;
    EXPECT_EQ(GetText(CHT_PROP_STYLE_DIRECTORY, uint16_t(text.size()), &text, &size), CHT_STATE_TOO_SMALL);
    // A name that is not among them reads 0 and becomes the first file.
    std::snprintf(chart->style_settings.file_path, sizeof chart->style_settings.file_path, "%s/gone.kcs", dir.c_str());
    EXPECT_EQ(Get(CHT_PROP_STYLE_FILES), 0);
    EXPECT_EQ(Get(CHT_PROP_STYLE_FILES), 1);
    Reload();
}

// Property 49 hands the drawing context the host's colour table: its
// palette and its host-palette slots (the replacement list at byte 1546)
// are both looked up in it, not only the first bytes.
TEST_F(OwnPropsTest, TheColourTableOfProperty49ReachesTheHostSlots) {
    std::vector<uint8_t> table(CHT_HOST_COLOUR_TABLE_BYTES, 0);
    table[0] = 16, table[2] = 16; // 16 x 16 colours
    const uint32_t colour = 0x123456, palette_index = 5, slot = 300;
    std::memcpy(&table[8 + 4 * palette_index], &colour, 4);
    table[1546 + 2 * (slot - 256)] = uint8_t(palette_index);
    ASSERT_NE(chart->drawing_context, nullptr);
    EXPECT_EQ(Set(49, reinterpret_cast<intptr_t>(table.data())), CHT_STATE_DONE);
    const uint32_t palette = WGLGetColorRef(chart->drawing_context, uint16_t(palette_index), 0) & 0xFFFFFF;
    const uint32_t slotted = WGLGetColorRef(chart->drawing_context, uint16_t(slot), 0) & 0xFFFFFF;
    WGLSSetColorTab(chart->drawing_context, nullptr, 0);
    EXPECT_EQ(palette, colour);
    EXPECT_EQ(slotted, colour);
}

TEST_F(OwnPropsTest, ComponentLevelProperties) {
    const int changed = host.count(CHT_HOST_CHANGED);
    const intptr_t undo = Get(14), notify = Get(11);
    const std::vector<uint8_t> saved = Save();
    EXPECT_EQ(Set(14, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(14), 1);
    EXPECT_EQ(Set(11, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(11), 0);
    EXPECT_EQ(host.count(CHT_HOST_CHANGED), changed); // quiet
    EXPECT_EQ(Get(2), 1);
    EXPECT_EQ(Get(3), 0);
    uint16_t state = 0;
    Get(12, &state);
    EXPECT_EQ(state, CHT_STATE_UNKNOWN);
    EXPECT_EQ(Set(12, 1), CHT_STATE_UNKNOWN);
    EXPECT_EQ(Get(23), chart->change_counter);
    // The data editor is not there yet (the dialogs are: dialogs_test.cpp).
    EXPECT_EQ(Set(CHT_PROP_DATA_EDITOR, 0), CHT_STATE_UNKNOWN);
    // The undo and notification settings belong to the instance: the chart
    // saves as before, and a loaded one starts from the defaults.
    charttest::ExpectSameStream(Save(), saved);
    Reload();
    EXPECT_EQ(Get(14), undo);
    EXPECT_EQ(Get(11), notify);
    EXPECT_EQ(Get(23), chart->change_counter);
}

} // namespace
