// The desktop-shell worker's stand-in: a journal of the calls.
#include "outside/ovrkswkr/ovrkswkr.h"

#include <mutex>

namespace {

constexpr int kCodeLetters = 4;

struct WorkerState {
    std::mutex lock;
    std::string journal;
    uint32_t lastWorker = 0;
};

WorkerState &S() {
    static WorkerState s;
    return s;
}

void Note(const std::string &line) {
    std::lock_guard<std::mutex> lock(S().lock);
    S().journal += line;
    S().journal += '\n';
}

// The four-letter code, first letter in the low byte.
std::string CodeText(uint32_t code) {
    std::string text;
    for (int i = 0; i < kCodeLetters; ++i)
        if (char c = static_cast<char>((code >> (8 * i)) & 0xFF))
            text += c;
    return text;
}

} // namespace

KST_API uint32_t StartWPCWorker(uint32_t application, LPCSTR workerClass, HWND window) {
    if (!window)
        return 0;
    Note("start " + CodeText(application) + " " + (workerClass ? workerClass : ""));
    std::lock_guard<std::mutex> lock(S().lock);
    return ++S().lastWorker;
}

KST_API BOOL WPCEnableDragDrop(HWND) {
    Note("dragdrop");
    return TRUE;
}

KST_API BOOL StopWPCWorker(HWND, uint32_t) {
    Note("stop");
    return TRUE;
}

KST_API BOOL WPCWorkerNotifyOpen(HWND, LPCSTR document) {
    Note(std::string("open ") + (document ? document : ""));
    return TRUE;
}

KST_API BOOL WPCWorkerNotifyClose(HWND, LPCSTR document) {
    Note(std::string("close ") + (document ? document : ""));
    return TRUE;
}

KST_EXPORT std::string WPCWorkerJournal() {
    std::lock_guard<std::mutex> lock(S().lock);
    return S().journal;
}

KST_EXPORT void WPCWorkerClearJournal() {
    std::lock_guard<std::mutex> lock(S().lock);
    S().journal.clear();
}
