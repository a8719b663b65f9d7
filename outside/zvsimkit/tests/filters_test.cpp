// The three image-filter modules loaded as the image manager loads them and
// entered by ordinal: their format lists, the test entries, the images'
// sizes and pixels (whole and from a row and column on), and refusals of
// damaged or oversized files before anything is read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "outside/zvsimkit/zvsimkit.h"
#include "platform/kernel/module.h"
#include "platform/res/resource.h"
#include "platform/testkit/testkit.h"

using namespace zvsim;

namespace {

std::vector<uint8_t> ReadData(const std::string &name) {
    std::ifstream in(std::string(ZVSIM_TEST_DATA) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Filter {
    HMODULE module = nullptr;
    template <class F> F Entry(int ordinal) const {
        return reinterpret_cast<F>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
    }
};

Filter Load(const char *module) {
    EXPECT_TRUE(testkit::CopyFromBuild(std::string(module) + ".so"));
    Filter f;
    f.module = LoadLibraryA((std::string(module) + ".dll").c_str());
    EXPECT_NE(f.module, nullptr) << module;
    return f;
}

// An image opened from bytes and read whole: 24-bit rows as B, G, R.
struct Decoded {
    int32_t status = 0;
    int32_t width = 0, height = 0, bits = 0;
    std::vector<uint8_t> header; // information header and colour table
    std::vector<uint8_t> rows;   // bottom-up, padded
    uint32_t stride = 0;
    const uint8_t *Pixel(int x, int y) const {
        return &rows[static_cast<size_t>(height - 1 - y) * stride + static_cast<size_t>(x) * bits / 8];
    }
};

// Reads rows [top, height) from byte column column of each row.
Decoded Decode(const Filter &f, const std::vector<uint8_t> &bytes, int32_t top = 0, int32_t column = 0) {
    Decoded d;
    MemoryImgStream memory;
    OpenMemoryStream(&memory, bytes.data(), bytes.size());
    intptr_t handle = 0;
    d.status = f.Entry<ImgOpenFn>(kOrdOpen)("picture", &handle, &memory.stream, 0, 0);
    if (d.status != kImgOk)
        return d;
    ImgInfo info{};
    d.status = f.Entry<ImgGetInfoFn>(kOrdGetInfo)(handle, &info);
    if (d.status == kImgOk) {
        auto *p = static_cast<const uint8_t *>(GlobalLock(info.header));
        d.header.assign(p, p + GlobalSize(info.header));
        GlobalUnlock(info.header);
        GlobalFree(info.header);
        d.width = info.width;
        d.height = info.height - top;
        d.bits = d.header[14];
        d.stride = DibStride(info.width, d.bits);
        d.rows.assign(static_cast<size_t>(d.stride) * d.height, 0xEE);
        EXPECT_EQ(f.Entry<ImgBeginReadFn>(kOrdBeginRead)(handle, &memory.stream), kImgOk);
        d.status = f.Entry<ImgSeekRowFn>(kOrdSeekRow)(handle, top);
        if (d.status == kImgOk)
            d.status = f.Entry<ImgReadRowsFn>(kOrdReadRows)(handle, d.rows.data(), d.height,
                                                            static_cast<int32_t>(d.stride), column, nullptr);
        f.Entry<ImgEndReadFn>(kOrdEndRead)(handle);
    }
    HGLOBAL name = nullptr;
    EXPECT_EQ(f.Entry<ImgSourceNameFn>(kOrdSourceName)(handle, &name), kImgOk);
    EXPECT_STREQ(static_cast<const char *>(GlobalLock(name)), "picture");
    GlobalUnlock(name);
    GlobalFree(name);
    f.Entry<ImgCloseFn>(kOrdClose)(handle);
    return d;
}

std::string ErrorText(const Filter &f) {
    char text[200] = {};
    f.Entry<ImgErrorTextFn>(kOrdErrorText)(text, sizeof text);
    return text;
}

TEST(ImageFilters, FormatListsDescriptionsAndEveryEntry) {
    struct Case {
        const char *module, *formats, *description;
    } cases[] = {{"zvsimbmp", "Windows Bitmap~*.BMP;*.DIB~", "Bitmap image filter"},
                 {"zvsimpng", "Portable Network Graphics~*.PNG~", "PNG image filter"},
                 {"zvsimjpg", "JPEG Image~*.JPG;*.JPE~", "JPEG image filter"}};
    for (const Case &c : cases) {
        Filter f = Load(c.module);
        char text[261] = {};
        EXPECT_GT(LoadStringA(f.module, kFormatListString, text, sizeof text), 0);
        EXPECT_STREQ(text, c.formats);
        EXPECT_STREQ(f.Entry<ImgDescriptionFn>(kOrdDescription)(), c.description);
        for (int ordinal : {3, 4, 5, 6, 7, 8, 9, 11, 13, 14, 15, 16, 19, 20, 21, 22})
            EXPECT_NE(f.Entry<void *>(ordinal), nullptr) << c.module << " " << ordinal;
    }
}

TEST(ImageFilters, TestEntriesAcceptOnlyTheirOwnFiles) {
    const char *modules[] = {"zvsimbmp", "zvsimpng", "zvsimjpg"};
    const char *files[] = {"pal8.bmp", "rgb.png", "halves.jpg"};
    for (int m = 0; m < 3; ++m) {
        Filter f = Load(modules[m]);
        for (int i = 0; i < 3; ++i) {
            std::vector<uint8_t> bytes = ReadData(files[i]);
            bytes.resize(std::max<size_t>(bytes.size(), kTestHeaderBytes));
            EXPECT_EQ(f.Entry<ImgTestFn>(kOrdTest)(bytes.data(), nullptr) != 0, m == i)
                << modules[m] << " " << files[i];
        }
    }
}

TEST(ImageFilters, ImagesReadWholeAndFromARowAndColumnOn) {
    struct Case {
        const char *module, *file;
        int32_t width, height, bits, top, column;
        int x, y;         // a pixel of the read rows (y from the first row read)
        uint8_t value[3]; // its bytes (B, G, R or the index)
        int tolerance;
    } cases[] = {
        {"zvsimbmp", "rgb24.bmp", 5, 3, 24, 0, 0, 0, 0, {0, 0, 255}, 0},
        {"zvsimbmp", "rgb24.bmp", 5, 3, 24, 0, 0, 4, 2, {16, 15, 14}, 0},
        {"zvsimbmp", "topdown.bmp", 5, 3, 24, 1, 3, 0, 0, {60, 50, 40}, 0},
        {"zvsimbmp", "pal8.bmp", 5, 3, 8, 1, 2, 0, 0, {252}, 0},
        {"zvsimbmp", "mono.bmp", 10, 2, 1, 0, 1, 0, 0, {0xC0}, 0},
        {"zvsimpng", "rgb.png", 5, 3, 24, 0, 0, 1, 0, {0, 255, 0}, 0},
        {"zvsimpng", "rgb.png", 5, 3, 24, 2, 3, 0, 0, {6, 5, 4}, 0},
        {"zvsimpng", "grey_interlaced.png", 5, 3, 24, 0, 0, 3, 2, {122, 122, 122}, 0},
        {"zvsimpng", "grey_interlaced.png", 5, 3, 24, 1, 0, 4, 0, {161, 161, 161}, 0},
        {"zvsimjpg", "halves.jpg", 16, 8, 24, 0, 0, 2, 3, {0, 0, 255}, 8},
        {"zvsimjpg", "halves.jpg", 16, 8, 24, 5, 36, 0, 0, {255, 0, 0}, 8},
        {"zvsimjpg", "grey.jpg", 16, 8, 24, 0, 0, 12, 7, {29, 29, 29}, 8},
    };
    for (const Case &c : cases) {
        Filter f = Load(c.module);
        Decoded d = Decode(f, ReadData(c.file), c.top, c.column);
        ASSERT_EQ(d.status, kImgOk) << c.file << ": " << ErrorText(f);
        EXPECT_EQ(d.width, c.width) << c.file;
        EXPECT_EQ(d.height, c.height - c.top) << c.file;
        EXPECT_EQ(d.bits, c.bits) << c.file;
        const uint8_t *p = &d.rows[static_cast<size_t>(d.height - 1 - c.y) * d.stride + c.x * c.bits / 8];
        for (int k = 0; k < (c.bits == 24 ? 3 : 1); ++k)
            EXPECT_LE(std::abs(p[k] - c.value[k]), c.tolerance) << c.file << " byte " << k;
    }
}

TEST(ImageFilters, BitmapColourTablesFollowTheHeader) {
    Filter f = Load("zvsimbmp");
    Decoded d = Decode(f, ReadData("pal8.bmp"));
    ASSERT_EQ(d.status, kImgOk);
    // No used-colour count at 8 bits: all 256 entries, entry 3 as stored.
    ASSERT_EQ(d.header.size(), 40u + 256 * 4);
    EXPECT_EQ(d.header[40 + 3 * 4 + 1], 252);
    EXPECT_EQ(d.header[40 + 3 * 4 + 2], 3);
    Decoded mono = Decode(f, ReadData("mono.bmp"));
    ASSERT_EQ(mono.status, kImgOk);
    EXPECT_EQ(mono.header.size(), 40u + 2 * 4);
    EXPECT_EQ(mono.Pixel(0, 0)[0], 0xAA); // 1 0 1 0 1 0 1 0
    EXPECT_EQ(mono.Pixel(8, 0)[0], 0xC0);
}

// Damaged files: refused at open with the filter's own text, never read.
TEST(ImageFilters, DamagedAndOversizedFilesAreRefusedAtOpen) {
    auto patch32 = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
        return b;
    };
    auto patchBE32 = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * (3 - i)));
        return b;
    };
    std::vector<uint8_t> bmp = ReadData("rgb24.bmp"), pal = ReadData("pal8.bmp"), png = ReadData("rgb.png"),
                         jpg = ReadData("halves.jpg");
    struct Case {
        const char *module, *what;
        std::vector<uint8_t> bytes;
        int32_t status;
    } cases[] = {
        {"zvsimbmp", "rows cut short", std::vector<uint8_t>(bmp.begin(), bmp.end() - 1), kImgBadFile},
        {"zvsimbmp", "10000 x 10000", patch32(patch32(bmp, 18, 10000), 22, 10000), kImgBadFile},
        {"zvsimbmp", "width out of range", patch32(bmp, 18, 0x7FFFFFFF), kImgBadFile},
        {"zvsimbmp", "300 colours at 8 bits", patch32(pal, 46, 300), kImgBadFile},
        {"zvsimbmp", "run-length compressed", patch32(pal, 30, 1), kImgBadFile},
        {"zvsimbmp", "header only", std::vector<uint8_t>(bmp.begin(), bmp.begin() + 20), kImgBadFile},
        {"zvsimpng", "70000 wide", patchBE32(png, 16, 70000), kImgBadFile},
        {"zvsimpng", "cut in its header", std::vector<uint8_t>(png.begin(), png.begin() + 20), kImgBadFile},
        {"zvsimjpg", "cut after its markers", std::vector<uint8_t>(jpg.begin(), jpg.begin() + 20), kImgBadFile},
    };
    for (const Case &c : cases) {
        Filter f = Load(c.module);
        MemoryImgStream memory;
        OpenMemoryStream(&memory, c.bytes.data(), c.bytes.size());
        intptr_t handle = 0;
        int32_t status = f.Entry<ImgOpenFn>(kOrdOpen)("x", &handle, &memory.stream, 0, 0);
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_FALSE(ErrorText(f).empty()) << c.what;
        if (status == kImgOk)
            f.Entry<ImgCloseFn>(kOrdClose)(handle);
    }
    // A PNG whose data ends early opens and fails when its rows are read.
    Filter f = Load("zvsimpng");
    Decoded d = Decode(f, std::vector<uint8_t>(png.begin(), png.begin() + 50));
    EXPECT_EQ(d.status, kImgBadFile);
}

} // namespace
