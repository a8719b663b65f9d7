// The one clock behind GetTickCount, GetCurrentTime, GetSystemTime,
// GetLocalTime and Sleep.
//
// By default it is the machine's clock. A test replaces it (the test kit's
// virtual clock) so that time moves only when the test moves it: every time
// call of the platform then reads the replacement. A replacement may advance
// itself a little on each reading, so that a loop that waits for the tick
// count to move still ends; and its Sleep need not wait in real time.
//
// The source is not owned: whoever installs one removes it (KstSetClockSource
// with null) before destroying it. Installing and reading are thread-safe;
// the source's own methods must be too if threads read the clock.
#pragma once

#include <cstdint>

#include "platform/base/api.h"

class KST_EXPORT KstClockSource {
  public:
    virtual ~KstClockSource();

    // Milliseconds on a steady clock since some fixed start; never goes
    // back. GetTickCount and GetCurrentTime return its low 32 bits.
    virtual uint64_t TickMs() = 0;

    // Wall-clock time: milliseconds since 1970-01-01 00:00 UTC.
    virtual int64_t UtcMs() = 0;

    // Local time minus UTC, in seconds, at the UTC time given. The default
    // asks the process's time zone (TZ); a virtual clock may pin it.
    virtual int32_t LocalOffsetSeconds(int64_t utc_ms);

    // Sleep(ms): the real clock waits, a virtual clock may simply advance.
    virtual void Sleep(uint32_t ms) = 0;
};

// Installs source as the clock of every time call; null restores the
// machine's clock.
KST_EXPORT void KstSetClockSource(KstClockSource *source);

// The clock in use now.
KST_EXPORT KstClockSource &KstClock();

// The machine's clock, whatever is installed (for a virtual clock that wants
// to start from the real date).
KST_EXPORT KstClockSource &KstRealClock();
