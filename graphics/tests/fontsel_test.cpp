// Font selection: pixel heights, face-name replacement, the font cache's
// replacement rule, the trace file, character widths and extents.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/tests/fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"

namespace {

class FontSelTest : public zgltest::GraphicsTest {
  protected:
    WSMsStyleData *Attrs(const char *face, uint32_t size) {
        WSMsStyleData *a = context->render_data;
        std::snprintf(a->face, sizeof a->face, "%s", face);
        a->text_size = size;
        a->text_angle = 0;
        a->text_face = 0;
        return a;
    }
    WGPFontCache *Cache() { return static_cast<WGPFontCache *>(memory->current->font_cache); }
};

TEST_F(FontSelTest, PixelHeightFromSizeAndResolution) {
    struct Row {
        uint32_t size;
        int32_t resolution, want;
    } rows[] = {{320, 960, 13}, {320, 3000, 41}, {1, 960, 1}, {0, 960, 1}, {640, 720, 20}};
    for (const Row &r : rows) {
        memory->current->device_resolution = r.resolution;
        EXPECT_EQ(wgpiFontPixelHeight(context, r.size, 0), r.want) << r.size << " at " << r.resolution;
    }
}

TEST_F(FontSelTest, FaceNameTables) {
    struct Row {
        const char *name, *wk3, *printer;
    } rows[] = {{"SWISS", "Arial", nullptr},
                {"DUTCH", "Tms Rmn", nullptr},
                {"XSYM", "Symbol", nullptr},
                {"Arial MT", nullptr, "Arial"},
                {"TimesNewRomanPS", nullptr, "Times New Roman"},
                {"MS Sans Serif", nullptr, "Arial"},
                {"Arial", nullptr, nullptr},
                {"swiss", nullptr, nullptr}};
    for (const Row &r : rows) {
        const char *wk3 = wgpWK3FontNameMatch(r.name), *printer = wgpiPrinterFontName(r.name);
        EXPECT_EQ(std::string(wk3 ? wk3 : "-"), std::string(r.wk3 ? r.wk3 : "-")) << r.name;
        EXPECT_EQ(std::string(printer ? printer : "-"), std::string(r.printer ? r.printer : "-")) << r.name;
    }
}

TEST_F(FontSelTest, TheLeastRecentlyUsedUnselectedFontIsEvicted) {
    auto *cache = new WGPFontCache{};
    cache->capacity = WGP_FONT_CACHE_SIZE;
    cache->current = -1;
    cache->refs = 1;
    std::vector<HFONT> fonts;
    for (int32_t i = 0; i <= WGP_FONT_CACHE_SIZE; ++i)
        fonts.push_back(CreateFontA(-(10 + i % 7), 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
    for (uint16_t i = 0; i < WGP_FONT_CACHE_SIZE; ++i) {
        const uint16_t key[4] = {i, 0, 10, 0};
        ASSERT_EQ(WGPAddFontValue(cache, key, fonts[i], 0, nullptr), i);
    }
    // Entry 0 is held selected; entry 1 is the oldest free one. Entry 255 is current.
    cache->entries[0].selections = 1;
    const uint16_t key0[4] = {0, 0, 10, 0};
    EXPECT_EQ(WGPFindFontMatch(cache, key0), fonts[0]); // a hit renews its stamp and makes it current
    cache->entries[0].selections = 1;
    const uint16_t extra[4] = {999, 0, 10, 0};
    const uint16_t slot = WGPAddFontValue(cache, extra, fonts[WGP_FONT_CACHE_SIZE], 0, nullptr);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(cache->entries[0].font, fonts[0]);
    const uint16_t key1[4] = {1, 0, 10, 0};
    EXPECT_EQ(WGPFindFontMatch(cache, key1), nullptr);
    EXPECT_EQ(WGPFindFontMatch(cache, extra), fonts[WGP_FONT_CACHE_SIZE]);
    // Everything selected: no room, the caller uses its font uncached.
    for (auto &e : cache->entries)
        e.selections = 1;
    const uint16_t more[4] = {1000, 0, 10, 0};
    EXPECT_EQ(WGPAddFontValue(cache, more, fonts[1], 0, nullptr), WGP_FONT_NONE);
    for (auto &e : cache->entries)
        e.selections = 0;
    WGPTermFontCache(cache); // deletes the fonts it holds
}

TEST_F(FontSelTest, SelectionCachesAndTraces) {
    // The trace switch is read when the shared cache is made: end this
    // context's cache, put the file in place and start again.
    WGLDestroyContext(context);
    context = nullptr;
    { std::ofstream("fontmap.log").put('\n'); }
    WGLMemDCSize size = {kWidth, kHeight, 0, 0};
    memory = WGLCreateDC(&size, nullptr, WGLDC_MEMORY, nullptr, nullptr, VKE_LEVEL_OWNED);
    ASSERT_NE(memory, nullptr);
    context = WGLCreateContext(memory, 0, VKE_LEVEL_OWNED);
    ASSERT_NE(context, nullptr);
    memory->current->device_resolution = 960;

    HFONT first = wgpSelectText(context, Attrs("Arial MT", 320), 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(memory->current->shadow.font, first.Value());
    const int32_t used = Cache()->used;
    EXPECT_EQ(wgpSelectText(context, Attrs("Arial MT", 320), 0), first); // a cache hit
    EXPECT_EQ(Cache()->used, used);
    EXPECT_NE(wgpSelectText(context, Attrs("Arial MT", 640), 0), first);

    std::ifstream log("fontmap.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        if (!line.empty())
            lines.push_back(line);
    ASSERT_EQ(lines.size(), static_cast<size_t>(Cache()->used)); // one line a created font
    EXPECT_EQ(lines[0].rfind("2 Arial MT --> Arial   10.0000 pts (13)", 0), 0u) << lines[0];
    std::remove("fontmap.log");
}

TEST_F(FontSelTest, WidthsAndExtents) {
    HDC dc = memory->current->native;
    int32_t widths[256] = {};
    struct Row {
        HDC dc;
        uint32_t first, last;
        bool out;
        int32_t want;
    } rows[] = {{dc, 0, 255, true, 0},
                {dc, 0, 256, true, 87},
                {dc, 256, 256, true, 87},
                {nullptr, 0, 10, true, 87},
                {dc, 0, 10, false, 87}};
    for (const Row &r : rows)
        EXPECT_EQ(daxGetCharWidth(r.dc, r.first, r.last, r.out ? widths : nullptr), r.want) << r.first << r.last;
    EXPECT_EQ(widths[0], 0);
    EXPECT_GT(widths['W'], 0);
    WGPABC abc[3] = {};
    EXPECT_EQ(daxGetCharABCWidths(dc, 'A', 'C', abc), 0);
    EXPECT_EQ(abc[1].b, widths['B']);
    EXPECT_EQ(abc[1].a + abc[1].c, 0);

    memory->current->device_resolution = 960;
    WSMsStyleData *a = Attrs("Arial", 320);
    SIZE whole = {};
    ASSERT_EQ(wgpWinGetTextExtentPoint(context, a, "Hello", 5, &whole), 1);
    const int32_t *w = WGPCharwidths(context);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(whole.cx, w['H'] + w['e'] + 2 * w['l'] + w['o']);
    int32_t fit = 0, positions[5] = {};
    SIZE part = {};
    const int32_t limit = w['H'] + w['e'] + w['l'];
    wgpWinGetTextExtentExPoint(context, a, "Hello", 5, limit, &fit, positions, &part);
    EXPECT_EQ(fit, 3);
    EXPECT_EQ(positions[2], limit);
    EXPECT_EQ(part.cx, limit);
    wgpWinGetTextExtentExPoint(context, a, "Hello", 5, 100000, &fit, positions, &part);
    EXPECT_EQ(fit, 5);
    EXPECT_EQ(part.cx, whole.cx);
}

} // namespace
