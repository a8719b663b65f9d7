// Text items (tokens, wrapping, drawing) and text blocks (the column search
// and its geometry), measured by a fixed-pitch stand-in: every character is
// 100 twips wide and a line 200 high.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/draw/cell_text.h"
#include "chart/draw/text_alloc.h"
#include "chart/draw/text_block.h"
#include "chart/draw/text_items.h"
#include "chart/tests/engine_fixture.h"

namespace {

constexpr int32_t kChar = 100;
constexpr int32_t kLine = 200;

struct Drawn {
    std::string text;
    int32_t x, y;
};
std::vector<Drawn> g_drawn;

ChtPoint32 FixedExtent(const char *, int32_t length, uint16_t) { return {length * kChar, kLine}; }
int32_t FixedLine(uint16_t) { return kLine; }
void Capture(const char *text, int32_t x, int32_t y, uint16_t) { g_drawn.push_back({text, x, y}); }

class TextItems : public charttest::CurrentOwnDataChart {
  protected:
    void SetUp() override {
        CurrentOwnDataChart::SetUp();
        chart->metrics.dpi_x = chart->metrics.dpi_y = 1440; // a device unit is a twip
        const ChtTextServices fixed = {&FixedExtent, &FixedLine, &Capture};
        saved = chSetTextServices(&fixed);
        g_drawn.clear();
        live = chTextAllocsLive();
    }
    void TearDown() override {
        chFailTextAllocAfter(-1);
        chSetTextServices(&saved);
        CurrentOwnDataChart::TearDown();
    }
    std::vector<std::string> Lines(const ChtTextItem &item) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < chLineCount(&item); ++i) {
            char buffer[256];
            chCopyLineText(&item, i, buffer, sizeof buffer);
            out.push_back(buffer);
        }
        return out;
    }
    ChtTextServices saved = {};
    int32_t live = 0;
};

std::vector<std::string> Tokens(const std::string &text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        const int32_t n = chTokenLength(text.c_str() + i, int32_t(text.size() - i));
        out.push_back(text.substr(i, size_t(n)));
        i += size_t(n);
    }
    return out;
}

TEST_F(TextItems, TokensSplitAtBlanksHyphensAndLineBreaks) {
    const struct {
        const char *text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"well-known", {"well-", "known"}},
        {"pre-2000 x", {"pre-2000", "x"}},  // a digit after the hyphen
        {"a--b", {"a--", "b"}},             // the first of two does not break
        {"-abc", {"-abc"}},                 // a hyphen that begins a word
        {"ab\r\ncd", {"ab", "\r\n", "cd"}}, // CR LF one token
        {"\r\r\n", {"\r\r\n"}},             // CR CR LF one token
        {"\n\n", {"\n", "\n"}},             // LF LF two
        {"  lead\ttab ", {"lead", "tab"}},  // blanks belong to no token
        {"x-", {"x-"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
    EXPECT_EQ(chCountLineBreaks("a\r\nb\n\nc", 8), 3);
}

TEST_F(TextItems, AFittingTextKeepsOneLineALineBreakGivesATable) {
    ChtTextItem item;
    ASSERT_EQ(chInitTextItem(&item, "ab cd", 7), 0);
    EXPECT_EQ(item.natural_width, 500);
    ASSERT_EQ(chWrapTextItem(&item, 1000), 0);
    EXPECT_EQ(item.lines.lines, nullptr);
    EXPECT_EQ(chLineCount(&item), 1);
    EXPECT_EQ(chLineWidth(&item, 0), 500);
    EXPECT_EQ(Lines(item), (std::vector<std::string>{"ab cd"}));
    chFreeTextItem(&item);

    ASSERT_EQ(chInitTextItem(&item, "a\nb", 7), 0);
    ASSERT_EQ(chWrapTextItem(&item, 10000), 0);
    ASSERT_NE(item.lines.lines, nullptr);
    EXPECT_EQ(Lines(item), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(item.lines.height, 2 * kLine);
    EXPECT_EQ(chItemWrappedSoftly(&item), 0); // broken only at its own break
    chFreeTextItem(&item);
    EXPECT_EQ(chTextAllocsLive(), live);
}

TEST_F(TextItems, CrLfEndsALineAsOneTokenAndIsNotDrawn) {
    ChtTextItem item;
    ASSERT_EQ(chInitTextItem(&item, "ab\r\ncd", 1), 0);
    ASSERT_EQ(chWrapTextItem(&item, 10000), 0);
    ASSERT_EQ(item.word_count, 3);
    ASSERT_EQ(chLineCount(&item), 2);
    const ChtTextLine &l0 = item.lines.lines[0];
    EXPECT_EQ(l0.length, 4);     // "ab" and CR LF
    EXPECT_EQ(l0.word_count, 2); // the break token is on the line
    EXPECT_EQ(l0.width, 200);    // measured without the break
    ASSERT_EQ(chDrawTextItem(&item, 0, 0, 0), 0);
    ASSERT_EQ(g_drawn.size(), 2u);
    EXPECT_EQ(g_drawn[0].text, "ab");
    EXPECT_EQ(g_drawn[1].text, "cd");
    EXPECT_EQ(g_drawn[1].y, kLine);
    chFreeTextItem(&item);
}

TEST_F(TextItems, LeadingBlanksStayWrapBlanksAreDropped) {
    ChtTextItem item;
    // The text's leading blanks stay on the first line and are measured.
    ASSERT_EQ(chInitTextItem(&item, "  ab cd", 1), 0);
    ASSERT_EQ(chWrapTextItem(&item, 400), 0);
    ASSERT_EQ(chLineCount(&item), 2);
    EXPECT_EQ(item.lines.lines[0].start, 0);
    EXPECT_EQ(item.lines.lines[0].width, 400);
    EXPECT_EQ(item.lines.lines[1].start, 5); // the blank at the wrap is on neither line
    EXPECT_EQ(Lines(item), (std::vector<std::string>{"  ab", "cd"}));
    EXPECT_EQ(chItemWrappedSoftly(&item), 1);
    chFreeTextItem(&item);
    // So do the blanks after a line break.
    ASSERT_EQ(chInitTextItem(&item, "x\n  y", 1), 0);
    ASSERT_EQ(chWrapTextItem(&item, 1000), 0);
    EXPECT_EQ(Lines(item), (std::vector<std::string>{"x", "  y"}));
    EXPECT_EQ(item.lines.lines[1].width, 300);
    chFreeTextItem(&item);
    // Leading blanks that do not fit with the first word are dropped.
    ASSERT_EQ(chInitTextItem(&item, "   abc", 1), 0);
    ASSERT_EQ(chWrapTextItem(&item, 400), 0);
    EXPECT_EQ(Lines(item), (std::vector<std::string>{"abc"}));
    chFreeTextItem(&item);
}

TEST_F(TextItems, AWordWiderThanTheWidthStandsAloneWider) {
    ChtTextItem item;
    ASSERT_EQ(chInitTextItem(&item, "abcdefgh ij kl", 1), 0);
    ASSERT_EQ(chWrapTextItem(&item, 500), 0);
    EXPECT_EQ(Lines(item), (std::vector<std::string>{"abcdefgh", "ij kl"}));
    EXPECT_EQ(item.lines.width, 800); // wider than the width
    chFreeTextItem(&item);
}

TEST_F(TextItems, TheLineTableGrowsFromALowEstimateAndIsTrimmed) {
    // Ten words of 6 characters, one per line at width 1000; the estimate
    // from the natural width (6900) is 7.
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += (i ? " " : "") + std::string("abcde") + char('0' + i);
    ChtTextItem item;
    ASSERT_EQ(chInitTextItem(&item, text.c_str(), 1), 0);
    ASSERT_EQ(chWrapTextItem(&item, 1000), 0);
    ASSERT_EQ(chLineCount(&item), 10);
    EXPECT_EQ(Lines(item)[9], "abcde9");
    // A second wrap reuses the word table.
    const ChtTextWord *words = item.words;
    ASSERT_EQ(chWrapTextItem(&item, 1500), 0);
    EXPECT_EQ(item.words, words);
    EXPECT_EQ(chLineCount(&item), 5); // two words of 6 and a blank fit 15 characters
    ASSERT_EQ(chWrapTextItem(&item, 100000), 0);
    EXPECT_EQ(chLineCount(&item), 1);
    EXPECT_EQ(item.lines.lines, nullptr);
    chFreeTextItem(&item);
    EXPECT_EQ(chTextAllocsLive(), live);
}

TEST_F(TextItems, DrawingAlignsLinesAndTakesLongLinesFromTheHeap) {
    const std::string long_word(120, 'w');
    const std::string text = "ab\n" + long_word + "\ncdef";
    ChtTextItem item;
    ASSERT_EQ(chInitTextItem(&item, text.c_str(), 1), 0);
    ASSERT_EQ(chWrapTextItem(&item, 100000), 0);
    ASSERT_EQ(chDrawTextItem(&item, 20000, 100, 4), 0); // right-aligned on x
    ASSERT_EQ(g_drawn.size(), 3u);
    EXPECT_EQ(g_drawn[0].x, 20000 - 200);
    EXPECT_EQ(g_drawn[1].text, long_word); // not cut at a fixed buffer
    EXPECT_EQ(g_drawn[2].y, 100 + 2 * kLine);
    g_drawn.clear();
    ASSERT_EQ(chDrawTextItem(&item, 20000, 0, 2), 0); // centred
    EXPECT_EQ(g_drawn[2].x, 20000 - 200);
    // The heap buffer failing answers 333.
    chFailTextAllocAfter(0);
    EXPECT_EQ(chDrawTextItem(&item, 0, 0, 0), 333);
    chFailTextAllocAfter(-1);
    chFreeTextItem(&item);
    EXPECT_EQ(chTextAllocsLive(), live);
}

TEST_F(TextItems, LineRangesTrimAndStopPastTheEnd) {
    ChtTextItem item;
    ASSERT_EQ(chInitTextItem(&item, "ab  \r\ncd", 1), 0);
    ASSERT_EQ(chWrapTextItem(&item, 10000), 0);
    int32_t s = -1, n = -1;
    chLineRange(&item, 0, false, &s, &n);
    EXPECT_EQ(n, 2);
    chLineRange(&item, 0, true, &s, &n);
    EXPECT_EQ(n, 6);
    chLineRange(&item, 2, false, &s, &n);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(n, 0);
    char small[2];
    EXPECT_EQ(chCopyLineText(&item, 1, small, sizeof small), 1);
    EXPECT_STREQ(small, "c");
    chFreeTextItem(&item);
}

// ---- Text blocks -------------------------------------------------------------------

struct Entries {
    std::vector<const char *> texts;
    std::vector<ChtItemSize> sizes;
    size_t next = 0;
    int calls = 0;
    int32_t fail_at = -1;
};

int32_t Provide(void *user, const char **text, uint16_t *style, ChtItemSize *minimum) {
    auto *e = static_cast<Entries *>(user);
    ++e->calls;
    if (e->next >= e->texts.size())
        return 0; // the closing call
    if (int32_t(e->next) == e->fail_at)
        return 55;
    *text = e->texts[e->next];
    *style = 3;
    if (e->next < e->sizes.size())
        *minimum = e->sizes[e->next];
    ++e->next;
    return 0;
}

ChtTextBlockBounds Bounds(int32_t pw, int32_t ph, int32_t mw, int32_t mh) { return {pw, ph, mw, mh, 0, 0, 0, 0, 0, 0}; }

TEST_F(TextItems, FiveEqualItemsBalanceThreeAndTwo) {
    const ChtItemSize five[5] = {{300, 100}, {300, 100}, {500, 100}, {300, 100}, {400, 100}};
    ChtTextBlock block;
    ASSERT_EQ(chBalanceColumns(five, 5, 2, Bounds(0, 0, 0, 0), &block), 0);
    ASSERT_EQ(block.columns, 2);
    EXPECT_EQ(block.column_counts[0], 3);
    EXPECT_EQ(block.column_counts[1], 2);
    EXPECT_EQ(block.column_widths[0], 500);
    EXPECT_EQ(block.column_widths[1], 400);
    EXPECT_EQ(block.width, 900);
    EXPECT_EQ(block.height, 300);
    chFreeTextBlock(&block);
    EXPECT_EQ(block.column_counts, nullptr);
}

TEST_F(TextItems, ScoresAndTheRowPenaltyOutsideTheSides) {
    const ChtTextBlockBounds b = Bounds(2000, 1000, 10000, 5000);
    chart->legend_placement = 1; // North
    ChtBlockScore s = chScoreTextBlock(2000, 1000, 2, 5, false, b);
    EXPECT_EQ(s.score, 30u); // 10 x (3 + 1 - 2) + 10
    EXPECT_EQ(s.flags, 0);
    chart->legend_placement = 3; // West
    EXPECT_EQ(chScoreTextBlock(2000, 1000, 2, 5, false, b).score, 0u);
    // Too wide and too tall, wrapped: every flag and the doubled height.
    s = chScoreTextBlock(10100, 5100, 4, 5, true, b);
    EXPECT_EQ(s.flags, 0x1F);
    const uint32_t gy = 10, gx = 20;
    EXPECT_EQ(s.score, 81 * gy + 10000 * gy * 1 + gx * 41 * 2 + 10000 * gx * 1);
    // A block far beyond the maximum saturates instead of wrapping round.
    EXPECT_EQ(chScoreTextBlock(INT32_MAX, INT32_MAX, 4, 5, true, b).score, UINT32_MAX);
}

TEST_F(TextItems, WideningGoesByTheShareOfTheMaximum) {
    const ChtTextBlockBounds b = Bounds(2000, 1000, 10000, 5000);
    EXPECT_EQ(chWidenTrialWidth(2000, b), 4000);
    EXPECT_EQ(chWidenTrialWidth(4000, b), 10000);
    EXPECT_EQ(chWidenTrialWidth(10000, b), 0);
    EXPECT_EQ(chWidenTrialWidth(3500, Bounds(2000, 0, 10000, 0)), 10000);
    EXPECT_EQ(chWidenTrialWidth(2500, Bounds(2000, 0, 9000, 0)), 4500); // below a third: half
    const struct { int32_t pw, q; } shares[] = {{500, 20}, {3000, 60}, {5000, 75}, {8000, 100}};
    for (const auto &c : shares)
        EXPECT_EQ(chWidenTrialWidth(c.pw, Bounds(c.pw, 0, 10000, 0)), std::max(100 * c.q, c.pw + 1)) << c.pw;
}

TEST_F(TextItems, ALayoutDropsEmptyEntriesAndClosesTheProvider) {
    chart->legend_placement = 3;
    Entries e;
    e.texts = {"alpha", "", "beta", nullptr, "gamma"};
    e.sizes = {{50, 0}, {9999, 9999}, {0, 0}, {0, 0}, {0, 400}};
    ChtTextBlock block;
    chInitTextBlock(&block);
    ASSERT_EQ(chLayoutTextBlock(5, &Provide, &e, Bounds(100000, 100000, 100000, 100000), &block), 0);
    EXPECT_EQ(e.calls, 6); // five entries and the closing call
    ASSERT_EQ(block.item_count, 3);
    ASSERT_EQ(block.columns, 1); // a score of 0 ends the search
    ASSERT_NE(block.minimum_sizes, nullptr);
    EXPECT_EQ(block.minimum_sizes[1].width, 0); // the dropped entries' slots were reused
    EXPECT_EQ(block.minimum_sizes[2].height, 400);
    EXPECT_EQ(block.height, 200 + 200 + 400);
    const ChtRect32 third = chItemCellRectTwips(&block, 2, {0, 0}, CHT_CELL_MINIMUM);
    EXPECT_EQ(third.top, 400);
    EXPECT_EQ(third.bottom - third.top, 400);
    const ChtRect32 beta = chItemCellRectTwips(&block, 1, {10, 20}, CHT_CELL_RIGHT);
    EXPECT_EQ(beta.left, 10 + 500 - 400);
    EXPECT_EQ(beta.top, 20 + 200);
    const ChtRect32 col = chColumnRectTwips(&block, 0, {0, 0});
    EXPECT_EQ(col.bottom, 800);
    EXPECT_EQ(chColumnItemCount(&block, 0), 3);
    EXPECT_EQ(chColumnItemCount(&block, 1), 0);
    EXPECT_EQ(chItemCellRectTwips(&block, 3, {0, 0}, 0).right, 0); // past the items
    chFreeTextBlock(&block);
    EXPECT_EQ(chTextAllocsLive(), live);
}

TEST_F(TextItems, AProviderErrorStopsWithoutTheClosingCall) {
    Entries e;
    e.texts = {"a", "b", "c"};
    e.fail_at = 1;
    ChtTextBlock block;
    chInitTextBlock(&block);
    EXPECT_EQ(chLayoutTextBlock(3, &Provide, &e, Bounds(1000, 1000, 1000, 1000), &block), 55);
    EXPECT_EQ(e.calls, 2);
    EXPECT_EQ(block.item_count, 0);
    EXPECT_EQ(chTextAllocsLive(), live);
    // No entries: the block is not touched.
    block.width = 77;
    EXPECT_EQ(chLayoutTextBlock(0, &Provide, &e, Bounds(1000, 1000, 1000, 1000), &block), 0);
    EXPECT_EQ(block.width, 77);
}

TEST_F(TextItems, ManyShortEntriesAboveThePlotTakeSeveralColumns) {
    chart->legend_placement = 1; // North
    Entries e;
    e.texts = {"one", "two", "three", "four", "five", "six"};
    ChtTextBlock block;
    chInitTextBlock(&block);
    const ChtTextBlockBounds b = {3000, 400, 6000, 2000, 10, 20, 30, 40, 100, 0};
    ASSERT_EQ(chLayoutTextBlock(6, &Provide, &e, b, &block), 0);
    EXPECT_GT(block.columns, 1);
    // The geometry agrees with the block's size.
    int32_t items = 0, right = 0, bottom = 0;
    for (uint32_t j = 0; j < chTextBlockColumns(&block); ++j) {
        items += chColumnItemCount(&block, int32_t(j));
        const ChtRect32 c = chColumnRectTwips(&block, int32_t(j), {0, 0});
        right = std::max(right, c.right);
        bottom = std::max(bottom, c.bottom);
    }
    EXPECT_EQ(items, 6);
    EXPECT_EQ(right + b.right, block.width);
    EXPECT_EQ(bottom + b.bottom, block.height);
    EXPECT_EQ(chTextBlockSize(&block).x, block.width); // 1440 dpi
    chFreeTextBlock(&block);
}

TEST_F(TextItems, EveryAllocationFailureAnswers333AndFreesEverything) {
    chart->legend_placement = 1;
    const ChtTextBlockBounds b = {800, 400, 2000, 2000, 0, 0, 0, 0, 100, 50};
    int32_t rc = CHT_ERR_NO_MEMORY;
    int32_t k = 0;
    for (; rc == CHT_ERR_NO_MEMORY && k < 10000; ++k) {
        Entries e;
        e.texts = {"alpha beta gamma", "delta", "epsilon-zeta eta", "theta iota"};
        e.sizes = {{10, 10}};
        ChtTextBlock block;
        chInitTextBlock(&block);
        chFailTextAllocAfter(k);
        rc = chLayoutTextBlock(4, &Provide, &e, b, &block);
        chFailTextAllocAfter(-1);
        if (rc == CHT_ERR_NO_MEMORY) {
            EXPECT_EQ(block.item_count, 0) << k;
            EXPECT_EQ(block.line_sets, nullptr) << k;
            EXPECT_EQ(block.width, 0) << k;
        } else {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(block.item_count, 4);
        }
        chFreeTextBlock(&block);
        EXPECT_EQ(chTextAllocsLive(), live) << k;
    }
    EXPECT_EQ(rc, 0);
    EXPECT_GT(k, 10); // several allocations were made to fail
}

TEST_F(TextItems, CellTextIsCentredOrCut) {
    ChtRect32 cell = {0, 0, 100, 40};
    int32_t width = 50;
    EXPECT_EQ(chFitCellText(&cell, &width, 20), 0);
    EXPECT_EQ(cell.left, 25);
    EXPECT_EQ(cell.right, 75);
    EXPECT_EQ(cell.top, 10);
    EXPECT_EQ(cell.bottom, 30);
    cell = {0, 0, 100, 40};
    width = 95;
    EXPECT_EQ(chFitCellText(&cell, &width, 0), 1);
    EXPECT_EQ(width, 92);
    EXPECT_EQ(cell.left, 4);
    EXPECT_EQ(cell.right, 96);
    EXPECT_EQ(cell.bottom, 40); // no vertical fitting
    cell = {0, 0, 100, 40};
    EXPECT_EQ(chFitCellText(&cell, nullptr, 60), 0); // taller than the cell: kept
    EXPECT_EQ(cell.top, 0);
    EXPECT_EQ(cell.right, 100);
}

} // namespace
