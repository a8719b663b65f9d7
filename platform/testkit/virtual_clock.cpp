// The virtual clock.
#include "platform/testkit/virtual_clock.h"

namespace testkit {

VirtualClock::VirtualClock(int64_t start_utc_ms, uint64_t start_tick_ms)
    : start_utc_(start_utc_ms), start_tick_(start_tick_ms), tick_(start_tick_ms) {
    KstSetClockSource(this);
}

VirtualClock::~VirtualClock() {
    if (&KstClock() == this)
        KstSetClockSource(nullptr);
}

void VirtualClock::Advance(uint64_t ms) {
    std::lock_guard<std::mutex> lock(mu_);
    tick_ += ms;
}

void VirtualClock::SetAutoStep(uint32_t ms) {
    std::lock_guard<std::mutex> lock(mu_);
    step_ = ms;
}

void VirtualClock::SetLocalOffset(int32_t seconds) {
    std::lock_guard<std::mutex> lock(mu_);
    offset_ = seconds;
}

uint64_t VirtualClock::Now() const {
    std::lock_guard<std::mutex> lock(mu_);
    return tick_;
}

uint64_t VirtualClock::TickMs() {
    std::lock_guard<std::mutex> lock(mu_);
    uint64_t t = tick_;
    tick_ += step_;
    return t;
}

int64_t VirtualClock::UtcMs() {
    std::lock_guard<std::mutex> lock(mu_);
    return start_utc_ + static_cast<int64_t>(tick_ - start_tick_);
}

int32_t VirtualClock::LocalOffsetSeconds(int64_t) {
    std::lock_guard<std::mutex> lock(mu_);
    return offset_;
}

void VirtualClock::Sleep(uint32_t ms) { Advance(ms); }

} // namespace testkit
