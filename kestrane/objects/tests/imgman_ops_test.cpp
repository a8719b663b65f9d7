// Images opened from picture blocks through the real filter modules: their
// information, loads (whole, a rectangle, refused rectangles and sizes),
// pages, inversion, handles that are no images; copies, crops and scaled
// copies, the scaler tables, and the band mode of large images.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kestrane/objects/imgman_ops.h"
#include "kestrane/objects/picture_block.h"
#include "kestrane/shell/resources.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/testkit/testkit.h"
#include "platform/user/clipboard.h"
#include "platform/user/paint.h"

using namespace zvsim;

namespace {

class ImageOpsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        for (const char *m : {"zvsimbmp.so", "zvsimpng.so", "zvsimjpg.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(m));
    }
    void TearDown() override {
        for (HGLOBAL h : owned_)
            GlobalFree(h);
        ZerizAduagerAttach(0);
        FreeLanguageModule();
    }
    // A picture block read from an image of the filters' test data.
    HGLOBAL Block(const char *file) {
        HGLOBAL block = ReadPictureFile((std::string(IMAGE_TEST_DATA) + "/" + file).c_str(), nullptr);
        EXPECT_NE(block, nullptr) << file;
        owned_.push_back(block);
        return block;
    }
    // A picture block of the bytes, of the type.
    HGLOBAL BlockOf(const std::vector<uint8_t> &bytes, const char *type) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 23 + bytes.size());
        auto *p = static_cast<uint8_t *>(GlobalLock(block));
        PictureBlock h;
        h.totalSize = static_cast<uint32_t>(23 + bytes.size());
        h.tag = kPlainPicture;
        std::memcpy(h.typeName, type, std::strlen(type));
        WritePictureHeader(h, p);
        std::memcpy(p + 23, bytes.data(), bytes.size());
        GlobalUnlock(block);
        owned_.push_back(block);
        return block;
    }
    std::vector<HGLOBAL> owned_;
};

// The pixel area of a bits block.
std::vector<uint8_t> Pixels(HGLOBAL bits) {
    auto *p = static_cast<const uint8_t *>(GlobalLock(bits));
    size_t table = 40 + size_t{ImgColourCount(p)} * 4;
    std::vector<uint8_t> out(p + table, p + GlobalSize(bits));
    GlobalUnlock(bits);
    return out;
}

// A 24-bit bitmap file of width x height whose pixel (x, y) (y from the
// top) is (x, y, x + y) modulo 256; with steps, its second byte is
// y * steps / height instead.
std::vector<uint8_t> PatternBitmap(int32_t width, int32_t height, int32_t steps = 0) {
    uint32_t stride = ImgStride(width, 24);
    std::vector<uint8_t> b(54 + size_t{stride} * height);
    b[0] = 'B';
    b[1] = 'M';
    kst::StoreLE32(&b[2], static_cast<uint32_t>(b.size()));
    kst::StoreLE32(&b[10], 54);
    kst::StoreLE32(&b[14], 40);
    kst::StoreLE32(&b[18], static_cast<uint32_t>(width));
    kst::StoreLE32(&b[22], static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = 24;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t *row = &b[54 + size_t{stride} * (height - 1 - y)];
        for (int32_t x = 0; x < width; ++x) {
            row[x * 3] = static_cast<uint8_t>(x);
            row[x * 3 + 1] = static_cast<uint8_t>(steps ? y * steps / height : y);
            row[x * 3 + 2] = static_cast<uint8_t>(x + y);
        }
    }
    return b;
}

TEST_F(ImageOpsTest, ImagesOpenLoadAndCloseThroughTheirFilters) {
    HGLOBAL block = Block("rgb24.bmp");
    HGLOBAL image = ImgOpenSolo(&block, "bmp");
    ASSERT_NE(image, nullptr) << ImgLastErrorText();
    uint32_t flags = 99;
    const uint8_t *info = ImgGetInfo(image, &flags);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(kst::LoadLE32(info + 4), 5u);
    EXPECT_EQ(kst::LoadLE32(info + 8), 3u);
    HGLOBAL bits = ImgGetDIB(image, false, nullptr);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(ImgGetDIB(image, false, nullptr), bits); // the image's own block, once
    std::vector<uint8_t> pixels = Pixels(bits);
    // Top row (stored last): red, green, blue.
    EXPECT_EQ(pixels[16 * 2 + 2], 255);
    EXPECT_EQ(pixels[16 * 2 + 3 + 1], 255);
    HGLOBAL part = ImgGetDIB(image, true, std::make_unique<RECT>(RECT{1, 0, 2, 1}).get());
    ASSERT_NE(part, nullptr);
    std::vector<uint8_t> cut = Pixels(part);
    ASSERT_EQ(cut.size(), 8u * 2);
    EXPECT_EQ(cut[8 + 1], 255);     // top row, first pixel: green
    EXPECT_EQ(cut[8 + 3 + 0], 255); // then blue
    EXPECT_EQ(cut[0 + 0], 60);      // second row (40, 50, 60) stored as B, G, R
    GlobalFree(part);
    int32_t pages = 0;
    ASSERT_TRUE(ImgGetPageCount(image, &pages));
    EXPECT_EQ(ImgSetPage(image, pages), kImgBadPage);
    EXPECT_EQ(ImgSetPage(image, -1), kImgBadPage);
    EXPECT_TRUE(ImgClose(image));
    EXPECT_EQ(ImgGetInfo(image, nullptr), nullptr); // freed: no longer an image
}

TEST_F(ImageOpsTest, RectanglesAndSizesAreCheckedBeforeAnyPixel) {
    HGLOBAL block = Block("rgb.png");
    HGLOBAL image = ImgOpenSolo(&block, "png");
    ASSERT_NE(image, nullptr);
    struct Case {
        RECT rect;
        int32_t status;
    } cases[] = {{{0, 0, 5, 2}, kImgBadRect},
                 {{0, 0, 4, 3}, kImgBadRect},
                 {{-1, 0, 4, 2}, kImgBadRect},
                 {{3, 0, 2, 2}, kImgBadRect},
                 {{1, 1, 3, 2}, kImgOk}};
    for (const Case &c : cases)
        EXPECT_EQ(ImgLoadPixels(image, &c.rect), c.status) << c.rect.right << " " << c.rect.bottom;
    // The image is now the rectangle loaded last.
    uint8_t header[40];
    ASSERT_TRUE(ImgGetInfoCopy(image, header, nullptr));
    EXPECT_EQ(kst::LoadLE32(header + 4), 3u);
    EXPECT_EQ(kst::LoadLE32(header + 8), 2u);
    EXPECT_TRUE(ImgClose(image));

    HGLOBAL huge = Block("huge_grey.png");
    image = ImgOpenSolo(&huge, "png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ImgLoadPixels(image, nullptr), kImgTooLarge);
    EXPECT_EQ(ImgGetDIB(image, false, nullptr), nullptr);
    EXPECT_EQ(ImgLastStatus(), kImgTooLarge);
    // Copied in bands all the same.
    HGLOBAL small = ImgCopy(image, 100, 50, nullptr, 0);
    ASSERT_NE(small, nullptr) << ImgLastStatus();
    std::vector<uint8_t> pixels = Pixels(ImgGetDIB(small, false, nullptr));
    EXPECT_EQ(ImgGetInfo(small, nullptr)[14], 24);
    ASSERT_EQ(pixels.size(), 300u * 50);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0x80), 300 * 50);
    EXPECT_TRUE(ImgClose(small));
    EXPECT_TRUE(ImgClose(image));
}

TEST_F(ImageOpsTest, ShortPicturesAndForeignHandlesAreRefused) {
    std::vector<uint8_t> bytes(50, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    HGLOBAL block = BlockOf(bytes, "BMP");
    EXPECT_EQ(ImgOpenSolo(&block, "BMP"), nullptr);
    EXPECT_EQ(ImgLastStatus(), kImgShortHeader);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u); // the stream was released
    HGLOBAL notAnImage = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ImageRecord));
    owned_.push_back(notAnImage);
    EXPECT_EQ(ImgGetInfo(notAnImage, nullptr), nullptr);
    EXPECT_EQ(ImgLastStatus(), kImgNotAnImage);
    EXPECT_STREQ(ImgLastErrorText(), "Invalid File: the picture is not an image.");
    EXPECT_FALSE(ImgClose(notAnImage));
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G'};
    png.resize(200, 0);
    HGLOBAL broken = BlockOf(png, "png");
    EXPECT_EQ(ImgOpenSolo(&broken, "png"), nullptr);
    EXPECT_NE(ImgLastStatus(), kImgOk);
}

TEST_F(ImageOpsTest, ValidatedPictureBlocksMeasureTheirImage) {
    for (auto [file, width, height] : {std::tuple{"halves.jpg", 16, 8}, std::tuple{"pal8.bmp", 5, 3}}) {
        HGLOBAL block = Block(file);
        RECT rect{};
        ASSERT_TRUE(ValidatePictureBlock(block, &rect)) << file;
        EXPECT_EQ(rect.right, width);
        EXPECT_EQ(rect.bottom, height);
    }
}

TEST_F(ImageOpsTest, InvertingTurnsTheColourTableOrThePixels) {
    HGLOBAL block = Block("pal8.bmp");
    HGLOBAL image = ImgOpenSolo(&block, "bmp");
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(ImgInvert(image));
    HGLOBAL bits = ImgGetDIB(image, false, nullptr);
    auto *p = static_cast<const uint8_t *>(GlobalLock(bits));
    EXPECT_EQ(p[40 + 3 * 4 + 1], 255 - 252); // entry 3's green inverted
    EXPECT_EQ(p[40 + 1024], 9);              // the pixels stay
    GlobalUnlock(bits);
    EXPECT_TRUE(ImgClose(image));
}

TEST(ImageScaler, ColumnsOfReductionsAndRepeatsOfEnlargements) {
    ScalerTable *down = BuildScaler(10, 4, 8, 12, 0, 0);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->groupStart, (std::vector<int32_t>{0, 2, 4, 7}));
    uint8_t row[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    uint8_t out[4] = {};
    ScaleRows(row, out, 1, 1, 0, *down);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0, 2, 4, 7}));
    FreeScaler(down);
    ScalerTable *up = BuildScaler(4, 10, 8, 4, 0, 0);
    EXPECT_EQ(up->repeats, (std::vector<int32_t>{2, 2, 3, 3}));
    uint8_t wide[12] = {};
    ScaleRows(row, wide, 1, 1, 0, *up);
    EXPECT_EQ(std::vector<uint8_t>(wide, wide + 10), (std::vector<uint8_t>{0, 0, 1, 1, 2, 2, 2, 3, 3, 3}));
    FreeScaler(up);
    EXPECT_EQ(BuildScaler(4, 2, 16, 8, 0, 0), nullptr);
}

TEST(ImageScaler, BandsHoldUnderAMegabyteOfSourceRows) {
    struct Case {
        uint32_t stride;
        int32_t sourceRows, destinationRows, perBand, destinationPerBand;
    } cases[] = {{6000, 2000, 500, 174, 43}, {30000, 10000, 100, 34, 0}, {3000, 370, 123, 349, 116}};
    for (const Case &c : cases) {
        int32_t perBand = 0, destinationPerBand = 0;
        ImgBandRows(c.stride, c.sourceRows, c.destinationRows, &perBand, &destinationPerBand);
        EXPECT_EQ(perBand, c.perBand) << c.stride;
        EXPECT_EQ(destinationPerBand, c.destinationPerBand) << c.stride;
    }
}

TEST(ImageScaler, BilevelHalvingCombinesAllOrAny) {
    // Two rows of 8 bits halved to one row of 4; bottom row first, its
    // pairs 11 11 01 00, the other's 11 01 00 00. Without a flag the first
    // bit of the first row is taken.
    uint8_t rows[8] = {0xF4, 0, 0, 0, 0xD0, 0, 0, 0};
    struct Case {
        uint32_t flags;
        uint8_t expected;
    } cases[] = {{kImgCombineAll, 0x80}, {kImgCombineAny, 0xE0}, {0, 0xC0}};
    for (const Case &c : cases) {
        ScalerTable *t = BuildScaler(8, 4, 1, 4, 0, c.flags);
        uint8_t out[4] = {};
        ScaleRows(rows, out, 2, 1, 0, *t);
        EXPECT_EQ(out[0], c.expected) << c.flags;
        FreeScaler(t);
    }
}

TEST_F(ImageOpsTest, CopiesCropsAndBandsAgreeWithTheLoadedImage) {
    HGLOBAL block = BlockOf(PatternBitmap(1000, 400), "bmp");
    HGLOBAL banded = ImgOpenSolo(&block, "bmp");
    HGLOBAL loaded = ImgOpenSolo(&block, "bmp");
    ASSERT_NE(banded, nullptr);
    ASSERT_EQ(ImgLoadPixels(loaded, nullptr), kImgOk);
    // 3000 bytes x 400 rows: above a megabyte, so the unloaded image is read
    // in bands of 349 rows.
    RECT rect{10, 20, 909, 389};
    HGLOBAL a = ImgCopy(banded, 250, 123, &rect, 0);
    HGLOBAL b = ImgCopy(loaded, 250, 123, &rect, 0);
    ASSERT_NE(a, nullptr) << ImgLastStatus();
    ASSERT_NE(b, nullptr);
    std::vector<uint8_t> pa = Pixels(ImgGetDIB(a, false, nullptr)), pb = Pixels(ImgGetDIB(b, false, nullptr));
    EXPECT_EQ(pa, pb);
    // The copy's top-left pixel comes from the rectangle's left column and
    // its top group of rows (groups of 3 or 4 rows, taken from the bottom).
    size_t top = size_t{ImgStride(250, 24)} * 122;
    EXPECT_EQ(pa[top], 10);
    EXPECT_GE(pa[top + 1], 20);
    EXPECT_LE(pa[top + 1], 23);
    // A crop keeps the pixels exactly.
    RECT crop{3, 4, 5, 5};
    HGLOBAL c = ImgCopy(loaded, 3, 2, &crop, 0);
    std::vector<uint8_t> pc = Pixels(ImgGetDIB(c, false, nullptr));
    EXPECT_EQ(pc[12 + 0], 3); // top row, x 3, y 4
    EXPECT_EQ(pc[12 + 1], 4);
    EXPECT_EQ(pc[0 + 3], 4); // bottom row, x 4, y 5
    EXPECT_EQ(pc[0 + 4], 5);
    for (HGLOBAL h : {a, b, c, banded, loaded})
        EXPECT_TRUE(ImgClose(h));
}

TEST_F(ImageOpsTest, BandsSmallerThanADestinationRowStillLandInPlace) {
    // 1200 rows of 3000 bytes to 2 rows: bands of 349 rows make less than
    // one destination row each.
    HGLOBAL block = BlockOf(PatternBitmap(1000, 1200, 200), "bmp");
    HGLOBAL image = ImgOpenSolo(&block, "bmp");
    ASSERT_NE(image, nullptr);
    HGLOBAL copy = ImgCopy(image, 10, 2, nullptr, 0);
    ASSERT_NE(copy, nullptr);
    std::vector<uint8_t> p = Pixels(ImgGetDIB(copy, false, nullptr));
    // Rows of 32 bytes, the bottom one first. The last band (rows 1047 on,
    // second byte 174 on) makes only the bottom row; the top row comes from
    // an earlier band.
    EXPECT_LT(p[32 + 1], 174);
    EXPECT_GE(p[1], 174);
    EXPECT_TRUE(ImgClose(copy));
    EXPECT_TRUE(ImgClose(image));
}

TEST_F(ImageOpsTest, VectorImagesHaveNoPixelsToCopy) {
    HGLOBAL bits = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 44);
    auto *p = static_cast<uint8_t *>(GlobalLock(bits));
    kst::StoreLE32(p, 40);
    kst::StoreLE32(p + 4, 2);
    kst::StoreLE32(p + 8, 2);
    p[14] = 1;
    GlobalUnlock(bits);
    HGLOBAL image = ImgFromDIB(bits);
    ASSERT_NE(image, nullptr);
    static_cast<ImageRecord *>(GlobalLock(image))->flags |= kImgVectorImage;
    GlobalUnlock(image);
    EXPECT_EQ(ImgCopy(image, 1, 1, nullptr, 0), nullptr);
    EXPECT_EQ(ImgLastStatus(), kImgVector);
    EXPECT_TRUE(ImgClose(image));
}

} // namespace

namespace {

TEST(KeywordBlocks, EntriesAreSetReplacedFoundAndRemoved) {
    HGLOBAL block = KeywordBlockCreate(nullptr);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 12u + 53u);
    block = KeywordBlockSet(block, "width", "640");
    block = KeywordBlockSet(block, "Xwidth", "1");
    block = KeywordBlockSet(block, "title", "a long title that does not fit the first room at all");
    block = KeywordBlockSet(block, "width", "800");
    char value[80];
    struct Case {
        const char *key;
        int found;
        const char *value;
    } cases[] = {{"WIDTH", 0, "800"},
                 {"xwidth", 0, "1"},
                 {"Title", 0, "A LONG TITLE THAT DOES NOT FIT THE FIRST ROOM AT ALL"},
                 {"height", 1, ""}};
    for (const Case &c : cases) {
        EXPECT_EQ(KeywordBlockGet(block, c.key, value, sizeof value), c.found) << c.key;
        EXPECT_STREQ(value, c.value) << c.key;
    }
    block = KeywordBlockSet(block, "xwidth", nullptr);
    EXPECT_EQ(KeywordBlockGet(block, "XWIDTH", value, sizeof value), 1);
    EXPECT_EQ(KeywordBlockGet(block, "WIDTH", value, sizeof value), 0);
    KeywordBlockFree(block);

    HGLOBAL made = KeywordBlockCreate("\rmode = fast");
    EXPECT_EQ(KeywordBlockGet(made, "MODE", value, sizeof value), 0);
    EXPECT_STREQ(value, "FAST");
    KeywordBlockFree(made);
}

} // namespace

namespace {

TEST_F(ImageOpsTest, PalettesComeFromTheColourTable) {
    HGLOBAL block = Block("pal8.bmp");
    HGLOBAL image = ImgOpenSolo(&block, "bmp");
    ASSERT_NE(image, nullptr);
    HPALETTE palette = ImgGetPalette(image);
    ASSERT_NE(palette, nullptr);
    PALETTEENTRY entry{};
    ASSERT_EQ(GetPaletteEntries(palette, 3, 1, &entry), 1u);
    EXPECT_EQ(entry.peRed, 3);
    EXPECT_EQ(entry.peGreen, 252);
    EXPECT_EQ(entry.peBlue, 7);
    DeleteObject(palette);
    EXPECT_TRUE(ImgClose(image));
    HGLOBAL rgb = Block("rgb24.bmp");
    image = ImgOpenSolo(&rgb, "bmp");
    EXPECT_EQ(ImgGetPalette(image), nullptr);
    EXPECT_TRUE(ImgClose(image));
}

TEST_F(ImageOpsTest, MetafileImagesDrawScaledIntoTheirRectangle) {
    HDC recorder = CreateMetaFileA(nullptr);
    SelectObject(recorder, GetStockObject(BLACK_BRUSH));
    SelectObject(recorder, GetStockObject(NULL_PEN));
    Rectangle(recorder, 0, 0, 51, 101); // the left half of a 100 x 100 picture
    HGLOBAL image = ImgFromWMF(CloseMetaFile(recorder), RECT{0, 0, 100, 100});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ImgCopy(image, 10, 10, nullptr, 0), nullptr);
    EXPECT_EQ(ImgLastStatus(), kImgVector);
    HDC screen = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 50, 50);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, 50, 50, WHITENESS);
    RECT dest{0, 0, 50, 50};
    EXPECT_EQ(ImgDrawForScreen(image, dc, &dest, nullptr), kImgOk);
    EXPECT_EQ(GetPixel(dc, 10, 25), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 40, 25), RGB(255, 255, 255));
    PatBlt(dc, 0, 0, 50, 50, WHITENESS);
    EXPECT_TRUE(ImgDrawForPrinter(image, dc, &dest, nullptr));
    EXPECT_EQ(GetPixel(dc, 10, 25), RGB(0, 0, 0));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(HWND(), screen);
    RECT box{};
    EXPECT_NE(ImgGetWMF(image, &box), nullptr);
    EXPECT_EQ(box.right, 100);
    EXPECT_TRUE(ImgClose(image));
}

} // namespace

namespace {

TEST_F(ImageOpsTest, BitmapBlocksReadBackThroughTheBitmapFilter) {
    HDC screen = GetDC(HWND());
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 4); // over 100 bytes: a BMP block needs them
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, 8, 4, WHITENESS);
    SetPixel(dc, 1, 0, RGB(255, 0, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(HWND(), screen);
    HGLOBAL block = MakeBitmapBlock(bitmap, 0, 24, HPALETTE());
    DeleteObject(bitmap);
    ASSERT_NE(block, nullptr);
    owned_.push_back(block);
    std::vector<uint8_t> bytes(static_cast<const uint8_t *>(GlobalLock(block)),
                               static_cast<const uint8_t *>(GlobalLock(block)) + GlobalSize(block));
    GlobalUnlock(block);
    GlobalUnlock(block);
    EXPECT_STREQ(reinterpret_cast<const char *>(&bytes[10]), "BMP");
    EXPECT_EQ(bytes[23], 'B');
    EXPECT_EQ(kst::LoadLE32(&bytes[23 + 10]), 54u); // bits right after the headers
    HGLOBAL image = ImgOpenSolo(&block, "BMP");
    ASSERT_NE(image, nullptr) << ImgLastErrorText();
    std::vector<uint8_t> pixels = Pixels(ImgGetDIB(image, false, nullptr));
    // The top row is stored last: pixel 1 of it is red (B, G, R).
    EXPECT_EQ(pixels[72 + 3 + 2], 255);
    EXPECT_EQ(pixels[72 + 3 + 0], 0);
    EXPECT_EQ(pixels[72 + 0], 255);
    EXPECT_TRUE(ImgClose(image));
}

TEST_F(ImageOpsTest, ClipboardDataMakesBlocksAndBlocksGiveMetafilePictures) {
    HDC recorder = CreateMetaFileA(nullptr);
    Rectangle(recorder, 0, 0, 10, 10);
    HMETAFILE mf = CloseMetaFile(recorder);
    HGLOBAL pictHandle = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    *static_cast<METAFILEPICT *>(GlobalLock(pictHandle)) = METAFILEPICT{MM_ANISOTROPIC, 2540, 1270, mf};
    GlobalUnlock(pictHandle);
    uint32_t size = 0;
    HGLOBAL picture = MakePictureBlock(CF_METAFILEPICT, HANDLE::FromValue(pictHandle.Value()), &size);
    ASSERT_NE(picture, nullptr);
    owned_.push_back(picture);
    EXPECT_EQ(size, GlobalSize(picture));
    HGLOBAL drawing = MakePictureBlock(0, HANDLE::FromValue(mf.Value()), nullptr);
    ASSERT_NE(drawing, nullptr);
    owned_.push_back(drawing);
    EXPECT_EQ(MakePictureBlock(7, HANDLE::FromValue(mf.Value()), nullptr), nullptr);
    DeleteMetaFile(mf);
    GlobalFree(pictHandle);

    METAFILEPICT out{};
    ASSERT_TRUE(BlockMetafilePicture(picture, &out));
    EXPECT_EQ(out.xExt, 2540);
    EXPECT_EQ(out.yExt, 1270);
    DeleteMetaFile(out.hMF);
    HGLOBAL both = AppendDrawingBlock(picture, drawing, nullptr);
    owned_.push_back(both);
    ASSERT_TRUE(BlockMetafilePicture(both, &out));
    EXPECT_EQ(out.xExt, 10160); // the drawing's default 4 inches are the larger
    EXPECT_NE(out.hMF, nullptr);
    DeleteMetaFile(out.hMF);

    std::vector<uint8_t> ole(40, 0);
    HGLOBAL oleBlock = BlockOf(ole, "OLE");
    EXPECT_FALSE(BlockMetafilePicture(oleBlock, &out));
}

} // namespace

namespace {

TEST_F(ImageOpsTest, ImagesGoToTheClipboardAndComeBack) {
    HGLOBAL block = Block("rgb24.bmp");
    HGLOBAL image = ImgOpenSolo(&block, "bmp");
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(ImgToClipboard(image), kImgOk);
    HGLOBAL back = ImgFromClipboard();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Pixels(ImgGetDIB(back, false, nullptr)), Pixels(ImgGetDIB(image, false, nullptr)));
    HDC screen = GetDC(HWND());
    HBITMAP ddb = ImgGetDDB(back, screen);
    ASSERT_NE(ddb, nullptr);
    BITMAP bm{};
    GetObjectA(ddb, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 5);
    EXPECT_EQ(bm.bmHeight, 3);
    DeleteObject(ddb);
    EXPECT_EQ(ImgMakeDeviceBitmap(back, screen, 0, 0), kImgOk);
    // Drawn from the device bitmap now: the top-left pixel is red.
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 10, 6);
    HGDIOBJ old = SelectObject(dc, target);
    RECT dest{0, 0, 10, 6};
    EXPECT_EQ(ImgDrawForScreen(back, dc, &dest, nullptr), kImgOk);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 9, 5), RGB(14, 15, 16));
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(HWND(), screen);
    EXPECT_TRUE(ImgClose(back));
    EXPECT_TRUE(ImgClose(image));
}

} // namespace

namespace {

std::vector<std::pair<int32_t, intptr_t>> g_progress;

TEST_F(ImageOpsTest, StreamsPagesProgressAndUnloading) {
    std::ifstream in(std::string(IMAGE_TEST_DATA) + "/rgb.png", std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    MemoryImgStream memory;
    OpenMemoryStream(&memory, bytes.data(), bytes.size());
    HGLOBAL image = ImgOpenStream("photo.png", &memory.stream, 0, nullptr); // the filter of the name's extension
    ASSERT_NE(image, nullptr) << ImgLastErrorText();
    g_progress.clear();
    ASSERT_TRUE(ImgStatusFunc(image, reinterpret_cast<intptr_t>(+[](intptr_t, int32_t percent, intptr_t data) {
                                  g_progress.emplace_back(percent, data);
                                  return int32_t{1};
                              }),
                              0, 42));
    HGLOBAL bits = ImgGetDIB(image, false, nullptr);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(g_progress, (std::vector<std::pair<int32_t, intptr_t>>{{100, 42}}));
    EXPECT_EQ(ImgSetPage(image, 0), kImgOk); // the one page: the bits go
    int32_t page = -1;
    ASSERT_TRUE(ImgGetPage(image, &page));
    EXPECT_EQ(page, 0);
    bits = ImgGetDIB(image, false, nullptr);
    ASSERT_NE(bits, nullptr);
    EXPECT_TRUE(ImgUnload(image, true, true, true));
    EXPECT_EQ(ImgGetROP(image), kImgSourceCopy);
    EXPECT_TRUE(ImgSetROP(image, 0x660046));
    EXPECT_EQ(ImgGetROP(image), 0x660046u);
    EXPECT_TRUE(ImgClose(image));
    EXPECT_EQ(ImgOpenStream("photo.png", nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(ImgLastStatus(), kImgSourceFailed);
}

} // namespace

namespace {

TEST_F(ImageOpsTest, TheImportTypesAreThoseWithAReader) {
    std::vector<ImageTypeRow> rows;
    ASSERT_EQ(BuildImageTypeList(&rows), 5);
    std::vector<std::string> extensions;
    for (const ImageTypeRow &r : rows)
        extensions.emplace_back(r.extension);
    EXPECT_EQ(extensions, (std::vector<std::string>{"BMP", "WMF", "JPG", "PNG", "DIB"}));
    EXPECT_STREQ(rows[3].description, "Portable Network Graphics (*.png)");
    EXPECT_STREQ(rows[3].filter, "*.png");
}

} // namespace
