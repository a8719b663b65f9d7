// The element list: selecting elements, whole series, a full array, and the
// selection drawn again by kind.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "chart/draw/element_list.h"
#include "chart/draw/frame_objects.h"
#include "chart/draw/object_select.h"
#include "chart/draw/primitives.h"
#include "chart/draw/element_walk.h"
#include "chart/core/resolution.h"
#include "chart/draw/frame_geometry.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/series_records.h"
#include "chart/style/default_styles.h"
#include "chart/tests/engine_fixture.h"
#include "zglo11/zglo11_elements.h"
#include "zglo11/zglo11_styles.h"

namespace {

ChtObjectRecord Element(uint8_t kind, int32_t object, int16_t item, ChtRect32 bounds = {10, 20, 30, 40}) {
    ChtObjectRecord r = {};
    r.kind = kind;
    r.index = object;
    r.item = item;
    r.bounds = bounds;
    return r;
}

// What the redraw hooks were called with.
std::vector<std::vector<int32_t>> g_calls;

class ElementList : public charttest::CurrentOwnDataChart {
  protected:
    void SetUp() override {
        CurrentOwnDataChart::SetUp();
        g_calls.clear();
        ChtRedrawHooks &h = chRedrawHooks();
        h.handle = [](const ChtRect32 &b, uint8_t kind, int32_t code) {
            g_calls.push_back({'H', b.left, b.top, b.right, b.bottom, kind, code});
        };
        h.grid_lines = [](ChtInstance *, int32_t axis, bool major) { g_calls.push_back({'G', axis, major}); };
        h.ref_lines = [](ChtInstance *, int32_t axis) { g_calls.push_back({'R', axis}); };
        h.tick_marks = [](ChtInstance *, int32_t axis, bool major, bool second, int32_t) {
            g_calls.push_back({'T', axis, major, second});
        };
        h.tick_labels = [](ChtInstance *, int32_t axis, uint8_t) { g_calls.push_back({'B', axis}); };
        h.plot = [](ChtInstance *, uint8_t mode, int32_t series) { g_calls.push_back({'P', mode, series}); };
        chart->axis_shown[0] = chart->axis_shown[1] = 1;
        chart->axes[0].layout.text_shown |= 0x80; // the category axis's line
    }
};

TEST_F(ElementList, SelectingAnElementTwiceKeepsOneRecord) {
    const ChtObjectRecord title = Element(21, 0, 1);
    EXPECT_EQ(chSelectElement(false, title), 0);
    EXPECT_EQ(chSelectElement(false, title), 0);
    EXPECT_EQ(chElementCount(), 1u);
    EXPECT_EQ(chFindElement(title), 1u);
    EXPECT_EQ(chart->selected_kind, 1); // the title
    // Another item of the same kind is another element; a kind that stands
    // for its whole object is kept once with item -1.
    EXPECT_EQ(chSelectElement(false, Element(21, 0, 2)), 0);
    EXPECT_EQ(chSelectElement(false, Element(67, 2, 3)), 0);
    EXPECT_EQ(chSelectElement(false, Element(67, 2, 4)), 0);
    EXPECT_EQ(chElementCount(), 3u);
    EXPECT_EQ(chElementAt(3)->item, -1);
    // Kinds that are never recorded, or not element kinds, change nothing.
    EXPECT_EQ(chSelectElement(false, Element(68, 0, 0)), 0);
    EXPECT_EQ(chSelectElement(false, Element(12, 0, 0)), 0);
    EXPECT_EQ(chElementCount(), 3u);
}

TEST_F(ElementList, AWholeSeriesReplacesItsPoints) {
    EXPECT_EQ(chSelectElement(false, Element(35, 2, 0)), 0);
    EXPECT_EQ(chSelectElement(false, Element(35, 2, 1)), 0);
    EXPECT_EQ(chSelectElement(false, Element(35, 3, 0)), 0); // another series
    ASSERT_EQ(chElementCount(), 3u);
    EXPECT_EQ(chSelectSeries(2, -1, 0), 0);
    ASSERT_EQ(chElementCount(), 2u);
    EXPECT_EQ(chElementAt(1)->ref, 3);
    EXPECT_EQ(chElementAt(2)->ref, 2);
    EXPECT_EQ(chElementAt(2)->item, -1);
    EXPECT_EQ(chElementAt(2)->kind, 35);
    EXPECT_EQ(chart->selected_kind, 6); // a series
}

TEST_F(ElementList, AFullElementArrayAnswers333AndKeepsTheSelection) {
    uint32_t n = 0;
    do {
        ASSERT_EQ(chSelectElement(false, Element(35, 1, int16_t(n))), 0);
        ++n;
    } while (chElementCount() < chArrayCapacity(&chart->element_list.elements));
    void *&mem = chModule().services.interfaces[0];
    void *kept = mem;
    mem = nullptr; // the heap has no more room
    EXPECT_EQ(chSelectElement(false, Element(35, 1, int16_t(n))), 333);
    mem = kept;
    EXPECT_EQ(chElementCount(), n);
    EXPECT_EQ(chart->element_list.elements.count, n);
    EXPECT_EQ(chElementAt(n)->item, int32_t(n - 1));
    EXPECT_EQ(chFindElement(Element(35, 1, int16_t(n))), 0u);
}

TEST_F(ElementList, AnAxisLineCollapsesToItsMiddle) {
    chart->axes[0].attr[0] = 0x01; // categories along the bottom, ticks drawn once
    ASSERT_EQ(chSelectElement(false, Element(56, 0, 0, {10, 100, 200, 110})), 0);
    EXPECT_EQ(chRedrawSelection(0, 0), 0);
    // A handle at each end: 7 by 7 boxes on (10, 105) and (200, 105).
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0], (std::vector<int32_t>{'H', 7, 102, 14, 109, 0, 0}));
    EXPECT_EQ(g_calls[1], (std::vector<int32_t>{'H', 197, 102, 204, 109, 0, 0}));
    // Categories up the side: the same kind is a vertical line.
    chart->axes[0].attr[0] &= uint8_t(~1u);
    g_calls.clear();
    chElementAt(1)->bounds = {100, 10, 110, 200};
    EXPECT_EQ(chRedrawSelection(0, 0), 0);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0], (std::vector<int32_t>{'H', 102, 7, 109, 14, 0, 0}));
    EXPECT_EQ(g_calls[1], (std::vector<int32_t>{'H', 102, 197, 109, 204, 0, 0}));
    // A hidden axis line is not drawn again.
    chart->axes[0].layout.text_shown = 0;
    g_calls.clear();
    EXPECT_EQ(chRedrawSelection(0, 0), 0);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(ElementList, AFailedLayoutSuppressesTheSelectionRedraw) {
    chart->axes[0].attr[0] = 0x01;
    ASSERT_EQ(chSelectElement(false, Element(56, 0, 0, {10, 100, 200, 110})), 0);
    chart->layout_state = CHT_LAYOUT_FAILED;
    EXPECT_EQ(chRedrawSelection(0, 0), 0);
    EXPECT_TRUE(g_calls.empty());
    chart->layout_state = 1; // bit 0 alone is not a failure
    EXPECT_EQ(chRedrawSelection(0, 0), 0);
    EXPECT_EQ(g_calls.size(), 2u); // the line's two end handles
}

TEST_F(ElementList, WholeObjectsAreDrawnAgainByTheirKind) {
    struct Case {
        uint8_t kind;
        int32_t object;
        std::vector<std::vector<int32_t>> calls;
    };
    chart->axes[1].layout.text_shown = 0xFF; // every part of the value axis shown
    const Case cases[] = {
        {47, 0, {{'G', 0, 1}, {'R', 0}}}, // major gridlines and reference lines
        {45, 1, {{'G', 1, 0}}},           // minor gridlines
        {63, 1, {{'T', 1, 1, 0}}},        // major tick marks
        {66, 1, {{'B', 1}}},              // tick labels
    };
    for (const Case &c : cases) {
        chResetSelectionList();
        g_calls.clear();
        ASSERT_EQ(chSelectElement(false, Element(c.kind, c.object, -1)), 0);
        chRedrawSelection(0, 0);
        EXPECT_EQ(g_calls, c.calls) << int(c.kind);
    }
}

TEST_F(ElementList, HandlesOfFrameObjectsCarryTheCornerCodes) {
    ChtElementRecord e = {};
    e.kind = 21;
    e.bounds = {9, 19, 100, 50};
    chDrawElementHandles(e);
    ASSERT_EQ(g_calls.size(), 4u);
    EXPECT_EQ(g_calls[0], (std::vector<int32_t>{'H', 7, 17, 14, 24, 21, 17})); // 7 x 7 round (10, 20)
    // Each code names the edges a drag of its corner moves (1 left, 2 right,
    // 16 top, 32 bottom): left and bottom, then right and top.
    EXPECT_EQ(g_calls[1][6], 33);
    EXPECT_EQ(g_calls[2][6], 18);
    EXPECT_EQ(g_calls[3], (std::vector<int32_t>{'H', 96, 46, 103, 53, 21, 34}));
    g_calls.clear();
    e.kind = 65;
    chDrawElementHandles(e);
    ASSERT_EQ(g_calls.size(), 4u);
    for (const auto &call : g_calls)
        EXPECT_EQ(call[6], 0);
}

// Marks at a box's corners size nothing: no edge code, each handle's box
// inside the marked rectangle, in the order top left, top right, bottom left,
// bottom right.
TEST_F(ElementList, CornerMarksStandOnTheBoxWithoutCodes) {
    chDrawCornerHandles(29, {9, 19, 100, 50});
    ASSERT_EQ(g_calls.size(), 4u);
    EXPECT_EQ(g_calls[0], (std::vector<int32_t>{'H', 6, 16, 13, 23, 29, 0}));
    EXPECT_EQ(g_calls[1], (std::vector<int32_t>{'H', 96, 16, 103, 23, 29, 0}));
    EXPECT_EQ(g_calls[2], (std::vector<int32_t>{'H', 6, 46, 13, 53, 29, 0}));
    EXPECT_EQ(g_calls[3], (std::vector<int32_t>{'H', 96, 46, 103, 53, 29, 0}));
}

// The eight sizing handles of a frame object appear only while a hit test
// walks; a shadowed frame keeps its handles on the object, not the shadow.
TEST_F(ElementList, SizingHandlesFrameTheObjectWithoutItsShadow) {
    const ChtRect32 box = {10, 20, 110, 60};
    chDrawObjectHandles(21, 0, box);
    EXPECT_TRUE(g_calls.empty()); // not while no walk is hit testing
    WSMStylePool *pool = nullptr;
    ASSERT_EQ(WSMSInit(&pool), 0);
    WSMStylePool *const kept_pool = chart->style_pool;
    chart->style_pool = pool;
    uint16_t shadowed = 0x4000;
    ASSERT_EQ(WSMSElemSet(pool, &shadowed, CHT_ELEM_FRAME_FLAGS, CHT_FRAME_THICK_SHADOW | 0x02, 1), 0);
    const int32_t shadow = chFrameShadow(chReadFrameStyle(pool, shadowed), chResolutionOf(chart, 0));
    ASSERT_GT(shadow, 0);
    const uint8_t kept_mode = chWalkState().mode;
    chWalkState().mode = CHT_WALK_HIT;
    for (const uint16_t style : {uint16_t(0), shadowed}) {
        SCOPED_TRACE(style);
        g_calls.clear();
        chDrawObjectHandles(21, style, box);
        const int32_t in = style ? shadow : 0;
        const int32_t right = box.right - in, bottom = box.bottom - in;
        const int32_t mx = (box.left + right) / 2, my = (box.top + bottom) / 2;
        // Point, direction, code: the corners, then the middles of the
        // left, top, right and bottom edges.
        const int32_t expected[8][5] = {{box.left, box.top, 1, 1, 17}, {right, box.top, -1, 1, 18},
                                        {box.left, bottom, 1, -1, 33}, {right, bottom, -1, -1, 34},
                                        {box.left, my, 1, 1, 1},       {mx, box.top, 1, 1, 16},
                                        {right, my, -1, 1, 2},         {mx, bottom, 1, -1, 32}};
        ASSERT_EQ(g_calls.size(), 8u);
        for (size_t i = 0; i < 8; ++i) {
            const int32_t *e = expected[i];
            const ChtRect32 b = chHandleBox(e[0], e[1], e[2], e[3]);
            EXPECT_EQ(g_calls[i], (std::vector<int32_t>{'H', b.left, b.top, b.right, b.bottom, 21, e[4]})) << i;
        }
    }
    chWalkState().mode = kept_mode;
    chart->style_pool = kept_pool;
    WSMSTerm(pool);
}

// The points of a polyline each carry a handle; a pair of lists (the two
// edges of a band) leaves out the first and last point of each, where the
// band closes. A text line's four corners are handles a hit test finds; a
// line's handles stand at its ends.
TEST_F(ElementList, PointListsAndTextLinesGetTheirHandles) {
    ChtPointList *upper = chNewPointList(4, 4), *lower = chNewPointList(4, 4);
    ASSERT_TRUE(upper && lower);
    for (uint16_t i = 0; i < 4; ++i) {
        upper->points[i] = {10 * (i + 1), 50};
        lower->points[i] = {10 * (i + 1), 90};
    }
    upper->count = lower->count = 4;
    auto centres = [] {
        std::vector<std::vector<int32_t>> out;
        for (const std::vector<int32_t> &c : g_calls)
            out.push_back({(c[1] + c[3]) / 2, (c[2] + c[4]) / 2, c[5], c[6]});
        g_calls.clear();
        return out;
    };
    using Marks = std::vector<std::vector<int32_t>>;
    chDrawPointHandles(upper);
    EXPECT_EQ(centres(), (Marks{{10, 50, 0, 0}, {20, 50, 0, 0}, {30, 50, 0, 0}, {40, 50, 0, 0}}));
    chDrawPointHandlesPair(upper, lower);
    EXPECT_EQ(centres(), (Marks{{20, 50, 0, 0}, {20, 90, 0, 0}, {30, 50, 0, 0}, {30, 90, 0, 0}}));
    chDrawPointHandlesPair(upper, nullptr);
    EXPECT_EQ(centres().size(), 4u);
    const ChtPoint corners[4] = {{5, 6}, {80, 6}, {5, 20}, {80, 20}};
    chDrawFourHandles(corners);
    EXPECT_EQ(centres(), (Marks{{5, 6, CHT_KIND_SLICE, 0},
                                {80, 6, CHT_KIND_SLICE, 0},
                                {5, 20, CHT_KIND_SLICE, 0},
                                {80, 20, CHT_KIND_SLICE, 0}}));
    // A line's two ends, the start first.
    chDrawLineHandles({70, 8}, {12, 64});
    EXPECT_EQ(centres(), (Marks{{70, 8, 0, 0}, {12, 64, 0, 0}}));
    chFreePointList(upper);
    chFreePointList(lower);
}

// A series element drawn at once when selected, from the chart's walk.
class SelectedAtOnce : public ElementList {
  protected:
    void SetUp() override {
        ElementList::SetUp();
        ASSERT_EQ(chEnableSeries(chart, 0, false, nullptr), CHT_OK);
        ASSERT_NE(chSetSeriesPlotType(chart, 0, CHT_PLOT_BAR), nullptr);
        ASSERT_TRUE(chElementShown(Record(35, 0, -1)));
        chart->redraw_enable = 1;
        chart->device_description[3] = 7; // painted before
        chart->element_list.frame = {0, 0, 500, 375};
        chart->axes[1].scale.scale_maximum = 10; // the value axis has a scale
        chart->frame_flags = 0;
        // The plot has two bars of series 0.
        chWalkDrawers().plot_2d = [](ChtInstance *) -> int32_t {
            for (int16_t i = 0; i < 2; ++i) {
                ChtElementSpec s;
                s.kind = 35;
                s.item = i;
                s.bounds = {100 + 50 * i, 200, 130 + 50 * i, 300};
                if (const int32_t rc = chWalkElementWith(s, [] { return 0; }))
                    return rc;
            }
            return 0;
        };
        chRedrawHooks().style_of_object = [](ChtInstance *, uint8_t type, bool added) {
            g_calls.push_back({'S', type, added});
        };
    }
    static ChtElementRecord Record(uint8_t kind, int32_t object, int32_t item) {
        ChtElementRecord e = {};
        e.kind = kind;
        e.ref = object;
        e.item = item;
        return e;
    }
};

TEST_F(SelectedAtOnce, WhilePaintingTheNewElementGetsItsLaidOutBoundsFirst) {
    chWalkBegin(CHT_WALK_PAINT);
    chWalkState().clip = chart->element_list.frame;
    ChtObjectRecord *outer = chPushElement(); // the paint walk is inside an element
    chSetElementKind(20);
    chSetElementBounds({1, 2, 3, 4});
    ASSERT_EQ(chSelectSeries(0, -1, 0), 0);
    // Still painting, inside the same element.
    EXPECT_EQ(chWalkState().mode, CHT_WALK_PAINT);
    EXPECT_EQ(chTopElement(), outer);
    EXPECT_EQ(chTopElement()->kind, 20);
    EXPECT_EQ(chTopElement()->bounds.right, 3);
    chPopElement();
    chWalkEnd();
    ASSERT_EQ(chElementCount(), 1u);
    const ChtRect32 both = chElementAt(1)->bounds; // the two bars
    EXPECT_EQ(both.left, 100);
    EXPECT_EQ(both.right, 180);
    EXPECT_EQ(both.bottom, 300);
    const ChtRect32 &last = chart->last_selection;
    EXPECT_EQ(last.left, 100);
    EXPECT_EQ(last.right, 180);
    EXPECT_EQ(g_calls, (std::vector<std::vector<int32_t>>{{'P', 4, 0}}));
}

TEST_F(SelectedAtOnce, OnlyWhenTheChartAllowsItAndWasPainted) {
    struct Case {
        const char *what;
        uint8_t enable;
        uint16_t hold;
        uint8_t painted;
        bool drawn;
    };
    for (const Case &c : {Case{"allowed", 1, 0, 7, true}, Case{"not enabled", 0, 0, 7, false},
                          Case{"held", 1, 1, 7, false}, Case{"never painted", 1, 0, 0, false}}) {
        SCOPED_TRACE(c.what);
        chResetSelectionList();
        g_calls.clear();
        chart->last_selection = {};
        chart->redraw_enable = c.enable;
        chart->redraw_hold = c.hold;
        chart->device_description[3] = c.painted;
        ChtObjectRecord r = {};
        r.kind = 35;
        r.item = 1;
        r.bounds = {5, 6, 7, 8};
        ASSERT_EQ(chSelectElement(false, r), 0);
        // Outside a walk nothing is re-measured: the record's own bounds.
        EXPECT_EQ(chart->last_selection.right, c.drawn ? 7 : 0);
        EXPECT_EQ(g_calls.size(), c.drawn ? 4u : 0u); // a point is marked by four handles
    }
}

TEST_F(SelectedAtOnce, TheSelectionStyleIsWatchedWhenAsked) {
    chart->redraw_enable = 0;
    ChtObjectRecord r = {};
    r.kind = 21;
    ASSERT_EQ(chSelectElement(false, r), 0);
    EXPECT_TRUE(g_calls.empty()); // no watch
    chart->style_watch = 1;
    ASSERT_EQ(chSelectElement(false, r), 0); // already selected
    r.item = 2;
    ASSERT_EQ(chSelectElement(false, r), 0);
    chart->editing = 1;
    r.item = 3;
    ASSERT_EQ(chSelectElement(false, r), 0);
    EXPECT_EQ(g_calls, (std::vector<std::vector<int32_t>>{{'S', 32, 0}, {'S', 32, 1}}));
    EXPECT_EQ(chElementCount(), 3u);
}

} // namespace
