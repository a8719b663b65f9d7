// Picture blocks: the header's bounds, metafile blocks and drawings, the
// trimming of trailing delete-object records, extents, and picture files
// read and written (placeable and plain metafiles, other image types).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "kestrane/objects/picture_block.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "platform/base/byteio.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/testkit.h"

namespace {

std::vector<std::string> g_boxes;

class PictureBlockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        g_boxes.clear();
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
            g_boxes.emplace_back(text);
            return IDOK;
        };
    }
    void TearDown() override {
        MessageHooks() = ShellMessageHooks{};
        FreeLanguageModule();
        PictureImages() = PictureImageHooks{};
    }
    static std::string Path(const char *name) { return testkit::TempDir() + "/" + name; }
};

// A metafile of one rectangle, drawn with a pen of its own when withObject.
HMETAFILE RectangleMetafile(bool withObject) {
    HDC dc = CreateMetaFileA(nullptr);
    if (withObject) {
        HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
        SelectObject(dc, pen);
        Rectangle(dc, 0, 0, 100, 50);
        DeleteObject(pen);
    } else {
        Rectangle(dc, 0, 0, 100, 50);
    }
    return CloseMetaFile(dc);
}

std::vector<uint8_t> Bits(HMETAFILE mf) {
    std::vector<uint8_t> bits(GetMetaFileBitsEx(mf, 0, nullptr));
    GetMetaFileBitsEx(mf, static_cast<UINT>(bits.size()), bits.data());
    return bits;
}

std::vector<uint8_t> BlockBytes(HGLOBAL block) {
    auto *p = static_cast<const uint8_t *>(GlobalLock(block));
    std::vector<uint8_t> out(p, p + GlobalSize(block));
    GlobalUnlock(block);
    return out;
}

HGLOBAL BlockOf(const std::vector<uint8_t> &bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

HGLOBAL PackedRectangle(int32_t mm, int32_t x, int32_t y, bool drawing = false, bool withObject = true) {
    METAFILEPICT pict{mm, x, y, RectangleMetafile(withObject)};
    HGLOBAL block = PackMetafileBlock(&pict, drawing);
    DeleteMetaFile(pict.hMF);
    return block;
}

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(PictureBlockTest, HeaderReadsOnlyWhatTheBytesHold) {
    uint8_t bytes[30] = {};
    PictureBlock h;
    h.totalSize = 30;
    h.tag = kPlainPicture;
    std::memcpy(h.typeName, "PNG", 4);
    h.mapMode = -3;
    h.metaExtentX = 1000;
    h.metaExtentY = -7;
    WritePictureHeader(h, bytes);
    PictureBlock back;
    ASSERT_TRUE(ReadPictureHeader(bytes, sizeof bytes, &back));
    EXPECT_EQ(back.totalSize, 30u);
    EXPECT_STREQ(back.typeName, "PNG");
    EXPECT_EQ(back.mapMode, -3);
    EXPECT_EQ(back.metaExtentY, -7);
    struct Case {
        uint32_t total;
        uint16_t header;
        size_t size;
        bool ok;
    } cases[] = {{30, 23, 22, false}, {31, 23, 30, false}, {30, 22, 30, false},
                 {22, 23, 30, false}, {23, 23, 30, true},  {30, 23, 30, true}};
    for (const Case &c : cases) {
        kst::StoreLE32(bytes, c.total);
        kst::StoreLE16(bytes + 4, c.header);
        EXPECT_EQ(ReadPictureHeader(bytes, c.size, &back), c.ok) << c.total << " " << c.header << " " << c.size;
    }
}

TEST_F(PictureBlockTest, MetafileBlocksGiveTheirBitsAndPictureBack) {
    HMETAFILE original = RectangleMetafile(true);
    METAFILEPICT pict{MM_ANISOTROPIC, 2540, -1270, original};
    HGLOBAL block = PackMetafileBlock(&pict, false);
    ASSERT_NE(block, nullptr);
    std::vector<uint8_t> bytes = BlockBytes(block);
    EXPECT_EQ(kst::LoadLE32(bytes.data()), bytes.size());
    EXPECT_EQ(kst::LoadLE32(bytes.data() + 6), kPlainPicture);
    EXPECT_STREQ(reinterpret_cast<const char *>(bytes.data() + 10), "WMF");
    EXPECT_EQ(kst::LoadLE16(bytes.data() + 21), 0); // the handle word

    METAFILEPICT back{};
    HMETAFILE mf = MetafileFromBlock(block, &back, false);
    ASSERT_NE(mf, nullptr);
    EXPECT_EQ(Bits(mf), Bits(original));
    EXPECT_EQ(back.mm, MM_ANISOTROPIC);
    EXPECT_EQ(back.xExt, 2540);
    EXPECT_EQ(back.yExt, -1270);
    EXPECT_EQ(MetafileFromBlock(block, nullptr, true), nullptr); // not a drawing
    DeleteMetaFile(mf);
    DeleteMetaFile(original);
    GlobalFree(block);

    HGLOBAL drawing = PackedRectangle(MM_ANISOTROPIC, 0, 0, true);
    EXPECT_EQ(MetafileFromBlock(drawing, nullptr, false), nullptr); // a drawing is no picture
    mf = MetafileFromBlock(drawing, nullptr, true);
    EXPECT_NE(mf, nullptr);
    DeleteMetaFile(mf);
    GlobalFree(drawing);
    METAFILEPICT none{MM_ANISOTROPIC, 0, 0, nullptr};
    EXPECT_EQ(PackMetafileBlock(&none, false), nullptr);
}

TEST_F(PictureBlockTest, AnEmptyDrawingIsALoneHeaderAndAFullOneFollowsThePicture) {
    HGLOBAL picture = PackedRectangle(MM_ANISOTROPIC, 100, 100);
    uint32_t pictureSize = static_cast<uint32_t>(GlobalSize(picture));
    METAFILEPICT emptyPict{MM_ANISOTROPIC, 0, 0, CloseMetaFile(CreateMetaFileA(nullptr))};
    HGLOBAL empty = PackMetafileBlock(&emptyPict, true);
    DeleteMetaFile(emptyPict.hMF);
    uint32_t size = 0;
    HGLOBAL joined = AppendDrawingBlock(picture, empty, &size);
    ASSERT_NE(joined, picture);
    EXPECT_EQ(size, pictureSize + 23);
    std::vector<uint8_t> bytes = BlockBytes(joined);
    EXPECT_EQ(kst::LoadLE32(bytes.data() + 6), kPlainPicture);
    EXPECT_EQ(kst::LoadLE32(bytes.data() + pictureSize), 23u);
    EXPECT_EQ(kst::LoadLE32(bytes.data() + pictureSize + 6), 0u);
    EXPECT_EQ(bytes[pictureSize + 10], 0);
    EXPECT_EQ(MetafileFromBlock(joined, nullptr, true), nullptr);
    GlobalFree(joined);
    GlobalFree(empty);

    // Lines drawn with the stock pen count no objects and are still kept.
    for (bool withObject : {true, false}) {
        HGLOBAL drawing = PackedRectangle(MM_ANISOTROPIC, 0, 0, true, withObject);
        joined = AppendDrawingBlock(picture, drawing, &size);
        EXPECT_EQ(size, pictureSize + GlobalSize(drawing));
        bytes = BlockBytes(joined);
        EXPECT_EQ(kst::LoadLE32(bytes.data() + 6), kPictureWithDrawing);
        HMETAFILE first = MetafileFromBlock(joined, nullptr, false);
        HMETAFILE second = MetafileFromBlock(joined, nullptr, true);
        EXPECT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        HMETAFILE expected = MetafileFromBlock(drawing, nullptr, true);
        EXPECT_EQ(Bits(second), Bits(expected));
        DeleteMetaFile(first);
        DeleteMetaFile(second);
        DeleteMetaFile(expected);
        GlobalFree(joined);
        GlobalFree(drawing);
    }
    GlobalFree(picture);
}

// A metafile block: the header, a rectangle record, deletes delete-object
// records, the end record and filler words the size field does not cover.
std::vector<uint8_t> MetafileWithDeletes(int deletes) {
    std::vector<uint8_t> bits(18);
    kst::StoreLE16(&bits[0], 1);
    kst::StoreLE16(&bits[2], 9);
    kst::StoreLE16(&bits[4], 0x300);
    auto record = [&](uint16_t function, std::vector<uint16_t> params) {
        size_t at = bits.size();
        bits.resize(at + 6 + params.size() * 2);
        kst::StoreLE32(&bits[at], static_cast<uint32_t>(3 + params.size()));
        kst::StoreLE16(&bits[at + 4], function);
        for (size_t i = 0; i < params.size(); ++i)
            kst::StoreLE16(&bits[at + 6 + i * 2], params[i]);
    };
    record(META_RECTANGLE, {10, 10, 0, 0});
    for (int i = 0; i < deletes; ++i)
        record(META_DELETEOBJECT, {static_cast<uint16_t>(i)});
    record(META_EOF, {});
    kst::StoreLE32(&bits[6], static_cast<uint32_t>(bits.size() / 2));
    std::vector<uint8_t> block(23);
    kst::StoreLE32(&block[0], static_cast<uint32_t>(23 + bits.size()));
    kst::StoreLE16(&block[4], 23);
    kst::StoreLE32(&block[6], kPlainPicture);
    std::memcpy(&block[10], "WMF", 3);
    kst::StoreLE16(&block[15], MM_ANISOTROPIC);
    block.insert(block.end(), bits.begin(), bits.end());
    return block;
}

TEST_F(PictureBlockTest, TrailingDeleteObjectRecordsAreCutAtTheEndRecord) {
    const size_t kRectangleEnd = 23 + 18 + 14;
    for (int deletes : {0, 1, 3}) {
        HGLOBAL block = BlockOf(MetafileWithDeletes(deletes));
        TrimTrailingDeleteObjects(block);
        std::vector<uint8_t> bytes = BlockBytes(block);
        EXPECT_EQ(kst::LoadLE32(&bytes[kRectangleEnd]), 3u) << deletes;
        EXPECT_EQ(kst::LoadLE16(&bytes[kRectangleEnd + 4]), META_EOF) << deletes;
        EXPECT_EQ(kst::LoadLE32(&bytes[23 + 6]) * 2, kRectangleEnd + 6 - 23) << deletes;
        HMETAFILE mf = MetafileFromBlock(block, nullptr, false);
        ASSERT_NE(mf, nullptr);
        EXPECT_EQ(Bits(mf).size(), kRectangleEnd + 6 - 23);
        DeleteMetaFile(mf);
        GlobalFree(block);
    }
    // A size field that claims records past the block is left alone.
    std::vector<uint8_t> broken = MetafileWithDeletes(2);
    kst::StoreLE32(&broken[23 + 18], 0x7FFFFFFF);
    HGLOBAL block = BlockOf(broken);
    TrimTrailingDeleteObjects(block);
    EXPECT_EQ(BlockBytes(block), broken);
    EXPECT_FALSE(ValidatePictureBlock(block, nullptr));
    GlobalFree(block);
}

TEST_F(PictureBlockTest, ExtentsFollowTheMappingMode) {
    struct Case {
        int32_t mm, x, y, width, height;
        bool scalable;
    } cases[] = {
        {MM_ANISOTROPIC, 0, 0, 5760, 5760, true},       {MM_ISOTROPIC, -200, -100, 5759, 2879, true},
        {MM_ANISOTROPIC, -100, -400, 1439, 5759, true}, {MM_ANISOTROPIC, 2540, 1270, 1440, 720, true},
        {MM_TEXT, 2540, 5080, 1440, 2880, false},
    };
    for (const Case &c : cases) {
        int32_t w = 0, h = 0;
        EXPECT_EQ(GetPictureExtents(&w, &h, METAFILEPICT{c.mm, c.x, c.y, nullptr}, 5760, 5760), c.scalable);
        EXPECT_EQ(w, c.width) << c.mm << " " << c.x;
        EXPECT_EQ(h, c.height) << c.mm << " " << c.y;
    }
}

TEST_F(PictureBlockTest, OleBlocksAndBitmapColourTables) {
    std::vector<uint8_t> bytes(40);
    auto header = [&](const char *type, uint32_t total) {
        PictureBlock h;
        h.totalSize = total;
        std::memcpy(h.typeName, type, std::strlen(type) + 1);
        WritePictureHeader(h, bytes.data());
    };
    header("OLE", 28);
    EXPECT_TRUE(IsOleBlock(bytes.data(), bytes.size()));
    header("OLE", 27);
    EXPECT_FALSE(IsOleBlock(bytes.data(), bytes.size()));
    header("ole", 40);
    EXPECT_FALSE(IsOleBlock(bytes.data(), bytes.size()));

    struct Case {
        uint32_t headerSize;
        uint16_t bits;
        uint32_t used, colours, table;
    } cases[] = {{40, 8, 0, 256, 1024}, {40, 8, 5, 5, 20}, {40, 4, 0, 16, 64},
                 {40, 24, 0, 0, 0},     {12, 1, 0, 2, 6},  {12, 8, 0, 256, 768}};
    for (const Case &c : cases) {
        uint8_t info[40] = {};
        kst::StoreLE32(info, c.headerSize);
        kst::StoreLE16(info + (c.headerSize == 12 ? 10 : 14), c.bits);
        kst::StoreLE32(info + 32, c.used);
        EXPECT_EQ(DibColorCount(info, c.headerSize), c.colours) << c.headerSize << " " << c.bits;
        EXPECT_EQ(DibColorTableSize(info, c.headerSize), c.table) << c.headerSize << " " << c.bits;
    }
    EXPECT_EQ(DibColorCount(bytes.data(), 20), 0u); // shorter than its header
}

TEST_F(PictureBlockTest, MetafileFilesPlaceableAndPlain) {
    HMETAFILE mf = RectangleMetafile(true);
    KSTPLACEABLE box{-100, 0, 1340, 720, 1440}; // one inch by half an inch
    std::string placeable = Path("boxed.wmf");
    ASSERT_TRUE(KstWritePlaceableMetaFile(placeable.c_str(), mf, &box));
    std::string plain = Path("plain.WMF");
    DeleteMetaFile(CopyMetaFileA(mf, plain.c_str()));

    uint32_t size = 0;
    HGLOBAL block = ReadPictureFile(placeable.c_str(), &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, GlobalSize(block));
    METAFILEPICT pict{};
    HMETAFILE back = MetafileFromBlock(block, &pict, false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Bits(back), Bits(mf));
    EXPECT_EQ(pict.mm, MM_ANISOTROPIC);
    EXPECT_EQ(pict.xExt, 2540);
    EXPECT_EQ(pict.yExt, 1270);
    DeleteMetaFile(back);
    GlobalFree(block);

    block = ReadPictureFile(plain.c_str(), nullptr);
    ASSERT_NE(block, nullptr);
    back = MetafileFromBlock(block, &pict, false);
    EXPECT_EQ(pict.mm, MM_ANISOTROPIC);
    EXPECT_EQ(pict.xExt, 0);
    EXPECT_EQ(pict.yExt, 0);
    DeleteMetaFile(back);
    GlobalFree(block);
    DeleteMetaFile(mf);

    // Short, truncated and unit-less files give no block.
    std::string whole = ReadAll(placeable);
    std::string noUnits = whole;
    noUnits[14] = noUnits[15] = 0;
    for (const std::string &bytes :
         {std::string("\xD7\xCD\xC6"), whole.substr(0, 30), whole.substr(0, whole.size() - 2), noUnits}) {
        std::string bad = Path("bad.wmf");
        ASSERT_TRUE(testkit::WriteFile(bad, bytes));
        EXPECT_EQ(ReadPictureFile(bad.c_str(), nullptr), nullptr) << bytes.size();
    }
}

TEST_F(PictureBlockTest, WrittenMetafileReadsBackWithTheSameBitsAndSize) {
    for (auto [x, y] : {std::pair{2540, 1270}, std::pair{1000, 333}, std::pair{0, 0}}) {
        HGLOBAL block = PackedRectangle(MM_ANISOTROPIC, x, y);
        std::string name = Path("out.wmf");
        ASSERT_TRUE(WritePictureBlockToFile(name.c_str(), block));
        HGLOBAL back = ReadPictureFile(name.c_str(), nullptr);
        ASSERT_NE(back, nullptr);
        METAFILEPICT a{}, b{};
        HMETAFILE ma = MetafileFromBlock(block, &a, false);
        HMETAFILE mb = MetafileFromBlock(back, &b, false);
        EXPECT_EQ(Bits(ma), Bits(mb));
        int32_t aw, ah, bw, bh;
        GetPictureExtents(&aw, &ah, a, 5760, 5760);
        GetPictureExtents(&bw, &bh, b, 5760, 5760);
        EXPECT_EQ(aw, bw) << x;
        EXPECT_EQ(ah, bh) << y;
        DeleteMetaFile(ma);
        DeleteMetaFile(mb);
        GlobalFree(block);
        GlobalFree(back);
    }
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(PictureBlockTest, AFailedWriteKeepsTheOldFile) {
    std::string name = Path("kept.wmf");
    ASSERT_TRUE(testkit::WriteFile(name, "old picture"));
    HANDLE held = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    HGLOBAL block = PackedRectangle(MM_ANISOTROPIC, 100, 100);
    EXPECT_FALSE(WritePictureBlockToFile(name.c_str(), block));
    CloseHandle(held);
    EXPECT_EQ(ReadAll(name), "old picture");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find(name), std::string::npos) << g_boxes[0];
    // Nothing is left behind in the folder.
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(Path("*.TMP").c_str(), &found);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE);
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);

    // A block whose header does not fit its size is refused before any file.
    g_boxes.clear();
    HGLOBAL broken = BlockOf({1, 2, 3});
    EXPECT_FALSE(WritePictureBlockToFile(Path("never.wmf").c_str(), broken));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "The picture cannot be reached to be written.");
    EXPECT_EQ(ReadAll(Path("never.wmf")), "");
    GlobalFree(broken);
    GlobalFree(block);
}

TEST_F(PictureBlockTest, OtherImageFilesAreKeptWholeWhenTheImageOpens) {
    std::string png = Path("tiny.png");
    ASSERT_TRUE(testkit::WriteFile(png, std::string("\x89PNG image bytes", 16)));
    EXPECT_EQ(ReadPictureFile(png.c_str(), nullptr), nullptr); // no filter
    PictureImages().hasFilter = [](const char *ext) { return std::strcmp(ext, "png") == 0; };
    PictureImages().measure = [](const char *type, const uint8_t *bytes, size_t size, int32_t *w, int32_t *h) {
        *w = 7;
        *h = 3;
        return std::strcmp(type, "png") == 0 && size == 16 && bytes[0] == 0x89;
    };
    uint32_t size = 0;
    HGLOBAL block = ReadPictureFile(png.c_str(), &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 23u + 16u);
    std::vector<uint8_t> bytes = BlockBytes(block);
    EXPECT_STREQ(reinterpret_cast<const char *>(&bytes[10]), "png");
    EXPECT_EQ(std::memcmp(&bytes[23], "\x89PNG", 4), 0);
    RECT rect{};
    EXPECT_TRUE(ValidatePictureBlock(block, &rect));
    EXPECT_EQ(rect.right, 7);
    EXPECT_EQ(rect.bottom, 3);
    std::string copy = Path("copy.png");
    ASSERT_TRUE(WritePictureBlockToFile(copy.c_str(), block));
    EXPECT_EQ(ReadAll(copy), ReadAll(png));
    GlobalFree(block);

    ASSERT_TRUE(testkit::WriteFile(Path("bad.png"), "not an image"));
    EXPECT_EQ(ReadPictureFile(Path("bad.png").c_str(), nullptr), nullptr);
    ASSERT_TRUE(testkit::WriteFile(Path("long.pngx"), std::string("\x89PNG image bytes", 16)));
    EXPECT_EQ(ReadPictureFile(Path("long.pngx").c_str(), nullptr), nullptr);
}

} // namespace
