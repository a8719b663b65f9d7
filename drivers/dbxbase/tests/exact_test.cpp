// Stored bytes stay exact: tables other programs wrote (python3-dbf, see
// data/make_exact.py) read right, and a change writes only the bytes of the
// values that changed: numbers keep their text, logicals their letter, and
// code-page text its own bytes where code page 1252 has no counterpart.
// Tables of kinds not read here say so apart from damaged ones.
#include <string>
#include <vector>

#include "dbx_fixture.h"

namespace {

using namespace dbxtest;

constexpr int32_t kDamaged = -5005;
constexpr int32_t kNotSupported = -5019;
constexpr int32_t kNotEncodable = -5020;

struct Layout {
    uint32_t headerLength, recordLength;
};
Layout LayoutOf(const std::string &bytes) {
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.data());
    return {kst::LoadLE16(p + 8), kst::LoadLE16(p + 10)};
}

// Offsets at which two files differ.
std::vector<size_t> Changed(const std::string &a, const std::string &b) {
    std::vector<size_t> out;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i])
            out.push_back(i);
    return out;
}

// The stored text of a field of a record (1-based) in a file's bytes.
std::string Stored(const std::string &bytes, uint32_t record, uint32_t offset, uint32_t length) {
    Layout l = LayoutOf(bytes);
    return bytes.substr(l.headerLength + (record - 1) * l.recordLength + offset, length);
}

class DbxExactTest : public DbxTest {
  protected:
    // A copy of a fixture in the test's directory.
    std::string Fixture(const char *name) {
        const std::string path = Path(name);
        WriteAll(path, ReadAll(DataFile(name)));
        return path;
    }
    // Sets one value of a record buffer and writes the record.
    int32_t Change(TableHandle *t, std::vector<uint8_t> *buf, uint32_t field, const void *value) {
        EXPECT_EQ(DataBuffSetValue(&t->fields[field], buf->data(), t->recordSize, value), 0u);
        return XModifyRecord(t, buf->data(), 0);
    }
    // Every byte that changed lies in the given field of the given record.
    void ExpectOnlyField(const std::string &before, const std::string &after, uint32_t record, uint32_t offset,
                         uint32_t length, const char *what) {
        Layout l = LayoutOf(before);
        const size_t start = l.headerLength + (record - 1) * l.recordLength + offset;
        std::vector<size_t> changed = Changed(before, after);
        EXPECT_FALSE(changed.empty()) << what;
        for (size_t at : changed)
            EXPECT_TRUE(at >= start && at < start + length) << what << ": byte " << at << " changed";
    }
};

// exact850.dbf: RATE F 19 17 at 1, BIG N 19 0 at 20, OK L at 39, NAME C 8 at
// 40, ELEVENCHARS C 3 at 48.
constexpr uint32_t kRate = 0, kBig = 1, kOk = 2, kName = 3, kTag = 4;
constexpr uint32_t kRateAt = 1, kBigAt = 20, kOkAt = 39, kNameAt = 40, kTagAt = 48;

TEST_F(DbxExactTest, AChangeWritesOnlyTheValuesThatChanged) {
    const std::string path = Fixture("exact850.dbf");
    const std::string original = ReadAll(path);
    TableHandle *t = Open(path);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->fieldCount, 5u);
    EXPECT_STREQ(t->fields[kTag].name, "ELEVENCHARS"); // all 11 bytes, no zero after them
    auto records = ReadAllRecords(t, 4);
    ASSERT_EQ(records.size(), 2u);
    auto number = [&](const std::vector<uint8_t> &r, uint32_t f) {
        return std::bit_cast<double>(
            kst::LoadLE64(static_cast<const uint8_t *>(DataBuffGetValuePtr(&t->fields[f], r.data()))));
    };
    EXPECT_EQ(number(records[0], kRate), 1.12345678901234567);
    EXPECT_EQ(number(records[0], kBig), 1234567890123456789.0);
    EXPECT_EQ(kst::LoadLE16(static_cast<const uint8_t *>(DataBuffGetValuePtr(&t->fields[kOk], records[0].data()))), 1);
    EXPECT_STREQ(static_cast<const char *>(DataBuffGetValuePtr(&t->fields[kTag], records[0].data())), "a");

    // Written back as read: not one byte changes.
    std::vector<uint8_t> buf = records[0];
    ASSERT_EQ(XModifyRecord(t, buf.data(), 0), 0);
    EXPECT_EQ(ReadAll(path), original);

    // One text field changed: the float's digits, the 19-digit integer, the
    // 'Y' and the 850 text around it stay byte for byte.
    ASSERT_EQ(Change(t, &buf, kTag, "zz"), 0);
    std::string after = ReadAll(path);
    ExpectOnlyField(original, after, 1, kTagAt, 3, "text field");
    EXPECT_EQ(Stored(after, 1, kTagAt, 3), "zz ");

    // The name holds a box-drawing character 1252 lacks: it reads as its
    // nearest form, and text that keeps that form keeps the stored byte.
    std::string shown = static_cast<const char *>(DataBuffGetValuePtr(&t->fields[kName], buf.data()));
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(Stored(after, 1, kNameAt, 8), "Zo\x89 \xCD   ");
    std::string edited = "Za\xEB" + shown.substr(3);
    std::string before = after;
    ASSERT_EQ(Change(t, &buf, kName, edited.c_str()), 0);
    after = ReadAll(path);
    ExpectOnlyField(before, after, 1, kNameAt, 8, "name");
    EXPECT_EQ(Stored(after, 1, kNameAt, 8), "Za\x89 \xCD   ");
    // New text the table's page cannot hold is refused, and nothing changes.
    before = after;
    EXPECT_EQ(Change(t, &buf, kName, "\x80 5"), kNotEncodable);
    EXPECT_EQ(ReadAll(path), before);
    ASSERT_EQ(DataBuffSetValue(&t->fields[kName], buf.data(), t->recordSize, edited.c_str()), 0u);

    // A changed number is the shortest text that reads back as its value,
    // with the field's decimals where they fit.
    const struct {
        uint32_t field, at, width;
        double value;
        const char *stored;
    } numbers[] = {
        {kRate, kRateAt, 19, 0.1, "0.10000000000000000"},
        {kRate, kRateAt, 19, 1.0 / 3, "0.33333333333333330"},
        {kBig, kBigAt, 19, 12345, "              12345"},
        {kBig, kBigAt, 19, -1e17, "-100000000000000000"},
    };
    for (const auto &n : numbers) {
        before = ReadAll(path);
        ASSERT_EQ(Change(t, &buf, n.field, &n.value), 0) << n.stored;
        after = ReadAll(path);
        ExpectOnlyField(before, after, 1, n.at, n.width, n.stored);
        EXPECT_EQ(Stored(after, 1, n.at, n.width), n.stored);
    }
    // The logical keeps its letter until its value changes.
    const int16_t no = 0;
    before = ReadAll(path);
    EXPECT_EQ(Stored(before, 1, kOkAt, 1), "Y");
    ASSERT_EQ(Change(t, &buf, kOk, &no), 0);
    ExpectOnlyField(before, ReadAll(path), 1, kOkAt, 1, "logical");
    EXPECT_EQ(Stored(ReadAll(path), 1, kOkAt, 1), "F");
    // The other record was never touched.
    EXPECT_EQ(Stored(ReadAll(path), 2, 0, LayoutOf(original).recordLength),
              Stored(original, 2, 0, LayoutOf(original).recordLength));
    ASSERT_EQ(XCloseTable(t), 0);
}

TEST_F(DbxExactTest, LongCharacterFieldsAndOemTextRoundTrip) {
    const std::string path = Fixture("long437.dbf");
    const std::string original = ReadAll(path);
    TableHandle *t = Open(path);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->fieldCount, 3u);
    EXPECT_EQ(t->fields[0].width, 260);
    auto records = ReadAllRecords(t, 4);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(std::string(static_cast<const char *>(DataBuffGetValuePtr(&t->fields[0], records[0].data()))),
              std::string(258, 'x') + "yz");
    EXPECT_EQ(kst::LoadLEDouble(static_cast<const uint8_t *>(DataBuffGetValuePtr(&t->fields[2], records[0].data()))),
              7.0);

    // Both records written back as read: the same bytes, box drawing included.
    for (auto &r : records)
        ASSERT_EQ(XModifyRecord(t, r.data(), 0), 0);
    EXPECT_EQ(ReadAll(path), original);

    // The long field changes alone, and python3-dbfread reads the new text.
    const std::string longText = std::string(259, 'q') + "!";
    ASSERT_EQ(Change(t, &records[1], 0, longText.c_str()), 0);
    std::string after = ReadAll(path);
    ExpectOnlyField(original, after, 2, 1, 260, "long field");
    const std::string seen = Readers("dbfread", path);
    EXPECT_NE(seen.find(longText + " | \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 | 8.0000"), std::string::npos) << seen;

    // New text with a character the 437 page lacks is refused.
    EXPECT_EQ(Change(t, &records[0], 1, "\xA4"), kNotEncodable);
    EXPECT_EQ(ReadAll(path), after);
    ASSERT_EQ(XCloseTable(t), 0);
}

TEST_F(DbxExactTest, TablesOfOtherKindsAreNotSupportedAndDamagedOnesDamaged) {
    const std::string good = ReadAll(DataFile("exact850.dbf"));
    auto withVersion = [&](uint8_t v) {
        std::string b = good;
        b[0] = static_cast<char>(v);
        return b;
    };
    std::string unclaimed = good; // a byte no field claims, past the fields
    kst::StoreLE16(reinterpret_cast<uint8_t *>(unclaimed.data()) + 10, LayoutOf(good).recordLength + 1);
    kst::StoreLE32(reinterpret_cast<uint8_t *>(unclaimed.data()) + 4, 1);
    std::string encrypted = good;
    encrypted[15] = 1;
    const struct {
        const char *what;
        std::string dbf;
        int32_t expected;
    } cases[] = {
        {"dBASE level 7", withVersion(0x04), kNotSupported},
        {"dBASE level 7 with memos", withVersion(0x8C), kNotSupported},
        {"FoxBASE", withVersion(0xFB), kNotSupported},
        {"encrypted", encrypted, kNotSupported},
        {"Visual FoxPro, written by python3-dbf", ReadAll(DataFile("vfp.dbf")), kNotSupported},
        {"FoxPro 2 with memos, written by python3-dbf", ReadAll(DataFile("fox.dbf")), kNotSupported},
        {"no known version", withVersion(0x99), kDamaged},
        {"field lengths short of the record length", unclaimed, kDamaged},
    };
    for (const auto &c : cases) {
        WriteAll(Path("kind.dbf"), c.dbf);
        int32_t r = 0;
        TableHandle *t = Open(Path("kind.dbf"), &r);
        EXPECT_EQ(r, c.expected) << c.what;
        if (t)
            XCloseTable(t);
    }
}

TEST_F(DbxExactTest, AMemoCutShortIsDamaged) {
    const std::string path = Path("cut.dbf");
    TableHandle *t = Create(path, {Field("NOTE", kFieldMemo, 10)});
    ASSERT_NE(t, nullptr);
    Insert(t, {MemoText(std::string(1200, 'm'))});
    ASSERT_EQ(XCloseTable(t), 0);
    const std::string memo = ReadAll(Path("cut.dbt"));
    ASSERT_EQ(memo.size(), 4u * 512);
    WriteAll(Path("cut.dbt"), memo.substr(0, 2 * 512 + 100)); // cut in the middle of the memo
    t = Open(path);
    ASSERT_NE(t, nullptr);
    uint32_t ref = 1, room = 0, length = 0, info = 0;
    EXPECT_EQ(XReadMemo(t, nullptr, 0, &ref, &room, nullptr, &length, &info), kDamaged);
    ASSERT_EQ(XCloseTable(t), 0);
}

} // namespace
