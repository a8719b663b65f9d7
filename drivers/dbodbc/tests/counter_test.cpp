// Two processes add to the same counters on the server at the same time,
// each reading a counter for an edit and writing it one higher: no
// increment is lost, every refused write is reported to its loser as
// changed by another user, and the counters end as the sum of the writes
// that went through.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "server_fixture.h"

namespace dbotest {
namespace {

constexpr int kCounters = 2;
constexpr int kProcesses = 2;

class CounterTest : public ServerTest {};

// What one process did: writes that went through per counter, conflicts,
// other failures (the first one's code).
struct Tally {
    long wins[kCounters] = {};
    long conflicts = 0;
    long failures = 0;
    int32_t firstFailure = 0;
};

TEST_P(CounterTest, TwoProcessesCountingTogetherLoseNoIncrement) {
    Sql("CREATE TABLE counters (id integer PRIMARY KEY, n integer NOT NULL);"
        "INSERT INTO counters VALUES (1, 0); INSERT INTO counters VALUES (2, 0)");
    const int seconds = 30;
    int pipes[kProcesses][2];
    pid_t children[kProcesses];
    for (int p = 0; p < kProcesses; ++p) {
        ASSERT_EQ(pipe(pipes[p]), 0);
        children[p] = fork();
        ASSERT_GE(children[p], 0);
        if (children[p] == 0) {
            // The child: its own login and handle; it reports and ends
            // without running the parent's clean-up.
            close(pipes[p][0]);
            Tally tally;
            void *login = nullptr;
            TableHandle *t = nullptr;
            OpenOptions o{};
            if (XDBLogin(driver_, kUser, kPassword, Source().c_str(), "counter", &login) != 0 ||
                XOpenTable(driver_, login, "counters", &t, &o) != 0)
                _exit(2);
            std::vector<uint32_t> ids;
            for (const auto &row : ReadAll(t))
                ids.push_back(RecordId(t, row.data()));
            if (ids.size() != kCounters)
                _exit(3);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
            std::vector<uint8_t> record(t->recordSize);
            for (unsigned i = static_cast<unsigned>(p); std::chrono::steady_clock::now() < end; ++i) {
                const int c = static_cast<int>(i * 7 / 3 % kCounters);
                uint8_t rid[4];
                kst::StoreLE32(rid, ids[static_cast<size_t>(c)]);
                int32_t n = 1;
                int32_t r = XReadRecord(t, &n, rid, t->recordSize, record.data(), 1);
                if (r == 0) {
                    SetNumber(t, 1, record.data(), NumberOf(t->fields[1], record.data()) + 1);
                    r = XModifyRecord(t, record.data(), 0);
                }
                XUnlockRecord(t);
                if (r == 0) {
                    ++tally.wins[c];
                } else if (r == kOdbcChanged) {
                    ++tally.conflicts;
                } else if (tally.failures++ == 0) {
                    tally.firstFailure = r;
                }
            }
            XCloseTable(t);
            XDBLogout(driver_, login);
            char line[200];
            const int length = std::snprintf(line, sizeof line, "%ld %ld %ld %ld %d\n", tally.wins[0], tally.wins[1],
                                             tally.conflicts, tally.failures, tally.firstFailure);
            const bool written = write(pipes[p][1], line, static_cast<size_t>(length)) == length;
            _exit(written ? 0 : 4);
        }
        close(pipes[p][1]);
    }
    Tally total;
    for (int p = 0; p < kProcesses; ++p) {
        std::string text;
        char buf[256];
        ssize_t got = 0;
        while ((got = read(pipes[p][0], buf, sizeof buf)) > 0)
            text.append(buf, static_cast<size_t>(got));
        close(pipes[p][0]);
        int status = 0;
        ASSERT_EQ(waitpid(children[p], &status, 0), children[p]);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "process " << p << " status " << status;
        std::istringstream in(text);
        Tally t;
        in >> t.wins[0] >> t.wins[1] >> t.conflicts >> t.failures >> t.firstFailure;
        ASSERT_FALSE(in.fail()) << text;
        EXPECT_EQ(t.failures, 0) << "process " << p << " failed with " << t.firstFailure;
        EXPECT_GT(t.wins[0] + t.wins[1], 0) << "process " << p;
        for (int c = 0; c < kCounters; ++c)
            total.wins[c] += t.wins[c];
        total.conflicts += t.conflicts;
    }
    EXPECT_EQ(Sql("SELECT n FROM counters ORDER BY id"),
              std::to_string(total.wins[0]) + "\n" + std::to_string(total.wins[1]));
    // Both hammered the same two counters: some writes met the other's.
    EXPECT_GT(total.conflicts, 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, CounterTest, ::testing::ValuesIn(kServerOnly), BackendName);

} // namespace
} // namespace dbotest
