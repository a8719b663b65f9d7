// Stored pictures from fields (a BMP written by netpbm, a placeable metafile
// of our own), transparent drawing and the language module's bitmaps.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/testkit.h"
#include "platform/kernel/module.h"
#include "vyiso32/vyiso32_paint.h"

namespace {

constexpr COLORREF kMagenta = 0xFF00FF;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kWhite = 0xFFFFFF;

std::vector<uint8_t> Fixture(const char *name) {
    std::ifstream in(std::string(VYISO_TEST_DATA) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A memory context over a white bitmap of w x h.
struct Canvas {
    HDC dc;
    HBITMAP bm;
    HGDIOBJ old;
    Canvas(int w, int h) {
        dc = CreateCompatibleDC(HDC{});
        bm = CreateBitmap(w, h, 1, 32, nullptr);
        old = SelectObject(dc, bm);
        RECT r{0, 0, w, h};
        HBRUSH white = CreateSolidBrush(kWhite);
        FillRect(dc, &r, white);
        DeleteObject(white);
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
};

} // namespace

TEST(Pictures, BmpFieldsOfEveryDepthLoadAndDraw) {
    for (const char *name : {"picture24.bmp", "picture8.bmp"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> field = Fixture(name);
        ASSERT_FALSE(field.empty());
        HGLOBAL block = PlBitmapFromField(field.data(), static_cast<uint32_t>(field.size()));
        ASSERT_TRUE(block);
        SIZE size;
        ASSERT_TRUE(PlGetBitmapSize(block, &size));
        EXPECT_EQ(size.cx, 4);
        EXPECT_EQ(size.cy, 3);

        Canvas c(8, 6);
        ASSERT_TRUE(PlStretchBitmap(c.dc, 0, 0, 8, 6, block, 0, 0, 4, 3, SRCCOPY));
        EXPECT_EQ(GetPixel(c.dc, 2, 0), kRed);
        EXPECT_EQ(GetPixel(c.dc, 3, 3), kGreen);
        EXPECT_EQ(GetPixel(c.dc, 5, 5), kBlue);

        // As a bitmap drawn with magenta transparent: the border columns
        // leave the white canvas.
        HBITMAP bitmap = PlCreateBitmap(c.dc, block);
        ASSERT_TRUE(bitmap);
        Canvas t(4, 3);
        RECT r{0, 0, 4, 3};
        ASSERT_TRUE(PlDrawTransparentBitmap(t.dc, &r, bitmap, HBITMAP{}, kMagenta));
        EXPECT_EQ(GetPixel(t.dc, 0, 0), kWhite);
        EXPECT_EQ(GetPixel(t.dc, 3, 2), kWhite);
        EXPECT_EQ(GetPixel(t.dc, 1, 0), kRed);
        EXPECT_EQ(GetPixel(t.dc, 2, 2), kBlue);

        HRGN rgn = PlRegionFromBitmap(bitmap, kMagenta);
        RECT box;
        GetRgnBox(rgn, &box);
        EXPECT_EQ(box.left, 1);
        EXPECT_EQ(box.right, 3);
        EXPECT_EQ(box.bottom, 3);
        DeleteObject(rgn);
        HPALETTE pal = PlCreateBitmapPalette(block);
        EXPECT_TRUE(pal);
        DeleteObject(bitmap);
        EXPECT_TRUE(PlFreeBitmap(block));
    }
}

TEST(Pictures, BadBitmapFieldsAnswerZeroWithError1) {
    std::vector<uint8_t> good = Fixture("picture8.bmp");
    ASSERT_GT(good.size(), 60u);
    struct Case {
        const char *what;
        size_t offset; // byte changed (or the size cut, for offset 0)
        uint8_t value;
        size_t cut;
    } cases[] = {
        {"cut in the rows", 0, 0, good.size() - 1},
        {"cut in the header", 0, 0, 20},
        {"bit count 16", 28, 16, 0},
        {"bit count 7", 28, 7, 0},
        {"compressed", 30, 1, 0},
        {"two planes", 26, 2, 0},
        {"colours past 256", 48, 1, 0},
        {"header size huge", 15, 0x10, 0},
        {"bits offset past the end", 11, 0x40, 0},
        {"height huge", 25, 0x7f, 0},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.cut)
            bad.resize(c.cut);
        else
            bad[c.offset] = c.value;
        PlClearError();
        EXPECT_FALSE(PlBitmapFromField(bad.data(), static_cast<uint32_t>(bad.size()))) << c.what;
        EXPECT_EQ(PlGetPendingError(), PL_ERROR_INTERNAL) << c.what;
    }
    EXPECT_FALSE(PlBitmapFromField(nullptr, 10));
    EXPECT_FALSE(PlBitmapFromField(good.data(), 0));
    PlClearError();
}

TEST(Pictures, APlaceableMetafileFieldPlaysIntoItsRectangle) {
    // Our own metafile: a red rectangle over the picture's right half, in a
    // box of 0..200 x 0..100 at 100 units per inch.
    HDC rec = CreateMetaFileA(nullptr);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(rec, red);
    SelectObject(rec, GetStockObject(NULL_PEN));
    Rectangle(rec, 100, 0, 201, 101);
    HMETAFILE mf = CloseMetaFile(rec);
    DeleteObject(red);
    std::string path = testkit::TempDir() + "/picture.wmf";
    KSTPLACEABLE header{0, 0, 200, 100, 100};
    ASSERT_TRUE(KstWritePlaceableMetaFile(path.c_str(), mf, &header));
    DeleteMetaFile(mf);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> field((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(field.size(), 22u);

    HGLOBAL block = PlMetafileFromField(field.data(), static_cast<uint32_t>(field.size()));
    ASSERT_TRUE(block);
    Canvas c(40, 20);
    SIZE size;
    ASSERT_TRUE(PlGetMetafileSize(c.dc, block, &size));
    EXPECT_EQ(size.cx, 192); // two inches at 96 dpi
    EXPECT_EQ(size.cy, 96);
    RECT r{0, 0, 40, 20};
    ASSERT_TRUE(PlPlayMetafile(c.dc, &r, block));
    EXPECT_EQ(GetPixel(c.dc, 5, 10), kWhite);
    EXPECT_EQ(GetPixel(c.dc, 30, 10), kRed);
    EXPECT_TRUE(PlFreeMetafile(block));

    // Cut or damaged: refused.
    PlClearError();
    EXPECT_FALSE(PlMetafileFromField(field.data(), 21));
    EXPECT_FALSE(PlMetafileFromField(field.data(), static_cast<uint32_t>(field.size() - 7)));
    EXPECT_EQ(PlGetPendingError(), PL_ERROR_INTERNAL);
    PlClearError();
}

TEST(Pictures, ThreeDBoxesAndMaskedDrawing) {
    Canvas c(6, 6);
    HBRUSH grey = CreateSolidBrush(0xC0C0C0), white = CreateSolidBrush(kWhite), black = CreateSolidBrush(0);
    RECT r{0, 0, 6, 6};
    ASSERT_TRUE(PlFill3DRect(c.dc, &r, grey, black, white));
    EXPECT_EQ(GetPixel(c.dc, 0, 0), 0u);
    EXPECT_EQ(GetPixel(c.dc, 5, 5), kWhite);
    EXPECT_EQ(GetPixel(c.dc, 3, 3), 0xC0C0C0u);

    // A mask's white pixels leave the destination; its black ones take the picture.
    Canvas src(2, 1), mask(2, 1);
    SetPixel(src.dc, 0, 0, kRed);
    SetPixel(src.dc, 1, 0, kRed);
    SetPixel(mask.dc, 0, 0, 0);
    SelectObject(src.dc, src.old);
    SelectObject(mask.dc, mask.old);
    RECT two{0, 0, 2, 1};
    ASSERT_TRUE(PlDrawTransparentBitmap(c.dc, &two, src.bm, mask.bm, kMagenta));
    EXPECT_EQ(GetPixel(c.dc, 0, 0), kRed);
    EXPECT_EQ(GetPixel(c.dc, 1, 0), 0u); // the frame's black stays
    SelectObject(src.dc, src.bm);
    SelectObject(mask.dc, mask.bm);
    DeleteObject(grey);
    DeleteObject(white);
    DeleteObject(black);
}

// A film plays its cells over the background and, with restore, ends on its
// first cell; a layout that does not divide the picture, or a missing
// picture, is refused with error 1.
TEST(Pictures, AnimationEndsOnItsFirstCell) {
    ASSERT_TRUE(testkit::CopyFromBuild("vytesten.res"));
    HMODULE module = LoadLibraryA("VYTESTEN.DLL");
    ASSERT_TRUE(module);
    Canvas c(3, 5);
    ASSERT_TRUE(PlPlayAnimation(c.dc, 1, 1, module, 200, 201, 4, 1, 1, 4, 0, kGreen, 0, 0, TRUE));
    EXPECT_EQ(GetPixel(c.dc, 1, 1), kMagenta); // cell 0: the picture's border column
    EXPECT_EQ(GetPixel(c.dc, 1, 3), kMagenta);
    EXPECT_EQ(GetPixel(c.dc, 2, 1), kWhite); // outside the 1 x 3 box
    // Without restore the last cell stays: column 3 is masked out, the
    // background shows.
    ASSERT_TRUE(PlPlayAnimation(c.dc, 1, 1, module, 200, 201, 4, 1, 1, 4, 0, kGreen, 0, 0, FALSE));
    EXPECT_EQ(GetPixel(c.dc, 1, 2), kGreen);
    PlClearError();
    EXPECT_FALSE(PlPlayAnimation(c.dc, 1, 1, module, 200, 201, 3, 1, 1, 3, 0, kGreen, 0, 0, TRUE));
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(PL_ERROR_INTERNAL));
    PlClearError();
    EXPECT_FALSE(PlPlayAnimation(c.dc, 1, 1, module, 999, 201, 4, 1, 1, 4, 0, kGreen, 0, 0, TRUE));
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(PL_ERROR_INTERNAL));
    PlClearError();
    FreeLibrary(module);
}

// A tree row's picture: 32 x 16, the state bitmap left and the type bitmap
// right, each clear (cyan) where its mask is white or where it is missing.
TEST(Pictures, TreeImagesPairTwoBitmapsOnCyan) {
    ASSERT_TRUE(testkit::CopyFromBuild("vytesten.res"));
    HMODULE module = LoadLibraryA("VYTESTEN.DLL");
    ASSERT_TRUE(module);
    constexpr COLORREF kCyan = 0xFFFF00;
    struct Case {
        UINT state, type, stateMask;
        std::vector<std::pair<POINT, COLORREF>> pixels;
    };
    const Case cases[] = {
        // The picture left, its masked column 3 clear; no type bitmap.
        {200,
         0,
         201,
         {{{0, 0}, kMagenta}, {{1, 0}, kRed}, {{1, 2}, kBlue}, {{3, 1}, kCyan}, {{8, 8}, kCyan}, {{17, 1}, kCyan}}},
        // The picture right, unmasked; a missing state bitmap.
        {999,
         200,
         0,
         {{{1, 1}, kCyan}, {{16, 0}, kMagenta}, {{17, 1}, kGreen}, {{19, 2}, kMagenta}, {{31, 15}, kCyan}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        HBITMAP image = PlMakeTreeImage(module, c.state, c.type, c.stateMask, 0, HMODULE{});
        ASSERT_TRUE(image);
        BITMAP b{};
        ASSERT_TRUE(GetObjectA(image, sizeof b, &b));
        EXPECT_EQ(b.bmWidth, 32);
        EXPECT_EQ(b.bmHeight, 16);
        HDC dc = CreateCompatibleDC(HDC{});
        HGDIOBJ old = SelectObject(dc, image);
        for (const auto &[at, colour] : c.pixels)
            EXPECT_EQ(GetPixel(dc, at.x, at.y), colour) << at.x << "," << at.y;
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(image);
    }
    PlClearError();
    FreeLibrary(module);
}
