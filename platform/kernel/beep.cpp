// The tone generator over the replaceable clock.
#include "platform/kernel/beep.h"

#include <deque>
#include <mutex>

#include "platform/base/error.h"
#include "platform/kernel/clock.h"

namespace {

constexpr size_t kJournalSize = 256;

struct BeepState {
    std::mutex lock;
    std::deque<KstBeepTone> tones;
};

BeepState &S() {
    static BeepState state;
    return state;
}

} // namespace

KST_API BOOL Beep(DWORD dwFreq, DWORD dwDuration) {
    if (dwFreq < KST_BEEP_MIN_FREQUENCY || dwFreq > KST_BEEP_MAX_FREQUENCY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        BeepState &s = S();
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.tones.size() == kJournalSize)
            s.tones.pop_front();
        s.tones.push_back(KstBeepTone{dwFreq, dwDuration});
    }
    if (dwDuration)
        KstClock().Sleep(dwDuration);
    return TRUE;
}

size_t KstTakeBeeps(KstBeepTone *out, size_t max) {
    BeepState &s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    size_t n = 0;
    for (; n < max && n < s.tones.size(); ++n)
        out[n] = s.tones[n];
    s.tones.clear();
    return n;
}
