// Text layout objects: population by alignment (offsets, fit, fill
// repetition, the 16-bit capacity), batch rendering, the preview's rescaled
// advances, truncation and relocation, the empty calls and the system
// layout context.
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/tests/fixture.h"
#include "graphics/zgl_state.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"
#include "zglo11/zglo11_layout.h"
#include "zglo11/zglo11_startup.h"
#include "zglo11/zglo11_text.h"

namespace {

class LayoutObjectTest : public zgltest::GraphicsTest {
  protected:
    void SetUp() override {
        zgltest::GraphicsTest::SetUp();
        WSMsStyleData *a = context->render_data;
        std::snprintf(a->face, sizeof a->face, "%s", "Arial");
        a->text_size = 320;
        a->text_angle = 0;
        a->text_face = 0;
        a->text_code_d = WGP_VALIGN_TOP;
        a->text_code_e = 0;
        a->text_orientation = WSM_ORIENT_HORIZONTAL;
        layout = WGLCreateLayout(context, VKE_LEVEL_OWNED);
        ASSERT_NE(layout, nullptr);
    }
    void TearDown() override {
        WGLDestroyLayout(layout);
        zgltest::GraphicsTest::TearDown();
    }
    // A line at the top with the given alignment as the layout's style.
    void Line(uint32_t align) {
        context->render_data->text_align = align;
        WGLSetLayoutStyle(layout, WSM_ID_NONE);
        WGLInitLayout(layout, 0, 40, 0, context);
    }
    int32_t Width(const char *text) {
        int32_t sum = 0;
        for (const char *p = text; *p; ++p)
            sum += layout->widths[static_cast<uint8_t>(*p)];
        return sum + layout->overhang / 2;
    }

    WGLLayout *layout = nullptr;
};

TEST_F(LayoutObjectTest, RightAlignedTextFitsOrHandsBackItsRectangle) {
    Line(WGL_LAYOUT_RIGHT);
    const int32_t w = Width("abc");
    ASSERT_GT(w, 0);
    WGLRect wide{0, 0, w + 49, 30};
    int32_t before = 0, fit = -1;
    WGLPopulateLayout(layout, "abc", 3, &wide, 0, &before, &fit);
    EXPECT_EQ(fit, 1);
    EXPECT_EQ(before, w + 50);
    int32_t count = 0, offset = 0;
    const char *text = nullptr;
    uint32_t align = 0;
    WGLGetRunInfo(layout, &count, &offset, &text, &align);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(offset, 50);
    EXPECT_EQ(std::string(text, 3), "abc");
    EXPECT_EQ(align, static_cast<uint32_t>(WGL_LAYOUT_RIGHT));

    // Too narrow, and it must fit: nothing taken, the text's own rectangle back.
    WGLInitLayout(layout, 0, 40, 0, context);
    WGLRect narrow{100, 0, 100 + w / 2, 30};
    WGLPopulateLayout(layout, "abc", 3, &narrow, WGL_POP_MUST_FIT, &before, &fit);
    EXPECT_EQ(fit, 0);
    EXPECT_EQ(narrow.right - narrow.left + 1, w);
    EXPECT_EQ(narrow.right, 100 + w / 2); // right-aligned: it ends where the rectangle does
    WGLGetRunInfo(layout, &count, &offset, &text, &align);
    EXPECT_EQ(count, 0);
}

TEST_F(LayoutObjectTest, FillRepeatsTheTextAndMarksItTruncated) {
    Line(WGL_LAYOUT_FILL);
    // Widths fixed by hand: a text 30 wide in 100.
    for (int32_t &w : layout->widths)
        w = 10;
    layout->overhang = 0;
    WGLRect r{0, 0, 99, 30};
    int32_t before = 0, fit = 0;
    WGLPopulateLayout(layout, "xyz", 3, &r, 0, &before, &fit);
    EXPECT_EQ(fit, 1);
    EXPECT_EQ(layout->runs[layout->run].count, 12); // 4 times
    EXPECT_TRUE(layout->runs[layout->run].flags & WGL_RUN_TRUNCATED);
    // A text of no width repeats nothing (no division by zero).
    WGLInitLayout(layout, 0, 40, 0, context);
    for (int32_t &w : layout->widths)
        w = 0;
    r = WGLRect{0, 0, 99, 30};
    WGLPopulateLayout(layout, "xyz", 3, &r, 0, &before, &fit);
    EXPECT_EQ(layout->runs[layout->run].count, 3);
}

TEST_F(LayoutObjectTest, PopulationPastSixtyFiveThousandCharactersIsRefused) {
    Line(WGL_LAYOUT_LEFT);
    const std::string big(40000, 'i');
    WGLRect r{0, 0, 1 << 30, 30};
    int32_t before = 0, fit = -1;
    WGLPopulateLayout(layout, big.data(), static_cast<int32_t>(big.size()), &r, 0, &before, &fit);
    EXPECT_EQ(layout->length, 40000);
    r = WGLRect{0, 0, 1 << 30, 30};
    WGLPopulateLayout(layout, big.data(), static_cast<int32_t>(big.size()), &r, 0, &before, &fit);
    EXPECT_EQ(fit, 0);
    EXPECT_EQ(layout->length, 40000);
}

TEST_F(LayoutObjectTest, BatchModeSelectsTheFirstFontOnlyOnTheFirstRender) {
    Line(WGL_LAYOUT_LEFT);
    WGLSetLayoutBatchMode(layout, 1);
    WGLInitLayout(layout, 0, 40, 0, context);
    WGLRect r{0, 0, 300, 30};
    int32_t before = 0, fit = 0;
    WGLPopulateLayout(layout, "batch", 5, &r, 0, &before, &fit);
    HDC native = memory->current->native;
    ASSERT_TRUE(native);
    HGDIOBJ stock = GetStockObject(SYSTEM_FONT);
    SelectObject(native, stock);
    WGLRenderLayout(layout);
    EXPECT_NE(GetCurrentObject(native, OBJ_FONT), stock); // the run's font
    EXPECT_EQ(layout->batch, 2);

    WGLInitLayout(layout, 0, 40, 0, context); // the next line of the batch
    r = WGLRect{0, 0, 300, 30};
    WGLPopulateLayout(layout, "batch", 5, &r, 0, &before, &fit);
    SelectObject(native, stock);
    WGLRenderLayout(layout);
    EXPECT_EQ(GetCurrentObject(native, OBJ_FONT), stock); // not selected again
    EXPECT_EQ(layout->batch, 3);
}

TEST_F(LayoutObjectTest, RenderingWritesEachRunWhereItWasLaidOut) {
    Line(WGL_LAYOUT_RIGHT);
    const int32_t w = Width("abc");
    WGLRect r{0, 0, w + 49, 30};
    int32_t before = 0, fit = 0;
    WGLPopulateLayout(layout, "abc", 3, &r, 0, &before, &fit);
    WGLSetLayoutTxtClr(layout, 2); // a second run, same font
    WGLRect second{200, 0, 400, 30};
    WGLPopulateLayout(layout, "de", 2, &second, 0, &before, &fit);
    ASSERT_EQ(layout->run, 1);
    testkit::DcJournal journal;
    WGLRenderLayout(layout);
    std::vector<KstJournalEntry> texts;
    for (const KstJournalEntry &e : journal.Entries(memory->current->native))
        if (e.kind == KstJournalKind::Text)
            texts.push_back(e);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "abc");
    ASSERT_FALSE(texts[0].points.empty());
    EXPECT_EQ(texts[0].points[0].x, 50); // right-aligned in its rectangle
    EXPECT_EQ(texts[1].text, "de");
    EXPECT_EQ(texts[1].points[0].x, 400 + 1 - Width("de"));
    EXPECT_NE(texts[1].color, texts[0].color);
}

TEST_F(LayoutObjectTest, PreviewAdvancesSumToThePrintersScaled) {
    // 300-dpi printer advances onto a 96-dpi preview.
    std::vector<int32_t> printer(700), preview(700);
    for (size_t i = 0; i < printer.size(); ++i)
        printer[i] = 37 + static_cast<int32_t>(i % 7);
    int64_t sum = 0, scaled = 0;
    for (size_t n : {size_t{3}, size_t{512}, size_t{700}}) {
        wgpiScaleLayoutAdvances(printer.data(), static_cast<int32_t>(n), 300, 96, preview.data());
        sum = scaled = 0;
        for (size_t i = 0; i < n; ++i) {
            sum += printer[i];
            scaled += preview[i];
            // Every prefix stays within a pixel of the scaled printer position.
            EXPECT_LE(std::llabs(scaled * 300 - sum * 96), 300) << n << " " << i;
        }
    }
}

TEST_F(LayoutObjectTest, TruncateRelocateAndTheEmptyCalls) {
    Line(WGL_LAYOUT_LEFT);
    WGLRect r{10, 0, 200, 30};
    int32_t before = 0, fit = 0;
    WGLPopulateLayout(layout, "abc", 3, &r, 0, &before, &fit);
    const WGLLayoutRun run = layout->runs[layout->run];
    WGLRect cut{20, 0, 25, 30};
    WGLTruncateLayout(layout, &cut, WGL_TRUNC_RIGHT);
    EXPECT_TRUE(layout->runs[layout->run].flags & WGL_RUN_TRUNCATED);
    EXPECT_EQ(layout->runs[layout->run].rect.right, 25);
    const int32_t top = layout->top;
    WGLRelocateLayout(layout, 5, 7);
    EXPECT_EQ(layout->runs[layout->run].left, run.left + 5);
    EXPECT_EQ(layout->top, top + 7);

    const std::vector<char> chars(layout->chars, layout->chars + layout->length);
    const WGLLayoutRun kept = layout->runs[layout->run];
    WGLCalcTextLayout(layout);
    WGLSetTextLayoutText(layout);
    WGLGetLayoutString(layout);
    WGLMapPointToCharPosLayout(layout);
    WGLMapCharPosToPointLayout(layout);
    EXPECT_EQ(std::vector<char>(layout->chars, layout->chars + layout->length), chars);
    EXPECT_EQ(layout->runs[layout->run].left, kept.left);
    EXPECT_EQ(layout->runs[layout->run].count, kept.count);

    EXPECT_EQ(WGLGetLayoutContext(layout), context);
    EXPECT_EQ(WGLGetLayoutCharWidth(layout, 'a'), layout->widths[int('a')]); // one to one on the memory device
    EXPECT_GT(WGLGetLayoutCharWidthEx(layout, 'W'), 0);
    EXPECT_EQ(WGLSetLayoutTxtClr(layout, 12), 12u);
    EXPECT_TRUE(layout->runs[layout->run].flags & WGL_RUN_SET_COLOUR);
}

TEST_F(LayoutObjectTest, TheSystemLayoutContextLivesUntilTermination) {
    WGLContext *slc = WGLGetSysLayoutContext(context);
    ASSERT_NE(slc, nullptr);
    EXPECT_EQ(WGLGetSysLayoutContext(nullptr), slc);
    EXPECT_EQ(slc->style_pool, context->style_pool);
    WGLLayout *text = WGLCreateTextLayout(VKE_LEVEL_OWNED);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(WGLGetLayoutContext(text), slc);
    WGLDestroyLayout(text);
    WGLDestroySysLayout();
    EXPECT_EQ(zgl::State().sys_layout_context, nullptr);
    WGLDestroySysLayout(); // twice is harmless
}

} // namespace
