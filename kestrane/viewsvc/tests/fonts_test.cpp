// The typeface table of the printer reference context and the font cache.
#include <cstring>
#include <string>

#include "kestrane/viewsvc/tests/drawing_fixture.h"
#include "platform/gdi/gdi.h"

namespace {

using drawing_test::DrawingTest;

class FontsTest : public DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        ASSERT_TRUE(GetPrinterInfoDC());
        ASSERT_GT(TypefaceFilledCount(), 2);
    }
    LOGFONTA Font(int height) {
        LOGFONTA lf{};
        lf.lfHeight = -height;
        lf.lfWeight = 400;
        std::strcpy(lf.lfFaceName, "Liberation Sans");
        return lf;
    }
    static bool Valid(HFONT font) {
        LOGFONTA lf;
        return GetObjectA(font, sizeof lf, &lf) == int(sizeof lf);
    }
};

TEST_F(FontsTest, FaceNamesIgnoreTrailingBlanksAndCase) {
    int32_t sans = FindFaceName("Liberation Sans");
    ASSERT_GE(sans, 0);
    EXPECT_EQ(FindFaceName("liberation SANS   "), sans);
    EXPECT_EQ(FindFaceName("No Such Face"), -1);
    EXPECT_STREQ(GetFaceName(sans), "Liberation Sans");
    EXPECT_EQ(GetFaceName(-1), nullptr);
    EXPECT_EQ(GetFaceName(TypefaceFilledCount()), nullptr);
    EXPECT_EQ(DefaultFaceIndex(), sans); // text 8200
}

// The rich-text writer numbers a font by its exact name; any other spelling
// (and no name) gives font 0.
TEST_F(FontsTest, TheWritersLookupTakesOnlyTheExactName) {
    const int32_t sans = FindFaceName("Liberation Sans");
    ASSERT_GT(sans, 0);
    const struct {
        const char *face;
        int32_t index;
    } cases[] = {
        {"Liberation Sans", sans}, {"liberation sans", 0}, {"Liberation Sans ", 0}, {"No Such Face", 0}, {nullptr, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindTypefaceByName(c.face), c.index) << (c.face ? c.face : "(none)");
}

TEST_F(FontsTest, AMissingGreekFaceFallsBackToTheHighestLatinFace) {
    int32_t expected = -1;
    for (int32_t i = TypefaceFilledCount() - 1; i >= 0 && expected < 0; --i)
        if (GetFaceCharset(i) == 0)
            expected = i;
    ASSERT_GE(expected, 0);
    EXPECT_EQ(FindFaceByPitchAndCharset(0x22, kCharsetGreek), expected);
    EXPECT_EQ(FindFaceByPitchAndCharset(0x22, 77), -1); // no fall-back for other sets
    // An unknown name of the roman family lands on a preferred roman face.
    EXPECT_EQ(FindFaceForFont("Nowhere Roman", 0x12, 99), FindFaceName("Liberation Serif"));
}

TEST_F(FontsTest, TheSameSpecTwiceSharesOneHandle) {
    FontSpec spec{240, uint16_t(FindFaceName("Liberation Serif")), 0x0380};
    HFONT a = CreateFontFromSpec(spec, 1);
    HFONT b = CreateFontFromSpec(spec, 1);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(CachedFontUseCount(a), 2);
    EXPECT_EQ(ReleaseCachedFont(a), 1);
    EXPECT_EQ(ReleaseCachedFont(b), 1);
    EXPECT_EQ(CachedFontUseCount(a), 0); // still cached
    EXPECT_TRUE(Valid(a));
    LOGFONTA lf;
    FontSpecToLogFont(FontSpec{240, 0xFFFF, 0x0004}, &lf);
    EXPECT_EQ(lf.lfHeight, -240);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfFaceName[0], 0);
    FontSpecToLogFont(FontSpec{-1, 999, 0}, &lf); // out of range: the default face
    EXPECT_EQ(lf.lfHeight, 0);
    EXPECT_STREQ(lf.lfFaceName, GetFaceName(DefaultFaceIndex()));
}

TEST_F(FontsTest, HeldFontsStayValidWhenTheCacheIsFull) {
    std::vector<HFONT> held;
    for (int i = 0; i < kFontCacheEntries; ++i)
        held.push_back(GetCachedFont(Font(10 + i)));
    HFONT extra = GetCachedFont(Font(500));
    ASSERT_TRUE(extra);
    EXPECT_EQ(CachedFontUseCount(extra), -1); // made outside the cache
    for (HFONT f : held) {
        EXPECT_TRUE(Valid(f));
        EXPECT_EQ(CachedFontUseCount(f), 1);
    }
    EXPECT_TRUE(ReleaseCachedFont(extra));
    EXPECT_FALSE(Valid(extra)); // destroyed on release

    // With no holders, the next new font replaces the one used longest ago.
    for (HFONT f : held)
        ReleaseCachedFont(f);
    HFONT fresh = GetCachedFont(Font(600));
    EXPECT_EQ(CachedFontUseCount(fresh), 1);
    EXPECT_EQ(CachedFontUseCount(held[0]), -1);
    EXPECT_EQ(CachedFontUseCount(held[1]), 0);
    ReleaseCachedFont(fresh);
}

TEST_F(FontsTest, UnknownFacesOfADocumentLandOnExistingOnes) {
    std::vector<uint8_t> map = EncodeTypefaceMap({0, 1});
    ASSERT_EQ(map.size(), 2u + 36 * 2);
    // The second face becomes one this machine does not have.
    std::memset(&map[2 + 2 * 2 + 32], 0, 32);
    std::strcpy(reinterpret_cast<char *>(&map[2 + 2 * 2 + 32]), "Faraway Grotesk");
    map[2 + 35 * 2 + 1] = 0x22;
    map[2 + 1 * 2] = 7; // stored as index 7
    WordMap words;
    ASSERT_TRUE(DecodeTypefaceMap(map.data(), map.size(), &words));
    EXPECT_EQ(LookupWordMap(0, words), 0);
    uint16_t moved = LookupWordMap(7, words);
    EXPECT_LT(moved, TypefaceFilledCount());
    EXPECT_EQ(LookupWordMap(9, words), 0); // absent
    EXPECT_FALSE(DecodeTypefaceMap(map.data(), map.size() - 1, &words));
    EXPECT_FALSE(DecodeTypefaceMap(map.data(), 1, &words));

    HGLOBAL block;
    ASSERT_EQ(CollectUsedTypefaces(0, &block), 1);
    EXPECT_EQ(GlobalSize(block), size_t(2 + 36 * TypefaceFilledCount()));
    EXPECT_EQ(ApplyTypefaceMap(0, block), 1);
    GlobalFree(block);
}

} // namespace
