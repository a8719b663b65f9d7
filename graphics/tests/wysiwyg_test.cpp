// Device-independent pattern fills: the bitmap turner, resource numbers and
// turned patterns, the tiling of a fill, which fills reach it, and the pie
// cut that must cover exactly the native pie's pixels.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/tests/fixture.h"
#include "outside/zvbkgr/zvbkgr_patterns.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/testkit/dc_journal.h"

namespace {

bool Pixel(const std::vector<uint8_t> &bits, int32_t pitch_bytes, int32_t r, int32_t c) {
    return bits[static_cast<size_t>(r * pitch_bytes + c / 8)] & (0x80 >> (c % 8));
}

TEST(BmRotate, TurnsAndMirrors) {
    // 16 x 2: row 0 all set, row 1 only its first pixel.
    const uint8_t src[4] = {0xFF, 0xFF, 0x80, 0x00};
    uint8_t dst[4] = {};
    ASSERT_EQ(BmRotate(src, dst, 16, 2, 5400), 1);
    EXPECT_EQ(std::vector<uint8_t>(dst, dst + 4), (std::vector<uint8_t>{0x80, 0x00, 0xFF, 0xFF})); // rows swapped
    std::memset(dst, 0, sizeof dst);
    ASSERT_EQ(BmRotate(src, dst, 16, 2, 3600), 1);
    EXPECT_EQ(std::vector<uint8_t>(dst, dst + 4), (std::vector<uint8_t>{0xFF, 0xFF, 0x00, 0x01})); // mirrored
    // A quarter turn of a 16 x 16 image with one pixel at row 0, column 3:
    // 900 takes (c, w - 1 - r), so it lands at row 12, column 0.
    std::vector<uint8_t> one(32, 0), out(32, 0);
    one[0] = 0x10;
    ASSERT_EQ(BmRotate(one.data(), out.data(), 16, 16, 900), 1);
    for (int32_t r = 0; r < 16; ++r)
        for (int32_t c = 0; c < 16; ++c)
            EXPECT_EQ(Pixel(out, 2, r, c), r == 12 && c == 0) << r << "," << c;
    std::fill(out.begin(), out.end(), 0);
    ASSERT_EQ(BmRotate(one.data(), out.data(), 16, 16, 2700), 1); // (h - 1 - c, r): row 3, column 15
    EXPECT_TRUE(Pixel(out, 2, 3, 15));
    EXPECT_EQ(BmRotate(one.data(), out.data(), 16, 16, 450), 0);
    std::vector<uint8_t> big(8192, 0), big_out(8192, 0);
    EXPECT_EQ(BmRotate(big.data(), big_out.data(), 256, 256, 1800), 0); // over 65,535 bits
}

TEST(WysiwygResources, NumbersAndClasses) {
    struct Row {
        int32_t pattern, ppi, want, turned;
    } rows[] = {{3, 300, 112, 1},  {7, 300, 502, 1},  {8, 96, 500, 1},   {20, 96, 200, 0},   {20, 143, 200, 0},
                {20, 144, 201, 0}, {20, 240, 202, 0}, {20, 600, 204, 0}, {20, 1199, 205, 0}, {65, 1200, 646, 1}};
    for (const Row &r : rows) {
        int32_t turned = -1;
        EXPECT_EQ(wgpiWysiwygResource(r.pattern, r.ppi, &turned), r.want) << r.pattern << " at " << r.ppi;
        EXPECT_EQ(turned, r.turned) << r.pattern;
    }
}

TEST(WysiwygPatterns, ATurnedPatternIsItsBitmapsQuarterTurn) {
    uint8_t turned[8], base[8];
    zvbkgr::ScreenPattern(3, turned);
    zvbkgr::BasePattern(11, base);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ((turned[r] >> (7 - c)) & 1, (base[c] >> r) & 1) << r << "," << c;
}

class WysiwygTest : public zgltest::GraphicsTest {
  protected:
    void SetUp() override {
        zgltest::GraphicsTest::SetUp();
        WGLDeviceSpec spec = zgltest::PdfPrinterSpec();
        printer = WGLCreateDC(nullptr, &spec, WGLDC_PRINTER, nullptr, nullptr, VKE_LEVEL_OWNED);
        ASSERT_NE(printer, nullptr);
        pc = WGLCreateContext(printer, 0, VKE_LEVEL_OWNED);
        ASSERT_NE(pc, nullptr);
    }
    void TearDown() override {
        WGLDestroyContext(pc);
        zgltest::GraphicsTest::TearDown();
    }
    static std::vector<uint8_t> Bits(HBITMAP bm, BITMAP *info) {
        GetObjectA(bm, sizeof *info, info);
        std::vector<uint8_t> bits(static_cast<size_t>(info->bmWidthBytes * info->bmHeight));
        GetBitmapBits(bm, static_cast<LONG>(bits.size()), bits.data());
        return bits;
    }
    WGLDC *printer = nullptr;
    WGLContext *pc = nullptr;
};

TEST_F(WysiwygTest, Pattern3OnA300DpiPrinterIsBitmap112Turned) {
    HBITMAP turned = MyLoadBitmap(3, 300);
    HBITMAP plain = MyLoadBitmap(11, 300); // bitmap 112 as it is stored
    ASSERT_TRUE(turned);
    ASSERT_TRUE(plain);
    BITMAP ti{}, pi{};
    const std::vector<uint8_t> t = Bits(turned, &ti), p = Bits(plain, &pi);
    ASSERT_EQ(ti.bmWidth, 24); // class 2: each screen pixel three wide
    ASSERT_EQ(ti.bmHeight, 24);
    EXPECT_EQ(ti.bmBitsPixel, 1);
    int32_t ink = 0;
    for (int32_t r = 0; r < 24; ++r)
        for (int32_t c = 0; c < 24; ++c) {
            EXPECT_EQ(Pixel(t, ti.bmWidthBytes, r, c), Pixel(p, pi.bmWidthBytes, c, 23 - r)) << r << "," << c;
            ink += Pixel(p, pi.bmWidthBytes, r, c) ? 0 : 1;
        }
    EXPECT_GT(ink, 0);
    EXPECT_LT(ink, 24 * 24);
    DeleteObject(turned);
    DeleteObject(plain);
}

TEST_F(WysiwygTest, WholeMultiplesTileWithAnEmptyLastRowAndColumn) {
    pc->render_data->fill_pattern = 20;
    testkit::DcJournal journal;
    const WGLPoint corners[2] = {{0, 0}, {48, 24}}; // two by one bitmaps of 24
    wgpWysiwyg_Fill(pc, WGP_FILL_RECT_ONLY, corners, nullptr, 2, 0, 20);
    std::vector<std::pair<POINT, SIZE>> blits;
    for (const KstJournalEntry &e : journal.Entries())
        if (e.kind == KstJournalKind::BitBlt)
            blits.push_back({e.points[0], SIZE{e.points[1].x - e.points[0].x, e.points[1].y - e.points[0].y}});
    ASSERT_EQ(blits.size(), 6u); // rows 0-1 by columns 0-2
    const LONG want[6][4] = {{0, 0, 24, 24}, {24, 0, 24, 24}, {48, 0, 0, 24},
                             {0, 24, 24, 0}, {24, 24, 24, 0}, {48, 24, 0, 0}};
    for (size_t i = 0; i < blits.size(); ++i) {
        EXPECT_EQ(blits[i].first.x, want[i][0]) << i;
        EXPECT_EQ(blits[i].first.y, want[i][1]) << i;
        EXPECT_EQ(blits[i].second.cx, want[i][2]) << i;
        EXPECT_EQ(blits[i].second.cy, want[i][3]) << i;
    }
}

TEST_F(WysiwygTest, OnlyPatternFillsOnFineDevicesReachIt) {
    struct Row {
        bool on_printer;
        uint32_t pattern;
        uint16_t flags;
        int32_t want;
    } rows[] = {{true, 20, WGL_DRAW_FILL, 1}, {true, 3, WGL_DRAW_FILL, 1},  {true, 65, WGL_DRAW_FILL, 1},
                {true, 2, WGL_DRAW_FILL, 0},  {true, 66, WGL_DRAW_FILL, 0}, {true, 1, WGL_DRAW_FILL, 0},
                {true, 20, WGL_DRAW_EDGE, 0}, {false, 20, WGL_DRAW_FILL, 0}};
    for (const Row &r : rows) {
        WGLContext *c = r.on_printer ? pc : context;
        c->render_data->fill_pattern = r.pattern;
        EXPECT_EQ(wgpiWysiwygWanted(c, r.flags), r.want) << r.on_printer << " " << r.pattern;
    }
    // A filled rectangle on the printer tiles bitmaps; on the screen it uses the brush.
    pc->render_data->fill_pattern = 20;
    testkit::DcJournal journal;
    const WGLRect rect = {0, 0, 720, 720};
    WGLDrawRect(pc, &rect, WGL_DRAW_FILL | WGL_DRAW_KEEP_STYLE, 0);
    EXPECT_GT(journal.Count(KstJournalKind::BitBlt), 0u);
    journal.Clear();
    context->render_data->fill_pattern = 20;
    WGLDrawRect(context, &rect, WGL_DRAW_FILL | WGL_DRAW_KEEP_STYLE, 0);
    EXPECT_EQ(journal.Count(KstJournalKind::BitBlt), 0u);
}

// The pie cut: the ellipse AND the polygon cover the native pie's pixels.
TEST_F(WysiwygTest, ThePieRegionIsTheNativePie) {
    const RECT box = {4, 4, 44, 36};
    struct Ray {
        WGLPoint start, end;
    } rays[] = {{{44, 20}, {24, 4}}, {{24, 4}, {44, 20}}, {{40, 6}, {42, 10}}, {{42, 10}, {40, 6}},
                {{4, 30}, {44, 30}}, {{10, 34}, {10, 6}}, {{44, 20}, {44, 20}}};
    for (const Ray &ray : rays) {
        HDC a = memory->current->native;
        RECT all = {0, 0, kWidth, kHeight};
        FillRect(a, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        HGDIOBJ old_brush = SelectObject(a, GetStockObject(BLACK_BRUSH));
        HGDIOBJ old_pen = SelectObject(a, GetStockObject(NULL_PEN));
        Pie(a, box.left, box.top, box.right, box.bottom, ray.start.x, ray.start.y, ray.end.x, ray.end.y);
        int w = 0, h = 0;
        std::vector<uint32_t> native, cut;
        ASSERT_TRUE(KstGdiCopyPixels(a, &w, &h, &native));
        // The cut: the polygon's region over the same native ellipse.
        FillRect(a, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        Ellipse(a, box.left, box.top, box.right, box.bottom);
        std::vector<uint32_t> ellipse, poly_pixels;
        ASSERT_TRUE(KstGdiCopyPixels(a, &w, &h, &ellipse));
        FillRect(a, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        const WGLRect r = {box.left, box.top, box.right, box.bottom};
        WGLPoint para[10];
        const int32_t n = MakePolygonPara(para, &r, &ray.start, &ray.end);
        ASSERT_GE(n, 4);
        std::vector<POINT> pts;
        for (int32_t i = 0; i < n; ++i)
            pts.push_back({para[i].x, para[i].y});
        HRGN poly = CreatePolygonRgn(pts.data(), n, WINDING);
        FillRgn(a, poly, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ASSERT_TRUE(KstGdiCopyPixels(a, &w, &h, &poly_pixels));
        DeleteObject(poly);
        SelectObject(a, old_pen);
        SelectObject(a, old_brush);
        cut.resize(native.size());
        for (size_t i = 0; i < native.size(); ++i)
            cut[i] = ((ellipse[i] & 0xFFFFFF) == 0 && (poly_pixels[i] & 0xFFFFFF) == 0) ? 0 : 0xFFFFFF;
        int32_t inked = 0, differ = 0;
        for (size_t i = 0; i < native.size(); ++i) {
            inked += (native[i] & 0xFFFFFF) == 0 ? 1 : 0;
            differ += ((native[i] & 0xFFFFFF) == 0) != ((cut[i] & 0xFFFFFF) == 0) ? 1 : 0;
        }
        EXPECT_GT(inked, 0);
        // Polygon rows are sampled on whole rows, pies at pixel centres: the
        // two may part on one pixel per row along each ray, no more (the
        // wrong sector or a missing corner would differ by hundreds).
        const int32_t ray_rows = std::max(box.right - box.left, box.bottom - box.top) / 2 + 1;
        EXPECT_LE(differ, 2 * ray_rows) << ray.start.x << "," << ray.start.y << " to " << ray.end.x << "," << ray.end.y
                                        << ": " << differ << " of " << inked;
    }
}

} // namespace

namespace {

struct Recorded {
    WORD function;
    std::string text; // escapes: the comment
    WORD value;       // SETROP2: the mode; RESTOREDC: the level
};

INT Collect(HDC, HANDLETABLE *, METARECORD *record, INT, LPARAM data) {
    auto *out = reinterpret_cast<std::vector<Recorded> *>(data);
    Recorded r{record->rdFunction, {}, 0};
    const DWORD words = record->rdSize;
    if (r.function == META_ESCAPE && words >= 5) {
        const WORD count = record->rdParm[1];
        const size_t room = (static_cast<size_t>(words) - 5) * 2;
        r.text.assign(reinterpret_cast<const char *>(&record->rdParm[2]), std::min<size_t>(count, room));
    } else if ((r.function == META_SETROP2 || r.function == META_RESTOREDC) && words >= 4) {
        r.value = record->rdParm[0];
    }
    out->push_back(r);
    return 1;
}

// On a metafile a gradient polygon is bracketed by its comments around
// two XOR passes over a black polygon, inside a saved state.
TEST_F(WysiwygTest, AGradientPolygonOnAMetafileRecordsItsMaskedForm) {
    WGLDC *meta = WGLCreateDC(nullptr, nullptr, WGLDC_METAFILE, nullptr, nullptr, VKE_LEVEL_OWNED);
    ASSERT_NE(meta, nullptr);
    WGLContext *mc = WGLCreateContext(meta, 0, VKE_LEVEL_OWNED);
    ASSERT_NE(mc, nullptr);
    WSMsStyleData *rd = mc->render_data;
    rd->fill_pattern = 64;
    rd->fill_fg = 5;
    rd->fill_bg = 9;
    rd->edge_width = 1;
    rd->edge_dashed = 0;
    rd->kinds = 0;
    const WGLPoint tri[3] = {{0, 0}, {400, 0}, {200, 300}};
    const WGLPointList list = {3, tri};
    WGLFastPolygon(mc, &list, WGL_DRAW_FILL | WGL_DRAW_KEEP_STYLE, 0);
    WGLDCData *data = meta->current;
    HMETAFILE mf = CloseMetaFile(data->native);
    data->native = data->port.native = nullptr;
    ASSERT_TRUE(mf);
    std::vector<Recorded> records;
    HDC screen = CreateCompatibleDC(nullptr);
    EnumMetaFile(screen, mf, Collect, reinterpret_cast<LPARAM>(&records));
    DeleteDC(screen);
    DeleteMetaFile(mf);
    WGLDestroyContext(mc);

    std::vector<std::string> got;
    for (const Recorded &r : records) {
        if (r.function == META_ESCAPE)
            got.push_back(r.text.substr(0, 12));
        else if (got.empty())
            continue; // selections before the start comment
        else if (r.function == META_SAVEDC)
            got.push_back("save");
        else if (r.function == META_RESTOREDC)
            got.push_back(static_cast<int16_t>(r.value) == -1 ? "restore" : "restore absolute");
        else if (r.function == META_SETROP2 && r.value == R2_XORPEN)
            got.push_back("xor");
        else if (r.function == META_SETROP2 && r.value == R2_COPYPEN)
            got.push_back("copy");
        else if (r.function == META_POLYGON && got.back() == "copy")
            got.push_back("polygon");
    }
    // Each gradient pass saves and restores its own clip inside the bracket.
    const std::vector<std::string> want = {"TMW_GFS 7099", "save", "xor",  "save",    "restore", "copy",
                                           "polygon",      "xor",  "save", "restore", "restore", "TMW_GFE 7100"};
    EXPECT_EQ(got, want);
}

} // namespace
