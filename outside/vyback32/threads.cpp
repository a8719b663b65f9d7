// Threads admitted to the store, and the post-and-suspend hand-over between
// a worker and the window's thread.
#include <chrono>
#include <condition_variable>

#include "outside/vyback32/store.h"
#include "platform/kernel/thread.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace vyback {

struct ThreadSlot {
    DWORD thread = 0;
    int32_t admissions = 0;
    bool suspended = false;
    bool resumed = false;
    std::condition_variable_any wake;
};

State::State() = default;
State::~State() = default;

namespace {

// How often a suspended thread looks whether its window still exists.
constexpr auto kWindowCheck = std::chrono::milliseconds(50);

ThreadSlot *Slot(State &s, uint32_t token) {
    if (token == 0 || token > s.threads.size())
        return nullptr;
    ThreadSlot *t = s.threads[token - 1].get();
    return t->admissions > 0 ? t : nullptr;
}

} // namespace
} // namespace vyback

using namespace vyback;

uint32_t RsAdmitThread(void) {
    State &s = Global();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    DWORD self = GetCurrentThreadId();
    ThreadSlot *free = nullptr;
    uint32_t freeToken = 0;
    for (uint32_t i = 0; i < s.threads.size(); ++i) {
        ThreadSlot *t = s.threads[i].get();
        if (t->admissions > 0 && t->thread == self) {
            ++t->admissions;
            return i + 1;
        }
        if (t->admissions == 0 && !free) {
            free = t;
            freeToken = i + 1;
        }
    }
    if (!free) {
        if (s.threads.size() >= kMaxThreads)
            return 0;
        s.threads.push_back(std::make_unique<ThreadSlot>());
        free = s.threads.back().get();
        freeToken = static_cast<uint32_t>(s.threads.size());
    }
    free->thread = self;
    free->admissions = 1;
    free->suspended = free->resumed = false;
    return freeToken;
}

BOOL RsReleaseThread(uint32_t token) {
    State &s = Global();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    ThreadSlot *t = Slot(s, token);
    if (!t || t->thread != GetCurrentThreadId())
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "thread");
    --t->admissions;
    return TRUE;
}

BOOL RsPostAndSuspend(uint32_t token, HWND window, UINT message, LPARAM lParam) {
    State &s = Global();
    std::unique_lock<std::recursive_mutex> hold(s.lock);
    ThreadSlot *t = Slot(s, token);
    if (!t || t->thread != GetCurrentThreadId() || t->suspended)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "thread");
    t->suspended = true;
    t->resumed = false;
    // Posted while holding the lock, so that a resume cannot come before
    // the thread waits for it.
    if (!IsWindow(window) || !PostMessageA(window, message, static_cast<WPARAM>(token), lParam)) {
        t->suspended = false;
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "window");
    }
    while (!t->resumed) {
        if (t->wake.wait_for(hold, kWindowCheck) == std::cv_status::timeout && !t->resumed && !IsWindow(window)) {
            t->suspended = false;
            return PlReportError(RS_ERROR_BAD_ARGUMENT, "window");
        }
    }
    t->suspended = false;
    return TRUE;
}

BOOL RsResumeThread(uint32_t token) {
    State &s = Global();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    ThreadSlot *t = Slot(s, token);
    if (!t || !t->suspended)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "thread");
    t->resumed = true;
    t->wake.notify_all();
    return TRUE;
}
