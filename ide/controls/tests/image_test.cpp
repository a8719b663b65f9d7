// Pictures of script dialogs: the bitmap and metafile readers and the
// stored picture, the picture object's file kinds, the image control's
// size rules, record and palette answers, its window's painting, and the
// class icons of the stock kinds (96 dpi: one pixel is 15 twips).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ide/controls/memory_block.h"
#include "ide/controls/picture_bytes.h"
#include "ide/controls/stream.h"
#include "outside/zvoco30/igbitmap.h"
#include "platform/base/byteio.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/res/resource.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"
#include "zvscto31/zvscto31.h"

#include "ide/controls/tests/controls_fixture.h"

namespace controls_test {
namespace image_test {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes &b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes &b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A 24-bit bitmap file of width x height pixels of one colour (0xRRGGBB).
Bytes BitmapFile(int32_t width, int32_t height, uint32_t rgb) {
    const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
    Bytes b;
    Put16(b, 0x4D42);
    Put32(b, 54 + row * static_cast<uint32_t>(height));
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(width));
    Put32(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, 24);
    for (int i = 0; i < 6; ++i)
        Put32(b, 0);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            b.push_back(static_cast<uint8_t>(rgb));
            b.push_back(static_cast<uint8_t>(rgb >> 8));
            b.push_back(static_cast<uint8_t>(rgb >> 16));
        }
        b.resize(b.size() + row - static_cast<uint32_t>(width) * 3, 0);
    }
    return b;
}

// An 8-bit bitmap with a 12-byte core header (no file header): entry i of
// its table is (blue i, green 255 - i, red 7), pixel x of each row is x.
Bytes CoreBitmap(int32_t width, int32_t height) {
    Bytes b;
    Put32(b, 12);
    Put16(b, static_cast<uint32_t>(width));
    Put16(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, 8);
    for (int i = 0; i < 256; ++i) {
        b.push_back(static_cast<uint8_t>(i));
        b.push_back(static_cast<uint8_t>(255 - i));
        b.push_back(7);
    }
    const uint32_t row = (static_cast<uint32_t>(width) + 3) / 4 * 4;
    for (int32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < row; ++x)
            b.push_back(static_cast<uint8_t>(x));
    return b;
}

// A 40-byte header of 4 bits, colours used 0: its 16 entries are grey
// levels 16 i; every pixel is index 15.
Bytes FourBitBitmap(int32_t width, int32_t height) {
    Bytes b;
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(width));
    Put32(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, 4);
    for (int i = 0; i < 6; ++i)
        Put32(b, 0);
    for (uint32_t i = 0; i < 16; ++i)
        Put32(b, (16 * i) * 0x010101u);
    const uint32_t row = (static_cast<uint32_t>(width) * 4 + 31) / 32 * 4;
    b.resize(b.size() + row * static_cast<uint32_t>(height), 0xFF);
    return b;
}

// A 32 x 32 icon file: one 1-bit image, white inside a clear 4-pixel rim.
Bytes IconFile() {
    Bytes colour, mask;
    for (int y = 0; y < 32; ++y) {
        const bool rim_row = y < 4 || y >= 28;
        uint32_t c = 0, m = 0;
        for (int x = 0; x < 32; ++x) {
            const bool rim = rim_row || x < 4 || x >= 28;
            c = (c << 1) | (rim ? 0u : 1u);
            m = (m << 1) | (rim ? 1u : 0u);
        }
        for (int s = 24; s >= 0; s -= 8) {
            colour.push_back(static_cast<uint8_t>(c >> s));
            mask.push_back(static_cast<uint8_t>(m >> s));
        }
    }
    Bytes image;
    Put32(image, 40);
    Put32(image, 32);
    Put32(image, 64);
    Put16(image, 1);
    Put16(image, 1);
    Put32(image, 0);
    Put32(image, static_cast<uint32_t>(colour.size() + mask.size()));
    Put32(image, 0);
    Put32(image, 0);
    Put32(image, 2);
    Put32(image, 0);
    Put32(image, 0);
    Put32(image, 0xFFFFFF);
    image.insert(image.end(), colour.begin(), colour.end());
    image.insert(image.end(), mask.begin(), mask.end());
    Bytes file;
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, 1);
    file.push_back(32);
    file.push_back(32);
    file.push_back(2);
    file.push_back(0);
    Put16(file, 1);
    Put16(file, 1);
    Put32(file, static_cast<uint32_t>(image.size()));
    Put32(file, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

// A metafile whose window is (0, 0)-(200, 100), filled red.
Bytes RedMetafile() {
    HDC mdc = CreateMetaFileA(nullptr);
    SetWindowOrgEx(mdc, 0, 0, nullptr);
    SetWindowExtEx(mdc, 200, 100, nullptr);
    HBRUSH red = CreateSolidBrush(0x0000FF);
    HPEN pen = CreatePen(PS_SOLID, 1, 0x0000FF);
    HGDIOBJ old_brush = SelectObject(mdc, red);
    HGDIOBJ old_pen = SelectObject(mdc, pen);
    Rectangle(mdc, 0, 0, 200, 100);
    SelectObject(mdc, old_brush);
    SelectObject(mdc, old_pen);
    DeleteObject(red);
    DeleteObject(pen);
    HMETAFILE mf = CloseMetaFile(mdc);
    Bytes bytes(GetMetaFileBitsEx(mf, 0, nullptr));
    GetMetaFileBitsEx(mf, static_cast<UINT>(bytes.size()), bytes.data());
    DeleteMetaFile(mf);
    return bytes;
}

// The 22-byte placeable header of a box at inch units per inch.
Bytes Placeable(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t inch) {
    Bytes b;
    Put32(b, zorva::kPlaceableMetafileKey);
    Put16(b, 0);
    for (int16_t v : {left, top, right, bottom})
        Put16(b, static_cast<uint16_t>(v));
    Put16(b, inch);
    Put32(b, 0);
    uint16_t sum = 0;
    for (size_t i = 0; i < b.size(); i += 2)
        sum ^= kst::LoadLE16(b.data() + i);
    Put16(b, sum);
    return b;
}

MemoryBlock Block(const Bytes &b) {
    MemoryBlock block(static_cast<int64_t>(b.size()));
    block.write(b.data(), static_cast<int64_t>(b.size()));
    return block;
}

// A pixel of a bitmap as 0xRRGGBB.
uint32_t PixelOf(HBITMAP bm, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

std::string Folder() {
    char pattern[] = "/tmp/kestrane-image-test-XXXXXX";
    const char *made = mkdtemp(pattern);
    return made ? made : "/tmp";
}

std::string Write(const std::string &dir, const char *name, const Bytes &bytes) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

struct PaletteValue : ZorvaQPProperty {
    int32_t id;
    int32_t value = 0;
    char *buffer = nullptr;
    uint32_t length = 0;
    explicit PaletteValue(int32_t i, int32_t v = 0, char *b = nullptr) : id(i), value(v), buffer(b) {}
    int32_t propertyId() const override { return id; }
    int32_t longValue() const override { return value; }
    void setLongValue(int32_t v) override { value = v; }
    char *textBuffer() override { return buffer; }
    void setTextLength(uint32_t n) override { length = n; }
};

class ImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LoadExtension();
        ev_ = SOM_CreateLocalEnvironment();
        dir_ = Folder();
    }
    void TearDown() override {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            if (somIsObj(*it))
                somFree(*it);
        testkit::PumpUntilIdle();
        SOM_DestroyLocalEnvironment(ev_);
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    SOMObject *New(const char *cls, const char *name = nullptr, SOMObject *dialog = nullptr) {
        SOMObject *o = somNewObject(ClassOf(cls));
        EXPECT_NE(o, nullptr) << cls;
        made_.push_back(o);
        if (name)
            Call(o, "setName", A(o).Add(tk_string, name));
        if (dialog)
            Call<SOMObject *>(o, "setParent", A(o).Add(tk_objref, dialog->somHandle()));
        return o;
    }
    Args A(SOMObject *o) { return Args(o, ev_); }
    int32_t Raised() { return TakeScriptError(ev_); }
    template <typename T> T Get(SOMObject *o, const char *property) {
        return Call<T>(o, (std::string("_get_") + property).c_str(), A(o));
    }
    int32_t SetLong(SOMObject *o, const char *property, int32_t v) {
        Call(o, (std::string("_set_") + property).c_str(), A(o).Add(tk_long, v));
        return Raised();
    }
    bool Load(SOMObject *image, const std::string &path) {
        return Call<uint8_t>(image, "LoadImage", A(image).Add(tk_string, path.c_str()).Add(tk_long, 0)) != 0;
    }
    // An image on a dialog, width by height pixels at 15 pixels from the
    // left and bottom.
    SOMObject *Placed(int32_t width, int32_t height) {
        dialog_ = New("ZorvaDialog", "D1");
        SOMObject *c = New("ZorvaImage", "Img", dialog_);
        Call(c, "Move", A(c).Add(tk_long, 225).Add(tk_long, 225).Add(tk_long, width * 15).Add(tk_long, height * 15));
        return c;
    }
    void Show() {
        Call<uint8_t>(dialog_, "Show", A(dialog_).Add(tk_short, int16_t{0}));
        testkit::PumpUntilIdle();
    }
    HWND Window(SOMObject *o) { return HWND::FromValue(Get<uint32_t>(o, "hWnd")); }
    SOMObject *Saved(SOMObject *o) {
        SOMObject *s = New("ZorvaStream");
        EXPECT_EQ(Call(o, "Save", A(o).Add(tk_objref, s->somHandle()).Add(tk_boolean, uint8_t{1})), 1);
        Call(s, "Seek", A(s).Add(tk_long, 0).Add(tk_long, ZORVA_SEEK_SET).Add(tk_pointer, nullptr));
        return s;
    }
    // The whole stream (its position back at the start).
    Bytes StreamBytes(SOMObject *s) {
        int32_t end = 0;
        zorva::StreamSeek(s, ev_, 0, ZORVA_SEEK_END, &end);
        zorva::StreamSeek(s, ev_, 0, ZORVA_SEEK_SET, nullptr);
        Bytes b(static_cast<size_t>(end));
        uint32_t read = 0;
        zorva::StreamRead(s, ev_, b.data(), static_cast<uint32_t>(b.size()), &read);
        zorva::StreamSeek(s, ev_, 0, ZORVA_SEEK_SET, nullptr);
        return b;
    }
    SOMObject *StreamOf(const Bytes &b) {
        SOMObject *s = New("ZorvaStream");
        uint32_t written = 0;
        zorva::StreamWrite(s, ev_, b.data(), static_cast<uint32_t>(b.size()), &written);
        zorva::StreamSeek(s, ev_, 0, ZORVA_SEEK_SET, nullptr);
        return s;
    }
    Environment *ev_ = nullptr;
    SOMObject *dialog_ = nullptr;
    std::vector<SOMObject *> made_;
    std::string dir_;
};

// Bitmap bytes: only headers of 12, 40 and 64 bytes, tables and bits that
// lie within the block; a core header's triples become the colours.
TEST_F(ImageTest, BitmapBytesAreCheckedAgainstTheBlock) {
    const Bytes core = CoreBitmap(8, 2);
    HBITMAP bm = zorva::bitmapFromDib(Block(core), 0);
    ASSERT_TRUE(bm);
    EXPECT_EQ(PixelOf(bm, 5, 0), 0x07FA05u); // entry 5: red 7, green 250, blue 5
    DeleteObject(bm);
    bm = zorva::bitmapFromDib(Block(FourBitBitmap(4, 4)), 0);
    ASSERT_TRUE(bm);
    EXPECT_EQ(PixelOf(bm, 1, 1), 0xF0F0F0u); // index 15 of 16 colours taken
    DeleteObject(bm);

    struct Case {
        const char *what;
        Bytes bytes;
        uint32_t bits_offset;
    };
    Bytes v4 = FourBitBitmap(4, 4);
    kst::StoreLE32(v4.data(), 108);
    Bytes short_bits = core;
    short_bits.resize(short_bits.size() - 1);
    Bytes huge = core;
    kst::StoreLE16(huge.data() + 4, 0xFFFF);
    kst::StoreLE16(huge.data() + 6, 0xFFFF);
    Bytes many_colours = FourBitBitmap(4, 4);
    kst::StoreLE32(many_colours.data() + 32, 0x40000000);
    const Case bad[] = {
        {"a header of 108 bytes", v4, 0},
        {"bits one byte short", short_bits, 0},
        {"a side too large for the bytes", huge, 0},
        {"a colour count past the block", many_colours, 0},
        {"a bits offset past the block", core, 100000},
        {"a header longer than the block", Bytes{40, 0, 0, 0, 1}, 0},
        {"nothing", Bytes{}, 0},
    };
    for (const Case &c : bad)
        EXPECT_FALSE(zorva::bitmapFromDib(Block(c.bytes), c.bits_offset)) << c.what;
}

TEST_F(ImageTest, BitmapFilesAreReadLessTheirFileHeader) {
    MemoryBlock block;
    uint32_t bits = 7;
    const std::string good = Write(dir_, "red.bmp", BitmapFile(3, 2, 0xFF0000));
    ASSERT_EQ(zorva::readBitmapFile(good.c_str(), block, &bits), 1);
    EXPECT_EQ(bits, 40u);
    EXPECT_EQ(block.size(), BitmapFile(3, 2, 0xFF0000).size() - 14);
    HBITMAP bm = zorva::bitmapFromDib(block, bits);
    ASSERT_TRUE(bm);
    EXPECT_EQ(PixelOf(bm, 2, 1), 0xFF0000u);
    DeleteObject(bm);
    for (const std::string &path : {Write(dir_, "short.bmp", Bytes{'B', 'M', 0, 0}),
                                    Write(dir_, "not.bmp", Bytes(40, 'X')), dir_ + "/missing.bmp"}) {
        MemoryBlock none;
        EXPECT_EQ(zorva::readBitmapFile(path.c_str(), none, &bits), 0) << path;
    }
}

// A stored 24-bit picture has no colour table: its bits follow the 54
// bytes of the two headers, and the total comes twice.
TEST_F(ImageTest, AStoredBitmapComesBackWithItsPixels) {
    const Bytes file = BitmapFile(5, 3, 0x00FF00);
    std::unique_ptr<IGBitmap> source = IGBitmap::fromFileBytes(file.data(), file.size());
    ASSERT_TRUE(source);
    MemoryBlock block;
    uint32_t colours = 9, image = 0;
    ASSERT_EQ(zorva::dibFromBitmap(source.get(), block, &colours, &image), 1);
    EXPECT_EQ(colours, 0u);
    EXPECT_EQ(image, 16u * 3);
    SOMObject *s = New("ZorvaStream");
    ASSERT_EQ(zorva::writeDibToStream(s, block, colours, image), 1);
    const Bytes stored = StreamBytes(s);
    ASSERT_EQ(stored.size(), 4 + 54 + 48u);
    EXPECT_EQ(kst::LoadLE32(stored.data()), 54 + 48u);
    EXPECT_EQ(kst::LoadLE16(stored.data() + 4), 0x4D42);
    EXPECT_EQ(kst::LoadLE32(stored.data() + 6), 54 + 48u);
    EXPECT_EQ(kst::LoadLE32(stored.data() + 14), 54u);
    EXPECT_EQ(kst::LoadLE32(stored.data() + 18), 40u);
    zorva::StreamSeek(s, ev_, 4, ZORVA_SEEK_SET, nullptr);
    MemoryBlock back;
    uint32_t bits = 0;
    ASSERT_EQ(zorva::readDibFromStream(s, back, &bits), 1);
    HBITMAP bm = zorva::bitmapFromDib(back, bits);
    ASSERT_TRUE(bm);
    EXPECT_EQ(PixelOf(bm, 4, 2), 0x00FF00u);
    DeleteObject(bm);
    // Without image bytes the picture is the byte FF.
    SOMObject *empty = New("ZorvaStream");
    EXPECT_EQ(zorva::writeDibToStream(empty, MemoryBlock(), 0, 0), 1);
    EXPECT_EQ(StreamBytes(empty), Bytes{0xFF});
    zorva::StreamSeek(empty, ev_, 0, ZORVA_SEEK_SET, nullptr);
    EXPECT_EQ(zorva::streamHasPicture(empty), 0);
    // A stored size past the stream's end reads nothing.
    Bytes lying = stored;
    kst::StoreLE32(lying.data() + 6, 0x7FFFFFF0);
    SOMObject *l = StreamOf(Bytes(lying.begin() + 4, lying.end()));
    MemoryBlock none;
    EXPECT_EQ(zorva::readDibFromStream(l, none, &bits), 0);
}

// A placeable header gives the size in twips from its box and units per
// inch; a plain metafile leaves the outputs alone. Either plays scaled
// into the bitmap asked for.
TEST_F(ImageTest, StoredMetafilesWithAndWithoutPlaceableHeader) {
    const Bytes plain = RedMetafile();
    Bytes placeable = Placeable(0, 0, 1440, 720, 1440);
    placeable.insert(placeable.end(), plain.begin(), plain.end());
    MemoryBlock block;
    int32_t flag = 7, width = -1, height = -1;
    ASSERT_EQ(zorva::readMetafileFromStream(StreamOf(placeable), block, &flag, &width, &height), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(width, 1440);
    EXPECT_EQ(height, 720);
    EXPECT_EQ(block.size(), plain.size());
    flag = 7;
    width = height = -1;
    MemoryBlock again;
    ASSERT_EQ(zorva::readMetafileFromStream(StreamOf(plain), again, &flag, &width, &height), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);
    HBITMAP bm = zorva::bitmapFromMetafile(again, 40, 30);
    ASSERT_TRUE(bm);
    EXPECT_EQ(PixelOf(bm, 20, 15), 0xFF0000u);
    EXPECT_EQ(PixelOf(bm, 39, 29), 0xFF0000u);
    DeleteObject(bm);

    Bytes wrong_type = plain;
    kst::StoreLE16(wrong_type.data(), 3);
    Bytes too_long = plain;
    kst::StoreLE32(too_long.data() + 6, 0x7FFFFFFF);
    for (const Bytes &b : {wrong_type, too_long, Bytes(plain.begin(), plain.begin() + 10),
                           Bytes(placeable.begin(), placeable.begin() + 20)}) {
        MemoryBlock none;
        EXPECT_EQ(zorva::readMetafileFromStream(StreamOf(b), none, &flag, &width, &height), 0);
    }
    EXPECT_FALSE(zorva::bitmapFromMetafile(Block(Bytes(40, 0)), 10, 10));
}

// The picture object by file kind: icons (Type 3), metafiles (a 128 x 128
// picture, Type 2), bitmap arrays (Type 1); a bitmap file named .bmp is
// left to the image control.
TEST_F(ImageTest, PictureFileKinds) {
    const Bytes plain = RedMetafile();
    Bytes array = {'B', 'A'};
    Put32(array, 40);
    Put32(array, 0);
    Put16(array, 0);
    Put16(array, 0);
    Bytes inner = BitmapFile(6, 4, 0x0000FF);
    kst::StoreLE32(inner.data() + 10, 54 + 14); // from the array's start
    array.insert(array.end(), inner.begin(), inner.end());
    Bytes bad_array = array;
    kst::StoreLE32(bad_array.data() + 14 + 18, 0x7FFFFFFF); // the inner width

    struct Case {
        const char *name;
        Bytes bytes;
        int16_t type;
        int32_t width, height;
        uint32_t centre; // 0xRRGGBB, or 1 when there is no picture
        int32_t error;
    };
    const Case cases[] = {
        {"cross.ico", IconFile(), 3, 32, 32, 0xFFFFFF, 0},
        {"CROSS.Icon", IconFile(), 3, 32, 32, 0xFFFFFF, 0},
        {"wide.wmf", plain, 2, 128, 128, 0xFF0000, 0},
        {"array.bmp", array, 1, 6, 4, 0x0000FF, 0},
        {"array", array, 1, 6, 4, 0x0000FF, 0},
        {"plain.bmp", BitmapFile(6, 4, 0x0000FF), 0, 0, 0, 1, 0},
        {"native.met", plain, 0, 0, 0, 1, 0},
        {"missing.ico", Bytes(), 3, 0, 0, 1, 0},
        {"broken.bmp", bad_array, 0, 0, 0, 1, 502},
    };
    for (const Case &c : cases) {
        const std::string path = c.bytes.empty() ? dir_ + "/" + c.name : Write(dir_, c.name, c.bytes);
        SOMObject *p = New("StdPicture");
        Call(p, "createWithFileName", A(p).Add(tk_string, path.c_str()));
        const std::string text = somExceptionId(ev_) ? somExceptionId(ev_) : "";
        EXPECT_EQ(Raised(), c.error) << c.name;
        if (c.error)
            EXPECT_EQ(text, "Bad image file");
        EXPECT_EQ(Get<int16_t>(p, "Type"), c.type) << c.name;
        EXPECT_EQ(Get<int32_t>(p, "Width"), c.width) << c.name;
        EXPECT_EQ(Get<int32_t>(p, "Height"), c.height) << c.name;
        const auto handle = HBITMAP::FromValue(Get<uint32_t>(p, "Handle"));
        if (c.centre == 1)
            EXPECT_FALSE(handle) << c.name;
        else if (handle)
            EXPECT_EQ(PixelOf(handle, c.width / 2, c.height / 2), c.centre) << c.name;
        else
            ADD_FAILURE() << c.name << " has no picture";
    }
    // An empty picture is 0 x 0 and keeps it; a handle of 0 leaves it empty.
    SOMObject *p = New("StdPicture");
    Call(p, "_set_Width", A(p).Add(tk_long, 40));
    EXPECT_EQ(Get<int32_t>(p, "Width"), 0);
    Call(p, "createWithHandle", A(p).Add(tk_long, 0));
    EXPECT_EQ(Get<uint32_t>(p, "Handle"), 0u);
    EXPECT_EQ(Raised(), 0);
}

// LoadImage with no name empties the image at 1215 x 495 twips; a bitmap
// file sizes an unstretched image and is scaled to a stretched one; a file
// that is no picture raises 13019 and the picture stays.
TEST_F(ImageTest, LoadImageSizesTheControlOrThePicture) {
    const std::string red = Write(dir_, "red.bmp", BitmapFile(32, 20, 0xFF0000));
    SOMObject *img = New("ZorvaImage", "Img");
    ASSERT_TRUE(Load(img, red));
    EXPECT_EQ(Get<int32_t>(img, "Width"), 32 * 15);
    EXPECT_EQ(Get<int32_t>(img, "Height"), 20 * 15);
    SOMObject *picture = Get<SOMObject *>(img, "Picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Get<int16_t>(picture, "Type"), 0);
    EXPECT_STREQ(Call<const char *>(img, "getFileName", A(img)), red.c_str());

    EXPECT_FALSE(Load(img, Write(dir_, "text.txt", Bytes(100, 'x'))));
    EXPECT_EQ(Raised(), 13019);
    EXPECT_EQ(Get<int32_t>(Get<SOMObject *>(img, "Picture"), "Width"), 32);
    EXPECT_STREQ(Call<const char *>(img, "getFileName", A(img)), red.c_str());

    ASSERT_TRUE(Load(img, ""));
    EXPECT_EQ(Get<SOMObject *>(img, "Picture"), nullptr);
    EXPECT_EQ(Get<int32_t>(img, "Width"), 1215);
    EXPECT_EQ(Get<int32_t>(img, "Height"), 495);
    EXPECT_STREQ(Call<const char *>(img, "getFileName", A(img)), "");

    SOMObject *stretched = New("ZorvaImage", "Big");
    Call(stretched, "_set_Stretch", A(stretched).Add(tk_boolean, uint8_t{1}));
    Call(stretched, "Move", A(stretched).Add(tk_long, 0).Add(tk_long, 0).Add(tk_long, 900).Add(tk_long, 600));
    ASSERT_TRUE(Load(stretched, red));
    EXPECT_EQ(Get<int32_t>(stretched, "Width"), 900);
    EXPECT_EQ(Get<int32_t>(Get<SOMObject *>(stretched, "Picture"), "Width"), 60);
    EXPECT_EQ(Get<int32_t>(Get<SOMObject *>(stretched, "Picture"), "Height"), 40);
}

// Once its window shows a picture an unstretched image keeps the picture's
// size (a Move that would change it moves nothing); stretched, it follows.
TEST_F(ImageTest, AnUnstretchedImageKeepsItsPicturesSize) {
    SOMObject *img = Placed(40, 40);
    // Before its window exists an unstretched image ignores sizes: the
    // Move that placed it did nothing.
    EXPECT_EQ(Get<int32_t>(img, "Left"), 0);
    Show();
    EXPECT_EQ(SetLong(img, "Width", 50 * 15), 0);
    EXPECT_EQ(Get<int32_t>(img, "Width"), 50 * 15); // no picture yet
    ASSERT_TRUE(Load(img, Write(dir_, "red.bmp", BitmapFile(32, 20, 0xFF0000))));
    RECT r{};
    GetClientRect(Window(img), &r);
    EXPECT_EQ(r.right, 32);
    EXPECT_EQ(r.bottom, 20);
    SetLong(img, "Width", 1500);
    SetLong(img, "Height", 1500);
    Call(img, "Move", A(img).Add(tk_long, 600).Add(tk_long, 600).Add(tk_long, 900).Add(tk_long, 900));
    EXPECT_EQ(Get<int32_t>(img, "Width"), 32 * 15);
    EXPECT_EQ(Get<int32_t>(img, "Height"), 20 * 15);
    EXPECT_EQ(Get<int32_t>(img, "Left"), 0);
    // A Move that keeps the size moves.
    Call(img, "Move", A(img).Add(tk_long, 300).Add(tk_long, 300).Add(tk_long, -1).Add(tk_long, -1));
    EXPECT_EQ(Get<int32_t>(img, "Left"), 300);
    Call(img, "_set_Stretch", A(img).Add(tk_boolean, uint8_t{1}));
    Call(img, "Move", A(img).Add(tk_long, 300).Add(tk_long, 300).Add(tk_long, 900).Add(tk_long, 600));
    testkit::PumpUntilIdle();
    EXPECT_EQ(Get<int32_t>(img, "Width"), 900);
    GetClientRect(Window(img), &r);
    EXPECT_EQ(r.right, 60);
    EXPECT_EQ(r.bottom, 40);
    // Back to unstretched: the control takes the picture's size again.
    Call(img, "_set_Stretch", A(img).Add(tk_boolean, uint8_t{0}));
    EXPECT_EQ(Get<int32_t>(img, "Width"), 32 * 15);
}

// A 100 x 50 picture in an 80 x 80 window: its top-left 80 x 50 pixels at
// the window's top-left, the background below. (An 80 x 80 picture sizes
// the window; the script then widens the picture itself.)
TEST_F(ImageTest, TheWindowDrawsWhatFitsOfAnUnstretchedPicture) {
    Bytes file = BitmapFile(80, 80, 0x0000FF);
    // Columns 64 and on are green: widened to 100 they start at 80, past
    // the window's edge.
    for (uint32_t y = 0; y < 80; ++y)
        for (uint32_t x = 64; x < 80; ++x) {
            file[54 + y * 240 + x * 3] = 0;
            file[54 + y * 240 + x * 3 + 1] = 0xFF;
        }
    SOMObject *img = Placed(80, 80);
    SetLong(img, "BackColor", 0xFFFFFF);
    Show();
    ASSERT_TRUE(Load(img, Write(dir_, "square.bmp", file)));
    SOMObject *picture = Get<SOMObject *>(img, "Picture");
    Call(picture, "_set_Width", A(picture).Add(tk_long, 100));
    Call(picture, "_set_Height", A(picture).Add(tk_long, 50));
    InvalidateRect(Window(img), nullptr, TRUE);
    testkit::PumpUntilIdle();
    RECT r{};
    GetClientRect(Window(img), &r);
    ASSERT_EQ(r.right, 80);
    ASSERT_EQ(r.bottom, 80);
    HDC dc = GetDC(Window(img));
    int blue = 0, white = 0, other = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            const bool picture_part = y < 50;
            if (picture_part && c == 0xFF0000)
                ++blue;
            else if (!picture_part && c == 0xFFFFFF)
                ++white;
            else
                ++other;
        }
    ReleaseDC(Window(img), dc);
    EXPECT_EQ(blue, 80 * 50);
    EXPECT_EQ(white, 80 * 30);
    EXPECT_EQ(other, 0);
}

// The record: the file name (its first 255 bytes), Stretch, the picture
// header, then the picture as a bitmap file, or a size of 0 and FF
// without one; a version-2 record sets the carried flag, which a version-3
// save writes.
TEST_F(ImageTest, TheRecordCarriesThePicture) {
    SOMObject *img = New("ZorvaImage", "Img");
    const Bytes plain = StreamBytes(Saved(img));
    ASSERT_GE(plain.size(), 1 + 1 + 21 + 4 + 1u);
    const uint8_t *tail = plain.data() + plain.size() - (1 + 1 + 21 + 4 + 1);
    EXPECT_EQ(tail[0], 0);
    EXPECT_EQ(tail[1], 0);
    EXPECT_EQ(tail[2], 0);
    EXPECT_EQ(tail[3], 0x04);
    EXPECT_EQ(tail[19], 0x6C);
    EXPECT_EQ(tail[20], 0x74);
    EXPECT_EQ(kst::LoadLE32(tail + 23), 0u);
    EXPECT_EQ(tail[27], 0xFF);
    SOMObject *empty = New("ZorvaImage");
    EXPECT_EQ(Call(empty, "Load", A(empty).Add(tk_objref, Saved(img)->somHandle())), 1);
    EXPECT_EQ(Get<SOMObject *>(empty, "Picture"), nullptr);

    const std::string long_name = Write(dir_, (std::string(240, 'n') + ".bmp").c_str(), BitmapFile(4, 3, 0x123456));
    ASSERT_GT(long_name.size(), 255u);
    ASSERT_TRUE(Load(img, long_name));
    Call(img, "setVersion", A(img).Add(tk_long, 2));
    SOMObject *again = New("ZorvaImage");
    ASSERT_EQ(Call(again, "Load", A(again).Add(tk_objref, Saved(img)->somHandle())), 1);
    SOMObject *picture = Get<SOMObject *>(again, "Picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Get<int32_t>(picture, "Width"), 4);
    EXPECT_EQ(PixelOf(HBITMAP::FromValue(Get<uint32_t>(picture, "Handle")), 3, 2), 0x123456u);
    EXPECT_EQ(Get<int32_t>(again, "Width"), 60);
    EXPECT_STREQ(Call<const char *>(again, "getFileName", A(again)), long_name.substr(0, 255).c_str());
    Call(again, "setVersion", A(again).Add(tk_long, 3));
    const Bytes v3 = StreamBytes(Saved(again));
    EXPECT_EQ(v3.back(), 1); // the flag a version-2 record set
    EXPECT_EQ(kst::LoadLE16(v3.data() + v3.size() - 3), 0);
    SOMObject *third = New("ZorvaImage");
    ASSERT_EQ(Call(third, "Load", A(third).Add(tk_objref, StreamOf(v3)->somHandle())), 1);
    EXPECT_EQ(Get<int32_t>(Get<SOMObject *>(third, "Picture"), "Height"), 3);

    // A picture that is neither bitmap nor metafile is skipped.
    Bytes junk = plain;
    junk.back() = 0x42;
    junk.insert(junk.end(), 30, 0x11);
    SOMObject *fourth = New("ZorvaImage");
    EXPECT_EQ(Call(fourth, "Load", A(fourth).Add(tk_objref, StreamOf(junk)->somHandle())), 1);
    EXPECT_EQ(Get<SOMObject *>(fourth, "Picture"), nullptr);
}

// The palette: Picture reads the file name last loaded and sets it by
// loading; Stretch as a number.
TEST_F(ImageTest, PaletteAnswersPictureAndStretch) {
    SOMObject *img = New("ZorvaImage", "Img");
    const std::string red = Write(dir_, "red.bmp", BitmapFile(8, 8, 0xFF0000));
    std::vector<char> name(red.begin(), red.end());
    name.push_back('\0');
    PaletteValue set(20047, 0, name.data());
    EXPECT_TRUE(Call<uint8_t>(img, "OnSetProperty", A(img).Add(tk_pointer, static_cast<void *>(&set))));
    EXPECT_EQ(Get<int32_t>(img, "Width"), 8 * 15);
    PaletteValue ask(20047);
    EXPECT_TRUE(Call<uint8_t>(img, "OnGetProperty", A(img).Add(tk_pointer, static_cast<void *>(&ask))));
    EXPECT_EQ(ask.length, red.size() + 1);
    std::vector<char> buffer(ask.length);
    PaletteValue get(20047, 0, buffer.data());
    Call<uint8_t>(img, "OnGetProperty", A(img).Add(tk_pointer, static_cast<void *>(&get)));
    EXPECT_STREQ(buffer.data(), red.c_str());
    PaletteValue stretch(20048, 1);
    Call<uint8_t>(img, "OnSetProperty", A(img).Add(tk_pointer, static_cast<void *>(&stretch)));
    EXPECT_TRUE(Get<uint8_t>(img, "Stretch"));
    PaletteValue read(20048, 7);
    Call<uint8_t>(img, "OnGetProperty", A(img).Add(tk_pointer, static_cast<void *>(&read)));
    EXPECT_EQ(read.value, 1);

    // Command 20072: the picture file dialog, titled by text 2011, loads
    // the file chosen.
    const std::string blue = Write(dir_, "blue.bmp", BitmapFile(6, 5, 0x0000FF));
    std::string title;
    testkit::Respond("choose the blue picture", [&] {
        char t[64] = {};
        GetWindowTextA(testkit::ActiveDialog(), t, sizeof t);
        title = t;
        testkit::ChooseFile(blue);
    });
    PaletteValue command(20072);
    EXPECT_TRUE(Call<uint8_t>(img, "OnSetProperty", A(img).Add(tk_pointer, static_cast<void *>(&command))));
    EXPECT_EQ(title, "Select a Picture");
    EXPECT_STREQ(Call<const char *>(img, "getFileName", A(img)), blue.c_str());
    SOMObject *picture = Get<SOMObject *>(img, "Picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(PixelOf(HBITMAP::FromValue(Get<uint32_t>(picture, "Handle")), 1, 1), 0x0000FFu);
    EXPECT_EQ(Get<int32_t>(picture, "Width"), 8); // stretched to the control
}

// Picture hands a picture's bitmap over (a copy the image owns); a picture
// draws itself from twips and saves itself as a bitmap file; drawing an
// empty one is 500.
TEST_F(ImageTest, PicturesHandOverDrawAndSave) {
    SOMObject *icon = New("StdPicture");
    Call(icon, "createWithFileName", A(icon).Add(tk_string, Write(dir_, "a.ico", IconFile()).c_str()));
    SOMObject *img = Placed(10, 10);
    Show();
    Call(img, "_set_Picture", A(img).Add(tk_objref, icon->somHandle()));
    SOMObject *held = Get<SOMObject *>(img, "Picture");
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, icon);
    EXPECT_NE(Get<uint32_t>(held, "Handle"), Get<uint32_t>(icon, "Handle"));
    EXPECT_EQ(Get<int32_t>(img, "Width"), 32 * 15); // unstretched: the picture's size
    SOMObject *red = New("StdPicture");
    Call(red, "createWithFileName", A(red).Add(tk_string, Write(dir_, "r", BitmapFile(5, 5, 0xFF0000)).c_str()));
    Call(img, "_set_Picture", A(img).Add(tk_objref, red->somHandle()));
    EXPECT_EQ(Get<SOMObject *>(img, "Picture"), held); // the same object takes the new bitmap
    EXPECT_EQ(Get<int32_t>(held, "Width"), 5);

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(20, 20, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    const uint32_t dc_value = dc.Value();
    Call(red, "Render",
         A(red)
             .Add(tk_long, dc_value)
             .Add(tk_long, 75)
             .Add(tk_long, 75)
             .Add(tk_long, 150)
             .Add(tk_long, 150)
             .Add(tk_long, 0)
             .Add(tk_long, 0)
             .Add(tk_long, 75)
             .Add(tk_long, 75));
    EXPECT_EQ(Raised(), 0);
    SelectObject(dc, old);
    EXPECT_EQ(PixelOf(target, 10, 10), 0xFF0000u);
    EXPECT_EQ(PixelOf(target, 2, 2), 0u);
    EXPECT_EQ(PixelOf(target, 16, 16), 0u);
    DeleteObject(target);
    DeleteDC(dc);
    SOMObject *empty = New("StdPicture");
    Call(empty, "Render",
         A(empty)
             .Add(tk_long, 0)
             .Add(tk_long, 0)
             .Add(tk_long, 0)
             .Add(tk_long, 15)
             .Add(tk_long, 15)
             .Add(tk_long, 0)
             .Add(tk_long, 0)
             .Add(tk_long, 15)
             .Add(tk_long, 15));
    EXPECT_EQ(Raised(), 500);

    const std::string saved = dir_ + "/saved.bmp";
    Call(red, "saveToFile", A(red).Add(tk_string, saved.c_str()));
    MemoryBlock block;
    uint32_t bits = 0;
    ASSERT_EQ(zorva::readBitmapFile(saved.c_str(), block, &bits), 1);
    HBITMAP back = zorva::bitmapFromDib(block, bits);
    ASSERT_TRUE(back);
    EXPECT_EQ(PixelOf(back, 4, 4), 0xFF0000u);
    DeleteObject(back);
}

// Every stock kind of this library has its class icon.
TEST_F(ImageTest, StockKindsHaveClassIcons) {
    for (const char *kind :
         {"ZorvaFrame", "ZorvaImage", "ZorvaTextBox", "ZorvaSpinButton", "ZorvaProgressBar", "ZorvaSlider"}) {
        SOMClass *k = ClassOf(kind);
        EXPECT_NE(Call<HCURSOR>(k, "clsIcon", Args(k, ev_)), HCURSOR()) << kind;
    }
    char text[64] = {};
    EXPECT_GT(LoadStringA(LoadExtension().language_module(), 2011, text, sizeof text), 0);
    EXPECT_GT(LoadStringA(LoadExtension().language_module(), 2000, text, sizeof text), 0);
}

} // namespace image_test
} // namespace controls_test
