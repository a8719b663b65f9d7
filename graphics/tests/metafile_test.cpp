// Metafiles: recording, the stored bits both ways, playback (filtered, and
// nested into a recording), clipboard pictures and bitmaps.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/tests/fixture.h"
#include "graphics/zgl_state.h"
#include "platform/base/byteio.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "zglo11/zglo11_metafile.h"
#include "platform/testkit/testkit.h"
#include "zglo11/zglo11_colors.h"
#include "zglo11/zglo11_pixmap.h"
#include "zglo11/zglo11_startup.h"

namespace {

std::vector<uint16_t> Functions(HMETAFILE mf, std::vector<std::vector<int16_t>> *params = nullptr) {
    struct Seen {
        std::vector<uint16_t> functions;
        std::vector<std::vector<int16_t>> *params;
    } seen{{}, params};
    HDC dc = CreateCompatibleDC(nullptr);
    EnumMetaFile(
        dc, mf,
        [](HDC, HANDLETABLE *, METARECORD *r, INT, LPARAM data) -> INT {
            auto *s = reinterpret_cast<Seen *>(data);
            s->functions.push_back(r->rdFunction);
            if (s->params) {
                std::vector<int16_t> p;
                for (DWORD i = 0; i + 3 < r->rdSize; ++i)
                    p.push_back(static_cast<int16_t>(r->rdParm[i]));
                s->params->push_back(p);
            }
            return 1;
        },
        reinterpret_cast<LPARAM>(&seen));
    DeleteDC(dc);
    return seen.functions;
}

size_t Count(const std::vector<uint16_t> &v, uint16_t f) {
    return static_cast<size_t>(std::count(v.begin(), v.end(), f));
}

class MetafileTest : public zgltest::GraphicsTest {
  protected:
    // A small standard metafile of its own window, one rectangle.
    static HMETAFILE Picture(bool palette = false) {
        HDC mf = CreateMetaFileA(nullptr);
        SetWindowOrgEx(mf, 0, 0, nullptr);
        SetWindowExtEx(mf, 1000, 500, nullptr);
        SetViewportOrgEx(mf, 0, 0, nullptr);
        SetViewportExtEx(mf, 100, 50, nullptr);
        if (palette) {
            struct {
                LOGPALETTE head;
                PALETTEENTRY more[1];
            } lp{};
            lp.head.palVersion = 0x300;
            lp.head.palNumEntries = 2;
            HPALETTE pal = CreatePalette(&lp.head);
            SelectPalette(mf, pal, FALSE);
            DeleteObject(pal);
        }
        Rectangle(mf, 100, 100, 900, 400);
        return CloseMetaFile(mf);
    }
    static HGLOBAL Block(const void *data, size_t size) {
        HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(GlobalLock(g), data, size);
        GlobalUnlock(g);
        return g;
    }
};

TEST_F(MetafileTest, BitsRoundTripAndShortBitsPlayNothing) {
    const WGLRect frame = {0, 0, 100, 50};
    ASSERT_EQ(WGLCreateMetafile(context, nullptr, &frame), 1);
    EXPECT_EQ(memory->current_slot, WGL_SLOT_METAFILE);
    EXPECT_EQ(zgl::State().metafile_frame.width, 100);
    Rectangle(memory->current->native, 10, 10, 60, 40);
    WGLMetafile *record = WGLCloseMetafile(context);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(zgl::State().metafile_frame.width, 0);
    EXPECT_EQ(memory->current_slot, WGL_SLOT_MEMORY);
    EXPECT_EQ(WGLGetMetafileType(record), WGL_MF_STANDARD);
    EXPECT_EQ(record->map_mode, WGL_MF_MAP_MODE);
    record->width = 2645;
    record->height = 1322;

    int32_t size = 0;
    const int32_t needed = WGLGetMetafileBits(record, &size, nullptr);
    ASSERT_GT(needed, WGL_MF_HEADER_SIZE);
    EXPECT_EQ(size, needed);
    // A buffer too small gets nothing written and hears the size needed.
    std::vector<uint8_t> bits(static_cast<size_t>(needed) + 8, 0xEE);
    size = needed - 1;
    EXPECT_EQ(WGLGetMetafileBits(record, &size, bits.data()), needed);
    EXPECT_EQ(bits[0], 0xEE);
    size = needed;
    EXPECT_EQ(WGLGetMetafileBits(record, &size, bits.data()), needed);
    EXPECT_EQ(bits[static_cast<size_t>(needed)], 0xEE); // nothing past it
    EXPECT_EQ(kst::LoadLE32(bits.data()), static_cast<uint32_t>(WGL_MF_STANDARD));

    uint32_t length = static_cast<uint32_t>(needed);
    WGLMetafile *copy = WGLSetMetafileBits(&length, bits.data());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(WGLGetMetafileType(copy), WGL_MF_STANDARD);
    EXPECT_EQ(copy->map_mode, record->map_mode);
    EXPECT_EQ(copy->width, 2645);
    EXPECT_EQ(copy->height, 1322);
    EXPECT_EQ(Functions(copy->handle), Functions(record->handle));

    // Bits that hold no standard metafile are refused: enhanced ones (the
    // platform has none), a type word of no metafile, a metafile cut short.
    std::vector<uint8_t> enhanced = bits, untyped = bits;
    kst::StoreLE32(enhanced.data(), WGL_MF_ENHANCED);
    kst::StoreLE32(untyped.data(), WGL_MF_NONE);
    std::vector<uint8_t> damaged(bits.begin(), bits.begin() + WGL_MF_HEADER_SIZE + 10);
    for (const std::vector<uint8_t> *v : {&enhanced, &untyped, &damaged}) {
        uint32_t n = static_cast<uint32_t>(v->size());
        EXPECT_EQ(WGLSetMetafileBits(&n, v->data()), nullptr) << n << " bytes of type " << kst::LoadLE32(v->data());
    }
    EXPECT_EQ(WGLSetMetafileBits(nullptr, bits.data()), nullptr);
    EXPECT_EQ(WGLSetMetafileBits(&length, nullptr), nullptr);
    uint32_t twenty = WGL_MF_HEADER_SIZE;
    WGLMetafile *empty = WGLSetMetafileBits(&twenty, bits.data());
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->handle);
    const uint32_t before = GetPixel(memory->current->native, 20, 20);
    const WGLRect where = {0, 0, 64, 48};
    WGLPlayMetafile(context, empty, &where); // plays nothing
    EXPECT_EQ(GetPixel(memory->current->native, 20, 20), before);
    int32_t empty_size = 0;
    EXPECT_EQ(WGLGetMetafileBits(empty, &empty_size, nullptr), WGL_MF_HEADER_SIZE);
    for (WGLMetafile *r : {record, copy, empty})
        WGLDestroyMetafile(r);
}

TEST_F(MetafileTest, PlaybackDrawsIntoTheRectangleAndNeverSelectsPalettes) {
    WGLMetafile record{WGL_MF_MAP_MODE, 0, 0, Picture(true)};
    EXPECT_EQ(Count(Functions(record.handle), META_SELECTPALETTE), 1u);
    HDC dc = memory->current->native;
    PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    const WGLRect where = {0, 0, 64, 48};
    WGLPlayMetafile(context, &record, &where);
    EXPECT_EQ(GetPixel(dc, 32, 24) & 0xFFFFFF, 0xFFFFFFu); // inside the rectangle: white brush
    EXPECT_EQ(GetPixel(dc, 1, 1) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(GetMapMode(dc), MM_TEXT); // the state is restored
    // Through the filter into a recording: one palette selection fewer than
    // playing every record (the platform adds its own re-selection to both).
    auto replay = [&](MFENUMPROC proc) {
        HDC target = CreateMetaFileA(nullptr);
        EnumMetaFile(target, record.handle, proc, 0);
        HMETAFILE mf = CloseMetaFile(target);
        std::vector<uint16_t> seen = Functions(mf);
        DeleteMetaFile(mf);
        return seen;
    };
    const std::vector<uint16_t> all = replay([](HDC dc, HANDLETABLE *t, METARECORD *r, INT n, LPARAM) -> INT {
        PlayMetaFileRecord(dc, t, r, static_cast<UINT>(n));
        return 1;
    });
    const std::vector<uint16_t> filtered = replay(wgpiEnumMetaFileFilt);
    EXPECT_EQ(Count(filtered, META_SELECTPALETTE) + 1, Count(all, META_SELECTPALETTE));
    EXPECT_EQ(Count(filtered, META_RECTANGLE), 1u);
    DeleteMetaFile(record.handle);
}

// A picture whose own saves and restores do not pair up (stored pictures
// come from documents) leaves the device as it found it.
TEST_F(MetafileTest, UnpairedSavesInAPictureLeaveTheDeviceAsItWas) {
    HDC dc = memory->current->native;
    const WGLRect where = {8, 8, 72, 56};
    for (int extraSaves : {1, 3}) {
        HDC mf = CreateMetaFileA(nullptr);
        for (int i = 0; i < extraSaves; ++i)
            SaveDC(mf);
        SetWindowExtEx(mf, 1000, 500, nullptr);
        Rectangle(mf, 0, 0, 500, 250);
        WGLMetafile record{WGL_MF_MAP_MODE, 0, 0, CloseMetaFile(mf)};
        WGLPlayMetafile(context, &record, &where);
        POINT viewport{-1, -1};
        GetViewportOrgEx(dc, &viewport);
        EXPECT_EQ(GetMapMode(dc), MM_TEXT) << extraSaves;
        EXPECT_EQ(viewport.x, 0) << extraSaves;
        DeleteMetaFile(record.handle);
    }
}

TEST_F(MetafileTest, APictureNestedInARecordingLandsInItsTarget) {
    // The formula: frame 0,0 200x100, target the right half.
    const WGLRect target = {100, 0, 200, 100};
    const WGLBox frame = {0, 0, 200, 100};
    const POINT origin = {0, 0};
    const SIZE extent = {1000, 500};
    POINT o;
    SIZE e;
    ASSERT_TRUE(wgpiSetMetaOrgAndExt(&target, &frame, &origin, &extent, &o, &e));
    EXPECT_EQ(o.x, -1000); // F1 = 1000 x 100 / 100
    EXPECT_EQ(o.y, 0);
    EXPECT_EQ(e.cx, 2000); // E1 = (200 - 200 - 0) x 1000 / 100 = 0
    EXPECT_EQ(e.cy, 500);
    const WGLRect empty = {50, 50, 50, 80};
    EXPECT_FALSE(wgpiSetMetaOrgAndExt(&empty, &frame, &origin, &extent, &o, &e));

    WGLMetafile inner{WGL_MF_MAP_MODE, 0, 0, Picture()};
    const WGLRect all = {0, 0, 200, 100};
    ASSERT_EQ(WGLCreateMetafile(context, nullptr, &all), 1);
    WGLPlayMetafile(context, &inner, &target);
    WGLMetafile *outer = WGLCloseMetafile(context);
    ASSERT_NE(outer, nullptr);
    std::vector<std::vector<int16_t>> params;
    const std::vector<uint16_t> seen = Functions(outer->handle, &params);
    EXPECT_EQ(Count(seen, META_SETVIEWPORTORG), 0u);
    EXPECT_EQ(Count(seen, META_SETVIEWPORTEXT), 0u);
    // The recording's own window, then the rewritten one (parameters y, x).
    std::vector<std::vector<int16_t>> windows;
    for (size_t i = 0; i < seen.size(); ++i)
        if (seen[i] == META_SETWINDOWORG || seen[i] == META_SETWINDOWEXT)
            windows.push_back(params[i]);
    ASSERT_EQ(windows.size(), 4u);
    EXPECT_EQ(windows[2], (std::vector<int16_t>{0, -1000}));
    EXPECT_EQ(windows[3], (std::vector<int16_t>{500, 2000}));
    WGLDestroyMetafile(outer);
    DeleteMetaFile(inner.handle);
}

TEST_F(MetafileTest, ClipboardPicturesBecomeRecords) {
    HMETAFILE source = Picture();
    uint8_t pict[16];
    kst::StoreLE32(pict, MM_ANISOTROPIC);
    kst::StoreLE32(pict + 4, 5000);
    kst::StoreLE32(pict + 8, 2500);
    kst::StoreLE32(pict + 12, source.Value());
    HGLOBAL block = Block(pict, sizeof pict);
    WGLMetafile *copy = WGLMetafileFromClipboard(block);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->map_mode, MM_ANISOTROPIC);
    EXPECT_EQ(copy->width, 5000);
    EXPECT_EQ(copy->height, 2500);
    EXPECT_NE(copy->handle, source);
    EXPECT_EQ(Functions(copy->handle), Functions(source));
    WGLDestroyMetafile(copy);
    GlobalFree(block);
    HGLOBAL short_block = Block(pict, 12);
    EXPECT_EQ(WGLMetafileFromClipboard(short_block), nullptr);
    GlobalFree(short_block);
    DeleteMetaFile(source);

    // A 100 x 50 bitmap at 96 pixels per inch.
    ASSERT_EQ(zgl::State().screen_dpi_x, 96);
    HBITMAP bitmap = CreateCompatibleBitmap(memory->current->native, 100, 50);
    WGLMetafile *picture = WGLBMPPixmapFromClipboard(context, bitmap.Value(), 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 2645);
    EXPECT_EQ(picture->height, 1322);
    EXPECT_EQ(picture->map_mode, WGL_MF_MAP_MODE);
    EXPECT_EQ(
        Count(Functions(picture->handle), META_DIBSTRETCHBLT) + Count(Functions(picture->handle), META_STRETCHDIB), 1u);
    WGLDestroyMetafile(picture);
    DeleteObject(bitmap);
}

TEST_F(MetafileTest, ClipboardBitmapBlocksAreCheckedAgainstTheirSize) {
    // Description blocks: 8 x 2, one bit a pixel, rows of 2 bytes.
    uint8_t description[16 + 4] = {};
    kst::StoreLE16(description + 2, 8);
    kst::StoreLE16(description + 4, 2);
    kst::StoreLE16(description + 6, 2);
    description[8] = 1;
    description[9] = 1;
    HGLOBAL good = Block(description, sizeof description);
    WGLMetafile *r = WGLBMPPixmapFromClipboard(context, good.Value(), 3);
    ASSERT_NE(r, nullptr);
    WGLDestroyMetafile(r);
    HGLOBAL lying = Block(description, sizeof description - 1);
    EXPECT_EQ(WGLBMPPixmapFromClipboard(context, lying.Value(), 4), nullptr);
    kst::StoreLE16(description + 6, 1); // rows shorter than 8 pixels need
    HGLOBAL narrow = Block(description, sizeof description);
    EXPECT_EQ(WGLBMPPixmapFromClipboard(context, narrow.Value(), 3), nullptr);
    for (HGLOBAL g : {good, lying, narrow})
        GlobalFree(g);

    // Device-independent bitmaps: the BMP fixtures without their file header.
    for (const char *name : {"mono1.bmp", "pal4.bmp", "pal8.bmp", "rgb24.bmp"}) {
        std::ifstream in(std::string(KESTRANE_GRAPHICS_TEST_DATA) + "/bmp/" + name, std::ios::binary);
        std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(file.size(), 54u) << name;
        std::vector<uint8_t> dib(file.begin() + 14, file.end());
        for (bool counted : {true, false}) {
            const uint32_t depth = kst::LoadLE16(dib.data() + 14);
            std::vector<uint8_t> v = dib;
            if (!counted && depth <= 8) {
                // No used-colour count: the full table of the depth.
                const uint32_t used = kst::LoadLE32(v.data() + 32);
                const uint32_t full = 1u << depth;
                v.insert(v.begin() + 40 + used * 4, (full - used) * 4, 0);
                kst::StoreLE32(v.data() + 32, 0);
            }
            HGLOBAL block = Block(v.data(), v.size());
            WGLMetafile *m = WGLBMPPixmapFromClipboard(context, block.Value(), 8);
            ASSERT_NE(m, nullptr) << name << counted;
            EXPECT_GT(m->width, 0) << name;
            WGLDestroyMetafile(m);
            GlobalFree(block);
            HGLOBAL cut = Block(v.data(), v.size() - 1);
            EXPECT_EQ(WGLBMPPixmapFromClipboard(context, cut.Value(), 8), nullptr) << name << counted;
            GlobalFree(cut);
        }
    }
}

} // namespace

namespace {

TEST_F(MetafileTest, APictureBecomesAPixmapOfItsOwnSize) {
    // One inch by half an inch, on a 96 dpi device one logical unit a pixel.
    HDC rec = CreateMetaFileA(nullptr);
    SetWindowOrgEx(rec, 0, 0, nullptr);
    SetWindowExtEx(rec, 100, 100, nullptr);
    HGDIOBJ old = SelectObject(rec, GetStockObject(BLACK_BRUSH));
    Rectangle(rec, 0, 0, 50, 100); // the left half black, the right white
    SelectObject(rec, GetStockObject(WHITE_BRUSH));
    SelectObject(rec, GetStockObject(NULL_PEN));
    Rectangle(rec, 50, 0, 101, 101);
    SelectObject(rec, old);
    WGLMetafile record{WGL_MF_MAP_MODE, WGL_HUNDREDTHS_MM_PER_INCH, WGL_HUNDREDTHS_MM_PER_INCH / 2, CloseMetaFile(rec)};
    WGLRect rect = {0, 0, 0, 0};
    uint32_t flags = 7;
    HBITMAP pixmap = HBITMAP::FromValue(WGLMetafileToPixmap(context, &record, &rect, 0, &flags));
    ASSERT_TRUE(pixmap);
    EXPECT_EQ(flags, 0u);
    int32_t info[3];
    ASSERT_EQ(WGLGetPixmapInfo(pixmap, info), 1);
    EXPECT_EQ(info[0], 96);
    EXPECT_EQ(info[1], 48);
    EXPECT_EQ(rect.right, 96);
    EXPECT_EQ(rect.bottom, 48);
    HDC dc = CreateCompatibleDC(memory->current->native);
    HGDIOBJ was = SelectObject(dc, pixmap);
    EXPECT_EQ(GetPixel(dc, 10, 24) & 0xFFFFFF, 0u); // played: the black half
    EXPECT_EQ(GetPixel(dc, 80, 24) & 0xFFFFFF, 0xFFFFFFu);
    SelectObject(dc, was);
    DeleteDC(dc);
    DeleteObject(pixmap);
    // Asked for a device-independent bitmap: the pixmap goes, the block stays.
    WGLRect given = {0, 0, 10, 5};
    HGLOBAL dib = HGLOBAL::FromValue(WGLMetafileToPixmap(context, &record, &given, 1, &flags));
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(static_cast<const BITMAPINFOHEADER *>(GlobalLock(dib))->biWidth, 10);
    GlobalUnlock(dib);
    GlobalFree(dib);
    DeleteMetaFile(record.handle);
}

} // namespace

namespace {

TEST_F(MetafileTest, EveryPictureKindAnswersThatNoFiltersAreThere) {
    const std::string picture = testkit::TempDir() + "/picture.cgm";
    { std::ofstream(picture) << "not a picture"; }
    WGLConfig config{};
    config.filter_directory = testkit::TempDir().c_str();
    config.default_size = config.option1 = config.option2 = -1;
    WGLConfigure(&config);
    for (int32_t kind : {WGL_PICTURE_BMP, WGL_PICTURE_CGM, WGL_PICTURE_PIC, WGL_PICTURE_WMF, 4, -1}) {
        int16_t error = 0;
        EXPECT_EQ(WGLOpenPictureMetafile(context, picture.c_str(), kind, &error), nullptr) << kind;
        EXPECT_EQ(error, WGL_ERR_NO_FILTERS) << kind;
    }
    EXPECT_EQ(WGLTranslateColor(RGB(10, 20, 30)), wgpTranslateColor(RGB(10, 20, 30)));
}

} // namespace
