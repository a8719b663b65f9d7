// A writer killed at any moment loses nothing it acknowledged: a child
// process inserts and updates records with memos and reports each change
// before it starts and after it is acknowledged; the test kills it right
// after one of those reports (a handshake, never a sleep, so a loaded
// machine changes where the kill lands, not the verdict) and then finds
// every acknowledged record with its own memo, and the change in flight
// either whole or not at all.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dbx_fixture.h"
#include "platform/testkit/killed_child.h"

namespace {

using namespace dbxtest;

constexpr uint32_t kValue = 1, kNote = 2;

// The memo that goes with value k: lengths from a few bytes to several blocks.
std::string MemoFor(uint32_t k) {
    return "memo " + std::to_string(k) + " " + std::string(k * 337 % 2100, static_cast<char>('a' + k % 26));
}
std::string ValueFor(uint32_t k) { return "v" + std::to_string(k); }

struct Report {
    char kind;       // 'I' insert starts, 'U' update starts, 'A' acknowledged
    uint32_t k;      // the value written
    uint32_t record; // the record (0 for an insert not yet acknowledged)
};

class DbxKillTest : public DbxTest {
  protected:
    // The child: changes the table until it is killed, reporting on fd.
    [[noreturn]] void Writer(const std::string &path, int fd, uint32_t nextK, std::vector<uint32_t> records,
                             uint32_t seed) {
        std::mt19937 rng(seed);
        TableHandle *t = Open(path);
        if (t == nullptr)
            _exit(2);
        auto report = [&](char kind, uint32_t k, uint32_t record) {
            testkit::ReportLine(fd, std::string(1, kind) + " " + std::to_string(k) + " " + std::to_string(record));
        };
        for (uint32_t k = nextK;; ++k) {
            if (records.size() < 4 || rng() % 3 == 0) {
                report('I', k, 0);
                std::vector<uint8_t> buf = Record(t, {Num(k), Text(ValueFor(k)), MemoText(MemoFor(k))});
                if (XInsertRecord(t, buf.data(), 0) != 0)
                    _exit(4);
                records.push_back(RecordId(t, buf.data()));
                report('A', k, records.back());
                continue;
            }
            const uint32_t record = records[rng() % records.size()];
            report('U', k, record);
            uint8_t id[4];
            kst::StoreLE32(id, record);
            std::vector<uint8_t> buf(t->recordSize);
            int32_t count = 1;
            if (XReadRecord(t, &count, id, t->recordSize, buf.data(), 1) != 0)
                _exit(5);
            const void *v = DataBuffGetValuePtr(&t->fields[kNote], buf.data());
            uint32_t ref = v ? kst::LoadLE32(static_cast<const uint8_t *>(v)) : 0;
            const std::string memo = MemoFor(k), value = ValueFor(k);
            if (XWriteMemo(t, nullptr, kNote, &ref, memo.data(), static_cast<uint32_t>(memo.size())) != 0)
                _exit(6);
            DataBuffSetValue(&t->fields[kNote], buf.data(), t->recordSize, &ref);
            DataBuffSetValue(&t->fields[kValue], buf.data(), t->recordSize, value.c_str());
            if (XModifyRecord(t, buf.data(), 0) != 0 || XUnlockRecord(t) != 0)
                _exit(7);
            report('A', k, record);
        }
    }
};

TEST_F(DbxKillTest, AKilledWriterLosesNothingItAcknowledged) {
    const bool longRun = std::getenv("KESTRANE_LONG_TESTS") != nullptr;
    const int rounds = longRun ? 50 : 4;
    const uint32_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);

    const std::string path = Path("killed.dbf");
    TableHandle *t =
        Create(path, {Field("N", kFieldNumber, 8, 0), Field("VALUE", kFieldText, 12), Field("NOTE", kFieldMemo, 10)});
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(XCloseTable(t), 0);

    std::map<uint32_t, uint32_t> acknowledged; // record -> value
    uint32_t nextK = 1;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<uint32_t> records;
        for (const auto &[record, k] : acknowledged)
            records.push_back(record);
        const uint32_t childSeed = static_cast<uint32_t>(rng());
        const size_t killAfter = 1 + rng() % 60;
        const testkit::KilledWriter run =
            testkit::RunAndKill([&](int fd) { Writer(path, fd, nextK, records, childSeed); }, killAfter);
        ASSERT_TRUE(run.killed) << "the writer stopped by itself: status " << run.status;
        std::vector<Report> reports;
        for (const std::string &line : run.lines) {
            Report r{};
            ASSERT_EQ(std::sscanf(line.c_str(), "%c %u %u", &r.kind, &r.k, &r.record), 3) << line;
            reports.push_back(r);
        }

        // What may be found: every acknowledged value, and for the change in
        // flight either it or what was there before.
        Report inFlight{};
        for (const Report &r : reports) {
            if (r.kind == 'A') {
                acknowledged[r.record] = r.k;
                inFlight = Report{};
            } else {
                inFlight = r;
            }
            nextK = std::max(nextK, r.k + 1);
        }
        t = Open(path);
        ASSERT_NE(t, nullptr);
        auto found = ReadAllRecords(t, 16);
        std::map<uint32_t, uint32_t> seen;
        for (const auto &buf : found) {
            const uint32_t record = RecordId(t, buf.data());
            const char *value = static_cast<const char *>(DataBuffGetValuePtr(&t->fields[kValue], buf.data()));
            ASSERT_NE(value, nullptr);
            ASSERT_EQ(value[0], 'v');
            const uint32_t k = static_cast<uint32_t>(std::strtoul(value + 1, nullptr, 10));
            EXPECT_EQ(Memo(t, buf.data(), kNote), MemoFor(k)) << "record " << record << " holds " << value;
            seen[record] = k;
        }
        for (const auto &[record, k] : acknowledged) {
            auto it = seen.find(record);
            ASSERT_NE(it, seen.end()) << "acknowledged record " << record << " is gone";
            const bool updating = inFlight.kind == 'U' && inFlight.record == record;
            if (it->second != k) {
                EXPECT_TRUE(updating && it->second == inFlight.k)
                    << "record " << record << " holds " << it->second << ", acknowledged " << k;
            }
        }
        for (const auto &[record, k] : seen) {
            if (acknowledged.count(record) == 0) { // an insert not acknowledged: the one in flight
                EXPECT_TRUE(inFlight.kind == 'I' && k == inFlight.k) << "record " << record << " holds " << k;
                acknowledged[record] = k;
            }
        }
        ASSERT_EQ(XCloseTable(t), 0);
        if (::testing::Test::HasFailure())
            return;
        acknowledged = seen; // what the next writer starts from
    }
}

} // namespace
