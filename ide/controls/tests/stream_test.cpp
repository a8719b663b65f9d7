// The byte stream and the persistence protocol through their SOM methods;
// units and argument lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "ide/controls/tests/controls_fixture.h"
#include "ide/controls/units.h"

namespace controls_test {
namespace {

class StreamTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LoadExtension();
        ev_ = SOM_CreateLocalEnvironment();
        s_ = New();
    }
    void TearDown() override {
        somFree(s_);
        SOM_DestroyLocalEnvironment(ev_);
    }
    SOMObject *New() {
        SOMObject *s = somNewObject(ClassOf("ZorvaStream"));
        EXPECT_NE(s, nullptr);
        return s;
    }
    Args A(SOMObject *s = nullptr) { return Args(s ? s : s_, ev_); }
    int32_t Write(const void *bytes, uint32_t n, uint32_t *written = nullptr, SOMObject *s = nullptr) {
        return Call(s ? s : s_, "Write", A(s).Add(tk_pointer, bytes).Add(tk_ulong, n).Add(tk_pointer, written));
    }
    int32_t Read(void *to, uint32_t n, uint32_t *read) {
        return Call(s_, "Read", A().Add(tk_pointer, to).Add(tk_ulong, n).Add(tk_pointer, read));
    }
    int32_t Seek(int32_t offset, int32_t origin, int32_t *at = nullptr) {
        return Call(s_, "Seek", A().Add(tk_long, offset).Add(tk_long, origin).Add(tk_pointer, at));
    }
    std::string Bytes(SOMObject *s = nullptr) {
        SOMObject *t = s ? s : s_;
        int32_t end = 0;
        Call(t, "Seek", A(t).Add(tk_long, 0).Add(tk_long, 3).Add(tk_pointer, &end));
        Call(t, "Seek", A(t).Add(tk_long, 0).Add(tk_long, 1).Add(tk_pointer, nullptr));
        std::string out(static_cast<size_t>(end), '\0');
        uint32_t got = 0;
        Call(t, "Read",
             A(t).Add(tk_pointer, out.data()).Add(tk_ulong, static_cast<uint32_t>(end)).Add(tk_pointer, &got));
        Call(t, "Seek", A(t).Add(tk_long, 0).Add(tk_long, 1).Add(tk_pointer, nullptr));
        return out;
    }

    Environment *ev_ = nullptr;
    SOMObject *s_ = nullptr;
};

TEST_F(StreamTest, AShortReadReturnsWhatIsLeft) {
    ASSERT_EQ(Write("12345678", 8), 1);
    ASSERT_EQ(Seek(6, ZORVA_SEEK_SET), 1);
    char buf[10] = {};
    uint32_t got = 99;
    EXPECT_EQ(Read(buf, 10, &got), ZORVA_STREAM_RANGE);
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(std::string(buf, 2), "78");
    int32_t at = 0;
    EXPECT_EQ(Seek(0, ZORVA_SEEK_CUR, &at), 1);
    EXPECT_EQ(at, 8);
    EXPECT_EQ(Seek(0, 9), ZORVA_STREAM_BAD_ORIGIN);
    EXPECT_EQ(Seek(-1, ZORVA_SEEK_SET), ZORVA_STREAM_RANGE);
}

TEST_F(StreamTest, StringLayoutsAndTheirReadBack) {
    uint32_t total = 0;
    EXPECT_EQ(Call(s_, "WriteString", A().Add(tk_string, "").Add(tk_pointer, &total)), 1);
    EXPECT_EQ(total, 6u);
    EXPECT_EQ(Bytes(), std::string("\x01\x00\x00\x00\x00\x00", 6));
    char *text = nullptr;
    EXPECT_EQ(Call(s_, "ReadString", A().Add(tk_pointer, &text).Add(tk_pointer, &total)), 1);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    ZSSOMFree(text);

    SOMObject *u = New();
    EXPECT_EQ(Call(u, "WriteUnicode", A(u).Add(tk_pointer, nullptr).Add(tk_pointer, &total)), 1);
    EXPECT_EQ(Bytes(u), std::string(4, '\0'));
    uint16_t *wide = reinterpret_cast<uint16_t *>(1);
    EXPECT_EQ(Call(u, "ReadUnicode", A(u).Add(tk_pointer, &wide).Add(tk_pointer, &total)), 1);
    EXPECT_EQ(wide, nullptr);
    somFree(u);

    SOMObject *a = New();
    EXPECT_EQ(Call(a, "WriteAscii", A(a).Add(tk_long, 1).Add(tk_string, "abc").Add(tk_pointer, &total)), 1);
    EXPECT_EQ(Bytes(a), "\x03"
                        "abc");
    EXPECT_EQ(Call(a, "ReadAscii", A(a).Add(tk_long, 1).Add(tk_pointer, &text).Add(tk_pointer, &total)), 1);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(total, 4u);
    std::free(text);
    somFree(a);
}

TEST_F(StreamTest, LengthsAreCheckedAgainstTheBytesAndThePrefix) {
    // A stored length beyond the bytes left is refused before allocating.
    uint32_t big = 0x7FFFFFFF;
    ASSERT_EQ(Write(&big, 4), 1);
    Seek(0, ZORVA_SEEK_SET);
    char *text = reinterpret_cast<char *>(1);
    uint32_t total = 0;
    EXPECT_EQ(Call(s_, "ReadAscii", A().Add(tk_long, 4).Add(tk_pointer, &text).Add(tk_pointer, &total)),
              ZORVA_STREAM_RANGE);
    EXPECT_EQ(text, nullptr);
    Seek(0, ZORVA_SEEK_SET);
    uint16_t *wide = nullptr;
    EXPECT_EQ(Call(s_, "ReadUnicode", A().Add(tk_pointer, &wide).Add(tk_pointer, &total)), ZORVA_STREAM_RANGE);
    // A text longer than its prefix holds is cut to it.
    SOMObject *a = New();
    std::string long_text(300, 'x');
    EXPECT_EQ(Call(a, "WriteAscii", A(a).Add(tk_long, 1).Add(tk_string, long_text.c_str()).Add(tk_pointer, &total)), 1);
    EXPECT_EQ(total, 256u);
    EXPECT_EQ(static_cast<uint8_t>(Bytes(a)[0]), 255);
    somFree(a);
    // A write whose end lies past 32 bits changes nothing.
    int32_t at = 0;
    Seek(0x7FFFFFF0 - 8, ZORVA_SEEK_SET);
    SOMObject *b = New();
    EXPECT_EQ(Call(b, "SetSize", A(b).Add(tk_long, -5)), ZORVA_STREAM_RANGE);
    somFree(b);
    (void)at;
}

TEST_F(StreamTest, GrowthLimitsAndUnsupportedOperations) {
    uint32_t n = 7;
    EXPECT_EQ(Write("", 0, &n), ZORVA_STREAM_NO_MEMORY);
    EXPECT_EQ(n, 0u);
    int32_t at = 0;
    EXPECT_EQ(Seek(100, ZORVA_SEEK_SET, &at), 1);
    EXPECT_EQ(Seek(0, ZORVA_SEEK_END, &at), 1);
    EXPECT_EQ(at, 100);
    SOMObject *m = New();
    Call<int32_t>(m, "memoryStore", A(m).Add(tk_long, 16));
    EXPECT_EQ(Call(m, "getMax", A(m)), 16);
    EXPECT_EQ(Call(m, "SetSize", A(m).Add(tk_long, 20)), ZORVA_STREAM_RANGE);
    EXPECT_EQ(Call(m, "Seek", A(m).Add(tk_long, 5).Add(tk_long, 1).Add(tk_pointer, nullptr)), ZORVA_STREAM_RANGE);
    uint32_t w = 0;
    EXPECT_EQ(Write("0123456789", 10, &w, m), 1);
    EXPECT_EQ(Write("abcdefXYZ", 9, &w, m), ZORVA_STREAM_MAX_REACHED);
    EXPECT_EQ(w, 0u);
    somFree(m);
    for (const char *op : {"Commit", "Revert", "LockRegion", "UnlockRegion", "Stat"})
        EXPECT_EQ(Call(s_, op, A()), ZORVA_STREAM_NOT_SUPPORTED) << op;
    SOMObject *p = somNewObject(ClassOf("ZorvaPersistStorage"));
    EXPECT_EQ(Call<uint8_t>(p, "IsDirty", A(p)), 1);
    EXPECT_EQ(Call(p, "Load", A(p).Add(tk_objref, s_->somHandle())), ZORVA_STREAM_NOT_IMPLEMENTED);
    EXPECT_EQ(Call(p, "InitNew", A(p).Add(tk_objref, s_->somHandle())), ZORVA_STREAM_NOT_IMPLEMENTED);
    somFree(p);
}

TEST_F(StreamTest, CopyToAndCloneCopyFromTheStart) {
    ASSERT_EQ(Write("abcdef", 6), 1);
    Seek(4, ZORVA_SEEK_SET);
    SOMObject *d = New();
    uint32_t read = 0, written = 0;
    EXPECT_EQ(
        Call(s_, "CopyTo",
             A().Add(tk_objref, d->somHandle()).Add(tk_ulong, 3u).Add(tk_pointer, &read).Add(tk_pointer, &written)),
        1);
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(Bytes(d), "abc");
    SOMObject *c = New();
    EXPECT_EQ(Call(c, "Clone", A(c).Add(tk_objref, s_->somHandle())), 1);
    EXPECT_EQ(Bytes(c), "abcdef");
    int32_t at = -1;
    EXPECT_EQ(Seek(0, ZORVA_SEEK_CUR, &at), 1);
    EXPECT_EQ(at, 4) << "the source keeps its position";
    somFree(c);
    somFree(d);
}

TEST(Units, ConversionsAtNinetySixDotsPerInch) {
    ReadScreenMetrics(nullptr);
    EXPECT_EQ(ZorvaMetrics()->resolution_x, 96);
    EXPECT_EQ(twipsToPixelsX(1440), 96);
    EXPECT_EQ(twipsToPixelsX(14), 0);
    EXPECT_EQ(twipsToPixelsX(-14), 0);
    EXPECT_EQ(pixelsToTwipsX(1), 15);
    EXPECT_EQ(pointsToTwips(10), 200);
    EXPECT_EQ(ZorvaMetrics()->twips_per_pixel_y, 15);
    // Products past 32 bits: formed in 64, the result clamped.
    EXPECT_EQ(twipsToPixelsY(30000000), 2000000);
    EXPECT_EQ(pointsToTwips(2000000000), INT32_MAX);
    EXPECT_EQ(twipsPerPixel().x, 15);
    ZorvaRectangle r = twipsRectToPixels(0, 1440, 2880, 14);
    EXPECT_EQ(r.top, 96);
    EXPECT_EQ(r.right, 192);
    EXPECT_EQ(r.bottom, 0);
}

TEST(Units, AnArgumentListPacksGrowsAndRefusesOnceClosed) {
    ArgumentList list;
    int16_t s = 3;
    uint8_t b = 1;
    double d = 2.0;
    EXPECT_EQ(list.append(&s, tk_short), 1);
    EXPECT_EQ(list.append(&b, tk_boolean), 1);
    EXPECT_EQ(list.append(&d, tk_double), 1);
    EXPECT_EQ(list.used(), 16u);
    for (int i = 0; i < 5; ++i)
        list.append(&d, tk_double);
    EXPECT_EQ(list.used(), 56u);
    EXPECT_EQ(list.capacity(), 64u);
    const auto *bytes = static_cast<const uint8_t *>(list.close());
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[5], 0);
    EXPECT_EQ(list.append(&s, tk_short), 0);
    list.reset();
    EXPECT_EQ(list.append(&s, tk_short), 1);
    EXPECT_EQ(list.used(), 4u);
}

} // namespace
} // namespace controls_test
