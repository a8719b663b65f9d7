// Logical palettes and palette-relative colours.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/tests/gdi_test_util.h"

using gditest::MemDc;

namespace {

HPALETTE MakePalette(const std::vector<PALETTEENTRY> &entries) {
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
    auto *lp = reinterpret_cast<LOGPALETTE *>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        lp->palPalEntry[i] = entries[i];
    return CreatePalette(lp);
}

TEST(GdiPalette, PaletteIndexColoursComeFromTheSelectedPalette) {
    HPALETTE pal = MakePalette({{10, 20, 30, 0}, {200, 100, 50, PC_RESERVED}, {0, 0, 255, 0}});
    ASSERT_TRUE(pal);
    MemDc m(3, 1);
    HPALETTE old = SelectPalette(m.dc, pal, FALSE);
    EXPECT_EQ(old, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)));
    EXPECT_EQ(RealizePalette(m.dc), 0u); // a true-colour screen maps nothing
    SetPixel(m.dc, 0, 0, PALETTEINDEX(1));
    SetPixel(m.dc, 1, 0, PALETTERGB(1, 2, 3));
    EXPECT_EQ(m.At(0, 0), RGB(200, 100, 50));
    EXPECT_EQ(m.At(1, 0), RGB(1, 2, 3));
    HBRUSH b = CreateSolidBrush(PALETTEINDEX(2));
    RECT r{2, 0, 3, 1};
    FillRect(m.dc, &r, b);
    EXPECT_EQ(m.At(2, 0), RGB(0, 0, 255));
    DeleteObject(b);
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(190, 110, 40)), 1u);
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(0, 0, 200)), 2u);
    EXPECT_EQ(GetNearestColor(m.dc, PALETTEINDEX(0)), RGB(10, 20, 30));
    // Animation changes only reserved entries; resizing keeps the rest.
    PALETTEENTRY repl[2] = {{1, 1, 1, 0}, {2, 2, 2, PC_RESERVED}};
    EXPECT_TRUE(AnimatePalette(pal, 0, 2, repl));
    PALETTEENTRY got[3];
    EXPECT_EQ(GetPaletteEntries(pal, 0, 3, got), 3u);
    EXPECT_EQ(got[0].peRed, 10);
    EXPECT_EQ(got[1].peRed, 2);
    EXPECT_TRUE(ResizePalette(pal, 5));
    EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 5u);
    WORD count = 0;
    EXPECT_EQ(GetObjectA(pal, sizeof count, &count), 2);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(SetPaletteEntries(pal, 4, 9, repl), 1u); // clipped to the palette's end
    SelectPalette(m.dc, old, FALSE);
    EXPECT_TRUE(DeleteObject(pal));
    LOGPALETTE bad{0x200, 1, {{0, 0, 0, 0}}};
    EXPECT_FALSE(CreatePalette(&bad));
}

TEST(GdiPalette, DefaultPaletteHoldsTheTwentyStaticColours) {
    HPALETTE def = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    PALETTEENTRY e[20];
    ASSERT_EQ(GetPaletteEntries(def, 0, 20, e), 20u);
    EXPECT_EQ(RGB(e[0].peRed, e[0].peGreen, e[0].peBlue), RGB(0, 0, 0));
    EXPECT_EQ(RGB(e[7].peRed, e[7].peGreen, e[7].peBlue), RGB(192, 192, 192));
    EXPECT_EQ(RGB(e[19].peRed, e[19].peGreen, e[19].peBlue), RGB(255, 255, 255));
    EXPECT_EQ(SetPaletteEntries(def, 0, 1, e), 0u); // the stock palette stays as it is
}

TEST(GdiShapes, ArcDrawsOnlyItsSweep) {
    MemDc m(20, 20);
    Arc(m.dc, 0, 0, 20, 20, 20, 10, 10, 0); // upper-right quarter
    int upper_right = 0, elsewhere = 0;
    std::vector<COLORREF> px = m.Pixels();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (px[static_cast<size_t>(y) * 20 + x] == RGB(0, 0, 0))
                (x >= 10 && y < 10 ? upper_right : elsewhere)++;
    EXPECT_GT(upper_right, 10);
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(m.At(15, 5), RGB(255, 255, 255)); // not filled
}

} // namespace
