// The virtual clock: time that moves only when the test moves it.
//
// While a VirtualClock lives it is the platform's clock (GetTickCount,
// GetLocalTime, Sleep ... all read it). Sleep advances it instead of
// waiting, and each tick-count reading advances it by the auto step (1 ms
// unless set otherwise), so that a loop waiting for the tick count to move
// still ends. It starts on a fixed date so that runs repeat exactly.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/kernel/clock.h"

namespace testkit {

class VirtualClock : public KstClockSource {
  public:
    // 2026-01-05 09:00:00 UTC, a Monday.
    static constexpr int64_t kDefaultStartUtcMs = 1767603600000;

    // Installs itself as the platform's clock.
    explicit VirtualClock(int64_t start_utc_ms = kDefaultStartUtcMs, uint64_t start_tick_ms = 1000000);
    // Puts the machine's clock back.
    ~VirtualClock() override;
    VirtualClock(const VirtualClock &) = delete;
    VirtualClock &operator=(const VirtualClock &) = delete;

    void Advance(uint64_t ms);
    // How far each TickMs reading moves the clock (0 freezes it).
    void SetAutoStep(uint32_t ms);
    // Local time minus UTC, in seconds (0 unless set).
    void SetLocalOffset(int32_t seconds);
    // The current tick count without advancing the clock.
    uint64_t Now() const;

    uint64_t TickMs() override;
    int64_t UtcMs() override;
    int32_t LocalOffsetSeconds(int64_t utc_ms) override;
    void Sleep(uint32_t ms) override;

  private:
    mutable std::mutex mu_;
    int64_t start_utc_;
    uint64_t start_tick_;
    uint64_t tick_;
    uint32_t step_ = 1;
    int32_t offset_ = 0;
};

} // namespace testkit
