// Picture objects: fitting and aligning, drawing metafile blocks, creation
// from clipboard data, the stored and transfer forms, and the flag messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/picture_block.h"
#include "kestrane/objects/picture_object.h"
#include "kestrane/objects/tests/picture_fixture.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/testkit.h"
#include "platform/user/paint.h"

namespace {

using picture_test::HalfBlackPicture;

// A memory DC over a bitmap of the screen's kind, width x height.
class BitmapDC {
  public:
    BitmapDC(int width, int height) {
        HDC screen = GetDC(HWND());
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, width, height);
        old_ = SelectObject(dc_, bitmap_);
        ReleaseDC(HWND(), screen);
    }
    ~BitmapDC() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    BitmapDC(const BitmapDC &) = delete;
    BitmapDC &operator=(const BitmapDC &) = delete;
    HDC get() const { return dc_; }

  private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

class PictureObjectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so"));
        doc_.zoomDivisor = 16;
        AppState().currentDocumentData = &doc_;
        AppState().currentViewData = &view_;
        AppState().twipsPerPixel = 15;
        ObjectServices() = ObjectServiceHooks{};
        PicturePlaces() = PicturePlaceHooks{};
        POINT origin{1000, 2000};
        SetAreaOrigin(&origin);
    }
    void TearDown() override {
        AppState().currentDocumentData = nullptr;
        AppState().currentViewData = nullptr;
        PicturePlaces() = PicturePlaceHooks{};
    }
    // A picture object made from a picture block (which it then owns).
    static ObjectResult Create(DesignObject *o, HGLOBAL block) {
        o->proc = PictureObjectProc;
        PictureCreateRecord rec{0, HANDLE::FromValue(block.Value())};
        return SendObjectMessage(o, ObjMsgCreate, kPictCreateFromBlock, reinterpret_cast<uintptr_t>(&rec));
    }
    // The object's stored record (6-byte head, then the object), empty when
    // the write fails.
    static std::vector<uint8_t> Stored(DesignObject *o) {
        DocStream *w = DocStreamCreateWriter();
        const ObjectResult stored = SendObjectMessage(o, ObjMsgStoredSize, 0, 0);
        std::vector<uint8_t> out;
        if (StreamBeginRecord(w, static_cast<uint32_t>(stored), 100) == 0 &&
            SendObjectMessage(o, ObjMsgSave, 0, reinterpret_cast<uintptr_t>(w)) == 1 && DocStreamFinish(w) == 0) {
            size_t size = 0;
            const uint8_t *bytes = DocStreamData(w, &size);
            out.assign(bytes, bytes + size);
        }
        DocStreamFree(w);
        return out;
    }
    // Reads a stored record into a new picture object; message 26's answer.
    static ObjectResult Load(const std::vector<uint8_t> &record, uint32_t version, DesignObject *into) {
        DocStream *r = DocStreamOpenMemory(record.data(), record.size());
        uint32_t length = 0;
        uint16_t tag = 0;
        ObjectResult result = 0;
        into->proc = PictureObjectProc;
        if (StreamReadRecordHeader(r, &length, &tag) == 0) {
            ObjectLoadContext ctx{r, version, 0};
            result = SendObjectMessage(into, ObjMsgLoad, 0, reinterpret_cast<uintptr_t>(&ctx));
        }
        DocStreamFree(r);
        return result;
    }
    static std::vector<uint8_t> BlockBytes(HGLOBAL block) {
        kst::Locked<uint8_t> p(block);
        return p ? std::vector<uint8_t>(p.get(), p.get() + GlobalSize(block)) : std::vector<uint8_t>{};
    }
    DocumentData doc_{};
    ViewData view_{};
};

TEST_F(PictureObjectTest, FitAndAlignKeepProportionsAndMoveTheOrigin) {
    const struct {
        RECT picture, frame;
        uint16_t flags;
        int32_t right, bottom;
    } fits[] = {
        {{0, 0, 0, 0}, {0, 0, 300, 200}, 0, 299, 199},                     // empty: the frame
        {{0, 0, 600, 200}, {0, 0, 300, 200}, kPictShrinkToFit, 299, 99},   // wider: width rules
        {{0, 0, 600, 200}, {0, 0, 300, 200}, kPictStretchToFit, 599, 199}, // larger, no shrink
        {{0, 0, 30, 40}, {0, 0, 300, 200}, kPictStretchToFit, 149, 199},   // taller: height rules
        {{0, 0, 30, 40}, {0, 0, 300, 200}, kPictShrinkToFit, 29, 39},      // smaller, no stretch
    };
    for (const auto &c : fits) {
        const RECT r = FitExtent(c.picture, c.frame, c.flags);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.right, c.right) << c.flags;
        EXPECT_EQ(r.bottom, c.bottom) << c.flags;
    }
    const struct {
        uint16_t flags;
        int32_t left, top;
    } aligns[] = {{0x0000, 0, 0}, {0x0010, 30, 0}, {0x0020, 60, 0}, {0x0080, 0, 26}, {0x0050, 30, 13}};
    for (const auto &c : aligns) {
        RECT frame{0, 0, 100, 50};
        AlignPictureInFrame(c.flags, &frame, RECT{0, 0, 40, 25});
        EXPECT_EQ(frame.left, c.left) << c.flags;
        EXPECT_EQ(frame.top, c.top) << c.flags;
        EXPECT_EQ(frame.right, 100);
    }
}

TEST_F(PictureObjectTest, MetafileBlocksDrawFittedAlignedAndAtTheZoom) {
    HGLOBAL block = HalfBlackPicture();
    ASSERT_NE(block, nullptr);
    BitmapDC memory(200, 100);
    HDC dc = memory.get();
    // The picture is 96 pixels square at 100 %; the target 200 x 100.
    const struct {
        uint16_t flags, kind;
        int32_t zoom;
        int blackX, whiteX;
    } cases[] = {
        {0, ObjPicture, 16, 40, 60},                                    // natural size
        {kPictShrinkToFit | kPictStretchToFit, ObjPicture, 16, 45, 55}, // fitted: 100 square
        {kPictStretchToFit | 0x0010, ObjPictPlus, 16, 75, 45},          // centred: 50..150
        {0x0020, ObjPictPlus, 16, 120, 100},                            // right: 104..200
        {0, ObjPicture, 8, 90, 100},                                    // 200 %: 192 square
    };
    for (const auto &c : cases) {
        PatBlt(dc, 0, 0, 200, 100, WHITENESS);
        ASSERT_TRUE(DrawPictureBlock(dc, block, RECT{0, 0, 200, 100}, c.flags, c.kind, c.zoom, false));
        EXPECT_EQ(GetPixel(dc, c.blackX, 50), RGB(0, 0, 0)) << c.flags << " " << c.zoom;
        EXPECT_EQ(GetPixel(dc, c.whiteX, 50), RGB(255, 255, 255)) << c.flags << " " << c.zoom;
    }
    // Clipped to the target, and no metafile in a drawing-only request.
    PatBlt(dc, 0, 0, 200, 100, WHITENESS);
    ASSERT_TRUE(DrawPictureBlock(dc, block, RECT{0, 0, 20, 100}, 0, ObjPicture, 16, false));
    EXPECT_EQ(GetPixel(dc, 30, 50), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 10, 50), RGB(0, 0, 0));
    EXPECT_FALSE(DrawPictureBlock(dc, block, RECT{0, 0, 200, 100}, 0, ObjPicture, 16, true));
    GlobalFree(block);
}

// A view's DC counts 1/1440 inch to its logical unit: the target is given
// in those units and the picture lands on the pixels they cover.
TEST_F(PictureObjectTest, AMetafileDrawsWhereATargetInLogicalUnitsLies) {
    HGLOBAL block = HalfBlackPicture();
    ASSERT_NE(block, nullptr);
    BitmapDC memory(300, 100);
    HDC dc = memory.get();
    PatBlt(dc, 0, 0, 300, 100, WHITENESS);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1440, 1440, nullptr);
    SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
    POINT corner[2] = {{100, 0}, {200, 100}}; // the target's pixels
    DPtoLP(dc, corner, 2);
    const RECT target{corner[0].x, corner[0].y, corner[1].x, corner[1].y};
    ASSERT_TRUE(DrawPictureBlock(dc, block, target, kPictShrinkToFit | kPictStretchToFit, ObjPicture, 16, false));
    EXPECT_EQ(GetMapMode(dc), MM_ANISOTROPIC) << "the DC's mapping is kept";
    SetMapMode(dc, MM_TEXT);
    // Fitted: 100 pixels square, its left half black.
    EXPECT_EQ(GetPixel(dc, 120, 50), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 180, 50), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 50, 50), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 250, 50), RGB(255, 255, 255));
    GlobalFree(block);
}

TEST_F(PictureObjectTest, CreationPlacesAndHalvesIntoTheBody) {
    DesignObject o{};
    ASSERT_EQ(Create(&o, HalfBlackPicture()), 1);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgGetKind, 0, 0), ObjPicture);
    const RECT r = GetObjectRect(&o);
    EXPECT_EQ(r.left, 1000 + kPictDefaultOffset);
    EXPECT_EQ(r.top, 2000 + kPictDefaultOffset);
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    EXPECT_GT(w, 0);
    EXPECT_EQ(o.style.lineColour, kColourNone);
    EXPECT_EQ(o.style.fillColour, kColourNone);
    SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
    EXPECT_EQ(o.kindData, 0u);

    // A body a third of the picture's size halves it twice; the pending
    // insertion point places it.
    static int32_t s_w, s_h;
    s_w = w / 3;
    s_h = h / 3;
    PicturePlaces().bodySize = [](int32_t *bw, int32_t *bh) {
        *bw = s_w;
        *bh = s_h;
        return true;
    };
    PicturePlaces().insertionPoint = [](POINT *p) {
        *p = POINT{1500, 2500};
        return true;
    };
    DesignObject small{};
    ASSERT_EQ(Create(&small, HalfBlackPicture()), 1);
    const RECT s = GetObjectRect(&small);
    EXPECT_EQ(s.left, 1500);
    EXPECT_EQ(s.right - s.left, w / 2 / 2);
    EXPECT_EQ(s.bottom - s.top, h / 2 / 2);
    SendObjectMessage(&small, ObjMsgDestroy, 0, 0);

    // No block, or an unsound one: nothing made, nothing kept.
    DesignObject none{};
    none.proc = PictureObjectProc;
    PictureCreateRecord bad{1, HANDLE()}; // text: not a picture
    EXPECT_EQ(SendObjectMessage(&none, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&bad)), 0);
    HGLOBAL junk = GlobalAlloc(GMEM_MOVEABLE, 10);
    EXPECT_EQ(Create(&none, junk), 0);
    EXPECT_EQ(none.kindData, 0u);
}

TEST_F(PictureObjectTest, StoredAndTransferFormsCarryTheBlock) {
    DesignObject o{};
    ASSERT_EQ(Create(&o, HalfBlackPicture()), 1);
    o.flags = kPictShrinkToFit | 0x0020;
    const std::vector<uint8_t> original = BlockBytes(HGLOBAL::FromValue(o.kindData));
    const ObjectResult stored = SendObjectMessage(&o, ObjMsgStoredSize, 0, 0);
    EXPECT_EQ(stored, static_cast<ObjectResult>(original.size()) + 4 + kStoredCommonSize + 2);

    const std::vector<uint8_t> record = Stored(&o);
    EXPECT_EQ(record.size(), 6u + static_cast<size_t>(stored));
    DesignObject loaded{};
    ASSERT_EQ(Load(record, kDocFormatCurrent, &loaded), 1);
    EXPECT_EQ(BlockBytes(HGLOBAL::FromValue(loaded.kindData)), original);
    EXPECT_EQ(loaded.flags, o.flags);

    MemStream m;
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgWrite, 0, reinterpret_cast<uintptr_t>(&m)), 1);
    m.Rewind();
    DesignObject moved{};
    moved.proc = PictureObjectProc;
    ASSERT_EQ(SendObjectMessage(&moved, ObjMsgRead, 0, reinterpret_cast<uintptr_t>(&m)), 1);
    EXPECT_EQ(BlockBytes(HGLOBAL::FromValue(moved.kindData)), original);
    EXPECT_EQ(moved.rect.left, GetObjectRect(&o).left); // absolute in transit
    for (DesignObject *d : {&o, &loaded, &moved})
        SendObjectMessage(d, ObjMsgDestroy, 0, 0);
}

TEST_F(PictureObjectTest, FlagMessagesAndCommandStates) {
    DesignObject o{};
    ASSERT_EQ(Create(&o, HalfBlackPicture()), 1);
    const struct {
        uint16_t message, bit;
    } bits[] = {
        {ObjMsgOption2, kPictShrinkToFit}, {ObjMsgOption3, kPictStretchToFit}, {ObjMsgOption4, kPictDrawingAllowed}};
    for (const auto &c : bits) {
        EXPECT_EQ(SendObjectMessage(&o, c.message, 0, 0), 0);
        EXPECT_EQ(SendObjectMessage(&o, c.message, kMsgSet, 1), 1);
        EXPECT_EQ(o.flags & c.bit, c.bit);
        EXPECT_EQ(SendObjectMessage(&o, c.message, 0, 0), 1);
        SendObjectMessage(&o, c.message, kMsgSet, 0);
        EXPECT_EQ(o.flags & c.bit, 0);
    }
    o.flags = 0x0105;
    uint16_t word = 0x0A5F; // only the alignment bits are taken
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgPicture, kPictAlignSet, reinterpret_cast<uintptr_t>(&word)), 1);
    EXPECT_EQ(o.flags, 0x0155);
    word = 0;
    SendObjectMessage(&o, ObjMsgPicture, 0, reinterpret_cast<uintptr_t>(&word));
    EXPECT_EQ(word, 0x0050);
    for (uint32_t command : {4609u, 4613u, 4614u})
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgCommandState, command, 0), 0) << command;
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgIsTransparent, 0, 0), 0);
    SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
}

TEST_F(PictureObjectTest, PaintingFitsTheMetafileIntoTheFrameUnlessHidden) {
    HDC screen = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 300);
    HGDIOBJ old = SelectObject(dc, bitmap);
    AppState().viewDC = dc;
    AppState().referenceDC = dc;
    DesignObject o{};
    ASSERT_EQ(Create(&o, HalfBlackPicture()), 1);
    // A frame of 280 x 200 pixels at (0, 50): the square picture (96
    // pixels at its natural size) is stretched to 200 x 200 at its left.
    SetObjectRect(&o, RECT{0, 50 * 16, 280 * 16, 250 * 16});
    const struct {
        uint16_t mode;
        uint32_t flags2;
        bool drawn;
    } cases[] = {{kModeDesign, 0, true},
                 {kModeRecordsShown, kObj2BrowseHidden, false},
                 {kModeDesign | kModeRecordsShown, kObj2BrowseHidden, true}};
    for (const auto &c : cases) {
        doc_.modeWord = c.mode;
        o.flags2 = c.flags2;
        PatBlt(dc, 0, 0, 300, 300, WHITENESS);
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgPaint, 0, 0), 0);
        EXPECT_EQ(GetPixel(dc, 75, 150), c.drawn ? RGB(0, 0, 0) : RGB(255, 255, 255)) << c.mode;
        EXPECT_EQ(GetPixel(dc, 150, 150), RGB(255, 255, 255)) << c.mode;
        EXPECT_EQ(o.flags & (kPictShrinkToFit | kPictStretchToFit), 0) << "the fit is only for the paint";
    }
    SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
    AppState().viewDC = HDC();
    AppState().referenceDC = HDC();
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(HWND(), screen);
}

TEST_F(PictureObjectTest, APictureFileBecomesTheObjectsPictureAtTheGivenCorner) {
    HGLOBAL block = HalfBlackPicture();
    const std::string path = testkit::TempDir() + "/half.wmf";
    ASSERT_TRUE(WritePictureBlockToFile(path.c_str(), block));
    GlobalFree(block);
    DesignObject o{};
    o.proc = PictureObjectProc;
    PictureImport import{3000, 4000, path.c_str()};
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgImportPicture, 0, reinterpret_cast<uintptr_t>(&import)), 1);
    const RECT r = GetObjectRect(&o);
    EXPECT_EQ(r.left, 3000);
    EXPECT_EQ(r.top, 4000);
    EXPECT_GT(r.right, r.left);
    PictureBlock h;
    const std::vector<uint8_t> bytes = BlockBytes(HGLOBAL::FromValue(o.kindData));
    ASSERT_TRUE(ReadPictureHeader(bytes.data(), bytes.size(), &h));
    EXPECT_STREQ(h.typeName, "WMF");
    // A second file replaces the first picture (its block freed).
    const HGLOBAL first = HGLOBAL::FromValue(o.kindData);
    PictureImport again{500, 600, path.c_str()};
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgImportPicture, 0, reinterpret_cast<uintptr_t>(&again)), 1);
    EXPECT_EQ(GetObjectRect(&o).left, 500);
    EXPECT_NE(o.kindData, first.Value());
    EXPECT_EQ(GlobalSize(first), 0u) << "the first picture is freed";
    SendObjectMessage(&o, ObjMsgDestroy, 0, 0);

    DesignObject none{};
    none.proc = PictureObjectProc;
    const std::string missing = testkit::TempDir() + "/missing.wmf";
    PictureImport nothing{0, 0, missing.c_str()};
    EXPECT_EQ(SendObjectMessage(&none, ObjMsgImportPicture, 0, reinterpret_cast<uintptr_t>(&nothing)), 0);
    EXPECT_EQ(none.kindData, 0u);
}

TEST_F(PictureObjectTest, ConvertedPlayDrawsTextAndLeavesTheMetafileAsItWas) {
    HDC rec = CreateMetaFileA(nullptr);
    SelectPalette(rec, HPALETTE::FromValue(GetStockObject(DEFAULT_PALETTE).Value()), FALSE);
    TextOutA(rec, 2, 2, "WWWW", 4);
    HMETAFILE mf = CloseMetaFile(rec);
    std::vector<uint8_t> before(GetMetaFileBitsEx(mf, 0, nullptr));
    GetMetaFileBitsEx(mf, UINT(before.size()), before.data());
    HDC screen = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 80, 40);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, 80, 40, WHITENESS);
    EXPECT_EQ(PlayMetafileConverted(dc, mf), 1);
    int dark = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            dark += GetPixel(dc, x, y) != RGB(255, 255, 255) ? 1 : 0;
    EXPECT_GT(dark, 0) << "the text is drawn";
    std::vector<uint8_t> after(GetMetaFileBitsEx(mf, 0, nullptr));
    GetMetaFileBitsEx(mf, UINT(after.size()), after.data());
    EXPECT_EQ(after, before);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(HWND(), screen);
    DeleteMetaFile(mf);
}

TEST_F(PictureObjectTest, BitmapsAreBlankGrowKeepingContentAndStretch) {
    HDC screen = GetDC(HWND());
    AppState().referenceDC = screen;
    HBITMAP small = CreateBlankBitmap(RECT{0, 0, 10, 10}, true);
    ASSERT_TRUE(small);
    HBITMAP mono = CreateBlankBitmap(RECT{0, 0, 8, 8}, false);
    BITMAP info{};
    ASSERT_TRUE(GetObjectA(HGDIOBJ::FromValue(mono.Value()), sizeof info, &info));
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_FALSE(CreateBlankBitmap(RECT{0, 0, 0, 10}, true));
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, small);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));
    PatBlt(dc, 0, 0, 5, 10, BLACKNESS);
    SelectObject(dc, old);
    HBITMAP kept = small;
    ASSERT_TRUE(EnsureBitmapSize(&kept, RECT{0, 0, 8, 8}, true));
    EXPECT_EQ(kept, small) << "large enough: kept";
    ASSERT_TRUE(EnsureBitmapSize(&kept, RECT{0, 0, 20, 10}, true));
    EXPECT_NE(kept, small);
    old = SelectObject(dc, kept);
    EXPECT_EQ(GetPixel(dc, 2, 5), RGB(0, 0, 0)) << "the old content at the top-left";
    EXPECT_EQ(GetPixel(dc, 15, 5), RGB(255, 255, 255));
    SelectObject(dc, old);

    // Unscaled when exact or the same size, else stretched.
    HBITMAP target = CreateCompatibleBitmap(screen, 60, 20);
    old = SelectObject(dc, target);
    const struct {
        RECT rect;
        bool exact;
        int x;
        COLORREF colour;
    } draws[] = {{{0, 0, 40, 20}, false, 8, RGB(0, 0, 0)},      // stretched twice: black to 10
                 {{0, 0, 40, 20}, true, 8, RGB(255, 255, 255)}, // exact: black to 5
                 {{0, 0, 20, 10}, false, 4, RGB(0, 0, 0)}};
    for (const auto &c : draws) {
        PatBlt(dc, 0, 0, 60, 20, WHITENESS);
        DrawBitmapToDC(dc, kept, c.rect, c.exact);
        EXPECT_EQ(GetPixel(dc, c.x, 5), c.colour) << c.exact << " " << c.rect.right;
    }
    SelectObject(dc, old);
    for (HBITMAP b : {kept, mono, target})
        DeleteObject(b);
    DeleteDC(dc);
    AppState().referenceDC = HDC();
    ReleaseDC(HWND(), screen);
}

TEST_F(PictureObjectTest, AMetafileBlockRendersAtTheObjectsSizeAndABareDrawingNeedsDrawing) {
    HDC screen = GetDC(HWND());
    AppState().referenceDC = screen;
    DesignObject o{};
    ASSERT_EQ(Create(&o, HalfBlackPicture()), 1);
    o.rect = RECT{0, 0, 100 * 16, 100 * 16}; // 100 pixels square at 100 %
    HBITMAP bitmap = BitmapFromBlock(HGLOBAL::FromValue(o.kindData), &o);
    ASSERT_TRUE(bitmap);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 20, 50), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 80, 50), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);

    HDC rec = CreateMetaFileA(nullptr);
    Rectangle(rec, 0, 0, 10, 10);
    METAFILEPICT pict{MM_ANISOTROPIC, 0, 0, CloseMetaFile(rec)};
    HGLOBAL drawing = PackMetafileBlock(&pict, true);
    DeleteMetaFile(pict.hMF);
    EXPECT_FALSE(BitmapFromBlock(drawing, &o)) << "drawing not allowed";
    o.flags |= kPictDrawingAllowed;
    HBITMAP allowed = BitmapFromBlock(drawing, &o);
    EXPECT_TRUE(allowed);
    DeleteObject(allowed);
    GlobalFree(drawing);
    SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
    AppState().referenceDC = HDC();
    ReleaseDC(HWND(), screen);
}

// Documents older than the trimmed form kept a metafile's trailing
// delete-object records: they are dropped on reading, newer ones are kept.
TEST_F(PictureObjectTest, OldDocumentsLoseTrailingDeleteRecords) {
    HDC rec = CreateMetaFileA(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    SelectObject(rec, pen);
    Rectangle(rec, 0, 0, 100, 50);
    DeleteObject(pen);
    METAFILEPICT pict{MM_ANISOTROPIC, 2540, 1270, CloseMetaFile(rec)};
    HGLOBAL block = PackMetafileBlock(&pict, false);
    DeleteMetaFile(pict.hMF);
    DesignObject o{};
    ASSERT_EQ(Create(&o, HalfBlackPicture()), 1);
    GlobalFree(HGLOBAL::FromValue(o.kindData));
    o.kindData = block.Value(); // untrimmed, as an old document held it
    const std::vector<uint8_t> original = BlockBytes(HGLOBAL::FromValue(o.kindData));
    const std::vector<uint8_t> record = Stored(&o);
    for (uint32_t version : {0x80000050u, 0x80000051u}) {
        DesignObject loaded{};
        ASSERT_EQ(Load(record, version, &loaded), 1);
        const std::vector<uint8_t> got = BlockBytes(HGLOBAL::FromValue(loaded.kindData));
        EXPECT_EQ(got == original, version >= 0x80000051u) << std::hex << version;
        SendObjectMessage(&loaded, ObjMsgDestroy, 0, 0);
    }
    SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
}

} // namespace

namespace {

// A 2 x 2 24-bit bitmap file: bottom row red, blue; top row white, black.
std::vector<uint8_t> SmallBitmapFile() {
    std::vector<uint8_t> f(54 + 16, 0);
    auto put32 = [&f](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, uint32_t(f.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    f[26] = 1;
    f[28] = 24;
    const uint8_t rows[2][6] = {{0, 0, 255, 255, 0, 0}, {255, 255, 255, 0, 0, 0}}; // BGR
    std::memcpy(&f[54], rows[0], 6);
    std::memcpy(&f[62], rows[1], 6);
    return f;
}

TEST_F(PictureObjectTest, ABitmapFileBecomesABitmapAndDamagedOnesNone) {
    const struct {
        const char *what;
        size_t cut; // bytes kept (0: all)
        size_t at;  // a byte changed (0: none)
        uint8_t value;
        bool made;
    } cases[] = {
        {"sound", 0, 0, 0, true},
        {"no BM", 0, 1, 'X', false},
        {"rows cut off", 60, 0, 0, false},
        {"bits beyond the file", 0, 10, 200, false},
        {"header too small", 0, 14, 12, false},
        {"short", 20, 0, 0, false},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> bytes = SmallBitmapFile();
        if (c.at)
            bytes[c.at] = c.value;
        if (c.cut)
            bytes.resize(c.cut);
        const std::string path = testkit::TempDir() + "/small.bmp";
        FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        HBITMAP bitmap = DibFileToBitmap(path.c_str());
        EXPECT_EQ(bool(bitmap), c.made) << c.what;
        if (!bitmap)
            continue;
        HDC dc = CreateCompatibleDC(HDC());
        HGDIOBJ old = SelectObject(dc, bitmap);
        EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
        EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 255));
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
        EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    EXPECT_EQ(DibFileToBitmap((testkit::TempDir() + "/none.bmp").c_str()), HBITMAP());
}

TEST_F(PictureObjectTest, WindowOriginsPlayAsViewportOffsets) {
    // A black square at window (20, 10) - (30, 20) with the window origin
    // there: played plainly it lands at the device's corner; with the
    // origin as an offset it lands 20, 10 further on instead.
    HDC rec = CreateMetaFileA(nullptr);
    SetWindowOrgEx(rec, 20, 10, nullptr);
    SelectObject(rec, GetStockObject(BLACK_BRUSH));
    SelectObject(rec, GetStockObject(NULL_PEN));
    Rectangle(rec, 20, 10, 31, 21);
    HMETAFILE mf = CloseMetaFile(rec);
    HDC screen = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 80, 60);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const struct {
        bool offset;
        POINT black, white;
    } cases[] = {{false, {5, 5}, {45, 25}}, {true, {45, 25}, {5, 5}}};
    for (const auto &c : cases) {
        PatBlt(dc, 0, 0, 80, 60, WHITENESS);
        const int saved = SaveDC(dc);
        if (c.offset)
            EXPECT_EQ(PlayMetafileOffsetOrigin(dc, mf), 1);
        else
            PlayMetaFile(dc, mf);
        RestoreDC(dc, saved);
        EXPECT_EQ(GetPixel(dc, c.black.x, c.black.y), RGB(0, 0, 0)) << c.offset;
        EXPECT_EQ(GetPixel(dc, c.white.x, c.white.y), RGB(255, 255, 255)) << c.offset;
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(HWND(), screen);
    DeleteMetaFile(mf);
    EXPECT_TRUE(IsScalableMapMode(METAFILEPICT{MM_ANISOTROPIC, 0, 0, HMETAFILE()}));
    EXPECT_TRUE(IsScalableMapMode(METAFILEPICT{MM_ISOTROPIC, 0, 0, HMETAFILE()}));
    EXPECT_FALSE(IsScalableMapMode(METAFILEPICT{MM_TEXT, 0, 0, HMETAFILE()}));
}

} // namespace
