// Pies drawn on a memory DC through the element walk: a flat pie's top faces
// and labels, the radial faces of 3D pies with and without an exploded
// slice, a doughnut's inner rim, a slice over twelve o'clock in two portions,
// a slice without fill, running out of memory and the host's stop. The
// golden pictures are rewritten with KESTRANE_UPDATE_GOLDENS=1 (see
// tests/data/README.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include "chart/draw/element_list.h"
#include "chart/draw/object_select.h"
#include "chart/style/element_styles.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/pie_draw.h"
#include "chart/draw/text_boxes.h"
#include "chart/draw/series_points.h"
#include "chart/layout/pie_labels.h"
#include "chart/layout/pie_layout.h"
#include "chart/layout/series_records.h"
#include "chart/tests/pie_fixture.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/golden.h"
#include "zglo11/zglo11_elements.h"

namespace {

const std::string kData = KESTRANE_CHART_TEST_DATA;

std::vector<ChtSlicePortion> g_events;
std::vector<std::pair<uint8_t, ChtRect32>> g_handles;
bool SameBox(const ChtRect32 &a, const ChtRect32 &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
void Collect(const ChtSlicePortion &portion) { g_events.push_back(portion); }

int32_t StopAlways(uintptr_t) { return 1; }

class PieDrawing : public charttest::PieChart {
  protected:
    void SetUp() override {
        PieChart::SetUp();
        g_events.clear();
        chSetSlicePortionHook(&Collect);
        PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    }
    void TearDown() override {
        chSetSlicePortionHook(nullptr);
        if (chWalkState().mode)
            chWalkEnd();
        PieChart::TearDown();
    }
    // The sample data's first series with its category names.
    void SampleData() {
        Series(0, {20, 30, 25});
        const char *names[] = {"1st Qtr", "2nd Qtr", "3rd Qtr"};
        for (uint32_t i = 0; i < 3; ++i)
            chSheetSetCellText(chart->data_sheet, 233, i + 1, names[i], 1);
    }
    int32_t LayOutAndPaint(uint8_t parts = CHT_PIE_PART_ALL) {
        const int32_t rc = chLayoutPies(chart);
        if (rc)
            return rc;
        chWalkBegin(CHT_WALK_PAINT);
        chWalkState().clip = {-100000, -100000, 100000, 100000};
        chDrawState().painting = true;
        const int32_t result = chDrawPies(chart, parts, -1, -1);
        chDrawState().painting = false;
        chWalkEnd();
        return result;
    }
    void ThreeD() { chart->option_word |= CHT_OPTION_3D; }
    std::vector<ChtSlicePortion> Events(uint8_t kind) const {
        std::vector<ChtSlicePortion> out;
        for (const ChtSlicePortion &e : g_events)
            if (e.event == kind)
                out.push_back(e);
        return out;
    }
    // A fill style without fill for point `point` of series 0.
    void NoFill(uint32_t point) {
        uint16_t id = CHT_STYLE_FILL;
        WSMSElemSet(pool, &id, CHT_ELEM_FILL_PATTERN, 0, 1);
        auto *r = static_cast<ChtLabelRecord *>(chArrayAppend(&chart->labels_b));
        ASSERT_NE(r, nullptr);
        *r = {point, 0, id};
    }
    // Whether a radial face is expected at each visible edge.
    static bool StartVisible(int32_t a) { return a % 3600 > 1800; }
    static bool EndVisible(int32_t e) { return e % 3600 > 0 && e % 3600 < 1800; }
};

TEST_F(PieDrawing, AFlatPieDrawsTopFacesAndLabelsOnly) {
    SampleData();
    chart->pie_label_flags = CHT_PIE_LABEL_TEXT | CHT_PIE_LABEL_PERCENT;
    testkit::DcJournal journal;
    ASSERT_EQ(LayOutAndPaint(), 0);
    EXPECT_TRUE(Events(CHT_PIE_EVENT_FACE).empty());
    EXPECT_TRUE(Events(CHT_PIE_EVENT_INNER_RIM).empty());
    ASSERT_EQ(Events(CHT_PIE_EVENT_PORTION).size(), 3u);
    // Only the three top faces as polygons, no rim band, face or depth edge
    // as lines; and the labels.
    size_t polygons = 0;
    for (const KstJournalEntry &e : journal.Entries(dc)) {
        EXPECT_NE(e.kind, KstJournalKind::Line);
        EXPECT_NE(e.kind, KstJournalKind::Polyline);
        if (e.kind == KstJournalKind::Polygon) {
            ++polygons;
            EXPECT_GT(e.points.size(), 40u); // the centre and an arc of whole degrees
        }
    }
    EXPECT_GE(polygons, 3u);
    EXPECT_LE(polygons, 6u); // filled, then outlined
    const std::vector<std::string> texts = journal.Texts();
    for (const char *label : {"1st Qtr", "2nd Qtr", "3rd Qtr", "40.0%"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
    EXPECT_TRUE(testkit::MatchesGolden(dc, kData + "/flat_pie_500x375.png", {16, 40}));
}

TEST_F(PieDrawing, RadialFacesShowOnlyWhenASliceStandsOut) {
    Series(0, {20, 30, 25, 15, 10});
    ThreeD();
    ASSERT_EQ(LayOutAndPaint(CHT_PIE_PART_SLICES), 0);
    EXPECT_TRUE(Events(CHT_PIE_EVENT_FACE).empty());
    for (const ChtSlicePortion &p : Events(CHT_PIE_EVENT_PORTION))
        EXPECT_EQ(p.flags & 0x11, 0x11u) << p.slice;
    // One exploded slice: every visible radial face appears.
    g_events.clear();
    ASSERT_EQ(chSetSliceExplosion(chPieSetOf(chart), 0, 1, 20), 0);
    PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    ASSERT_EQ(LayOutAndPaint(CHT_PIE_PART_SLICES), 0);
    size_t expected = 0;
    for (const ChtSlicePortion &p : Events(CHT_PIE_EVENT_PORTION)) {
        expected += StartVisible(p.start) ? 1 : 0;
        expected += EndVisible(p.start + p.sweep) ? 1 : 0;
    }
    EXPECT_GT(expected, 0u);
    EXPECT_EQ(Events(CHT_PIE_EVENT_FACE).size(), expected);
    EXPECT_TRUE(testkit::MatchesGolden(dc, kData + "/exploded_pie_3d_500x375.png", {16, 40}));
}

TEST_F(PieDrawing, ADoughnutDrawsItsInnerRimBeforeEachSlicesFaces) {
    Series(0, {20, 30, 25, 15});
    chart->variant = 43;
    ThreeD();
    ASSERT_EQ(chGetPieSet(chart), 0);
    ASSERT_EQ(chSetSliceExplosion(chPieSetOf(chart), 0, 0, 10), 0);
    ASSERT_EQ(LayOutAndPaint(CHT_PIE_PART_SLICES), 0);
    ASSERT_FALSE(Events(CHT_PIE_EVENT_FACE).empty());
    int32_t current = -1;
    bool rim_seen = false;
    for (const ChtSlicePortion &e : g_events) {
        if (e.event == CHT_PIE_EVENT_PORTION) {
            current = e.slice;
            rim_seen = false;
        } else if (e.event == CHT_PIE_EVENT_INNER_RIM) {
            EXPECT_EQ(e.slice, current);
            rim_seen = true;
        } else {
            EXPECT_TRUE(rim_seen) << "face of slice " << e.slice << " before its inner rim";
        }
    }
    EXPECT_EQ(Events(CHT_PIE_EVENT_INNER_RIM).size(), Events(CHT_PIE_EVENT_PORTION).size());
}

TEST_F(PieDrawing, ASliceOverTwelveOClockIsDrawnInTwoPortions) {
    Series(0, {260, 100});
    ThreeD();
    ASSERT_EQ(chGetPieSet(chart), 0);
    chPieSetOf(chart)->start_angle = 200;
    ASSERT_EQ(LayOutAndPaint(CHT_PIE_PART_SLICES), 0);
    std::vector<ChtSlicePortion> first;
    for (const ChtSlicePortion &p : Events(CHT_PIE_EVENT_PORTION))
        if (p.slice == 0)
            first.push_back(p);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].start, 2000);
    EXPECT_EQ(first[0].start + first[0].sweep, 3600);
    EXPECT_EQ(first[0].flags & 0x70, 0x70u);
    EXPECT_EQ(first[1].start, 3600);
    EXPECT_EQ(first[1].start + first[1].sweep, 4600);
    EXPECT_EQ(first[1].flags & 0x107, 0x107u);
    // Drawn before the other slice.
    EXPECT_EQ(Events(CHT_PIE_EVENT_PORTION).back().slice, 1);
}

TEST_F(PieDrawing, ASliceDrawnInTwoPiecesShowsNoSeamAtTwelveOClock) {
    for (int32_t variant : {13, 41}) { // a pie and a doughnut
        SCOPED_TRACE(variant);
        chart->variant = variant;
        Series(0, {260, 100}); // slice 0 from 200 to 100 degrees
        ASSERT_EQ(chGetPieSet(chart), 0);
        chPieSetOf(chart)->start_angle = 200;
        testkit::DcJournal journal;
        ASSERT_EQ(LayOutAndPaint(CHT_PIE_PART_SLICES), 0);
        const ChtPieRecord &r = chPieSetOf(chart)->records[0];
        const int32_t cx = chPieDevice(r.cell.left + r.centre_x, 96), cy = chPieDevice(r.cell.top + r.centre_y, 96);
        // The outlines: every edge of an outlined polygon, every piece of a
        // polyline. None runs up from the centre (or the hole) to the top.
        size_t open = 0, seams = 0, edges = 0;
        for (const KstJournalEntry &e : journal.Entries(dc)) {
            const bool polygon = e.kind == KstJournalKind::Polygon && e.pen_style != PS_NULL && e.pen_style != -1;
            if (!polygon && e.kind != KstJournalKind::Polyline)
                continue;
            open += e.kind == KstJournalKind::Polyline ? 1 : 0;
            const size_t n = e.points.size();
            for (size_t i = 0; i + 1 < n + (polygon ? 1 : 0); ++i) {
                const POINT a = e.points[i], b = e.points[(i + 1) % n];
                ++edges;
                if (std::abs(a.x - cx) <= 1 && std::abs(b.x - cx) <= 1 && std::abs(a.y - b.y) > 3 &&
                    std::max(a.y, b.y) <= cy)
                    ++seams;
            }
        }
        EXPECT_GT(edges, 0u);
        EXPECT_EQ(open, 2u); // the two pieces, each open at twelve o'clock
        EXPECT_EQ(seams, 0u);
        chFreePieSet(chart);
        PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    }
}

TEST_F(PieDrawing, EverySliceIsDrawnWhateverTheStartAndDirection) {
    Series(0, {20, 30, 25, 15, 10, 40});
    ThreeD();
    ASSERT_EQ(chGetPieSet(chart), 0);
    ChtPieSet *set = chPieSetOf(chart);
    for (bool ccw : {false, true})
        for (int32_t start : {0, 45, 90, 200, 300, 359}) {
            SCOPED_TRACE(std::to_string(start) + (ccw ? " counterclockwise" : ""));
            set->start_angle = start;
            set->flags = ccw ? (set->flags | CHT_PIE_COUNTERCLOCKWISE) : (set->flags & ~CHT_PIE_COUNTERCLOCKWISE);
            g_events.clear();
            ASSERT_EQ(LayOutAndPaint(CHT_PIE_PART_SLICES), 0);
            // Each slice once, the one over twelve o'clock possibly in two
            // portions; the portions together cover the whole circle.
            int32_t count[6] = {}, swept = 0;
            for (const ChtSlicePortion &p : Events(CHT_PIE_EVENT_PORTION)) {
                ASSERT_LT(p.slice, 6);
                ++count[p.slice];
                swept += p.sweep;
            }
            for (int32_t k = 0; k < 6; ++k) {
                EXPECT_GE(count[k], 1) << k;
                EXPECT_LE(count[k], 2) << k;
            }
            EXPECT_EQ(swept, 3600);
        }
}

TEST_F(PieDrawing, ASliceWithoutFillLetsItsNeighboursFacesShow) {
    Series(0, {25, 25, 25, 25});
    ThreeD();
    NoFill(1); // 90 to 180 degrees
    ASSERT_EQ(LayOutAndPaint(CHT_PIE_PART_SLICES), 0);
    // No slice stands out, yet the faces shared with slice 1 are drawn
    // where they can be seen: slice 0's end face at 90 degrees.
    const std::vector<ChtSlicePortion> faces = Events(CHT_PIE_EVENT_FACE);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].slice, 0);
    EXPECT_EQ(faces[0].start, 900);
    for (const ChtSlicePortion &p : Events(CHT_PIE_EVENT_PORTION))
        if (p.slice == 3) {
            EXPECT_EQ(p.flags & 0x11, 0x11u);
        }
}

TEST_F(PieDrawing, TheSelectedSliceIsDrawnAsItsHandles) {
    Series(0, {20, 30, 25});
    chart->pie_label_flags = CHT_PIE_LABEL_TEXT;
    ASSERT_EQ(chLayoutPies(chart), 0);
    g_handles.clear();
    chRedrawHooks().handle = [](const ChtRect32 &box, uint8_t kind, int32_t) { g_handles.push_back({kind, box}); };
    chart->element_list.redraw_busy = 1;
    testkit::DcJournal journal;
    chWalkBegin(CHT_WALK_PAINT);
    chWalkState().clip = {-100000, -100000, 100000, 100000};
    EXPECT_EQ(chDrawPies(chart, CHT_PIE_PART_SLICES | CHT_PIE_PART_TEXT, 0, 1), 0);
    chWalkEnd();
    chart->element_list.redraw_busy = 0;
    chRedrawHooks().handle = nullptr;
    // Four handles on slice 1 (centre, edges, middle), four corners of its
    // text label; no slice or text drawn.
    size_t slice = 0, text = 0;
    for (const auto &h : g_handles) {
        slice += h.first == CHT_KIND_SLICE ? 1 : 0;
        text += h.first == CHT_KIND_SLICE_TEXT ? 1 : 0;
    }
    EXPECT_EQ(slice, 4u);
    EXPECT_EQ(text, 4u);
    EXPECT_EQ(journal.Count(KstJournalKind::Polygon), 0u);
    EXPECT_TRUE(journal.Texts().empty());
}

TEST_F(PieDrawing, LeaderLinesTakeTheTextColourOfTheirLabels) {
    Series(0, {40, 1, 1, 1, 1, 1, 1, 54}); // six small slices whose labels are pushed apart
    chart->pie_label_flags = CHT_PIE_LABEL_TEXT;
    ASSERT_EQ(chGetPieSet(chart), 0);
    ChtPieSet *set = chPieSetOf(chart);
    uint16_t id = set->label_styles[0];
    WSMSElemSet(pool, &id, 14, 5, 1); // text colour 5
    set->label_styles[0] = id;
    testkit::DcJournal journal;
    ASSERT_EQ(LayOutAndPaint(CHT_PIE_PART_TEXT), 0);
    std::vector<COLORREF> texts, lines;
    for (const KstJournalEntry &e : journal.Entries(dc)) {
        if (e.kind == KstJournalKind::Text)
            texts.push_back(e.color);
        else if (e.kind == KstJournalKind::Line || e.kind == KstJournalKind::Polyline)
            lines.push_back(e.color);
    }
    ASSERT_FALSE(texts.empty());
    ASSERT_FALSE(lines.empty()); // some leader was drawn
    EXPECT_NE(texts[0], RGB(0, 0, 0));
    for (COLORREF c : lines)
        EXPECT_EQ(c, texts[0]);
}

// The gradient frame in force when each slice portion is drawn.
struct FrameSeen {
    int16_t slice;
    bool set;
    WGLRect frame;
};
std::vector<FrameSeen> g_frames;
WGLContext *g_context = nullptr;

TEST_F(PieDrawing, AWideGradientSliceGetsItsOwnBoundsAsTheGradientFrame) {
    Series(0, {60, 40}); // 0 to 216 degrees over six o'clock, then 216 to 360
    ThreeD();
    for (uint32_t point : {0u, 1u}) {
        uint16_t id = CHT_STYLE_FILL;
        WSMSElemSet(pool, &id, CHT_ELEM_FILL_PATTERN, 64, 1); // a vertical gradient
        auto *l = static_cast<ChtLabelRecord *>(chArrayAppend(&chart->labels_b));
        ASSERT_NE(l, nullptr);
        *l = {point, 0, id};
    }
    g_frames.clear();
    g_context = context;
    chSetSlicePortionHook([](const ChtSlicePortion &e) {
        if (e.event == CHT_PIE_EVENT_PORTION)
            g_frames.push_back({e.slice, g_context->gradient_frame_set != 0, g_context->gradient_frame});
    });
    ASSERT_EQ(LayOutAndPaint(CHT_PIE_PART_SLICES), 0);
    const ChtPieRecord &r = chPieSetOf(chart)->records[0];
    const int32_t rx = chPieDevice(r.radius_x, 96), ry = chPieDevice(r.radius_y, 96);
    const int32_t depth = chPieDevice(r.depth, 96);
    ASSERT_GT(depth, 0);
    ASSERT_EQ(g_frames.size(), 2u);
    for (const FrameSeen &f : g_frames) {
        SCOPED_TRACE(f.slice);
        if (f.slice == 1) {
            EXPECT_FALSE(f.set); // narrower than 180 degrees: the whole drawing's
            continue;
        }
        ASSERT_TRUE(f.set);
        // From the left end of the arc at 216 degrees to the right edge, top
        // to bottom of the ellipse and down by the depth.
        EXPECT_NEAR(f.frame.right - f.frame.left, rx + rx * std::sin(36 * 3.14159265 / 180), 2);
        EXPECT_NEAR(f.frame.bottom - f.frame.top, 2 * ry + depth, 2);
    }
    EXPECT_FALSE(context->gradient_frame_set); // cleared after the slice
}

// One selected pie element drawn again by the element list: only its own
// part of its own pie is marked, and nothing is painted over the chart.
TEST_F(PieDrawing, ARedrawnPieElementMarksOnlyItsOwnPart) {
    SampleData();
    Series(1, {5, 5});
    chart->variant = 14; // two pies
    chart->pie_label_flags = CHT_PIE_LABEL_TEXT | CHT_PIE_LABEL_VALUE | CHT_PIE_LABEL_PERCENT;
    ASSERT_EQ(chGetPieSet(chart), 0);
    chPieSetOf(chart)->flags |= CHT_PIE_TITLES;
    ASSERT_EQ(chLayoutPies(chart), 0);
    chInstallPieDrawers();
    static int store; // pie elements are shown once the chart has its text store
    chart->text_store = &store;
    chRedrawHooks().handle = [](const ChtRect32 &box, uint8_t kind, int32_t) { g_handles.push_back({kind, box}); };
    struct Case {
        uint8_t kind;
        int32_t pie;
        int16_t item;
        size_t handles;              // all of the element's kind
        std::vector<int16_t> slices; // whose portions were looked at
    } cases[] = {
        {CHT_KIND_SLICE, 0, 1, 4, {1}},         {CHT_KIND_SLICE, 1, 0, 4, {0}},
        {CHT_KIND_SLICE, 0, -1, 12, {0, 1, 2}}, // the whole series
        {CHT_KIND_SLICE, 0xFF, 1, 8, {1, 1}},   // object byte 255: that slice of every pie
        {CHT_KIND_SLICE, 1, 2, 0, {}},          // pie 1 has no slice 2: nothing
        {CHT_KIND_SLICE_LABELS, 0, 2, 4, {}},   {CHT_KIND_SLICE_VALUE, 0, 0, 4, {}},
        {CHT_KIND_SLICE_PERCENT, 1, -1, 8, {}}, {CHT_KIND_PIE_TITLE, 1, 0, 4, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " pie " + std::to_string(c.pie) + " item " +
                     std::to_string(c.item));
        chResetSelectionList();
        ChtObjectRecord record = {};
        record.kind = c.kind;
        record.index = c.pie;
        record.item = c.item;
        record.bounds = {1, 2, 3, 4};
        ASSERT_EQ(chSelectElement(false, record), 0);
        ASSERT_EQ(chElementCount(), 1u);
        g_handles.clear();
        g_events.clear();
        testkit::DcJournal journal;
        chWalkBegin(CHT_WALK_PAINT);
        chWalkState().clip = {-100000, -100000, 100000, 100000};
        EXPECT_EQ(chRedrawElement(1), 0);
        chWalkEnd();
        EXPECT_EQ(g_handles.size(), c.handles);
        for (const auto &h : g_handles)
            EXPECT_EQ(h.first, c.kind);
        std::vector<int16_t> slices;
        for (const ChtSlicePortion &p : Events(CHT_PIE_EVENT_PORTION))
            slices.push_back(p.slice);
        std::sort(slices.begin(), slices.end());
        EXPECT_EQ(slices, c.slices);
        EXPECT_TRUE(journal.Entries(dc).empty());
    }
    chResetSelectionList();
    chart->text_store = nullptr;
    chRedrawHooks().handle = nullptr;
}

// A hit test over the selected slice: its centre handle, where every slice
// meets, finds the slice itself with the handle registered once more.
TEST_F(PieDrawing, TheCentreHandleOfTheSelectedSliceFindsTheSlice) {
    Series(0, {20, 30, 25});
    ASSERT_EQ(chLayoutPies(chart), 0);
    const ChtPieRecord &r = chPieSetOf(chart)->records[0];
    const int32_t cx = chPieDevice(r.cell.left + r.centre_x, 96), cy = chPieDevice(r.cell.top + r.centre_y, 96);
    const ChtRect32 centre = chHandleBox(cx, cy, 1, 1);
    chRedrawHooks().handle = [](const ChtRect32 &box, uint8_t kind, int32_t) { g_handles.push_back({kind, box}); };
    chart->element_list.redraw_busy = 1;
    struct Case {
        int32_t x, y;
        bool slice_found;
    } cases[] = {
        {cx, cy, true}, {centre.right, centre.bottom, true}, {cx, cy + chPieDevice(r.radius_y, 96) / 2, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        g_handles.clear();
        chWalkInit(); // the hit bitmap made before the point is set
        chWalkState().hit_x = c.x;
        chWalkState().hit_y = c.y;
        chWalkBegin(CHT_WALK_HIT);
        EXPECT_EQ(chDrawPies(chart, CHT_PIE_PART_SLICES, 0, 1), 0);
        chWalkEnd();
        const ChtObjectRecord *hit = chHitElement();
        if (c.slice_found) {
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->kind, CHT_KIND_SLICE);
            EXPECT_EQ(hit->item, 1);
            // Four handles, then the centre's once more after the slice.
            ASSERT_EQ(g_handles.size(), 5u);
            EXPECT_TRUE(SameBox(g_handles[0].second, centre));
            EXPECT_TRUE(SameBox(g_handles[4].second, centre));
        } else {
            EXPECT_TRUE(hit == nullptr || hit->kind != CHT_KIND_SLICE);
            EXPECT_EQ(g_handles.size(), 4u);
        }
    }
    // Painting the selection never draws the slice.
    testkit::DcJournal journal;
    chWalkBegin(CHT_WALK_PAINT);
    chWalkState().clip = {-100000, -100000, 100000, 100000};
    EXPECT_EQ(chDrawPies(chart, CHT_PIE_PART_SLICES, 0, 1), 0);
    chWalkEnd();
    EXPECT_EQ(journal.Count(KstJournalKind::Polygon), 0u);
    chart->element_list.redraw_busy = 0;
    chRedrawHooks().handle = nullptr;
}

TEST_F(PieDrawing, ASelectedSliceInTwoPiecesIsMarkedOnceAtItsOwnAngles) {
    Series(0, {260, 100}); // slice 0 from 200 to 100 degrees, painted in two pieces
    ThreeD();
    ASSERT_EQ(chGetPieSet(chart), 0);
    chPieSetOf(chart)->start_angle = 200;
    ASSERT_EQ(chLayoutPies(chart), 0);
    const ChtPieRecord &r = chPieSetOf(chart)->records[0];
    const int32_t cx = chPieDevice(r.cell.left + r.centre_x, 96), cy = chPieDevice(r.cell.top + r.centre_y, 96);
    const int32_t rx = chPieDevice(r.radius_x, 96), ry = chPieDevice(r.radius_y, 96);
    chRedrawHooks().handle = [](const ChtRect32 &box, uint8_t kind, int32_t) { g_handles.push_back({kind, box}); };
    chart->element_list.redraw_busy = 1;
    for (int32_t filter : {0, -1}) { // the slice, or the whole series
        SCOPED_TRACE(filter);
        g_handles.clear();
        chWalkBegin(CHT_WALK_PAINT);
        chWalkState().clip = {-100000, -100000, 100000, 100000};
        EXPECT_EQ(chDrawPies(chart, CHT_PIE_PART_SLICES, 0, filter), 0);
        chWalkEnd();
        EXPECT_EQ(g_handles.size(), filter < 0 ? 8u : 4u);
        // Slice 0's end handle sits at 100 degrees, not at twelve o'clock.
        const double t = 100 * 3.14159265358979 / 180;
        const int32_t ex = cx + int32_t(rx * std::sin(t)), ey = cy - int32_t(ry * std::cos(t));
        bool at_end = false, at_top = false;
        for (const auto &h : g_handles) {
            const ChtRect32 &b = h.second;
            at_end |= b.left <= ex && ex <= b.right && b.top <= ey && ey <= b.bottom;
            at_top |= b.left <= cx && cx <= b.right && b.top <= cy - ry && cy - ry <= b.bottom;
        }
        EXPECT_TRUE(at_end);
        EXPECT_FALSE(at_top);
    }
    chart->element_list.redraw_busy = 0;
    chRedrawHooks().handle = nullptr;
}

TEST_F(PieDrawing, ACentredDoughnutTitleIsDrawnLineByLineCentred) {
    chart->variant = 41;
    Series(0, {1, 2, 3});
    chSheetSetCellText(chart->data_sheet, CHT_ITEM_SERIES_NAMES, 0, "North\r\nRegion 42", 1);
    ASSERT_EQ(chGetPieSet(chart), 0);
    chPieSetOf(chart)->flags |= CHT_PIE_TITLES | CHT_PIE_TITLES_CENTRED;
    testkit::DcJournal journal;
    ASSERT_EQ(LayOutAndPaint(CHT_PIE_PART_TITLES), 0);
    std::vector<KstJournalEntry> texts;
    for (const KstJournalEntry &e : journal.Entries(dc))
        if (e.kind == KstJournalKind::Text)
            texts.push_back(e);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "North");
    EXPECT_EQ(texts[1].text, "Region 42");
    EXPECT_GT(texts[1].points[0].y, texts[0].points[0].y);
    EXPECT_GT(texts[0].points[0].x, texts[1].points[0].x); // the shorter line centred
    // Both lines centred on the pie's centre.
    const ChtPieRecord &r = chPieSetOf(chart)->records[0];
    const int32_t cx = (r.cell.left + r.centre_x) * 96 / 1440;
    const int32_t middle =
        (texts[1].points[0].x * 2 + chTextWidth("Region 42", chPieSetOf(chart)->title_styles[0])) / 2;
    EXPECT_NEAR(middle, cx, 3);
}

// The rectangles a laid-out pie keeps: its box frames the slices as they
// are painted (3D depth and pulled-out slices included) and is the box its
// element is selected with; its title box holds its title; its cell's size.
// With the flag they stay in twips from the cell. A pie that is not laid
// out or hidden, a kind outside 1-4 and stale pies give none.
TEST_F(PieDrawing, APiesKeptRectanglesFrameWhatIsDrawn) {
    Series(0, {20, 30, 25, 15, 10});
    chSheetSetCellText(chart->data_sheet, CHT_ITEM_SERIES_NAMES, 0, "North", 1);
    ThreeD();
    ASSERT_EQ(chGetPieSet(chart), 0);
    chPieSetOf(chart)->flags |= CHT_PIE_TITLES;
    testkit::DcJournal journal;
    ASSERT_EQ(LayOutAndPaint(CHT_PIE_PART_SLICES | CHT_PIE_PART_TITLES), 0);
    const ChtPieRecord &r = chPieSetOf(chart)->records[0];
    ChtRect32 box = {};
    ASSERT_EQ(chGetPartRect(chart, 0, 0, CHT_PART_RECT_INNER, &box), 1);
    // The painted slices' pixels (the title stands outside the pie).
    ChtRect32 title = {};
    ASSERT_EQ(chGetPartRect(chart, 0, 0, CHT_PART_RECT_TITLE, &title), 1);
    ChtRect32 drawn = {kWidth, kHeight, -1, -1};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (GetPixel(dc, x, y) == RGB(255, 255, 255) ||
                (x >= title.left && x <= title.right && y >= title.top && y <= title.bottom))
                continue;
            drawn = {std::min(drawn.left, x), std::min(drawn.top, y), std::max(drawn.right, x),
                     std::max(drawn.bottom, y)};
        }
    ASSERT_GE(drawn.right, drawn.left);
    EXPECT_NEAR(drawn.left, box.left, 2);
    EXPECT_NEAR(drawn.top, box.top, 2);
    EXPECT_NEAR(drawn.right, box.right, 2);
    EXPECT_NEAR(drawn.bottom, box.bottom, 2);
    ChtObjectRecord element = {};
    chObjectElementRecord(CHT_KIND_PIE_ELEMENT, 0, 0, &element);
    EXPECT_TRUE(SameBox(element.bounds, box));
    // The title's text starts in its box.
    const std::vector<std::string> texts = journal.Texts();
    ASSERT_NE(std::find(texts.begin(), texts.end(), "North"), texts.end());
    for (const KstJournalEntry &e : journal.Entries(dc))
        if (e.kind == KstJournalKind::Text && e.text == "North") {
            EXPECT_GE(e.points[0].x, title.left - 1);
            EXPECT_LE(e.points[0].x, title.right);
            EXPECT_GE(e.points[0].y, title.top - 1);
            EXPECT_LE(e.points[0].y, title.bottom);
        }
    // In twips from the cell, and the cell's size at the origin.
    ChtRect32 twips = {};
    ASSERT_EQ(chGetPartRect(chart, 0, 1, CHT_PART_RECT_TITLE, &twips), 1);
    EXPECT_TRUE(SameBox(twips, r.title_box));
    ASSERT_EQ(chGetPartRect(chart, 0, 1, CHT_PART_RECT_SIZE, &twips), 1);
    EXPECT_TRUE(SameBox(twips, ChtRect32{0, 0, r.cell.right - r.cell.left, r.cell.bottom - r.cell.top}));
    ASSERT_EQ(chGetPartRect(chart, 0, 1, CHT_PART_RECT_INNER, &twips), 1);
    EXPECT_EQ(twips.left, r.centre_x - r.radius_x);
    EXPECT_EQ(twips.bottom, r.centre_y + r.radius_y + r.depth);
    // A slice pulled out by 20 percent: the box grows by a fifth of the
    // radius on each side.
    ASSERT_EQ(chSetSliceExplosion(chPieSetOf(chart), 0, 1, 20), 0);
    ASSERT_EQ(chLayoutPies(chart), 0);
    const ChtPieRecord &pulled = chPieSetOf(chart)->records[0];
    ASSERT_EQ(chGetPartRect(chart, 0, 1, CHT_PART_RECT_INNER, &twips), 1);
    EXPECT_EQ(twips.left, pulled.centre_x - pulled.radius_x * 120 / 100);
    // None.
    const ChtRect32 kept = {1, 2, 3, 4};
    struct Case {
        int32_t part, kind;
    } none[] = {{7, CHT_PART_RECT_INNER}, {0, 0}, {0, 5}};
    for (const Case &c : none) {
        ChtRect32 out = kept;
        EXPECT_EQ(chGetPartRect(chart, c.part, 0, c.kind, &out), 0);
        EXPECT_TRUE(SameBox(out, kept));
    }
    ChtPieRecord &hidden = chPieSetOf(chart)->records[0];
    hidden.hidden |= CHT_PIE_NOT_SHOWN;
    EXPECT_EQ(chGetPartRect(chart, 0, 0, CHT_PART_RECT_SIZE, &box), 0);
    hidden.hidden &= uint8_t(~CHT_PIE_NOT_SHOWN);
    chPieSetOf(chart)->state |= CHT_PIE_STALE_RECORDS;
    EXPECT_EQ(chGetPartRect(chart, 0, 0, CHT_PART_RECT_SIZE, &box), 0);
    EXPECT_EQ(chGetPartRect(nullptr, 0, 0, CHT_PART_RECT_SIZE, &box), 0);
}

TEST_F(PieDrawing, NoVisiblePieDrawsNothingButThePlot) {
    Series(0, {0, -3});
    testkit::DcJournal journal;
    ASSERT_EQ(LayOutAndPaint(), 0);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(journal.Count(KstJournalKind::Polygon), 0u);
    EXPECT_TRUE(journal.Texts().empty());
}

TEST_F(PieDrawing, NoMemoryAnswers333AndTheHostsStopAnswers777) {
    SampleData();
    chart->pie_label_flags = CHT_PIE_LABEL_TEXT | CHT_PIE_LABEL_VALUE;
    ThreeD();
    ASSERT_EQ(chLayoutPies(chart), 0);
    bool failed = false, succeeded = false;
    for (int32_t n = 0; n < 40 && !succeeded; ++n) {
        chFailPieAllocAfter(n);
        chWalkBegin(CHT_WALK_PAINT);
        chWalkState().clip = {-100000, -100000, 100000, 100000};
        const int32_t rc = chDrawPies(chart, CHT_PIE_PART_ALL, -1, -1);
        chWalkEnd();
        chFailPieAllocAfter(-1);
        ASSERT_TRUE(rc == 0 || rc == CHT_PIE_NO_MEMORY) << n << ": " << rc;
        failed |= rc == CHT_PIE_NO_MEMORY;
        succeeded |= rc == 0;
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(succeeded);
    // The host asks to stop: 777 after the slices, and no label drawn.
    chart->abort_check = &StopAlways;
    testkit::DcJournal journal;
    g_events.clear();
    EXPECT_EQ(LayOutAndPaint(), CHT_PIE_STOPPED);
    EXPECT_FALSE(Events(CHT_PIE_EVENT_PORTION).empty());
    EXPECT_TRUE(journal.Texts().empty());
    chart->abort_check = nullptr;
}

} // namespace
