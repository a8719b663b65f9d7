// The delimited and fixed-length text drivers through the X* calls: column
// discovery, quoting, the end-of-file character, exact bytes written, type
// changes and fixed layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dataobj/tests/library_fixture.h"
#include "zvsqry01/text.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"
#include "dataobj/text/text_table.h"

namespace {

using dataobj::text::kTxtNoFields;
using dataobj::text::kTxtNoLineEnd;
using dataobj::text::kTxtNoSuchField;
using dataobj::text::kTxtOpenFailed;

std::string ReadAll(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class TextDrivers : public zvsqry01_test::LibraryTest {
  protected:
    void SetUp() override {
        StartLibrary();
        for (int32_t i = 0; i < count_; ++i) {
            if (drivers_[i].kind == kDriverKindDelimited)
                delimited_ = i;
            if (drivers_[i].kind == kDriverKindFixedLength)
                fixed_ = i;
        }
        ASSERT_GE(delimited_, 0);
        ASSERT_GE(fixed_, 0);
    }

    std::string Path(const char *name) { return testkit::TempDir() + "/" + name; }

    // Reads every record; each value as text ("-" for none).
    std::vector<std::vector<std::string>> ReadRows(TableHandle *t) {
        std::vector<std::vector<std::string>> rows;
        std::vector<uint8_t> buf(t->recordSize * 3 + 64);
        bool first = true;
        for (;;) {
            int32_t n = 3;
            int32_t r = first ? XReadFirst(t, 0, &n, static_cast<uint32_t>(buf.size()), buf.data())
                              : XReadNext(t, 0, nullptr, nullptr, &n, static_cast<uint32_t>(buf.size()), buf.data());
            first = false;
            EXPECT_EQ(r, 0);
            if (r != 0 || n == 0)
                break;
            uint8_t *rec = buf.data();
            for (int32_t k = 0; k < n; ++k) {
                std::vector<std::string> row;
                for (uint32_t f = 0; f < t->fieldCount; ++f) {
                    const FieldDescriptor &d = t->fields[f];
                    const void *v = DataBuffGetValuePtr(&d, rec);
                    if (!v)
                        row.push_back("-");
                    else if (d.type == kFieldText)
                        row.push_back(static_cast<const char *>(v));
                    else if (d.type == kFieldNumber) {
                        double x;
                        std::memcpy(&x, v, 8);
                        row.push_back(std::to_string(static_cast<long long>(x)));
                    } else
                        row.push_back(std::to_string(kst::LoadLE32(static_cast<const uint8_t *>(v))));
                }
                rows.push_back(row);
                rec += kst::LoadLE32(rec);
            }
        }
        return rows;
    }

    int32_t delimited_ = -1, fixed_ = -1;
};

using Rows = std::vector<std::vector<std::string>>;

TEST_F(TextDrivers, DelimitedHeaderQuotesLineEndsAndEndCharacter) {
    std::string path = Path("people.txt");
    const std::string text = "Name,City\r\n"
                             "\"Smith, J\",\"Line1\r\nLine2\"\n"
                             "  Bo  ,\"say \"\"hi\"\"\"\r"
                             "\r\n"
                             "Al,Rome,extra\r\n"
                             "Zed,Oslo\x1A"
                             "Hidden,Row\r\n";
    ASSERT_TRUE(testkit::WriteFile(path, text));
    OpenOptions o{};
    SetDelimitedOptions(&o, ',', 0, 1);
    TableHandle *t = nullptr;
    ASSERT_EQ(XOpenTable(delimited_, nullptr, path.c_str(), &t, &o), 0);
    EXPECT_EQ(o.word[0], 0u);
    EXPECT_EQ(o.word[1], 4u);
    ASSERT_EQ(t->fieldCount, 2u);
    EXPECT_STREQ(t->fields[0].name, "Name");
    EXPECT_STREQ(t->fields[1].name, "City");
    EXPECT_EQ(t->fields[0].width, 8 + 10);  // "Smith, J"
    EXPECT_EQ(t->fields[1].width, 12 + 10); // "Line1\r\nLine2"
    EXPECT_EQ(t->fields[1].type, kFieldText);
    Rows rows = ReadRows(t);
    Rows want = {{"Smith, J", "Line1\r\nLine2"}, {"Bo", "say \"hi\""}, {"-", "-"}, {"Al", "Rome"}, {"Zed", "Oslo"}};
    EXPECT_EQ(rows, want);

    // Records cannot go into a file opened for reading.
    std::vector<uint8_t> rec(t->recordSize);
    DataBuffInit(2, 0, rec.data());
    EXPECT_EQ(XInsertRecord(t, rec.data(), 0), kDbNotAvailable);
    EXPECT_EQ(XCloseTable(t), 0);
    EXPECT_EQ(ReadAll(path), text);
}

TEST_F(TextDrivers, DelimitedWithoutHeaderNamesAndCountsColumns) {
    struct Case {
        const char *text;
        uint32_t fields;
    } cases[] = {
        {"a,b,\r\n", 2},
        {"a,,c\r\n", 3},
        {"x\r\n\r\n1,2,3,4\n", 4},
    };
    for (const Case &c : cases) {
        std::string path = Path("cols.txt");
        ASSERT_TRUE(testkit::WriteFile(path, c.text));
        OpenOptions o{};
        SetDelimitedOptions(&o, ',', 0, 0);
        TableHandle *t = nullptr;
        ASSERT_EQ(XOpenTable(delimited_, nullptr, path.c_str(), &t, &o), 0) << c.text;
        EXPECT_EQ(t->fieldCount, c.fields) << c.text;
        EXPECT_STREQ(t->fields[0].name, "Field1");
        EXPECT_EQ(t->fields[0].width, 11);
        XCloseTable(t);
    }
    std::string path = Path("empty.txt");
    ASSERT_TRUE(testkit::WriteFile(path, "\r\n\r\n"));
    OpenOptions o{};
    SetDelimitedOptions(&o, ',', 0, 0);
    TableHandle *t = nullptr;
    EXPECT_EQ(XOpenTable(delimited_, nullptr, path.c_str(), &t, &o), kTxtNoFields);
}

TEST_F(TextDrivers, DelimitedCreateAndInsertWriteExactBytes) {
    std::string path = Path("out.txt");
    FieldDescriptor f[3] = {};
    f[0].type = kFieldText;
    f[0].width = 20;
    std::strcpy(f[0].name, "A \"x\"");
    f[1].type = kFieldNumber;
    f[1].width = 10;
    f[1].decimals = 0;
    std::strcpy(f[1].name, "N");
    f[2].type = kFieldText;
    f[2].width = 5;
    std::strcpy(f[2].name, "C");
    OpenOptions o{};
    SetDelimitedOptions(&o, ';', 0, 1);
    TableHandle *t = nullptr;
    ASSERT_EQ(XCreateTable(delimited_, nullptr, path.c_str(), 3, f, &t, &o), 0);
    std::vector<uint8_t> rec(t->recordSize);
    DataBuffInit(3, 0, rec.data());
    DataBuffSetValue(&t->fields[0], rec.data(), t->recordSize, "say \"hi\"");
    double n = 42;
    DataBuffSetValue(&t->fields[1], rec.data(), t->recordSize, &n);
    ASSERT_EQ(XInsertRecord(t, rec.data(), 0), 0);
    DataBuffInit(3, 0, rec.data());
    ASSERT_EQ(XInsertRecord(t, rec.data(), 0), 0);
    EXPECT_EQ(XCloseTable(t), 0);
    EXPECT_EQ(ReadAll(path), "\"A \"\"x\"\"\";\"N\";\"C\"\r\n\"say \"\"hi\"\"\";42;\r\n;;\r\n");

    t = nullptr;
    EXPECT_EQ(XCreateTable(delimited_, nullptr, path.c_str(), 3, f, &t, &o), kTxtOpenFailed);
}

TEST_F(TextDrivers, AlterTableConvertsAColumnAndReportsMissingOnes) {
    std::string path = Path("alter.txt");
    ASSERT_TRUE(testkit::WriteFile(path, "n,name\r\n12,ab\r\n7,cd\r\n"));
    OpenOptions o{};
    SetDelimitedOptions(&o, ',', 0, 1);
    TableHandle *t = nullptr;
    ASSERT_EQ(XOpenTable(delimited_, nullptr, path.c_str(), &t, &o), 0);
    FieldDescriptor want[2] = {};
    want[0].type = kFieldNumber;
    want[0].column = 0;
    want[1].type = kFieldText;
    want[1].column = 9;
    EXPECT_EQ(XAlterTable(&t, 2, want), kTxtNoSuchField);
    EXPECT_EQ(t->fields[0].type, kFieldNumber);
    Rows want_rows = {{"12", "ab"}, {"7", "cd"}};
    EXPECT_EQ(ReadRows(t), want_rows);
    XCloseTable(t);
}

TEST_F(TextDrivers, FixedLayoutProposedThenRead) {
    std::string path = Path("fixed.txt");
    ASSERT_TRUE(testkit::WriteFile(path, "id   name       city\r\n"
                                         "1         Anne      Paris\r\n"
                                         "22        Bob\r\n"
                                         "333       Carla     Lima      and more\r\n"));
    OpenOptions set{};
    ASSERT_EQ(ExtGetFixedFields(path.c_str(), &set), 0);
    ASSERT_EQ(set.word[1], 3u);
    EXPECT_EQ(set.word[4], 1u);
    uint8_t *entries = FixedEntries(&set);
    ASSERT_NE(entries, nullptr);
    for (int k = 0; k < 3; ++k) {
        FixedFieldInfo e;
        DecodeFixedFieldInfo(entries + k * kFixedFieldInfoSize, &e);
        EXPECT_EQ(e.start, 1 + 10 * k);
        EXPECT_EQ(e.width, 10);
        EXPECT_EQ(e.type, kFieldText);
    }
    FixedFieldInfo e0;
    DecodeFixedFieldInfo(entries, &e0);
    EXPECT_STREQ(e0.name, "id");
    e0.type = kFieldNumber;
    EncodeFixedFieldInfo(e0, entries);

    TableHandle *t = nullptr;
    ASSERT_EQ(XOpenTable(fixed_, nullptr, path.c_str(), &t, &set), 0);
    EXPECT_EQ(set.word[1], 13u);
    EXPECT_EQ(FixedEntries(&set), nullptr);
    Rows want = {{"1", "Anne", "Paris"}, {"22", "Bob", "-"}, {"333", "Carla", "Lima"}};
    EXPECT_EQ(ReadRows(t), want);
    XCloseTable(t);
    FreeFixedLengthFieldInfo(entries);

    ASSERT_TRUE(testkit::WriteFile(path, std::string(40000, 'x')));
    EXPECT_EQ(ExtGetFixedFields(path.c_str(), &set), kTxtNoLineEnd);
}

TEST_F(TextDrivers, FixedCreateInsertPadsCutsAndNamesWithUnderscores) {
    std::string path = Path("fixedout.txt");
    FieldDescriptor f[2] = {};
    f[0].type = kFieldText;
    f[0].width = 4;
    f[0].fieldIndex = 1;
    std::strcpy(f[0].name, "first name");
    f[1].type = kFieldText;
    f[1].width = 3;
    f[1].fieldIndex = 8;
    std::strcpy(f[1].name, "x");
    OpenOptions set{};
    set.word[4] = 1;
    TableHandle *t = nullptr;
    ASSERT_EQ(XCreateTable(fixed_, nullptr, path.c_str(), 2, f, &t, &set), 0);
    std::vector<uint8_t> rec(t->recordSize);
    DataBuffInit(2, 0, rec.data());
    DataBuffSetValue(&t->fields[0], rec.data(), t->recordSize, "abcdef");
    DataBuffSetValue(&t->fields[1], rec.data(), t->recordSize, "z");
    ASSERT_EQ(XInsertRecord(t, rec.data(), 0), 0);
    EXPECT_EQ(XCloseTable(t), 0);
    EXPECT_EQ(ReadAll(path), "first_name          x          \r\nabcd   z  \r\n");
}

TEST_F(TextDrivers, DelimitedMemosAreWrittenQuotedAndReadOnDemand) {
    std::string path = Path("memo.txt");
    FieldDescriptor f[2] = {};
    f[0].type = kFieldText;
    f[0].width = 10;
    std::strcpy(f[0].name, "id");
    f[1].type = kFieldMemo;
    std::strcpy(f[1].name, "notes");
    OpenOptions o{};
    SetDelimitedOptions(&o, ',', 0, 0);
    TableHandle *t = nullptr;
    ASSERT_EQ(XCreateTable(delimited_, nullptr, path.c_str(), 2, f, &t, &o), 0);
    // The memo value of an inserted record: the handle of a block with the text.
    const char text[] = "two \"words\",\r\nand a line";
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, sizeof text);
    std::memcpy(GlobalLock(h), text, sizeof text);
    GlobalUnlock(h);
    std::vector<uint8_t> rec(t->recordSize);
    DataBuffInit(2, 0, rec.data());
    DataBuffSetValue(&t->fields[0], rec.data(), t->recordSize, "a1");
    uint8_t handle[4];
    kst::StoreLE32(handle, h.Value());
    DataBuffSetValue(&t->fields[1], rec.data(), t->recordSize, handle);
    ASSERT_EQ(XInsertRecord(t, rec.data(), 0), 0);
    ASSERT_EQ(XCloseTable(t), 0);
    GlobalFree(h);
    EXPECT_EQ(ReadAll(path), "\"a1\",\"two \"\"words\"\",\r\nand a line\"\r\n");

    SetDelimitedOptions(&o, ',', 0, 0); // the create overwrote the block
    ASSERT_EQ(XOpenTable(delimited_, nullptr, path.c_str(), &t, &o), 0);
    FieldDescriptor want{};
    want.type = kFieldMemo;
    want.column = 1;
    ASSERT_EQ(XAlterTable(&t, 1, &want), 0);
    std::vector<uint8_t> buf(t->recordSize + 16);
    int32_t n = 1;
    ASSERT_EQ(XReadFirst(t, 0, &n, static_cast<uint32_t>(buf.size()), buf.data()), 0);
    ASSERT_EQ(n, 1);
    const void *value = DataBuffGetValuePtr(&t->fields[1], buf.data());
    ASSERT_NE(value, nullptr);
    uint32_t ref[2] = {};
    auto *refBytes = reinterpret_cast<uint8_t *>(ref);
    std::memcpy(refBytes + 1, value, 4);
    char out[64];
    uint32_t length = sizeof out, count = 0, info = 0;
    ASSERT_EQ(XReadMemo(t, nullptr, 1, ref, &length, out, &count, &info), 0);
    EXPECT_STREQ(out, "two \"words\",\r\nand a line");
    EXPECT_EQ(length, sizeof text);
    length = 5;
    ASSERT_EQ(XReadMemo(t, nullptr, 1, ref, &length, out, &count, &info), 0);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(count, sizeof text);
    refBytes[0] = 0x80;
    length = sizeof out;
    ASSERT_EQ(XReadMemo(t, nullptr, 1, ref, &length, out, &count, &info), 0);
    EXPECT_EQ(count, 0u);
    XCloseTable(t);
}

TEST_F(TextDrivers, PrimaryKeyPropertyOnly26) {
    int32_t v = 0;
    EXPECT_EQ(XGetPKProperty(delimited_, 0, 26, &v), 0);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(XGetPKProperty(fixed_, 0, 25, &v), kDbNotOffered);
}

} // namespace
