// Dispatch of the X* calls to driver entries, and the busy retry they share.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "zvsqry01/types.h"
#include "zvsqry01/driver_vector.h"

namespace dataobj {

constexpr uint32_t kLockWaitBudget = 500; // milliseconds of flock waiting per attempt

// The vector a table handle names (null for a bad handle).
const DriverVector *HandleVector(const TableHandle *table);
// The vector of a driver number, loading the driver when load is true:
// 0, -3001 (no such driver, or not loaded), or a load failure.
int32_t NumberVector(int32_t driver, bool load, const DriverVector **vector);
int32_t DriverKindOf(int32_t driver);
HMODULE LibraryInstance();
void ResetLockBudget();
// The host's busy-retry callback: non-zero = try again.
int32_t AskHostToRetry(const char *name);

// Calls the entry; while it answers -3 (busy), asks the host (with name) and
// calls again, after putting back the value behind restore (a pointer to a
// 32-bit word the driver may have changed, or nullptr) as it was when the call
// began. -999 when the host declines. Every other result is returned as is.
template <class Word, class Call> int32_t BusyRetry(const char *name, Word *restore, Call call) {
    static_assert(std::is_same_v<Word, std::nullptr_t> || sizeof(Word) == 4, "a 32-bit word is restored");
    Word saved{};
    if constexpr (!std::is_same_v<Word, std::nullptr_t>)
        if (restore)
            saved = *restore;
    for (;;) {
        int32_t r = call();
        ResetLockBudget();
        if (r != kDbBusy)
            return r;
        if (!AskHostToRetry(name))
            return kDbDeclined;
        ResetLockBudget();
        if constexpr (!std::is_same_v<Word, std::nullptr_t>)
            if (restore)
                *restore = saved;
    }
}

template <class Call> int32_t BusyRetry(const char *name, std::nullptr_t, Call call) {
    return BusyRetry<std::nullptr_t>(name, static_cast<std::nullptr_t *>(nullptr), call);
}

} // namespace dataobj
