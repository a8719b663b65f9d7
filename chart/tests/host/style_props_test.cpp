// Element style properties through the component interface: line, fill,
// font and frame attributes of chart elements set through LibPropertySet,
// read back through LibProperty, and carried through a save, a load into a
// fresh instance and a second save that gives the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chart/style/element_styles.h"
#include "chart/core/instance.h"
#include "chart/layout/pie_set.h"
#include "chart/store/record_dump.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "zglo11/zglo11_elements.h"

namespace {

constexpr uint16_t kLineWidth = 0x300, kFillPattern = 0x400, kFillColour = 0x401, kFillBack = 0x402, kShape = 0x403,
                   kSize = 0x501, kSizeAlias = 0x59A, kFaceName = 0x502, kBold = 0x504, kTextColour = 0x50C,
                   kShadowSize = 0x60F, kFrameFill = 0x60A, kEdgeColour = 0x302;
constexpr uint16_t kItalic = 0x505, kUnderline = 0x506, kStyle = 0xA00E, kTextLabelsShown = 0xA30B;
constexpr uint8_t kTypeTitle = 1, kTypeLegend = 2, kTypeYAxis = 4, kTypeSeries = 6, kTypePlot = 8,
                  kTypePieTextLabels = 10, kTypePieLabels = 13, kTypeTableSeries = 16, kTypeTableHeaders = 17,
                  kTypeTableGridlines = 18, kTypeTable = 19, kTypeGridTotals = 20, kTypeStackedTotals = 21,
                  kTypePieSlices = 23, kTypePieTitles = 25;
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
    Select(kTypeTitle, 1);
    ASSERT_EQ(Set(kSize, 20), CHT_STATE_DONE);
    const intptr_t twenty = Get(kSize);
    const struct {
        uint16_t id;
        int32_t size;
        bool stored;
    } cases[] = {{kSize, 3, false},  {kSize, 61, false}, {kSizeAlias, 0, false},
                 {kSize, -4, false}, {kSize, 4, true},   {kSizeAlias, 60, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_EQ(Set(kSize, 20), CHT_STATE_DONE);
        const size_t changed = size_t(host.count(CHT_HOST_CHANGED));
        EXPECT_EQ(Set(c.id, c.size), CHT_STATE_DONE);
        if (c.stored) {
            EXPECT_NE(Get(kSize), twenty);
            EXPECT_GT(size_t(host.count(CHT_HOST_CHANGED)), changed);
        } else {
            EXPECT_EQ(Get(kSize), twenty); // nothing changed, the chart not marked changed
            EXPECT_EQ(size_t(host.count(CHT_HOST_CHANGED)), changed);
        }
    }
    // Sizes read back as stored while the chart keeps its design scale.
    ASSERT_EQ(Set(kSize, 4), CHT_STATE_DONE);
    const intptr_t four = Get(kSize);
    ASSERT_EQ(Set(kSize, 60), CHT_STATE_DONE);
    const intptr_t sixty = Get(kSize);
    EXPECT_LT(four, twenty);
    EXPECT_GT(sixty, twenty);
    Reload();
    Select(kTypeTitle, 1);
    EXPECT_EQ(Get(kSize), sixty);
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
    Select(kTypeSeries, 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        ASSERT_EQ(Set(kFillColour, c.set), CHT_STATE_DONE);
        EXPECT_EQ(StoredFillColour(1), c.stored);
        host.extended_colors = 0;
        EXPECT_EQ(Get(kFillColour), c.plain);
        host.extended_colors = 1;
        EXPECT_EQ(Get(kFillColour), c.extended);
    }
    EXPECT_EQ(Set(kFillColour, 0xFFFE), 1); // no colour: not applicable
    // Numbers beyond the style colours are refused and change nothing.
    for (intptr_t beyond : {intptr_t(385), intptr_t(0x3FFFF), intptr_t(0x20051), intptr_t(0xFFFF), intptr_t(-1)})
        EXPECT_EQ(Set(kFillColour, beyond), 5);
    host.extended_colors = 1;
    EXPECT_EQ(Get(kFillColour), 0x20050);
    EXPECT_TRUE(std::find(host.unexpected.begin(), host.unexpected.end(), CHT_HOST_EXTENDED_COLORS) ==
                host.unexpected.end());
    Reload();
    Select(kTypeSeries, 1);
    host.extended_colors = 0;
    EXPECT_EQ(Get(kFillColour), 0x20050);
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
    Select(kTypeSeries, 0);
    ASSERT_EQ(Set(kFillColour, 0x30004), CHT_STATE_DONE);
    Select(kTypeSeries, 2);
    ASSERT_EQ(Set(kFillColour, 0x30004), CHT_STATE_DONE);
    const size_t shared = styles();
    ASSERT_GT(shared, 0u);
    ASSERT_EQ(Set(kFillColour, 0x30005), CHT_STATE_DONE); // series 2 alone: one more
    EXPECT_EQ(styles(), shared + 1);
    Select(kTypeSeries, 0);
    ASSERT_EQ(Set(kFillColour, 0x30005), CHT_STATE_DONE); // both share it, 0x30004 unused
    EXPECT_EQ(styles(), shared);
    Reload();
    EXPECT_EQ(styles(), shared);
    for (uint16_t series : {0, 2}) {
        Select(kTypeSeries, series);
        EXPECT_EQ(Get(kFillColour), 5);
    }
    Select(kTypeSeries, 1);
    EXPECT_NE(Get(kFillColour), 5);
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
        {kTypeSeries, 0, kWhole, kShape, 1, 1, 1},
        {kTypeTitle, 0, kWhole, kShadowSize, 1, 1, 1},
        {kTypeTitle, 0, kWhole, 0x508, 1, 1, 1},
        {kTypePlot, 0, kWhole, kSize, 10, 1, 1},     // a plot has no text style
        {kTypeSeries, 0, 2, kEdgeColour, 3, 1, 1},   // a bar's edge is its series'
        {kTypeTitle, 0, kWhole, kFaceName, 0, 6, 6}, // no buffer
        {22, 255, kWhole, kSize, 10, 1, 1},          // the Z axis's labels follow the X axis's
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
    ASSERT_EQ(Set(kStyle, 39), CHT_STATE_DONE);
    const struct {
        uint16_t series, id, state;
    } candles[] = {
        {2, kEdgeColour, 1},
        {4, kLineWidth, 1},
        {3, kFillColour, CHT_STATE_DONE},
        {1, kEdgeColour, CHT_STATE_DONE},
        {5, kEdgeColour, CHT_STATE_DONE},
    };
    for (const auto &c : candles) {
        SCOPED_TRACE(c.series);
        Select(kTypeSeries, c.series);
        uint16_t state = 9;
        Get(c.id, &state);
        EXPECT_EQ(state, c.state);
    }
    Reload();
}

TEST_F(StylePropsTest, FaceNameThroughTheCallersBuffer) {
    Select(kTypeTitle, 0);
    char face[] = "Courier";
    ASSERT_EQ(Set(kFaceName, reinterpret_cast<intptr_t>(face)), CHT_STATE_DONE);
    // Short buffers answer 7 with the size needed, the terminator counted.
    const struct { uint16_t size, state; } cases[] = {{7, 7}, {8, CHT_STATE_DONE}, {64, CHT_STATE_DONE}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        char out[64] = "unchanged";
        ChtPropertyRecord list[2] = {{kFaceName, c.size, 0, 0, reinterpret_cast<intptr_t>(out)}, {}};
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
    Select(kTypeTitle, 3);
    char out[64] = "";
    ChtPropertyRecord list[2] = {{kFaceName, 64, 0, 0, reinterpret_cast<intptr_t>(out)}, {}};
    ASSERT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
    EXPECT_STREQ(out, "Courier");
    Reload();
    Select(kTypeTitle, 1);
    std::memset(out, 0, sizeof out);
    list[0] = {kFaceName, 64, 0, 0, reinterpret_cast<intptr_t>(out)};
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
        {kTypeTitle, 0, kWhole, kBold, 5, 1},         {kTypeTitle, 2, kWhole, kTextColour, 9, 9},
        {kTypeTitle, 0, kWhole, kFrameFill, 12, 12},  {kTypeLegend, 0, kWhole, kFillBack, 7, 7},
        {kTypePlot, 0, kWhole, kFillColour, 3, 3},    {kTypePlot, 0, kWhole, kEdgeColour, 6, 6},
        {kTypeYAxis, 2, kWhole, kLineWidth, 3, 3},    {kTypeYAxis, 3, kWhole, kTextColour, 11, 11},
        {kTypeSeries, 0, kWhole, kFillPattern, 4, 4}, {kTypeStackedTotals, 0, kWhole, kTextColour, 13, 13},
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
    Select(kTypeSeries, 1);
    const intptr_t series_pattern = Get(kFillPattern);
    const intptr_t series_colour = Get(kFillColour);
    Select(kTypeSeries, 1, 2);
    ASSERT_EQ(chart->needs_layout, 0u);
    const size_t invalidated = host.invalidated.size();
    ASSERT_EQ(Set(kFillPattern, 3), CHT_STATE_DONE);
    EXPECT_EQ(Get(kFillPattern), 3);
    EXPECT_EQ(chart->needs_layout, 0u);
    EXPECT_EQ(host.invalidated.size(), invalidated + 1);
    Select(kTypeSeries, 1);
    EXPECT_EQ(Get(kFillPattern), series_pattern);
    // Set back to the series' pattern, the bar has no style of its own left
    // (the chart stream keeps no per-point styles yet).
    Select(kTypeSeries, 1, 2);
    ASSERT_EQ(Set(kFillPattern, series_pattern), CHT_STATE_DONE);

    // With bars over one another a colour shows through: laid out again.
    chart->bar_overlap = 50;
    ASSERT_EQ(Set(kFillPattern, series_pattern), CHT_STATE_DONE);
    EXPECT_EQ(chart->needs_layout, 0u);
    ASSERT_EQ(Set(kFillColour, 6), CHT_STATE_DONE);
    EXPECT_NE(chart->needs_layout, 0u);
    ASSERT_EQ(Set(kFillColour, series_colour), CHT_STATE_DONE);
    Paint();
    chart->bar_overlap = 0;
    ASSERT_EQ(chart->needs_layout, 0u);

    Select(kTypeSeries, 1);
    ASSERT_EQ(Set(kLineWidth, 4), CHT_STATE_DONE);
    EXPECT_NE(chart->needs_layout, 0u);
    Reload();
    Select(kTypeSeries, 1);
    EXPECT_EQ(Get(kLineWidth), 4);
}

// The legend's font goes to the series it names: their data labels take
// the legend's size too; a title's box sets its three lines.
TEST_F(StylePropsTest, FontsOfLinkedElements) {
    constexpr uint8_t kTypeSeriesLabels = 7;
    Paint(); // the series found to have data
    Select(kTypeLegend, 0);
    ASSERT_EQ(Set(kSize, 30), CHT_STATE_DONE);
    const intptr_t legend = Get(kSize);
    Select(kTypeSeriesLabels, 2);
    EXPECT_EQ(Get(kSize), legend);
    Select(kTypeTitle, 0);
    ASSERT_EQ(Set(kSize, 9), CHT_STATE_DONE);
    const intptr_t title = Get(kSize);
    EXPECT_NE(title, legend);
    Reload();
    for (uint16_t line : {1, 2, 3}) {
        Select(kTypeTitle, line);
        EXPECT_EQ(Get(kSize), title);
    }
    Select(kTypeSeriesLabels, 0);
    EXPECT_EQ(Get(kSize), legend);
}

// A slice of a pie has a fill of its own: set, it changes that slice only;
// set back to the fill its number takes, the slice keeps no style of its
// own. A series designator names the pie by its index and the slice by its
// item, a pie-slices designator the slice by its index and the pie by its
// item (8191: that slice of every pie). The pie as a whole has no fill.
TEST_F(StylePropsTest, APieSliceHasItsOwnFill) {
    Select(0);
    ASSERT_EQ(Set(kStyle, 13), CHT_STATE_DONE); // a flat pie
    ASSERT_EQ(chart->kind, 4);
    const auto slice = [&](uint8_t type, uint16_t pie, uint16_t number) {
        if (type == kTypeSeries)
            Select(type, pie, number);
        else
            Select(type, number, pie);
    };
    const struct {
        uint8_t type;
        uint16_t pie, slice;
    } cases[] = {{kTypeSeries, 0, 2}, {kTypePieSlices, 0, 1}, {kTypePieSlices, kWhole >> 3, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.slice);
        slice(c.type, c.pie, c.slice);
        const intptr_t own = Get(kFillColour);
        slice(c.type, c.pie, uint16_t(c.slice + 1));
        const intptr_t next = Get(kFillColour);
        slice(c.type, c.pie, c.slice);
        ASSERT_EQ(Set(kFillColour, 0x20009), CHT_STATE_DONE);
        ASSERT_EQ(Set(kFillPattern, 0), CHT_STATE_DONE);
        EXPECT_EQ(Get(kFillColour), 0x20009);
        EXPECT_EQ(Get(kFillPattern), 0);
        // The same slice through the other designator.
        if (c.type == kTypeSeries)
            Select(kTypePieSlices, c.slice, 0);
        else
            Select(kTypeSeries, 0, c.slice);
        EXPECT_EQ(Get(kFillColour), 0x20009);
        slice(c.type, c.pie, uint16_t(c.slice + 1));
        EXPECT_EQ(Get(kFillColour), next);
        // Set back: the slice shows the fill of its number again.
        slice(c.type, c.pie, c.slice);
        ASSERT_EQ(Set(kFillPattern, 1), CHT_STATE_DONE);
        ASSERT_EQ(Set(kFillColour, own), CHT_STATE_DONE);
        EXPECT_EQ(Get(kFillColour), own);
    }
    EXPECT_EQ(chart->labels_a.count, 0u);
    EXPECT_EQ(chart->labels_b.count, 0u);
    Select(kTypeSeries, 0);
    uint16_t state = 0;
    Get(kFillColour, &state);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(Set(kFillColour, 3), 1);
    Reload();
    Select(kTypeSeries, 0, 2);
    ASSERT_EQ(Set(kFillColour, 0x20009), CHT_STATE_DONE);
    EXPECT_EQ(Get(kFillColour), 0x20009);
}

// The slices' labels and the pies' titles have fonts of their own: the
// text, value and percent labels one each (the labels as a whole set all
// three), titles and subtitles one each. A label font set by hand keeps the
// layout from shrinking the label fonts. The edge of every slice is one.
TEST_F(StylePropsTest, PieLabelAndTitleFontsAndTheSliceEdge) {
    Select(0);
    ASSERT_EQ(Set(kStyle, 13), CHT_STATE_DONE);
    ASSERT_EQ(Set(kTextLabelsShown, 1), CHT_STATE_DONE);
    const std::string before = Paint();
    ASSERT_EQ(chart->pie_label_flags & 0x40, 0);
    const struct {
        uint8_t type;
        uint16_t index, item, id;
        intptr_t value, read;
    } cases[] = {
        {kTypePieTextLabels, 255, kWhole, kTextColour, 9, 9},
        {kTypePieTextLabels + 1, 255, kWhole, kBold, 1, 1},
        {kTypePieTextLabels + 2, 255, kWhole, kItalic, 3, 1},
        {kTypePieTitles, 0, 0, kTextColour, 12, 12},
        {kTypePieTitles, 1, 0, kUnderline, 1, 1},
        {kTypeSeries, 0, kWhole, kEdgeColour, 6, 6},
        {kTypePieSlices, 2, 0, kLineWidth, 3, 3},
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
    Select(kTypePieTitles, 0, 3);
    EXPECT_EQ(Get(kTextColour), 12);
    Select(kTypePieSlices, 4, kWhole >> 3);
    EXPECT_EQ(Get(kEdgeColour), 6);
    EXPECT_EQ(Get(kLineWidth), 3);
    // The labels as a whole: the three kinds take the size.
    Select(kTypePieLabels, 255, kWhole >> 3);
    ASSERT_EQ(Set(kSize, 30), CHT_STATE_DONE);
    const intptr_t size = Get(kSize);
    for (uint8_t kind = kTypePieTextLabels; kind <= kTypePieTextLabels + 2; ++kind) {
        Select(kind, 255);
        EXPECT_EQ(Get(kSize), size);
    }
    EXPECT_NE(Paint(), before);
    // A pie's data labels are the slices' labels.
    Select(7, 0);
    EXPECT_EQ(Get(kSize), size);
    ASSERT_EQ(Set(kUnderline, 1), CHT_STATE_DONE);
    Select(kTypePieTextLabels + 2, 255);
    EXPECT_EQ(Get(kUnderline), 1);
    // Only text attributes: a label has no fill, a title no edge.
    Select(kTypePieTextLabels, 255);
    EXPECT_EQ(Set(kFillColour, 3), 1);
    Select(kTypePieTitles, 0, 0);
    EXPECT_EQ(Set(kEdgeColour, 3), 1);
    Reload();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        Select(c.type, c.index, c.item);
        EXPECT_EQ(Get(c.id), c.read);
    }
    Select(kTypePieTextLabels + 1, 255);
    EXPECT_EQ(Get(kSize), size);
}

// One slice's label has a font of its own (the slice the index, the pie the
// item, 8191 every pie); the other slices keep the labels' font.
TEST_F(StylePropsTest, OneSlicesLabelFont) {
    Select(0);
    ASSERT_EQ(Set(kStyle, 13), CHT_STATE_DONE);
    Select(kTypePieTextLabels, 255);
    const intptr_t all = Get(kTextColour);
    const struct {
        uint16_t slice, pie;
        intptr_t colour;
    } cases[] = {{1, 0, 11}, {2, kWhole >> 3, 13}};
    for (const auto &c : cases) {
        Select(kTypePieTextLabels, c.slice, c.pie);
        ASSERT_EQ(Set(kTextColour, c.colour), CHT_STATE_DONE);
        EXPECT_EQ(Get(kTextColour), c.colour);
    }
    Select(kTypePieTextLabels, 3, 0);
    EXPECT_EQ(Get(kTextColour), all);
    Select(kTypePieTextLabels, 255);
    EXPECT_EQ(Get(kTextColour), all);
    Select(kTypePieTextLabels, 2, 0); // slice 2 of pie 0 takes the every-pie entry
    EXPECT_EQ(Get(kTextColour), 13);
    Select(kTypePieTextLabels + 1, 1, 0); // the value label of slice 1 is not the text label
    EXPECT_NE(Get(kTextColour), 11);
    // The slice's label is drawn in its own font.
    Select(0);
    ASSERT_EQ(Set(kTextLabelsShown, 1), CHT_STATE_DONE);
    const std::string before = Paint();
    Select(kTypePieTextLabels, 1, 0);
    ASSERT_EQ(Set(kSize, 60), CHT_STATE_DONE);
    EXPECT_NE(Paint(), before);
    Reload();
    for (const auto &c : cases) {
        Select(kTypePieTextLabels, c.slice, c.pie);
        EXPECT_EQ(Get(kTextColour), c.colour);
    }
}

// The walls and platform faces of a 3D plot have fills of their own and
// share one edge; on a flat chart the same designators are the plot.
TEST_F(StylePropsTest, WallsOfAThreeDimensionalPlot) {
    Select(kTypePlot, 255);
    const intptr_t plot = Get(kFillColour);
    Select(kTypePlot, 1);
    EXPECT_EQ(Get(kFillColour), plot); // flat: the plot
    Select(0);
    ASSERT_EQ(Set(kStyle, 20), CHT_STATE_DONE); // 3D bars
    const struct {
        uint16_t index, id;
        intptr_t value;
    } cases[] = {
        {1, kFillColour, 5}, {2, kFillColour, 0x20003}, {5, kFillPattern, 2}, {3, kEdgeColour, 7}, {4, kLineWidth, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        Select(kTypePlot, c.index);
        ASSERT_EQ(Set(c.id, c.value), CHT_STATE_DONE);
        EXPECT_EQ(Get(c.id), c.value);
    }
    Select(kTypePlot, 3);
    EXPECT_NE(Get(kFillColour), 5); // each face its own fill
    Select(kTypePlot, 1);
    EXPECT_EQ(Get(kEdgeColour), 7); // one edge
    EXPECT_EQ(Get(kLineWidth), 2);
    EXPECT_EQ(Set(kSize, 10), 1);
    Select(kTypePlot, 255);
    EXPECT_EQ(Get(kFillColour), plot);
    Reload();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        Select(kTypePlot, c.index);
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
        {kTypeTableHeaders, 0, kTextColour, 9},  {kTypeTableHeaders, 1, kBold, 1},
        {kTypeTableGridlines, 2, kLineWidth, 3}, {kTypeTableGridlines, 1, kEdgeColour, 4},
        {kTypeTable, 255, kFillColour, 0x20004}, {kTypeTable, 255, kEdgeColour, 6},
        {kTypeGridTotals, 0, kTextColour, 10},   {kTypeTableSeries, 1, kTextColour, 12},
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
    Select(kTypeTableGridlines, 3);
    EXPECT_NE(Get(kEdgeColour), 4);
    Select(kTypeGridTotals, 2); // a totals header has no style of its own
    EXPECT_EQ(Set(kTextColour, 3), 1);
    Reload();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        Select(c.type, c.index);
        EXPECT_EQ(Get(c.id), c.value);
    }
    // The number grid keeps its own: its parts read their defaults.
    Select(0);
    ASSERT_EQ(Set(kStyle, 28), CHT_STATE_DONE);
    ASSERT_EQ(chart->kind, 11);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        if (c.type == kTypeTableSeries)
            continue; // the series' own
        SCOPED_TRACE(c.type);
        Select(c.type, c.index);
        EXPECT_EQ(Get(c.id), defaults[i]);
    }
    Select(kTypeTableHeaders, 1);
    ASSERT_EQ(Set(kTextColour, 14), CHT_STATE_DONE);
    Reload();
    Select(kTypeTableHeaders, 1);
    EXPECT_EQ(Get(kTextColour), 14);
}

// With a table shown the legend's font goes to the table's headers and
// totals too; a size given to the table's texts is marked as the user's, so
// the table no longer fits its text size (the data table's bit, or the
// number grid's).
TEST_F(StylePropsTest, TheLegendFontAndTheTablesTextSize) {
    constexpr uint16_t kTableVisible = 0xC700;
    Select(kTypeTableHeaders, 1);
    const intptr_t header = Get(kSize);
    Select(kTypeLegend, 0);
    ASSERT_EQ(Set(kSize, 30), CHT_STATE_DONE);
    const intptr_t legend = Get(kSize);
    ASSERT_NE(legend, header);
    Select(kTypeTableHeaders, 1);
    EXPECT_EQ(Get(kSize), header); // no table shown: the legend alone
    EXPECT_EQ(chart->table_flags & 0x60, 0);

    Select(kTypeTable, 255);
    ASSERT_EQ(Set(kTableVisible, 1), CHT_STATE_DONE);
    Select(kTypeLegend, 0);
    ASSERT_EQ(Set(kSize, 40), CHT_STATE_DONE);
    const intptr_t shown = Get(kSize);
    for (const auto &[type, index] : {std::pair{kTypeTableHeaders, 0}, std::pair{kTypeTableHeaders, 1},
                                      std::pair{kTypeGridTotals, 0}, std::pair{kTypeGridTotals, 1}}) {
        SCOPED_TRACE(index);
        Select(type, uint16_t(index));
        EXPECT_EQ(Get(kSize), shown);
    }
    EXPECT_EQ(chart->table_flags & 0x60, 0x20);

    Select(0);
    ASSERT_EQ(Set(kStyle, 28), CHT_STATE_DONE); // a number grid
    Select(kTypeTableHeaders, 0);
    ASSERT_EQ(Set(kBold, 1), CHT_STATE_DONE);
    EXPECT_EQ(chart->table_flags & 0x40, 0); // not a size
    ASSERT_EQ(Set(kSize, 12), CHT_STATE_DONE);
    EXPECT_EQ(chart->table_flags & 0x40, 0x40);
    const intptr_t twelve = Get(kSize);
    Reload();
    Select(kTypeTableHeaders, 0);
    EXPECT_EQ(Get(kSize), twelve);
    EXPECT_EQ(Get(kBold), 1);
}

// The spokes of a radar chart take the value axis's styles: a spoke's
// labels and line are the value axis's.
TEST_F(StylePropsTest, RadarSpokesShareTheValueAxisStyles) {
    constexpr uint8_t kTypeRadarAxis = 64;
    Select(0);
    ASSERT_EQ(Set(kStyle, 26), CHT_STATE_DONE);
    Select(kTypeRadarAxis + 2, 3);
    ASSERT_EQ(Set(kTextColour, 12), CHT_STATE_DONE);
    Select(kTypeRadarAxis + 5, 2);
    ASSERT_EQ(Set(kLineWidth, 3), CHT_STATE_DONE);
    Reload();
    Select(kTypeYAxis, 3);
    EXPECT_EQ(Get(kTextColour), 12);
    Select(kTypeRadarAxis, 2);
    EXPECT_EQ(Get(kLineWidth), 3);
}

// A title's size shows in the picture.
TEST_F(StylePropsTest, ATitleSizeChangesThePicture) {
    const std::string before = Paint();
    Select(kTypeTitle, 0);
    ASSERT_EQ(Set(kSize, 60), CHT_STATE_DONE);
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
    ASSERT_EQ(Set(kStyle, 14), CHT_STATE_DONE); // multiple pies
    const std::vector<uint32_t> before = Fills();
    const struct {
        uint16_t slice, pie; // 0x1FFF every pie
        intptr_t colour;
    } cases[] = {{1, 0, 7}, {1, 4, 9}, {2, 0x1FFF, 12}, {0, 5, 0x20003}};
    for (const auto &c : cases) {
        Select(kTypePieSlices, c.slice, c.pie);
        ASSERT_EQ(Set(kFillColour, c.colour), CHT_STATE_DONE);
    }
    const std::vector<uint32_t> painted = Fills();
    ASSERT_NE(painted, before);
    Reload();
    EXPECT_EQ(Fills(), painted);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pie);
        Select(kTypePieSlices, c.slice, c.pie);
        EXPECT_EQ(Get(kFillColour), c.colour);
        for (uint16_t pie = 0; pie < 6; ++pie) {
            // Every pie has it, or the one pie only.
            Select(kTypeSeries, pie, c.slice);
            if (c.pie == pie || c.pie == 0x1FFF)
                EXPECT_EQ(Get(kFillColour), c.colour);
            else if (c.slice != 2)
                EXPECT_NE(Get(kFillColour), c.colour);
        }
    }
}

} // namespace
