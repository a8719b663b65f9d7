// Metafiles: recording, files, playback and refusal of malformed bits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/metafile.h"
#include "platform/gdi/printer.h"
#include "platform/gdi/tests/gdi_test_util.h"
#include "platform/gdi/text.h"

namespace {

using gditest::MemDc;

std::string TempPath(const char *name) {
    const char *dir = std::getenv("KESTRANE_TEMP_DIR");
    return std::string(dir ? dir : "/tmp") + "/" + name;
}

std::string DataPath(const char *name) { return std::string(KST_GDI_TEST_DATA) + "/" + name; }

// A picture that uses most of what callers record: mapping, pens, brushes,
// a pattern brush, shapes, text, a blit from a bitmap and a DIB.
void DrawPicture(HDC dc) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, 1440, 1440, nullptr);
    SetViewportExtEx(dc, 96, 96, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 30, RGB(0, 0, 200));
    HBRUSH brush = CreateSolidBrush(RGB(200, 30, 30));
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    Rectangle(dc, 60, 60, 600, 400);
    Ellipse(dc, 700, 100, 1300, 500);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    POINT tri[] = {{100, 1300}, {700, 700}, {1300, 1300}};
    Polygon(dc, tri, 3);
    MoveToEx(dc, 0, 1400, nullptr);
    LineTo(dc, 1400, 600);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 120, 0));
    RECT fill{800, 600, 1400, 900};
    FillRect(dc, &fill, hatch);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(10, 10, 10));
    LOGFONTA lf{};
    lf.lfHeight = -200;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old_font = SelectObject(dc, font);
    TextOutA(dc, 80, 420, "Metafile", 8);
    RECT box{80, 900, 700, 1200};
    DrawTextA(dc, "Two\nlines", -1, &box, DT_LEFT);
    // A bitmap of its own, blitted and stretched in.
    MemDc src(8, 8);
    HBRUSH green = CreateSolidBrush(RGB(0, 180, 0));
    RECT half{0, 0, 4, 8};
    FillRect(src.dc, &half, green);
    DeleteObject(green);
    StretchBlt(dc, 1000, 1000, 300, 300, src.dc, 0, 0, 8, 8, SRCCOPY);
    // The source in the same units, so the blit copies pixel for pixel.
    SetMapMode(src.dc, MM_ANISOTROPIC);
    SetWindowExtEx(src.dc, 1440, 1440, nullptr);
    SetViewportExtEx(src.dc, 96, 96, nullptr);
    BitBlt(dc, 105, 105, 120, 120, src.dc, 0, 0, SRCINVERT);
    PatBlt(dc, 1350, 50, 60, 300, DSTINVERT);
    SelectObject(dc, old_font);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    // A pattern brush from a monochrome bitmap.
    static const WORD rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    HBITMAP pat_bm = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH pat = CreatePatternBrush(pat_bm);
    RECT patch{60, 1300, 400, 1430};
    FillRect(dc, &patch, pat);
    DeleteObject(pat);
    DeleteObject(pat_bm);
    DeleteObject(font);
    DeleteObject(hatch);
    DeleteObject(pen);
    DeleteObject(brush);
}

HMETAFILE Record(void (*draw)(HDC)) {
    HDC mdc = CreateMetaFileA(nullptr);
    EXPECT_TRUE(mdc);
    draw(mdc);
    return CloseMetaFile(mdc);
}

std::vector<uint8_t> Bits(HMETAFILE mf) {
    std::vector<uint8_t> b(GetMetaFileBitsEx(mf, 0, nullptr));
    GetMetaFileBitsEx(mf, static_cast<UINT>(b.size()), b.data());
    return b;
}

TEST(Metafile, RecordedPlaceableFileReadBackPlaysLikeDirectDrawing) {
    MemDc direct(100, 100), played(100, 100);
    DrawPicture(direct.dc);

    HMETAFILE mf = Record(DrawPicture);
    ASSERT_TRUE(mf);
    EXPECT_EQ(GetObjectType(HGDIOBJ(mf)), static_cast<DWORD>(OBJ_METAFILE));
    std::string path = TempPath("picture.wmf");
    KSTPLACEABLE ph{0, 0, 1440, 1440, 1440};
    ASSERT_TRUE(KstWritePlaceableMetaFile(path.c_str(), mf, &ph));
    KSTPLACEABLE back{};
    HMETAFILE read = KstReadPlaceableMetaFile(path.c_str(), &back);
    ASSERT_TRUE(read);
    EXPECT_EQ(back.right, 1440);
    EXPECT_EQ(back.inch, 1440);
    EXPECT_EQ(Bits(read), Bits(mf));

    ASSERT_TRUE(PlayMetaFile(played.dc, read));
    std::vector<COLORREF> a = direct.Pixels(), b = played.Pixels();
    ASSERT_EQ(a.size(), b.size());
    size_t differ = 0, drawn = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        differ += a[i] != b[i];
        drawn += a[i] != RGB(255, 255, 255);
    }
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(drawn, 1000u); // the picture really drew
    // Playing left the DC's own objects selected.
    EXPECT_EQ(GetCurrentObject(played.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    DeleteMetaFile(read);
    DeleteMetaFile(mf);
}

TEST(Metafile, BitsCopiesAndFilesRoundTrip) {
    HMETAFILE mf = Record(DrawPicture);
    std::vector<uint8_t> bits = Bits(mf);
    ASSERT_GT(bits.size(), 18u);
    EXPECT_EQ(bits[0], 1);                                // a memory metafile
    EXPECT_EQ(GetMetaFileBitsEx(mf, 4, bits.data()), 0u); // too small a buffer
    HMETAFILE again = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
    ASSERT_TRUE(again);
    EXPECT_EQ(Bits(again), bits);

    std::string path = TempPath("copy.wmf");
    HMETAFILE copy = CopyMetaFileA(mf, path.c_str());
    ASSERT_TRUE(copy);
    HMETAFILE loaded = GetMetaFileA(path.c_str());
    ASSERT_TRUE(loaded);
    std::vector<uint8_t> on_disk = Bits(loaded);
    EXPECT_EQ(on_disk[0], 2); // a disk metafile
    EXPECT_TRUE(std::equal(bits.begin() + 2, bits.end(), on_disk.begin() + 2));

    // A metafile DC recording straight to a file.
    std::string direct = TempPath("direct.wmf");
    HDC fdc = CreateMetaFileA(direct.c_str());
    ASSERT_TRUE(fdc);
    EXPECT_EQ(GetDeviceCaps(fdc, TECHNOLOGY), DT_METAFILE);
    Rectangle(fdc, 0, 0, 10, 10);
    HMETAFILE fmf = CloseMetaFile(fdc);
    ASSERT_TRUE(fmf);
    HMETAFILE fread = GetMetaFileA(direct.c_str());
    ASSERT_TRUE(fread);
    EXPECT_EQ(Bits(fread), Bits(fmf));
    for (HMETAFILE h : {mf, again, copy, loaded, fmf, fread})
        EXPECT_TRUE(DeleteMetaFile(h));
    EXPECT_FALSE(DeleteMetaFile(mf));
}

// Counts records and plays all but palette selections, as picture code does.
struct Seen {
    std::vector<WORD> functions;
};

TEST(Metafile, EnumeratesRecordsInOrderAndPlaysThemOneByOne) {
    HMETAFILE mf = KstReadPlaceableMetaFile(DataPath("boxes.wmf").c_str(), nullptr);
    ASSERT_TRUE(mf);
    MemDc out(40, 40);
    SetMapMode(out.dc, MM_ANISOTROPIC);
    SetViewportExtEx(out.dc, 40, 40, nullptr);
    Seen seen;
    ASSERT_TRUE(EnumMetaFile(
        out.dc, mf,
        [](HDC dc, HANDLETABLE *t, METARECORD *r, INT n, LPARAM p) -> INT {
            reinterpret_cast<Seen *>(p)->functions.push_back(r->rdFunction);
            if (r->rdFunction != META_SELECTPALETTE)
                PlayMetaFileRecord(dc, t, r, static_cast<UINT>(n));
            return 1;
        },
        reinterpret_cast<LPARAM>(&seen)));
    ASSERT_EQ(seen.functions.size(), 16u); // the end record is not handed out
    EXPECT_EQ(seen.functions.front(), META_SETWINDOWORG);
    EXPECT_EQ(seen.functions[6], META_RECTANGLE);
    // Stopping early reports it.
    EXPECT_FALSE(EnumMetaFile(
        out.dc, mf, [](HDC, HANDLETABLE *, METARECORD *, INT, LPARAM) -> INT { return 0; }, 0));
    DeleteMetaFile(mf);
}

TEST(Metafile, HandBuiltFileFromAnotherProgramPlays) {
    KSTPLACEABLE ph{};
    HMETAFILE mf = KstReadPlaceableMetaFile(DataPath("boxes.wmf").c_str(), &ph);
    ASSERT_TRUE(mf);
    EXPECT_EQ(ph.right, 400);
    EXPECT_EQ(ph.bottom, 400);
    MemDc out(40, 40);
    SetMapMode(out.dc, MM_ANISOTROPIC);
    SetViewportExtEx(out.dc, 40, 40, nullptr);
    ASSERT_TRUE(PlayMetaFile(out.dc, mf));
    EXPECT_EQ(out.At(0, 5), RGB(0, 0, 255));   // the rectangle's pen
    EXPECT_EQ(out.At(10, 5), RGB(255, 0, 0));  // its red inside
    EXPECT_EQ(out.At(30, 30), RGB(0, 255, 0)); // the ellipse
    int diagonal = 0;                          // the line from the bottom left to the top right
    for (int x = 21; x < 40; ++x)
        for (int y = 0; y < 20; ++y)
            diagonal += out.At(x, y) == RGB(0, 0, 0);
    EXPECT_GE(diagonal, 15);
    EXPECT_EQ(out.At(35, 8), RGB(255, 255, 255));
    DeleteMetaFile(mf);
}

TEST(Metafile, HandBuiltPlainFileWithABitmapPlays) {
    KSTPLACEABLE ph{1, 1, 1, 1, 1};
    HMETAFILE mf = KstReadPlaceableMetaFile(DataPath("dib.wmf").c_str(), &ph);
    ASSERT_TRUE(mf);
    EXPECT_EQ(ph.inch, 0); // no placeable header
    HMETAFILE same = GetMetaFileA(DataPath("dib.wmf").c_str());
    ASSERT_TRUE(same);
    EXPECT_EQ(Bits(same), Bits(mf));
    MemDc out(20, 20);
    ASSERT_TRUE(PlayMetaFile(out.dc, mf));
    EXPECT_EQ(out.At(3, 3), RGB(255, 0, 0));
    EXPECT_EQ(out.At(16, 3), RGB(0, 255, 0));
    EXPECT_EQ(out.At(3, 14), RGB(0, 0, 255));
    EXPECT_EQ(out.At(14, 14), RGB(255, 255, 255));
    EXPECT_EQ(out.At(10, 19), RGB(0, 0, 0)); // the polyline along the bottom
    EXPECT_EQ(out.At(19, 10), RGB(0, 0, 0)); // and up the right side
    DeleteMetaFile(mf);
    DeleteMetaFile(same);
}

TEST(Metafile, MalformedBitsAreRefused) {
    std::ifstream in(DataPath("boxes.wmf"), std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> good(file.begin() + 22, file.end());
    ASSERT_TRUE(SetMetaFileBitsEx(static_cast<UINT>(good.size()), good.data()));
    struct Case {
        const char *what;
        size_t at; // byte to change, or SIZE_MAX to cut the bits to `value` bytes
        uint32_t value;
    };
    const Case cases[] = {
        {"shorter than the header", SIZE_MAX, 10},
        {"cut inside a record", SIZE_MAX, 40},
        {"without its end record", SIZE_MAX, 0},
        {"unknown type", 0, 7},
        {"wrong header size", 2, 8},
        {"record of size zero", 18, 0},
        {"record larger than the file", 19, 0x7F},
        {"unknown version", 5, 0x05},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.at == SIZE_MAX)
            bad.resize(c.value ? c.value : bad.size() - 6);
        else
            bad[c.at] = static_cast<uint8_t>(c.value);
        EXPECT_FALSE(SetMetaFileBitsEx(static_cast<UINT>(bad.size()), bad.data())) << c.what;
    }
    EXPECT_FALSE(SetMetaFileBitsEx(0, nullptr));
    EXPECT_FALSE(GetMetaFileA(TempPath("missing.wmf").c_str()));
}

TEST(Metafile, RecordsWithShortParametersPlayAsNothing) {
    // Well-framed records whose parameters are too few for their function.
    std::vector<uint8_t> bits = {1, 0, 9, 0, 0, 3, 0, 0, 0, 0, 2, 0, 5, 0, 0, 0, 0, 0};
    auto add = [&](uint16_t fn, std::vector<uint16_t> words) {
        uint32_t size = 3 + static_cast<uint32_t>(words.size());
        for (int i = 0; i < 4; ++i)
            bits.push_back(static_cast<uint8_t>(size >> (8 * i)));
        bits.push_back(static_cast<uint8_t>(fn));
        bits.push_back(static_cast<uint8_t>(fn >> 8));
        for (uint16_t w : words) {
            bits.push_back(static_cast<uint8_t>(w));
            bits.push_back(static_cast<uint8_t>(w >> 8));
        }
    };
    add(META_POLYGON, {500, 1, 1});                                       // 500 points announced, one given
    add(META_TEXTOUT, {400, 0x4141});                                     // 400 characters announced
    add(META_EXTTEXTOUT, {1, 1, 300, 0});                                 // likewise
    add(META_STRETCHDIB, {0x20, 0xCC, 0, 1, 1, 0, 0, 1, 1, 0, 0, 40, 0}); // a DIB header cut short
    add(META_SELECTOBJECT, {9});                                          // no such slot
    add(META_DELETEOBJECT, {0xFFFF});
    add(META_RECTANGLE, {10});
    add(META_EOF, {});
    HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
    ASSERT_TRUE(mf);
    MemDc out(16, 16);
    EXPECT_TRUE(PlayMetaFile(out.dc, mf));
    for (COLORREF c : out.Pixels())
        ASSERT_EQ(c, RGB(255, 255, 255));
    DeleteMetaFile(mf);
}

TEST(Metafile, DcKeepsStateAndRecordsComments) {
    HDC mdc = CreateMetaFileA(nullptr);
    EXPECT_EQ(SetTextColor(mdc, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(GetTextColor(mdc), RGB(1, 2, 3));
    EXPECT_FALSE(SelectObject(mdc, CreateBitmap(4, 4, 1, 1, nullptr))); // bitmaps stay out
    const char note[] = "1583\0003\0abc";
    EXPECT_GT(Escape(mdc, MFCOMMENT, sizeof note, note, nullptr), 0);
    HMETAFILE mf = CloseMetaFile(mdc);
    std::vector<uint8_t> bits = Bits(mf);
    std::string all(bits.begin(), bits.end());
    EXPECT_NE(all.find(std::string(note, sizeof note)), std::string::npos);
    EXPECT_FALSE(CloseMetaFile(mdc)); // closed once only
    DeleteMetaFile(mf);
}

} // namespace
