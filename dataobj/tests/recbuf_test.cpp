// Record buffers: sizes, storing and removing values, comparisons by type,
// copies between record-ID sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/byteio.h"
#include "zvsqry01/xapi.h"

namespace {

FieldDescriptor Field(uint32_t type, int32_t width, int32_t slot, int32_t decimals = 0) {
    FieldDescriptor d{};
    d.type = type;
    d.width = width;
    d.decimals = decimals;
    d.fieldIndex = slot;
    return d;
}

uint32_t Used(const std::vector<uint8_t> &b) { return kst::LoadLE32(b.data()); }
uint32_t Offset(const std::vector<uint8_t> &b, int slot) { return kst::LoadLE32(b.data() + 8 + 4 * slot); }
std::string TextAt(const std::vector<uint8_t> &b, const FieldDescriptor &f) {
    const void *p = DataBuffGetValuePtr(&f, b.data());
    return p ? std::string(static_cast<const char *>(p)) : std::string("<none>");
}

TEST(RecordBuffer, FieldSizesByType) {
    struct Case {
        uint32_t type;
        int32_t width;
        uint32_t size;
    } cases[] = {
        {kFieldNumber, 10, 8}, {kFieldText, 20, 21}, {kFieldDate, 0, 4},       {kFieldTime, 0, 4}, {kFieldMemo, 10, 4},
        {kFieldBool, 1, 2},    {kFieldMemo2, 0, 4},  {kFieldVariable, 37, 37}, {7, 5, 0},          {200, 5, 0}};
    for (const Case &c : cases) {
        FieldDescriptor f = Field(c.type, c.width, 0);
        EXPECT_EQ(XFieldSize(&f), c.size) << "type " << c.type;
    }
    FieldDescriptor fields[3] = {Field(kFieldNumber, 0, 0), Field(kFieldText, 9, 1), Field(kFieldBool, 1, 2)};
    TableHandle t{};
    t.fieldCount = 3;
    t.fields = fields;
    t.recordIdSize = 4;
    EXPECT_EQ(DataBuffRecSize(&t), 4 * 3 + 4 + 9 + 8 + 10 + 2u);
}

TEST(RecordBuffer, InitGivesHeaderOnly) {
    std::vector<uint8_t> b(64, 0xAA);
    EXPECT_EQ(DataBuffInit(3, 4, b.data()), 3);
    EXPECT_EQ(Used(b), 25u);
    EXPECT_EQ(kst::LoadLE16(b.data() + 4), 0);
    EXPECT_EQ(kst::LoadLE16(b.data() + 6), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Offset(b, i), 0u);
    EXPECT_EQ(b[24], 0);    // last byte of the record-ID area
    EXPECT_EQ(b[25], 0xAA); // nothing beyond the header touched
}

// One scenario per row: the texts stored into slots 0, 1, 2 in order
// (nullptr = remove), and the expected contents and used size afterwards.
TEST(RecordBuffer, StoreShrinkMoveAndRemove) {
    FieldDescriptor f[3] = {Field(kFieldText, 40, 0), Field(kFieldText, 40, 1), Field(kFieldText, 40, 2)};
    std::vector<uint8_t> b(256, 0);
    DataBuffInit(3, 4, b.data());

    // A 10-character text into an empty slot is appended at the old used size.
    ASSERT_EQ(DataBuffSetValue(&f[0], b.data(), 256, "abcdefghij"), 0u);
    EXPECT_EQ(Offset(b, 0), 25u);
    EXPECT_EQ(Used(b), 36u);
    ASSERT_EQ(DataBuffSetValue(&f[1], b.data(), 256, "second"), 0u);
    EXPECT_EQ(Offset(b, 1), 36u);

    // Shrinking in place: 4 characters, the later value moves down by 6.
    ASSERT_EQ(DataBuffSetValue(&f[0], b.data(), 256, "wxyz"), 0u);
    EXPECT_EQ(Offset(b, 0), 25u);
    EXPECT_EQ(Offset(b, 1), 30u);
    EXPECT_EQ(Used(b), 37u);
    EXPECT_EQ(TextAt(b, f[0]), "wxyz");
    EXPECT_EQ(TextAt(b, f[1]), "second");

    // Growing moves the value to the end; the others close the gap.
    ASSERT_EQ(DataBuffSetValue(&f[0], b.data(), 256, "a longer text"), 0u);
    EXPECT_EQ(Offset(b, 1), 25u);
    EXPECT_EQ(Offset(b, 0), 32u);
    EXPECT_EQ(Used(b), 46u);
    EXPECT_EQ(TextAt(b, f[0]), "a longer text");
    EXPECT_EQ(TextAt(b, f[1]), "second");

    // Equal size overwrites in place.
    ASSERT_EQ(DataBuffSetValue(&f[1], b.data(), 256, "SECOND"), 0u);
    EXPECT_EQ(Offset(b, 1), 25u);
    EXPECT_EQ(TextAt(b, f[1]), "SECOND");

    // Removing zeroes the offset and closes the gap.
    ASSERT_EQ(DataBuffSetValue(&f[1], b.data(), 256, nullptr), 0u);
    EXPECT_EQ(Offset(b, 1), 0u);
    EXPECT_EQ(Offset(b, 0), 25u);
    EXPECT_EQ(Used(b), 39u);
    EXPECT_EQ(TextAt(b, f[0]), "a longer text");
    EXPECT_EQ(DataBuffGetValuePtr(&f[1], b.data()), nullptr);

    // Removing an absent value changes nothing.
    std::vector<uint8_t> before = b;
    EXPECT_EQ(DataBuffSetValue(&f[2], b.data(), 256, nullptr), 0u);
    EXPECT_EQ(b, before);
}

TEST(RecordBuffer, StoreThatDoesNotFitReportsExactNeed) {
    FieldDescriptor num = Field(kFieldNumber, 0, 0);
    FieldDescriptor txt = Field(kFieldText, 40, 1);
    std::vector<uint8_t> b(64, 0);
    DataBuffInit(2, 0, b.data()); // header 17
    double one = 1.0;
    ASSERT_EQ(DataBuffSetValue(&num, b.data(), 25, &one), 0u);
    std::vector<uint8_t> before = b;
    // "hello" needs 6 bytes: 31 in all; a capacity of 30 is one short.
    EXPECT_EQ(DataBuffSetValue(&txt, b.data(), 30, "hello"), 31u);
    EXPECT_EQ(b, before);
    EXPECT_EQ(DataBuffSetValue(&txt, b.data(), 31, "hello"), 0u);
    EXPECT_EQ(Used(b), 31u);
}

TEST(RecordBuffer, ValueSizes) {
    FieldDescriptor txt = Field(kFieldText, 40, 0), num = Field(kFieldNumber, 0, 0), var = Field(kFieldVariable, 12, 0);
    EXPECT_EQ(DataBuffValueSz(&txt, nullptr), 0u);
    EXPECT_EQ(DataBuffValueSz(&txt, "abc"), 4u);
    double d = 0;
    EXPECT_EQ(DataBuffValueSz(&num, &d), 8u);
    EXPECT_EQ(DataBuffValueSz(&var, "x"), 12u);
}

TEST(RecordBuffer, CompareValuesByType) {
    struct Case {
        uint32_t type;
        std::vector<uint8_t> a, b; // empty = absent
        int32_t flag;
        int expected; // sign
    };
    auto dbl = [](double v) {
        std::vector<uint8_t> x(8);
        kst::StoreLEDouble(x.data(), v);
        return x;
    };
    auto u32 = [](uint32_t v) {
        std::vector<uint8_t> x(4);
        kst::StoreLE32(x.data(), v);
        return x;
    };
    auto u16 = [](uint16_t v) {
        std::vector<uint8_t> x(2);
        kst::StoreLE16(x.data(), v);
        return x;
    };
    auto txt = [](const std::string &s) { return std::vector<uint8_t>(s.c_str(), s.c_str() + s.size() + 1); };
    const Case cases[] = {
        {kFieldNumber, {}, {}, 0, 0},
        {kFieldNumber, {}, dbl(1), 0, -1},
        {kFieldNumber, dbl(1), {}, 0, 1},
        {kFieldNumber, dbl(1.00000000000001), dbl(1.0), 0, 0},
        {kFieldNumber, dbl(1.0000000000002), dbl(1.0), 0, 1},
        {kFieldNumber, dbl(-5), dbl(3), 0, -1},
        {kFieldText, txt("abc"), txt("ABC"), 0, 0},
        {kFieldText, txt("abc"), txt("ABC"), 1, 1},
        {kFieldText, txt("abc"), txt("abd"), 0, -1},
        {kFieldText, txt("ab"), txt("abc"), 1, -1},
        {kFieldText, txt("abc"), txt("ab"), 1, 1},
        {kFieldDate, u32(0x80000000u), u32(1), 0, 1}, // unsigned order
        {kFieldTime, u32(5), u32(5), 0, 0},
        {kFieldBool, u16(1), u16(0xFFFF), 0, 0},
        {kFieldBool, u16(0), u16(1), 0, -1},
        {kFieldBool, u16(2), u16(0), 0, 1},
        {kFieldMemo, u32(1), u32(2), 0, 0},
        {kFieldMemo2, u32(1), u32(2), 0, 0},
        {kFieldVariable, txt("a"), txt("b"), 0, 0},
    };
    for (const Case &c : cases) {
        FieldDescriptor f = Field(c.type, 10, 0);
        int r = DataBuffCmpValues(&f, c.a.empty() ? nullptr : c.a.data(), c.b.empty() ? nullptr : c.b.data(), c.flag);
        EXPECT_EQ((r > 0) - (r < 0), c.expected) << "type " << c.type << " flag " << c.flag;
    }
}

TEST(RecordBuffer, CaseSensitiveCompareTakesLongTexts) {
    FieldDescriptor f = Field(kFieldText, 0xFFFF, 0);
    std::string a(5000, 'x'), b(5000, 'x');
    a += "a";
    b += "b";
    EXPECT_LT(DataBuffCmpValues(&f, a.c_str(), b.c_str(), 1), 0);
    EXPECT_EQ(DataBuffCmpValues(&f, a.c_str(), a.c_str(), 1), 0);
}

TEST(RecordBuffer, CompareBuffersSkipsMemos) {
    FieldDescriptor fields[3] = {Field(kFieldMemo, 0, 0), Field(kFieldText, 10, 1), Field(kFieldNumber, 0, 2)};
    TableHandle t{};
    t.fieldCount = 3;
    t.fields = fields;
    std::vector<uint8_t> a(128), b(128);
    DataBuffInit(3, 0, a.data());
    DataBuffInit(3, 0, b.data());
    uint32_t m1 = 1, m2 = 2;
    DataBuffSetValue(&fields[0], a.data(), 128, &m1);
    DataBuffSetValue(&fields[0], b.data(), 128, &m2);
    DataBuffSetValue(&fields[1], a.data(), 128, "Same");
    DataBuffSetValue(&fields[1], b.data(), 128, "same");
    EXPECT_EQ(DataBuffCmpBuffs(&t, a.data(), b.data(), 0), 0);
    EXPECT_NE(DataBuffCmpBuffs(&t, a.data(), b.data(), 1), 0);
    double v = 2;
    DataBuffSetValue(&fields[2], a.data(), 128, &v);
    EXPECT_GT(DataBuffCmpBuffs(&t, a.data(), b.data(), 0), 0);
}

TEST(RecordBuffer, CopyBetweenRecordIdSizes) {
    FieldDescriptor f[2] = {Field(kFieldText, 10, 0), Field(kFieldText, 10, 1)};
    std::vector<uint8_t> src(128, 0);
    DataBuffInit(2, 4, src.data());              // header 21
    kst::StoreLE32(src.data() + 17, 0xDEADBEEF); // record ID
    kst::StoreLE16(src.data() + 4, 0x1234);      // spare word
    DataBuffSetValue(&f[1], src.data(), 128, "one");
    uint32_t used = Used(src);

    // Same or smaller ID size and room: a byte-for-byte copy.
    std::vector<uint8_t> same(128, 0xEE);
    EXPECT_EQ(DataBuffCopyBuff(4, src.data(), 4, 128, same.data()), 0u);
    EXPECT_TRUE(std::equal(src.begin(), src.begin() + used, same.begin()));

    // A larger ID size rebuilds: offsets +4, ID area zero, spare word kept.
    std::vector<uint8_t> big(128, 0xEE);
    EXPECT_EQ(DataBuffCopyBuff(4, src.data(), 8, used + 3, big.data()), used + 4);
    EXPECT_EQ(big[0], 0xEE);
    EXPECT_EQ(DataBuffCopyBuff(4, src.data(), 8, 128, big.data()), 0u);
    EXPECT_EQ(Used(big), used + 4);
    EXPECT_EQ(kst::LoadLE16(big.data() + 4), 0x1234);
    EXPECT_EQ(Offset(big, 0), 0u);
    EXPECT_EQ(Offset(big, 1), Offset(src, 1) + 4);
    for (int i = 16; i < 25; ++i)
        EXPECT_EQ(big[i], 0) << i;
    EXPECT_EQ(TextAt(big, f[1]), "one");

    // A zeroed destination (no header of its own yet) takes the rebuilt
    // copy as well: the slots are written under the copied header.
    std::vector<uint8_t> fresh(128, 0);
    EXPECT_EQ(DataBuffCopyBuff(4, src.data(), 8, 128, fresh.data()), 0u);
    EXPECT_EQ(Used(fresh), used + 4);
    EXPECT_EQ(Offset(fresh, 1), Offset(src, 1) + 4);
    EXPECT_EQ(TextAt(fresh, f[1]), "one");

    // Smaller ID size without room: rebuilt smaller.
    std::vector<uint8_t> small(128, 0xEE);
    EXPECT_EQ(DataBuffCopyBuff(4, src.data(), 2, used - 2, small.data()), 0u);
    EXPECT_EQ(Used(small), used - 2);
    EXPECT_EQ(TextAt(small, f[1]), "one");
}

// Damaged blocks (a value offset beyond the used size, a used size below the
// header) are handled without touching bytes outside the used area.
TEST(RecordBuffer, DamagedBlocksStayInBounds) {
    FieldDescriptor f = Field(kFieldText, 10, 0);
    std::vector<uint8_t> b(64, 0);
    DataBuffInit(1, 0, b.data());     // header 13
    kst::StoreLE32(b.data() + 8, 60); // offset far beyond the used size
    EXPECT_EQ(DataBuffSetValue(&f, b.data(), 64, "ok"), 0u);
    EXPECT_EQ(TextAt(b, f), "ok");
    EXPECT_EQ(Used(b), 16u);

    std::vector<uint8_t> src(64, 0), dst(64, 0xEE);
    DataBuffInit(2, 4, src.data());
    kst::StoreLE32(src.data(), 3); // used size below the header
    EXPECT_EQ(DataBuffCopyBuff(4, src.data(), 8, 64, dst.data()), 0u);
    EXPECT_EQ(Used(dst), 25u);
    EXPECT_EQ(Offset(dst, 0), 0u);
}

} // namespace
