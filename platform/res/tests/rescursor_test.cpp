// Compiled cursors: one read from a resource module and decoded, and damaged
// cursor bytes refused without a read outside them.
#include "platform/res/rescursor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/kernel/module.h"
#include "platform/res/resource.h"
#include "platform/res/tests/data/restest_ids.h"
#include "platform/testkit/testkit.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kClear = 0;

std::vector<uint8_t> CursorBytes(HMODULE module, UINT id) {
    HRSRC r = FindResourceA(module, MAKEINTRESOURCEA(id), RT_CURSOR);
    if (!r)
        return {};
    const uint8_t *p = static_cast<const uint8_t *>(LockResource(LoadResource(module, r)));
    return p ? std::vector<uint8_t>(p, p + SizeofResource(module, r)) : std::vector<uint8_t>{};
}

class ResCursor : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("restesten.res"));
        module_ = LoadLibraryA("RESTESTEN.DLL");
        ASSERT_TRUE(module_);
        box_ = CursorBytes(module_, IDC_BOX);
        ASSERT_FALSE(box_.empty());
    }
    void TearDown() override { FreeLibrary(module_); }
    HMODULE module_{};
    std::vector<uint8_t> box_;
};

TEST_F(ResCursor, AModuleCursorDecodesWithItsHotSpotAndMask) {
    kst::res::CursorImage img;
    ASSERT_EQ(kst::res::DecodeCursor(box_.data(), box_.size(), &img), 0u);
    EXPECT_EQ(img.width, 32);
    EXPECT_EQ(img.height, 32);
    EXPECT_EQ(img.hot_x, 4);
    EXPECT_EQ(img.hot_y, 2);
    auto at = [&img](int x, int y) { return img.argb[static_cast<size_t>(y * img.width + x)]; };
    // Top row first: the white frame, the black square inside it, clear
    // beside and below.
    EXPECT_EQ(at(4, 0), kWhite);
    EXPECT_EQ(at(15, 15), kWhite);
    EXPECT_EQ(at(6, 2), kBlack);
    EXPECT_EQ(at(13, 13), kBlack);
    EXPECT_EQ(at(3, 0), kClear);
    EXPECT_EQ(at(16, 5), kClear);
    EXPECT_EQ(at(4, 16), kClear);

    kst::res::CursorImage plus;
    std::vector<uint8_t> bytes = CursorBytes(module_, IDC_PLUS);
    ASSERT_EQ(kst::res::DecodeCursor(bytes.data(), bytes.size(), &plus), 0u);
    EXPECT_EQ(plus.hot_x, 15);
    EXPECT_EQ(plus.argb[15 * 32 + 0], kBlack);
    EXPECT_EQ(plus.argb[0], kClear);
}

TEST_F(ResCursor, DamagedCursorsAreRefused) {
    // Offsets into the bytes: hot spot (0), then the information header.
    constexpr size_t kWidth = 8, kHeight = 12, kBits = 18, kCompression = 20;
    struct Case {
        const char *what;
        size_t offset; // where to write value (SIZE_MAX: cut the bytes to value)
        uint32_t value;
        int width; // bytes written: 2 or 4
    } cases[] = {
        {"cut inside the header", SIZE_MAX, 20, 0},
        {"cut inside the mask", SIZE_MAX, 300, 0},
        {"zero width", kWidth, 0, 4},
        {"huge width", kWidth, 0x40000000u, 4},
        {"negative width", kWidth, 0xFFFFFFF0u, 4},
        {"odd height", kHeight, 63, 4},
        {"top-down height", kHeight, 0xFFFFFFC0u, 4},
        {"sixteen bits", kBits, 16, 2},
        {"compressed", kCompression, 1, 4},
        {"hot spot outside", 0, 32, 2},
        {"header size", 4, 12, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> b = box_;
        if (c.offset == SIZE_MAX)
            b.resize(c.value);
        else if (c.width == 2)
            kst::StoreLE16(b.data() + c.offset, static_cast<uint16_t>(c.value));
        else
            kst::StoreLE32(b.data() + c.offset, c.value);
        // An exact copy, so that a read past the end is caught.
        std::vector<uint8_t> exact(b);
        kst::res::CursorImage img;
        img.width = 5;
        EXPECT_EQ(kst::res::DecodeCursor(exact.data(), exact.size(), &img), static_cast<uint32_t>(ERROR_INVALID_DATA));
        EXPECT_EQ(img.width, 0);
        EXPECT_TRUE(img.argb.empty());
    }
}

} // namespace
