// The call journal (zscript/engine.h): to the file ZSCRIPT_JOURNAL names,
// and to memory while kept.
#include <cstring>
#include <mutex>
#include <string>

#include "platform/kernel/environment.h"
#include "platform/kernel/file.h"
#include "outside/zscript/journal.h"
#include "zscript/engine.h"

namespace {

constexpr char kJournalVariable[] = "ZSCRIPT_JOURNAL";
// The journal kept in memory stops growing here: a run that never ends
// must not fill the memory with its journal.
constexpr size_t kMaxKept = 4u << 20;

struct Journal {
    std::mutex mu;
    bool keep = false;
    std::string kept;
};

Journal &TheJournal() {
    static Journal j;
    return j;
}

// The journal file, read from the environment once.
const std::string &JournalPath() {
    static const std::string path = [] {
        char buffer[MAX_PATH];
        DWORD n = GetEnvironmentVariableA(kJournalVariable, buffer, sizeof buffer);
        return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
    }();
    return path;
}

void AppendToFile(const std::string &line) {
    const std::string &path = JournalPath();
    if (path.empty())
        return;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    SetFilePointer(h, 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(h);
}

} // namespace

namespace zs {

bool JournalOn() {
    Journal &j = TheJournal();
    {
        std::lock_guard<std::mutex> lock(j.mu);
        if (j.keep)
            return true;
    }
    return !JournalPath().empty();
}

} // namespace zs

KST_API void ZsJournalWrite(const char *line) {
    std::string text = std::string(line ? line : "") + "\n";
    Journal &j = TheJournal();
    {
        std::lock_guard<std::mutex> lock(j.mu);
        if (j.keep && j.kept.size() + text.size() <= kMaxKept)
            j.kept += text;
    }
    AppendToFile(text);
}

KST_API void ZsJournalKeep(int32_t on) {
    Journal &j = TheJournal();
    std::lock_guard<std::mutex> lock(j.mu);
    j.keep = on != 0;
}

KST_API uint32_t ZsJournalRead(char *buffer, uint32_t size) {
    Journal &j = TheJournal();
    std::lock_guard<std::mutex> lock(j.mu);
    if (buffer && size) {
        size_t n = j.kept.size() < size - 1 ? j.kept.size() : size - 1;
        std::memcpy(buffer, j.kept.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<uint32_t>(j.kept.size());
}

KST_API void ZsJournalClear(void) {
    Journal &j = TheJournal();
    std::lock_guard<std::mutex> lock(j.mu);
    j.kept.clear();
}
