// The tunes of alarms: a wave file from the wave folder, or a beep melody
// kept in the settings under the tunes key as pairs "note,length,...".
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "alm32b/book.h"
#include "alm32b/globals.h"
#include "alm32b/reminder.h"
#include "book/common/common.h"
#include "platform/kernel/beep.h"
#include "platform/kernel/time.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr char kWaveExtension[] = ".WAV";
constexpr char kDataPathValue[] = "Data Path";
constexpr char kSharedIni[] = "ZORVA.INI";
constexpr uint32_t kDataPathMax = 255;
constexpr uint32_t kMelodyBuffer = 512;
constexpr char kDeviceCount[] = "sysinfo Waveaudio QUANTITY open wait";
// A length unit: a note of length n lasts this many milliseconds over n.
constexpr uint32_t kWholeNoteMs = 2000;

// Six octaves of twelve semitones from 65 Hz; entry 0 is a rest. Each
// octave is exactly half the one above it.
constexpr uint32_t kTopOctave[12] = {2080, 2208, 2336, 2496, 2624, 2784, 2976, 3136, 3328, 3520, 3712, 3936};
constexpr uint32_t kNotes = 72;

uint32_t Frequency(uint32_t note) {
    const uint32_t octave = (note - 1) / 12; // 0 the lowest
    return kTopOctave[(note - 1) % 12] >> (5 - octave);
}

bool HasWaveExtension(const char *tune) {
    const size_t n = std::strlen(kWaveExtension);
    for (const char *at = tune; *at; ++at) {
        size_t i = 0;
        while (i < n && at[i] && std::toupper(static_cast<unsigned char>(at[i])) == kWaveExtension[i])
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

// The next decimal number of the melody at *at, stepping over it and the
// one separator that follows; false at the end.
bool NextNumber(const char **at, uint32_t *value) {
    const char *p = *at;
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    uint32_t v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        if (v < 100000) // a number this large is only held below overflow
            v = v * 10 + static_cast<uint32_t>(*p - '0');
        ++p;
    }
    if (*p)
        ++p;
    *at = p;
    *value = v;
    return true;
}

} // namespace

int32_t Reminder_PlaySound(HWND window, LPCSTR tune) {
    if (!tune || !HasWaveExtension(tune))
        return Reminder_PlayTune(window, tune);
    char folder[kDataPathMax + 1] = "";
    PlReadSetting(g.registryKeys[BOOK_KEY_MULTIMEDIA], kDataPathValue, "", folder, sizeof folder, kSharedIni,
                  PL_STORE_USER);
    std::string path = folder;
    if (path.empty() || path.back() != '\\')
        path += '\\';
    path += tune;
    return BookPlayWave(window, path) ? 1 : 0;
}

int32_t Reminder_PlayTune(HWND, LPCSTR tune) {
    if (!tune || !*tune || !g.registryKeys[BOOK_KEY_TUNES])
        return 1;
    char melody[kMelodyBuffer] = {};
    PlReadSetting(g.registryKeys[BOOK_KEY_TUNES], tune, "", melody, sizeof melody - 1, nullptr, PL_STORE_USER);
    const char *at = melody;
    uint32_t note = 0, length = 0;
    while (NextNumber(&at, &note) && NextNumber(&at, &length)) {
        if (length == 0)
            continue;
        const uint32_t ms = kWholeNoteMs / length;
        if (note == 0)
            Sleep(ms);
        else if (note <= kNotes) // notes above the table play nothing
            Beep(Frequency(note), ms);
    }
    return 1;
}

uint32_t waveOutGetNumDevs(void) {
    if (!g.mciSendString)
        return 0;
    char answer[4] = "";
    if (g.mciSendString(kDeviceCount, answer, sizeof answer, HWND(), 0) != 0)
        return 0;
    return static_cast<uint32_t>(std::strtoul(answer, nullptr, 10));
}
