// The work-table driver through the library's X* calls: its description and
// vector, name checks, records in and out, free space, memos, and the files
// that go when the table closes.
#include <sys/stat.h>

#include <map>
#include <random>

#include "platform/kernel/module.h"
#include "wtab_support.h"
#include "dbext/dbwtab/dbwtab.h"

namespace {

using namespace wtabtest;

uint32_t FileSize(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<uint32_t>(st.st_size) : 0xFFFFFFFFu;
}

TEST_F(WtabTest, DescribesItselfAndFillsTheVectorItPromises) {
    const DriverInfo &d = drivers_[wtab_];
    EXPECT_EQ(d.kind, 16u);
    EXPECT_STREQ(d.displayName, "ZZZ Data");
    EXPECT_STREQ(d.extensionList, "ZZZ");
    EXPECT_STREQ(reinterpret_cast<const char *>(d.filter), "Z-Database (*.ZZZ)|*.ZZZ|");
    EXPECT_EQ(d.types[kFieldText].maxLength, 256u);
    EXPECT_EQ(d.types[kFieldNumber].maxLength, 0xFFFFu);
    EXPECT_EQ(d.types[kFieldDate].maxDecimals, 0u);
    EXPECT_EQ(d.types[kFieldMemo].maxNameLength, 32u);
    EXPECT_EQ(d.hostWords[2], 32u);
    EXPECT_EQ(d.driverWords[1], 1u);
    EXPECT_EQ(d.word494, 256u);
    const int filled[] = {0,  1,  3,  4,  5,  6,  9,  10, 11, 12, 13, 14, 15,  16,  17,  18, 19,
                          20, 21, 22, 29, 30, 31, 32, 39, 40, 41, 43, 47, 48,  49,  51,  52, 68,
                          69, 70, 71, 72, 73, 75, 76, 77, 89, 91, 93, 94, 107, 108, 117, 118};
    std::vector<bool> want(130, false);
    for (int s : filled)
        want[static_cast<size_t>(s)] = true;
    for (int s = 0; s < 130; ++s)
        EXPECT_EQ(XIsSupported(wtab_, s) != 0, want[static_cast<size_t>(s)]) << "slot " << s;
    // The entries are exported by name too, all but IsLocal.
    HMODULE module = GetModuleHandleA("DBWTAB.DLL");
    ASSERT_TRUE(module);
    for (const char *name : {"GetFuncVec", "DBInfo", "InitDB", "OpenTable", "Search", "GetRecordProperty"})
        EXPECT_TRUE(GetProcAddress(module, name)) << name;
    EXPECT_FALSE(GetProcAddress(module, "IsLocal"));
    int32_t v = 0;
    EXPECT_EQ(XGetPKProperty(wtab_, 0, 4, &v), 0);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(XGetPKProperty(wtab_, 0, 3, &v), kDbNotOffered);
}

TEST_F(WtabTest, NameChecksNormaliseOrRefuse) {
    struct Case {
        const char *in;
        int64_t kind;
        int32_t result;
        const char *out;
    } cases[] = {
        {" \"a b\" ", 1, 0, "a b"},
        {"  Total  ", 1, 0, "Total"},
        {"\"open", 1, 0, "open"},
        {"\"\"", 1, -5011, nullptr},
        {"\"", 1, -5011, nullptr},
        {"x\"ab\"", 1, -5013, nullptr},
        {"\"ab\" x", 1, -5013, nullptr},
        {"   ", 1, -5011, nullptr},
        {"", 1, -5011, nullptr},
        {"abcdefghijabcdefghijabcdefghijabc", 1, -5012, nullptr},
        {"abcdefghijabcdefghijabcdefghijab", 1, 0, "abcdefghijabcdefghijabcdefghijab"},
    };
    for (const Case &c : cases) {
        char name[300];
        std::strcpy(name, c.in);
        EXPECT_EQ(XChkFldName(wtab_, 0, 0, name, c.kind, 0), c.result) << c.in;
        if (c.out) {
            EXPECT_STREQ(name, c.out) << c.in;
        }
    }
    std::string table(260, 'x');
    EXPECT_EQ(XChkFldName(wtab_, 0, 0, table.data(), 0xFFFF, 0), 0);
    table += 'x';
    EXPECT_EQ(XChkFldName(wtab_, 0, 0, table.data(), 0xFFFF, 0), wtab::kWtLongTableName);
    EXPECT_EQ(XCmpFldNm(wtab_, 0, "Amount", "AMOUNT"), 1);
    EXPECT_EQ(XCmpFldNm(wtab_, 0, "Amount", "Amounts"), 0);
}

TEST_F(WtabTest, RecordsRoundTripAndTheFilesGoWithTheLastHandle) {
    const std::string base = Path("orders");
    std::vector<FieldDescriptor> fields = {Field("Name", kFieldText, 20), Field("NAME", kFieldNumber),
                                           Field("Day", kFieldDate),      Field("Ok", kFieldBool),
                                           Field("Note", kFieldMemo),     Field("Odd", kFieldVariable, 4)};
    TableHandle *t = Create(base.c_str(), fields);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->fields[1].name, "NAME_1"); // names made unique
    EXPECT_EQ(t->recordIdSize, 8u);
    EXPECT_EQ(t->recordSize, DataBuffRecSize(t));
    EXPECT_TRUE(FileExists(base + ".ZZZ"));
    EXPECT_TRUE(FileExists(base + ".MMM"));
    // A second handle on the same name; another letter case finds nothing.
    TableHandle *second = nullptr;
    OpenOptions info{};
    ASSERT_EQ(XOpenTable(wtab_, nullptr, (base + ".ZZZ").c_str(), &second, &info), 0);
    EXPECT_EQ(second, t);
    EXPECT_EQ(info.word[1], 16u);
    TableHandle *none = nullptr;
    EXPECT_EQ(XOpenTable(wtab_, nullptr, (base + ".zzz").c_str(), &none, &info), wtab::kWtNoOpenTable);

    std::vector<std::vector<uint8_t>> rids;
    rids.push_back(Insert(t, {Value::T("alpha"), Value::N(1.5), Value::W(730000), Value::B(true)}));
    rids.push_back(Insert(t, {Value::T(""), Value{}, Value{}, Value::B(false)}));
    rids.push_back(Insert(t, {Value::T("twenty characters ok"), Value::N(-3)}));
    int32_t n = 0;
    ASSERT_EQ(XRecordCount(t, &n, 1), 0);
    EXPECT_EQ(n, 3);

    std::vector<uint8_t> batch(4 * t->recordSize);
    int32_t count = 1;
    ASSERT_EQ(XReadRecord(t, &count, rids[0].data(), static_cast<uint32_t>(batch.size()), batch.data(), 0), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(TextOf(t, batch.data(), 0), "alpha");
    EXPECT_EQ(NumberOf(t, batch.data(), 1), 1.5);
    EXPECT_EQ(WordOf(t, batch.data(), 2), 730000u);
    EXPECT_EQ(kst::LoadLE16(static_cast<const uint8_t *>(DataBuffGetValuePtr(&t->fields[3], batch.data()))), 1);
    EXPECT_TRUE(Absent(t, batch.data(), 4)); // no memo yet
    EXPECT_TRUE(Absent(t, batch.data(), 5)); // a type that is not stored
    ASSERT_EQ(XReadRecord(t, &count, rids[1].data(), static_cast<uint32_t>(batch.size()), batch.data(), 0), 0);
    EXPECT_TRUE(Absent(t, batch.data(), 0)); // an empty text is absent
    EXPECT_TRUE(Absent(t, batch.data(), 1));
    EXPECT_TRUE(Absent(t, batch.data(), 2));
    EXPECT_FALSE(Absent(t, batch.data(), 3)); // false is a value
    ASSERT_EQ(XReadRecord(t, &count, rids[2].data(), static_cast<uint32_t>(batch.size()), batch.data(), 0), 0);
    EXPECT_EQ(TextOf(t, batch.data(), 0), "twenty characters ok");

    // Change and delete; reads in insertion order both ways.
    std::vector<uint8_t> change = Record(t, {Value::T("beta, now longer"), Value::N(2)});
    std::memcpy(RecordBufferRecordId(change.data(), t->fieldCount), rids[0].data(), 8);
    ASSERT_EQ(XModifyRecord(t, change.data(), 0), 0);
    rids[0] = RidOf(t, change.data());
    ASSERT_EQ(XDeleteRecord(t, 1, rids[1].data()), 0);
    count = 10;
    ASSERT_EQ(XReadFirst(t, 0, &count, static_cast<uint32_t>(batch.size()), batch.data()), 0);
    ASSERT_EQ(count, 2);
    auto recs = Split(batch, count);
    EXPECT_EQ(TextOf(t, recs[0], 0), "beta, now longer");
    EXPECT_EQ(RidOf(t, recs[0]), rids[0]);
    EXPECT_EQ(NumberOf(t, recs[1], 1), -3);
    count = 10;
    ASSERT_EQ(XReadLast(t, 0, &count, static_cast<uint32_t>(batch.size()), batch.data()), 0);
    ASSERT_EQ(count, 2);
    recs = Split(batch, count);
    EXPECT_EQ(NumberOf(t, recs[0], 1), -3);
    EXPECT_EQ(TextOf(t, recs[1], 0), "beta, now longer");
    // A deleted record is gone.
    count = 1;
    EXPECT_EQ(XReadRecord(t, &count, rids[1].data(), static_cast<uint32_t>(batch.size()), batch.data(), 0),
              wtab::kWtNoRecord);

    XCloseTable(second);
    EXPECT_TRUE(FileExists(base + ".ZZZ"));
    ASSERT_EQ(XCloseTable(t), 0);
    EXPECT_FALSE(FileExists(base + ".ZZZ"));
    EXPECT_FALSE(FileExists(base + ".MMM"));
    EXPECT_FALSE(FileExists(base + ".XXX"));
}

TEST_F(WtabTest, UnnamedTablesLiveInTheTemporaryDirectory) {
    const mode_t umaskBefore = umask(0); // private whatever the umask allows
    TableHandle *t = Create(nullptr, {Field("N", kFieldNumber)});
    umask(umaskBefore);
    ASSERT_NE(t, nullptr);
    const std::string path = t->tableName;
    EXPECT_EQ(path.rfind(testkit::TempDir(), 0), 0u) << path;
    EXPECT_NE(path.find("ZZZ"), std::string::npos);
    EXPECT_TRUE(FileExists(path));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // A table without text stores its fixed part and one byte (the record
    // ID's length word; the file has it once its blocks are written back).
    const std::vector<uint8_t> rid = Insert(t, {Value::N(1)});
    ASSERT_EQ(rid.size(), 8u);
    EXPECT_EQ(kst::LoadLE32(rid.data()), 0u);
    EXPECT_EQ(kst::LoadLE32(rid.data() + 4), 14u + 8u + 1u);
    ASSERT_EQ(XCloseTable(t), 0);
    EXPECT_FALSE(FileExists(path));
}

TEST_F(WtabTest, ChangedRecordsMoveOrStayAndFreeSpaceIsReused) {
    TableHandle *t = Create(Path("space").c_str(), {Field("T", kFieldText, 200)});
    ASSERT_NE(t, nullptr);
    const std::string file = t->tableName;
    auto a = Insert(t, {Value::T(std::string(40, 'a'))});
    auto b = Insert(t, {Value::T(std::string(40, 'b'))});
    const uint32_t size = FileSize(file);
    const uint32_t posA = kst::LoadLE32(a.data()), posB = kst::LoadLE32(b.data());
    // Shrinking by 10 bytes keeps the place and the old length.
    std::vector<uint8_t> buf = Record(t, {Value::T(std::string(30, 'a'))});
    std::memcpy(RecordBufferRecordId(buf.data(), 1), a.data(), 8);
    ASSERT_EQ(XModifyRecord(t, buf.data(), 0), 0);
    EXPECT_EQ(kst::LoadLE32(RidOf(t, buf.data()).data()), posA);
    EXPECT_EQ(kst::LoadLE32(RidOf(t, buf.data()).data() + 4), kst::LoadLE32(a.data() + 4));
    // Growing by one byte past that moves the record to the end.
    buf = Record(t, {Value::T(std::string(41, 'a'))});
    std::memcpy(RecordBufferRecordId(buf.data(), 1), a.data(), 8);
    ASSERT_EQ(XModifyRecord(t, buf.data(), 0), 0);
    a = RidOf(t, buf.data());
    EXPECT_GT(kst::LoadLE32(a.data()), posB);
    // The space it left is taken by the next record that fits.
    auto c = Insert(t, {Value::T(std::string(20, 'c'))});
    EXPECT_LT(kst::LoadLE32(c.data()), posB);
    // Deleting the last stored record gives the end back.
    auto d = Insert(t, {Value::T("dddddddddd")});
    const uint32_t posD = kst::LoadLE32(d.data());
    ASSERT_EQ(XDeleteRecord(t, 1, d.data()), 0);
    auto e = Insert(t, {Value::T("eeeeeeeeee")});
    EXPECT_EQ(kst::LoadLE32(e.data()), posD);
    // Chain order is insertion order whatever the places.
    std::vector<uint8_t> batch(8 * t->recordSize);
    int32_t count = 8;
    ASSERT_EQ(XReadFirst(t, 0, &count, static_cast<uint32_t>(batch.size()), batch.data()), 0);
    ASSERT_EQ(count, 4);
    auto recs = Split(batch, count);
    EXPECT_EQ(TextOf(t, recs[0], 0), std::string(41, 'a'));
    EXPECT_EQ(TextOf(t, recs[1], 0), std::string(40, 'b'));
    EXPECT_EQ(TextOf(t, recs[2], 0), std::string(20, 'c'));
    EXPECT_EQ(TextOf(t, recs[3], 0), "eeeeeeeeee");
    EXPECT_GE(FileSize(file), size);
    ASSERT_EQ(XCloseTable(t), 0);
}

TEST_F(WtabTest, RandomChangesKeepTheChainAndTheFreeListSound) {
    TableHandle *t = Create(nullptr, {Field("T", kFieldText, 120), Field("N", kFieldNumber)});
    ASSERT_NE(t, nullptr);
    std::mt19937 rng(11);
    std::map<uint32_t, std::pair<std::string, std::vector<uint8_t>>> live; // serial -> text, record ID
    uint32_t serial = 0;
    for (int op = 0; op < 3000; ++op) {
        const uint32_t choice = rng() % 10;
        std::string text(rng() % 100, static_cast<char>('a' + rng() % 26));
        if (live.empty() || choice < 5) {
            auto rid = Insert(t, {Value::T(text), Value::N(serial)});
            live[serial++] = {text, rid};
            continue;
        }
        auto it = live.lower_bound(rng() % serial);
        if (it == live.end())
            it = live.begin();
        if (choice < 8) {
            std::vector<uint8_t> buf = Record(t, {Value::T(text), Value::N(it->first)});
            std::memcpy(RecordBufferRecordId(buf.data(), 2), it->second.second.data(), 8);
            ASSERT_EQ(XModifyRecord(t, buf.data(), 0), 0);
            it->second = {text, RidOf(t, buf.data())};
        } else {
            ASSERT_EQ(XDeleteRecord(t, 1, it->second.second.data()), 0);
            live.erase(it);
        }
    }
    // Insertion order of the survivors, read in small batches.
    std::vector<uint8_t> batch(3 * t->recordSize);
    std::vector<uint32_t> seen;
    int32_t count = 3;
    ASSERT_EQ(XReadFirst(t, 0, &count, static_cast<uint32_t>(batch.size()), batch.data()), 0);
    while (count > 0) {
        auto recs = Split(batch, count);
        for (const uint8_t *r : recs) {
            const uint32_t s = static_cast<uint32_t>(NumberOf(t, r, 1));
            ASSERT_TRUE(live.count(s)) << s;
            EXPECT_EQ(TextOf(t, r, 0), live[s].first.empty() ? "<none>" : live[s].first);
            seen.push_back(s);
        }
        std::vector<uint8_t> last = RidOf(t, recs.back());
        count = 3;
        ASSERT_EQ(XReadNext(t, 0, nullptr, last.data(), &count, static_cast<uint32_t>(batch.size()), batch.data()), 0);
    }
    std::vector<uint32_t> want;
    for (auto &[s, v] : live)
        want.push_back(s);
    EXPECT_EQ(seen, want);
    int32_t n = 0;
    ASSERT_EQ(XRecordCount(t, &n, 1), 0);
    EXPECT_EQ(static_cast<size_t>(n), live.size());
    ASSERT_EQ(XCloseTable(t), 0);
}

TEST_F(WtabTest, AFullBufferEndsTheBatchAndTheNextReadGoesOn) {
    TableHandle *t = Create(nullptr, {Field("T", kFieldText, 100)});
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 5; ++i)
        Insert(t, {Value::T(std::string(60, static_cast<char>('a' + i)))});
    // Room for two of these records but not three: the count asked is 5.
    const uint32_t one = RecordBufferHeaderSize(1, t->recordIdSize) + 61;
    std::vector<uint8_t> batch(2 * one + one / 2);
    std::string seen;
    int32_t count = 5;
    ASSERT_EQ(XReadFirst(t, 0, &count, static_cast<uint32_t>(batch.size()), batch.data()), 0);
    while (count > 0) {
        EXPECT_LE(count, 2);
        auto recs = Split(batch, count);
        for (const uint8_t *r : recs)
            seen += TextOf(t, r, 0)[0];
        std::vector<uint8_t> last = RidOf(t, recs.back());
        count = 5;
        ASSERT_EQ(XReadNext(t, 0, nullptr, last.data(), &count, static_cast<uint32_t>(batch.size()), batch.data()), 0);
    }
    EXPECT_EQ(seen, "abcde");
    ASSERT_EQ(XCloseTable(t), 0);
}

TEST_F(WtabTest, RelativeReadMovesAsFarAsTheChainGoes) {
    TableHandle *t = Create(nullptr, {Field("N", kFieldNumber)});
    ASSERT_NE(t, nullptr);
    std::vector<std::vector<uint8_t>> rids;
    for (int i = 0; i < 10; ++i)
        rids.push_back(Insert(t, {Value::N(i)}));
    std::vector<uint8_t> batch(4 * t->recordSize);
    int32_t steps = 5, count = 1;
    ASSERT_EQ(XRelativeRead(t, 0, 0, reinterpret_cast<DrvArg>(rids[7].data()), reinterpret_cast<DrvArg>(&steps), &count,
                            static_cast<DrvArg>(batch.size()), reinterpret_cast<DrvArg>(batch.data())),
              0);
    EXPECT_EQ(steps, 2);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(NumberOf(t, batch.data(), 0), 9);
    steps = -3, count = 2;
    ASSERT_EQ(XRelativeRead(t, 0, 0, reinterpret_cast<DrvArg>(rids[4].data()), reinterpret_cast<DrvArg>(&steps), &count,
                            static_cast<DrvArg>(batch.size()), reinterpret_cast<DrvArg>(batch.data())),
              0);
    EXPECT_EQ(steps, -3);
    ASSERT_EQ(count, 2);
    auto recs = Split(batch, count);
    EXPECT_EQ(NumberOf(t, recs[0], 0), 1);
    EXPECT_EQ(NumberOf(t, recs[1], 0), 2);
    ASSERT_EQ(XCloseTable(t), 0);
}

TEST_F(WtabTest, MemosAreWrittenReadAndGivenBack) {
    TableHandle *t = Create(Path("memo").c_str(), {Field("Text", kFieldMemo), Field("Bin", kFieldMemo2)});
    ASSERT_NE(t, nullptr);
    const std::string memoPath = std::string(t->tableName).substr(0, std::strlen(t->tableName) - 3) + "MMM";
    auto rid = Insert(t, {});
    uint8_t ref[8] = {};
    const std::string text = "a memo of some length, written once";
    ASSERT_EQ(XWriteMemo(t, rid.data(), 0, reinterpret_cast<uint32_t *>(ref), text.c_str(),
                         static_cast<uint32_t>(text.size() + 1)),
              0);
    EXPECT_EQ(ref[0], 0);
    EXPECT_EQ(kst::LoadLE32(ref + 1), 0u); // the first value starts at block 0
    // The record now names the memo.
    std::vector<uint8_t> batch(2 * t->recordSize);
    int32_t count = 1;
    ASSERT_EQ(XReadRecord(t, &count, rid.data(), static_cast<uint32_t>(batch.size()), batch.data(), 0), 0);
    EXPECT_EQ(WordOf(t, batch.data(), 0), 0u);
    char out[100] = {};
    uint32_t room = sizeof out, length = 0, info[4] = {};
    ASSERT_EQ(XReadMemo(t, rid.data(), 0, reinterpret_cast<uint32_t *>(ref), &room, out, &length, info), 0);
    EXPECT_EQ(length, text.size() + 1); // the terminating zero counts
    EXPECT_EQ(std::string(out), text);
    room = 5;
    ASSERT_EQ(XReadMemo(t, rid.data(), 0, reinterpret_cast<uint32_t *>(ref), &room, out, &length, info), 0);
    EXPECT_EQ(room, 0u);
    EXPECT_EQ(length, text.size() + 1);
    // Binary memos: 22 bytes take one block, 23 two.
    uint8_t bref[8] = {};
    std::vector<uint8_t> bin(64, 0xAB);
    ASSERT_EQ(XWriteMemo(t, rid.data(), 1, reinterpret_cast<uint32_t *>(bref), bin.data(), 22), 0);
    const uint32_t first = kst::LoadLE32(bref + 1);
    EXPECT_EQ(FileSize(memoPath), first * 32 + 32);
    ASSERT_EQ(XWriteMemo(t, rid.data(), 1, reinterpret_cast<uint32_t *>(bref), bin.data(), 23), 0);
    const uint32_t second = kst::LoadLE32(bref + 1);
    EXPECT_EQ(FileSize(memoPath), second * 32 + 10 + 23);
    room = sizeof out;
    ASSERT_EQ(XReadMemo(t, rid.data(), 1, reinterpret_cast<uint32_t *>(bref), &room, out, &length, info), 0);
    EXPECT_EQ(length, 23u);
    EXPECT_EQ(std::memcmp(out, bin.data(), 23), 0);
    // An empty value gives the blocks back: the next value reuses them.
    ASSERT_EQ(XWriteMemo(t, rid.data(), 1, reinterpret_cast<uint32_t *>(bref), bin.data(), 0), 0);
    EXPECT_EQ(bref[0], 0x80);
    room = sizeof out;
    ASSERT_EQ(XReadMemo(t, rid.data(), 1, reinterpret_cast<uint32_t *>(bref), &room, out, &length, info), 0);
    EXPECT_EQ(length, 0u);
    const uint32_t before = FileSize(memoPath);
    auto rid2 = Insert(t, {});
    ASSERT_EQ(XWriteMemo(t, rid2.data(), 1, reinterpret_cast<uint32_t *>(bref), bin.data(), 40), 0);
    EXPECT_EQ(kst::LoadLE32(bref + 1), second);
    EXPECT_LE(FileSize(memoPath), (second + 2) * 32);
    EXPECT_GE(before, second * 32);
    // Deleting a record gives its memos back too; a bad field is refused.
    ASSERT_EQ(XDeleteRecord(t, 1, rid.data()), 0);
    EXPECT_EQ(XWriteMemo(t, rid2.data(), 7, reinterpret_cast<uint32_t *>(bref), bin.data(), 4), wtab::kWtBadField);
    ASSERT_EQ(XCloseTable(t), 0);
    EXPECT_FALSE(FileExists(memoPath));
}

TEST_F(WtabTest, IndexAndMemoFilesShareThirtySlots) {
    // More tables with memo files than there are slots: every file is
    // reopened when its turn comes again.
    std::vector<TableHandle *> tables;
    std::vector<std::vector<uint8_t>> rids;
    for (int i = 0; i < 34; ++i) {
        TableHandle *t = Create(nullptr, {Field("M", kFieldMemo)});
        ASSERT_NE(t, nullptr);
        tables.push_back(t);
        rids.push_back(Insert(t, {}));
        uint8_t ref[8] = {};
        const std::string v = "value " + std::to_string(i);
        ASSERT_EQ(XWriteMemo(t, rids.back().data(), 0, reinterpret_cast<uint32_t *>(ref), v.c_str(),
                             static_cast<uint32_t>(v.size() + 1)),
                  0);
    }
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 34; ++i) {
            char out[32] = {};
            uint32_t room = sizeof out, length = 0;
            ASSERT_EQ(XReadMemo(tables[i], rids[i].data(), 0, nullptr, &room, out, &length, nullptr), 0);
            EXPECT_EQ(std::string(out), "value " + std::to_string(i));
        }
    for (TableHandle *t : tables)
        ASSERT_EQ(XCloseTable(t), 0);
}

} // namespace
