// Serialised records and per-record OLE storage.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "outside/vyback32/tests/fixture.h"
#include "platform/ole/storage.h"
#include "platform/testkit/programs.h"

using namespace rstest;

namespace {

uint32_t Pending() {
    uint32_t e = PlGetPendingError();
    PlClearError();
    return e;
}

std::vector<uint8_t> Serialise(MEMREC *r) {
    int32_t n = RsSerializeRecord(r, nullptr, 0);
    std::vector<uint8_t> bytes(n > 0 ? static_cast<size_t>(n) : 0);
    EXPECT_EQ(RsSerializeRecord(r, bytes.data(), static_cast<uint32_t>(bytes.size())), n);
    return bytes;
}

// The name of a storage element.
const OLECHAR kContents[] = {'C', 'o', 'n', 't', 'e', 'n', 't', 's', 0};

// What a command of the shell wrote; its status does not matter here, the
// checks read the output.
std::string Shell(const std::string &command) {
    int status = 0;
    return testkit::RunCommand(command, &status);
}

} // namespace

TEST(Blob, SerialisedRecordRoundTripsAndBadBytesAreRefused) {
    Vf f;
    SetBook(f, "serial.al4");
    MakeBook(f, 1);
    MEMFILE *book = Open(f);
    MEMTABLE *t = Entries(book);
    MEMREC *r = RsFetchRecord(t, 0, RS_FETCH_FIRST);
    ASSERT_TRUE(r && r != RS_FAILED_RECORD);
    ASSERT_EQ(RsLockRecord(r), 1);
    uint8_t when[8] = {0xea, 0x07, 12, 13, 20, 30, 0, 0};
    ASSERT_TRUE(RsSetField(r, 3, when, 8));
    std::vector<uint8_t> bytes = Serialise(r);
    ASSERT_FALSE(bytes.empty());
    uint8_t small[8];
    EXPECT_EQ(RsSerializeRecord(r, small, sizeof small), -1);
    EXPECT_EQ(Pending(), static_cast<uint32_t>(PL_ERROR_TOO_LONG));

    MEMREC *copy = RsDeserializeRecord(t, bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(copy);
    EXPECT_FALSE(RsIsRecordStored(copy));
    EXPECT_STREQ(static_cast<const char *>(RsGetField(copy, 1)), "entry 1");
    EXPECT_EQ(memcmp(RsGetField(copy, 3), when, 8), 0);
    ASSERT_TRUE(RsWriteRecord(copy));
    EXPECT_NE(RsCompareIds(copy, r), 0);
    EXPECT_EQ(RsCountRecords(t), 2);
    RsReleaseRecord(copy, 0);
    RsReleaseRecord(r, 0);

    // Each damage is refused with 54, never read past the bytes.
    const size_t firstValue = 14; // magic, id, count
    struct Damage {
        const char *what;
        size_t at;
        uint8_t value;
        size_t cut; // bytes dropped from the end
    } damages[] = {
        {"magic", 0, 'X', 0},
        {"count beyond the values", 12, 0xff, 0},
        {"undefined field", firstValue, 0x63, 0},
        {"size beyond the bytes", firstValue + 2, 0xff, 0},
        {"truncated", 0, 'K', 3},
        {"text without its zero", firstValue + 6 + 7, 'x', 0}, // the zero of "entry 1"
    };
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.what);
        std::vector<uint8_t> bad(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(d.cut));
        bad[d.at] = d.value;
        EXPECT_EQ(RsDeserializeRecord(t, bad.data(), static_cast<uint32_t>(bad.size())), nullptr);
        EXPECT_EQ(Pending(), static_cast<uint32_t>(RS_ERROR_BAD_VALUE));
    }
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_EQ(RsDeserializeRecord(t, longer.data(), static_cast<uint32_t>(longer.size())), nullptr);
    EXPECT_EQ(Pending(), static_cast<uint32_t>(RS_ERROR_BAD_VALUE));
    RsCloseFile(book);
}

TEST(Blob, RecordStorageRoundTripsAndIsACompoundFile) {
    Vf f;
    SetBook(f, "storage.al4");
    MakeBook(f, 1);
    MEMFILE *book = Open(f);
    MEMREC *r = RsFetchRecord(Entries(book), 0, RS_FETCH_FIRST);
    ASSERT_TRUE(r && r != RS_FAILED_RECORD);
    EXPECT_EQ(RsGetRecordStorage(r, FALSE), nullptr); // none yet
    IStorage *stg = RsGetRecordStorage(r, TRUE);
    ASSERT_TRUE(stg);
    IStream *stream = nullptr;
    ASSERT_EQ(stg->CreateStream(kContents, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, 0, &stream), S_OK);
    const char payload[] = "an embedded object";
    ULONG written = 0;
    ASSERT_EQ(stream->Write(payload, sizeof payload, &written), S_OK);
    stream->Release();
    ASSERT_TRUE(RsCloseRecordStorage(r, TRUE));
    EXPECT_TRUE(RsIsFileChanged(book));
    RsReleaseRecord(r, 0);
    ASSERT_TRUE(RsCloseFile(book));

    book = Open(f);
    r = RsFetchRecord(Entries(book), 0, RS_FETCH_FIRST);
    stg = RsGetRecordStorage(r, FALSE);
    ASSERT_TRUE(stg);
    ASSERT_EQ(stg->OpenStream(kContents, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream), S_OK);
    char back[sizeof payload] = {};
    ULONG read = 0;
    ASSERT_EQ(stream->Read(back, sizeof back, &read), S_OK);
    EXPECT_EQ(read, sizeof payload);
    EXPECT_STREQ(back, payload);
    stream->Release();
    ASSERT_TRUE(RsCloseRecordStorage(r, FALSE));
    RsReleaseRecord(r, 0);
    ASSERT_TRUE(RsCloseFile(book));

    // Another reader of compound files lists the stored blob.
    ASSERT_TRUE(testkit::RequireProgram("gsf", "libgsf-bin"));
    ASSERT_TRUE(testkit::RequireProgram("sqlite3", "sqlite3"));
    std::string blob = testkit::TempDir() + "/storage.cfb";
    std::string dump =
        Shell("sqlite3 '" + f.path + "' \"SELECT writefile('" + blob + "', bytes) FROM rs_storage\" 2>&1");
    EXPECT_NE(Shell("gsf list '" + blob + "' 2>&1").find("Contents"), std::string::npos) << dump;
    EXPECT_EQ(IntegrityCheck(f.path), "ok");
}
