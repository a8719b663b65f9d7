// The replaceable clock and the time calls that read it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/kernel/clock.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/time.h"
#include "platform/testkit/testkit.h"

namespace {

// A clock that moves only when told, and one millisecond per tick reading.
class FakeClock : public KstClockSource {
  public:
    uint64_t TickMs() override { return tick++; }
    int64_t UtcMs() override { return utc; }
    int32_t LocalOffsetSeconds(int64_t) override { return offset; }
    void Sleep(uint32_t ms) override {
        tick += ms;
        utc += ms;
    }
    uint64_t tick = 0;
    int64_t utc = 0;
    int32_t offset = 0;
};

struct Installed {
    explicit Installed(KstClockSource *c) { KstSetClockSource(c); }
    ~Installed() { KstSetClockSource(nullptr); }
};

TEST(Clock, ReplacedClockDrivesEveryTimeCall) {
    FakeClock fake;
    Installed scope(&fake);
    fake.tick = 0xFFFFFFFFull; // the tick count wraps at 32 bits
    EXPECT_EQ(GetTickCount(), 0xFFFFFFFFu);
    EXPECT_EQ(GetCurrentTime(), 0u);
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 5) {
        // a busy-wait ends because each reading moves the fake clock
    }
    Sleep(1000);
    EXPECT_GE(GetTickCount() - start, 1000u);

    struct {
        int64_t utc_ms;
        int32_t offset;
        SYSTEMTIME system, local;
    } cases[] = {
        // 2000-02-29 23:59:59.999 UTC, a Tuesday; local one hour ahead.
        {951868799999, 3600, {2000, 2, 2, 29, 23, 59, 59, 999}, {2000, 3, 3, 1, 0, 59, 59, 999}},
        // 1970-01-01 00:00 UTC, a Thursday; local five hours behind.
        {0, -5 * 3600, {1970, 1, 4, 1, 0, 0, 0, 0}, {1969, 12, 3, 31, 19, 0, 0, 0}},
        // 2038-01-19 03:14:08 UTC, past the 32-bit seconds limit.
        {2147483648000, 0, {2038, 1, 2, 19, 3, 14, 8, 0}, {2038, 1, 2, 19, 3, 14, 8, 0}},
    };
    for (const auto &c : cases) {
        fake.utc = c.utc_ms;
        fake.offset = c.offset;
        SYSTEMTIME st{}, lt{};
        GetSystemTime(&st);
        GetLocalTime(&lt);
        for (auto [got, want] : {std::pair{st, c.system}, std::pair{lt, c.local}}) {
            EXPECT_EQ(got.wYear, want.wYear) << c.utc_ms;
            EXPECT_EQ(got.wMonth, want.wMonth) << c.utc_ms;
            EXPECT_EQ(got.wDayOfWeek, want.wDayOfWeek) << c.utc_ms;
            EXPECT_EQ(got.wDay, want.wDay) << c.utc_ms;
            EXPECT_EQ(got.wHour, want.wHour) << c.utc_ms;
            EXPECT_EQ(got.wMinute, want.wMinute) << c.utc_ms;
            EXPECT_EQ(got.wSecond, want.wSecond) << c.utc_ms;
            EXPECT_EQ(got.wMilliseconds, want.wMilliseconds) << c.utc_ms;
        }
    }
}

TEST(Clock, NullRestoresTheMachineClock) {
    FakeClock fake;
    KstSetClockSource(&fake);
    KstSetClockSource(nullptr);
    EXPECT_EQ(&KstClock(), &KstRealClock());
    SYSTEMTIME st{};
    GetSystemTime(&st);
    EXPECT_GE(st.wYear, 2024);
    DWORD a = GetTickCount();
    Sleep(20);
    EXPECT_GE(GetTickCount() - a, 20u);
}

TEST(Dirs, FollowTheEnvironmentAtEveryCall) {
    EXPECT_EQ(KstProgramDir(), testkit::ProgramDir());
    EXPECT_EQ(KstSettingsDir(), testkit::SettingsDir());
    EXPECT_EQ(KstTempDir(), testkit::TempDir());

    std::string settings = testkit::TempDir() + "/made/on/demand";
    setenv("KESTRANE_SETTINGS_DIR", (settings + "/").c_str(), 1);
    EXPECT_EQ(KstSettingsDir(), settings);
    EXPECT_TRUE(testkit::WriteFile(settings + "/probe", "x"));

    unsetenv("KESTRANE_TEMP_DIR");
    setenv("TMPDIR", "/var/tmp", 1);
    EXPECT_EQ(KstTempDir(), "/var/tmp");
    unsetenv("TMPDIR");
    EXPECT_EQ(KstTempDir(), "/tmp");

    unsetenv("KESTRANE_SETTINGS_DIR");
    setenv("XDG_CONFIG_HOME", (testkit::TempDir() + "/xdg").c_str(), 1);
    EXPECT_EQ(KstSettingsDir(), testkit::TempDir() + "/xdg/kestrane");

    // The data directory: the test's own, then the user's usual place.
    EXPECT_EQ(KstDataDir(), testkit::TempDir().substr(0, testkit::TempDir().rfind('/')) + "/data");
    unsetenv("KESTRANE_DATA_DIR");
    setenv("XDG_DATA_HOME", (testkit::TempDir() + "/share").c_str(), 1);
    EXPECT_EQ(KstDataDir(), testkit::TempDir() + "/share/kestrane");
    EXPECT_TRUE(testkit::WriteFile(KstDataDir() + "/probe", "x"));
    const char *home = std::getenv("HOME");
    std::string savedHome = home ? home : "";
    setenv("XDG_DATA_HOME", "relative", 1);
    setenv("HOME", (testkit::TempDir() + "/home").c_str(), 1);
    EXPECT_EQ(KstDataDir(), testkit::TempDir() + "/home/.local/share/kestrane");
    if (home)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");

    unsetenv("KESTRANE_PROGRAM_DIR");
    EXPECT_EQ(KstProgramDir(), testkit::BuildBinDir().substr(0, testkit::BuildBinDir().rfind('/')) + "/tests");
}

} // namespace
