// A writer killed at a chosen moment, for tests that a process killed at any
// point loses nothing it acknowledged.
//
// The writer runs in a forked copy of the test process and reports what it
// does, one line at a time, through ReportLine. The test reads the lines as
// they come and kills the writer (SIGKILL) right after the line it chose:
// a handshake rather than a sleep, so a loaded machine changes where the
// kill lands, not the verdict. Lines the writer wrote before it died still
// count.
//
//   testkit::KilledWriter run = testkit::RunAndKill(
//       [&](int fd) { for (uint32_t k = 1;; ++k) { ... testkit::ReportLine(fd, "A " + std::to_string(k)); } },
//       killAfter);
//   ASSERT_TRUE(run.killed) << "the writer stopped by itself: status " << run.status;
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testkit {

struct KilledWriter {
    std::vector<std::string> lines; // every line reported, without its newline
    bool killed = false;            // the writer ended by the kill, not by itself
    int status = 0;                 // its wait status (-1: it could not be started)
};

// Runs writer(fd) in a child process until it is killed: after the line
// numbered killAfter (from 1) arrives, or delayMicroseconds after it, so
// that the kill may land anywhere in what follows. A writer that returns
// ends its process with status 1.
KilledWriter RunAndKill(const std::function<void(int fd)> &writer, size_t killAfter, unsigned delayMicroseconds = 0);

// Writes a report line (a newline is added) to fd, from the writer; a writer
// that cannot report ends at once (status 3).
void ReportLine(int fd, const std::string &line);

} // namespace testkit
