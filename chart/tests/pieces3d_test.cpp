// The pieces of a 3D series: the pen's face builders and the face buffer,
// and a band segment cut where its lines pass the floor or the wall's top,
// held between them, placed and skipped.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "chart/draw/polygon_pen.h"
#include "chart/draw/series3d.h"
#include "chart/layout/view3d.h"
#include "chart/tests/drawing_fixture.h"
#include "platform/testkit/dc_journal.h"

namespace {

class PolygonPen : public charttest::ChartOnMemoryDc {};

using Pairs = std::vector<std::pair<int32_t, int32_t>>;
Pairs Points(const ChtPolyBuffer &buf) {
    Pairs out;
    for (int32_t i = 0; i < buf.count; ++i)
        out.emplace_back(buf.points[i].x, buf.points[i].y);
    return out;
}

} // namespace

TEST_F(PolygonPen, BuildersStepFromThePen) {
    chPenSet(10, 20);
    ChtPolyBuffer buf;
    chPolyPen4(&buf, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(Points(buf), (Pairs{{10, 20}, {11, 22}, {14, 26}, {19, 32}}));
    chPolyPen3(&buf, -4, 0, 0, -7);
    EXPECT_EQ(Points(buf), (Pairs{{10, 20}, {6, 20}, {6, 13}}));
    chPolyPenParallelogram(&buf, 8, -2, 3, 5);
    EXPECT_EQ(Points(buf), (Pairs{{10, 20}, {18, 18}, {21, 23}, {13, 25}}));
    // The far side's rise held to the near side's.
    chPolyPenClamped(&buf, 2, 9, 6, 15);
    EXPECT_EQ(Points(buf), (Pairs{{10, 20}, {12, 29}, {18, 29}, {16, 29}}));
    chPolyPenClamped(&buf, 2, 9, 6, 4);
    EXPECT_EQ(Points(buf)[3], std::make_pair(16, 24));
    chPenMove(-10, 5);
    ChtPoint pen;
    chPenGet(&pen);
    EXPECT_EQ(pen.x, 0);
    EXPECT_EQ(pen.y, 25);
}

// The buffer drops repeated points: three or more left are a polygon, two
// a line only when the edge is asked for, fewer nothing. A pen line moves
// the pen to its end.
TEST_F(PolygonPen, TheBufferDrawsWhatIsLeftOfItsPoints) {
    struct Case {
        std::vector<ChtPoint> points;
        uint16_t flags;
        int32_t drawn;
        KstJournalKind kind;
    };
    const Case cases[] = {
        {{{5, 5}, {5, 5}, {40, 5}, {40, 30}, {40, 30}, {5, 30}}, CHT_DRAW_FILL, 4, KstJournalKind::Polygon},
        {{{5, 5}, {40, 5}, {40, 5}, {5, 5}}, CHT_DRAW_FILL | CHT_DRAW_EDGE, 3, KstJournalKind::Polygon},
        {{{5, 5}, {5, 5}, {40, 30}, {40, 30}}, CHT_DRAW_EDGE, 2, KstJournalKind::Line},
        {{{5, 5}, {5, 5}, {40, 30}, {40, 30}}, CHT_DRAW_FILL, 0, KstJournalKind::Text},
        {{{7, 7}, {7, 7}, {7, 7}}, CHT_DRAW_EDGE, 0, KstJournalKind::Text},
    };
    for (const Case &c : cases) {
        ChtPolyBuffer buf = {};
        for (const ChtPoint &p : c.points)
            buf.points[buf.count++] = p;
        testkit::DcJournal journal;
        EXPECT_EQ(chDrawPolygonBuffer(buf, c.flags), c.drawn);
        const auto entries = journal.Entries(dc);
        ASSERT_EQ(entries.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            EXPECT_EQ(entries[0].kind, c.kind);
            EXPECT_EQ(entries[0].points.size(), size_t(c.kind == KstJournalKind::Line ? 2 : c.drawn));
        }
    }
    testkit::DcJournal journal;
    chPenSet(3, 4);
    chPenLine(10, -2);
    chPenLine(0, 6);
    const auto entries = journal.Entries(dc);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].kind, KstJournalKind::Line);
    EXPECT_EQ(entries[1].points[0].x, 13);
    EXPECT_EQ(entries[1].points[0].y, 2);
    EXPECT_EQ(entries[1].points[1].y, 8);
}

// A segment's cuts (wall 100): each end's lines held between the floor and
// the wall's top with their flags, the pieces' positions and which are
// skipped.
TEST(Band3DPieces, SegmentsAreCutHeldAndSkippedAtTheWallsLimits) {
    struct End {
        double t;
        int32_t upper;
        uint8_t upper_flags;
        int32_t lower;
        uint8_t lower_flags;
    };
    struct Case {
        const char *what;
        int32_t low[2], high[2];
        bool line;
        std::vector<End> ends;
        std::vector<bool> skipped; // per piece
    };
    const Case cases[] = {
        {"inside", {0, 0}, {40, 60}, false, {{0, 40, 0, 0, 0x0A}, {1, 60, 0, 0, 0x0A}}, {false}},
        {"a line up through the floor",
         {-20, 60},
         {-20, 60},
         true,
         {{0, 0, 0x03, 0, 0x03}, {0.25, 0, 0x0A, 0, 0x0A}, {1, 60, 0, 60, 0}},
         {true, false}},
        {"a line through floor and top",
         {-50, 150},
         {-50, 150},
         true,
         {{0, 0, 0x03, 0, 0x03}, {0.25, 0, 0x0A, 0, 0x0A}, {0.75, 100, 0x0C, 100, 0x0C}, {1, 100, 0x05, 100, 0x05}},
         {true, false, true}},
        {"an area rising through the top",
         {0, 0},
         {50, 150},
         false,
         {{0, 50, 0, 0, 0x0A}, {0.5, 100, 0x0C, 0, 0x0A}, {1, 100, 0x05, 0, 0x0A}},
         {false, false}},
        {"wholly above the top",
         {120, 130},
         {150, 160},
         false,
         {{0, 100, 0x05, 100, 0x05}, {1, 100, 0x05, 100, 0x05}},
         {true}},
        {"exactly on the top",
         {100, 100},
         {100, 100},
         false,
         {{0, 100, 0x0C, 100, 0x0C}, {1, 100, 0x0C, 100, 0x0C}},
         {false}},
        {"an area turning over its base",
         {30, 30},
         {50, 10},
         false,
         {{0, 50, 0, 30, 0}, {0.5, 30, 0, 30, 0}, {1, 10, 0, 30, 0}},
         {false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        double ts[8];
        const int32_t n = ch3DSplitBand(c.low, c.high, 100, c.line, ts);
        ASSERT_EQ(size_t(n), c.ends.size());
        std::vector<Cht3DEnd> ends;
        for (int32_t i = 0; i < n; ++i) {
            const End &want = c.ends[size_t(i)];
            EXPECT_DOUBLE_EQ(ts[i], want.t) << i;
            const Cht3DEnd e = ch3DPieceEnd(ts[i], c.low, c.high, 100);
            EXPECT_EQ(e.upper, want.upper) << i;
            EXPECT_EQ(e.upper_flags, want.upper_flags) << i;
            EXPECT_EQ(e.lower, want.lower) << i;
            EXPECT_EQ(e.lower_flags, want.lower_flags) << i;
            ends.push_back(e);
        }
        for (int32_t i = 0; i + 1 < n; ++i)
            EXPECT_EQ(ch3DPieceSkipped(ends[size_t(i)], ends[size_t(i) + 1], c.line), c.skipped[size_t(i)]) << i;
    }
}

TEST(Band3DPieces, PositionsNameTheOnlyFirstMiddleAndLastPiece) {
    EXPECT_EQ(ch3DPiecePosition(0, 2), CHT_PIECE_ONLY);
    const int32_t four[3] = {CHT_PIECE_FIRST, CHT_PIECE_MIDDLE, CHT_PIECE_LAST};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(ch3DPiecePosition(i, 4), four[i]) << i;
    EXPECT_EQ(ch3DPiecePosition(1, 3), CHT_PIECE_LAST);
}

// A slot or row narrower than 8 steps is still a unit wide (a column's
// rise along the categories may be none); wider ones are step / 8.
TEST(Column3DPlace, UnitWidthsAreAtLeastOne) {
    struct Case {
        int32_t cx, cy, dx, dy;
        ChtPoint32 run, front;
    };
    const Case cases[] = {
        {0, 0, 0, 0, {1, 0}, {-1, 1}},
        {7, 7, 7, 7, {1, 0}, {-1, 1}},
        {80, 16, 40, 24, {10, 2}, {-5, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cx);
        Cht3DSettings v = {};
        v.category_count = 2;
        v.categories_per_slot = 1;
        v.rows = 1;
        v.category_step_x = c.cx, v.category_step_y = c.cy, v.depth_step_x = c.dx, v.depth_step_y = c.dy;
        const Cht3DBox box = {{0, 100}, {0, 0}, {0, 0}, {0, -1}, 50, 0};
        const Cht3DPiece p = ch3DPiecePlace(v, box, 0, 0, true, 0, 1);
        EXPECT_EQ(p.run.x, c.run.x);
        EXPECT_EQ(p.run.y, c.run.y);
        EXPECT_EQ(p.front.x, c.front.x);
        EXPECT_EQ(p.front.y, c.front.y);
    }
}
