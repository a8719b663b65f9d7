// Pixmaps: extents, plain and transparent rendering, printers, off-screen
// pixmaps, the hit-test probe, device-independent bitmaps, and BMP files
// (the ImageMagick fixtures, damaged files).
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/tests/fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/testkit.h"
#include "zglo11/zglo11_pixmap.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

std::string Fixture(const char *name) { return std::string(KESTRANE_GRAPHICS_TEST_DATA) + "/bmp/" + name; }

std::vector<uint8_t> ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The colours of a plain-text picture (P3 colour or P1 black and white), row by row.
std::vector<COLORREF> ReadPicture(const std::string &path, int32_t *width, int32_t *height) {
    std::ifstream in(path);
    std::string magic;
    in >> magic >> *width >> *height;
    std::vector<COLORREF> out;
    if (magic == "P3") {
        int32_t max = 0;
        in >> max;
        for (int32_t i = 0; i < *width * *height; ++i) {
            int32_t r, g, b;
            in >> r >> g >> b;
            out.push_back(RGB(r, g, b));
        }
    } else {
        for (int32_t i = 0; i < *width * *height; ++i) {
            int32_t bit;
            in >> bit;
            out.push_back(bit ? RGB(0, 0, 0) : kWhite);
        }
    }
    return out;
}

class PixmapTest : public zgltest::GraphicsTest {
  protected:
    HDC Native() { return memory->current->native; }
    void Fill(COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        const RECT all = {0, 0, kWidth, kHeight};
        FillRect(Native(), &all, brush);
        DeleteObject(brush);
    }
    // A pixmap of the given size painted by a callback on its own device.
    template <class Paint> HBITMAP MakePixmap(int32_t w, int32_t h, Paint paint) {
        HBITMAP bitmap = CreateCompatibleBitmap(Native(), w, h);
        HDC dc = CreateCompatibleDC(Native());
        HGDIOBJ old = SelectObject(dc, bitmap);
        paint(dc);
        SelectObject(dc, old);
        DeleteDC(dc);
        return bitmap;
    }
    static void Paint(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        const RECT r = {x, y, x + w, y + h};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    COLORREF At(int32_t x, int32_t y) { return GetPixel(Native(), x, y) & 0xFFFFFF; }
};

TEST_F(PixmapTest, ZeroExtentsTakeThePixmapsSizeScaledByTheGlobalScale) {
    WGLBox src = {0, 0, 0, 0}, dst = {5, 5, 0, 0};
    WGLiGetPixExtents(context, &src, &dst, 16, 16);
    EXPECT_EQ(src.width, 16);
    EXPECT_EQ(dst.width, 16);
    EXPECT_EQ(dst.height, 16);
    src = {4, 2, 0, 0};
    dst = {0, 0, 0, 7};
    context->global_scale_active = 1;
    context->comb_x = 2 * FXP_ONE;
    context->comb_y = FXP_ONE / 2;
    WGLiGetPixExtents(context, &src, &dst, 16, 16);
    EXPECT_EQ(src.width, 12);
    EXPECT_EQ(src.height, 14);
    EXPECT_EQ(dst.width, 24);
    EXPECT_EQ(dst.height, 7);
    context->global_scale_active = 0;

    Fill(kWhite);
    HBITMAP pixmap = MakePixmap(16, 16, [](HDC dc) { Paint(dc, 0, 0, 16, 16, kRed); });
    const WGLBox none = {0, 0, 0, 0}, at = {4, 4, 0, 0};
    EXPECT_EQ(wgpRenderPixmap(context, pixmap, &none, &at, WGL_ROP_COPY), 1);
    EXPECT_EQ(At(4, 4), kRed);
    EXPECT_EQ(At(19, 19), kRed);
    EXPECT_EQ(At(20, 20), kWhite);
    EXPECT_EQ(At(3, 3), kWhite);
    // A stretched rendering fills the destination it is given.
    const WGLBox wide = {30, 0, 32, 8};
    EXPECT_EQ(wgpRenderPixmap(context, pixmap, &none, &wide, WGL_ROP_COPY), 1);
    EXPECT_EQ(At(61, 7), kRed);
    EXPECT_EQ(At(61, 8), kWhite);
    DeleteObject(pixmap);
}

TEST_F(PixmapTest, TransparentRenderingHidesPureGreen) {
    Fill(kWhite);
    HBITMAP pixmap = MakePixmap(8, 8, [](HDC dc) {
        Paint(dc, 0, 0, 4, 8, kGreen);
        Paint(dc, 4, 0, 4, 8, kBlue);
    });
    const WGLBox none = {0, 0, 0, 0}, at = {10, 10, 0, 0};
    EXPECT_EQ(wgpRenderPixmapExt(context, pixmap, &none, &at, WGL_ROP_COPY, 0xFFFFFFFFu, 0, WGL_PIX_TRANSPARENT), 1);
    EXPECT_EQ(At(10, 10), kWhite); // green: the white behind shows
    EXPECT_EQ(At(13, 17), kWhite);
    EXPECT_EQ(At(14, 10), kBlue);
    EXPECT_EQ(At(17, 17), kBlue);
    // With a background of its own, the background shows instead.
    const WGLBox at2 = {30, 10, 0, 0};
    EXPECT_EQ(wgpRenderPixmapExt(context, pixmap, &none, &at2, WGL_ROP_COPY, WGL_TRANSPARENT_DEFAULT, kRed,
                                 WGL_PIX_TRANSPARENT | WGL_PIX_BACKGROUND),
              1);
    EXPECT_EQ(At(30, 10), kRed);
    EXPECT_EQ(At(34, 10), kBlue);
    // The pixmap itself is given back unchanged.
    HDC dc = CreateCompatibleDC(Native());
    HGDIOBJ old = SelectObject(dc, pixmap);
    EXPECT_EQ(GetPixel(dc, 0, 0) & 0xFFFFFF, kGreen);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Flags that are neither 0 nor transparent draw nothing.
    EXPECT_EQ(wgpRenderPixmapExt(context, pixmap, &none, &at, WGL_ROP_COPY, 0, 0, WGL_PIX_BACKGROUND), 0);
    DeleteObject(pixmap);
}

TEST_F(PixmapTest, NothingIsDrawnOnAPrinter) {
    Fill(kWhite);
    HBITMAP pixmap = MakePixmap(4, 4, [](HDC dc) { Paint(dc, 0, 0, 4, 4, kRed); });
    const WGLBox none = {0, 0, 0, 0}, at = {0, 0, 0, 0};
    memory->current->kind = WGLDC_PRINTER; // the drawing code sees a printer's data
    EXPECT_EQ(wgpRenderPixmap(context, pixmap, &none, &at, WGL_ROP_COPY), 0);
    EXPECT_EQ(wgpRenderPixmapExt(context, pixmap, &none, &at, WGL_ROP_COPY, 0xFFFFFFFFu, 0, WGL_PIX_TRANSPARENT), 0);
    memory->current->kind = WGLDC_MEMORY;
    EXPECT_EQ(At(0, 0), kWhite);
    DeleteObject(pixmap);
}

TEST_F(PixmapTest, TheProbeAnswersByRing) {
    struct Row {
        int32_t x, y, want;
    } rows[] = {{3, 3, 0}, {2, 3, 1}, {4, 4, 1}, {3, 5, 2}, {1, 1, 2}, {5, 3, 2}, {0, 0, 3}, {6, 2, 3}, {3, 6, 3}};
    for (const Row &r : rows) {
        Fill(kRed); // whatever lies outside the probe never counts
        ASSERT_EQ(WGLSetMemPixmapBits(context, nullptr, 0), 1);
        SetPixel(Native(), r.x, r.y, RGB(0, 0, 0));
        EXPECT_EQ(WGLHitTest(context), r.want) << r.x << "," << r.y;
    }
    WGLSetMemPixmapBits(context, nullptr, 0);
    EXPECT_EQ(WGLHitTest(context), -1);
}

TEST_F(PixmapTest, AOneBitPixmapBecomesAPackedDIB) {
    HBITMAP pixmap = CreateBitmap(33, 2, 1, 1, nullptr);
    HGLOBAL block = WGLDIBFromPixmap(context, pixmap);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 40u + 8u + 16u);
    const auto *info = static_cast<const BITMAPINFOHEADER *>(GlobalLock(block));
    EXPECT_EQ(info->biSize, 40u);
    EXPECT_EQ(info->biWidth, 33);
    EXPECT_EQ(info->biHeight, 2);
    EXPECT_EQ(info->biBitCount, 1);
    GlobalUnlock(block);
    GlobalFree(block);
    EXPECT_EQ(GetObjectType(pixmap), 0u); // destroyed on success
    // A colour pixmap gives 24 bits, no table; the keeping call keeps it.
    HBITMAP colour = CreateCompatibleBitmap(Native(), 3, 2);
    block = wgpDIBFromPixmap(context, colour);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 40u + 2u * 12u);
    GlobalFree(block);
    EXPECT_NE(GetObjectType(colour), 0u);
    DeleteObject(colour);
}

TEST_F(PixmapTest, OffScreenPixmapsAreMadeInTheirSlotAndHandedOut) {
    const WGLBox rect = {0, 0, 20, 10};
    ASSERT_EQ(WGLCreatePixmap(context, &rect, 0), 1);
    EXPECT_EQ(memory->current_slot, WGL_SLOT_MEMORY); // the previous data is current again
    ASSERT_NE(memory->slots[WGL_SLOT_OFFSCREEN], nullptr);
    HBITMAP pixmap = WGLClosePixmap(context);
    EXPECT_EQ(memory->slots[WGL_SLOT_OFFSCREEN], nullptr);
    int32_t info[3] = {-1, -1, -1};
    ASSERT_EQ(WGLGetPixmapInfo(pixmap, info), 1);
    EXPECT_EQ(info[0], 20);
    EXPECT_EQ(info[1], 10);
    EXPECT_EQ(info[2], 0);
    WGLDestroyPixmap(pixmap);
    EXPECT_EQ(GetObjectType(pixmap), 0u);
}

TEST_F(PixmapTest, BMPFilesLoadWithTheirPixels) {
    struct Row {
        const char *bmp, *picture;
        int32_t depth;
    } rows[] = {{"rgb24.bmp", "colours.ppm", 24},
                {"pal4.bmp", "colours.ppm", 4},
                {"pal8.bmp", "many.ppm", 8},
                {"mono1.bmp", "mono.pbm", 1}};
    for (const Row &r : rows) {
        int32_t w = 0, h = 0;
        const std::vector<COLORREF> want = ReadPicture(Fixture(r.picture), &w, &h);
        std::vector<uint8_t> file;
        WGPBmpImage image;
        ASSERT_EQ(wgpiReadBMPFile(Fixture(r.bmp).c_str(), &file, &image), 0u) << r.bmp;
        EXPECT_EQ(image.header.biBitCount, r.depth) << r.bmp;
        HBITMAP pixmap = WGLLoadFilePixmap(context, Fixture(r.bmp).c_str(), 0);
        ASSERT_TRUE(pixmap) << r.bmp;
        HDC dc = CreateCompatibleDC(Native());
        HGDIOBJ old = SelectObject(dc, pixmap);
        int32_t wrong = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                wrong += (GetPixel(dc, x, y) & 0xFFFFFF) != want[static_cast<size_t>(y * w + x)];
        EXPECT_EQ(wrong, 0) << r.bmp;
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(pixmap);
    }
    // Drawn straight from the file, at its own size.
    Fill(kWhite);
    const WGLBox at = {2, 3, 0, 0};
    EXPECT_EQ(wgpRenderBMPPixmap(context, Fixture("rgb24.bmp").c_str(), &at, nullptr, WGL_ROP_COPY), 1);
    EXPECT_EQ(At(2, 3), kRed);
    EXPECT_EQ(At(6, 3), RGB(0, 0, 0));
    EXPECT_EQ(At(7, 3), kWhite);
    EXPECT_EQ(WGLRenderFilePixmap(context, Fixture("rgb24.bmp").c_str(), &at, WGL_ROP_COPY, 0x107), 7);
    EXPECT_FALSE(WGLLoadFilePixmap(context, Fixture("rgb24.bmp").c_str(), 1));
}

TEST_F(PixmapTest, DamagedBMPFilesAreRefused) {
    const std::vector<uint8_t> good = ReadAll(Fixture("pal8.bmp"));
    ASSERT_GT(good.size(), 100u);
    auto put32 = [](std::vector<uint8_t> &v, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            v[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated bits", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    cases.push_back({"only the file header", std::vector<uint8_t>(good.begin(), good.begin() + 14)});
    std::vector<uint8_t> v = good;
    v[0] = 'X';
    cases.push_back({"wrong signature", v});
    v = good;
    put32(v, 22, 4); // taller than the bits
    cases.push_back({"lying height", v});
    v = good;
    put32(v, 18, 100000); // wider than the bits
    cases.push_back({"lying width", v});
    v = good;
    put32(v, 10, static_cast<uint32_t>(good.size())); // bits at the end
    cases.push_back({"bits offset past the bits", v});
    v = good;
    put32(v, 10, 20); // bits inside the headers
    cases.push_back({"bits offset inside the table", v});
    v = good;
    put32(v, 14, 1000); // an information header longer than the file
    cases.push_back({"header size", v});
    v = good;
    put32(v, 46, 300); // more colours than 8 bits have
    cases.push_back({"colour count", v});
    v = good;
    put32(v, 30, 1); // run-length compressed
    cases.push_back({"compression", v});
    v = good;
    v[28] = 16;
    cases.push_back({"depth", v});
    const std::string path = testkit::TempDir() + "/damaged.bmp";
    for (const Case &c : cases) {
        WGPBmpImage image;
        EXPECT_EQ(wgpiParseBMP(c.bytes.data(), c.bytes.size(), &image), WGL_ERR_BMP_FILE) << c.what;
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char *>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        }
        std::vector<uint8_t> file;
        EXPECT_EQ(wgpiReadBMPFile(path.c_str(), &file, &image), WGL_ERR_BMP_FILE) << c.what;
        EXPECT_TRUE(file.empty()) << c.what;
        EXPECT_FALSE(WGLLoadFilePixmap(context, path.c_str(), 0)) << c.what;
    }
    std::vector<uint8_t> file;
    WGPBmpImage image;
    EXPECT_EQ(wgpiReadBMPFile((testkit::TempDir() + "/missing.bmp").c_str(), &file, &image), WGL_ERR_BMP_FILE);
}

} // namespace
