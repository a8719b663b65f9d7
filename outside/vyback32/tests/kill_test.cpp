// A writer killed at any moment loses nothing it flushed: a child process
// adds records in batches and flushes, reporting each flush before it
// starts and after it returns; the test kills it right after one of those
// reports (a handshake, never a sleep, so a loaded machine changes where
// the kill lands, not the verdict) and then finds every flushed record with
// its own values, the flush in flight either whole or not at all, and a
// book that passes the database's own check.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "outside/vyback32/tests/fixture.h"

using namespace rstest;

namespace {

std::string NameFor(uint32_t k) { return "record " + std::to_string(k) + std::string(k * 37 % 300, 'x'); }

// The child: adds records 1, 2, ... after `first`, flushing every few, until
// it is killed. Reports "C k" before a flush that makes records up to k
// lasting and "F k" after it.
[[noreturn]] void Writer(Vf &f, int fd, uint32_t first, uint32_t seed) {
    std::mt19937 rng(seed);
    MEMFILE *book = Open(f);
    MEMTABLE *t = book ? Entries(book) : nullptr;
    if (!t)
        _exit(2);
    auto report = [&](char kind, uint32_t k) {
        std::string line = std::string(1, kind) + " " + std::to_string(k) + "\n";
        if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            _exit(3);
    };
    for (uint32_t k = first + 1;; ++k) {
        if (!RsBeginFileUpdate(book, 1) || !AddEntry(t, NameFor(k), k) || !RsEndFileUpdate(book, TRUE))
            _exit(4);
        if (rng() % 4 == 0) {
            report('C', k);
            if (!RsFlushFile(book))
                _exit(5);
            report('F', k);
        }
    }
}

} // namespace

TEST(Kill, AKilledWriterLosesNothingItFlushed) {
    const bool longRun = std::getenv("KESTRANE_LONG_TESTS") != nullptr;
    const int rounds = longRun ? 40 : 3;
    const uint32_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    Vf f;
    SetBook(f, "killed.al4");
    MakeBook(f, 0);

    uint32_t flushed = 0; // records 1..flushed are lasting
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const uint32_t childSeed = static_cast<uint32_t>(rng());
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            Writer(f, fds[1], flushed, childSeed);
        }
        close(fds[1]);
        const uint32_t killAfter = 1 + static_cast<uint32_t>(rng() % 12);
        uint32_t reports = 0, lastFlushed = flushed, inFlight = 0;
        bool killed = false;
        std::string pending;
        char chunk[256];
        for (;;) {
            ssize_t n = read(fds[0], chunk, sizeof chunk);
            if (n <= 0)
                break;
            pending.append(chunk, static_cast<size_t>(n));
            size_t eol;
            while ((eol = pending.find('\n')) != std::string::npos) {
                char kind = 0;
                unsigned k = 0;
                ASSERT_EQ(std::sscanf(pending.c_str(), "%c %u", &kind, &k), 2) << pending;
                pending.erase(0, eol + 1);
                if (kind == 'F') {
                    lastFlushed = k;
                    inFlight = 0;
                } else {
                    inFlight = k;
                }
                if (!killed && ++reports >= killAfter) {
                    kill(child, SIGKILL);
                    killed = true;
                }
            }
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: status " << status;

        // Opening rolls back whatever the writer left half done.
        MEMFILE *book = Open(f);
        ASSERT_TRUE(book) << PendingText();
        MEMTABLE *t = Entries(book);
        int32_t count = RsCountRecords(t);
        EXPECT_TRUE(count == static_cast<int32_t>(lastFlushed) || (inFlight && count == static_cast<int32_t>(inFlight)))
            << count << " records; flushed " << lastFlushed << ", in flight " << inFlight;
        for (uint32_t k = 1; k <= static_cast<uint32_t>(count); ++k) {
            MEMREC *r = RsFindRecord(t, 2, &k, 4);
            ASSERT_TRUE(r && r != RS_FAILED_RECORD) << "record " << k << " is gone";
            EXPECT_EQ(static_cast<const char *>(RsGetField(r, 1)), NameFor(k));
            RsReleaseRecord(r, 0);
        }
        ASSERT_TRUE(RsCloseFile(book));
        EXPECT_EQ(IntegrityCheck(f.path), "ok");
        if (::testing::Test::HasFailure())
            return;
        flushed = static_cast<uint32_t>(count);
    }
}
