// The replaceable clock and the machine's clock behind it.
#include "platform/kernel/clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {

class RealClock final : public KstClockSource {
  public:
    uint64_t TickMs() override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    }
    int64_t UtcMs() override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }
    void Sleep(uint32_t ms) override {
        timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
};

RealClock &Real() {
    static auto *clock = new RealClock(); // outlives every static destructor that may read the time
    return *clock;
}

std::atomic<KstClockSource *> installed{nullptr};

} // namespace

KstClockSource::~KstClockSource() = default;

int32_t KstClockSource::LocalOffsetSeconds(int64_t utc_ms) {
    time_t secs = static_cast<time_t>(utc_ms >= 0 ? utc_ms / 1000 : (utc_ms - 999) / 1000);
    tm local{};
    if (!localtime_r(&secs, &local))
        return 0;
    return static_cast<int32_t>(local.tm_gmtoff);
}

void KstSetClockSource(KstClockSource *source) { installed.store(source, std::memory_order_release); }

KstClockSource &KstClock() {
    KstClockSource *source = installed.load(std::memory_order_acquire);
    return source ? *source : Real();
}

KstClockSource &KstRealClock() { return Real(); }
