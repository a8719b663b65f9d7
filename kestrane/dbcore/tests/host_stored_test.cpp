// Stored bodies of query items, import and export specifications and field
// ID arrays: written and read back, and every damaged form refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "kestrane/dbcore/join_changes.h"
#include "kestrane/dbcore/stored_bodies.h"
#include "platform/base/byteio.h"

namespace {

AQueryItem *SampleItem() {
    AQueryItem *q = NewQueryItem(kQueryTables);
    q->fields = {0x10001u, 0x20003u};
    q->words = {1, 2, 3};
    q->words2 = {9};
    q->kinds = {16, 1};
    q->texts = {"C:\\data\\a.dbf", ""};
    q->texts2 = {"a", "b"};
    q->text = "SELECT *";
    q->flag = 0x80000001u;
    q->choice = 3;
    q->value = -5;
    q->table = 2;
    return q;
}

AExportSpec SampleExport() {
    AExportSpec s;
    s.targetDriver = 2;
    s.targetName = "C:\\out\\list.txt";
    s.delimited.separator = ';';
    s.delimited.option = 1;
    FixedFieldLayout f{};
    std::strcpy(f.name, "Name");
    f.type = 1;
    f.start = 1;
    f.width = 20;
    s.fixed.fields = {f, f};
    s.fixed.firstChoice = 1;
    s.textOptionByte = 0x40;
    s.currentTable = 2;
    s.recordChoice = 1;
    s.rows = {{0x10001u, 0x10001u}, {kFieldNone, 0x10002u}};
    return s;
}

// Every proper prefix of a body is refused as a format error.
void ExpectPrefixesRefused(const std::vector<uint8_t> &bytes,
                           const std::function<int32_t(const uint8_t *, size_t)> &read) {
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n));
        EXPECT_EQ(read(cut.data(), cut.size()), kStoredFormatError) << n;
    }
    // The size word kept whole but the body cut: also refused.
    for (size_t n = 6; n < bytes.size(); ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n));
        kst::StoreLE32(cut.data(), static_cast<uint32_t>(n - 4));
        EXPECT_EQ(read(cut.data(), cut.size()), kStoredFormatError) << n;
    }
}

TEST(StoredBodies, QueryItemRoundTripAndDamage) {
    AQueryItem *q = SampleItem();
    std::vector<uint8_t> bytes;
    WriteQueryItem(q, &bytes);
    EXPECT_EQ(QueryItemStoredSize(q), bytes.size());
    AQueryItem *back = nullptr;
    size_t used = 0;
    ASSERT_EQ(ReadQueryItem(bytes.data(), bytes.size(), &used, &back), kStoredOk);
    EXPECT_EQ(used, bytes.size());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Tag(), kQueryTables);
    EXPECT_EQ(back->fields, q->fields);
    EXPECT_EQ(back->words, q->words);
    EXPECT_EQ(back->kinds, q->kinds);
    EXPECT_EQ(back->texts, q->texts);
    EXPECT_EQ(back->texts2, q->texts2);
    EXPECT_EQ(back->text, q->text);
    EXPECT_EQ(back->flag, q->flag);
    EXPECT_EQ(back->value, -5);
    EXPECT_EQ(back->table, 2);
    DeleteQueryItem(back);

    ExpectPrefixesRefused(bytes, [](const uint8_t *d, size_t n) {
        AQueryItem *item = nullptr;
        size_t u = 0;
        const int32_t rc = ReadQueryItem(d, n, &u, &item);
        DeleteQueryItem(item);
        return rc;
    });

    // A count far beyond the body: refused before anything is allocated.
    std::vector<uint8_t> huge = bytes;
    kst::StoreLE32(huge.data() + 4 + 2 + 2 + 4 + 1 + 4 + 2, 0x40000000u);
    EXPECT_EQ(ReadQueryItem(huge.data(), huge.size(), &used, &back), kStoredFormatError);
    EXPECT_EQ(back, nullptr);
    // An unknown tag.
    std::vector<uint8_t> tag = bytes;
    kst::StoreLE16(tag.data() + 6, 77);
    EXPECT_EQ(ReadQueryItem(tag.data(), tag.size(), &used, &back), kStoredFormatError);
    // A later version with more after what this reader knows: read, the
    // rest skipped by the size.
    std::vector<uint8_t> later = bytes;
    kst::StoreLE16(later.data() + 4, 2);
    later.insert(later.end(), {1, 2, 3});
    kst::StoreLE32(later.data(), static_cast<uint32_t>(later.size() - 4));
    later.push_back(0xEE); // the next record's byte
    ASSERT_EQ(ReadQueryItem(later.data(), later.size(), &used, &back), kStoredOk);
    EXPECT_EQ(used, later.size() - 1);
    EXPECT_EQ(back->text, "SELECT *");
    DeleteQueryItem(back);
    DeleteQueryItem(q);

    // "None".
    std::vector<uint8_t> none;
    WriteQueryItem(nullptr, &none);
    ASSERT_EQ(none.size(), 4u);
    back = SampleItem();
    AQueryItem *keep = back;
    ASSERT_EQ(ReadQueryItem(none.data(), none.size(), &used, &back), kStoredOk);
    EXPECT_EQ(back, nullptr);
    EXPECT_EQ(used, 4u);
    DeleteQueryItem(keep);
}

TEST(StoredBodies, SpecsRoundTripAndDamage) {
    const AExportSpec ex = SampleExport();
    std::vector<uint8_t> bytes;
    WriteExportSpec(&ex, &bytes);
    EXPECT_EQ(ExportSpecStoredSize(&ex), bytes.size());
    AExportSpec *back = nullptr;
    size_t used = 0;
    ASSERT_EQ(ReadExportSpec(bytes.data(), bytes.size(), &used, &back), kStoredOk);
    EXPECT_EQ(back->targetName, ex.targetName);
    EXPECT_EQ(back->delimited.separator, ';');
    ASSERT_EQ(back->fixed.fields.size(), 2u);
    EXPECT_STREQ(back->fixed.fields[1].name, "Name");
    EXPECT_EQ(back->fixed.fields[1].width, 20u);
    EXPECT_EQ(back->rows.size(), 2u);
    EXPECT_EQ(back->rows[1].source, kFieldNone);
    EXPECT_EQ(back->currentTable, 2);
    FreeExportSpec(back);
    ExpectPrefixesRefused(bytes, [](const uint8_t *d, size_t n) {
        AExportSpec *s = nullptr;
        size_t u = 0;
        const int32_t rc = ReadExportSpec(d, n, &u, &s);
        FreeExportSpec(s);
        return rc;
    });

    AImportSpec im;
    im.sourceDriver = 1;
    im.sourceName = "in.csv";
    im.targetTable = 3;
    im.mode = 2;
    im.fixed = ex.fixed;
    im.rows = ex.rows;
    im.rows[1].flags = kFieldMapKey;
    bytes.clear();
    WriteImportSpec(&im, &bytes);
    AImportSpec *iback = nullptr;
    ASSERT_EQ(ReadImportSpec(bytes.data(), bytes.size(), &used, &iback), kStoredOk);
    EXPECT_EQ(iback->sourceName, "in.csv");
    EXPECT_EQ(iback->targetTable, 3);
    EXPECT_EQ(iback->mode, 2u);
    ASSERT_EQ(iback->rows.size(), 2u);
    EXPECT_EQ(iback->rows[0].flags, 0u);
    EXPECT_EQ(iback->rows[1].flags, kFieldMapKey);
    FreeImportSpec(iback);
    {
        // A body written before the rows' flags were kept (version 1): read
        // without keys.
        std::vector<uint8_t> old(bytes.begin(), bytes.end() - 12);
        kst::StoreLE32(old.data(), uint32_t(old.size() - 4));
        kst::StoreLE16(old.data() + 4, 1);
        ASSERT_EQ(ReadImportSpec(old.data(), old.size(), &used, &iback), kStoredOk);
        ASSERT_EQ(iback->rows.size(), 2u);
        EXPECT_EQ(iback->rows[1].flags, 0u);
        FreeImportSpec(iback);
        // Flags for another number of rows are refused.
        std::vector<uint8_t> odd(bytes.begin(), bytes.end() - 4);
        kst::StoreLE32(odd.data(), uint32_t(odd.size() - 4));
        kst::StoreLE32(odd.data() + odd.size() - 8, 1);
        EXPECT_NE(ReadImportSpec(odd.data(), odd.size(), &used, &iback), kStoredOk);
        FreeImportSpec(iback);
        iback = nullptr;
    }
    ExpectPrefixesRefused(bytes, [](const uint8_t *d, size_t n) {
        AImportSpec *s = nullptr;
        size_t u = 0;
        const int32_t rc = ReadImportSpec(d, n, &u, &s);
        FreeImportSpec(s);
        return rc;
    });

    // A name longer than a path is refused on reading.
    AImportSpec longName = im;
    longName.sourceName.assign(300, 'x');
    bytes.clear();
    WriteImportSpec(&longName, &bytes); // written cut to 260
    ASSERT_EQ(ReadImportSpec(bytes.data(), bytes.size(), &used, &iback), kStoredOk);
    EXPECT_EQ(iback->sourceName.size(), 260u);
    FreeImportSpec(iback);
}

TEST(StoredBodies, FieldIdArray) {
    AFieldIDArray a;
    a.Add(0x10001u);
    a.Add(kFieldNone);
    std::vector<uint8_t> bytes;
    WriteFieldIDArray(a, &bytes);
    AFieldIDArray back;
    back.Add(5);
    size_t used = 0;
    ASSERT_EQ(ReadFieldIDArray(bytes.data(), bytes.size(), &used, &back), kStoredOk);
    EXPECT_TRUE(back == a);
    ExpectPrefixesRefused(bytes, [](const uint8_t *d, size_t n) {
        AFieldIDArray x;
        size_t u = 0;
        return ReadFieldIDArray(d, n, &u, &x);
    });
}

TEST(ImportExport, RemapAfterAJoinChange) {
    AExportSpec ex = SampleExport();
    // Without a join nothing can be checked: no field is held.
    EXPECT_EQ(RemapExportSpec(&ex, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(ex.rows[0].source, 0x10001u); // left as it was
    AExportSpec *copy = NewExportSpec();
    CopyExportSpec(copy, ex);
    EXPECT_EQ(copy->fixed.fields.size(), 2u);
    FreeFixedLayout(&copy->fixed);
    EXPECT_TRUE(copy->fixed.fields.empty());
    FreeExportSpec(copy);
}

} // namespace
