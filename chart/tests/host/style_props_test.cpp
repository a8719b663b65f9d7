// Element style properties through the component interface: line, fill,
// font and frame attributes of chart elements set through LibPropertySet,
// read back through LibProperty, and carried through a save, a load into a
// fresh instance and a second save that gives the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chart/core/object_types.h"
#include "chart/core/property_ids.h"
#include "chart/style/element_styles.h"
#include "chart/core/instance.h"
#include "chart/layout/pie_set.h"
#include "chart/store/record_dump.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "zglo11/zglo11_elements.h"

namespace {

constexpr uint16_t kWhole = 0xFFFF;

class StylePropsTest : public charttest::HostChartProps {
  protected:
    // The whole object unless an item is named.
    void Select(uint8_t type, uint16_t index = 0, uint16_t item = kWhole) { HostChartProps::Select(type, index, item); }
    // The colour number held by a series' fill style, read from its record
    // as the engine keeps it.
    uintptr_t StoredFillColour(uint32_t series) {
        EXPECT_LT(series, chart->series.count);
        if (series >= chart->series.count)
            return ~uintptr_t(0);
        const auto *record =
            reinterpret_cast<const ChtSeriesRecord *>(chart->series.data + size_t(series) * chart->series.item_size);
        uintptr_t colour = ~uintptr_t(0);
        EXPECT_EQ(WSMSElemQuery(chart->style_pool, record->styles.fill, CHT_ELEM_FILL_COLOUR, &colour), 0);
        return colour;
    }
};

TEST_F(StylePropsTest, FontSizesOutsideFourToSixtyAreRefused) {
    Select(ChtObjTitle, 1);
    ASSERT_EQ(Set(CHT_PROP_FONT_SIZE, 20), CHT_STATE_DONE);
    const intptr_t twenty = Get(CHT_PROP_FONT_SIZE);
    const struct {
        uint16_t id;
        int32_t size;
        bool stored;
    } cases[] = {{CHT_PROP_FONT_SIZE, 3, false},       {CHT_PROP_FONT_SIZE, 61, false},
                 {CHT_PROP_FONT_SIZE_ALIAS, 0, false}, {CHT_PROP_FONT_SIZE, -4, false},
                 {CHT_PROP_FONT_SIZE, 4, true},        {CHT_PROP_FONT_SIZE_ALIAS, 60, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_EQ(Set(CHT_PROP_FONT_SIZE, 20), CHT_STATE_DONE);
        const size_t changed = size_t(host.count(CHT_HOST_CHANGED));
        EXPECT_EQ(Set(c.id, c.size), CHT_STATE_DONE);
        if (c.stored) {
            EXPECT_NE(Get(CHT_PROP_FONT_SIZE), twenty);
            EXPECT_GT(size_t(host.count(CHT_HOST_CHANGED)), changed);
        } else {
            EXPECT_EQ(Get(CHT_PROP_FONT_SIZE), twenty); // nothing changed, the chart not marked changed
            EXPECT_EQ(size_t(host.count(CHT_HOST_CHANGED)), changed);
        }
    }
    // Sizes read back as stored while the chart keeps its design scale.
    ASSERT_EQ(Set(CHT_PROP_FONT_SIZE, 4), CHT_STATE_DONE);
    const intptr_t four = Get(CHT_PROP_FONT_SIZE);
    ASSERT_EQ(Set(CHT_PROP_FONT_SIZE, 60), CHT_STATE_DONE);
    const intptr_t sixty = Get(CHT_PROP_FONT_SIZE);
    EXPECT_LT(four, twenty);
    EXPECT_GT(sixty, twenty);
    Reload();
    Select(ChtObjTitle, 1);
    EXPECT_EQ(Get(CHT_PROP_FONT_SIZE), sixty);
}

// Colour values in and out: palette numbers, the first extended range
// (0x3nnnn) and the second (0x2nnnn), read with and without the host's
// extended colour values.
TEST_F(StylePropsTest, ColourValuesByRangeAndHostAnswer) {
    const struct {
        intptr_t set;
        uintptr_t stored; // the colour number in the series' fill style
        intptr_t plain, extended;
    } cases[] = {
        {5, 5, 5, 0x10005},
        {0x10005, 5, 5, 0x10005},
        {0, 0, 0, 0x10000},
        {256, 256, 256, 0x10100},
        {0x30004, 260, 4, 0x30004},
        {0x30030, 304, 0x30, 0x30030},
        {0x20007, 311, 0x20007, 0x20007},
        {0x20050, 384, 0x20050, 0x20050},
    };
    Select(ChtObjSeries, 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        ASSERT_EQ(Set(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, c.set), CHT_STATE_DONE);
        EXPECT_EQ(StoredFillColour(1), c.stored);
        host.extended_colors = 0;
        EXPECT_EQ(Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX), c.plain);
        host.extended_colors = 1;
        EXPECT_EQ(Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX), c.extended);
    }
    EXPECT_EQ(Set(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, 0xFFFE), 1); // no colour: not applicable
    // Numbers beyond the style colours are refused and change nothing.
    for (intptr_t beyond : {intptr_t(385), intptr_t(0x3FFFF), intptr_t(0x20051), intptr_t(0xFFFF), intptr_t(-1)})
        EXPECT_EQ(Set(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, beyond), 5);
    host.extended_colors = 1;
    EXPECT_EQ(Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX), 0x20050);
    EXPECT_TRUE(std::find(host.unexpected.begin(), host.unexpected.end(), CHT_HOST_EXTENDED_COLORS) ==
                host.unexpected.end());
    Reload();
    Select(ChtObjSeries, 1);
    host.extended_colors = 0;
    EXPECT_EQ(Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX), 0x20050);
}

// A fill colour set through a property is one style of the pool, written
// once by the next save however many elements use it: a colour new to the
// chart adds one style record, the same colour given to a second series
// none, and a colour no element uses any more is not written.
TEST_F(StylePropsTest, AFillColourIsInternedAndSavedOnce) {
    const auto styles = [&] {
        std::string listing;
        const std::vector<uint8_t> bytes = Save();
        chDumpRecords(bytes.data(), bytes.size(), &listing);
        size_t n = 0;
        for (size_t at = listing.find(" style "); at != std::string::npos; at = listing.find(" style ", at + 1))
            ++n;
        return n;
    };
    Select(ChtObjSeries, 0);
    ASSERT_EQ(Set(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, 0x30004), CHT_STATE_DONE);
    Select(ChtObjSeries, 2);
    ASSERT_EQ(Set(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, 0x30004), CHT_STATE_DONE);
    const size_t shared = styles();
    ASSERT_GT(shared, 0u);
    ASSERT_EQ(Set(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, 0x30005), CHT_STATE_DONE); // series 2 alone: one more
    EXPECT_EQ(styles(), shared + 1);
    Select(ChtObjSeries, 0);
    ASSERT_EQ(Set(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, 0x30005), CHT_STATE_DONE); // both share it, 0x30004 unused
    EXPECT_EQ(styles(), shared);
    Reload();
    EXPECT_EQ(styles(), shared);
    for (uint16_t series : {0, 2}) {
        Select(ChtObjSeries, series);
        EXPECT_EQ(Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX), 5);
    }
    Select(ChtObjSeries, 1);
    EXPECT_NE(Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX), 5);
}

// Ids without an attribute, or whose attribute the element has no style
// for, are not applicable; a face name needs a buffer.
TEST_F(StylePropsTest, NotApplicableAndMissingValues) {
    const struct {
        uint8_t type;
        uint16_t index, item, id;
        intptr_t value;
        uint16_t set_state, get_state;
    } cases[] = {
        {ChtObjSeries, 0, kWhole, CHT_PROP_BACKGROUND_SHAPE, 1, 1, 1},
        {ChtObjTitle, 0, kWhole, CHT_PROP_FRAME_SHADOW_SIZE, 1, 1, 1},
        {ChtObjTitle, 0, kWhole, 0x508, 1, 1, 1},
        {ChtObjPlot, 0, kWhole, CHT_PROP_FONT_SIZE, 10, 1, 1},           // a plot has no text style
        {ChtObjSeries, 0, 2, CHT_PROP_BORDER_FORE_COLOR_INDEX, 3, 1, 1}, // a bar's edge is its series'
        {ChtObjTitle, 0, kWhole, CHT_PROP_FONT_FACE_NAME, 0, 6, 6},      // no buffer
        {22, 255, kWhole, CHT_PROP_FONT_SIZE, 10, 1, 1},                 // the Z axis's labels follow the X axis's
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        Select(c.type, c.index, c.item);
        EXPECT_EQ(Set(c.id, c.value), c.set_state);
        uint16_t state = 0;
        Get(c.id, &state);
        EXPECT_EQ(state, c.get_state);
    }
    // Series 2-4 of a candlestick chart are the candles: no edge of their
    // own to read; their fill and the other series' edges are read.
    Select(0);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 39), CHT_STATE_DONE);
    const struct {
        uint16_t series, id, state;
    } candles[] = {
        {2, CHT_PROP_BORDER_FORE_COLOR_INDEX, 1},
        {4, CHT_PROP_BORDER_WIDTH, 1},
        {3, CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, CHT_STATE_DONE},
        {1, CHT_PROP_BORDER_FORE_COLOR_INDEX, CHT_STATE_DONE},
        {5, CHT_PROP_BORDER_FORE_COLOR_INDEX, CHT_STATE_DONE},
    };
    for (const auto &c : candles) {
        SCOPED_TRACE(c.series);
        Select(ChtObjSeries, c.series);
        uint16_t state = 9;
        Get(c.id, &state);
        EXPECT_EQ(state, c.state);
    }
    Reload();
}

TEST_F(StylePropsTest, FaceNameThroughTheCallersBuffer) {
    Select(ChtObjTitle, 0);
    char face[] = "Courier";
    ASSERT_EQ(Set(CHT_PROP_FONT_FACE_NAME, reinterpret_cast<intptr_t>(face)), CHT_STATE_DONE);
    // Short buffers answer 7 with the size needed, the terminator counted.
    const struct { uint16_t size, state; } cases[] = {{7, 7}, {8, CHT_STATE_DONE}, {64, CHT_STATE_DONE}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        char out[64] = "unchanged";
        ChtPropertyRecord list[2] = {{CHT_PROP_FONT_FACE_NAME, c.size, 0, 0, reinterpret_cast<intptr_t>(out)}, {}};
        ASSERT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
        EXPECT_EQ(list[0].state, c.state);
        if (c.state == 7) {
            EXPECT_EQ(list[0].size, 8);
            EXPECT_STREQ(out, "unchanged");
        } else {
            EXPECT_STREQ(out, "Courier");
        }
    }
    // The three title lines took the face together.
    Select(ChtObjTitle, 3);
    char out[64] = "";
    ChtPropertyRecord list[2] = {{CHT_PROP_FONT_FACE_NAME, 64, 0, 0, reinterpret_cast<intptr_t>(out)}, {}};
    ASSERT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
    EXPECT_STREQ(out, "Courier");
    Reload();
    Select(ChtObjTitle, 1);
    std::memset(out, 0, sizeof out);
    list[0] = {CHT_PROP_FONT_FACE_NAME, 64, 0, 0, reinterpret_cast<intptr_t>(out)};
    ASSERT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
    EXPECT_STREQ(out, "Courier");
}

// Attributes of different elements and styles, each read back after a
// reload: edge, fill and text styles, truth values read as 0 or 1.
TEST_F(StylePropsTest, AttributesOfElementsComeBackAfterAReload) {
    const struct {
        uint8_t type;
        uint16_t index, item, id;
        intptr_t value, read;
    } cases[] = {
        {ChtObjTitle, 0, kWhole, CHT_PROP_FONT_BOLD, 5, 1},
        {ChtObjTitle, 2, kWhole, CHT_PROP_FONT_FORE_COLOR_INDEX, 9, 9},
        {ChtObjTitle, 0, kWhole, CHT_PROP_FRAME_FORE_COLOR_INDEX, 12, 12},
        {ChtObjLegend, 0, kWhole, CHT_PROP_BACKGROUND_BACK_COLOR_INDEX, 7, 7},
        {ChtObjPlot, 0, kWhole, CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, 3, 3},
        {ChtObjPlot, 0, kWhole, CHT_PROP_BORDER_FORE_COLOR_INDEX, 6, 6},
        {ChtObjYAxis, 2, kWhole, CHT_PROP_BORDER_WIDTH, 3, 3},
        {ChtObjYAxis, 3, kWhole, CHT_PROP_FONT_FORE_COLOR_INDEX, 11, 11},
        {ChtObjSeries, 0, kWhole, CHT_PROP_BACKGROUND_PATTERN, 4, 4},
        {ChtObjStackedTotals, 0, kWhole, CHT_PROP_FONT_FORE_COLOR_INDEX, 13, 13},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        Select(c.type, c.index, c.item);
        ASSERT_EQ(Set(c.id, c.value), CHT_STATE_DONE);
        EXPECT_EQ(Get(c.id), c.read);
    }
    Reload();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        Select(c.type, c.index, c.item);
        EXPECT_EQ(Get(c.id), c.read);
    }
}

// A pattern changes only the look of one bar: the bar is its own (its
// series keeps its pattern), it is repainted and the chart is not laid out
// again; a line width lays the chart out.
TEST_F(StylePropsTest, APatternRepaintsOneBarAndAWidthLaysOut) {
    Paint();
    chart->bar_overlap = 0;
    Select(ChtObjSeries, 1);
    const intptr_t series_pattern = Get(CHT_PROP_BACKGROUND_PATTERN);
    const intptr_t series_colour = Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX);
    Select(ChtObjSeries, 1, 2);
    ASSERT_EQ(chart->needs_layout, 0u);
    const size_t invalidated = host.invalidated.size();
    ASSERT_EQ(Set(CHT_PROP_BACKGROUND_PATTERN, 3), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_BACKGROUND_PATTERN), 3);
    EXPECT_EQ(chart->needs_layout, 0u);
    EXPECT_EQ(host.invalidated.size(), invalidated + 1);
    Select(ChtObjSeries, 1);
    EXPECT_EQ(Get(CHT_PROP_BACKGROUND_PATTERN), series_pattern);
    // Set back to the series' pattern, the bar has no style of its own left
    // (the chart stream keeps no per-point styles yet).
    Select(ChtObjSeries, 1, 2);
    ASSERT_EQ(Set(CHT_PROP_BACKGROUND_PATTERN, series_pattern), CHT_STATE_DONE);

    // With bars over one another a colour shows through: laid out again.
    chart->bar_overlap = 50;
    ASSERT_EQ(Set(CHT_PROP_BACKGROUND_PATTERN, series_pattern), CHT_STATE_DONE);
    EXPECT_EQ(chart->needs_layout, 0u);
    ASSERT_EQ(Set(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, 6), CHT_STATE_DONE);
    EXPECT_NE(chart->needs_layout, 0u);
    ASSERT_EQ(Set(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, series_colour), CHT_STATE_DONE);
    Paint();
    chart->bar_overlap = 0;
    ASSERT_EQ(chart->needs_layout, 0u);

    Select(ChtObjSeries, 1);
    ASSERT_EQ(Set(CHT_PROP_BORDER_WIDTH, 4), CHT_STATE_DONE);
    EXPECT_NE(chart->needs_layout, 0u);
    Reload();
    Select(ChtObjSeries, 1);
    EXPECT_EQ(Get(CHT_PROP_BORDER_WIDTH), 4);
}

// The legend's font goes to the series it names: their data labels take
// the legend's size too; a title's box sets its three lines.
TEST_F(StylePropsTest, FontsOfLinkedElements) {
    Paint(); // the series found to have data
    Select(ChtObjLegend, 0);
    ASSERT_EQ(Set(CHT_PROP_FONT_SIZE, 30), CHT_STATE_DONE);
    const intptr_t legend = Get(CHT_PROP_FONT_SIZE);
    Select(ChtObjSeriesLabels, 2);
    EXPECT_EQ(Get(CHT_PROP_FONT_SIZE), legend);
    Select(ChtObjTitle, 0);
    ASSERT_EQ(Set(CHT_PROP_FONT_SIZE, 9), CHT_STATE_DONE);
    const intptr_t title = Get(CHT_PROP_FONT_SIZE);
    EXPECT_NE(title, legend);
    Reload();
    Paint(); // sizes read as shown at the size painted
    for (uint16_t line : {1, 2, 3}) {
        Select(ChtObjTitle, line);
        EXPECT_EQ(Get(CHT_PROP_FONT_SIZE), title);
    }
    Select(ChtObjSeriesLabels, 0);
    EXPECT_EQ(Get(CHT_PROP_FONT_SIZE), legend);
}

// A slice of a pie has a fill of its own: set, it changes that slice only;
// set back to the fill its number takes, the slice keeps no style of its
// own. A series designator names the pie by its index and the slice by its
// item, a pie-slices designator the slice by its index and the pie by its
// item (8191: that slice of every pie). The pie as a whole has no fill.
TEST_F(StylePropsTest, APieSliceHasItsOwnFill) {
    Select(0);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 13), CHT_STATE_DONE); // a flat pie
    ASSERT_EQ(chart->kind, 4);
    const auto slice = [&](uint8_t type, uint16_t pie, uint16_t number) {
        if (type == ChtObjSeries)
            Select(type, pie, number);
        else
            Select(type, number, pie);
    };
    const struct {
        uint8_t type;
        uint16_t pie, slice;
    } cases[] = {{ChtObjSeries, 0, 2}, {ChtObjPieSlices, 0, 1}, {ChtObjPieSlices, kWhole >> 3, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.slice);
        slice(c.type, c.pie, c.slice);
        const intptr_t own = Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX);
        slice(c.type, c.pie, uint16_t(c.slice + 1));
        const intptr_t next = Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX);
        slice(c.type, c.pie, c.slice);
        ASSERT_EQ(Set(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, 0x20009), CHT_STATE_DONE);
        ASSERT_EQ(Set(CHT_PROP_BACKGROUND_PATTERN, 0), CHT_STATE_DONE);
        EXPECT_EQ(Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX), 0x20009);
        EXPECT_EQ(Get(CHT_PROP_BACKGROUND_PATTERN), 0);
        // The same slice through the other designator.
        if (c.type == ChtObjSeries)
            Select(ChtObjPieSlices, c.slice, 0);
        else
            Select(ChtObjSeries, 0, c.slice);
        EXPECT_EQ(Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX), 0x20009);
        slice(c.type, c.pie, uint16_t(c.slice + 1));
        EXPECT_EQ(Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX), next);
        // Set back: the slice shows the fill of its number again.
        slice(c.type, c.pie, c.slice);
        ASSERT_EQ(Set(CHT_PROP_BACKGROUND_PATTERN, 1), CHT_STATE_DONE);
        ASSERT_EQ(Set(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, own), CHT_STATE_DONE);
        EXPECT_EQ(Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX), own);
    }
    EXPECT_EQ(chart->labels_a.count, 0u);
    EXPECT_EQ(chart->labels_b.count, 0u);
    Select(ChtObjSeries, 0);
    uint16_t state = 0;
    Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, &state);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(Set(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, 3), 1);
    Reload();
    Select(ChtObjSeries, 0, 2);
    ASSERT_EQ(Set(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, 0x20009), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX), 0x20009);
}

// The slices' labels and the pies' titles have fonts of their own: the
// text, value and percent labels one each (the labels as a whole set all
// three), titles and subtitles one each. A label font set by hand keeps the
// layout from shrinking the label fonts. The edge of every slice is one.
TEST_F(StylePropsTest, PieLabelAndTitleFontsAndTheSliceEdge) {
    Select(0);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 13), CHT_STATE_DONE);
    ASSERT_EQ(Set(CHT_PROP_PIE_TEXT_LABELS_SHOWN, 1), CHT_STATE_DONE);
    const std::string before = Paint();
    ASSERT_EQ(chart->pie_label_flags & 0x40, 0);
    const struct {
        uint8_t type;
        uint16_t index, item, id;
        intptr_t value, read;
    } cases[] = {
        {ChtObjPieTextLabels, 255, kWhole, CHT_PROP_FONT_FORE_COLOR_INDEX, 9, 9},
        {ChtObjPieTextLabels + 1, 255, kWhole, CHT_PROP_FONT_BOLD, 1, 1},
        {ChtObjPieTextLabels + 2, 255, kWhole, CHT_PROP_FONT_ITALIC, 3, 1},
        {ChtObjPieTitles, 0, 0, CHT_PROP_FONT_FORE_COLOR_INDEX, 12, 12},
        {ChtObjPieTitles, 1, 0, CHT_PROP_FONT_UNDERLINE, 1, 1},
        {ChtObjSeries, 0, kWhole, CHT_PROP_BORDER_FORE_COLOR_INDEX, 6, 6},
        {ChtObjPieSlices, 2, 0, CHT_PROP_BORDER_WIDTH, 3, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        Select(c.type, c.index, c.item);
        ASSERT_EQ(Set(c.id, c.value), CHT_STATE_DONE);
        EXPECT_EQ(Get(c.id), c.read);
    }
    EXPECT_NE(chart->pie_label_flags & 0x40, 0);
    // The titles and the slices' edge are shared: read through another pie
    // or slice.
    Select(ChtObjPieTitles, 0, 3);
    EXPECT_EQ(Get(CHT_PROP_FONT_FORE_COLOR_INDEX), 12);
    Select(ChtObjPieSlices, 4, kWhole >> 3);
    EXPECT_EQ(Get(CHT_PROP_BORDER_FORE_COLOR_INDEX), 6);
    EXPECT_EQ(Get(CHT_PROP_BORDER_WIDTH), 3);
    // The labels as a whole: the three kinds take the size.
    Select(ChtObjPieLabels, 255, kWhole >> 3);
    ASSERT_EQ(Set(CHT_PROP_FONT_SIZE, 30), CHT_STATE_DONE);
    const intptr_t size = Get(CHT_PROP_FONT_SIZE);
    for (uint8_t kind = ChtObjPieTextLabels; kind <= ChtObjPieTextLabels + 2; ++kind) {
        Select(kind, 255);
        EXPECT_EQ(Get(CHT_PROP_FONT_SIZE), size);
    }
    EXPECT_NE(Paint(), before);
    // A pie's data labels are the slices' labels.
    Select(7, 0);
    EXPECT_EQ(Get(CHT_PROP_FONT_SIZE), size);
    ASSERT_EQ(Set(CHT_PROP_FONT_UNDERLINE, 1), CHT_STATE_DONE);
    Select(ChtObjPieTextLabels + 2, 255);
    EXPECT_EQ(Get(CHT_PROP_FONT_UNDERLINE), 1);
    // Only text attributes: a label has no fill, a title no edge.
    Select(ChtObjPieTextLabels, 255);
    EXPECT_EQ(Set(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, 3), 1);
    Select(ChtObjPieTitles, 0, 0);
    EXPECT_EQ(Set(CHT_PROP_BORDER_FORE_COLOR_INDEX, 3), 1);
    Reload();
    Paint(); // sizes read as shown at the size painted
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        Select(c.type, c.index, c.item);
        EXPECT_EQ(Get(c.id), c.read);
    }
    Select(ChtObjPieTextLabels + 1, 255);
    EXPECT_EQ(Get(CHT_PROP_FONT_SIZE), size);
}

// One slice's label has a font of its own (the slice the index, the pie the
// item, 8191 every pie); the other slices keep the labels' font.
TEST_F(StylePropsTest, OneSlicesLabelFont) {
    Select(0);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 13), CHT_STATE_DONE);
    Select(ChtObjPieTextLabels, 255);
    const intptr_t all = Get(CHT_PROP_FONT_FORE_COLOR_INDEX);
    const struct {
        uint16_t slice, pie;
        intptr_t colour;
    } cases[] = {{1, 0, 11}, {2, kWhole >> 3, 13}};
    for (const auto &c : cases) {
        Select(ChtObjPieTextLabels, c.slice, c.pie);
        ASSERT_EQ(Set(CHT_PROP_FONT_FORE_COLOR_INDEX, c.colour), CHT_STATE_DONE);
        EXPECT_EQ(Get(CHT_PROP_FONT_FORE_COLOR_INDEX), c.colour);
    }
    Select(ChtObjPieTextLabels, 3, 0);
    EXPECT_EQ(Get(CHT_PROP_FONT_FORE_COLOR_INDEX), all);
    Select(ChtObjPieTextLabels, 255);
    EXPECT_EQ(Get(CHT_PROP_FONT_FORE_COLOR_INDEX), all);
    Select(ChtObjPieTextLabels, 2, 0); // slice 2 of pie 0 takes the every-pie entry
    EXPECT_EQ(Get(CHT_PROP_FONT_FORE_COLOR_INDEX), 13);
    Select(ChtObjPieTextLabels + 1, 1, 0); // the value label of slice 1 is not the text label
    EXPECT_NE(Get(CHT_PROP_FONT_FORE_COLOR_INDEX), 11);
    // The slice's label is drawn in its own font.
    Select(0);
    ASSERT_EQ(Set(CHT_PROP_PIE_TEXT_LABELS_SHOWN, 1), CHT_STATE_DONE);
    const std::string before = Paint();
    Select(ChtObjPieTextLabels, 1, 0);
    ASSERT_EQ(Set(CHT_PROP_FONT_SIZE, 60), CHT_STATE_DONE);
    EXPECT_NE(Paint(), before);
    Reload();
    for (const auto &c : cases) {
        Select(ChtObjPieTextLabels, c.slice, c.pie);
        EXPECT_EQ(Get(CHT_PROP_FONT_FORE_COLOR_INDEX), c.colour);
    }
}

// The walls and platform faces of a 3D plot have fills of their own and
// share one edge; on a flat chart the same designators are the plot.
TEST_F(StylePropsTest, WallsOfAThreeDimensionalPlot) {
    Select(ChtObjPlot, 255);
    const intptr_t plot = Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX);
    Select(ChtObjPlot, 1);
    EXPECT_EQ(Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX), plot); // flat: the plot
    Select(0);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 20), CHT_STATE_DONE); // 3D bars
    const struct {
        uint16_t index, id;
        intptr_t value;
    } cases[] = {{1, CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, 5},
                 {2, CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, 0x20003},
                 {5, CHT_PROP_BACKGROUND_PATTERN, 2},
                 {3, CHT_PROP_BORDER_FORE_COLOR_INDEX, 7},
                 {4, CHT_PROP_BORDER_WIDTH, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        Select(ChtObjPlot, c.index);
        ASSERT_EQ(Set(c.id, c.value), CHT_STATE_DONE);
        EXPECT_EQ(Get(c.id), c.value);
    }
    Select(ChtObjPlot, 3);
    EXPECT_NE(Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX), 5); // each face its own fill
    Select(ChtObjPlot, 1);
    EXPECT_EQ(Get(CHT_PROP_BORDER_FORE_COLOR_INDEX), 7); // one edge
    EXPECT_EQ(Get(CHT_PROP_BORDER_WIDTH), 2);
    EXPECT_EQ(Set(CHT_PROP_FONT_SIZE, 10), 1);
    Select(ChtObjPlot, 255);
    EXPECT_EQ(Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX), plot);
    Reload();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        Select(ChtObjPlot, c.index);
        EXPECT_EQ(Get(c.id), c.value);
    }
}

// Parts of the data table and of the number grid: headers and totals have
// texts, gridlines edges, the table an edge and a fill, a row its series'
// table text. Each part reads its default style until one is set; the data
// table's and the number grid's styles are apart.
TEST_F(StylePropsTest, TableAndNumberGridParts) {
    const struct {
        uint8_t type;
        uint16_t index, id;
        intptr_t value;
    } cases[] = {
        {ChtObjTableHeaders, 0, CHT_PROP_FONT_FORE_COLOR_INDEX, 9},
        {ChtObjTableHeaders, 1, CHT_PROP_FONT_BOLD, 1},
        {ChtObjTableGridlines, 2, CHT_PROP_BORDER_WIDTH, 3},
        {ChtObjTableGridlines, 1, CHT_PROP_BORDER_FORE_COLOR_INDEX, 4},
        {ChtObjTable, 255, CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, 0x20004},
        {ChtObjTable, 255, CHT_PROP_BORDER_FORE_COLOR_INDEX, 6},
        {ChtObjGridTotals, 0, CHT_PROP_FONT_FORE_COLOR_INDEX, 10},
        {ChtObjTableSeries, 1, CHT_PROP_FONT_FORE_COLOR_INDEX, 12},
    };
    std::vector<intptr_t> defaults;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        Select(c.type, c.index);
        uint16_t state = 0;
        defaults.push_back(Get(c.id, &state));
        EXPECT_EQ(state, CHT_STATE_DONE);
        ASSERT_NE(defaults.back(), c.value);
        ASSERT_EQ(Set(c.id, c.value), CHT_STATE_DONE);
        EXPECT_EQ(Get(c.id), c.value);
    }
    Select(ChtObjTableGridlines, 3);
    EXPECT_NE(Get(CHT_PROP_BORDER_FORE_COLOR_INDEX), 4);
    Select(ChtObjGridTotals, 2); // a totals header has no style of its own
    EXPECT_EQ(Set(CHT_PROP_FONT_FORE_COLOR_INDEX, 3), 1);
    Reload();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        Select(c.type, c.index);
        EXPECT_EQ(Get(c.id), c.value);
    }
    // The number grid keeps its own: its parts read their defaults.
    Select(0);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 28), CHT_STATE_DONE);
    ASSERT_EQ(chart->kind, 11);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        if (c.type == ChtObjTableSeries)
            continue; // the series' own
        SCOPED_TRACE(c.type);
        Select(c.type, c.index);
        EXPECT_EQ(Get(c.id), defaults[i]);
    }
    Select(ChtObjTableHeaders, 1);
    ASSERT_EQ(Set(CHT_PROP_FONT_FORE_COLOR_INDEX, 14), CHT_STATE_DONE);
    Reload();
    Select(ChtObjTableHeaders, 1);
    EXPECT_EQ(Get(CHT_PROP_FONT_FORE_COLOR_INDEX), 14);
}

// With a table shown the legend's font goes to the table's headers and
// totals too; a size given to the table's texts is marked as the user's, so
// the table no longer fits its text size (the data table's bit, or the
// number grid's).
TEST_F(StylePropsTest, TheLegendFontAndTheTablesTextSize) {
    Select(ChtObjTableHeaders, 1);
    const intptr_t header = Get(CHT_PROP_FONT_SIZE);
    Select(ChtObjLegend, 0);
    ASSERT_EQ(Set(CHT_PROP_FONT_SIZE, 30), CHT_STATE_DONE);
    const intptr_t legend = Get(CHT_PROP_FONT_SIZE);
    ASSERT_NE(legend, header);
    Select(ChtObjTableHeaders, 1);
    EXPECT_EQ(Get(CHT_PROP_FONT_SIZE), header); // no table shown: the legend alone
    EXPECT_EQ(chart->table_flags & 0x60, 0);

    Select(ChtObjTable, 255);
    ASSERT_EQ(Set(CHT_PROP_TABLE_VISIBLE, 1), CHT_STATE_DONE);
    Select(ChtObjLegend, 0);
    ASSERT_EQ(Set(CHT_PROP_FONT_SIZE, 40), CHT_STATE_DONE);
    const intptr_t shown = Get(CHT_PROP_FONT_SIZE);
    for (const auto &[type, index] : {std::pair{ChtObjTableHeaders, 0}, std::pair{ChtObjTableHeaders, 1},
                                      std::pair{ChtObjGridTotals, 0}, std::pair{ChtObjGridTotals, 1}}) {
        SCOPED_TRACE(index);
        Select(type, uint16_t(index));
        EXPECT_EQ(Get(CHT_PROP_FONT_SIZE), shown);
    }
    EXPECT_EQ(chart->table_flags & 0x60, 0x20);

    Select(0);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 28), CHT_STATE_DONE); // a number grid
    Select(ChtObjTableHeaders, 0);
    ASSERT_EQ(Set(CHT_PROP_FONT_BOLD, 1), CHT_STATE_DONE);
    EXPECT_EQ(chart->table_flags & 0x40, 0); // not a size
    ASSERT_EQ(Set(CHT_PROP_FONT_SIZE, 12), CHT_STATE_DONE);
    EXPECT_EQ(chart->table_flags & 0x40, 0x40);
    const intptr_t twelve = Get(CHT_PROP_FONT_SIZE);
    Reload();
    Select(ChtObjTableHeaders, 0);
    EXPECT_EQ(Get(CHT_PROP_FONT_SIZE), twelve);
    EXPECT_EQ(Get(CHT_PROP_FONT_BOLD), 1);
}

// The spokes of a radar chart take the value axis's styles: a spoke's
// labels and line are the value axis's.
TEST_F(StylePropsTest, RadarSpokesShareTheValueAxisStyles) {
    Select(0);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 26), CHT_STATE_DONE);
    Select(ChtObjRadarAxis + 2, 3);
    ASSERT_EQ(Set(CHT_PROP_FONT_FORE_COLOR_INDEX, 12), CHT_STATE_DONE);
    Select(ChtObjRadarAxis + 5, 2);
    ASSERT_EQ(Set(CHT_PROP_BORDER_WIDTH, 3), CHT_STATE_DONE);
    Reload();
    Select(ChtObjYAxis, 3);
    EXPECT_EQ(Get(CHT_PROP_FONT_FORE_COLOR_INDEX), 12);
    Select(ChtObjRadarAxis, 2);
    EXPECT_EQ(Get(CHT_PROP_BORDER_WIDTH), 3);
}

// A title's size shows in the picture.
// Request 2001 brings the style options a property changed to the chart:
// UseTintwiseColors set (the host offers a colour scheme) points the series
// at the host's colours once the request comes, not before.
TEST_F(StylePropsTest, TheStyleOptionsRequestAppliesTheHostColoursChosen) {
    host.extended_colors = 1;
    const uintptr_t before = StoredFillColour(0);
    ASSERT_NE(before, 280u);
    EXPECT_EQ(Set(CHT_PROP_USE_TINTWISE_COLORS, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_USE_TINTWISE_COLORS), 1);
    EXPECT_EQ(StoredFillColour(0), before);
    intptr_t result = 0;
    EXPECT_EQ(host.lib().LibGenPurpose(chart, nullptr, nullptr, nullptr, 2001, 0, 0, 0, 0, 0, &result), 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(StoredFillColour(0), 280u);
    EXPECT_EQ(StoredFillColour(1), 281u);
}

TEST_F(StylePropsTest, ATitleSizeChangesThePicture) {
    const std::string before = Paint();
    Select(ChtObjTitle, 0);
    ASSERT_EQ(Set(CHT_PROP_FONT_SIZE, 60), CHT_STATE_DONE);
    EXPECT_NE(Paint(), before);
}

// Six pies of three slices. A slice's own fill of any pie, and a slice's
// fill set for every pie, survive a save and a load: read back, and painted
// in the same colours.
class MultiplePieFillTest : public StylePropsTest {
  protected:
    ChtInstance *MakeChart() override {
        static const char *const names[] = {"A", "B", "C", "D", "E", "F", "x", "y", "z"};
        static const double values[] = {1, 2, 3, 4, 5, 6, 2, 3, 4, 5, 6, 7, 3, 4, 5, 6, 7, 8};
        return charttest::CreateDataChart(host, &handle, 6, 3, names, values);
    }
    // The brush colours of the filled shapes, in painting order.
    std::vector<uint32_t> Fills() {
        charttest::HeadlessDevice device(500, 375);
        testkit::DcJournal journal;
        EXPECT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
        std::vector<uint32_t> out;
        for (const KstJournalEntry &e : journal.Entries(device.dc))
            if (e.brush_style >= 0 && e.points.size() > 2)
                out.push_back(uint32_t(e.color));
        return out;
    }
};

TEST_F(MultiplePieFillTest, SliceFillsOfEveryPieSurviveALoad) {
    Select(0);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 14), CHT_STATE_DONE); // multiple pies
    const std::vector<uint32_t> before = Fills();
    const struct {
        uint16_t slice, pie; // 0x1FFF every pie
        intptr_t colour;
    } cases[] = {{1, 0, 7}, {1, 4, 9}, {2, 0x1FFF, 12}, {0, 5, 0x20003}};
    for (const auto &c : cases) {
        Select(ChtObjPieSlices, c.slice, c.pie);
        ASSERT_EQ(Set(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, c.colour), CHT_STATE_DONE);
    }
    const std::vector<uint32_t> painted = Fills();
    ASSERT_NE(painted, before);
    Reload();
    EXPECT_EQ(Fills(), painted);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pie);
        Select(ChtObjPieSlices, c.slice, c.pie);
        EXPECT_EQ(Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX), c.colour);
        for (uint16_t pie = 0; pie < 6; ++pie) {
            // Every pie has it, or the one pie only.
            Select(ChtObjSeries, pie, c.slice);
            if (c.pie == pie || c.pie == 0x1FFF) {
                EXPECT_EQ(Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX), c.colour);
            } else if (c.slice != 2) {
                EXPECT_NE(Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX), c.colour);
            }
        }
    }
}

} // namespace
