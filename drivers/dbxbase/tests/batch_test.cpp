// Declared batches of inserts (BeginInsert .. EndInsert): the handle holds
// the append lock and writes its records in runs, records before the count
// that covers them. Other handles read whole runs only and wait to insert;
// the handle itself sees every record it inserted; a writer killed inside a
// batch leaves a table whose count covers only records on file.
#include <unistd.h>

#include <string>
#include <vector>

#include "dbx_fixture.h"
#include "platform/testkit/killed_child.h"

namespace {

using namespace dbxtest;

// Wide records, so that a run of about 1 MB is a few thousand of them.
constexpr int32_t kFillerWidth = 200;

class DbxBatch : public DbxTest {
  protected:
    TableHandle *MakeTable(const std::string &path) {
        return Create(path, {Field("N", kFieldNumber, 10, 0), Field("FILL", kFieldText, kFillerWidth)});
    }
    uint32_t Add(TableHandle *t, uint32_t k) { return Insert(t, {Num(k), Text("r" + std::to_string(k))}); }
    int32_t Count(TableHandle *t) {
        int32_t live = -1;
        EXPECT_EQ(XRecordCount(t, &live, 0), 0);
        return live;
    }
    // The value of record number, read by ID (0 when it cannot be read).
    uint32_t ValueAt(TableHandle *t, uint32_t number) {
        uint8_t id[4];
        kst::StoreLE32(id, number);
        std::vector<uint8_t> buf(t->recordSize);
        int32_t count = 1;
        if (XReadRecord(t, &count, id, t->recordSize, buf.data(), 0) != 0 || count != 1)
            return 0;
        const void *v = DataBuffGetValuePtr(&t->fields[0], buf.data());
        return v ? static_cast<uint32_t>(std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v)))) : 0;
    }
    // Every record in file order holds its own number (1, 2, ...).
    void ExpectNumbered(TableHandle *t, uint32_t count) {
        auto all = ReadAllRecords(t, 500);
        ASSERT_EQ(all.size(), count);
        for (uint32_t i = 0; i < count; ++i) {
            const void *v = DataBuffGetValuePtr(&t->fields[0], all[i].data());
            ASSERT_NE(v, nullptr);
            ASSERT_EQ(std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))), i + 1.0) << i;
            ASSERT_EQ(RecordId(t, all[i].data()), i + 1);
        }
    }
};

TEST_F(DbxBatch, OtherHandlesSeeWholeRunsAndWaitToInsert) {
    const std::string path = Path("batch.dbf");
    TableHandle *t = MakeTable(path);
    ASSERT_NE(t, nullptr);
    Add(t, 1);
    Add(t, 2);
    TableHandle *other = Open(path);
    ASSERT_NE(other, nullptr);

    ASSERT_EQ(XBeginInsert(t), 0);
    ASSERT_EQ(XBeginInsert(t), 0); // nested: the outer pair counts
    constexpr uint32_t kBatch = 12000;
    for (uint32_t k = 3; k <= kBatch; ++k)
        ASSERT_EQ(Add(t, k), k);
    // Another handle sees the runs written so far, each record whole, and
    // no count beyond what is on file.
    const int32_t seen = Count(other);
    EXPECT_GT(seen, 2);
    EXPECT_LT(seen, static_cast<int32_t>(kBatch));
    EXPECT_EQ(ValueAt(other, static_cast<uint32_t>(seen)), static_cast<uint32_t>(seen));
    EXPECT_EQ(ValueAt(other, static_cast<uint32_t>(seen) + 1), 0u);
    // Its inserts wait for the batch: with the host declining to retry, the call ends.
    g_retryAnswer = 0;
    std::vector<uint8_t> buf = Record(other, {Num(0), Text("x")});
    EXPECT_EQ(XInsertRecord(other, buf.data(), 0), kDbDeclined);
    EXPECT_GE(g_retries, 1);
    EXPECT_EQ(Count(other), seen);

    // The batch's own handle sees all of its records, by count, by ID and in a scan.
    EXPECT_EQ(Count(t), static_cast<int32_t>(kBatch));
    EXPECT_EQ(ValueAt(t, kBatch), kBatch);
    for (uint32_t k = kBatch + 1; k <= kBatch + 10; ++k)
        ASSERT_EQ(Add(t, k), k);
    EXPECT_EQ(ValueAt(t, kBatch + 10), kBatch + 10);
    ASSERT_EQ(XEndInsert(t), 0);
    EXPECT_EQ(XInsertRecord(other, buf.data(), 0), kDbDeclined) << "still inside the outer batch";
    g_retryAnswer = 1;
    ASSERT_EQ(XEndInsert(t), 0);
    EXPECT_EQ(XEndInsert(t), 0); // an end without a batch does nothing

    // Ended: everything is on file, and the other handle inserts again.
    EXPECT_EQ(Count(other), static_cast<int32_t>(kBatch + 10));
    EXPECT_EQ(Add(other, kBatch + 11), kBatch + 11);
    ASSERT_EQ(XCloseTable(other), 0);
    ASSERT_EQ(XCloseTable(t), 0);
    t = Open(path);
    ASSERT_NE(t, nullptr);
    ExpectNumbered(t, kBatch + 11);
    ASSERT_EQ(XCloseTable(t), 0);
}

TEST_F(DbxBatch, FlushAndCloseWriteWhatWaits) {
    const std::string path = Path("closed.dbf");
    TableHandle *t = MakeTable(path);
    ASSERT_NE(t, nullptr);
    TableHandle *other = Open(path);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(XBeginInsert(t), 0);
    for (uint32_t k = 1; k <= 5; ++k)
        Add(t, k);
    EXPECT_EQ(Count(other), 0);
    ASSERT_EQ(XFlush(t, 0), 0);
    EXPECT_EQ(Count(other), 5);
    for (uint32_t k = 6; k <= 9; ++k)
        Add(t, k);
    ASSERT_EQ(XCloseTable(t), 0); // the batch was never ended: its records stay, its lock goes
    EXPECT_EQ(Count(other), 9);
    EXPECT_EQ(Add(other, 10), 10u);
    ExpectNumbered(other, 10);
    ASSERT_EQ(XCloseTable(other), 0);
}

// A writer killed inside a batch: the count on file covers only records
// that are whole, each holding what was inserted.
TEST_F(DbxBatch, AWriterKilledInsideABatchLeavesASoundTable) {
    const std::string path = Path("killed.dbf");
    TableHandle *t = MakeTable(path);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(XCloseTable(t), 0);
    constexpr uint32_t kReportEvery = 500, kKillAfter = 9000; // past the first run or so
    const testkit::KilledWriter run = testkit::RunAndKill(
        [&](int fd) {
            TableHandle *mine = Open(path);
            if (mine == nullptr || XBeginInsert(mine) != 0)
                _exit(2);
            for (uint32_t k = 1;; ++k) {
                std::vector<uint8_t> buf = Record(mine, {Num(k), Text("r" + std::to_string(k))});
                if (XInsertRecord(mine, buf.data(), 0) != 0)
                    _exit(3);
                if (k % kReportEvery == 0)
                    testkit::ReportLine(fd, std::to_string(k));
            }
        },
        kKillAfter / kReportEvery);
    ASSERT_TRUE(run.killed) << "the writer stopped by itself: status " << run.status;

    t = Open(path);
    ASSERT_NE(t, nullptr);
    const int32_t count = Count(t);
    EXPECT_GT(count, 0) << "no run was written";
    ExpectNumbered(t, static_cast<uint32_t>(count));
    // The table takes inserts again: its append lock went with the writer.
    EXPECT_EQ(Add(t, static_cast<uint32_t>(count) + 1), static_cast<uint32_t>(count) + 1);
    ASSERT_EQ(XCloseTable(t), 0);
}

} // namespace
