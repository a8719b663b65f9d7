#include <gtest/gtest.h>

#include <vector>

#include "outside/kstrdax/palette.h"
#include "platform/gdi/gdi.h"

TEST(KstrdaxPalette, MadeSelectedRealisedAndDeleted) {
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
    auto *description = reinterpret_cast<LOGPALETTE *>(block.data());
    description->palVersion = 0x300;
    description->palNumEntries = 2;
    description->palPalEntry[0] = {255, 0, 0, 0};
    description->palPalEntry[1] = {0, 0, 255, 0};
    HPALETTE palette = RP_CreatePalette(description);
    ASSERT_TRUE(palette);
    HDC dc = CreateCompatibleDC(HDC());
    ASSERT_TRUE(dc);
    EXPECT_TRUE(RP_SelectPalette(dc, palette, FALSE)); // the DC's default palette
    RP_RealizePalette(dc);
    SelectPalette(dc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteDC(dc);
    EXPECT_TRUE(RP_DeletePalette(palette));

    description->palNumEntries = 0;
    EXPECT_FALSE(RP_CreatePalette(description));
    EXPECT_FALSE(RP_CreatePalette(nullptr));
    EXPECT_FALSE(RP_SelectPalette(HDC(), HPALETTE(), FALSE));
    EXPECT_EQ(RP_RealizePalette(HDC()), 0u);
    EXPECT_FALSE(RP_DeletePalette(HPALETTE()));
}

TEST(KstrdaxPalette, TheNearestEntryIsSearchedAndTiesGoToTheLowestIndex) {
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + 4 * sizeof(PALETTEENTRY));
    auto *description = reinterpret_cast<LOGPALETTE *>(block.data());
    description->palVersion = 0x300;
    description->palNumEntries = 4;
    description->palPalEntry[0] = {0, 0, 0, 0};
    description->palPalEntry[1] = {200, 0, 0, 0};
    description->palPalEntry[2] = {0, 0, 200, 0};
    description->palPalEntry[3] = {200, 0, 0, 0}; // the same as entry 1
    HPALETTE palette = RP_CreatePalette(description);
    ASSERT_TRUE(palette);
    struct Case {
        COLORREF colour;
        UINT index;
    };
    for (const Case &c : {Case{RGB(10, 10, 10), 0}, Case{RGB(190, 20, 0), 1}, Case{RGB(0, 0, 255), 2},
                          Case{RGB(100, 0, 0), 0},       // as far from 0 as from 1: the lower
                          Case{0x02C80000 | 0xC8, 1}}) { // palette-relative: its colour counts
        EXPECT_EQ(RP_GetNearestPaletteIndex(palette, c.colour), c.index) << std::hex << c.colour;
    }
    EXPECT_EQ(RP_GetNearestPaletteIndex(HPALETTE(), RGB(1, 2, 3)), 0u);
    RP_DeletePalette(palette);
}
