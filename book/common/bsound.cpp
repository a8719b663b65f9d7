// The book's sound events. The book names a sound by its index in the
// sound-event table; this system has no sound output, so a request is only
// kept in a short journal (the tests read it) unless the user switched the
// book's sounds off.
#include <cstddef>
#include <deque>

#include "alm32b/book.h"

namespace {

constexpr size_t kJournalSize = 64;
constexpr uint32_t kSoundEvents = 19; // "Almerind Turn To Front Cover" (0) to "Almerind Drop Down Link Menu" (18)

// The sounds requested and not yet taken, oldest first (UI thread only).
std::deque<uint32_t> &Journal() {
    static std::deque<uint32_t> journal;
    return journal;
}

} // namespace

BOOL Bookmgr_PlaySound(HWND window, uint32_t index, BOOL force) {
    PBOOKINST inst = BookGetInstance(BookGetBookWindow(window));
    if (index >= kSoundEvents || (!force && inst && inst->user.muteSounds))
        return TRUE;
    std::deque<uint32_t> &journal = Journal();
    if (journal.size() == kJournalSize)
        journal.pop_front();
    journal.push_back(index);
    return TRUE;
}

uint32_t BookTakeSounds(uint32_t *out, uint32_t max) {
    std::deque<uint32_t> &journal = Journal();
    uint32_t n = 0;
    for (; n < max && !journal.empty(); ++n) {
        out[n] = journal.front();
        journal.pop_front();
    }
    journal.clear();
    return n;
}
