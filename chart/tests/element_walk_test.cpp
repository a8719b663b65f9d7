// The element walk: the record stack, the modes' hooks, hit testing, the
// top-level walk of a chart and stopping on the host's request.
#include <gtest/gtest.h>

#include <vector>

#include "chart/draw/element_walk.h"
#include "chart/layout/layout_pass.h"
#include "chart/tests/drawing_fixture.h"
#include "chart/tests/engine_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"

namespace {

constexpr uint8_t kTitleKind = 21; // hit-tested by its bounds
constexpr uint8_t kLineKind = 34;  // hit-tested by its pixels

class ElementWalk : public charttest::CurrentOwnDataChart {
  protected:
    void SetUp() override {
        CurrentOwnDataChart::SetUp();
        chWalkInit();
        chart->element_list.frame = {0, 0, 500, 375};
        chart->axes[1].scale.scale_maximum = 10; // the value axis has a scale
        chart->frame_flags = 0;
    }
    void TearDown() override {
        chWalkFree();
        CurrentOwnDataChart::TearDown();
    }
};

// A hit test of one point over a list of elements, each through the hooks.
const ChtObjectRecord *HitAmong(int32_t x, int32_t y, const std::vector<ChtElementSpec> &elements) {
    ChtWalkState &w = chWalkState();
    w.hit_x = x;
    w.hit_y = y;
    chWalkBegin(CHT_WALK_HIT);
    for (const ChtElementSpec &e : elements)
        chWalkElement(e, nullptr, nullptr);
    chWalkEnd();
    return chHitElement();
}

ChtElementSpec Box(ChtRect32 bounds, int32_t index = 0, uint8_t kind = kTitleKind) {
    ChtElementSpec s;
    s.kind = kind;
    s.index = index;
    s.bounds = bounds;
    s.bounds_test = 1;
    return s;
}

TEST_F(ElementWalk, APointOnTheEdgeOrThreeOutHitsFourOutMisses) {
    const ChtRect32 r = {100, 100, 140, 120};
    struct Case {
        int32_t x, y;
        bool hit;
    };
    const Case cases[] = {
        {100, 110, true}, {140, 110, true},  {120, 100, true}, {120, 120, true},  // edges
        {97, 110, true},  {143, 110, true},  {120, 97, true},  {120, 123, true},  // 3 out
        {96, 110, false}, {144, 110, false}, {120, 96, false}, {120, 124, false}, // 4 out
        {143, 123, true}, {144, 123, false},                                      // corners
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HitAmong(c.x, c.y, {Box(r)}) != nullptr, c.hit) << c.x << "," << c.y;
    }
    // A rectangle given the other way round is grown outward all the same.
    EXPECT_NE(HitAmong(143, 110, {Box({140, 120, 100, 100})}), nullptr);
    EXPECT_EQ(HitAmong(144, 110, {Box({140, 120, 100, 100})}), nullptr);
    EXPECT_NE(HitAmong(120, 110, {Box({140, 120, 100, 100})}), nullptr);
    EXPECT_EQ(chWalkState().best_distance, 1);
}

TEST_F(ElementWalk, EqualDistancesGoToTheLaterElement) {
    const ChtObjectRecord *hit = HitAmong(98, 110, {Box({100, 100, 140, 120}, 1), Box({100, 90, 130, 130}, 2)});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->index, 2);
    // A nearer earlier element keeps the hit.
    hit = HitAmong(99, 110, {Box({100, 100, 140, 120}, 1), Box({96, 100, 97, 130}, 2)});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->index, 1);
    EXPECT_EQ(chWalkState().best_distance, 1);
}

TEST_F(ElementWalk, UnselectableElementsAreNeverHit) {
    ChtElementSpec plot = Box({0, 0, 300, 300});
    plot.selectable = 0;
    EXPECT_EQ(HitAmong(50, 50, {plot}), nullptr);
    const ChtObjectRecord *hit = HitAmong(50, 50, {Box({40, 40, 60, 60}, 7), plot});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->index, 7);
}

// Draws a vertical line into the hit bitmap, dx device units right of the
// hit point.
int32_t DrawLineAt(void *dx) {
    const ChtWalkState &w = chWalkState();
    const int32_t x = w.hit_x + *static_cast<int32_t *>(dx);
    MoveToEx(w.memory_dc, x, w.hit_y - 10, nullptr);
    LineTo(w.memory_dc, x, w.hit_y + 10);
    return 0;
}

TEST_F(ElementWalk, ARectangleHitAtDistanceZeroCountsOneSoANearPixelWins) {
    ChtWalkState &w = chWalkState();
    EXPECT_EQ(GetROP2(w.memory_dc), R2_BLACK);
    w.hit_x = 50;
    w.hit_y = 50;
    chWalkBegin(CHT_WALK_HIT);
    chWalkElement(Box({40, 40, 60, 60}, 1), nullptr, nullptr);
    EXPECT_EQ(w.best_distance, 1);
    ChtElementSpec line = Box({51, 40, 51, 60}, 2, kLineKind);
    line.bounds_test = 0; // the kind decides: drawn into the bitmap
    int32_t dx = 1;
    chWalkElement(line, DrawLineAt, &dx);
    ASSERT_NE(chHitElement(), nullptr);
    EXPECT_EQ(chHitElement()->index, 2);
    EXPECT_EQ(w.best_distance, 1);
    // A line two pixels away no longer beats distance 1.
    line.index = 3;
    dx = 2;
    chWalkElement(line, DrawLineAt, &dx);
    EXPECT_EQ(chHitElement()->index, 2);
    // Right on the point: distance 0.
    line.index = 4;
    dx = 0;
    chWalkElement(line, DrawLineAt, &dx);
    EXPECT_EQ(chHitElement()->index, 4);
    EXPECT_EQ(w.best_distance, 0);
    chWalkEnd();
    EXPECT_EQ(w.mode, CHT_WALK_NONE);
}

TEST_F(ElementWalk, APixelTestedElementOutsideTheSquareIsNotHit) {
    ChtElementSpec line = Box({40, 40, 60, 60}, 2, kLineKind);
    line.bounds_test = 0;
    ChtWalkState &w = chWalkState();
    w.hit_x = 50;
    w.hit_y = 50;
    chWalkBegin(CHT_WALK_HIT);
    int32_t dx = 4;
    chWalkElement(line, DrawLineAt, &dx);
    EXPECT_EQ(chHitElement(), nullptr);
    chWalkEnd();
}

TEST_F(ElementWalk, TheStackHoldsNineNestedRecordsAndRefusesATenth) {
    chWalkBegin(CHT_WALK_PAINT);
    chWalkState().clip = {0, 0, 500, 375};
    std::vector<ChtObjectRecord *> pushed;
    for (int i = 1; i <= 9; ++i) {
        pushed.push_back(chPushElement());
        chSetElementKind(uint8_t(20 + i));
        EXPECT_EQ(chWalkEnter(), 1);
    }
    EXPECT_EQ(chWalkState().stack.count, 9);
    ChtObjectRecord *tenth = chPushElement();
    EXPECT_EQ(chWalkState().stack.count, 9);
    chSetElementKind(99);
    chSetElementBounds({1, 2, 3, 4});
    EXPECT_EQ(chWalkEnter(), 0);
    EXPECT_EQ(chWalkDraw(), 0);
    EXPECT_NE(tenth, pushed.back());
    EXPECT_EQ(pushed.back()->kind, 29); // the ninth is untouched
    EXPECT_EQ(chWalkState().error, CHT_ERR_WALK_TOO_DEEP);
    chPopElement(); // the refused push
    EXPECT_EQ(chWalkState().stack.count, 9);
    EXPECT_EQ(chTopElement()->kind, 29);
    for (int i = 0; i < 9; ++i)
        chPopElement();
    EXPECT_EQ(chWalkState().stack.count, 0);
    chPopElement(); // the base record stays
    EXPECT_EQ(chWalkState().stack.count, 0);
    chWalkEnd();
}

// An element group starts each mode on an empty stack whose base record
// has the frame's bounds and the defaults, whatever the group before left;
// a mode past the last is no mode; the end goes back to no mode.
TEST_F(ElementWalk, AnElementGroupStartsOnAnEmptyStackInItsMode) {
    const uint8_t modes[] = {CHT_WALK_NONE, CHT_WALK_HIT, CHT_WALK_PAINT, CHT_WALK_CONTAIN, CHT_WALK_OUTLINE, 7};
    for (const uint8_t mode : modes) {
        SCOPED_TRACE(int(mode));
        // Left over: a nested record and a changed base.
        chWalkState().stack.count = 2;
        chWalkState().stack.records[0].kind = 99;
        chWalkState().stack.records[0].selectable = 0;
        EXPECT_EQ(chBeginElementGroup(mode), CHT_OK);
        EXPECT_EQ(chWalkState().mode, mode < CHT_WALK_MODES ? mode : CHT_WALK_NONE);
        EXPECT_EQ(chWalkState().stack.count, 0);
        const ChtObjectRecord &base = chWalkState().stack.records[0];
        EXPECT_EQ(base.kind, 0);
        EXPECT_EQ(base.selectable, 1);
        EXPECT_EQ(base.bounds.right, 500);
        EXPECT_EQ(base.bounds.bottom, 375);
        // Outside a mode nothing is taken; painting and outlining take an
        // element in the area they cover.
        if (mode != CHT_WALK_HIT && mode != CHT_WALK_CONTAIN) {
            chWalkState().clip = {0, 0, 500, 375};
            chPushElement();
            chSetElementBounds({10, 10, 20, 20});
            EXPECT_EQ(chWalkEnter(), mode == CHT_WALK_PAINT || mode == CHT_WALK_OUTLINE ? 1 : 0);
            chPopElement();
        }
        EXPECT_EQ(chEndElementGroup(), CHT_OK);
        EXPECT_EQ(chWalkState().mode, CHT_WALK_NONE);
    }
}

// The paint walk takes an element whose bounds meet the area to repaint,
// touching edges included, and leaves one wholly outside it.
TEST_F(ElementWalk, PaintTakesElementsThatMeetTheAreaToRepaint) {
    struct Case {
        ChtRect32 bounds;
        int32_t taken;
    } cases[] = {
        {{10, 10, 20, 20}, 1},   // inside
        {{90, 90, 120, 120}, 1}, // across the corner
        {{100, 40, 130, 60}, 1}, // touching the right edge
        {{101, 40, 130, 60}, 0}, // beside it
        {{20, 20, 10, 10}, 1},   // given the wrong way round
        {{40, 101, 60, 130}, 0}, // below it
    };
    chBeginElementGroup(CHT_WALK_PAINT);
    chWalkState().clip = {0, 0, 100, 100};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bounds.left);
        chPushElement();
        chSetElementBounds(c.bounds);
        EXPECT_EQ(chWalkEnter(), c.taken);
        chPopElement();
    }
    chEndElementGroup();
}

TEST_F(ElementWalk, AReusedRecordIsPoppedOnlyWhenItsCountRunsOut) {
    chWalkBegin(CHT_WALK_PAINT);
    chPushElement()->reuse = 2;
    chPopElement();
    chPopElement();
    EXPECT_EQ(chWalkState().stack.count, 1);
    chPopElement();
    EXPECT_EQ(chWalkState().stack.count, 0);
    chWalkEnd();
}

int32_t NestTen(ChtInstance *) {
    for (int i = 0; i < 10; ++i) {
        chPushElement();
        chSetElementBounds({0, 0, 10, 10});
        chWalkEnter();
    }
    for (int i = 0; i < 10; ++i)
        chPopElement();
    return 0;
}

TEST_F(ElementWalk, NestingTooDeepStopsTheWalkWithAnError) {
    chWalkDrawers().plot_2d = NestTen;
    EXPECT_EQ(chPaintElements(chart, {0, 0, 500, 375}), CHT_ERR_WALK_TOO_DEEP);
    EXPECT_EQ(chart->layout_state & CHT_LAYOUT_FAILED, CHT_LAYOUT_FAILED);
}

// Which of the chart's objects a walk reached.
std::vector<char> g_walked;
int32_t Plot(ChtInstance *) {
    g_walked.push_back('p');
    return 0;
}
int32_t Title(ChtInstance *, const ChtRect32 &, uint16_t, uint8_t) {
    g_walked.push_back('t');
    return 0;
}
int32_t Note(ChtInstance *, const ChtRect32 &, uint16_t, uint8_t) {
    g_walked.push_back('n');
    return 0;
}
int32_t Legend(ChtInstance *, const ChtRect32 &, uint16_t, uint8_t, uint8_t) {
    g_walked.push_back('l');
    return 0;
}

TEST_F(ElementWalk, HiddenTitleNoteAndLegendLeaveOnlyThePlot) {
    ChtWalkDrawers &d = chWalkDrawers();
    d.plot_2d = Plot;
    d.title = Title;
    d.note = Note;
    d.legend = Legend;
    g_walked.clear();
    EXPECT_EQ(chPaintElements(chart, {0, 0, 500, 375}), 0);
    EXPECT_EQ(g_walked, std::vector<char>{'p'});
    chart->frame_flags = 0x02 | 0x04; // title and note shown
    g_walked.clear();
    EXPECT_EQ(chPaintElements(chart, {0, 0, 500, 375}), 0);
    EXPECT_EQ(g_walked, (std::vector<char>{'p', 'n', 't'}));
    // The plot is outside the clip: not entered, its contents not walked.
    g_walked.clear();
    chart->plot_rect = {1000, 1000, 1000, 1000};
    EXPECT_EQ(chPaintElements(chart, {400, 300, 500, 375}), 0);
    EXPECT_EQ(g_walked, (std::vector<char>{'n', 't'}));
}

TEST_F(ElementWalk, AValueAxisWithoutScaleOrAFailedLayoutWalksNothing) {
    chWalkDrawers().plot_2d = Plot;
    g_walked.clear();
    chart->layout_state = CHT_LAYOUT_FAILED;
    EXPECT_EQ(chPaintElements(chart, {0, 0, 500, 375}), 0);
    chart->layout_state = 0;
    chart->axes[1].scale.scale_maximum = 0;
    EXPECT_EQ(chPaintElements(chart, {0, 0, 500, 375}), CHT_ERR_GENERIC);
    EXPECT_TRUE(g_walked.empty());
    chart->kind = CHT_KIND_PIE; // pies have no value axis
    chWalkDrawers().pies = [](ChtInstance *, uint8_t parts, int32_t pie, int32_t slice) -> int32_t {
        EXPECT_EQ(parts, 255);
        EXPECT_EQ(pie, -1);
        EXPECT_EQ(slice, -1);
        g_walked.push_back('q');
        return 0;
    };
    EXPECT_EQ(chPaintElements(chart, {0, 0, 500, 375}), 0);
    EXPECT_EQ(g_walked, std::vector<char>{'q'});
}

// A plot of five items that polls the host between them.
int g_items = 0;
int g_polls = 0;
int32_t FiveItems(ChtInstance *chart) {
    for (int i = 0; i < 5; ++i) {
        ChtElementSpec s;
        s.kind = 47;
        s.bounds = {10 * i, 0, 10 * i + 5, 5};
        chWalkElementWith(s, [] {
            ++g_items;
            return 0;
        });
        if (const int32_t stop = chWalkPoll(chart))
            return stop;
    }
    return 0;
}
int32_t AbortOnThird(uintptr_t) { return ++g_polls >= 3 ? 1 : 0; }

TEST_F(ElementWalk, TheHostsStopPassesThroughWithoutMarkingTheLayout) {
    chWalkDrawers().plot_2d = FiveItems;
    chWalkDrawers().title = Title;
    chart->frame_flags = 0x02;
    chart->abort_check = AbortOnThird;
    g_items = g_polls = 0;
    g_walked.clear();
    EXPECT_EQ(chPaintElements(chart, {0, 0, 500, 375}), CHT_ERR_STOPPED);
    EXPECT_EQ(g_items, 3);
    EXPECT_TRUE(g_walked.empty()); // the title is not walked after a stop
    EXPECT_EQ(chart->layout_state, 0);
    EXPECT_EQ(chWalkState().mode, CHT_WALK_NONE);
    EXPECT_EQ(chDrawState().painting, false);
    chart->abort_check = nullptr;
    g_items = 0;
    EXPECT_EQ(chPaintElements(chart, {0, 0, 500, 375}), 0);
    EXPECT_EQ(g_items, 5);
}

TEST_F(ElementWalk, OutlineStoresBoundsWithoutDrawing) {
    ChtObjectRecord selected = {};
    selected.kind = kTitleKind;
    selected.bounds = {1, 1, 2, 2};
    ASSERT_EQ(chSelectElement(false, selected), 0);
    ASSERT_EQ(chElementCount(), 1u);
    chWalkDrawers().plot_2d = [](ChtInstance *) -> int32_t {
        ChtElementSpec s;
        s.kind = kTitleKind;
        s.bounds = {20, 30, 120, 60};
        s.second = {5, 6, 7, 8};
        return chWalkElementWith(s, [] {
            ++g_items;
            return 0;
        });
    };
    g_items = 0;
    EXPECT_EQ(chOutlineElements(chart, {0, 0, 500, 375}), 0);
    EXPECT_EQ(g_items, 0);
    const ChtElementRecord *e = chElementAt(1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->bounds.left, 20);
    EXPECT_EQ(e->bounds.bottom, 60);
    EXPECT_EQ(e->anchor.right, 7);
    // Painting draws it, and stores the bounds as well.
    EXPECT_EQ(chPaintElements(chart, {0, 0, 500, 375}), 0);
    EXPECT_EQ(g_items, 1);
}

TEST_F(ElementWalk, DrawersMayBeLvaluesConstOrNot) {
    chWalkDrawers().plot_2d = [](ChtInstance *) -> int32_t {
        ChtElementSpec s;
        s.kind = kTitleKind;
        s.bounds = {20, 30, 120, 60};
        int calls = 0;
        auto counting = [&calls] { return ++calls, 0; };
        const auto fixed = [] { return ++g_items, 0; };
        if (const int32_t rc = chWalkElementWith(s, counting))
            return rc;
        if (const int32_t rc = chWalkElementWith(s, fixed))
            return rc;
        g_items += 10 * calls;
        return 0;
    };
    g_items = 0;
    EXPECT_EQ(chPaintElements(chart, {0, 0, 500, 375}), 0);
    EXPECT_EQ(g_items, 11);
}

TEST_F(ElementWalk, TheContainmentModeTestsBothCorners) {
    chWalkBegin(CHT_WALK_CONTAIN);
    chWalkState().rect = {0, 0, 100, 100};
    chPushElement();
    chSetElementBounds({10, 10, 100, 100});
    EXPECT_EQ(chWalkEnter(), 0); // mode 3 looks at nothing
    EXPECT_EQ(chWalkLeave(), 1);
    chSetElementBounds({10, 10, 101, 100});
    EXPECT_EQ(chWalkLeave(), 0);
    chPopElement();
    chWalkEnd();
}

// Hit tests of elements drawn through the module's drawing context.
class DrawnHits : public charttest::ChartOnMemoryDc {
  protected:
    void SetUp() override {
        ChartOnMemoryDc::SetUp();
        chWalkInit();
        chart->element_list.frame = {0, 0, kWidth, kHeight};
        chart->plot_rect = {0, 0, 32767, 32767};
        chart->axes[1].scale.scale_maximum = 10;
        chart->frame_flags = 0;
    }
    void TearDown() override {
        chWalkFree();
        ChartOnMemoryDc::TearDown();
    }
};

int32_t g_line_x = 0;
int32_t VerticalLine(ChtInstance *chart) {
    ChtElementSpec s;
    s.kind = kLineKind;
    s.bounds = {g_line_x, 50, g_line_x, 150};
    return chWalkElementWith(s, [chart] {
        chDrawLine(g_line_x, 50, g_line_x, 150, chart->styles.plot_edge);
        return 0;
    });
}

TEST_F(DrawnHits, ALineIsHitByItsPixelsAndTheChartsContextComesBack) {
    chWalkDrawers().plot_2d = VerticalLine;
    struct Case {
        int32_t line_x;
        int32_t distance; // -1: no hit
    };
    const Case cases[] = {{100, 0}, {102, 2}, {97, 3}, {104, -1}};
    for (const Case &c : cases) {
        g_line_x = c.line_x;
        EXPECT_EQ(chHitTestElements(chart, 100, 100), 0);
        const ChtObjectRecord *hit = chHitElement();
        if (c.distance < 0) {
            EXPECT_EQ(hit, nullptr) << c.line_x;
        } else {
            ASSERT_NE(hit, nullptr) << c.line_x;
            EXPECT_EQ(hit->kind, kLineKind);
            EXPECT_EQ(chWalkState().best_distance, c.distance) << c.line_x;
            // The plot area's record lies below it on the copied stack.
            EXPECT_EQ(chBestHitStack()->count, 2);
            EXPECT_EQ(chBestHitStack()->records[1].kind, CHT_KIND_PLOT_AREA);
        }
        EXPECT_EQ(WGLGetNativeContext(context), dc);
    }
    // A context without a DC (between paints) is left without one.
    WGLSetNativeContext(context, HDC());
    g_line_x = 100;
    EXPECT_EQ(chHitTestElements(chart, 100, 100), 0);
    EXPECT_NE(chHitElement(), nullptr);
    EXPECT_FALSE(WGLGetNativeContext(context));
    WGLSSetNativeContext(context, dc);
    // Painting draws the line on the chart's own DC; with the debug
    // outline every drawn element's bounds are outlined too.
    g_line_x = 100;
    testkit::DcJournal journal;
    EXPECT_EQ(chPaintElements(chart, {0, 0, kWidth, kHeight}), 0);
    EXPECT_NE(GetPixel(dc, 100, 100) & 0xFFFFFF, GetPixel(dc, 300, 100) & 0xFFFFFF);
    const size_t plain = journal.Entries().size();
    EXPECT_GT(plain, 0u);
    journal.Clear();
    chWalkState().debug_outline = true;
    EXPECT_EQ(chPaintElements(chart, {0, 0, kWidth, kHeight}), 0);
    EXPECT_EQ(journal.Count(KstJournalKind::Rectangle), 2u); // the plot area and the line
    chWalkState().debug_outline = false;
}

} // namespace
