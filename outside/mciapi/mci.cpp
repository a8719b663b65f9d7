// The device table: wave devices opened by alias, their playing time on the
// kernel clock and their completion notices. There is no sound card behind
// it; what a device "plays" is the checked file's duration.
#include "mci.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "mciapi.h"
#include "platform/kernel/environment.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/time.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "wave.h"

namespace {

// The longest command, and the longest word in it (a path), the device
// reads; longer ones are refused, not cut.
constexpr size_t kCommandMax = 1024;

struct Device {
    std::string alias; // compared without case
    uint32_t id = 0;
    uint32_t durationMs = 0;
    HWND notify;        // the window told when the sound ends; none: no notice
    UINT_PTR timer = 0; // the sound's end while it plays
};

struct MciState {
    std::vector<Device> devices;
    uint32_t nextId = 1;
    // The module may be let go while a sound plays: its timers must not
    // outlive the procedure they call.
    ~MciState() {
        for (const Device &d : devices)
            if (d.timer)
                KillTimer(HWND(), d.timer);
    }
};

MciState &S() {
    static MciState state;
    return state;
}

bool SameText(const std::string &a, const std::string &b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

Device *Find(const std::string &alias) {
    for (Device &d : S().devices)
        if (SameText(d.alias, alias))
            return &d;
    return nullptr;
}

Device *FindTimer(UINT_PTR timer) {
    for (Device &d : S().devices)
        if (d.timer == timer)
            return &d;
    return nullptr;
}

void Notify(HWND window, const Device &d, uint32_t code) {
    if (!window)
        return;
    MciLog("notify " + d.alias + " " + std::to_string(code));
    PostMessageA(window, MM_MCINOTIFY, code, static_cast<LPARAM>(d.id));
}

// Ends the device's sound, telling a waiting window `code` (0: nobody).
void Halt(Device *d, uint32_t code) {
    if (d->timer)
        KillTimer(HWND(), d->timer);
    d->timer = 0;
    HWND window = d->notify;
    d->notify = HWND();
    if (code)
        Notify(window, *d, code);
}

void CALLBACK SoundEnded(HWND, UINT, UINT_PTR timer, DWORD) {
    Device *d = FindTimer(timer);
    if (d)
        Halt(d, MCI_NOTIFY_SUCCESSFUL);
    else
        KillTimer(HWND(), timer);
}

// The wave header of a file: 0, MCIERR_FILE_NOT_FOUND or MCIERR_INVALID_FILE.
uint32_t CheckFile(const std::string &path, MciWaveInfo *info) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, HANDLE());
    if (file == INVALID_HANDLE_VALUE)
        return MCIERR_FILE_NOT_FOUND;
    DWORD high = 0;
    DWORD low = GetFileSize(file, &high);
    const uint64_t size = static_cast<uint64_t>(high) << 32 | low;
    std::vector<uint8_t> head(size < kMciWaveHeadMax ? static_cast<size_t>(size) : kMciWaveHeadMax);
    DWORD got = 0;
    const bool read = low != INVALID_FILE_SIZE &&
                      (head.empty() || ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &got, nullptr));
    CloseHandle(file);
    if (!read || got != head.size() || !MciReadWaveHeader(head.data(), head.size(), size, info))
        return MCIERR_INVALID_FILE;
    return 0;
}

struct Word {
    std::string text;
    bool quoted = false;
};

uint32_t Split(const std::string &command, std::vector<Word> *words) {
    size_t i = 0;
    while (i < command.size()) {
        if (command[i] == ' ' || command[i] == '\t') {
            ++i;
            continue;
        }
        Word w;
        if (command[i] == '"') {
            size_t close = command.find('"', i + 1);
            if (close == std::string::npos)
                return MCIERR_NO_CLOSING_QUOTE;
            w.text = command.substr(i + 1, close - i - 1);
            w.quoted = true;
            i = close + 1;
        } else {
            size_t end = command.find_first_of(" \t", i);
            if (end == std::string::npos)
                end = command.size();
            w.text = command.substr(i, end - i);
            i = end;
        }
        words->push_back(w);
    }
    return words->empty() ? MCIERR_MISSING_COMMAND_STRING : 0;
}

bool IsKeyword(const Word &w, const char *keyword) { return !w.quoted && SameText(w.text, keyword); }

struct Flags {
    bool wait = false;
    bool notify = false;
    std::string alias;
    std::string type;
};

// The flags after the device name; `openFlags` allows alias and type.
uint32_t ReadFlags(const std::vector<Word> &words, bool openFlags, Flags *flags) {
    for (size_t i = 2; i < words.size(); ++i) {
        if (IsKeyword(words[i], "wait"))
            flags->wait = true;
        else if (IsKeyword(words[i], "notify"))
            flags->notify = true;
        else if (openFlags && (IsKeyword(words[i], "alias") || IsKeyword(words[i], "type"))) {
            if (i + 1 == words.size())
                return MCIERR_MISSING_STRING_ARGUMENT;
            (IsKeyword(words[i], "alias") ? flags->alias : flags->type) = words[i + 1].text;
            ++i;
        } else
            return MCIERR_UNRECOGNIZED_KEYWORD;
    }
    return 0;
}

uint32_t Open(const std::vector<Word> &words, const Flags &flags, std::string *answer) {
    const Word &name = words[1];
    if (!flags.type.empty() && !SameText(flags.type, "waveaudio"))
        return MCIERR_INVALID_DEVICE_NAME;
    const std::string alias = flags.alias.empty() ? name.text : flags.alias;
    if (Find(alias))
        return MCIERR_DUPLICATE_ALIAS;
    MciWaveInfo info;
    if (uint32_t error = CheckFile(name.text, &info))
        return error;
    Device d;
    d.alias = alias;
    d.id = S().nextId++;
    d.durationMs = info.durationMs;
    S().devices.push_back(d);
    *answer = std::to_string(d.id);
    return 0;
}

uint32_t Play(Device *d, const Flags &flags, HWND callback) {
    Halt(d, MCI_NOTIFY_SUPERSEDED);
    if (flags.wait) {
        Sleep(d->durationMs);
        if (flags.notify)
            Notify(callback, *d, MCI_NOTIFY_SUCCESSFUL);
        return 0;
    }
    d->notify = flags.notify ? callback : HWND();
    d->timer = SetTimer(HWND(), 0, d->durationMs, SoundEnded);
    return 0;
}

void Close(Device *d) {
    Halt(d, 0);
    std::vector<Device> &devices = S().devices;
    devices.erase(devices.begin() + (d - devices.data()));
}

// "sysinfo waveaudio quantity [open] [wait]": the one device of ours.
uint32_t SysInfo(const std::vector<Word> &words, std::string *answer) {
    if (words.size() < 3 || !SameText(words[1].text, "waveaudio"))
        return MCIERR_INVALID_DEVICE_NAME;
    bool quantity = false;
    for (size_t i = 2; i < words.size(); ++i) {
        if (IsKeyword(words[i], "quantity"))
            quantity = true;
        else if (!IsKeyword(words[i], "open") && !IsKeyword(words[i], "wait"))
            return MCIERR_UNRECOGNIZED_KEYWORD;
    }
    if (!quantity)
        return MCIERR_MISSING_PARAMETER;
    *answer = "1";
    return 0;
}

uint32_t Carry(const std::string &command, std::string *answer, HWND callback) {
    if (command.size() > kCommandMax)
        return MCIERR_PARAM_OVERFLOW;
    std::vector<Word> words;
    if (uint32_t error = Split(command, &words))
        return error;
    const Word &verb = words[0];
    if (IsKeyword(verb, "sysinfo"))
        return SysInfo(words, answer);
    const bool open = IsKeyword(verb, "open");
    if (!open && !IsKeyword(verb, "play") && !IsKeyword(verb, "stop") && !IsKeyword(verb, "close"))
        return MCIERR_UNRECOGNIZED_COMMAND;
    // A flag where the device belongs: an open of an empty file name.
    if (words.size() < 2 || IsKeyword(words[1], "alias") || IsKeyword(words[1], "type") ||
        IsKeyword(words[1], "wait") || IsKeyword(words[1], "notify"))
        return MCIERR_MISSING_DEVICE_NAME;
    Flags flags;
    if (uint32_t error = ReadFlags(words, open, &flags))
        return error;
    if (open)
        return Open(words, flags, answer);
    if (IsKeyword(verb, "close") && IsKeyword(words[1], "all")) {
        while (!S().devices.empty())
            Close(&S().devices.back());
        return 0;
    }
    Device *d = Find(words[1].text);
    if (!d)
        return MCIERR_INVALID_DEVICE_NAME;
    if (IsKeyword(verb, "play"))
        return Play(d, flags, callback);
    if (IsKeyword(verb, "stop")) {
        Halt(d, MCI_NOTIFY_ABORTED);
        if (flags.notify)
            Notify(callback, *d, MCI_NOTIFY_SUCCESSFUL);
        return 0;
    }
    Device closed = *d;
    Close(d);
    if (flags.notify)
        Notify(callback, closed, MCI_NOTIFY_SUCCESSFUL);
    return 0;
}

} // namespace

uint32_t MciCommand(const std::string &command, std::string *answer, HWND callback) {
    answer->clear();
    uint32_t result = Carry(command, answer, callback);
    MciLog(command + "\t" + std::to_string(result));
    return result;
}

void MciLog(const std::string &line) {
    char path[1024];
    DWORD n = GetEnvironmentVariableA("KESTRANE_SOUND_LOG", path, sizeof path);
    if (n == 0 || n >= sizeof path)
        return;
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, HANDLE());
    if (file == INVALID_HANDLE_VALUE)
        return;
    SetFilePointer(file, 0, nullptr, FILE_END);
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}
