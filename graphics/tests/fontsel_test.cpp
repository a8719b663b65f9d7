// Font selection: pixel heights, face-name replacement and resolution, the
// bitmap faces, the font cache's replacement rule, the fallback to the stock
// font, the trace file, character widths and extents.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/tests/fixture.h"
#include "graphics/zgl_state.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"
#include "platform/testkit/testkit.h"
#include "zglo11/zglo11_fonts.h"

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
    // In this process's own directory: other test programs running beside
    // this one would trace into a shared one.
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof previous, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(testkit::TempDir().c_str()));
    const std::string trace = testkit::TempDir() + "/fontmap.log";
    { std::ofstream(trace).put('\n'); }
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

    std::ifstream log(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        if (!line.empty())
            lines.push_back(line);
    ASSERT_EQ(lines.size(), static_cast<size_t>(Cache()->used)); // one line a created font
    EXPECT_EQ(lines[0].rfind("2 Arial MT --> Arial   10.0000 pts (13)", 0), 0u) << lines[0];
    std::remove(trace.c_str());
    SetCurrentDirectoryA(previous);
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
    EXPECT_GT(widths[int('W')], 0);
    WGPABC abc[3] = {};
    EXPECT_EQ(daxGetCharABCWidths(dc, 'A', 'C', abc), 0);
    EXPECT_EQ(abc[1].b, widths[int('B')]);
    EXPECT_EQ(abc[1].a + abc[1].c, 0);

    memory->current->device_resolution = 960;
    WSMsStyleData *a = Attrs("Arial", 320);
    SIZE whole = {};
    ASSERT_EQ(wgpWinGetTextExtentPoint(context, a, "Hello", 5, &whole), 1);
    const int32_t *w = WGPCharwidths(context);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(whole.cx, w[int('H')] + w[int('e')] + 2 * w[int('l')] + w[int('o')]);
    int32_t fit = 0, positions[5] = {};
    SIZE part = {};
    const int32_t limit = w[int('H')] + w[int('e')] + w[int('l')];
    wgpWinGetTextExtentExPoint(context, a, "Hello", 5, limit, &fit, positions, &part);
    EXPECT_EQ(fit, 3);
    EXPECT_EQ(positions[2], limit);
    EXPECT_EQ(part.cx, limit);
    wgpWinGetTextExtentExPoint(context, a, "Hello", 5, 100000, &fit, positions, &part);
    EXPECT_EQ(fit, 5);
    EXPECT_EQ(part.cx, whole.cx);
}

} // namespace

// Faces a test installs in place of the window system's, and the fonts
// selection asks the platform for.
namespace {

struct TestFace {
    const char *name;
    uint32_t kind;
    int32_t height; // raster faces: the pixel size
};

std::vector<TestFace> &TestFaces() {
    static std::vector<TestFace> faces;
    return faces;
}

int32_t EnumerateTestFaces(HDC, const char *family, FONTENUMPROCA proc, LPARAM data) {
    for (const TestFace &f : TestFaces()) {
        if (family && std::strcmp(family, f.name) != 0)
            continue;
        LOGFONTA lf{};
        TEXTMETRICA tm{};
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", f.name);
        lf.lfHeight = -f.height;
        lf.lfPitchAndFamily = 0x22;
        if (!proc(&lf, &tm, f.kind, data))
            return 0;
    }
    return 1;
}

std::vector<LOGFONTA> &Created() {
    static std::vector<LOGFONTA> created;
    return created;
}

HFONT RecordCreation(const LOGFONTA *lf) {
    Created().push_back(*lf);
    return CreateFontIndirectA(lf);
}

HFONT FailCreation(const LOGFONTA *lf) {
    Created().push_back(*lf);
    return nullptr;
}

class FaceChoiceTest : public FontSelTest {
  protected:
    void SetUp() override {
        FontSelTest::SetUp();
        WSMFreeFontLists();
        TestFaces() = {{"Arial", WFM_KIND_SCALABLE, 0},
                       {"Courier New", WFM_KIND_SCALABLE, 0},
                       {"Times New Roman", WFM_KIND_SCALABLE, 0},
                       {"Helvetica", WFM_KIND_RASTER, 13},
                       {"Helvetica", WFM_KIND_RASTER, 16}};
        zgl::State().fonts.enumerate = EnumerateTestFaces;
        zgl::State().create_font = RecordCreation;
        Created().clear();
        memory->current->device_resolution = 960;
    }
    void TearDown() override {
        zgl::State().create_font = nullptr;
        WSMFreeFontLists();
        FontSelTest::TearDown();
    }
    // Selects a face as styles give it (font ID and its flags in the key).
    std::string Select(const char *face, uint32_t size, uint32_t orientation = 0) {
        WSMsStyleData *a = Attrs(face, size);
        int32_t id_flags = 0;
        const int32_t id = WFMGetFontID(face, &id_flags);
        a->font_key = (static_cast<uint32_t>(id_flags) << 16) | static_cast<uint32_t>(id);
        a->family = 0x22;
        a->text_orientation = orientation;
        const size_t before = Created().size();
        if (!wgpSelectText(context, a, WGP_TEXT_NO_ROTATION))
            return "(no font)";
        return Created().size() > before ? std::string(Created().back().lfFaceName) : "(cached)";
    }
};

TEST_F(FaceChoiceTest, FacesTheDeviceLacksResolveThroughTheMappingLibrary) {
    ASSERT_TRUE(testkit::CopyFromBuild("zfmo11.so"));
    struct Row {
        const char *requested, *used;
    } rows[] = {{"Times New Roman", "Times New Roman"}, // installed: as it stands
                {"Courier New", "Courier"},             // installed, then the printer and system table
                {"SWISS", "Arial"},                     // mapped as its old spreadsheet name
                {"DUTCH", "Arial"},                     // "Tms Rmn" is not installed here
                {"Nothing", "Arial"}};                  // no real match: the default face
    for (const Row &r : rows)
        EXPECT_EQ(Select(r.requested, 320), r.used) << r.requested;
    EXPECT_EQ(zgl::State().fontmap_state, zgl::kFontMapReady);
    // Each resolved name is kept on the device data, in name order.
    int32_t platform = -1;
    const char *known = wgpiDCFindFontShortCut(memory->current, "SWISS", &platform);
    ASSERT_NE(known, nullptr);
    EXPECT_STREQ(known, "Arial");
    EXPECT_EQ(platform, 0x22);
    EXPECT_EQ(wgpiDCFindFontShortCut(memory->current, "Times New Roman", &platform), nullptr);
    wgpiDCAddFontShortCut(memory->current, "SWISS", "Other", 0);
    EXPECT_STREQ(wgpiDCFindFontShortCut(memory->current, "SWISS", &platform), "Arial"); // the first stays
    // A shortcut answers without the library.
    wgpiDCAddFontShortCut(memory->current, "Mine", "Courier New", 0);
    EXPECT_EQ(Select("Mine", 320), "Courier");
}

TEST_F(FaceChoiceTest, WithoutTheMappingLibraryUnknownFacesAreArial) {
    EXPECT_EQ(Select("Nothing", 320), "Arial");
    EXPECT_EQ(zgl::State().fontmap_state, zgl::kFontMapFailed);
}

TEST_F(FaceChoiceTest, SmallHorizontalSansTextTakesTheBitmapFace) {
    // 10 points at 96 dpi is 13 pixels, a raster "Helvetica" size.
    EXPECT_EQ(Select("Arial", 320, 1), "Helvetica");
    EXPECT_TRUE(Cache()->entries[Cache()->current].key[0] & WGP_KEY_TRANSLATED);
    EXPECT_EQ(Select("Arial", 352, 1), "Arial");         // 14 pixels: no such size
    EXPECT_EQ(Select("Arial", 320, 3), "Arial");         // not a horizontal orientation
    EXPECT_EQ(Select("Courier New", 320, 1), "Courier"); // neither sans-serif nor serif
    // Either switch keeps the face: the untranslated font made above answers.
    auto translated = [this] { return (Cache()->entries[Cache()->current].key[0] & WGP_KEY_TRANSLATED) != 0; };
    context->options |= WGP_CTX_NO_TRANSLATE;
    EXPECT_EQ(Select("Arial", 320, 2), "(cached)");
    EXPECT_FALSE(translated());
    context->options = 0;
    memory->flags |= WGP_DC_NO_BITMAP_FACES;
    EXPECT_EQ(Select("Arial", 320, 5), "(cached)");
    EXPECT_FALSE(translated());
    memory->flags = 0;
    EXPECT_EQ(Select("Arial", 320, 5), "(cached)");
    EXPECT_TRUE(translated());
}

TEST_F(FaceChoiceTest, FiveFailedCreationsFallBackToTheStockFont) {
    zgl::State().create_font = FailCreation;
    WSMsStyleData *a = Attrs("Arial", 320);
    HFONT font = wgpSelectText(context, a, 0);
    EXPECT_EQ(Created().size(), static_cast<size_t>(WGP_FONT_ATTEMPTS));
    EXPECT_EQ(font.Value(), GetStockObject(SYSTEM_FONT).Value());
    const WGPFontEntry &e = Cache()->entries[Cache()->current];
    EXPECT_EQ(e.font, font);
    EXPECT_TRUE(e.flags & WGP_FONT_STOCK);
    EXPECT_EQ(memory->current->shadow.font, font.Value());
}

TEST_F(FaceChoiceTest, PreExtentSelectsForMeasuringOnTheInformationContext) {
    WSMsStyleData *a = Attrs("Arial", 320);
    const uint32_t before = memory->current->shadow.font;
    HFONT font = nullptr;
    HDC ic = wgpWinPreExtent(context, a, &font);
    EXPECT_TRUE(font);
    EXPECT_EQ(ic, wgpGetSafeIC(context));
    EXPECT_EQ(memory->current->shadow.font, before); // measuring selects nothing on the DC
}

} // namespace
