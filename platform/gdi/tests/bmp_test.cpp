// BMP files: every depth written and read back, old core headers, refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/bmp.h"
#include "platform/gdi/tests/gdi_test_util.h"

namespace {

using gditest::MemDc;

std::string TempPath(const std::string &name) {
    const char *dir = std::getenv("KESTRANE_TEMP_DIR");
    return std::string(dir ? dir : "/tmp") + "/" + name;
}

std::vector<COLORREF> PixelsOf(HBITMAP bm, int w, int h) {
    MemDc view(w, h);
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, bm);
    BitBlt(view.dc, 0, 0, w, h, src, 0, 0, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
    return view.Pixels();
}

TEST(Bmp, EveryDepthWrittenAndReadBackKeepsThePixels) {
    // 9 x 5 (rows of odd length pad differently at every depth).
    MemDc pic(9, 5);
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 0), RGB(0, 255, 255)};
    for (int i = 0; i < 4; ++i) {
        HBRUSH b = CreateSolidBrush(colours[i]);
        RECT rc{i * 2, i, i * 2 + 3, 5};
        FillRect(pic.dc, &rc, b);
        DeleteObject(b);
    }
    std::vector<COLORREF> want = pic.Pixels();
    for (UINT bits : {4u, 8u, 24u, 32u}) {
        std::string path = TempPath("pic" + std::to_string(bits) + ".bmp");
        ASSERT_TRUE(KstSaveBmpFile(path.c_str(), pic.bm, bits)) << bits;
        HBITMAP back = KstLoadBmpFile(path.c_str());
        ASSERT_TRUE(back) << bits;
        EXPECT_EQ(PixelsOf(back, 9, 5), want) << bits;
        DeleteObject(back);
    }
    // One bit: black and white survive.
    MemDc mono(9, 5);
    PatBlt(mono.dc, 0, 0, 4, 5, BLACKNESS);
    std::string path = TempPath("mono.bmp");
    ASSERT_TRUE(KstSaveBmpFile(path.c_str(), mono.bm, 1));
    HBITMAP back = KstLoadBmpFile(path.c_str());
    ASSERT_TRUE(back);
    EXPECT_EQ(PixelsOf(back, 9, 5), mono.Pixels());
    DeleteObject(back);
    EXPECT_FALSE(KstSaveBmpFile(path.c_str(), mono.bm, 16));
}

// A 2 x 2 file with the 12-byte core header and 3-byte colour entries, 8 bits.
std::vector<uint8_t> CoreFile() {
    std::vector<uint8_t> f = {'B', 'M', 0,   0,   0, 0, 0, 0, 0, 0, 14 + 12 + 6, 0, 0, 0, // file header
                              12,  0,   0,   0,   2, 0, 2, 0, 1, 0, 8,           0,       // core header
                              0,   0,   255, 255, 0, 0};                                  // red, blue
    // Two colours in the table only when the count says so: core headers
    // always carry 2^bits entries, so this one is cut; the test widens it.
    f.resize(14 + 12 + 256 * 3, 0);
    f[10] = static_cast<uint8_t>((14 + 12 + 256 * 3) & 0xFF);
    f[11] = static_cast<uint8_t>((14 + 12 + 256 * 3) >> 8);
    f[26] = 0, f[27] = 0, f[28] = 255; // entry 0: red (blue, green, red)
    f[29] = 255, f[30] = 0, f[31] = 0; // entry 1: blue
    // Bottom-up rows of 4 bytes: bottom row 1 0, top row 0 1.
    for (uint8_t b : {1, 0, 0, 0, 0, 1, 0, 0})
        f.push_back(b);
    return f;
}

TEST(Bmp, CoreHeaderFilesRead) {
    std::vector<uint8_t> f = CoreFile();
    HBITMAP bm = KstBitmapFromBmp(f.data(), f.size());
    ASSERT_TRUE(bm);
    std::vector<COLORREF> px = PixelsOf(bm, 2, 2);
    EXPECT_EQ(px[0], RGB(255, 0, 0));
    EXPECT_EQ(px[1], RGB(0, 0, 255));
    EXPECT_EQ(px[2], RGB(0, 0, 255));
    EXPECT_EQ(px[3], RGB(255, 0, 0));
    DeleteObject(bm);
}

TEST(Bmp, MalformedFilesAreRefused) {
    std::vector<uint8_t> good = CoreFile();
    struct Case {
        const char *what;
        size_t at; // byte to change, or SIZE_MAX to cut to `value` bytes
        uint32_t value;
    };
    const Case cases[] = {
        {"not BM", 0, 'X'},
        {"cut in the header", SIZE_MAX, 20},
        {"cut in the bits", SIZE_MAX, 14 + 12 + 256 * 3 + 5},
        {"odd header size", 14, 20},
        {"zero width", 18, 0},
        {"unknown depth", 24, 7},
        {"bits offset past the end", 13, 0x40},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.at == SIZE_MAX)
            bad.resize(c.value);
        else
            bad[c.at] = static_cast<uint8_t>(c.value);
        EXPECT_FALSE(KstBitmapFromBmp(bad.data(), bad.size())) << c.what;
    }
    // A compressed image is refused, not misread.
    MemDc pic(3, 3);
    std::string path = TempPath("rle.bmp");
    ASSERT_TRUE(KstSaveBmpFile(path.c_str(), pic.bm, 8));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    f[30] = 1; // BI_RLE8
    EXPECT_FALSE(KstBitmapFromBmp(f.data(), f.size()));
    EXPECT_FALSE(KstLoadBmpFile(TempPath("missing.bmp").c_str()));
}

} // namespace

namespace {

TEST(Bmp, GetDIBitsGivesFourAndEightBitsWithTheStandardTable) {
    MemDc pic(3, 1);
    SetPixelV(pic.dc, 0, 0, RGB(255, 0, 0));
    SetPixelV(pic.dc, 1, 0, RGB(0, 0, 255));
    for (WORD bits : {WORD{4}, WORD{8}}) {
        std::vector<uint32_t> store(10 + 256, 0);
        auto *info = reinterpret_cast<BITMAPINFO *>(store.data());
        info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info->bmiHeader.biBitCount = bits;
        info->bmiHeader.biHeight = 1;
        uint8_t px[4] = {};
        ASSERT_EQ(GetDIBits(pic.dc, pic.bm, 0, 1, px, info, DIB_RGB_COLORS), 1) << bits;
        const RGBQUAD *t = info->bmiColors;
        auto colour = [&](int i) { return RGB(t[i].rgbRed, t[i].rgbGreen, t[i].rgbBlue); };
        int i0 = bits == 8 ? px[0] : px[0] >> 4;
        int i1 = bits == 8 ? px[1] : px[0] & 15;
        int i2 = bits == 8 ? px[2] : px[1] >> 4;
        EXPECT_EQ(colour(i0), RGB(255, 0, 0)) << bits;
        EXPECT_EQ(colour(i1), RGB(0, 0, 255)) << bits;
        EXPECT_EQ(colour(i2), RGB(255, 255, 255)) << bits;
    }
}

} // namespace
