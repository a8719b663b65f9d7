// Designators: resolution to element records, elements back to designators,
// widening, and the object tree's lookups and Item steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chart/core/palette_requests.h"
#include "chart/core/property_ids.h"
#include "chart/draw/element_list.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/object_select.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/pie_set.h"
#include "chart/layout/radar_layout.h"
#include "chart/layout/series_records.h"
#include "chart/model/designator.h"
#include "chart/model/object_tree.h"
#include "chart/store/chart_style_fields.h"
#include "chart/model/member_groups.h"
#include "chart/store/record_io.h"
#include "chart/tests/engine_fixture.h"

namespace {

using charttest::CurrentOwnDataChart;

uint32_t D(uint32_t type, uint32_t index, uint32_t item, uint32_t facet = 0) {
    return chMakeDesignator(type, index, item, facet);
}

// The designator of a path of property ids from the chart; 0 in place of an
// id steps through Item with the next argument.
uint32_t Path(std::initializer_list<std::pair<uint16_t, int32_t>> steps) {
    int32_t node = chObjectNodeOf(0);
    uint32_t d = CHT_DESIGNATOR_CHART;
    for (const auto &[id, argument] : steps) {
        const int32_t child = chObjectChild(node, id);
        if (child < 0)
            return CHT_DESIGNATOR_NONE;
        d = chChildDesignator(child, d, argument);
        if (d == CHT_DESIGNATOR_NONE)
            return d;
        node = chObjectNodeOf(d);
        if (node != child)
            return CHT_DESIGNATOR_NONE; // the designator must find the node it was made for
    }
    return d;
}

} // namespace

TEST(ChartDesignatorFields, BuiltCutAndTakenApart) {
    EXPECT_EQ(chMakeDesignator(0, 255, 8191), CHT_DESIGNATOR_CHART);
    const uint32_t d = chMakeDesignator(6, 29, 8190, 7);
    EXPECT_EQ(chDesignatorType(d), 6u);
    EXPECT_EQ(chDesignatorIndex(d), 29u);
    EXPECT_EQ(chDesignatorItem(d), 8190u);
    EXPECT_EQ(chDesignatorFacet(d), 7u);
    // An item is cut to 13 bits: it never reaches the facet.
    EXPECT_EQ(chDesignatorFacet(chMakeDesignator(1, 0, 0xFFFF)), 0u);
}

TEST(ChartObjectTree, PathsAndItemSteps) {
    // Designator 0 is the chart node.
    const int32_t chart_node = chObjectNodeOf(0);
    ASSERT_GE(chart_node, 0);
    EXPECT_STREQ(chObjectNodeAt(chart_node)->path, "Chart");
    EXPECT_EQ(chObjectNodeOf(CHT_DESIGNATOR_CHART), chart_node);

    struct Case {
        const char *what;
        uint32_t got, want;
    } cases[] = {
        {"Title.Lines.Item(3)", Path({{CHT_PROP_CHART_TITLE, 0}, {CHT_PROP_LINES, 0}, {0, 3}}), D(1, 3, 8191)},
        {"Title.Lines.Item(4)", Path({{CHT_PROP_CHART_TITLE, 0}, {CHT_PROP_LINES, 0}, {0, 4}}), CHT_DESIGNATOR_NONE},
        {"Note.Lines.Item(1)", Path({{CHT_PROP_NOTE, 0}, {CHT_PROP_LINES, 0}, {0, 1}}), D(9, 1, 8191)},
        {"Legend.Entries.Item(30)", Path({{CHT_PROP_LEGEND, 0}, {CHT_PROP_ENTRIES, 0}, {0, 30}}), D(2, 1, 29)},
        {"Legend.Entries.Item(31)", Path({{CHT_PROP_LEGEND, 0}, {CHT_PROP_ENTRIES, 0}, {0, 31}}), CHT_DESIGNATOR_NONE},
        {"Series.Item(30)", Path({{CHT_PROP_SERIES, 0}, {0, 30}}), D(6, 29, 8191)},
        {"Series.Item(31)", Path({{CHT_PROP_SERIES, 0}, {0, 31}}), CHT_DESIGNATOR_NONE},
        {"Series.Item(0)", Path({{CHT_PROP_SERIES, 0}, {0, 0}}), CHT_DESIGNATOR_NONE},
        {"Series.Item(2).DataPoints.Item(5)", Path({{CHT_PROP_SERIES, 0}, {0, 2}, {CHT_PROP_DATA_POINTS, 0}, {0, 5}}),
         D(6, 1, 4)},
        {"Series.Item(2).DataLabels", Path({{CHT_PROP_SERIES, 0}, {0, 2}, {CHT_PROP_DATA_LABELS, 0}}), D(7, 1, 8191)},
        {"XAxis.MajorGridlines.Item(255)", Path({{CHT_PROP_X_AXIS, 0}, {CHT_PROP_MAJOR_GRIDLINES, 0}, {0, 256}}),
         D(3, 5, 255)},
        // Items beyond the 13-bit field are refused, never wrapped.
        {"DataPoints.Item(8191)", Path({{CHT_PROP_SERIES, 0}, {0, 1}, {CHT_PROP_DATA_POINTS, 0}, {0, 8191}}),
         D(6, 0, 8190)},
        {"DataPoints.Item(8192)", Path({{CHT_PROP_SERIES, 0}, {0, 1}, {CHT_PROP_DATA_POINTS, 0}, {0, 8192}}),
         CHT_DESIGNATOR_NONE},
        {"DataPoints.Item(16000)", Path({{CHT_PROP_SERIES, 0}, {0, 1}, {CHT_PROP_DATA_POINTS, 0}, {0, 16000}}),
         CHT_DESIGNATOR_NONE},
        {"Pies.Item(3).Slices.Item(2)", Path({{CHT_PROP_PIES, 0}, {0, 3}, {CHT_PROP_SLICES, 0}, {0, 2}}), D(23, 1, 2)},
        {"YAxis.Scale", Path({{CHT_PROP_Y_AXIS, 0}, {CHT_PROP_SCALE, 0}}), D(4, 255, 8191, 7)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;

    // Type 19 finds the Table, never the number grid.
    const int32_t table = chObjectNodeOf(D(19, 255, 8191));
    ASSERT_GE(table, 0);
    EXPECT_STREQ(chObjectNodeAt(table)->path, "Table");
    // Types without nodes.
    for (uint32_t type : {13u, 14u, 15u, 26u, 63u, 65u, 105u})
        EXPECT_EQ(chObjectNodeOf(D(type, 255, 8191)), CHT_NO_NODE) << type;
    // Every node's template finds a node of its own type, and a parent
    // exists for every node but the chart.
    for (int32_t i = 0; i < chObjectNodeCount(); ++i) {
        const ChtObjectNode *n = chObjectNodeAt(i);
        EXPECT_TRUE(i == chart_node || n->parent >= 0) << n->path;
    }
}

TEST(ChartObjectTree, ParentsAndArgumentsComeBack) {
    uint32_t parent = 0;
    int32_t args[2] = {};
    int32_t count = 0;
    // A title line: the lines collection and argument 3.
    int32_t node = chParentDesignator(D(1, 3, 8191), &parent, args, &count);
    ASSERT_GE(node, 0);
    EXPECT_STREQ(chObjectNodeAt(node)->path, "Title.Lines");
    EXPECT_EQ(parent, D(1, 255, 8191, 6));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(args[0], 3);
    // A table cell: both Item arguments and the collection of rows.
    node = chParentDesignator(D(16, 4, 6), &parent, args, &count);
    ASSERT_GE(node, 0);
    EXPECT_STREQ(chObjectNodeAt(node)->path, "Table.SeriesData");
    ASSERT_EQ(count, 2);
    EXPECT_EQ(args[0], 5);
    EXPECT_EQ(args[1], 7);
    // The chart has no parent.
    EXPECT_EQ(chParentDesignator(0, &parent, args, &count), CHT_NO_NODE);
}

class ChartDesignatorResolve : public CurrentOwnDataChart {};

TEST_F(ChartDesignatorResolve, KindsIndexesAndItems) {
    ASSERT_TRUE(chSetSeriesPlotType(chart, 0, CHT_PLOT_LINE));
    struct Case {
        uint32_t designator;
        int32_t result;
        uint8_t kind;
        int32_t index;
        int16_t item;
    } cases[] = {
        {D(0, 255, 8191), 1, 0, 0, 0},    {D(1, 0, 8191), 1, 21, 0, 1},     {D(1, 3, 8191), 1, 24, 0, 1},
        {D(9, 2, 8191), 1, 27, 0, 1},     {D(2, 1, 7), 1, 30, 7, 1},        {D(2, 0, 8191), 1, 29, 0, 1},
        {D(8, 255, 8191), 1, 20, 0, 1},   {D(3, 255, 8191), 1, 65, 0, -1},  {D(4, 5, 3), 1, 48, 1, 3},
        {D(5, 7, 8191), 1, 46, 2, -1},    {D(64, 255, 8191), 1, 57, 1, -1}, {D(6, 0, 8191), 1, 31, 0, -1},
        {D(6, 0, 255), 1, 33, 0, 255}, // item 255 is kept; only 8191 becomes -1
        {D(6, 30, 4), 0, 0, 0, 0},     // a series index of 30 with an item
        {D(7, 30, 8191), 0, 0, 0, 0},     {D(7, 2, 8191), 1, 32, 2, -1},    {D(17, 1, 8191), 1, 75, 0, -1},
        {D(17, 2, 8191), 1, 0, 0, -1},    {D(18, 3, 8191), 1, 81, 0, -1},   {D(19, 255, 8191), 1, 77, 0, -1},
        {D(20, 255, 8191), 1, 83, 0, -1}, {D(22, 255, 8191), 1, 92, 0, -1}, {D(24, 2, 8191), 1, 85, 2, -1},
        {D(25, 1, 4), 1, 90, 4, 4},       {D(30, 255, 8191), 1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        ChtObjectRecord r = {};
        r.kind = 99;
        const int32_t result = chResolveDesignator(chart, c.designator, &r);
        EXPECT_EQ(result, c.result) << std::hex << c.designator;
        if (!result)
            continue;
        EXPECT_EQ(r.kind, c.kind) << std::hex << c.designator;
        EXPECT_EQ(r.index, c.index) << std::hex << c.designator;
        EXPECT_EQ(r.item, c.item) << std::hex << c.designator;
    }
}

// A series' row of the data table resolves to its data cells when the
// series is in use (has data); a row of a series without data falls back
// to the first row.
TEST_F(ChartDesignatorResolve, TableRowsOfSeriesInUse) {
    for (int32_t k : {2, 5}) {
        ChtSeriesRecord *s = chSeriesAt(chart, k);
        ASSERT_NE(s, nullptr);
        s->has_data = k == 2 ? 1 : 0;
    }
    const struct {
        uint32_t designator;
        int32_t index;
        int16_t item;
    } cases[] = {{D(16, 2, 8191), 2, -1}, {D(16, 5, 8191), 0, 0}};
    for (const auto &c : cases) {
        ChtObjectRecord r = {};
        ASSERT_EQ(chResolveDesignator(chart, c.designator, &r), 1) << std::hex << c.designator;
        EXPECT_EQ(r.kind, 84);
        EXPECT_EQ(r.index, c.index) << std::hex << c.designator;
        EXPECT_EQ(r.item, c.item) << std::hex << c.designator;
    }
}

TEST_F(ChartDesignatorResolve, ElementsBackToDesignators) {
    struct Case {
        uint8_t kind;
        int32_t index;
        int16_t item;
        uint32_t want;
    } cases[] = {
        {17, 0, 0, CHT_DESIGNATOR_NONE}, {93, 0, 0, CHT_DESIGNATOR_NONE}, {18, 0, 0, D(0, 0, 0)},
        {21, 0, -1, D(1, 0, 8191)},      {30, 4, 0, D(2, 1, 4)},          {31, 3, -1, D(6, 3, 8191)},
        {33, 3, 7, D(6, 3, 7)},          {34, 3, 7, D(6, 3, 7)},          {46, 0, 2, D(5, 7, 2)},
        {52, 0, -1, D(5, 0, 8191)},      {66, 0, 4, D(4, 3, 4)},          {76, 0, 0, D(255, 255, 8191)},
        {36, 2, 5, D(23, 5, 2)},         {92, 0, 0, D(22, 255, 8191)},
    };
    for (const Case &c : cases) {
        ChtObjectRecord r = {};
        r.kind = c.kind;
        r.index = c.index;
        r.item = c.item;
        uint8_t category = 0;
        EXPECT_EQ(chElementToDesignator(chart, &r, &category), c.want) << int(c.kind);
    }
    // Kind 34 names what kind 33 names, with the chart kind's category.
    ChtObjectRecord r33 = {};
    r33.kind = 33;
    r33.index = 1;
    r33.item = 2;
    ChtObjectRecord r34 = r33;
    r34.kind = 34;
    uint8_t c33 = 0, c34 = 0;
    EXPECT_EQ(chElementToDesignator(chart, &r33, &c33), chElementToDesignator(chart, &r34, &c34));
    EXPECT_EQ(c34, 8); // chart kind 1
}

TEST_F(ChartDesignatorResolve, WideningForAClick) {
    EXPECT_EQ(chWidenDesignator(chart, D(3, 5, 4), 0), D(3, 5, 8191));
    EXPECT_EQ(chWidenDesignator(chart, D(3, 5, 4), 1), D(3, 5, 4));
    EXPECT_EQ(chWidenDesignator(chart, D(6, 2, 4), 0), D(6, 2, 8191));
    EXPECT_EQ(chWidenDesignator(chart, D(6, 2, 4), 1), D(6, 2, 4)); // chart kind 1 keeps the point
    chart->kind = 0;
    EXPECT_EQ(chWidenDesignator(chart, D(6, 2, 4), 1), D(6, 2, 8191));
    // Pie labels on a chart that is not a pie become series labels.
    EXPECT_EQ(chWidenDesignator(chart, D(11, 2, 8191), 0), D(7, 2, 8191));
}

// Selecting: a designator that cannot be resolved answers 2 and leaves the
// selection as it was.
TEST_F(ChartDesignatorResolve, AnUnresolvableSelectionChangesNothing) {
    chart->selected_kind = ChtObjTitle;
    chart->selection[0] = 0;
    chart->selection[1] = 0xFFFF;
    EXPECT_EQ(chSelectObject(chart, D(6, 30, 4), 0), 2);
    EXPECT_EQ(chart->selected_kind, ChtObjTitle);
    EXPECT_EQ(chart->selection[0], 0);
    EXPECT_EQ(chIsCurrentSelection(D(1, 0, 8191)), 1);
    EXPECT_EQ(chSelectObject(chart, D(6, 2, 8191), 0), 0);
    EXPECT_EQ(chIsCurrentSelection(D(1, 0, 8191)), 0);
    EXPECT_EQ(chIsCurrentSelection(D(6, 2, 8191)), 1);
    EXPECT_EQ(chSelectObject(chart, D(6, 1, 3), 0), 0);
    EXPECT_EQ(chIsCurrentSelection(D(6, 1, 3)), 1);
}

// The value axis' tick marks and tick labels are selected as a whole object
// unless a radar chart gives every spoke a scale of its own.
TEST_F(ChartDesignatorResolve, ValueAxisTicksSelectTheWholeAxisButOnOwnRadarScales) {
    // Index 4 the major tick marks, 3 the tick labels; with scales of their
    // own the spokes are radar axes (type 64).
    struct Case {
        uint32_t index;
        uint8_t kind;
    } cases[] = {{4, 63}, {3, 66}};
    for (const bool own_scales : {false, true}) {
        if (own_scales) {
            chart->kind = CHT_KIND_RADAR;
            uint8_t *radar = chRadarSettings(chart, true);
            ASSERT_NE(radar, nullptr);
            chPut16(radar, CHT_RADAR_INDEPENDENT);
            // The element list asks the laid-out settings.
            ChtRadarSettings *laid_out = chRadarSettingsOf(chart, true);
            ASSERT_NE(laid_out, nullptr);
            laid_out->independent = 1;
        }
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(c.kind) + (own_scales ? " own scales" : " shared"));
            ASSERT_EQ(chSelectObject(chart, D(own_scales ? 64 : 4, c.index, 3), 0), 0);
            ASSERT_EQ(chElementCount(), 1u);
            EXPECT_EQ(chElementAt(1)->kind, c.kind);
            EXPECT_EQ(chElementAt(1)->item, own_scales ? 3 : CHT_ITEM_WHOLE);
        }
    }
}

// An axis title is selected by its title part as the element the walk
// draws for it, with the title's laid-out rectangle; a click on that
// element names the same part again.
TEST_F(ChartDesignatorResolve, AnAxisTitleIsSelectedWithItsRectangle) {
    chart->element_list.frame = {0, 0, 500, 375};
    chart->axes[1].layout.title_rect = {100, 2000, 300, 4000};
    const ChtRect32 want = chUnitRectToDevice(chart, chart->axes[1].layout.title_rect);
    ASSERT_GT(want.right, want.left);
    ChtObjectRecord record = {};
    ASSERT_EQ(chResolveDesignator(chart, D(4, 0, 8191), &record), 1);
    EXPECT_EQ(record.kind, CHT_KIND_AXIS_TITLE + 1);
    EXPECT_EQ(record.item, 1);
    EXPECT_EQ(record.bounds.left, want.left);
    EXPECT_EQ(record.bounds.bottom, want.bottom);
    EXPECT_EQ(chElementToDesignator(chart, &record, nullptr), D(4, 0, 8191));
}

// The element record of an object: the item each kind keeps and the
// rectangles the chart keeps; the kind form of selecting adds it.
TEST_F(ChartDesignatorResolve, AnObjectsElementRecordKeepsItsKindsItem) {
    chart->element_list.frame = {0, 0, 500, 375};
    chart->title_rect = {1000, 500, 3000, 800};
    struct Case {
        uint8_t kind;
        int32_t item, want;
        bool bounds;
    } cases[] = {
        {CHT_KIND_TITLE, 7, 1, true},
        {CHT_KIND_BAR, 7, 7, false},
        {CHT_KIND_LEFT_WALL, 7, 0, false},
        {CHT_KIND_MINOR_GRID, 7, -1, false},
        {CHT_KIND_MAJOR_GRID, 7, 7, false},
        {CHT_KIND_MAJOR_TICKS + 1, 7, -1, false},
        {CHT_KIND_TICK_LABELS + 1, 7, -1, false},
        {CHT_KIND_AXIS_LINE + 1, 7, 1, false},
        {CHT_KIND_TABLE_BOX, 7, 0, false},
        {CHT_KIND_TABLE_DATA, 7, -1, false},
        {CHT_KIND_SLICE_VALUE, 7, 7, false},
        {CHT_KIND_PLOT, 7, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.kind));
        ChtObjectRecord r = {};
        chObjectElementRecord(c.kind, 2, c.item, &r);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.index, 2);
        EXPECT_EQ(r.item, c.want);
        EXPECT_EQ(r.bounds.right > r.bounds.left, c.bounds);
    }
    ChtObjectRecord title = {};
    chObjectElementRecord(CHT_KIND_TITLE, 0, 0, &title);
    const ChtRect32 want = chUnitRectToDevice(chart, chart->title_rect);
    EXPECT_EQ(title.bounds.left, want.left);
    EXPECT_EQ(title.bounds.top, want.top);

    chSelectObject(uint8_t(CHT_KIND_TITLE), 0, 5);
    ASSERT_EQ(chElementCount(), 1u);
    EXPECT_EQ(chElementAt(1)->kind, CHT_KIND_TITLE);
    EXPECT_EQ(chElementAt(1)->item, 1);
    EXPECT_EQ(chart->selected_kind, ChtObjTitle);
    // Resetting the list frees it and leaves the chart itself selected.
    chart->element_list.current = 1;
    chResetSelectionList();
    EXPECT_EQ(chart->element_list.current, 0u);
    EXPECT_EQ(chElementCount(), 0u);
    EXPECT_EQ(chart->element_list.elements.data, nullptr);
    EXPECT_EQ(chart->selected_kind, ChtObjChart);
    EXPECT_EQ(chSelectionDesignator(chart), CHT_DESIGNATOR_CHART);
}

// In a radar chart whose radar data give each spoke a scale, the value
// axis' line, tick marks and tick labels keep the caller's item (the
// spoke); with shared scales, or in any other chart, the line keeps 1 and
// the others -1 (the whole axis).
TEST_F(ChartDesignatorResolve, ValueAxisPartsKeepTheSpokeOnlyWithScalesOfTheirOwn) {
    const uint8_t kinds[] = {CHT_KIND_AXIS_LINE + 1, CHT_KIND_MINOR_TICKS + 1, CHT_KIND_MAJOR_TICKS + 1,
                             CHT_KIND_TICK_LABELS + 1};
    struct Case {
        uint8_t chart_kind;
        bool make, independent;
        int32_t want; // 0: the whole object's item of the kind
    } cases[] = {
        {CHT_KIND_RADAR, true, true, 1},
        {CHT_KIND_RADAR, true, false, 0},
        {CHT_KIND_RADAR, false, false, 0},
        {CHT_KIND_BARS, false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.chart_kind) << " " << c.make << c.independent);
        chart->kind = c.chart_kind;
        if (c.make) {
            ChtRadarSettings *radar = chRadarSettingsOf(chart, true);
            ASSERT_NE(radar, nullptr);
            radar->independent = c.independent;
        }
        EXPECT_EQ(chIsRadarIndependentScale(chart), c.independent ? 1 : 0);
        for (const uint8_t k : kinds) {
            ChtObjectRecord r = {};
            chObjectElementRecord(k, 1, 6, &r);
            const int16_t whole = k == CHT_KIND_AXIS_LINE + 1 ? 1 : -1;
            EXPECT_EQ(r.item, c.want ? 6 : whole) << int(k);
        }
        chFreeRadarData(chart);
    }
    EXPECT_EQ(chIsRadarIndependentScale(nullptr), 0);
}

// The selection list set up afresh: empty, its records the element
// records, a selection made before gone; without a current chart nothing
// happens.
TEST_F(ChartDesignatorResolve, TheSelectionListIsSetUpEmpty) {
    chart->title_rect = {1000, 500, 3000, 800};
    chSelectObject(uint8_t(CHT_KIND_TITLE), 0, 1);
    ASSERT_EQ(chElementCount(), 1u);
    EXPECT_EQ(chInitSelectionList(), CHT_OK);
    EXPECT_EQ(chElementCount(), 0u);
    EXPECT_EQ(chart->element_list.elements.item_size, sizeof(ChtElementRecord));
    chSelectObject(uint8_t(CHT_KIND_LEGEND), 0, 1);
    EXPECT_EQ(chElementCount(), 1u);
    chPopChart();
    EXPECT_EQ(chInitSelectionList(), CHT_OK);
    EXPECT_EQ(chSelectObject(uint8_t(CHT_KIND_TITLE), 0, 1), 0);
    ASSERT_EQ(chPushChart(chart), CHT_OK);
    EXPECT_EQ(chElementCount(), 1u);
}

// Selecting by kind tells the host the chart changed (65526) once, after
// the element is in the list, and answers what the host answered; the
// element group it used is closed.
TEST_F(ChartDesignatorResolve, SelectingByKindTellsTheHostOnce) {
    static std::vector<uint16_t> codes;
    static uint32_t count_at_notice;
    codes.clear();
    count_at_notice = 0;
    chart->host_callback = [](uintptr_t, uint16_t code, intptr_t, intptr_t) -> intptr_t {
        codes.push_back(code);
        if (code == CHT_HOST_REFRESH)
            count_at_notice = chElementCount();
        return code == CHT_HOST_REFRESH ? 5 : 0;
    };
    EXPECT_EQ(chSelectObject(uint8_t(CHT_KIND_PLOT), 0, 1), 5);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), uint16_t(CHT_HOST_REFRESH)), 1);
    EXPECT_EQ(count_at_notice, 1u);
    EXPECT_EQ(chWalkState().mode, CHT_WALK_NONE);
    EXPECT_EQ(chNotifyChanged(nullptr, 0), 0);
    chart->host_callback = nullptr;
}

// A radar chart with independent scales: a Y-axis element of item n names
// radar axis n (type 64 up to 10, 54 + n beyond), and the index-2 and
// subtitle parts keep their item.
TEST_F(ChartDesignatorResolve, RadarAxesWithScalesOfTheirOwn) {
    chart->kind = CHT_KIND_RADAR;
    uint8_t *radar = chRadarSettings(chart, true);
    ASSERT_NE(radar, nullptr);
    const auto element = [&](uint8_t kind, int16_t item) {
        ChtObjectRecord r = {};
        r.kind = kind;
        r.item = item;
        return chElementToDesignator(chart, &r, nullptr);
    };
    // Shared scales: the Y axis, and no item for the index-2 part.
    EXPECT_EQ(element(63, 3), D(4, 4, 3));
    EXPECT_EQ(element(57, 3), D(4, 2, 8191));
    chPut16(radar, CHT_RADAR_INDEPENDENT);
    EXPECT_EQ(element(63, 3), D(64, 4, 3));
    EXPECT_EQ(element(63, 12), D(66, 4, 12));
    EXPECT_EQ(element(57, 3), D(64, 2, 3));
    EXPECT_EQ(element(72, 5), D(64, 1, 5));
    EXPECT_EQ(element(71, 5), D(3, 1, 8191)); // the X axis stays itself
}

// Pie slices: a click selects the slice in every pie, or only in the pie
// clicked when the pies name their slices each by itself.
TEST_F(ChartDesignatorResolve, PieSlicesWidenByTheirNames) {
    chart->kind = CHT_KIND_PIE;
    ChtPieSet set{};
    chart->pie_settings = &set;
    EXPECT_EQ(chWidenDesignator(chart, D(23, 2, 4), 0), D(23, 2, 8191));
    EXPECT_EQ(chWidenDesignator(chart, D(23, 2, 4), 1), D(23, 2, 4));
    set.flags = CHT_PIE_NAMES_PER_PIE;
    EXPECT_EQ(chWidenDesignator(chart, D(23, 2, 4), 0), D(23, 2, 4));
    chart->pie_settings = nullptr;
}

// Every node of the tree: the designator reached by walking to it from the
// chart (Item arguments 2) finds a node of the same template, and its parent
// (or, for an element inside an element, its grandparent) comes back with
// the arguments of the walk.
TEST(ChartObjectTree, EveryNodeIsReachedAndLeadsBack) {
    for (int32_t i = 0; i < chObjectNodeCount(); ++i) {
        const ChtObjectNode *n = chObjectNodeAt(i);
        SCOPED_TRACE(n->path);
        std::vector<int32_t> chain;
        for (int32_t k = i; k >= 0; k = chObjectNodeAt(k)->parent)
            chain.insert(chain.begin(), k);
        uint32_t d = CHT_DESIGNATOR_CHART;
        std::vector<uint32_t> designators;
        for (size_t step = 1; step < chain.size(); ++step) {
            d = chChildDesignator(chain[step], d, 2);
            ASSERT_NE(d, CHT_DESIGNATOR_NONE);
            designators.push_back(d);
        }
        if (chain.size() == 1)
            continue;
        // A node reached by a property: that property is of the node's class
        // and names the path's last step.
        if (n->reach_id != 0) {
            const ChtPropertyInfo *info = chFindPropertyInfo(n->reach_id);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->type, (uint32_t(n->class_number) << 16) | CHT_TYPE_OBJECT);
            const std::string path = n->path;
            EXPECT_EQ(path.substr(path.rfind('.') + 1), info->name);
        }
        // The path names the parent's path and one step more.
        // (the chart's children are named without it).
        if (chObjectNodeAt(n->parent)->parent >= 0) {
            const std::string parent_path = chObjectNodeAt(n->parent)->path;
            EXPECT_EQ(std::string(n->path).rfind(parent_path + ".", 0), 0u) << parent_path;
        }
        // Item 2 is index or item 1 (zero-based) or 2 (as given).
        if (n->reach_id == 0) {
            const bool by_index = n->index == 252 || n->index == 253;
            const uint32_t field = by_index ? chDesignatorIndex(d) : chDesignatorItem(d);
            EXPECT_EQ(field, (by_index ? n->index : n->item) == 252 ? 1u : 2u);
        }
        const int32_t found = chObjectNodeOf(d);
        ASSERT_GE(found, 0);
        if (found != i) {
            // A node that shares its template (the number grid's, after the
            // data table's) answers as the first one.
            EXPECT_LT(found, i) << chObjectNodeAt(found)->path;
            EXPECT_EQ(chObjectNodeAt(found)->type, n->type);
            continue;
        }
        uint32_t parent = 0;
        int32_t args[2] = {};
        int32_t count = 0;
        const int32_t up = chParentDesignator(d, &parent, args, &count);
        ASSERT_GE(up, 0);
        const size_t back = size_t(count == 2 ? 3 : 2);
        ASSERT_GE(chain.size(), back);
        const uint32_t want = chain.size() == back ? CHT_DESIGNATOR_CHART : designators[chain.size() - back - 1];
        EXPECT_EQ(up, chain[chain.size() - back]);
        EXPECT_EQ(parent & 0xFFFFFF00u, want & 0xFFFFFF00u) << std::hex << parent << " " << want;
        EXPECT_EQ(chDesignatorType(parent), chDesignatorType(want));
        for (int32_t a = 0; a < count; ++a)
            EXPECT_EQ(args[a], n->reach_id == 0 ? 2 : 0) << a;
    }
}
