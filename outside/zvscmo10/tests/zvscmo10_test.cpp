// The conversion library stand-in: sets, conversions, bounded copies.
#include <gtest/gtest.h>

#include <cstring>

#include "outside/zvscmo10/zvscmo10.h"

namespace {

struct Sets {
    CSMHandle uni = 0, ansi = 0, oem = 0, jpn = 0;
    Sets() {
        const uint16_t country = 1;
        EXPECT_EQ(CSMOpenCharSet(&uni, &country, "enu", CSM_SET_UCS2), CSM_OK);
        EXPECT_EQ(CSMOpenCharSet(&ansi, &country, "enu", CSM_SET_CP1252), CSM_OK);
        EXPECT_EQ(CSMOpenCharSet(&oem, &country, "enu", CSM_SET_CP850), CSM_OK);
        EXPECT_EQ(CSMOpenCharSet(&jpn, &country, "enu", CSM_SET_JAPANESE), CSM_OK);
    }
    ~Sets() {
        CSMCloseCharSet(uni);
        CSMCloseCharSet(ansi);
        CSMCloseCharSet(oem);
        CSMCloseCharSet(jpn);
    }
};

} // namespace

TEST(Zvscmo10, OpensKnownSetsOnlyAndClosesEachOnce) {
    const uint32_t before = CSMOpenSetCount();
    CSMHandle h = 7;
    EXPECT_EQ(CSMOpenCharSet(&h, nullptr, nullptr, 77), CSM_ERR_UNKNOWN_SET);
    EXPECT_EQ(h, 0u);
    ASSERT_EQ(CSMOpenCharSet(&h, nullptr, nullptr, CSM_SET_CP1252), CSM_OK);
    EXPECT_EQ(CSMOpenSetCount(), before + 1);
    EXPECT_EQ(CSMCloseCharSet(h), CSM_OK);
    EXPECT_EQ(CSMCloseCharSet(h), CSM_ERR_UNKNOWN_SET);
    EXPECT_EQ(CSMOpenSetCount(), before);
}

TEST(Zvscmo10, ConvertsBetweenAnsiOemAndUcs2WithinTheDestination) {
    Sets s;
    uint16_t wide[8];
    // "é" is 0xE9 in 1252 and U+00E9.
    EXPECT_EQ(CSMConvert(s.ansi, s.uni, CSM_OPT_TERMINATED, "ab\xE9", -1, wide, sizeof wide), 6);
    EXPECT_EQ(wide[2], 0xE9);
    EXPECT_EQ(wide[3], 0);

    char oem[8];
    EXPECT_EQ(CSMConvert(s.uni, s.oem, CSM_OPT_TERMINATED, wide, -1, oem, sizeof oem), 3);
    EXPECT_EQ(uint8_t(oem[2]), 0x82); // é in code page 850

    // Cut at a character: room for two units and the terminator.
    uint16_t narrow[3] = {1, 1, 1};
    EXPECT_EQ(CSMConvert(s.ansi, s.uni, 0, "abcdef", -1, narrow, sizeof narrow), 4);
    EXPECT_EQ(narrow[2], 0);
    // An odd destination size never gets half a unit.
    uint8_t odd[5];
    std::memset(odd, 0x55, sizeof odd);
    EXPECT_EQ(CSMConvert(s.ansi, s.uni, 0, "abcdef", -1, odd, sizeof odd), 2);
    EXPECT_EQ(odd[4], 0x55);

    // The Asian sets keep ASCII only.
    char jp[8];
    EXPECT_EQ(CSMConvert(s.ansi, s.jpn, 0, "a\xE9", -1, jp, sizeof jp), 2);
    EXPECT_STREQ(jp, "a?");
}

TEST(Zvscmo10, LengthAndCopiesAreBounded) {
    Sets s;
    const uint16_t text[] = {'h', 'e', 'l', 'l', 'o', 0};
    EXPECT_EQ(CSMStrLen(s.uni, text, 100), 5u);
    EXPECT_EQ(CSMStrLen(s.uni, text, 3), 3u);
    EXPECT_EQ(CSMStrLen(s.uni, nullptr, 3), 0u);

    uint16_t out[4];
    EXPECT_EQ(CSMStrCpy(s.uni, out, sizeof out, text), 3);
    EXPECT_EQ(out[2], 'l');
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(CSMStrNCpy(s.uni, out, sizeof out, text, 2), 2);
    EXPECT_EQ(out[2], 0);

    uint16_t id = 0;
    const uint32_t pages[] = {999, 850};
    EXPECT_EQ(CSMCodePageToSet(pages, 2, &id), CSM_OK);
    EXPECT_EQ(id, CSM_SET_CP850);
    EXPECT_EQ(CSMCodePageToSet(pages, 1, &id), CSM_ERR_UNKNOWN_SET);
}
