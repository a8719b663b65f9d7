// Transparent bitmaps: the mask marks the transparent colour (given, or the
// top left pixel's), drawing through it keeps what is behind those pixels,
// and a bitmap all of that colour draws nothing at all.
#include <gtest/gtest.h>

#include <vector>

#include "outside/kstrdax/transparent.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0);

// A width x height bitmap of colour fill, its right half right (when set).
HBITMAP Picture(int width, int height, COLORREF fill, COLORREF right) {
    HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(HDC());
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, width, height}, half{width / 2, 0, width, height};
    HBRUSH a = CreateSolidBrush(fill), b = CreateSolidBrush(right);
    FillRect(dc, &all, a);
    FillRect(dc, &half, b);
    DeleteObject(a);
    DeleteObject(b);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

struct Canvas {
    Canvas() : dc(CreateCompatibleDC(HDC())), bitmap(Picture(12, 10, kGreen, kGreen)) {
        old = SelectObject(dc, bitmap);
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    std::vector<COLORREF> Pixels() const {
        std::vector<COLORREF> out;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x)
                out.push_back(GetPixel(dc, x, y));
        return out;
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

TEST(KstrdaxTransparent, TheTransparentPixelsKeepWhatIsBehind) {
    HBITMAP picture = Picture(6, 4, kMagenta, kBlue); // left half transparent
    for (COLORREF transparent : {kMagenta, kTransparentCornerColor}) {
        SCOPED_TRACE(transparent);
        HBITMAP mask = OS2IL_CreateMask(picture, transparent, 6, 4);
        ASSERT_TRUE(mask);
        Canvas canvas;
        ASSERT_TRUE(OS2IL_DrawTrans(canvas.dc, 2, 3, 6, 4, picture, mask));
        EXPECT_EQ(GetPixel(canvas.dc, 2, 3), kGreen) << "transparent";
        EXPECT_EQ(GetPixel(canvas.dc, 4, 6), kGreen);
        EXPECT_EQ(GetPixel(canvas.dc, 5, 3), kBlue) << "opaque";
        EXPECT_EQ(GetPixel(canvas.dc, 7, 6), kBlue);
        EXPECT_EQ(GetPixel(canvas.dc, 8, 3), kGreen) << "beside the picture";
        EXPECT_EQ(GetPixel(canvas.dc, 5, 7), kGreen) << "below it";
        DeleteObject(mask);
    }
    DeleteObject(picture);
}

TEST(KstrdaxTransparent, APictureAllOfTheTransparentColourDrawsNothing) {
    HBITMAP picture = Picture(6, 4, kMagenta, kMagenta);
    HBITMAP mask = OS2IL_CreateMask(picture, kMagenta, 6, 4);
    ASSERT_TRUE(mask);
    Canvas canvas;
    const std::vector<COLORREF> before = canvas.Pixels();
    EXPECT_TRUE(OS2IL_DrawTrans(canvas.dc, 1, 1, 6, 4, picture, mask));
    EXPECT_EQ(canvas.Pixels(), before);
    DeleteObject(mask);
    DeleteObject(picture);
}

TEST(KstrdaxTransparent, MissingPartsAndEmptySizesAreRefused) {
    HBITMAP picture = Picture(6, 4, kMagenta, kBlue);
    EXPECT_FALSE(OS2IL_CreateMask(HBITMAP(), kMagenta, 6, 4));
    EXPECT_FALSE(OS2IL_CreateMask(picture, kMagenta, 0, 4));
    HBITMAP mask = OS2IL_CreateMask(picture, kMagenta, 6, 4);
    Canvas canvas;
    const std::vector<COLORREF> before = canvas.Pixels();
    EXPECT_FALSE(OS2IL_DrawTrans(canvas.dc, 0, 0, 6, 4, picture, HBITMAP()));
    EXPECT_FALSE(OS2IL_DrawTrans(canvas.dc, 0, 0, 6, 4, HBITMAP(), mask));
    EXPECT_FALSE(OS2IL_DrawTrans(canvas.dc, 0, 0, 6, -1, picture, mask));
    EXPECT_FALSE(OS2IL_DrawTrans(HDC(), 0, 0, 6, 4, picture, mask));
    EXPECT_EQ(canvas.Pixels(), before);
    DeleteObject(mask);
    DeleteObject(picture);
}

} // namespace
