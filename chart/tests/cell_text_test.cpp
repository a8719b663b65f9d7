// Texts drawn in table cells through their clipping bracket: the bracket
// narrows only the DC's clip, so what the graphics context selected on the
// DC inside it (font, colours, modes, pen) is still selected after it.
#include <gtest/gtest.h>

#include <vector>

#include "chart/draw/cell_text.h"
#include "chart/draw/primitives.h"
#include "chart/tests/drawing_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"

namespace {

class CellTextTest : public charttest::ChartOnMemoryDc {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ChartOnMemoryDc::SetUp());
        chDrawState().dc = intptr_t(dc.Value());
        RECT all = {0, 0, kWidth, kHeight};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    }
    void TearDown() override {
        chDrawState().dc = 0;
        ChartOnMemoryDc::TearDown();
    }
    // Pixels of the cell that are not the white background.
    int Inked(const ChtRect32 &cell) {
        int n = 0;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x)
                n += GetPixel(dc, x, y) != RGB(255, 255, 255) ? 1 : 0;
        return n;
    }
};

// Cell after cell, each text (and "*****") shows in its own cell, in the
// same colour and at the place it is drawn at without a bracket; a line
// drawn after the brackets has the pen of its own style.
TEST_F(CellTextTest, EachCellShowsItsTextAndTheDcKeepsTheContextsState) {
    const uint16_t text = chart->styles.legend_text;
    const uint16_t grid = chart->axes[1].styles.major_grid, edge = chart->axes[1].styles.line;
    testkit::DcJournal journal;
    // The reference: the edge's pen drawn with no bracket around.
    chDrawLine(10, 300, 200, 300, edge);
    const struct {
        ChtRect32 cell;
        const char *text;
        bool overflow;
    } cells[] = {
        {{20, 20, 120, 50}, "12", false},
        {{20, 60, 120, 90}, "Alpha", false},
        {{140, 20, 240, 50}, "30", false},
        {{140, 60, 170, 90}, "123456789", true},
    };
    for (const auto &c : cells) {
        chDrawLine(10, 310, 200, 310, grid); // another pen selected before each bracket
        chDrawLine(10, 320, 200, 320, edge);
        ASSERT_EQ(chDrawCellText(c.cell, text, c.text, c.overflow), 0);
        EXPECT_GT(Inked(c.cell), 10) << c.text;
    }
    chDrawLine(10, 330, 200, 330, edge);
    std::vector<KstJournalEntry> texts, edges;
    for (const KstJournalEntry &e : journal.Entries(dc)) {
        if (e.kind == KstJournalKind::Text)
            texts.push_back(e);
        else if (e.kind == KstJournalKind::Line && !e.points.empty() && e.points[0].y != 310)
            edges.push_back(e);
    }
    ASSERT_EQ(texts.size(), 4u);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].text, cells[i].overflow ? "*****" : cells[i].text);
        EXPECT_EQ(texts[i].color, texts[0].color);
    }
    ASSERT_EQ(edges.size(), 6u);
    for (const KstJournalEntry &e : edges) {
        EXPECT_EQ(e.color, edges[0].color) << e.points[0].y;
        EXPECT_EQ(e.pen_style, edges[0].pen_style) << e.points[0].y;
    }
}

} // namespace
