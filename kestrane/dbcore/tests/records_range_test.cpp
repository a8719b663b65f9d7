// The found set of every record as a range of record numbers: moving to a
// place reads only the record there, whatever lies between.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "kestrane/dbcore/tests/records_fixture.h"

namespace {

using namespace records_test;

constexpr int32_t kBigCount = 4000000;
constexpr int kNumberWidth = 7;

// A dBASE-style table of count records with one numeric field N holding
// the record's number, written straight to the file (inserting four
// million records one by one would take minutes under the sanitizers).
bool WriteNumberedTable(const std::string &path, int32_t count) {
    const uint16_t headerSize = 32 + 32 + 1, recordLength = 1 + kNumberWidth;
    std::vector<uint8_t> header(headerSize, 0);
    header[0] = 0x03;
    header[1] = 126; // last changed 2026-01-01
    header[2] = 1;
    header[3] = 1;
    kst::StoreLE32(header.data() + 4, static_cast<uint32_t>(count));
    kst::StoreLE16(header.data() + 8, headerSize);
    kst::StoreLE16(header.data() + 10, recordLength);
    uint8_t *field = header.data() + 32;
    field[0] = 'N';
    field[11] = 'N';
    field[16] = kNumberWidth;
    header[headerSize - 1] = 0x0D;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
    constexpr int32_t kChunk = 65536;
    std::vector<char> chunk(static_cast<size_t>(kChunk) * recordLength + 1);
    for (int32_t first = 1; ok && first <= count; first += kChunk) {
        const int32_t n = std::min(kChunk, count - first + 1);
        char *at = chunk.data();
        for (int32_t k = 0; k < n; ++k, at += recordLength)
            std::snprintf(at, recordLength + 1u, " %*d", kNumberWidth, first + k);
        ok = std::fwrite(chunk.data(), recordLength, static_cast<size_t>(n), f) == static_cast<size_t>(n);
    }
    ok = ok && std::fputc(0x1A, f) != EOF;
    return std::fclose(f) == 0 && ok;
}

class RecordsRangeTest : public RecordsTest {};

TEST_F(RecordsRangeTest, AllRecordsMoveToTheLastWithoutReadingBetween) {
    const std::string path = Path("numbered.dbf");
    ASSERT_TRUE(WriteNumberedTable(path, kBigCount));
    const std::vector<FieldDescriptor> fields = {Field("N", kFieldNumber, kNumberWidth)};
    AJoin *join = CreateDocumentJoin("Numbered", 0);
    ASSERT_NE(join, nullptr);
    ASSERT_EQ(JoinAddTableDefinition(join, path.c_str(), "", driver_, kKindDbase, fields.data(), 1), 1);
    ASSERT_EQ(RevalidateJoinTables(join), 0);
    AFoundSet *set = CreateFoundSet(join, 1);
    ASSERT_NE(set, nullptr);
    AJoinRecord *record = AllocJoinRecord(join, kJoinRecordFull);
    ASSERT_NE(record, nullptr);
    JoinRecordSetFoundSet(record, set);
    const FieldID n = MakeFieldID(1, 1);

    // Listing every record reads none of them.
    uint64_t before = FoundSetDriverReads();
    ASSERT_EQ(FoundSetLoadAll(set), 0);
    EXPECT_TRUE(set->range);
    EXPECT_EQ(FoundSetRecordCount(set), kBigCount);
    EXPECT_EQ(FoundSetDriverReads() - before, 0u);

    ASSERT_EQ(ReadFirstRecordForObject(record, 1), 1);
    EXPECT_EQ(Number(n, record), 1);
    before = FoundSetDriverReads();
    EXPECT_EQ(MoveRecords(record, 1, kBigCount - 1), kBigCount - 1);
    EXPECT_EQ(Number(n, record), kBigCount);
    EXPECT_EQ(GetCurrentRecordNumber(record), kBigCount);
    // The record there, and its reading again for its number.
    EXPECT_LE(FoundSetDriverReads() - before, 2u);

    // Back to the middle, and past either end (the move stops there).
    before = FoundSetDriverReads();
    EXPECT_EQ(MoveRecords(record, 1, -(kBigCount / 2)), -(kBigCount / 2));
    EXPECT_EQ(Number(n, record), kBigCount / 2);
    EXPECT_EQ(MoveRecords(record, 1, kBigCount), kBigCount / 2);
    EXPECT_EQ(Number(n, record), kBigCount);
    EXPECT_EQ(MoveRecords(record, 1, 1), 0);
    EXPECT_EQ(MoveRecords(record, 1, -2 * kBigCount), -(kBigCount - 1));
    EXPECT_EQ(Number(n, record), 1);
    EXPECT_EQ(FoundSetDriverReads() - before, 3u);
    EXPECT_EQ(FoundSetIndexOf(set, FoundSetRecordId(set, 3999998)), 3999998);

    FreeIfSet(record);
    FreeFoundSet(set);
    JoinFree(join, 1);
}

TEST_F(RecordsRangeTest, ChangesOfTheSetKeepItsRecordsInOrder) {
    ASSERT_EQ(FoundSetLoadAll(set_), 0);
    ASSERT_TRUE(set_->range);
    auto numbers = [&] {
        std::vector<uint32_t> out;
        for (int32_t i = 0; i < FoundSetRecordCount(set_); ++i)
            out.push_back(kst::LoadLE32(FoundSetRecordId(set_, i)));
        return out;
    };
    EXPECT_EQ(numbers(), (std::vector<uint32_t>{1, 2, 3}));
    uint8_t id[4];
    kst::StoreLE32(id, 4);
    // The next number stays a range; a record taken from the end too.
    ASSERT_TRUE(FoundSetAppend(set_, id, 4));
    EXPECT_TRUE(set_->range);
    ASSERT_TRUE(FoundSetRemoveAt(set_, 3));
    EXPECT_TRUE(set_->range);
    // Anything else lists the records first.
    ASSERT_TRUE(FoundSetRemoveAt(set_, 0));
    EXPECT_FALSE(set_->range);
    EXPECT_EQ(numbers(), (std::vector<uint32_t>{2, 3}));
    kst::StoreLE32(id, 1);
    ASSERT_TRUE(FoundSetAppend(set_, id, 4));
    EXPECT_EQ(numbers(), (std::vector<uint32_t>{2, 3, 1}));
    EXPECT_EQ(FoundSetIndexOf(set_, id), 2);

    // A table with a deleted record between its first and its highest is
    // listed, and its records are the live ones.
    kst::StoreLE32(id, 2);
    ATableDescriptor *t = JoinGetTable(join_, kCustomers);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(XDeleteRecord(t->handle, 1, id), 0);
    ASSERT_EQ(FoundSetLoadAll(set_), 0);
    EXPECT_FALSE(set_->range);
    EXPECT_EQ(numbers(), (std::vector<uint32_t>{1, 3}));
    ASSERT_EQ(ReadFirstRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(MoveRecords(record_, kCustomers, 5), 1);
    EXPECT_EQ(Text(kCustName), "Cy");
}

// A long list answers places through its place index, which follows every
// change of the list: a list of the same size put in its place (the same
// storage), records taken out and added, an ID listed twice (its first
// place) and one not listed.
TEST_F(RecordsRangeTest, AListAnswersPlacesThroughItsChanges) {
    constexpr int32_t kCount = 5000;
    auto ids = [](const std::vector<uint32_t> &numbers) {
        std::vector<uint8_t> out(numbers.size() * 4);
        for (size_t i = 0; i < numbers.size(); ++i)
            kst::StoreLE32(out.data() + 4 * i, numbers[i]);
        return out;
    };
    auto expectPlaces = [&](const std::vector<uint32_t> &numbers) {
        uint8_t id[4];
        for (size_t i = 0; i < numbers.size(); ++i) {
            kst::StoreLE32(id, numbers[i]);
            const auto first = std::find(numbers.begin(), numbers.end(), numbers[i]) - numbers.begin();
            ASSERT_EQ(FoundSetIndexOf(set_, id), first) << "record " << numbers[i];
        }
        kst::StoreLE32(id, 999999);
        EXPECT_EQ(FoundSetIndexOf(set_, id), -1);
    };
    std::vector<uint32_t> numbers(kCount);
    for (int32_t i = 0; i < kCount; ++i)
        numbers[size_t(i)] = uint32_t(kCount - i); // descending
    std::vector<uint8_t> list = ids(numbers);
    ASSERT_EQ(FoundSetAssign(set_, list.data(), kCount, 4), 0);
    ASSERT_NO_FATAL_FAILURE(expectPlaces(numbers));
    const uint8_t *storage = set_->recordIds.data();
    std::rotate(numbers.begin(), numbers.begin() + 1234, numbers.end());
    numbers[17] = numbers[4000]; // listed twice
    list = ids(numbers);
    ASSERT_EQ(FoundSetAssign(set_, list.data(), kCount, 4), 0);
    EXPECT_EQ(set_->recordIds.data(), storage); // the same storage, other records
    ASSERT_NO_FATAL_FAILURE(expectPlaces(numbers));
    ASSERT_TRUE(FoundSetRemoveAt(set_, 10));
    numbers.erase(numbers.begin() + 10);
    ASSERT_NO_FATAL_FAILURE(expectPlaces(numbers));
    uint8_t id[4];
    kst::StoreLE32(id, 999999);
    ASSERT_TRUE(FoundSetAppend(set_, id, 4));
    numbers.push_back(999999);
    EXPECT_EQ(FoundSetIndexOf(set_, id), int32_t(numbers.size()) - 1);
    // Written in place by its holder, then told.
    kst::StoreLE32(set_->recordIds.data(), 888888);
    FoundSetListChanged(set_);
    numbers[0] = 888888;
    kst::StoreLE32(id, 888888);
    EXPECT_EQ(FoundSetIndexOf(set_, id), 0);
}

} // namespace
