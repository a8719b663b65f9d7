// The tone generator: tones kept for the tests, the clock moved by each.
#include <gtest/gtest.h>

#include "platform/base/error.h"
#include "platform/kernel/beep.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/time.h"

namespace {

class SteppedClock : public KstClockSource {
  public:
    uint64_t TickMs() override { return tick; }
    int64_t UtcMs() override { return static_cast<int64_t>(tick); }
    int32_t LocalOffsetSeconds(int64_t) override { return 0; }
    void Sleep(uint32_t ms) override { tick += ms; }
    uint64_t tick = 0;
};

TEST(Beep, TonesAreJournalledAndLastTheirDuration) {
    SteppedClock clock;
    KstSetClockSource(&clock);
    KstBeepTone drop[4];
    KstTakeBeeps(drop, 4);

    struct {
        DWORD frequency, duration;
        BOOL sounds;
    } cases[] = {
        {130, 500, TRUE},    {KST_BEEP_MIN_FREQUENCY, 0, TRUE}, {KST_BEEP_MAX_FREQUENCY, 20, TRUE}, {36, 500, FALSE},
        {32768, 500, FALSE},
    };
    DWORD expected_time = 0;
    for (const auto &c : cases) {
        SetLastError(0);
        EXPECT_EQ(Beep(c.frequency, c.duration), c.sounds) << c.frequency;
        if (c.sounds)
            expected_time += c.duration;
        else
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(GetTickCount(), expected_time);

    KstBeepTone tones[8];
    ASSERT_EQ(KstTakeBeeps(tones, 8), 3u);
    EXPECT_EQ(tones[0].frequency, 130u);
    EXPECT_EQ(tones[0].duration, 500u);
    EXPECT_EQ(tones[2].frequency, KST_BEEP_MAX_FREQUENCY);
    EXPECT_EQ(KstTakeBeeps(tones, 8), 0u); // taken once
    KstSetClockSource(nullptr);
}

} // namespace
