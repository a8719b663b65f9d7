// What every benchmark program shares: each operation runs three times on
// each side and reports the median; both sides' results (counts, sums, a
// hash of the order) are compared, a difference failing the run; a line
// shows the times and their ratio. Programs without a like-for-like peer
// report self-timings, with their results checked all the same.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

constexpr int kRuns = 3;

inline double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A result both sides can give: how many, their sum, and a hash of their
// order (equal only when the same items come in the same order).
struct Check {
    int64_t count = 0;
    uint64_t sum = 0; // wraps
    uint64_t hash = 1469598103934665603ull;
    void Add(uint64_t id) {
        ++count;
        sum += id;
        hash = (hash ^ id) * 1099511628211ull;
    }
    bool operator==(const Check &o) const { return count == o.count && sum == o.sum && hash == o.hash; }
};

// Operations whose results differed, or that failed; the program's exit
// status.
inline int &Failures() {
    static int failures = 0;
    return failures;
}
inline int ExitStatus() { return Failures() == 0 ? 0 : 1; }

struct Timed {
    double seconds = 0; // median of the runs
    Check check;        // the first run's result
    bool steady = true; // every run gave the same result
};

// The median and the check of runs already made.
inline Timed FromRuns(std::vector<double> times, const std::vector<Check> &checks) {
    Timed out;
    out.check = checks.front();
    for (const Check &c : checks)
        out.steady = out.steady && c == out.check;
    std::sort(times.begin(), times.end());
    out.seconds = times[times.size() / 2];
    return out;
}

// Runs an operation kRuns times (setup, untimed, before each).
inline Timed Median(const std::function<Check()> &run, const std::function<void()> &setup = nullptr) {
    std::vector<double> times;
    std::vector<Check> checks;
    for (int i = 0; i < kRuns; ++i) {
        if (setup)
            setup();
        const auto t0 = std::chrono::steady_clock::now();
        checks.push_back(run());
        times.push_back(Seconds(t0));
    }
    return FromRuns(times, checks);
}

inline void Header(const char *unit) {
    std::printf("%-46s %11s %11s %8s  %s\n", "operation", (std::string("ours ") + unit).c_str(),
                (std::string("peer ") + unit).c_str(), "ratio", "result");
}
inline void SelfHeader(const char *unit) {
    std::printf("%-46s %11s  %s\n", "operation (self-timing, no peer)", (std::string("ours ") + unit).c_str(),
                "result");
}

// Our side against the peer, both the median of kRuns; `scale` turns
// seconds into the unit printed (1 for seconds, 1e6 / n for microseconds
// per item...). A result that differs between the sides, or between runs,
// fails the program.
inline void Line(const char *what, const Timed &a, const Timed &b, double scale = 1) {
    const bool same = a.steady && b.steady && a.check == b.check;
    std::printf("%-46s %11.4f %11.4f %8.3f  %s\n", what, a.seconds * scale, b.seconds * scale,
                b.seconds > 0 ? a.seconds / b.seconds : 0.0, same ? "same" : "DIFFERENT");
    if (!same) {
        ++Failures();
        std::printf("    ours: count %lld sum %llu hash %016llx; peer: count %lld sum %llu hash %016llx\n",
                    static_cast<long long>(a.check.count), static_cast<unsigned long long>(a.check.sum),
                    static_cast<unsigned long long>(a.check.hash), static_cast<long long>(b.check.count),
                    static_cast<unsigned long long>(b.check.sum), static_cast<unsigned long long>(b.check.hash));
    }
    std::fflush(stdout);
}

inline void Compare(const char *what, const std::function<Check()> &ours, const std::function<Check()> &peer,
                    double scale = 1, const std::function<void()> &oursSetup = nullptr,
                    const std::function<void()> &peerSetup = nullptr) {
    const Timed a = Median(ours, oursSetup);
    const Timed b = Median(peer, peerSetup);
    Line(what, a, b, scale);
}

// A self-timing: our side alone (no like-for-like peer), its result checked
// against what it must be.
inline void SelfTiming(const char *what, const std::function<Check()> &ours, const Check &expected, double scale) {
    const Timed a = Median(ours);
    const bool same = a.steady && a.check == expected;
    std::printf("%-46s %11.1f  %s\n", what, a.seconds * scale, same ? "as expected" : "WRONG");
    if (!same)
        ++Failures();
    std::fflush(stdout);
}

} // namespace bench
