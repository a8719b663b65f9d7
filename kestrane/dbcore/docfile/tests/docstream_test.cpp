// The document stream's records and values, and the typed archive.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "zvsqry01/services.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/docfile/typed_archive.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"

namespace {

struct StreamDeleter {
    void operator()(DocStream *ds) const { DocStreamFree(ds); }
};
using Stream = std::unique_ptr<DocStream, StreamDeleter>;

std::vector<uint8_t> Bytes(DocStream *ds) {
    EXPECT_EQ(DocStreamFinish(ds), 0);
    size_t size = 0;
    const uint8_t *p = DocStreamData(ds, &size);
    return std::vector<uint8_t>(p, p + size);
}

Stream Reader(const std::vector<uint8_t> &bytes) { return Stream(DocStreamOpenMemory(bytes.data(), bytes.size())); }

// A record by hand: header (total length, tag) then the body.
std::vector<uint8_t> Record(uint32_t total, uint16_t tag, const std::vector<uint8_t> &body) {
    std::vector<uint8_t> out;
    kst::ByteWriter w(&out);
    w.U32(total);
    w.U16(tag);
    w.Bytes(body.data(), body.size());
    return out;
}

TEST(DocStream, RecordsArePaddedAndSkipped) {
    Stream w(DocStreamCreateWriter());
    ASSERT_EQ(StreamBeginRecord(w.get(), 10, 5), 0);
    ASSERT_EQ(StreamWriteDword(w.get(), 0x11223344), 0);
    // Past the declared length: refused, nothing written.
    EXPECT_EQ(StreamWriteBytes(w.get(), "1234567", 7), kDocRecordExceeded);
    EXPECT_EQ(StreamRecordRemaining(w.get()), 6u);
    ASSERT_EQ(StreamBeginRecord(w.get(), 2, 7), 0); // pads the first record
    ASSERT_EQ(StreamWriteShort(w.get(), -2), 0);
    ASSERT_EQ(StreamBeginRecord(w.get(), 0, 9), 0);
    const std::vector<uint8_t> bytes = Bytes(w.get());
    ASSERT_EQ(bytes.size(), 16u + 8u + 6u);
    EXPECT_EQ(kst::LoadLE32(bytes.data()), 16u);
    EXPECT_EQ(bytes[15], 0); // padding

    Stream r = Reader(bytes);
    uint32_t length = 0;
    uint16_t tag = 0;
    ASSERT_EQ(StreamReadRecordHeader(r.get(), &length, &tag), 0);
    EXPECT_EQ(length, 10u);
    EXPECT_EQ(tag, 5);
    uint32_t d = 0;
    ASSERT_EQ(StreamReadDword(r.get(), &d), 0);
    EXPECT_EQ(d, 0x11223344u);
    // The rest of the first record is skipped by the next header.
    ASSERT_EQ(StreamReadRecordHeader(r.get(), &length, &tag), 0);
    EXPECT_EQ(tag, 7);
    int16_t s = 0;
    ASSERT_EQ(StreamReadShort(r.get(), &s), 0);
    EXPECT_EQ(s, -2);
    // Beyond the record: fails and leaves the place where it was.
    EXPECT_EQ(StreamReadShort(r.get(), &s), kDocRecordExceeded);
    ASSERT_EQ(StreamReadRecordHeader(r.get(), &length, &tag), 0);
    EXPECT_EQ(tag, 9);
    EXPECT_TRUE(StreamInRecord(r.get()));
    ASSERT_EQ(StreamReadRecordHeader(r.get(), &length, &tag), 0);
    EXPECT_FALSE(StreamInRecord(r.get()));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(tag, 0);
}

TEST(DocStream, DamagedHeadersFail) {
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        int32_t status;
    };
    const Case cases[] = {
        {"total below the header", Record(5, 1, {}), kDocFormatError},
        {"body longer than the stream", Record(100, 1, {1, 2, 3}), kDocShortRead},
        {"header cut short", {10, 0, 0}, kDocShortRead},
        {"total of 0xFFFFFFFF", Record(0xFFFFFFFFu, 1, {1}), kDocShortRead},
    };
    for (const Case &c : cases) {
        Stream r = Reader(c.bytes);
        uint32_t length = 0;
        uint16_t tag = 0;
        EXPECT_EQ(StreamReadRecordHeader(r.get(), &length, &tag), c.status) << c.what;
    }
}

TEST(DocStream, LengthsAreBoundedByTheRecord) {
    // Every counted value claims more bytes than its record holds: each read
    // fails with 3 and leaves the place unchanged, so a correct value after
    // the failed one still reads.
    std::vector<uint8_t> body;
    kst::ByteWriter w(&body);
    w.U16(0xFFFF);     // string / sub-block length
    w.U32(0x7FFFFFFF); // global block / value list length
    w.U16(3);
    w.Bytes("abc", 3);
    Stream r = Reader(Record(static_cast<uint32_t>(6 + body.size()), 1, body));
    uint32_t length = 0;
    uint16_t tag = 0;
    ASSERT_EQ(StreamReadRecordHeader(r.get(), &length, &tag), 0);
    char text[8];
    EXPECT_EQ(StreamReadString(r.get(), text, sizeof text), kDocRecordExceeded);
    std::string s;
    EXPECT_EQ(StreamReadText(r.get(), &s), kDocRecordExceeded);
    void *block = reinterpret_cast<void *>(1);
    uint32_t blockLength = 9;
    EXPECT_EQ(StreamReadSubBlock(r.get(), 0, 1, &block, &blockLength, 0), kDocRecordExceeded);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(blockLength, 0u);
    uint16_t skip = 0;
    ASSERT_EQ(StreamReadWord(r.get(), &skip), 0);
    HGLOBAL h{};
    EXPECT_EQ(StreamReadGlobalBlock(r.get(), GMEM_MOVEABLE, &h, &blockLength), kDocRecordExceeded);
    EXPECT_FALSE(h);
    uint8_t *items = nullptr;
    EXPECT_EQ(StreamReadValueList(r.get(), &items, &blockLength, 4, 0), kDocRecordExceeded);
    EXPECT_EQ(items, nullptr);
    uint32_t big = 0;
    ASSERT_EQ(StreamReadDword(r.get(), &big), 0);
    // The text after them is cut to the buffer and the rest skipped.
    char small[3];
    ASSERT_EQ(StreamReadString(r.get(), small, sizeof small), 0);
    EXPECT_STREQ(small, "ab");
    EXPECT_EQ(StreamRecordRemaining(r.get()), 0u);
}

TEST(DocStream, ValuesRoundTrip) {
    uint16_t heap = AllocSubSeg(0, 0);
    ASSERT_NE(heap, 0);
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, 5);
    std::memcpy(GlobalLock(g), "glob!", 5);
    GlobalUnlock(g);
    const uint32_t items[3] = {1, 2, 3};

    Stream w(DocStreamCreateWriter());
    const uint32_t body = StringStoredSize("text") + StringStoredSize(nullptr) + SubBlockStoredSize(3) +
                          SubBlockStoredSize(0) + GlobalBlockStoredSize(g, 0) + GlobalBlockStoredSize(HGLOBAL{}, 0) +
                          4 + sizeof items + 1 + 4 + 5;
    ASSERT_EQ(StreamBeginRecord(w.get(), body, 40), 0);
    ASSERT_EQ(StreamWriteString(w.get(), "text"), 0);
    ASSERT_EQ(StreamWriteString(w.get(), nullptr), 0);
    ASSERT_EQ(StreamWriteSubBlock(w.get(), "sub", 3), 0);
    ASSERT_EQ(StreamWriteSubBlock(w.get(), nullptr, 0), 0);
    ASSERT_EQ(StreamWriteGlobalBlock(w.get(), g, 0), 0);
    ASSERT_EQ(StreamWriteGlobalBlock(w.get(), HGLOBAL{}, 0), 0);
    ASSERT_EQ(StreamWriteValueList(w.get(), items, sizeof items, 4, 0), 0);
    ASSERT_EQ(StreamWriteByte(w.get(), 0xFE), 0);
    ASSERT_EQ(StreamWriteLong(w.get(), -5), 0);
    ASSERT_EQ(StreamWriteBytes(w.get(), "12345", 5), 0);
    EXPECT_EQ(StreamRecordRemaining(w.get()), 0u);
    GlobalFree(g);

    Stream r = Reader(Bytes(w.get()));
    uint32_t length = 0;
    uint16_t tag = 0;
    ASSERT_EQ(StreamReadRecordHeader(r.get(), &length, &tag), 0);
    EXPECT_EQ(length, body);
    std::string s = "x";
    ASSERT_EQ(StreamReadText(r.get(), &s), 0);
    EXPECT_EQ(s, "text");
    ASSERT_EQ(StreamReadText(r.get(), &s), 0);
    EXPECT_EQ(s, "");
    void *block = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(StreamReadSubBlock(r.get(), 0, heap, &block, &n, 4), 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(std::memcmp(block, "\0\0\0\0sub", 7), 0);
    ASSERT_EQ(StreamReadSubBlock(r.get(), 0, heap, &block, &n, 4), 0);
    EXPECT_EQ(block, nullptr);
    HGLOBAL back{};
    ASSERT_EQ(StreamReadGlobalBlock(r.get(), GMEM_MOVEABLE, &back, &n), 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(std::memcmp(GlobalLock(back), "glob!", 5), 0);
    GlobalUnlock(back);
    GlobalFree(back);
    ASSERT_EQ(StreamReadGlobalBlock(r.get(), GMEM_MOVEABLE, &back, &n), 0);
    EXPECT_FALSE(back);
    uint8_t *list = nullptr;
    ASSERT_EQ(StreamReadValueList(r.get(), &list, &n, 4, 0), 0);
    ASSERT_EQ(n, sizeof items);
    EXPECT_EQ(std::memcmp(list, items, sizeof items), 0);
    FreeValueList(list);
    uint8_t b = 0;
    int32_t l = 0;
    ASSERT_EQ(StreamReadByte(r.get(), &b), 0);
    ASSERT_EQ(StreamReadLong(r.get(), &l), 0);
    EXPECT_EQ(b, 0xFE);
    EXPECT_EQ(l, -5);
    const uint8_t *scratch = nullptr;
    EXPECT_EQ(StreamReadToScratch(r.get(), &scratch, kDocScratchSize + 1), kDocScratchOverflow);
    ASSERT_EQ(StreamReadToScratch(r.get(), &scratch, 5), 0);
    EXPECT_EQ(std::memcmp(scratch, "12345", 5), 0);
    DisposeSubSeg(heap);
}

// Field-box and check-box parts: stored without their run-time prefix, read
// back behind a zeroed prefix with every text ending inside the block; parts
// shorter than their fixed part or with a text offset outside them are
// refused before anything is allocated, the place unchanged.
TEST(DocStream, FieldAndCheckBoxSubBlocks) {
    constexpr uint32_t kPrefix = 16;
    std::vector<uint8_t> field(kPrefix + kFieldBoxFixedPart, 0xEE);
    for (uint32_t i = 0; i < kFieldBoxFixedPart; ++i)
        field[kPrefix + i] = static_cast<uint8_t>(i);
    for (char c : std::string("Name:"))
        field.push_back(static_cast<uint8_t>(c));
    field.push_back(0);
    // Check box: label, on-text, off-text after the 46-byte fixed part.
    std::vector<uint8_t> check(kPrefix + kCheckBoxFixedPart, 0);
    const std::string texts[3] = {"Paid", "Y", ""};
    uint32_t at = kCheckBoxFixedPart;
    const uint32_t offsetAt[3] = {14, 10, 12}; // label, on-text, off-text
    for (int i = 0; i < 3; ++i) {
        kst::StoreLE16(check.data() + kPrefix + offsetAt[i], static_cast<uint16_t>(at));
        check.insert(check.end(), texts[i].begin(), texts[i].end());
        check.push_back(0);
        at += static_cast<uint32_t>(texts[i].size()) + 1;
    }
    const uint32_t fieldPart = kFieldBoxFixedPart + 6, checkPart = at;

    Stream w(DocStreamCreateWriter());
    ASSERT_EQ(StreamBeginRecord(w.get(), SubBlockStoredSize(fieldPart) + SubBlockStoredSize(checkPart) + 2, 1), 0);
    ASSERT_EQ(WriteFieldBoxSubBlock(w.get(), field.data(), 0, kPrefix), 0); // measured
    ASSERT_EQ(WriteCheckBoxSubBlock(w.get(), check.data(), checkPart, kPrefix), 0);
    ASSERT_EQ(WriteCheckBoxSubBlock(w.get(), nullptr, 0, kPrefix), 0);
    EXPECT_EQ(WriteFieldBoxSubBlock(w.get(), field.data(), kFieldBoxFixedPart - 1, kPrefix), kDocFormatError);
    const std::vector<uint8_t> bytes = Bytes(w.get());
    EXPECT_EQ(kst::LoadLE16(bytes.data() + 6), fieldPart);

    uint16_t heap = AllocSubSeg(0, 0);
    ASSERT_NE(heap, 0);
    Stream r = Reader(bytes);
    uint32_t length = 0;
    uint16_t tag = 0;
    ASSERT_EQ(StreamReadRecordHeader(r.get(), &length, &tag), 0);
    void *block = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(ReadFieldBoxSubBlock(r.get(), heap, 0, &block, &n, kPrefix), 0);
    ASSERT_EQ(n, fieldPart);
    auto *p = static_cast<const uint8_t *>(block);
    EXPECT_EQ(std::vector<uint8_t>(p, p + kPrefix), std::vector<uint8_t>(kPrefix, 0));
    EXPECT_EQ(std::memcmp(p + kPrefix, field.data() + kPrefix, fieldPart), 0);
    ASSERT_EQ(ReadCheckBoxSubBlock(r.get(), heap, 0, &block, &n, kPrefix), 0);
    ASSERT_EQ(n, checkPart);
    p = static_cast<const uint8_t *>(block);
    EXPECT_STREQ(reinterpret_cast<const char *>(p) + kPrefix + kst::LoadLE16(p + kPrefix + 10), "Y");
    EXPECT_STREQ(reinterpret_cast<const char *>(p) + kPrefix + kst::LoadLE16(p + kPrefix + 14), "Paid");
    ASSERT_EQ(ReadCheckBoxSubBlock(r.get(), heap, 0, &block, &n, kPrefix), 0);
    EXPECT_EQ(block, nullptr);

    // Damaged parts: too short, an offset outside, a label without its NUL.
    struct Case {
        const char *what;
        bool checkBox;
        std::vector<uint8_t> part;
        int32_t status;
    };
    std::vector<uint8_t> outside(check.begin() + kPrefix, check.end());
    kst::StoreLE16(outside.data() + 12, static_cast<uint16_t>(outside.size()));
    std::vector<uint8_t> unended(field.begin() + kPrefix, field.end() - 1);
    const Case cases[] = {
        {"short field box", false, std::vector<uint8_t>(kFieldBoxFixedPart - 1, 1), kDocFormatError},
        {"short check box", true, std::vector<uint8_t>(kCheckBoxFixedPart - 1, 1), kDocFormatError},
        {"offset outside", true, outside, kDocFormatError},
        {"label without NUL", false, unended, kDocOk},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> body(2);
        kst::StoreLE16(body.data(), static_cast<uint16_t>(c.part.size()));
        body.insert(body.end(), c.part.begin(), c.part.end());
        Stream d = Reader(Record(static_cast<uint32_t>(6 + body.size()), 1, body));
        ASSERT_EQ(StreamReadRecordHeader(d.get(), &length, &tag), 0);
        block = nullptr;
        const int32_t rc = c.checkBox ? ReadCheckBoxSubBlock(d.get(), heap, 0, &block, &n, kPrefix)
                                      : ReadFieldBoxSubBlock(d.get(), heap, 0, &block, &n, kPrefix);
        EXPECT_EQ(rc, c.status) << c.what;
        if (rc != kDocOk) {
            EXPECT_EQ(block, nullptr) << c.what;
            EXPECT_EQ(StreamRecordRemaining(d.get()), body.size()) << c.what;
        } else {
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(static_cast<const char *>(block)[kPrefix + n], 0) << c.what;
            EXPECT_STREQ(static_cast<const char *>(block) + kPrefix + kFieldBoxFixedPart, "Name:");
        }
    }
    DisposeSubSeg(heap);
}

TEST(DocStream, ShortReadsCountWhatWasThere) {
    // Outside a record a counted read takes what the stream holds.
    const std::vector<uint8_t> bytes{1, 2, 3};
    Stream r = Reader(bytes);
    uint8_t buf[8] = {};
    uint32_t count = 8;
    EXPECT_EQ(StreamReadBytesCounted(r.get(), buf, &count), kDocShortRead);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(buf[2], 3);
}

TEST(DocStream, StoredRecordImageRereadsOneRecord) {
    Stream w(DocStreamCreateWriter());
    ASSERT_EQ(StreamBeginRecord(w.get(), 4, 3), 0);
    ASSERT_EQ(StreamWriteDword(w.get(), 1), 0);
    ASSERT_EQ(StreamBeginRecord(w.get(), 4, 4), 0);
    const uint64_t at = StreamRecordPosition(w.get());
    ASSERT_EQ(StreamWriteDword(w.get(), 77), 0);
    Stream all = Reader(Bytes(w.get()));
    DocStreamSetVersion(all.get(), 0x80000100);
    EXPECT_TRUE(DocStreamConverted(all.get()));
    Stream image(OpenStoredRecordImage(all.get(), at, 10));
    ASSERT_TRUE(image);
    EXPECT_EQ(DocStreamVersion(image.get()), kDocFormatCurrent);
    uint32_t length = 0, v = 0;
    uint16_t tag = 0;
    ASSERT_EQ(StreamReadRecordHeader(image.get(), &length, &tag), 0);
    ASSERT_EQ(StreamReadDword(image.get(), &v), 0);
    EXPECT_EQ(tag, 4);
    EXPECT_EQ(v, 77u);
    EXPECT_EQ(OpenStoredRecordImage(all.get(), at, 11), nullptr);
}

// ---------------------------------------------------------------------------
// The typed archive.

class APoint : public ATypedObject {
  public:
    static constexpr uint16_t kTag = 0x7001;
    int32_t x = 0, y = 0;
    ATypedObject *child = nullptr;
    ~APoint() override { delete child; }
    uint16_t TypedTag() const override { return kTag; }
    int32_t Write(ATypedArchive &ar) const override {
        ar.WriteLong(x);
        ar.WriteLong(y);
        return ar.WriteValue(child);
    }
    static int32_t Read(ATypedArchive &ar, ATypedObject **out) {
        auto p = std::make_unique<APoint>();
        ar.ReadLong(&p->x);
        ar.ReadLong(&p->y);
        if (int32_t rc = ar.ReadValue(&p->child))
            return rc;
        *out = p.release();
        return 0;
    }
};

class TypedArchive : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(RegisterTypedFactory(APoint::kTag, APoint::Read), 0); }
    void TearDown() override { UnregisterTypedFactory(APoint::kTag); }
};

TEST_F(TypedArchive, ValuesAndObjectsRoundTrip) {
    const std::string longText(300, 'q');
    DrawStyle style{1, 2, 3, 4, 5, 6, 7, 8, 9};
    APoint point;
    point.x = 3;
    point.y = -4;
    auto *label = new ATypedString;
    label->text = "label";
    point.child = label;

    // Measured through an archive without a stream, then written through
    // a buffered one and flushed into a record of exactly that size.
    ATypedArchive measure;
    measure.WriteString("short");
    measure.WriteString(longText.c_str());
    measure.WriteDrawStyle(style);
    measure.WriteValue(&point);
    measure.WriteValue(nullptr);
    EXPECT_EQ(measure.Count(), ATypedArchive::StringStoredSize("short") +
                                   ATypedArchive::StringStoredSize(longText.c_str()) + kDrawStyleStoredSize + 2 + 8 +
                                   2 + ATypedArchive::StringStoredSize("label") + 2);
    EXPECT_EQ(ATypedArchive::StringStoredSize(longText.c_str()), 303u); // 255, u16 length, bytes

    Stream w(DocStreamCreateWriter());
    ATypedArchive out(w.get(), true);
    out.WriteString("short");
    out.WriteString(longText.c_str());
    out.WriteDrawStyle(style);
    out.WriteValue(&point);
    out.WriteValue(nullptr);
    ASSERT_EQ(out.Flush(0, 20), 0);
    ASSERT_EQ(out.Status(), 0);

    Stream r = Reader(Bytes(w.get()));
    uint32_t length = 0;
    uint16_t tag = 0;
    ASSERT_EQ(StreamReadRecordHeader(r.get(), &length, &tag), 0);
    EXPECT_EQ(tag, 20);
    EXPECT_EQ(length, measure.Count());
    ATypedArchive in(r.get());
    std::string a, b;
    ASSERT_EQ(in.ReadString(&a), 0);
    ASSERT_EQ(in.ReadString(&b), 0);
    EXPECT_EQ(a, "short");
    EXPECT_EQ(b, longText);
    DrawStyle back{};
    ASSERT_EQ(in.ReadDrawStyle(&back), 0);
    EXPECT_EQ(std::memcmp(&back, &style, sizeof style), 0);
    ATypedObject *obj = nullptr;
    ASSERT_EQ(in.ReadValue(&obj), 0);
    std::unique_ptr<ATypedObject> owned(obj);
    auto *p = dynamic_cast<APoint *>(obj);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->y, -4);
    auto *s = dynamic_cast<ATypedString *>(p->child);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->text, "label");
    ATypedObject *none = reinterpret_cast<ATypedObject *>(1);
    ASSERT_EQ(in.ReadValue(&none), 0);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(in.Count(), length);
}

TEST_F(TypedArchive, BadStoredObjectsFail) {
    struct Case {
        const char *what;
        std::vector<uint8_t> body;
        int32_t status;
    };
    std::vector<uint8_t> deep;
    // Points nested in points, deeper than the archive follows.
    for (int i = 0; i < ATypedArchive::kMaxDepth + 2; ++i) {
        kst::ByteWriter w(&deep);
        w.U16(APoint::kTag);
        w.U32(0);
        w.U32(0);
    }
    const Case cases[] = {
        {"unknown tag", {0x34, 0x12}, kDocFormatError},
        {"string longer than the record", {1, 0, 200, 'a'}, kDocRecordExceeded},
        {"long string longer than the record", {1, 0, 255, 0xFF, 0xFF}, kDocRecordExceeded},
        {"object cut short", {0x01, 0x70, 1, 0}, kDocRecordExceeded},
        {"nested too deep", deep, kDocFormatError},
    };
    for (const Case &c : cases) {
        Stream r = Reader(Record(static_cast<uint32_t>(6 + c.body.size()), 1, c.body));
        uint32_t length = 0;
        uint16_t tag = 0;
        ASSERT_EQ(StreamReadRecordHeader(r.get(), &length, &tag), 0);
        ATypedArchive in(r.get());
        ATypedObject *obj = nullptr;
        EXPECT_EQ(in.ReadValue(&obj), c.status) << c.what;
        EXPECT_EQ(obj, nullptr) << c.what;
        EXPECT_EQ(in.Status(), c.status) << c.what;
    }
    EXPECT_EQ(RegisterTypedFactory(APoint::kTag, [](ATypedArchive &, ATypedObject **) { return 0; }), -1);
    EXPECT_EQ(RegisterTypedFactory(kTypedString, APoint::Read), -1);
}

} // namespace
