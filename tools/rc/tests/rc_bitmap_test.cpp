// BITMAP and CURSOR statements. BITMAP: the named file, found beside the script or in an
// include directory, stored without its 14-byte file header; bad files and
// missing files are errors naming the line. CURSOR: the first image of the
// cursor file behind its hot spot.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/res/resimage.h"
#include "platform/testkit/testkit.h"
#include "tools/rc/compiler.h"

namespace {

// A 2 by 1 BMP of 24 bits per pixel: file header, 40-byte info header, one
// padded row.
std::string SmallBmp() {
    std::string b = "BM";
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&b](uint16_t v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>(v >> 8);
    };
    u32(14 + 40 + 8);
    u32(0);
    u32(14 + 40);
    u32(40);
    u32(2);
    u32(1);
    u16(1);
    u16(24);
    for (int i = 0; i < 6; ++i)
        u32(0);
    b += std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);
    return b;
}

void Write(const std::string &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Bitmap(const rc::Result &r, uint16_t id) {
    kst::res::ResKey t, i;
    t.ordinal = 2;
    i.ordinal = id;
    kst::res::ResourceSpan span;
    if (kst::res::FindInImage(r.image.data(), r.image.size(), t, i, kst::res::kAnyLanguage, &span) != 0)
        return "<missing>";
    return std::string(reinterpret_cast<const char *>(r.image.data() + span.offset), span.size);
}

TEST(RcBitmap, EmbedsTheFileWithoutItsHeader) {
    std::string dir = testkit::TempDir();
    std::filesystem::create_directories(dir + "/inc");
    Write(dir + "/pic.bmp", SmallBmp());
    Write(dir + "/inc/other.bmp", SmallBmp());
    rc::Options opts;
    opts.include_dirs.push_back(dir + "/inc");
    rc::Result r = rc::CompileText("5 BITMAP \"pic.bmp\"\n7 BITMAP DISCARDABLE \"other.bmp\"\n", dir + "/a.rc", opts);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(SmallBmp().substr(14), Bitmap(r, 5));
    EXPECT_EQ(SmallBmp().substr(14), Bitmap(r, 7));
    // The files are inputs of the build step.
    EXPECT_NE(r.inputs.end(), std::find(r.inputs.begin(), r.inputs.end(), dir + "/pic.bmp"));
}

TEST(RcBitmap, BadOrMissingFilesAreErrors) {
    std::string dir = testkit::TempDir();
    Write(dir + "/text.bmp", "not a bitmap at all, just text");
    std::string truncated = SmallBmp().substr(0, 20);
    Write(dir + "/short.bmp", truncated);
    struct Case {
        const char *script;
        const char *message;
    };
    const Case cases[] = {
        {"\n1 BITMAP \"none.bmp\"\n", "a.rc:2: error: file \"none.bmp\" not found"},
        {"1 BITMAP \"text.bmp\"\n", "a.rc:1: error: \"text.bmp\" is not a BMP file"},
        {"1 BITMAP \"short.bmp\"\n", "a.rc:1: error: \"short.bmp\" is not a BMP file"},
        {"1 BITMAP 12\n", "a.rc:1: error: BITMAP needs a file name in quotes"},
    };
    for (const Case &c : cases) {
        rc::Result r = rc::CompileText(c.script, dir + "/a.rc", rc::Options{});
        EXPECT_FALSE(r.ok) << c.script;
        EXPECT_NE(std::string::npos, r.error.find(c.message)) << r.error;
    }
}

// A cursor file of one 1-bit 8 by 8 image with hot spot (3, 5): directory
// header, one entry, the image (info header, two colours, 8 colour rows and 8
// mask rows of 4 bytes).
std::string SmallCursor() {
    std::string image;
    auto put = [](std::string &s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(image, 40, 4);
    put(image, 8, 4);
    put(image, 16, 4);
    put(image, 1, 2);
    put(image, 1, 2);
    for (int i = 0; i < 6; ++i)
        put(image, 0, 4);
    put(image, 0, 4);
    put(image, 0xFFFFFF, 4);
    for (int row = 0; row < 16; ++row)
        put(image, row < 8 ? 0x55 : 0x0F, 4);
    std::string file;
    put(file, 0, 2);
    put(file, 2, 2);
    put(file, 1, 2);
    file += std::string("\x08\x08\x02\x00", 4);
    put(file, 3, 2);
    put(file, 5, 2);
    put(file, static_cast<uint32_t>(image.size()), 4);
    put(file, 22, 4);
    return file + image;
}

std::string Entry(const rc::Result &r, uint16_t type, uint16_t id) {
    kst::res::ResKey t, i;
    t.ordinal = type;
    i.ordinal = id;
    kst::res::ResourceSpan span;
    if (kst::res::FindInImage(r.image.data(), r.image.size(), t, i, kst::res::kAnyLanguage, &span) != 0)
        return "<missing>";
    return std::string(reinterpret_cast<const char *>(r.image.data() + span.offset), span.size);
}

TEST(RcCursor, StoresTheHotSpotAndTheFirstImage) {
    std::string dir = testkit::TempDir();
    Write(dir + "/arrow.cur", SmallCursor());
    rc::Result r =
        rc::CompileText("#define IDC_ARROW2 31\nIDC_ARROW2 CURSOR \"arrow.cur\"\n", dir + "/a.rc", rc::Options{});
    ASSERT_TRUE(r.ok) << r.error;
    std::string expected = std::string("\x03\x00\x05\x00", 4) + SmallCursor().substr(22);
    EXPECT_EQ(Entry(r, 1, 31), expected);
}

TEST(RcCursor, FilesThatAreNoCursorsAreErrors) {
    std::string dir = testkit::TempDir();
    Write(dir + "/pic.bmp", SmallBmp());
    std::string cut = SmallCursor();
    cut.resize(cut.size() - 1);
    Write(dir + "/cut.cur", cut);
    std::string icon = SmallCursor();
    icon[2] = 1; // an icon file
    Write(dir + "/icon.cur", icon);
    for (const char *name : {"pic.bmp", "cut.cur", "icon.cur"}) {
        rc::Result r = rc::CompileText(std::string("1 CURSOR \"") + name + "\"\n", dir + "/a.rc", rc::Options{});
        EXPECT_FALSE(r.ok) << name;
        EXPECT_NE(std::string::npos, r.error.find(std::string("\"") + name + "\" is not a cursor file")) << r.error;
    }
    rc::Result r = rc::CompileText("1 CURSOR 5\n", dir + "/a.rc", rc::Options{});
    EXPECT_NE(std::string::npos, r.error.find("CURSOR needs a file name in quotes")) << r.error;
}

} // namespace
