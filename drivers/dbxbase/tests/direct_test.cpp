// The direct read (DirectInit / DirectInc / DirectConvFld / DirectClose):
// every field of every live record converts to exactly what a batch read's
// record buffer holds, across runs of records, deleted records, blank and
// unreadable stored values; the caller's mistakes are refused. Stored number
// texts read as the correctly rounded value of their digits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dbx_fixture.h"

namespace {

using namespace dbxtest;

struct DirectRecord {
    uint32_t id = 0;
    const void *record = nullptr;
};

class DbxDirect : public DbxTest {
  protected:
    // Every field of the direct record against the record buffer's value.
    void ExpectSameValues(TableHandle *t, const void *record, const std::vector<uint8_t> &buf) {
        for (uint32_t f = 0; f < t->fieldCount; ++f) {
            const FieldDescriptor &d = t->fields[f];
            const auto *want = static_cast<const uint8_t *>(DataBuffGetValuePtr(&d, buf.data()));
            uint8_t value[64] = {};
            int32_t blank = -1;
            uint32_t length = 0;
            ASSERT_EQ(XDirectConvFld(t, reinterpret_cast<DrvArg>(record), static_cast<DrvArg>(f),
                                     reinterpret_cast<DrvArg>(value), static_cast<DrvArg>(sizeof value),
                                     reinterpret_cast<DrvArg>(&blank), reinterpret_cast<DrvArg>(&length), 0),
                      0);
            ASSERT_EQ(blank != 0, want == nullptr) << "record " << RecordId(t, buf.data()) << " field " << f;
            if (want == nullptr)
                continue;
            const uint32_t size = DataBuffValueSz(&d, want);
            ASSERT_EQ(length, size) << "record " << RecordId(t, buf.data()) << " field " << f;
            EXPECT_EQ(std::memcmp(value, want, size), 0) << "record " << RecordId(t, buf.data()) << " field " << f;
        }
    }
};

// Stored bytes written in place, as another program may leave them.
void Poke(const std::string &path, uint32_t record, uint32_t offset, const std::string &bytes) {
    std::string file = ReadAll(path);
    const uint32_t header = kst::LoadLE16(reinterpret_cast<const uint8_t *>(file.data()) + 8);
    const uint32_t length = kst::LoadLE16(reinterpret_cast<const uint8_t *>(file.data()) + 10);
    file.replace(header + (record - 1) * length + offset, bytes.size(), bytes);
    WriteAll(path, file);
}

TEST_F(DbxDirect, FieldsConvertAsBatchReadsDecodeThem) {
    const std::string path = Path("direct.dbf");
    TableHandle *t = Create(path, MixedFields());
    ASSERT_NE(t, nullptr);
    // Records of 54 bytes: 7,000 of them span two runs of the read.
    constexpr uint32_t kRecords = 7000;
    std::vector<uint32_t> doomed;
    ASSERT_EQ(XBeginInsert(t), 0);
    for (uint32_t i = 1; i <= kRecords; ++i) {
        std::vector<Value> v;
        v.push_back(i % 11 == 0 ? None() : Text(i % 7 == 0 ? "caf\xE9" : "n" + std::to_string(i)));
        v.push_back(i % 13 == 0 ? None() : Num(static_cast<double>(i) * 1.25 - 3000.0));
        v.push_back(i % 5 == 0 ? None() : Num(static_cast<double>(i) / 8.0));
        v.push_back(i % 9 == 0 ? None() : DateOf(k1999_12_31 + i));
        v.push_back(i % 4 == 0 ? None() : Flag(i % 3 == 0));
        v.push_back(i % 500 == 1 ? MemoText("memo " + std::to_string(i)) : None());
        Insert(t, v);
        if (i % 17 == 0 || i == 1 || i == kRecords)
            doomed.push_back(i);
    }
    ASSERT_EQ(XEndInsert(t), 0);
    std::vector<uint8_t> ids(4 * doomed.size());
    for (size_t k = 0; k < doomed.size(); ++k)
        kst::StoreLE32(ids.data() + 4 * k, doomed[k]);
    ASSERT_EQ(XDeleteRecord(t, static_cast<int32_t>(doomed.size()), ids.data()), 0);
    ASSERT_EQ(XCloseTable(t), 0);
    // Unreadable number and date, a NUL inside a text, blank-padded fields.
    Poke(path, 2, 13, "12x4");
    Poke(path, 3, 35, "20201341");
    Poke(path, 4, 1, std::string("ab\0d", 4));
    t = Open(path);
    ASSERT_NE(t, nullptr);

    const auto batches = ReadAllRecords(t, 300);
    ASSERT_EQ(batches.size(), kRecords - doomed.size());
    ASSERT_EQ(XDirectInit(t, 0), 0);
    size_t n = 0;
    DirectRecord r;
    uint8_t rid[4];
    while (XDirectInc(t, reinterpret_cast<DrvArg>(&r.record), reinterpret_cast<DrvArg>(rid), 0) == 0) {
        ASSERT_LT(n, batches.size());
        ASSERT_EQ(kst::LoadLE32(rid), RecordId(t, batches[n].data()));
        ExpectSameValues(t, r.record, batches[n]);
        if (HasFatalFailure())
            return;
        ++n;
    }
    EXPECT_EQ(n, batches.size());
    ASSERT_EQ(XDirectClose(t, 0), 0);
    EXPECT_EQ(XCloseTable(t), 0);
}

TEST_F(DbxDirect, RefusesWhatTheReadDidNotHandOut) {
    const std::string path = Path("direct2.dbf");
    TableHandle *t = Create(path, MixedFields());
    ASSERT_NE(t, nullptr);
    const void *record = nullptr;
    uint8_t rid[4];
    // Not started: nothing to hand out.
    EXPECT_EQ(XDirectInc(t, reinterpret_cast<DrvArg>(&record), reinterpret_cast<DrvArg>(rid), 0), kDbSyntax);
    // The handle's own inserts waiting in a declared batch are read.
    ASSERT_EQ(XBeginInsert(t), 0);
    Insert(t, {Text("a long name"), Num(1.5)});
    Insert(t, {Text("b")});
    ASSERT_EQ(XDirectInit(t, 0), 0);
    ASSERT_EQ(XDirectInc(t, reinterpret_cast<DrvArg>(&record), reinterpret_cast<DrvArg>(rid), 0), 0);
    EXPECT_EQ(kst::LoadLE32(rid), 1u);

    char value[16] = {};
    int32_t blank = -1;
    uint32_t length = 0;
    const auto conv = [&](const void *rec, DrvArg field, DrvArg room) {
        return XDirectConvFld(t, reinterpret_cast<DrvArg>(rec), field, reinterpret_cast<DrvArg>(value), room,
                              reinterpret_cast<DrvArg>(&blank), reinterpret_cast<DrvArg>(&length), 0);
    };
    // Too little room: the length needed, and kDbNotAvailable.
    EXPECT_EQ(conv(record, 0, 4), kDbNotAvailable);
    EXPECT_EQ(length, 12u);
    EXPECT_EQ(conv(record, 0, sizeof value), 0);
    EXPECT_STREQ(value, "a long name");
    EXPECT_EQ(conv(record, 6, sizeof value), kDbSyntax);  // no such field
    EXPECT_EQ(conv(record, -1, sizeof value), kDbSyntax); // no such field
    const char elsewhere[64] = {};
    EXPECT_EQ(conv(elsewhere, 0, sizeof value), kDbSyntax);
    EXPECT_EQ(conv(static_cast<const uint8_t *>(record) + 1, 0, sizeof value), kDbSyntax);

    ASSERT_EQ(XDirectInc(t, reinterpret_cast<DrvArg>(&record), reinterpret_cast<DrvArg>(rid), 0), 0);
    EXPECT_EQ(kst::LoadLE32(rid), 2u);
    EXPECT_EQ(conv(record, 1, sizeof value), 0);
    EXPECT_EQ(blank, 1);
    // A room smaller than the field's widest value still takes a value
    // that fits it.
    std::memset(value, 'x', sizeof value);
    EXPECT_EQ(conv(record, 0, 2), 0);
    EXPECT_EQ(blank, 0);
    EXPECT_EQ(length, 2u);
    EXPECT_STREQ(value, "b");
    EXPECT_EQ(XDirectInc(t, reinterpret_cast<DrvArg>(&record), reinterpret_cast<DrvArg>(rid), 0), kDbNoMore);
    ASSERT_EQ(XDirectClose(t, 0), 0);
    EXPECT_EQ(conv(record, 0, sizeof value), kDbSyntax);
    ASSERT_EQ(XEndInsert(t), 0);
    EXPECT_EQ(XCloseTable(t), 0);
}

TEST_F(DbxDirect, StoredNumbersReadAsTheirDecimalValue) {
    const std::string path = Path("numbers.dbf");
    TableHandle *t = Create(path, {Field("AMT", kFieldNumber, 20, 5)});
    ASSERT_NE(t, nullptr);
    constexpr int kTexts = 3000;
    for (int i = 0; i < kTexts; ++i)
        Insert(t, {Num(0)});
    ASSERT_EQ(XCloseTable(t), 0);
    // Texts of every length up to the field's, with and without a point
    // (also "5." and ".5"), signs, leading zeros and blanks around them.
    std::mt19937 rng(31);
    std::vector<std::string> texts;
    std::string file = ReadAll(path);
    const uint32_t header = kst::LoadLE16(reinterpret_cast<const uint8_t *>(file.data()) + 8);
    for (int i = 0; i < kTexts; ++i) {
        std::string digits;
        const int n = 1 + static_cast<int>(rng() % 18);
        for (int k = 0; k < n; ++k)
            digits.push_back(static_cast<char>('0' + rng() % 10));
        const int point = static_cast<int>(rng() % (n + 2)) - 1; // -1: none
        std::string text = (rng() % 3 == 0   ? "-"
                            : rng() % 7 == 0 ? "+"
                                             : "") +
                           (point < 0 ? digits : digits.substr(0, point) + "." + digits.substr(point));
        text = std::string(rng() % (20 - text.size() + 1), ' ') + text;
        text.resize(20, ' ');
        texts.push_back(text);
        file.replace(header + static_cast<size_t>(i) * 21 + 1, 20, text);
    }
    WriteAll(path, file);
    t = Open(path);
    ASSERT_NE(t, nullptr);
    const auto records = ReadAllRecords(t, 500);
    ASSERT_EQ(records.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const void *v = DataBuffGetValuePtr(&t->fields[0], records[i].data());
        ASSERT_NE(v, nullptr) << texts[i];
        const double want = std::strtod(texts[i].c_str(), nullptr);
        EXPECT_EQ(std::bit_cast<uint64_t>(want), kst::LoadLE64(static_cast<const uint8_t *>(v)))
            << "'" << texts[i] << "'";
    }
    EXPECT_EQ(XCloseTable(t), 0);
}

// Stored number texts of every form other programs leave, each read as its
// value or as blank: blanks and NULs around the digits, a point at either
// end, signs, every digit of the field used, bytes next to the digits in
// the character table, and texts that are no number at all.
TEST_F(DbxDirect, StoredNumberFormsReadAsValueOrBlank) {
    using namespace std::string_literals;
    const struct {
        std::string stored; // 8, 6 or 3 bytes: the field of that width holds it
        bool blank;
        double value;
    } cases[] = {
        {"      12", false, 12},
        {"12      ", false, 12},
        {"  12.50 ", false, 12.5},
        {"0000012.", false, 12},
        {"     .5 ", false, 0.5},
        {"    -1.5", false, -1.5},
        {"    +7  ", false, 7},
        {std::string(6, '\0') + "12", false, 12},
        {"12\0\0\0\0\0\0"s, false, 12},
        {"        ", true, 0},
        {"\0\0\0\0\0\0\0\0"s, true, 0},
        {"   .    ", true, 0},
        {"1 2     ", true, 0},
        {"1\0     2"s, true, 0},
        {"  12a   ", true, 0},
        {"99999999", false, 99999999},
        {"       0", false, 0},
        {" 1234567", false, 1234567},
        {"00000123", false, 123},
        {"12 34567", true, 0},
        {"  12345:", true, 0},
        {"  1234/5", true, 0},
        {"  1..2  ", true, 0},
        {"   123", false, 123},
        {"123456", false, 123456},
        {"  12 3", true, 0},
        {"  -123", false, -123},
        {"  7", false, 7},
        {"999", false, 999},
        {"1 2", true, 0},
        {"  1.2.3 ", true, 0},
        {"   - 1  ", true, 0},
    };
    const std::string path = Path("forms.dbf");
    TableHandle *t = Create(
        path, {Field("AMT", kFieldNumber, 8, 2), Field("QTY", kFieldNumber, 6, 0), Field("N", kFieldNumber, 3, 0)});
    // The field of a width, and its offset in the record (after the flag byte).
    auto fieldOf = [](size_t width) -> std::pair<uint32_t, size_t> {
        return width == 8   ? std::pair{0u, size_t{1}}
               : width == 6 ? std::pair{1u, size_t{9}}
                            : std::pair{2u, size_t{15}};
    };
    ASSERT_NE(t, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i)
        Insert(t, {Num(0), Num(0), Num(0)});
    ASSERT_EQ(XCloseTable(t), 0);
    std::string file = ReadAll(path);
    const uint32_t header = kst::LoadLE16(reinterpret_cast<const uint8_t *>(file.data()) + 8);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const size_t width = cases[i].stored.size();
        ASSERT_TRUE(width == 8 || width == 6 || width == 3) << i;
        file.replace(header + i * 18 + fieldOf(width).second, width, cases[i].stored);
    }
    WriteAll(path, file);
    t = Open(path);
    ASSERT_NE(t, nullptr);
    const auto records = ReadAllRecords(t, 50);
    ASSERT_EQ(records.size(), std::size(cases));
    for (size_t i = 0; i < records.size(); ++i) {
        const void *v = DataBuffGetValuePtr(&t->fields[fieldOf(cases[i].stored.size()).first], records[i].data());
        SCOPED_TRACE(i);
        ASSERT_EQ(v == nullptr, cases[i].blank);
        if (v != nullptr) {
            EXPECT_EQ(std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))), cases[i].value);
        }
    }
    EXPECT_EQ(XCloseTable(t), 0);
}

} // namespace
