// Pieces of the stored form: words, names, item headers, reference sets.
#include <gtest/gtest.h>

#include <cstring>

#include "ide/dialog/records.h"
#include "ide/dialog/storage.h"
#include "ide/dialog/tests/dialog_fixture.h"

using dialog_test::U;
using namespace zsdo;

namespace {

struct Stream {
    StorageObject *s = newStorage();
    ~Stream() { somFree(s); }
    std::string bytes() const { return std::string(reinterpret_cast<const char *>(s->buffer()), s->size()); }
};

const ZsClassId kHeaderGuid = {0x291338C8, 0x2EED, 0x1069, {0xBF, 0x5D, 0x00, 0xDD, 0x01, 0x11, 0x86, 0xB7}};

TEST(Records, AnItemHeaderIsLittleEndianAndReadsBack) {
    Stream out;
    ASSERT_EQ(writeItemHeader(out.s, 0x01020304, U("Ok"), kHeaderGuid), kRecordOk);
    const std::string expected("\x04\x03\x02\x01"
                               "\x03\x00\x00\x00"
                               "O\0k\0\0\0"
                               "\xC8\x38\x13\x29\xED\x2E\x69\x10\xBF\x5D\x00\xDD\x01\x11\x86\xB7",
                               30);
    EXPECT_EQ(out.bytes(), expected);
    out.s->setPosition(0);
    uint32_t id = 0;
    std::u16string name;
    ZsClassId guid{};
    ASSERT_EQ(readItemHeader(out.s, &id, &name, &guid), kRecordOk);
    EXPECT_EQ(id, 0x01020304u);
    EXPECT_EQ(name, u"Ok");
    EXPECT_EQ(std::memcmp(&guid, &kHeaderGuid, sizeof guid), 0);
    EXPECT_EQ(out.s->position(), out.s->size());
}

TEST(Records, CountsBeyondTheBytesHeldAreMalformed) {
    struct Case {
        const char *what;
        std::string bytes;
    };
    const Case cases[] = {
        {"a name longer than the stream", std::string("\x01\0\0\0\xFF\xFF\xFF\x7F", 8)},
        {"a name cut inside its units", std::string("\x01\0\0\0\x03\0\0\0O\0", 10)},
        {"a header cut inside its GUID", std::string("\x01\0\0\0\x01\0\0\0\0\0\xC8\x38", 12)},
        {"an id cut short", std::string("\x01\0", 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Stream in;
        in.s->write(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), nullptr);
        in.s->setPosition(0);
        uint32_t id = 0;
        std::u16string name;
        ZsClassId guid{};
        EXPECT_EQ(readItemHeader(in.s, &id, &name, &guid), kRecordMalformed);
    }
}

TEST(Records, AReferenceSetReusesFreeSlotsAndWritesItsEntriesInSlotOrder) {
    ReferenceSet set;
    for (uint32_t v : {5u, 6u, 7u})
        set.add(v);
    set.add(6);
    EXPECT_EQ(set.count(), 3u);
    EXPECT_EQ(set.capacity(), ReferenceSet::kGrowth);
    set.remove(5);
    set.add(9); // the freed first slot
    EXPECT_EQ(set.slots()[0], 9u);
    Stream out;
    ASSERT_EQ(set.write(out.s), kRecordOk);
    EXPECT_EQ(out.bytes(), std::string("\x03\0\0\0\x09\0\0\0\x06\0\0\0\x07\0\0\0", 16));
    for (uint32_t v = 100; v < 120; ++v)
        set.add(v);
    EXPECT_EQ(set.capacity(), 2 * ReferenceSet::kGrowth);

    out.s->setPosition(0);
    ReferenceSet back;
    ASSERT_EQ(back.read(out.s), kRecordOk);
    EXPECT_EQ(back.count(), 3u);
    EXPECT_TRUE(back.contains(9) && back.contains(6) && back.contains(7));
    // A count beyond the stream is refused before anything is allocated.
    Stream bad;
    bad.s->write("\xFF\xFF\xFF\x0F\x01\0\0\0", 8, nullptr);
    bad.s->setPosition(0);
    EXPECT_EQ(back.read(bad.s), kRecordMalformed);
    EXPECT_EQ(back.count(), 0u);
    EXPECT_LT(back.capacity(), 1000u);
}

} // namespace
