// BITMAP statements: the named file, found beside the script or in an
// include directory, stored without its 14-byte file header; bad files and
// missing files are errors naming the line.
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

} // namespace
