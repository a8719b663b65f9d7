// The font list: families gathered by the enumeration callbacks (sorted
// without regard to case, once each, raster and unknown kinds left out),
// sizes by kind and mapping mode, the list built from a memory DC; the
// cached device font made only when its description changed.
#include <gtest/gtest.h>

#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "chart/core/font_list.h"
#include "chart/host/paint.h"
#include "chart/tests/drawing_fixture.h"
#include "chart/tests/engine_fixture.h"
#include "chart/tests/host/chart_test_host.h"
#include "platform/gdi/gdi.h"

namespace {

using charttest::EngineParts;

LOGFONTA Font(const char *face, LONG height = 0) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

std::vector<std::string> Names(ChtArray *families) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < families->count; ++i)
        out.push_back(static_cast<ChtFontFamily *>(chArrayAt(families, i))->name);
    return out;
}

std::vector<uint16_t> Sizes(const ChtArray &sizes) {
    const auto *p = reinterpret_cast<const uint16_t *>(sizes.data);
    return std::vector<uint16_t>(p, p + sizes.count);
}

const std::vector<uint16_t> kStandard = {6, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 30, 36, 48, 60};

class FontList : public EngineParts {
  protected:
    void TearDown() override {
        chFreeFontList();
        chResetFontCache(1);
        chKeepCachedFont(0);
        if (dc)
            DeleteDC(dc);
        EngineParts::TearDown();
    }
    HDC dc{};
};

TEST_F(FontList, FamiliesAreSortedWithoutCaseAndKeptOnce) {
    ChtFontList &list = chModule().font_list;
    ASSERT_EQ(chArrayInit(&list.families, sizeof(ChtFontFamily), 10, 10, 2), CHT_OK);
    struct Case {
        const char *face;
        DWORD type;
    } cases[] = {
        {"Times", TRUETYPE_FONTTYPE},
        {"arial", TRUETYPE_FONTTYPE},
        {"Courier", DEVICE_FONTTYPE},
        {"ARIAL", DEVICE_FONTTYPE},                    // the same family from a second device
        {"System", RASTER_FONTTYPE},                   // raster fonts are left out
        {"Modern", RASTER_FONTTYPE | DEVICE_FONTTYPE}, // also a device's
        {"Vector", 0},                                 // neither device nor TrueType
        {"bookman", TRUETYPE_FONTTYPE},
        {"Zapf", DEVICE_FONTTYPE},
        {"times", TRUETYPE_FONTTYPE},
    };
    for (const Case &c : cases) {
        const LOGFONTA lf = Font(c.face);
        EXPECT_EQ(enumFamiliesCB(&lf, nullptr, c.type, reinterpret_cast<LPARAM>(&list.families)), 1) << c.face;
    }
    EXPECT_EQ(Names(&list.families), (std::vector<std::string>{"arial", "bookman", "Courier", "Times", "Zapf"}));
    EXPECT_EQ(static_cast<ChtFontFamily *>(chArrayAt(&list.families, 2))->flags, DEVICE_FONTTYPE);
    EXPECT_EQ(static_cast<ChtFontFamily *>(chArrayAt(&list.families, 0))->flags, TRUETYPE_FONTTYPE);
}

TEST_F(FontList, SizesByKindAndMappingMode) {
    struct Case {
        const char *what;
        DWORD type;
        std::vector<LONG> heights; // one font enumerated per height
        int32_t mapping;
        std::vector<uint16_t> sizes;
    } cases[] = {
        {"scalable: the standard sizes once", TRUETYPE_FONTTYPE, {0, 0}, MM_TEXT, kStandard},
        {"device scalable", DEVICE_FONTTYPE, {-13}, MM_TEXT, kStandard},
        {"raster: heights ascending, once",
         RASTER_FONTTYPE | DEVICE_FONTTYPE,
         {-12, 8, 10, 12, -8},
         MM_TEXT,
         {8, 10, 12}},
        {"raster on an anisotropic device", RASTER_FONTTYPE, {8, 10}, MM_ANISOTROPIC, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        chModule().font_list.mapping_mode = c.mapping;
        ChtArray sizes{};
        ASSERT_EQ(chArrayInit(&sizes, sizeof(uint16_t), 4, 0, 1), CHT_OK);
        for (LONG h : c.heights) {
            const LOGFONTA lf = Font("Family", h);
            EXPECT_EQ(enumSizesCB(&lf, nullptr, c.type, reinterpret_cast<LPARAM>(&sizes)), 1);
        }
        EXPECT_EQ(Sizes(sizes), c.sizes);
        chArrayFree(&sizes);
    }
}

TEST_F(FontList, BuiltFromADeviceWithSizesInTwentieths) {
    dc = CreateCompatibleDC(HDC());
    ASSERT_TRUE(bool(dc));
    const int32_t count = chBuildFontList(dc, HDC());
    ASSERT_GT(count, 0);
    EXPECT_EQ(chModule().font_list.built, 1);
    std::vector<char> slots(size_t(count) * CHT_FONT_NAME_SLOT);
    EXPECT_EQ(chFontNames(dc, HDC(), slots.data()), 0);
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i)
        names.push_back(slots.data() + size_t(i) * CHT_FONT_NAME_SLOT);
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LT(strcasecmp(names[i - 1].c_str(), names[i].c_str()), 0) << names[i - 1] << " / " << names[i];

    // The platform's families are TrueType: the 15 standard sizes each,
    // given in twentieths; an unknown family has none and no flags.
    ChtArray sizes{};
    ASSERT_EQ(chFontSizes(dc, HDC(), names.front().c_str(), &sizes), CHT_OK);
    std::vector<int32_t> twentieths(reinterpret_cast<int32_t *>(sizes.data),
                                    reinterpret_cast<int32_t *>(sizes.data) + sizes.count);
    chArrayFree(&sizes);
    std::vector<int32_t> expected;
    for (uint16_t s : kStandard)
        expected.push_back(s * 20);
    EXPECT_EQ(twentieths, expected);
    EXPECT_EQ(chFontFlags(dc, HDC(), names.front().c_str()), TRUETYPE_FONTTYPE);
    // The name is found without regard to case.
    std::string other_case = names.front();
    for (char &c : other_case)
        c = char(c ^ 0x20 * ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'));
    EXPECT_EQ(chFontFlags(dc, HDC(), other_case.c_str()), TRUETYPE_FONTTYPE);
    ASSERT_EQ(chFontSizes(dc, HDC(), "No Such Family", &sizes), CHT_OK);
    EXPECT_EQ(sizes.count, 0u);
    chArrayFree(&sizes);
    EXPECT_EQ(chFontFlags(dc, HDC(), "No Such Family"), 0);

    // Freed, the list is built again on the next request.
    chFreeFontList();
    EXPECT_EQ(chModule().font_list.built, 0);
    EXPECT_EQ(chModule().font_list.families.count, 0u);
    EXPECT_EQ(chBuildFontList(dc, HDC()), count);
}

// The cache's font and its logical font.
LOGFONTA Made() {
    LOGFONTA lf{};
    EXPECT_NE(GetObjectA(chModule().font_cache.font, sizeof lf, &lf), 0);
    return lf;
}

TEST_F(FontList, TheCachedFontIsMadeOnlyWhenItsDescriptionChanged) {
    dc = CreateCompatibleDC(HDC());
    ASSERT_TRUE(bool(dc));
    ChtFontCache &cache = chModule().font_cache;
    chResetFontCache(0);
    EXPECT_EQ(uint8_t(cache.description.face[0]), 0xFF);
    EXPECT_EQ(cache.description.charset, 255);

    ChtFontRecord record{"Arial", 240, CHT_FONT_BOLD | CHT_FONT_UNDERLINE, ANSI_CHARSET, 0};
    chSetFontDescription(dc, 0, &record);
    EXPECT_EQ(cache.changed, 1);
    ASSERT_EQ(chSelectCachedFont(dc, HDC(), 1), 0);
    const HFONT first = cache.font;
    ASSERT_TRUE(bool(first));
    EXPECT_EQ(cache.changed, 0);
    const int ppi = GetDeviceCaps(dc, LOGPIXELSY);
    LOGFONTA lf = Made();
    EXPECT_EQ(lf.lfHeight, -(240 * ppi / 14400));
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfClipPrecision, 16);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), HGDIOBJ(first));

    // The same description: no new font.
    chSetFontDescription(dc, 0, &record);
    EXPECT_EQ(cache.changed, 0);
    chSelectCachedFont(dc, HDC(), 1);
    EXPECT_EQ(cache.font, first);

    // A tiny size still gives a font one unit high; the replaced font is
    // deleted.
    record.size = 1;
    record.style = CHT_FONT_ITALIC | CHT_FONT_STRIKEOUT;
    chSetFontDescription(dc, 900, &record);
    EXPECT_EQ(cache.changed, 1);
    chSelectCachedFont(dc, HDC(), 1);
    ASSERT_NE(cache.font, first);
    lf = Made();
    EXPECT_EQ(lf.lfHeight, -1);
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(lf.lfEscapement, 900);
    LOGFONTA gone{};
    EXPECT_EQ(GetObjectA(first, sizeof gone, &gone), 0);

    // Without the make flag the system font is selected.
    chSelectCachedFont(dc, HDC(), 0);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));

    // Handed over, the font is kept until released; the next select makes
    // a new one.
    const HFONT handed = cache.font;
    chKeepCachedFont(1);
    EXPECT_EQ(cache.kept, handed);
    EXPECT_FALSE(bool(cache.font));
    chSelectCachedFont(dc, HDC(), 1);
    EXPECT_TRUE(bool(cache.font));
    EXPECT_NE(cache.font, handed);
    chSelectCachedFont(dc, HDC(), 0);
    chKeepCachedFont(0);
    EXPECT_FALSE(bool(cache.kept));
    EXPECT_EQ(GetObjectA(handed, sizeof gone, &gone), 0);
}

} // namespace

namespace {

// A paint frees the list when the reference device's text capabilities are
// not those of the last paint; with the same capabilities it stays.
class FontListPaint : public charttest::ChartOnMemoryDc {
  protected:
    void TearDown() override {
        chFreeFontList();
        chart->drawing_context = nullptr;
        ChartOnMemoryDc::TearDown();
    }
    void LayOut() {
        charttest::HeadlessDevice device;
        device.geometry.window = {CHT_RECT_LAYOUT, CHT_RECT_LAYOUT, CHT_RECT_LAYOUT, CHT_RECT_LAYOUT};
        chPaint(chart, &device.device, &device.geometry, CHT_PAINT_LAYOUT_ONLY, 0);
    }
};

TEST_F(FontListPaint, FreedWhenTheTextCapabilitiesChange) {
    chart->drawing_context = context;
    LayOut(); // the capabilities of the headless device noted
    const int32_t caps = chart->font_capability;
    ASSERT_GT(chBuildFontList(dc, HDC()), 0);
    LayOut();
    EXPECT_EQ(chModule().font_list.built, 1);
    chart->font_capability = caps + 1; // as if another device had painted
    LayOut();
    EXPECT_EQ(chModule().font_list.built, 0);
    EXPECT_EQ(chart->font_capability, caps);
}

} // namespace
