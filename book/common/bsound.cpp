// The book's sound events. The book names a sound by its index in the
// sound-event table; the user assigns each event a wave file in the sound
// scheme of the user settings, and the file is played through the
// multimedia command interface on the one device alias "wav1". Requests
// that pass the mute switch are also kept in a short journal the tests read.
#include <cstddef>
#include <deque>
#include <string>

#include "alm32b/book.h"
#include "alm32b/globals.h"
#include "book/common/common.h"

namespace {

constexpr size_t kJournalSize = 64;
constexpr uint32_t kSoundEvents = BOOK_SOUND_EVENTS;
constexpr uint32_t kUserStore = 1;
// The registry's path buffers: a sound file longer than this is cut here.
constexpr uint32_t kSoundPathMax = 260;

constexpr const char *kEventNames[kSoundEvents] = {
    "Almerind Turn To Front Cover",
    "Almerind Turn To Back Cover",
    "Almerind Turn To Section Left",
    "Almerind Turn To Section Right",
    "Almerind Turn Page Forward",
    "Almerind Turn Page Backward",
    "Almerind Dropping With Selection Hand",
    "Almerind Dropping With Grabby Hand",
    "Almerind Starting Link With Link Tool",
    "Almerind Ending Link With Link Tool",
    "Almerind Breaking Link",
    "Almerind Dropping Onto Clipboard Tool",
    "Almerind Dropping From Clipboard Tool",
    "Almerind Burning Trash",
    "Almerind Folding Out A Page Left",
    "Almerind Folding In A Page Left",
    "Almerind Folding Out A Page Right",
    "Almerind Folding In A Page Right",
    "Almerind Drop Down Link Menu",
};

constexpr char kSchemeKey[] = "AppEvents\\Schemes\\Apps\\Almerind\\";
constexpr char kCurrentKey[] = "\\.current";
constexpr char kCloseSound[] = "close wav1";
constexpr char kPlaySound[] = "play wav1 notify";

// The sounds requested and not yet taken, oldest first (UI thread only).
std::deque<uint32_t> &Journal() {
    static std::deque<uint32_t> journal;
    return journal;
}

void NoteSound(uint32_t index) {
    std::deque<uint32_t> &journal = Journal();
    if (journal.size() == kJournalSize)
        journal.pop_front();
    journal.push_back(index);
}

} // namespace

std::string BookSoundFile(uint32_t index) {
    if (index >= kSoundEvents)
        return std::string();
    char file[kSoundPathMax + 1] = {};
    BookGetProfileString(BookSoundSchemeKey(index).c_str(), "", "", file, sizeof file, kUserStore);
    return file;
}

std::string BookSoundSchemeKey(uint32_t index) {
    return index < kSoundEvents ? std::string(kSchemeKey) + kEventNames[index] + kCurrentKey : std::string();
}

LPCSTR BookSoundEventName(uint32_t index) { return index < kSoundEvents ? kEventNames[index] : nullptr; }

BOOL Bookmgr_PlaySound(HWND window, uint32_t index, BOOL force) {
    PBOOKINST inst = BookGetInstance(BookGetBookWindow(window));
    if (index >= kSoundEvents || (!force && inst && inst->user.muteSounds))
        return TRUE;
    NoteSound(index);
    return BookPlayWave(window, BookSoundFile(index));
}

BOOL BookPlayWave(HWND window, const std::string &file) {
    if (!g.mciSendString)
        return FALSE;
    std::string open;
    if (!BookWaveOpenCommand(file, &open))
        return TRUE;
    // A refusal, the alias still held by a sound that has not finished
    // among them, plays nothing and is no error to the caller.
    if (g.mciSendString(open.c_str(), nullptr, 0, HWND(), 0) != 0)
        return TRUE;
    // The device is closed when the completion notice reaches the window.
    g.mciSendString(kPlaySound, nullptr, 0, window, 0);
    return TRUE;
}

BOOL Bookmgr_StopSound(HWND) {
    if (g.mciSendString)
        g.mciSendString(kCloseSound, nullptr, 0, HWND(), 0);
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

bool BookWaveOpenCommand(const std::string &stored, std::string *command) {
    std::string path = stored;
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
        path = path.substr(1, path.size() - 2);
    if (path.find('"') != std::string::npos)
        return false;
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    *command = "open ";
    if (!path.empty())
        *command += "\"" + path + "\"";
    *command += " alias wav1 wait";
    return true;
}
