#include "platform/base/byteio.h"

#include <gtest/gtest.h>

namespace {

TEST(ByteIO, WritesLittleEndianAndReadsBack) {
    std::vector<uint8_t> bytes;
    kst::ByteWriter w(&bytes);
    w.U8(0xAB);
    w.U16(0x1234);
    w.I32(-2);
    w.Double(1.5);
    const std::vector<uint8_t> want = {0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
    ASSERT_EQ(bytes, want);

    kst::ByteReader r(bytes.data(), bytes.size());
    uint8_t b;
    uint16_t h;
    int32_t i;
    double d;
    EXPECT_TRUE(r.U8(&b) && r.U16(&h) && r.I32(&i) && r.Double(&d));
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(h, 0x1234);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteIO, ShortReadFailsAndStaysFailed) {
    const uint8_t bytes[3] = {1, 2, 3};
    kst::ByteReader r(bytes, sizeof bytes);
    uint16_t h;
    uint32_t v = 99;
    ASSERT_TRUE(r.U16(&h));
    EXPECT_FALSE(r.U32(&v));
    EXPECT_EQ(v, 0u) << "a failed read leaves a defined value";
    uint8_t b = 7;
    EXPECT_FALSE(r.U8(&b)) << "one byte is left, but the reader stays failed";
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.pos(), 2u);
}

TEST(ByteIO, SeekAndViewStayInBounds) {
    const uint8_t bytes[4] = {1, 2, 3, 4};
    kst::ByteReader r(bytes, sizeof bytes);
    EXPECT_TRUE(r.Seek(4));
    EXPECT_EQ(r.View(1), nullptr);
    kst::ByteReader r2(bytes, sizeof bytes);
    EXPECT_FALSE(r2.Seek(5));
    kst::ByteReader r3(bytes, sizeof bytes);
    EXPECT_FALSE(r3.Skip(SIZE_MAX));
}

} // namespace
