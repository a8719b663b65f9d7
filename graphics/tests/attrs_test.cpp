// Drawing attributes, the pen and brush caches and selection: which current
// styles each setter drops, re-applying a style, pens shared between
// native contexts, cache growth, black-and-white printer brushes and region
// fills.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "graphics/style_private.h"
#include "graphics/tests/fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"

namespace {

using zgltest::GraphicsTest;

constexpr uint16_t kCurrents[WSM_CHUNK_COUNT] = {0x0000, 0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000};

class AttrTest : public GraphicsTest {
  protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        ASSERT_EQ(WSMInit(&pool), 0);
        ASSERT_EQ(WGLSetStyleMgr(context, pool), WSMGetStylePoolRSD(pool));
        WSMSubscribe(pool, 0x0000, 0);
    }
    void TearDown() override {
        WGLSetStyleMgr(context, nullptr);
        WSMTerm(pool);
        GraphicsTest::TearDown();
    }
    uint16_t Set(uint16_t id, int16_t element, uintptr_t value) {
        EXPECT_EQ(WSMElemSet(pool, &id, element, value, 1), 0);
        return id;
    }
    int32_t Uses(uint16_t id) { return smSlotOf(pool, id)->uses; }
    WGPCacheEntry *EntryOf(WGPCache *cache, uint32_t handle, int32_t *count) {
        WGPCacheEntry *found = nullptr;
        *count = 0;
        for (int32_t i = 0; i < cache->count; ++i)
            if (cache->entries[i].handle == handle) {
                found = &cache->entries[i];
                ++*count;
            }
        return found;
    }

    WSMStylePool *pool = nullptr;
};

TEST_F(AttrTest, EachSetterDropsTheCurrentStylesItContradicts) {
    using Setter = void (*)(WGLContext *);
    constexpr int T = WSM_CHUNK_TEXT, E = WSM_CHUNK_EDGE, F = WSM_CHUNK_FILL, R = WSM_CHUNK_FRAME, C = WSM_CHUNK_CELL;
    struct Row {
        const char *name;
        Setter set;
        std::set<int> dropped;
    } rows[] = {
        {"text align", [](WGLContext *c) { WGLSetTextAlign(c, 2); }, {T, C}},
        {"text face", [](WGLContext *c) { WGLSetTextFace(c, 1); }, {T, C}},
        {"text size", [](WGLContext *c) { WGLSetTextSize(c, 12); }, {T, C}},
        {"text font", [](WGLContext *c) { WGLSetTextFont(c, 1); }, {T, C}},
        {"text colour", [](WGLContext *c) { WGLSetTextColor(c, 3); }, {T, F, C}},
        {"shadow pattern", [](WGLContext *c) { WGLSetShadowFillPattern(c, 3); }, {F, R, C}},
        {"shadow background", [](WGLContext *c) { WGLSetShadowFillBGColor(c, 3); }, {R, F, C}},
        {"shadow foreground", [](WGLContext *c) { WGLSetShadowFillFGColor(c, 3); }, {F, R, T, C}},
        {"fill pattern", [](WGLContext *c) { WGLSetFillPattern(c, 3); }, {F, R, C}},
        {"fill background", [](WGLContext *c) { WGLSetFillBGColor(c, 3); }, {F, R, C}},
        {"fill foreground", [](WGLContext *c) { WGLSetFillFGColor(c, 3); }, {F, T, R, C}},
        {"edge width", [](WGLContext *c) { WGLSetEdgeWidth(c, 3); }, {E, R}},
        {"edge style", [](WGLContext *c) { WGLSetEdgeDashedStyle(c, 3); }, {E, R}},
        {"edge colour", [](WGLContext *c) { WGLSetEdgeFGColor(c, 3); }, {E, R}},
        {"drop shadow", [](WGLContext *c) { WGLSetDropShadow(c, 1); }, {R, C}},
    };
    WSMsStyleData *data = context->render_data;
    for (const Row &row : rows) {
        int32_t before[WSM_CHUNK_COUNT];
        for (int i = 0; i < WSM_CHUNK_COUNT; ++i) {
            if (data->current[i] == WSM_ID_NONE) {
                data->current[i] = kCurrents[i];
                WSMSubscribe(pool, kCurrents[i], 1);
            }
            before[i] = Uses(kCurrents[i]);
        }
        row.set(context);
        for (int i = 0; i < WSM_CHUNK_COUNT; ++i) {
            const bool dropped = row.dropped.count(i) != 0;
            EXPECT_EQ(data->current[i] == WSM_ID_NONE, dropped) << row.name << " chunk " << i;
            EXPECT_EQ(Uses(kCurrents[i]), before[i] - (dropped ? 1 : 0)) << row.name << " chunk " << i;
        }
    }
    EXPECT_TRUE(data->kinds & WSM_KIND_SHADOW);
    WGLSetTextSize(context, 300);
    EXPECT_EQ(data->text_size, 44u); // the low byte
}

TEST_F(AttrTest, ReapplyingAStyleAfterADirectChangeRestoresIt) {
    uint16_t fill = Set(0x2000, SE_FILL_FG_COLOR, 17);
    EXPECT_EQ(WGLSetStyle(context, fill), 0);
    EXPECT_EQ(WGLGetFillFGColor(context), 17u);
    WGLSetFillFGColor(context, 5);
    EXPECT_EQ(WGLGetFillFGColor(context), 5u);
    WGLSetStyle(context, fill);
    EXPECT_EQ(WGLGetFillFGColor(context), 17u);

    HDC dc = memory->current->native;
    EXPECT_EQ(WGLSetDrawMode(context, R2_NOT), static_cast<uint32_t>(WGL_DEFAULT_DRAW_MODE));
    EXPECT_EQ(GetROP2(dc), R2_NOT);
    EXPECT_EQ(WGLSetDrawMode(context, WGL_DEFAULT_DRAW_MODE), static_cast<uint32_t>(R2_NOT));
}

TEST_F(AttrTest, OneStyleOnTwoContextsSharesOnePenWhoseLocksFollowThem) {
    WGLMemDCSize size = {kWidth, kHeight, 0, 0};
    WGLDC *second = WGLCreateDC(&size, nullptr, WGLDC_MEMORY, nullptr, nullptr, VKE_LEVEL_OWNED);
    WGLContext *other = WGLCreateContext(second, 0, VKE_LEVEL_OWNED);
    WGLSetStyleMgr(other, pool);
    uint16_t edge = Set(Set(0x1000, SE_EDGE_WIDTH, 2), SE_EDGE_FG_COLOR, 5);
    WGLSetStyle(context, edge);
    wgpSelectEdge(context, 0);
    wgpSelectEdge(other, 0);
    const uint32_t pen = memory->current->shadow.pen;
    EXPECT_EQ(second->current->shadow.pen, pen);
    int32_t copies = 0;
    WGPCacheEntry *e = EntryOf(WGPGetCache(WGP_CACHE_PENS), pen, &copies);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(e->locks, 2);
    EXPECT_EQ(e->key[0], 0);
    EXPECT_EQ(static_cast<uint32_t>(e->key[1]), WGLGetColorRef(nullptr, 5, 0));
    EXPECT_EQ(e->key[2], 2);
    wgpiFlushDC(second->current);
    EXPECT_EQ(e->locks, 1);
    wgpSelectEdge(context, 0); // selected already: no second lock
    EXPECT_EQ(e->locks, 1);
    wgpSelectEdge(context, WGP_EDGE_FLAG_NONE); // the null pen replaces it
    EXPECT_EQ(e->locks, 0);
    WGLDestroyContext(other);
}

TEST_F(AttrTest, AFullyLockedCacheGrowsBy45UpToItsLimit) {
    WGPCache *cache = WGPiInitCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->count, WGP_CACHE_STEP);
    int32_t added = 0;
    for (int32_t i = 0; i < WGP_CACHE_LIMIT; ++i) {
        const int32_t key[4] = {i, 0, 0, 0};
        added += WGPAddValue(cache, key, static_cast<uint32_t>(i + 1), WGP_ENTRY_STOCK);
        if (i == WGP_CACHE_STEP) {
            EXPECT_EQ(cache->count, 2 * WGP_CACHE_STEP);
        }
    }
    EXPECT_EQ(added, WGP_CACHE_LIMIT);
    EXPECT_EQ(cache->count, WGP_CACHE_LIMIT);
    const int32_t one_more[4] = {-5, 0, 0, 0};
    EXPECT_EQ(WGPAddValue(cache, one_more, 99999, WGP_ENTRY_STOCK), 0); // used uncached
    EXPECT_EQ(cache->count, WGP_CACHE_LIMIT);
    // Unlocked entries are reused instead.
    EXPECT_EQ(WGPFree(cache, 7), 1);
    EXPECT_EQ(WGPAddValue(cache, one_more, 99999, WGP_ENTRY_STOCK), 1);
    EXPECT_EQ(WGPFindMatch(cache, one_more, nullptr), 99999u);
    const int32_t seven[4] = {6, 0, 0, 0};
    EXPECT_EQ(WGPFindMatch(cache, seven, nullptr), 0u);
    EXPECT_EQ(cache->count, WGP_CACHE_LIMIT);
    WGPiTermCache(cache);
}

TEST_F(AttrTest, ABlackAndWhitePrinterPrintsLightOnDarkPatternsWhiteOnBlack) {
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_COLOR;
    mode.dmColor = DMCOLOR_MONOCHROME;
    struct Row {
        bool monochrome;
        uint16_t fg, bg;
        uint32_t want_fg, want_bg;
    } rows[] = {
        {true, 0, 239, 0x02FFFFFF, 0x02000000},  // light on dark: white on black
        {true, 239, 0, 0x02000000, 0x02FFFFFF},  // dark on light: black on white
        {false, 0, 239, 0x02FFFFFF, 0x02000000}, // a colour printer keeps the colours
        {false, 49, 0, WGLGetColorRef(nullptr, 49, 0), 0x02FFFFFF},
    };
    for (const Row &row : rows) {
        WGLDeviceSpec spec = zgltest::PdfPrinterSpec();
        spec.device_mode = row.monochrome ? &mode : nullptr;
        WGLDC *printer = WGLCreateDC(nullptr, &spec, WGLDC_PRINTER, nullptr, nullptr, VKE_LEVEL_OWNED);
        ASSERT_NE(printer, nullptr);
        WGLContext *c = WGLCreateContext(printer, 0, VKE_LEVEL_OWNED);
        WGLSetStyleMgr(c, pool);
        EXPECT_EQ(wgpiIsBlackAndWhitePrinter(c), row.monochrome ? 1 : 0);
        EXPECT_EQ(wgpiGetPrnTechnology(printer->current->native), 0);
        uint16_t fill = Set(Set(Set(0x2000, SE_FILL_PATTERN, 5), SE_FILL_FG_COLOR, row.fg), SE_FILL_BG_COLOR, row.bg);
        WGLSetStyle(c, fill);
        wgpSelectFill(c, WGP_FILL_WANTED);
        EXPECT_EQ(printer->current->shadow.text_color, row.want_fg) << row.fg;
        EXPECT_EQ(printer->current->shadow.bk_color, row.want_bg) << row.fg;
        uint32_t flags = 0;
        const int32_t key[4] = {5, static_cast<int32_t>(row.want_fg), static_cast<int32_t>(row.want_bg), 0};
        EXPECT_EQ(WGPFindMatch(WGPGetCache(1), key, &flags), printer->current->shadow.brush);
        EXPECT_EQ(flags, static_cast<uint32_t>(WGP_ENTRY_PATTERN));
        WGLDestroyContext(c);
    }
}

TEST_F(AttrTest, AFilledRegionTakesTheStylesFill) {
    uint16_t fill = Set(Set(0x2000, SE_FILL_PATTERN, 1), SE_FILL_FG_COLOR, 49);
    WGLRect r = {4, 4, 12, 12};
    HRGN region = WGLCreateRgn(context, &r, 0);
    WGLBeginRender(context);
    WGLFillRgn(context, region, fill);
    WGLEndRender(context);
    HDC dc = memory->current->native;
    const COLORREF want = WGLGetColorRef(nullptr, 49, 0) & 0xFFFFFF;
    EXPECT_EQ(GetPixel(dc, 6, 6), want);
    EXPECT_NE(GetPixel(dc, 14, 14), want);
    EXPECT_EQ(context->render_data->current[WSM_CHUNK_FILL], fill);
    WGLDestroyRgn(nullptr, region);
}

} // namespace
