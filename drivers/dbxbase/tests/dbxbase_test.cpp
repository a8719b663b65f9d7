// The DBXBASE driver through the library's X* calls: tables it writes read
// back through it and through two independent readers, tables other programs
// wrote, memos in both forms, shared use between processes, damaged files,
// compaction, properties and table passwords.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "dbx_fixture.h"
#include "drivers/dbxbase/dbf_file.h"

namespace {

using namespace dbxtest;

TEST_F(DbxTest, DescribesItself) {
    const DriverInfo &d = drivers_[driver_];
    EXPECT_STREQ(d.extensionList, "DBF");
    EXPECT_EQ(d.types[kFieldText].maxLength, 254u);
    EXPECT_EQ(d.types[kFieldNumber].maxLength, 20u);
    EXPECT_EQ(d.types[kFieldNumber].maxDecimals, 15u);
    EXPECT_EQ(d.types[kFieldText].maxNameLength, 10u);
    EXPECT_EQ(d.types[kFieldTime].supported, 0u);
    EXPECT_NE(d.types[kFieldMemo].supported, 0u);
    EXPECT_NE(XIsSupported(driver_, kSlotReadFirst), 0);
    EXPECT_NE(XIsSupported(driver_, kSlotSearchIdx), 0);
    EXPECT_NE(XIsSupported(driver_, kSlotSetExtIdx), 0);
    EXPECT_EQ(XIsSupported(driver_, kSlotExtCreate), 0); // no driver-side selections
}

// Several records by ID at once come in the order asked for (records near
// one another are read together, over more than one read's worth of file);
// a missing or deleted record ends the batch after the records before it.
TEST_F(DbxTest, RecordsByIdComeInTheOrderAsked) {
    TableHandle *t = Create(Path("byid.dbf"), {Field("NAME", kFieldText, 100), Field("QTY", kFieldNumber, 6, 0)});
    ASSERT_NE(t, nullptr);
    constexpr uint32_t kRecords = 4000; // about 440 KB of records
    for (uint32_t i = 1; i <= kRecords; ++i)
        Insert(t, {Text("r" + std::to_string(i)), Num(i)});
    uint8_t gone[4];
    kst::StoreLE32(gone, 1500);
    ASSERT_EQ(XDeleteRecord(t, 1, gone), 0);
    struct Case {
        std::vector<uint32_t> ids;
        int32_t result;
        int32_t count; // records delivered
    } cases[] = {
        {{3999, 2, 2, 3000, 1, kRecords, 17, 2600}, 0, 8},
        {{10, 1500, 11}, dbx::kDbxNoRecord, 1},
        {{10, kRecords + 1, 11}, dbx::kDbxNoRecord, 1},
        {{1500}, dbx::kDbxNoRecord, 0},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> ids(4 * c.ids.size()), area(static_cast<size_t>(t->recordSize) * c.ids.size());
        for (size_t i = 0; i < c.ids.size(); ++i)
            kst::StoreLE32(ids.data() + 4 * i, c.ids[i]);
        int32_t count = static_cast<int32_t>(c.ids.size());
        EXPECT_EQ(XReadRecord(t, &count, ids.data(), static_cast<uint32_t>(area.size()), area.data(), 0), c.result);
        ASSERT_EQ(count, c.count);
        size_t at = 0;
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t *rec = area.data() + at;
            EXPECT_EQ(RecordId(t, rec), c.ids[static_cast<size_t>(i)]);
            const void *name = DataBuffGetValuePtr(&t->fields[0], rec);
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(std::string(static_cast<const char *>(name)),
                      "r" + std::to_string(c.ids[static_cast<size_t>(i)]));
            at += kst::LoadLE32(rec);
        }
    }
    ASSERT_EQ(XCloseTable(t), 0);
}

TEST_F(DbxTest, WrittenTableReadsBackThroughDriverAndBothReaders) {
    const std::string path = Path("mixed.dbf");
    TableHandle *t = Create(path, MixedFields(), 0x40 /* OEM text: code page 850 */);
    ASSERT_NE(t, nullptr);
    const std::string longMemo(1500, 'm'); // three dBASE III blocks
    Insert(t, {Text("Zo\xEB"), Num(12.5), Num(0.0625), DateOf(k2020_02_29), Flag(true), MemoText("memo \xE9 text")});
    uint32_t gone = Insert(t, {Text("gone"), Num(1), None(), None(), None(), MemoText("old")});
    Insert(t, {Text("Bob"), Num(-3.25), Num(-1e5), DateOf(k1999_12_31), Flag(false), MemoText(longMemo)});
    Insert(t, {Text(""), None(), None(), None(), None(), None()});
    uint8_t id[4];
    kst::StoreLE32(id, gone);
    ASSERT_EQ(XDeleteRecord(t, 1, id), 0);
    int32_t value = -1;
    EXPECT_EQ(XGetTableProperty(t, kTablePropOemCharset, &value), 0);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(XCloseTable(t), 0);

    t = Open(path);
    ASSERT_NE(t, nullptr);
    auto records = ReadAllRecords(t, 2);
    ASSERT_EQ(records.size(), 3u);
    std::vector<std::string> lines;
    for (auto &r : records)
        lines.push_back(Line(t, r.data()));
    EXPECT_EQ(lines[0],
              "R 0 Zo\xC3\xAB | 12.5000 | 0.0625 | " + std::to_string(k2020_02_29) + " | T | memo \xC3\xA9 text");
    EXPECT_EQ(lines[1], "R 0 Bob | -3.2500 | -100000.0000 | " + std::to_string(k1999_12_31) + " | F | " + longMemo);
    EXPECT_EQ(lines[2], "R 0  | ~ | ~ | ~ | ~ | ");
    // The deleted record is not read by ID either.
    int32_t count = 1;
    std::vector<uint8_t> one(t->recordSize);
    EXPECT_EQ(XReadRecord(t, &count, id, t->recordSize, one.data(), 0), dbx::kDbxNoRecord);
    ASSERT_EQ(XCloseTable(t), 0);

    const std::string expected =
        "F NAME C 12 0\nF AMOUNT N 10 2\nF RATE F 12 4\nF BORN D 8 0\nF OK L 1 0\nF NOTE M 10 0\n"
        "R 0 Zo\xC3\xAB | 12.5000 | 0.0625 | 2020-02-29 | T | memo \xC3\xA9 text\n"
        "R 1 gone | 1.0000 | ~ | ~ | ~ | old\n"
        "R 0 Bob | -3.2500 | -100000.0000 | 1999-12-31 | F | " +
        longMemo +
        "\n"
        "R 0  | ~ | ~ | ~ | ~ | \n";
    EXPECT_EQ(Readers("dbfread", path), expected);
    EXPECT_EQ(Readers("dbf", path), expected);
}

// Each insert leaves the production-index flag (header byte 28) clear, even
// when another program set it between two inserts; the byte is written only
// when it changes, and the count covers every record.
TEST_F(DbxTest, InsertsKeepTheProductionIndexFlagClear) {
    const std::string path = Path("flag.dbf");
    TableHandle *t = Create(path, {Field("NAME", kFieldText, 8)});
    ASSERT_NE(t, nullptr);
    const auto setFlag = [&path](char value) {
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(28);
        f.put(value);
    };
    for (int round = 0; round < 3; ++round) {
        if (round == 1)
            setFlag(1); // another program's production index
        Insert(t, {Text("row" + std::to_string(round))});
        const std::string bytes = ReadAll(path);
        ASSERT_GT(bytes.size(), 32u);
        EXPECT_EQ(bytes[28], 0) << round;
        EXPECT_EQ(kst::LoadLE32(reinterpret_cast<const uint8_t *>(bytes.data()) + 4), static_cast<uint32_t>(round + 1));
    }
    ASSERT_EQ(XCloseTable(t), 0);
}

TEST_F(DbxTest, ReadsTablesOtherProgramsWrote) {
    const std::string path = Path("pyfix.dbf");
    ASSERT_TRUE(testkit::RequirePythonModule("dbf", "python3-dbf"));
    ASSERT_EQ(RunCommand("/usr/bin/python3 " + Script() + " make '" + path + "'"), "");
    TableHandle *t = Open(path);
    ASSERT_NE(t, nullptr);
    int32_t value = -1;
    EXPECT_EQ(XGetTableProperty(t, kTablePropOemCharset, &value), 0);
    EXPECT_EQ(value, 1); // python3-dbf wrote code page 850
    EXPECT_EQ(XGetTableProperty(t, kTablePropHighestRecord, &value), 0);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(XGetTableProperty(t, kTablePropWantsCache, &value), kDbNotOffered);
    EXPECT_EQ(XGetTableProperty(t, kTablePropWantsSelect, &value), kDbNotOffered);
    auto records = ReadAllRecords(t, 3);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(Line(t, records[0].data()),
              "R 0 Zo\xC3\xAB | 12.5000 | " + std::to_string(k2020_02_29) + " | T | memo \xC3\xA9 text");
    EXPECT_EQ(Line(t, records[1].data()),
              "R 0 Bob | -3.2500 | " + std::to_string(k1999_12_31) + " | F | " + std::string(700, 'x'));
    EXPECT_EQ(Line(t, records[2].data()), "R 0  | ~ | ~ | ~ | ");
    EXPECT_EQ(RecordId(t, records[2].data()), 4u);
    int32_t live = 0;
    EXPECT_EQ(XRecordCount(t, &live, 0), 0);
    EXPECT_EQ(live, 3);

    // A change made here reads back through python3-dbf's own reader.
    std::vector<uint8_t> buf = records[1];
    double d = 99.75;
    ASSERT_EQ(DataBuffSetValue(&t->fields[1], buf.data(), t->recordSize, &d), 0u);
    ASSERT_EQ(XModifyRecord(t, buf.data(), 0), 0);
    ASSERT_EQ(XCloseTable(t), 0);
    EXPECT_NE(Readers("dbf", path).find("R 0 Bob | 99.7500 | 1999-12-31 | F | xxx"), std::string::npos);
}

TEST_F(DbxTest, ReadsAndWritesDbase4Memos) {
    const std::string path = Path("dbase4.dbf");
    WriteAll(path, ReadAll(DataFile("dbase4.dbf")));
    WriteAll(Path("dbase4.dbt"), ReadAll(DataFile("dbase4.dbt")));
    TableHandle *t = Open(path);
    ASSERT_NE(t, nullptr);
    auto records = ReadAllRecords(t, 10);
    ASSERT_EQ(records.size(), 3u);
    std::string longMemo;
    for (int i = 0; i < 80; ++i)
        longMemo += "Long memo \xE9 ";
    EXPECT_EQ(Line(t, records[0].data()), "R 0 First | 12.0000 | Short memo");
    EXPECT_EQ(Line(t, records[1].data()), "R 0 Second | 300.0000 | " + Utf8(longMemo));
    EXPECT_EQ(Line(t, records[2].data()), "R 0 Third | ~ | ");

    // A changed memo goes to a new block at the end of the file; the record
    // names it only once the record is written, and the old memo stays as it
    // was until then. Text that reads as the stored memo keeps its block.
    std::vector<uint8_t> buf = records[0];
    uint32_t ref = 1;
    const std::string grown(900, 'g');
    ASSERT_EQ(XWriteMemo(t, nullptr, 2, &ref, grown.data(), static_cast<uint32_t>(grown.size())), 0);
    EXPECT_EQ(ref, 4u);
    ASSERT_EQ(DataBuffSetValue(&t->fields[2], buf.data(), t->recordSize, &ref), 0u);
    ASSERT_EQ(XModifyRecord(t, buf.data(), 0), 0);
    uint32_t same = 4;
    ASSERT_EQ(XWriteMemo(t, nullptr, 2, &same, grown.data(), static_cast<uint32_t>(grown.size())), 0);
    EXPECT_EQ(same, 4u);
    uint32_t tiny = 2;
    ASSERT_EQ(XWriteMemo(t, nullptr, 2, &tiny, "tiny", 4), 0);
    EXPECT_EQ(tiny, 6u);
    EXPECT_EQ(Line(t, ReadAllRecords(t, 10)[1].data()), "R 0 Second | 300.0000 | " + Utf8(longMemo));
    buf = records[1];
    ASSERT_EQ(DataBuffSetValue(&t->fields[2], buf.data(), t->recordSize, &tiny), 0u);
    ASSERT_EQ(XModifyRecord(t, buf.data(), 0), 0);
    ASSERT_EQ(XCloseTable(t), 0);
    EXPECT_EQ(Readers("dbfread", path), "F TITLE C 20 0\nF PAGES N 5 0\nF NOTE M 10 0\nR 0 First | 12.0000 | " + grown +
                                            "\nR 0 Second | 300.0000 | tiny\nR 0 Third | ~ | \n");
}

// A binary field (B) keeps its bytes as they stand: the memo end byte
// 0x1A, NULs and bytes the code page would change among them. Its table is
// made in the dBASE IV form, whose memos carry their length; another reader
// finds the same bytes, and the value survives a change of the table.
TEST_F(DbxTest, BinaryFieldsKeepEveryByte) {
    const std::string path = Path("pictures.dbf");
    TableHandle *t =
        Create(path, {Field("NAME", kFieldText, 8), Field("NOTE", kFieldMemo, 10), Field("PHOTO", kFieldMemo2, 10)});
    ASSERT_NE(t, nullptr);
    EXPECT_NE(drivers_[driver_].types[kFieldMemo2].supported, 0u);
    EXPECT_EQ(t->fields[2].type, uint32_t(kFieldMemo2));
    // Every byte but 0x1F, at which the other reader ends a memo; over a
    // block's end.
    std::string bytes;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b)
            if (b != 0x1F)
                bytes.push_back(static_cast<char>(b));
    Insert(t, {Text("pic"), MemoText("text \xE9"), MemoText(bytes)});
    Insert(t, {Text("none"), None(), None()});
    // The same bytes again keep their block.
    auto records = ReadAllRecords(t, 10);
    uint32_t ref = kst::LoadLE32(static_cast<const uint8_t *>(DataBuffGetValuePtr(&t->fields[2], records[0].data())));
    uint32_t same = ref;
    ASSERT_EQ(XWriteMemo(t, nullptr, 2, &same, bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
    EXPECT_EQ(same, ref);
    ASSERT_EQ(XCloseTable(t), 0);
    EXPECT_EQ(static_cast<uint8_t>(ReadAll(path)[0]), 0x8B);

    t = Open(path);
    ASSERT_NE(t, nullptr);
    records = ReadAllRecords(t, 10);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Memo(t, records[0].data(), 2), bytes);
    EXPECT_EQ(Memo(t, records[0].data(), 1), "text \xE9");
    EXPECT_EQ(Memo(t, records[1].data(), 2), "");

    // NAME widened: both memos are carried into the new table.
    std::vector<FieldDescriptor> altered = {Field("NAME", kFieldText, 12), Field("NOTE", kFieldMemo, 10),
                                            Field("PHOTO", kFieldMemo2, 10)};
    ASSERT_EQ(XAlterTable(&t, static_cast<int32_t>(altered.size()), altered.data()), 0);
    records = ReadAllRecords(t, 10);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Memo(t, records[0].data(), 2), bytes);
    EXPECT_EQ(Memo(t, records[0].data(), 1), "text \xE9");
    ASSERT_EQ(XCloseTable(t), 0);

    // A table of the dBASE III form given a binary field is made again in
    // the dBASE IV form; its text memos are carried over.
    const std::string older = Path("older.dbf");
    t = Create(older, {Field("NAME", kFieldText, 8), Field("NOTE", kFieldMemo, 10)});
    ASSERT_NE(t, nullptr);
    Insert(t, {Text("old"), MemoText("kept \xE9")});
    EXPECT_EQ(static_cast<uint8_t>(ReadAll(older)[0]), 0x83);
    std::vector<FieldDescriptor> grown = {Field("NAME", kFieldText, 8), Field("NOTE", kFieldMemo, 10),
                                          Field("PHOTO", kFieldMemo2, 10)};
    ASSERT_EQ(XAlterTable(&t, static_cast<int32_t>(grown.size()), grown.data()), 0);
    records = ReadAllRecords(t, 10);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(Memo(t, records[0].data(), 1), "kept \xE9");
    uint32_t photo = 0;
    ASSERT_EQ(XWriteMemo(t, nullptr, 2, &photo, "\x1A\x1A\0x", 4), 0);
    ASSERT_EQ(DataBuffSetValue(&t->fields[2], records[0].data(), t->recordSize, &photo), 0u);
    ASSERT_EQ(XModifyRecord(t, records[0].data(), 0), 0);
    EXPECT_EQ(Memo(t, ReadAllRecords(t, 10)[0].data(), 2), std::string("\x1A\x1A\0x", 4));
    ASSERT_EQ(XCloseTable(t), 0);
    EXPECT_EQ(static_cast<uint8_t>(ReadAll(older)[0]), 0x8B);

    std::string hex;
    for (unsigned char c : bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    const std::string read = Readers("dbfread", path);
    EXPECT_NE(read.find("F PHOTO B 10 0\n"), std::string::npos) << read;
    EXPECT_NE(read.find("R 0 pic | text \u00e9 | " + hex), std::string::npos) << read;
}

TEST_F(DbxTest, DamagedFilesGiveErrors) {
    // A sound table to damage.
    const std::string good = Path("good.dbf");
    TableHandle *t = Create(good, {Field("NAME", kFieldText, 8), Field("NOTE", kFieldMemo, 10)});
    ASSERT_NE(t, nullptr);
    Insert(t, {Text("one"), MemoText("first")});
    Insert(t, {Text("two"), None()});
    ASSERT_EQ(XCloseTable(t), 0);
    const std::string bytes = ReadAll(good), memo = ReadAll(Path("good.dbt"));
    ASSERT_EQ(bytes.size(), 32u + 64 + 1 + 2 * 19 + 1);

    struct Case {
        const char *what;
        std::string bytes;
    };
    std::string countTooBig = bytes, descPastHeader = bytes, badVersion = bytes, tinyHeader = bytes, encrypted = bytes;
    encrypted[15] = 1;
    kst::StoreLE32(reinterpret_cast<uint8_t *>(countTooBig.data()) + 4, 3);
    kst::StoreLE16(reinterpret_cast<uint8_t *>(descPastHeader.data()) + 8, 32 + 40); // cuts the second descriptor
    badVersion[0] = 0x31;
    kst::StoreLE16(reinterpret_cast<uint8_t *>(tinyHeader.data()) + 8, 20);
    const Case cases[] = {
        {"truncated header", bytes.substr(0, 20)},
        {"empty file", ""},
        {"descriptors past the header", descPastHeader},
        {"record count larger than the file", countTooBig},
        {"unknown version byte", badVersion},
        {"header length below its prefix", tinyHeader},
        {"records cut off", bytes.substr(0, bytes.size() - 10)},
        {"encrypted records", encrypted},
    };
    for (const Case &c : cases) {
        const std::string path = Path("bad.dbf");
        WriteAll(path, c.bytes);
        int32_t r = 0;
        TableHandle *b = Open(path, &r);
        EXPECT_NE(r, 0) << c.what;
        if (b)
            XCloseTable(b);
    }

    // Bad memo block numbers: past the memo file, and a block that is not a memo.
    WriteAll(Path("memo.dbf"), bytes);
    WriteAll(Path("memo.dbt"), memo);
    t = Open(Path("memo.dbf"));
    ASSERT_NE(t, nullptr);
    for (uint32_t ref : {9999u, 0xFFFFFFFFu}) {
        uint32_t room = 16, length = 0, info = 0;
        char out[16];
        EXPECT_EQ(XReadMemo(t, nullptr, 1, &ref, &room, out, &length, &info), dbx::kDbxDamaged) << ref;
    }
    ASSERT_EQ(XCloseTable(t), 0);

    std::string db4 = ReadAll(DataFile("dbase4.dbf")), dbt4 = ReadAll(DataFile("dbase4.dbt"));
    dbt4[512] = 'X'; // the first memo block loses its signature
    kst::StoreLE32(reinterpret_cast<uint8_t *>(dbt4.data()) + 1024 + 4, 0x7FFFFFFF); // the second claims too much
    WriteAll(Path("d4.dbf"), db4);
    WriteAll(Path("d4.dbt"), dbt4);
    t = Open(Path("d4.dbf"));
    ASSERT_NE(t, nullptr);
    for (uint32_t ref : {1u, 2u}) {
        uint32_t room = 0, length = 0, info = 0;
        EXPECT_EQ(XReadMemo(t, nullptr, 2, &ref, &room, nullptr, &length, &info), dbx::kDbxDamaged) << ref;
    }
    EXPECT_EQ(ReadAllRecords(t, 4).size(), 3u); // the records themselves still read
    ASSERT_EQ(XCloseTable(t), 0);
}

TEST_F(DbxTest, RefusesFieldsTheLayoutCannotHold) {
    const std::vector<std::vector<FieldDescriptor>> bad = {
        {Field("ELEVENCHARS", kFieldText, 5)}, {Field("1ST", kFieldText, 5)},
        {Field("NAME", kFieldText, 255)},      {Field("NAME", kFieldText, 5), Field("name", kFieldText, 5)},
        {Field("WHEN", kFieldTime, 4)},        {Field("N", kFieldNumber, 21, 2)},
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        OpenOptions o{};
        TableHandle *t = nullptr;
        EXPECT_NE(XCreateTable(driver_, nullptr, Path("bad.dbf").c_str(), static_cast<int32_t>(bad[i].size()),
                               bad[i].data(), &t, &o),
                  0)
            << i;
    }
    char name[33] = "my field!";
    EXPECT_NE(XChkFldName(driver_, 0, 0, name, 0, 0), 0);
    EXPECT_EQ(XChkFldName(driver_, 0, 1, name, 0, 0), 0);
    EXPECT_STREQ(name, "my_field_");
    // A number wider than its field is an error, not a row of asterisks.
    TableHandle *t = Create(Path("narrow.dbf"), {Field("N", kFieldNumber, 4, 1)});
    ASSERT_NE(t, nullptr);
    std::vector<uint8_t> buf = Record(t, {Num(123.4)});
    EXPECT_EQ(XInsertRecord(t, buf.data(), 0), dbx::kDbxValueTooWide);
    buf = Record(t, {Num(std::numeric_limits<double>::infinity())});
    EXPECT_EQ(XInsertRecord(t, buf.data(), 0), dbx::kDbxValueTooWide);
    buf = Record(t, {Num(99.9)});
    EXPECT_EQ(XInsertRecord(t, buf.data(), 0), 0);
    XCloseTable(t);
}

TEST_F(DbxTest, CompactionPacksOutDeletedRecords) {
    const std::string path = Path("pack.dbf");
    TableHandle *t = Create(path, {Field("N", kFieldNumber, 6, 0)});
    ASSERT_NE(t, nullptr);
    std::vector<uint8_t> ids;
    for (int i = 1; i <= 50; ++i) {
        uint32_t id = Insert(t, {Num(i)});
        if (i % 3 == 0) {
            uint8_t b[4];
            kst::StoreLE32(b, id);
            ids.insert(ids.end(), b, b + 4);
        }
    }
    ASSERT_EQ(XDeleteRecord(t, static_cast<int32_t>(ids.size() / 4), ids.data()), 0);
    ASSERT_EQ(XCompactTable(t), 0);
    int32_t highest = 0, live = 0;
    EXPECT_EQ(XGetTableProperty(t, kTablePropHighestRecord, &highest), 0);
    EXPECT_EQ(XRecordCount(t, &live, 0), 0);
    EXPECT_EQ(highest, 34);
    EXPECT_EQ(live, 34);
    auto records = ReadAllRecords(t, 7);
    ASSERT_EQ(records.size(), 34u);
    int expect = 1;
    for (size_t i = 0; i < records.size(); ++i, ++expect) {
        if (expect % 3 == 0)
            ++expect;
        EXPECT_EQ(Line(t, records[i].data()), "R 0 " + std::to_string(expect) + ".0000");
        EXPECT_EQ(RecordId(t, records[i].data()), i + 1);
    }
    ASSERT_EQ(XCloseTable(t), 0);
    EXPECT_EQ(ReadAll(path).size(), 32u + 32 + 1 + 34 * 7 + 1);
    EXPECT_EQ(ReadAll(path).back(), '\x1A');

    // Deleting the table removes it with its companions.
    t = Create(Path("gone.dbf"), {Field("NOTE", kFieldMemo, 10)});
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(std::ifstream(Path("gone.dbt")).good());
    ASSERT_EQ(XDeleteTable(t), 0);
    EXPECT_FALSE(std::ifstream(Path("gone.dbf")).good());
    EXPECT_FALSE(std::ifstream(Path("gone.dbt")).good());
}

TEST_F(DbxTest, TwoProcessesUpdatingOneTableLoseNothing) {
    const std::string path = Path("shared.dbf");
    TableHandle *t = Create(path, {Field("COUNTER", kFieldNumber, 10, 0), Field("WHO", kFieldText, 4)});
    ASSERT_NE(t, nullptr);
    uint32_t id = Insert(t, {Num(0), Text("")});

    // A record this handle holds locked is busy for another handle: with the
    // host declining to retry, the call ends and the callback saw the table.
    int32_t count = 1;
    uint8_t idBytes[4];
    kst::StoreLE32(idBytes, id);
    std::vector<uint8_t> buf(t->recordSize);
    ASSERT_EQ(XReadRecord(t, &count, idBytes, t->recordSize, buf.data(), 1), 0);
    TableHandle *other = Open(path);
    ASSERT_NE(other, nullptr);
    g_retryAnswer = 0;
    std::vector<uint8_t> otherBuf(other->recordSize);
    count = 1;
    EXPECT_EQ(XReadRecord(other, &count, idBytes, other->recordSize, otherBuf.data(), 1), kDbDeclined);
    EXPECT_EQ(g_retries, 1);
    // Nor can the table be packed or its character set changed meanwhile.
    EXPECT_EQ(XCompactTable(other), kDbDeclined);
    EXPECT_EQ(XSetTableProperty(other, kTablePropOemCharset, 1),
              kDbBusy); // no retry here: the driver's answer comes straight back
    ASSERT_EQ(XUnlockRecord(t), 0);
    count = 1;
    EXPECT_EQ(XReadRecord(other, &count, idBytes, other->recordSize, otherBuf.data(), 1), 0);
    ASSERT_EQ(XUnlockRecord(other), 0);
    ASSERT_EQ(XCloseTable(other), 0);
    g_retryAnswer = 1;

    // Two processes add to the counter and append rows of their own.
    constexpr int kRounds = 40;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            TableHandle *mine = Open(path);
            int failures = mine ? 0 : 1;
            std::vector<uint8_t> rec(mine ? mine->recordSize : 1);
            for (int i = 0; i < kRounds && mine; ++i) {
                int32_t n = 1;
                if (XReadRecord(mine, &n, idBytes, mine->recordSize, rec.data(), 1) != 0) {
                    ++failures;
                    continue;
                }
                const void *v = DataBuffGetValuePtr(&mine->fields[0], rec.data());
                double d = std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))) + 1;
                DataBuffSetValue(&mine->fields[0], rec.data(), mine->recordSize, &d);
                failures += XModifyRecord(mine, rec.data(), 0) != 0;
                failures += XUnlockRecord(mine) != 0;
                std::vector<uint8_t> row = Record(mine, {Num(i), Text(c ? "B" : "A")});
                failures += XInsertRecord(mine, row.data(), 0) != 0;
            }
            if (mine)
                XCloseTable(mine);
            _exit(failures == 0 ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto records = ReadAllRecords(t, 50);
    ASSERT_EQ(records.size(), 1u + 2 * kRounds);
    EXPECT_EQ(Line(t, records[0].data()), "R 0 " + std::to_string(2 * kRounds) + ".0000 | ");
    int perWriter[2] = {0, 0};
    for (size_t i = 1; i < records.size(); ++i)
        ++perWriter[Line(t, records[i].data()).back() == 'B'];
    EXPECT_EQ(perWriter[0], kRounds);
    EXPECT_EQ(perWriter[1], kRounds);
    ASSERT_EQ(XCloseTable(t), 0);
}

TEST_F(DbxTest, CharacterSetPropertyFollowsTheLanguageByte) {
    const std::string path = Path("cp.dbf");
    TableHandle *t = Create(path, {Field("NAME", kFieldText, 6)});
    ASSERT_NE(t, nullptr);
    int32_t value = -1;
    EXPECT_EQ(XGetTableProperty(t, kTablePropOemCharset, &value), 0);
    EXPECT_EQ(value, 0);
    Insert(t, {Text("caf\xE9")});
    ASSERT_EQ(XSetTableProperty(t, kTablePropOemCharset, 1), 0);
    EXPECT_EQ(XGetTableProperty(t, kTablePropOemCharset, &value), 0);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(XCloseTable(t), 0);
    EXPECT_EQ(static_cast<uint8_t>(ReadAll(path)[29]), 0x02);
    // The byte stored as 1252 0xE9 now reads as 850 0xE9 (U+00DA, shown as 1252 0xDA).
    t = Open(path);
    auto records = ReadAllRecords(t, 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(static_cast<const char *>(DataBuffGetValuePtr(&t->fields[0], records[0].data())), "caf\xDA");
    ASSERT_EQ(XCloseTable(t), 0);
}

TEST_F(DbxTest, TablePasswordsAreStoredAsHashesAndChecked) {
    const std::string path = Path("secret.dbf");
    TableHandle *t = Create(path, {Field("NAME", kFieldText, 6)});
    ASSERT_NE(t, nullptr);
    uint8_t primary[17] = {6, 'S', 'E', 'S', 'A', 'M', 'E'};
    uint8_t wrong[17] = {5, 'W', 'R', 'O', 'N', 'G'};
    ASSERT_EQ(XSetPassword(t, 2, reinterpret_cast<DrvArg>(primary), 0), 0);
    uint8_t shown[17];
    ASSERT_EQ(XGetPassword(t, 2, reinterpret_cast<DrvArg>(shown)), 0);
    EXPECT_NE(shown[0], 0);
    EXPECT_NE(shown[0], 0xFF);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(shown + 1), 16), std::string(16, '\0'));
    // Handing the shown form back changes nothing.
    ASSERT_EQ(XSetPassword(t, 2, reinterpret_cast<DrvArg>(shown), 0), 0);
    ASSERT_EQ(XGetPassword(t, 1, reinterpret_cast<DrvArg>(shown)), 0);
    EXPECT_EQ(shown[0], 0);
    ASSERT_EQ(XCloseTable(t), 0);
    const std::string stored = ReadAll(Path("secret.kpw"));
    EXPECT_EQ(stored.find("SESAME"), std::string::npos);
    EXPECT_NE(stored.find("$argon2id$"), std::string::npos);

    int32_t r = 0;
    EXPECT_EQ(Open(path, &r), nullptr);
    EXPECT_EQ(r, dbx::kDbxBadPassword);
    // The connection defaults log in without a table: their password and
    // name words are numbers, never read as texts.
    EXPECT_EQ(XDBLogin(driver_, "ANSI", reinterpret_cast<const char *>(1), nullptr, reinterpret_cast<const char *>(1),
                       nullptr),
              0);
    EXPECT_EQ(Open(path, &r), nullptr);
    void *login = nullptr;
    ASSERT_EQ(XDBLogin(driver_, "", reinterpret_cast<const char *>(wrong), path.c_str(), nullptr, &login), 0);
    EXPECT_EQ(Open(path, &r), nullptr);
    EXPECT_EQ(r, dbx::kDbxBadPassword);
    ASSERT_EQ(XDBLogout(driver_, login), 0);
    ASSERT_EQ(XDBLogin(driver_, "", reinterpret_cast<const char *>(primary), path.c_str(), nullptr, &login), 0);
    t = Open(path);
    ASSERT_NE(t, nullptr);
    uint8_t none[17] = {};
    ASSERT_EQ(XSetPassword(t, 2, reinterpret_cast<DrvArg>(none), 0), 0);
    ASSERT_EQ(XCloseTable(t), 0);
    ASSERT_EQ(XDBLogout(driver_, login), 0);
    t = Open(path);
    EXPECT_NE(t, nullptr);
    if (t)
        XCloseTable(t);
}

// A ".KPW" hash of another cost than the driver writes is refused as a
// damaged record at once, never computed (this one would never return).
TEST_F(DbxTest, ATablePasswordHashOfAnotherCostIsRefusedAtOnce) {
    const std::string path = Path("crafted.dbf");
    TableHandle *t = Create(path, {Field("NAME", kFieldText, 6)});
    ASSERT_NE(t, nullptr);
    uint8_t primary[17] = {6, 'S', 'E', 'S', 'A', 'M', 'E'};
    ASSERT_EQ(XSetPassword(t, 2, reinterpret_cast<DrvArg>(primary), 0), 0);
    ASSERT_EQ(XCloseTable(t), 0);
    std::string stored = ReadAll(Path("crafted.kpw"));
    const size_t at = stored.find("$argon2id$");
    ASSERT_NE(at, std::string::npos);
    const std::string crafted =
        "$argon2id$v=19$m=8,t=4294967295,p=1$" + std::string(22, 'A') + "$" + std::string(43, 'A');
    stored.replace(at, crafted.size() + 1, crafted + '\0');
    WriteAll(Path("crafted.kpw"), stored);
    void *login = nullptr;
    ASSERT_EQ(XDBLogin(driver_, "", reinterpret_cast<const char *>(primary), path.c_str(), nullptr, &login), 0);
    const auto start = std::chrono::steady_clock::now();
    int32_t r = 0;
    EXPECT_EQ(Open(path, &r), nullptr);
    EXPECT_EQ(r, dbx::kDbxPasswordDamaged);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    ASSERT_EQ(XDBLogout(driver_, login), 0);
}

} // namespace

namespace {

using namespace dbxtest;

TEST_F(DbxTest, AlterTableKeepsValuesByNameAndColumn) {
    const std::string path = Path("alter.dbf");
    TableHandle *t = Create(path, {Field("NAME", kFieldText, 10), Field("QTY", kFieldNumber, 6, 0),
                                   Field("CODE", kFieldText, 5), Field("DROPME", kFieldBool, 1)});
    ASSERT_NE(t, nullptr);
    Insert(t, {Text("alpha"), Num(42), Text("17"), Flag(true)});
    uint32_t gone = Insert(t, {Text("beta"), Num(7), Text("x"), Flag(false)});
    uint8_t id[4];
    kst::StoreLE32(id, gone);
    ASSERT_EQ(XDeleteRecord(t, 1, id), 0);
    Insert(t, {Text("gamma-long"), None(), Text("3.5"), None()});

    // NAME shortened, QTY renamed to AMOUNT (by its column) and made text,
    // CODE made a number, DROPME dropped, NOTE added as a memo.
    FieldDescriptor name = Field("NAME", kFieldText, 5);
    FieldDescriptor amount = Field("AMOUNT", kFieldText, 8);
    amount.column = 1;
    FieldDescriptor code = Field("CODE", kFieldNumber, 8, 2);
    FieldDescriptor note = Field("NOTE", kFieldMemo, 10);
    note.column = -1;
    std::vector<FieldDescriptor> altered = {name, amount, code, note};
    ASSERT_EQ(XAlterTable(&t, static_cast<int32_t>(altered.size()), altered.data()), 0);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->fieldCount, 4u);
    Insert(t, {Text("delta"), Text("9"), Num(1.25), MemoText("added later")});
    auto records = ReadAllRecords(t, 10);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(Line(t, records[0].data()), "R 0 alpha | 42 | 17.0000 | ");
    EXPECT_EQ(Line(t, records[1].data()), "R 0 gamma |  | 3.5000 | ");
    EXPECT_EQ(RecordId(t, records[1].data()), 3u); // record numbers and the deleted one stay
    EXPECT_EQ(Line(t, records[2].data()), "R 0 delta | 9 | 1.2500 | added later");
    ASSERT_EQ(XCloseTable(t), 0);
    EXPECT_EQ(Readers("dbfread", path), "F NAME C 5 0\nF AMOUNT C 8 0\nF CODE N 8 2\nF NOTE M 10 0\n"
                                        "R 0 alpha | 42 | 17.0000 | \nR 1 beta | 7 | ~ | \nR 0 gamma |  | 3.5000 | \n"
                                        "R 0 delta | 9 | 1.2500 | added later\n");
    EXPECT_FALSE(std::ifstream(Path("alter.al$")).good()); // the work files are gone
    EXPECT_FALSE(std::ifstream(Path("alter.am$")).good());
}

// A failure while the new table is built (here a memo that cannot be read:
// its file is gone) leaves the table as it was and no half-written work
// files beside it.
TEST_F(DbxTest, AlterTableThatFailsBeforeTheCopyLeavesNoWorkFiles) {
    const std::string path = Path("halfalter.dbf");
    TableHandle *t = Create(path, {Field("NAME", kFieldText, 10), Field("NOTE", kFieldMemo, 10)});
    ASSERT_NE(t, nullptr);
    Insert(t, {Text("alpha"), MemoText("a memo")});
    ASSERT_EQ(XCloseTable(t), 0);
    ASSERT_EQ(std::remove(Path("halfalter.dbt").c_str()), 0);
    t = Open(path);
    ASSERT_NE(t, nullptr);
    std::vector<FieldDescriptor> altered = {Field("NAME", kFieldText, 20), Field("NOTE", kFieldMemo, 10)};
    EXPECT_NE(XAlterTable(&t, static_cast<int32_t>(altered.size()), altered.data()), 0);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(std::ifstream(Path("halfalter.al$")).good());
    EXPECT_FALSE(std::ifstream(Path("halfalter.am$")).good());
    auto records = ReadAllRecords(t, 10);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(t->fieldCount, 2u);
    ASSERT_EQ(XCloseTable(t), 0);
}

TEST_F(DbxTest, SequencesGiveEachValueOnce) {
    const std::string path = Path("seq.dbf");
    TableHandle *t = Create(path, {Field("ID", kFieldNumber, 8, 0), Field("NAME", kFieldText, 4)});
    ASSERT_NE(t, nullptr);
    int32_t id = 0, value = 0;
    EXPECT_NE(XFieldSequence(t, 0, reinterpret_cast<DrvArg>(&id)), 0);
    ASSERT_EQ(XWriteSequence(t, reinterpret_cast<DrvArg>(&id), 0, 100, 102, 1, 1, 0), 0);
    int32_t found = 0;
    ASSERT_EQ(XFieldSequence(t, 0, reinterpret_cast<DrvArg>(&found)), 0);
    EXPECT_EQ(found, id);
    TableHandle *other = Open(path);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(XGetSequence(t, id, reinterpret_cast<DrvArg>(&value)), 0);
    EXPECT_EQ(value, 100);
    ASSERT_EQ(XGetSequence(other, id, reinterpret_cast<DrvArg>(&value)), 0);
    EXPECT_EQ(value, 101);
    int32_t next = 0, increment = 0;
    ASSERT_EQ(XReadSequence(t, id, reinterpret_cast<DrvArg>(&next), 0, 0, reinterpret_cast<DrvArg>(&increment), 0, 0),
              0);
    EXPECT_EQ(next, 102);
    EXPECT_EQ(increment, 1);
    ASSERT_EQ(XGetSequence(t, id, reinterpret_cast<DrvArg>(&value)), 0);
    EXPECT_EQ(value, 102);
    EXPECT_NE(XGetSequence(t, id, reinterpret_cast<DrvArg>(&value)), 0); // used up, no wrap-around
    ASSERT_EQ(XDeleteSequence(t, id), 0);
    EXPECT_NE(XFieldSequence(other, 0, reinterpret_cast<DrvArg>(&found)), 0);
    XCloseTable(other);
    XCloseTable(t);

    // A table opened for reading reads, locks nothing and refuses changes.
    TableHandle *writer = Open(path);
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(XWriteSequence(writer, reinterpret_cast<DrvArg>(&id), 1, 5, 9, 1, 1, 0), 0);
    XCloseTable(writer);
    TableHandle *reader = Open(path, nullptr, kOpenReadOnly);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(XReadSequence(reader, id, reinterpret_cast<DrvArg>(&next), 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(next, 5);
    std::vector<uint8_t> buf = Record(reader, {Num(1), Text("r")});
    EXPECT_EQ(XInsertRecord(reader, buf.data(), 0), kDbNoAccess);
    EXPECT_EQ(XGetSequence(reader, id, reinterpret_cast<DrvArg>(&value)), kDbNoAccess);
    XCloseTable(reader);
}

// A handle that holds records for an edit can still pack the table, change
// its character set and alter its layout: its own record locks give way to
// the table lock (the platform refuses a lock over one the handle holds),
// and no record stays locked after it.
TEST_F(DbxTest, TableChangesByAHandleHoldingRecordsForAnEdit) {
    enum class Change { Pack, Charset, Alter };
    for (Change c : {Change::Pack, Change::Charset, Change::Alter}) {
        SCOPED_TRACE(static_cast<int>(c));
        const std::string path = Path(("held" + std::to_string(static_cast<int>(c)) + ".dbf").c_str());
        TableHandle *t = Create(path, {Field("NAME", kFieldText, 8)});
        ASSERT_NE(t, nullptr);
        const uint32_t first = Insert(t, {Text("a")});
        Insert(t, {Text("b")});
        uint8_t id[4];
        kst::StoreLE32(id, first);
        std::vector<uint8_t> buf(t->recordSize);
        int32_t count = 1;
        ASSERT_EQ(XReadRecord(t, &count, id, t->recordSize, buf.data(), 1), 0); // held for an edit
        g_retryAnswer = 0;                                                      // a busy answer ends the call
        std::vector<FieldDescriptor> wider = {Field("NAME", kFieldText, 12)};
        switch (c) {
        case Change::Pack:
            EXPECT_EQ(XCompactTable(t), 0);
            break;
        case Change::Charset:
            EXPECT_EQ(XSetTableProperty(t, kTablePropOemCharset, 1), 0);
            break;
        case Change::Alter:
            EXPECT_EQ(XAlterTable(&t, 1, wider.data()), 0);
            break;
        }
        TableHandle *other = Open(path);
        ASSERT_NE(other, nullptr);
        std::vector<uint8_t> otherBuf(other->recordSize);
        count = 1;
        EXPECT_EQ(XReadRecord(other, &count, id, other->recordSize, otherBuf.data(), 1), 0);
        EXPECT_EQ(XUnlockRecord(other), 0);
        EXPECT_EQ(XCloseTable(other), 0);
        g_retryAnswer = 1;
        EXPECT_EQ(ReadAllRecords(t).size(), 2u);
        EXPECT_EQ(XCloseTable(t), 0);
    }
}

} // namespace
