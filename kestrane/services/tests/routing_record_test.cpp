// The routing record: the next-recipient rule, the stored form (sizes,
// texts cut and skipped, absent texts, damaged counts), the old form of
// macro steps, and copying.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/services/routing_record.h"
#include "platform/base/byteio.h"

namespace {

RoutingEntry Entry(const char *address, const char *name = nullptr) {
    RoutingEntry e;
    e.present = 1;
    if (address)
        e.address = address;
    if (name)
        e.name = name;
    e.value = 0x1234;
    e.bytes[5] = 9;
    return e;
}

// Recipients A and B, one after another, at index current.
RoutingRecord TwoRecipients(uint16_t current) {
    RoutingRecord r;
    r.oneAfterAnother = 1;
    r.recipients.present = 1;
    r.recipients.count = 2;
    r.recipients.current = current;
    r.recipients.entries = {Entry("a@example.org"), Entry("b@example.org")};
    return r;
}

RoutingRecord Decoded(const std::string &bytes, int32_t expected = kRoutingOk) {
    RoutingRecord *record = nullptr;
    size_t used = 0;
    EXPECT_EQ(DecodeRoutingRecord(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), &record, &used),
              expected);
    RoutingRecord out;
    if (record) {
        EXPECT_EQ(used, bytes.size());
        out = *record;
    }
    FreeRoutingRecord(record);
    return out;
}

TEST(RoutingRecord, NextRecipientRule) {
    struct Case {
        uint16_t current;
        uint32_t oneAfterAnother, returnToOriginator;
        bool next;
    } cases[] = {
        {0, 1, 0, true}, {1, 1, 0, false}, {1, 1, 1, true}, {0, 0, 0, false}, {2, 1, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " " << c.oneAfterAnother << " " << c.returnToOriginator);
        RoutingRecord r = TwoRecipients(c.current);
        r.oneAfterAnother = c.oneAfterAnother;
        r.returnToOriginator = c.returnToOriginator;
        EXPECT_EQ(RoutingHasNextRecipient(r), c.next);
    }
}

TEST(RoutingRecord, StoredFormReadsBackWithItsSize) {
    RoutingRecord r = TwoRecipients(1);
    r.recipients.entries[1].name = "Bea";
    r.recipients.entries[1].date = "";
    r.originators.present = 1;
    r.originators.count = 1;
    r.originators.entries = {Entry("me@example.org", "Me")};
    r.secondRecipients.present = 1;
    r.secondRecipients.count = 1;
    r.secondRecipients.entries = {Entry("cc@example.org")};
    r.storedText = "stored";
    r.sendText = "never stored";
    r.textListPresent = 1;
    r.textListCount = 2;
    r.textList.present = true;
    r.textList.items = {std::string("first"), std::nullopt};
    r.attachPresent = 1;
    r.attachCount = 1;
    r.attachPaths = {true, {std::string("/tmp/MAIL1/x.KST")}};
    r.attachNames = {true, {std::string("x.KST")}};
    r.mailValues[kRoutingMailValueRouted] = 1;
    r.tail[47] = 0xEE;
    const std::string bytes = EncodeRoutingRecord(&r);
    EXPECT_EQ(bytes.size(), RoutingRecordStoredSize(&r));
    EXPECT_EQ(kst::LoadLE32(reinterpret_cast<const uint8_t *>(bytes.data())), kRoutingRecordImageSize);
    const RoutingRecord back = Decoded(bytes);
    ASSERT_EQ(back.recipients.entries.size(), 2u);
    EXPECT_EQ(back.recipients.current, 1u);
    EXPECT_EQ(back.recipients.entries[1].name, "Bea");
    EXPECT_EQ(back.recipients.entries[1].address, "b@example.org");
    EXPECT_EQ(back.recipients.entries[1].date, "");
    EXPECT_FALSE(back.recipients.entries[0].name.has_value());
    EXPECT_EQ(back.recipients.entries[0].value, 0x1234);
    EXPECT_EQ(back.recipients.entries[0].bytes[5], 9);
    ASSERT_EQ(back.originators.entries.size(), 1u);
    EXPECT_EQ(back.originators.entries[0].name, "Me");
    ASSERT_EQ(back.secondRecipients.entries.size(), 1u);
    EXPECT_EQ(back.secondRecipients.entries[0].address, "cc@example.org");
    EXPECT_EQ(back.storedText, "stored");
    EXPECT_FALSE(back.sendText.has_value());
    ASSERT_EQ(back.textList.items.size(), 2u);
    EXPECT_EQ(back.textList.items[1], ""); // an absent text is written empty
    EXPECT_EQ(back.attachPaths.items, std::vector<RoutingText>{std::string("/tmp/MAIL1/x.KST")});
    EXPECT_FALSE(back.attachTexts.present);
    EXPECT_EQ(back.attachNames.items, std::vector<RoutingText>{std::string("x.KST")});
    EXPECT_EQ(back.mailValues[kRoutingMailValueRouted], 1u);
    EXPECT_EQ(back.tail[47], 0xEE);
    // What was read writes the same form again (the unstored text aside).
    RoutingRecord withoutSend = r;
    withoutSend.sendText.reset();
    EXPECT_EQ(EncodeRoutingRecord(&back), EncodeRoutingRecord(&withoutSend));
    // No record: the size word alone.
    EXPECT_EQ(EncodeRoutingRecord(nullptr), std::string(4, '\0'));
    EXPECT_EQ(RoutingRecordStoredSize(nullptr), 4u);
    RoutingRecord *none = reinterpret_cast<RoutingRecord *>(1);
    size_t used = 0;
    EXPECT_EQ(DecodeRoutingRecord(reinterpret_cast<const uint8_t *>("\0\0\0\0"), 4, &none, &used), kRoutingOk);
    EXPECT_EQ(none, nullptr);
}

TEST(RoutingRecord, AbsentAddressStoresNoText) {
    RoutingRecord r = TwoRecipients(0);
    r.recipients.entries[0].address.reset();
    const std::string bytes = EncodeRoutingRecord(&r);
    // Two entries of 48 bytes and one address text only.
    EXPECT_EQ(bytes.size(), 200u + 2 * 48 + 2 + std::strlen("b@example.org"));
    const RoutingRecord back = Decoded(bytes);
    ASSERT_EQ(back.recipients.entries.size(), 2u);
    EXPECT_FALSE(back.recipients.entries[0].address.has_value());
    EXPECT_EQ(back.recipients.entries[1].address, "b@example.org");
}

// Texts of any length read back as their first 254 characters; what follows
// them still reads.
TEST(RoutingRecord, LongTextsAreCutAndSkipped) {
    for (size_t length : {254u, 300u, 600u, 5000u}) {
        SCOPED_TRACE(length);
        RoutingRecord r = TwoRecipients(0);
        r.recipients.entries[0].address = std::string(length, 'x');
        r.storedText = "after";
        const RoutingRecord back = Decoded(EncodeRoutingRecord(&r));
        ASSERT_EQ(back.recipients.entries.size(), 2u);
        EXPECT_EQ(back.recipients.entries[0].address, std::string(std::min<size_t>(length, 254), 'x'));
        EXPECT_EQ(back.recipients.entries[1].address, "b@example.org");
        EXPECT_EQ(back.storedText, "after");
    }
}

TEST(RoutingRecord, DamagedFormsAreCleanErrors) {
    RoutingRecord r = TwoRecipients(0);
    const std::string whole = EncodeRoutingRecord(&r);
    // Every cut short of the whole fails.
    for (size_t n = 0; n < whole.size(); n += 7)
        Decoded(whole.substr(0, n), kRoutingReadFailed);
    // A size other than 196, and a count far beyond the bytes left.
    std::string bad = whole;
    bad[0] = 100;
    Decoded(bad, kRoutingReadFailed);
    bad = whole;
    kst::StoreLE16(reinterpret_cast<uint8_t *>(bad.data()) + 4 + 8, 0xFFFF);
    Decoded(bad, kRoutingReadFailed);
}

// Through a document stream record: the declared length comes from the
// stored size, and the reader leaves what follows the record for the next.
TEST(RoutingRecord, DocumentStreamRecord) {
    RoutingRecord r = TwoRecipients(0);
    DocStream *w = DocStreamCreateWriter();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(StreamBeginRecord(w, RoutingRecordStoredSize(&r) + 4, 77), 0);
    ASSERT_EQ(WriteRoutingRecord(&r, nullptr, w), kRoutingOk);
    ASSERT_EQ(StreamWriteDword(w, 0xCAFE), 0);
    // A record too short for the routing record overflows.
    ASSERT_EQ(StreamBeginRecord(w, 10, 78), 0);
    EXPECT_EQ(WriteRoutingRecord(&r, nullptr, w), kRoutingRecordOverflow);
    ASSERT_EQ(StreamWriteBytes(w, "0123456789", 10), 0);
    ASSERT_EQ(DocStreamFinish(w), 0);
    size_t size = 0;
    const uint8_t *data = DocStreamData(w, &size);
    DocStream *in = DocStreamOpenMemory(data, size);
    ASSERT_NE(in, nullptr);
    uint32_t length = 0;
    uint16_t tag = 0;
    ASSERT_EQ(StreamReadRecordHeader(in, &length, &tag), 0);
    RoutingRecord *read = nullptr;
    ASSERT_EQ(ReadRoutingRecord(&read, nullptr, in), kRoutingOk);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->recipients.entries.size(), 2u);
    uint32_t after = 0;
    EXPECT_EQ(StreamReadDword(in, &after), 0);
    EXPECT_EQ(after, 0xCAFEu);
    FreeRoutingRecord(read);
    DocStreamFree(in);
    DocStreamFree(w);
}

// The old form of macro steps: 16-bit flags and values, then the addresses.
// A recipient count beyond what the record holds is a clean error.
TEST(RoutingRecord, OldForm) {
    for (uint16_t count : {uint16_t(2), uint16_t(0x7FFF)}) {
        SCOPED_TRACE(count);
        auto body = [&](DocStream *ds) {
            StreamWriteDword(ds, 196);
            StreamWriteWord(ds, 1); // recipients: present, count, entries
            StreamWriteWord(ds, count);
            StreamWriteDword(ds, 1);
            StreamWriteWord(ds, 0); // no originators
            StreamWriteWord(ds, 0);
            StreamWriteDword(ds, 0);
            StreamWriteDword(ds, 1); // stored text
            StreamWriteWord(ds, 0);  // no text list
            StreamWriteWord(ds, 0);
            StreamWriteDword(ds, 0);
            StreamWriteWord(ds, 1); // view in the message
            StreamWriteWord(ds, 0); // no attachments
            StreamWriteWord(ds, 0);
            for (int i = 0; i < 3; ++i)
                StreamWriteDword(ds, 0);
            for (int i = 0; i < 11; ++i)
                StreamWriteWord(ds, uint16_t(i == 1 ? 1 : 0)); // return to the originator
            StreamWriteString(ds, "a@example.org");
            StreamWriteString(ds, "b@example.org");
            StreamWriteString(ds, "stored");
        };
        constexpr uint32_t kRoom = 1000;
        DocStream *sizer = DocStreamCreateWriter();
        ASSERT_EQ(StreamBeginRecord(sizer, kRoom, 1), 0);
        body(sizer);
        const uint32_t length = kRoom - StreamRecordRemaining(sizer);
        DocStreamFree(sizer);
        DocStream *w = DocStreamCreateWriter();
        ASSERT_EQ(StreamBeginRecord(w, length, 1), 0);
        body(w);
        ASSERT_EQ(DocStreamFinish(w), 0);
        size_t size = 0;
        const uint8_t *data = DocStreamData(w, &size);
        DocStream *in = DocStreamOpenMemory(data, size);
        uint32_t declared = 0;
        uint16_t tag = 0;
        ASSERT_EQ(StreamReadRecordHeader(in, &declared, &tag), 0);
        RoutingRecord *read = nullptr;
        const int32_t rc = ReadOldRoutingRecord(&read, in);
        if (count == 2) {
            ASSERT_EQ(rc, kRoutingOk);
            ASSERT_NE(read, nullptr);
            ASSERT_EQ(read->recipients.entries.size(), 2u);
            EXPECT_EQ(read->recipients.entries[1].address, "b@example.org");
            EXPECT_EQ(read->storedText, "stored");
            EXPECT_EQ(read->viewInMessage, 1u);
            EXPECT_EQ(read->returnToOriginator, 1u);
        } else {
            EXPECT_EQ(rc, kRoutingReadFailed);
            EXPECT_EQ(read, nullptr);
        }
        FreeRoutingRecord(read);
        DocStreamFree(in);
        DocStreamFree(w);
    }
}

TEST(RoutingRecord, CopyingTwiceLeavesNoDuplicates) {
    RoutingRecord source = TwoRecipients(1);
    source.recipients.entries[1].address = std::string(600, 'b');
    source.storedText = std::string(400, 's');
    source.textListPresent = 1;
    source.textListCount = 1;
    source.textList = {true, {std::string("one")}};
    source.attachPresent = 1;
    source.attachCount = 1;
    source.attachPaths = {true, {std::string("/p")}};
    RoutingRecord target;
    target.originators.entries = {Entry("stale")};
    CopyRoutingRecord(&target, &source);
    CopyRoutingRecord(&target, &source);
    ASSERT_EQ(target.recipients.entries.size(), 2u);
    EXPECT_TRUE(target.originators.entries.empty());
    EXPECT_EQ(target.recipients.current, 1u);
    // The name always gets a text; the others are cut.
    EXPECT_EQ(target.recipients.entries[0].name, "");
    EXPECT_EQ(target.recipients.entries[1].address->size(), kRoutingCopyListTextMax);
    EXPECT_EQ(target.storedText->size(), kRoutingCopyTextMax);
    EXPECT_EQ(target.textList.items.size(), 1u);
    EXPECT_EQ(target.attachPaths.items.size(), 1u);
    EXPECT_FALSE(target.attachNames.present);
    // A source without a path array gives no attachments.
    source.attachPaths = {};
    CopyRoutingRecord(&target, &source);
    EXPECT_EQ(target.attachPresent, 0u);
    EXPECT_EQ(target.attachCount, 0u);
    EXPECT_FALSE(target.attachPaths.present);
    CopyRoutingRecord(nullptr, &source);
    CopyRoutingRecord(&target, nullptr);
    FreeRoutingRecordContents(&target);
    EXPECT_TRUE(target.recipients.entries.empty());
    EXPECT_EQ(target.recipients.count, 0u);
    EXPECT_EQ(target.oneAfterAnother, 1u); // values stay
    FreeRoutingRecordContents(nullptr);
}

} // namespace
