// Text boxes: the three-line block's gaps and alignments, a single text
// placed in a box, framed texts, measured with the chart's own styles on a
// memory DC.
#include <gtest/gtest.h>

#include <vector>

#include "chart/draw/element_walk.h"
#include "chart/draw/text_boxes.h"
#include "chart/tests/drawing_fixture.h"
#include "platform/testkit/dc_journal.h"

namespace {

// The records the walk drew, in order.
struct Drawn {
    uint8_t kind;
    ChtRect32 bounds;
};
std::vector<Drawn> g_drawn;
int32_t RecordDrawn() {
    const ChtObjectRecord *r = chTopElement();
    g_drawn.push_back({r->kind, r->bounds});
    return 0;
}

class TextBoxes : public charttest::ChartOnMemoryDc {
  protected:
    void SetUp() override {
        ChartOnMemoryDc::SetUp();
        style = chart->styles.title_text[0];
        g_drawn.clear();
    }
    // A paint walk whose after-draw hook records each drawn element.
    void Begin() {
        chWalkBegin(CHT_WALK_PAINT);
        chWalkState().clip = {-10000, -10000, 10000, 10000};
        chWalkState().after = RecordDrawn;
    }
    ChtTextMeasure Measure(const char *text) {
        ChtTextMeasure m;
        chMeasureText(text, style, &m);
        return m;
    }

    uint16_t style = 0;
};

TEST_F(TextBoxes, MeasuringAnEmptyTextAsksNothing) {
    const ChtTextMeasure m = Measure("Sales");
    EXPECT_GT(m.width, 0);
    EXPECT_GT(m.height, 0);
    EXPECT_GT(m.ascent, 0);
    EXPECT_EQ(chTextWidth("Sales", style), m.width);
    EXPECT_EQ(chCharWidth('S', style), Measure("S").width);
    const ChtTextMeasure none = Measure("");
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
    EXPECT_EQ(none.ascent, 0);
    ChtTextMetrics tm;
    EXPECT_EQ(chTextMetrics(style, &tm), 0);
    EXPECT_EQ(tm.ascent, m.ascent);
    EXPECT_GT(tm.max_char_width, 0);
}

TEST_F(TextBoxes, TheBlockHasAGapBetweenPresentLinesOnly) {
    const ChtTextMeasure a = Measure("Alpha"), c = Measure("Gamma");
    const int32_t gap = std::max(a.leading, c.leading);
    ASSERT_GT(gap, 0); // else the cases cannot be told apart
    const ChtRect32 box = {100, 100, 400, 300};
    struct Case {
        const char *texts[3];
        int32_t gaps;
    };
    const Case cases[] = {
        {{"", "", "Gamma"}, 0},
        {{"Alpha", "", "Gamma"}, 1},
        {{"Alpha", "Beta", "Gamma"}, 2},
        {{"Alpha", "Beta", ""}, 1},
    };
    for (const Case &k : cases) {
        g_drawn.clear();
        const ChtBlockLine lines[3] = {{k.texts[0], style, 22}, {k.texts[1], style, 23}, {k.texts[2], style, 24}};
        Begin();
        EXPECT_EQ(chDrawTextLines(box, chart->styles.title_frame, false, 21, lines, CHT_ALIGN_NEAR), 0);
        chWalkEnd();
        int32_t total = 0;
        for (const char *t : k.texts)
            total += Measure(t).height;
        total += k.gaps * gap;
        // The unframed box is not drawn; each present line is.
        ASSERT_FALSE(g_drawn.empty());
        EXPECT_EQ(g_drawn.front().bounds.top, box.top + (200 - total) / 2) << k.texts[0];
        EXPECT_EQ(g_drawn.back().bounds.bottom, g_drawn.front().bounds.top + total) << k.texts[0];
        for (const Drawn &d : g_drawn) {
            EXPECT_NE(d.kind, 21);
            EXPECT_EQ(d.bounds.left, box.left); // unframed: no margin
        }
    }
    // Nothing at all for a block without a text.
    g_drawn.clear();
    const ChtBlockLine empty[3] = {{"", style, 22}, {nullptr, style, 23}, {"", style, 24}};
    testkit::DcJournal journal;
    Begin();
    EXPECT_EQ(chDrawTextLines(box, chart->styles.title_frame, true, 21, empty, CHT_ALIGN_NEAR), 0);
    chWalkEnd();
    EXPECT_TRUE(g_drawn.empty());
    EXPECT_EQ(journal.Entries().size(), 0u);
}

TEST_F(TextBoxes, CentredAndRightAlignment) {
    const ChtBlockLine lines[3] = {{"A much longer first line", style, 22}, {"Mid", style, 23}, {"x", style, 24}};
    const int32_t w0 = Measure(lines[0].text).width, w1 = Measure("Mid").width, w2 = Measure("x").width;
    // Centred in a box narrower than the first line: it starts at the left.
    const ChtRect32 narrow = {50, 0, 50 + w0 - 10, 200};
    Begin();
    chDrawTextLines(narrow, 0, false, 21, lines, CHT_ALIGN_CENTRE);
    chWalkEnd();
    ASSERT_EQ(g_drawn.size(), 3u);
    EXPECT_EQ(g_drawn[0].bounds.left, 50);
    EXPECT_EQ(g_drawn[1].bounds.left, 50 + (w0 - 10 - w1) / 2);
    EXPECT_EQ(g_drawn[2].bounds.left, 50 + (w0 - 10 - w2) / 2);
    // Right aligned in a framed box: every line ends at the widest line's
    // right margin.
    g_drawn.clear();
    const ChtRect32 wide = {0, 0, w0 + 40, 200};
    Begin();
    chDrawTextLines(wide, chart->styles.title_frame, true, 21, lines, CHT_ALIGN_FAR);
    chWalkEnd();
    ASSERT_EQ(g_drawn.size(), 4u);
    EXPECT_EQ(g_drawn[0].kind, 21); // the frame first
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(g_drawn[i].bounds.right, w0 + 20) << i;
    // Left aligned, framed: the same margin on the left.
    g_drawn.clear();
    Begin();
    chDrawTextLines(wide, chart->styles.title_frame, true, 21, lines, CHT_ALIGN_NEAR);
    chWalkEnd();
    ASSERT_EQ(g_drawn.size(), 4u);
    EXPECT_EQ(g_drawn[3].bounds.left, 20);
}

TEST_F(TextBoxes, ASingleTextIsPlacedByItsAlignments) {
    const ChtRect32 box = {100, 50, 300, 150};
    struct Case {
        uint8_t h, v;
        int32_t x, y;
    };
    const Case cases[] = {
        {0, 0, 100, 50}, {1, 1, 100 + (200 - 40) / 2, 50 + (100 - 20) / 2}, {2, 2, 300 - 40, 150 - 20}, {3, 0, 0, 50},
        {0, 7, 100, 0}, // any other code: 0 on that axis
    };
    for (const Case &c : cases) {
        Begin();
        chDrawTextInBox(box, "T", style, 40, 20, false, 0, c.h, c.v, 3, 65);
        chWalkEnd();
        EXPECT_EQ(chDrawState().pen.x, c.x) << int(c.h) << "," << int(c.v);
        EXPECT_EQ(chDrawState().pen.y, c.y) << int(c.h) << "," << int(c.v);
    }
    ASSERT_EQ(g_drawn.size(), 5u);
    EXPECT_EQ(g_drawn[0].kind, 65);
    EXPECT_EQ(g_drawn[0].bounds.right, 300);
}

TEST_F(TextBoxes, TurnedTextsAreAnchoredByTheirDirection) {
    testkit::DcJournal journal;
    Begin();
    chDrawTextInBox({10, 20, 60, 200}, "Up", style, 0, 0, true, CHT_TURN_UP, 0, 0, 0, 53);
    chDrawTextInBox({10, 20, 60, 200}, "Down", style, 0, 0, true, CHT_TURN_DOWN, 0, 0, 0, 53);
    chWalkEnd();
    EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"Up", "Down"}));
}

TEST_F(TextBoxes, AFramedTextSitsInsideItsFrame) {
    const ChtRect32 box = {10, 10, 210, 110};
    Begin();
    chDrawFramedText(box, chart->styles.title_frame, true, "Note", style, false, 0, CHT_ALIGN_NEAR, CHT_ALIGN_NEAR, 0,
                     25, 26);
    chWalkEnd();
    ASSERT_EQ(g_drawn.size(), 2u);
    EXPECT_EQ(g_drawn[0].kind, 25);
    EXPECT_EQ(g_drawn[1].kind, 26);
    const ChtRect32 inner = chInsetByFrame(box, chart->styles.title_frame);
    EXPECT_EQ(g_drawn[1].bounds.left, inner.left);
    EXPECT_EQ(g_drawn[1].bounds.top, inner.top);
    EXPECT_GE(inner.left, box.left);
    // Unframed: the text takes the whole box.
    g_drawn.clear();
    Begin();
    chDrawFramedText(box, chart->styles.title_frame, false, "Note", style, false, 0, 0, 0, 0, 25, 26);
    chWalkEnd();
    ASSERT_EQ(g_drawn.size(), 1u);
    EXPECT_EQ(g_drawn[0].bounds.left, 10);
}

} // namespace
