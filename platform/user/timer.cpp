// Timers: WM_TIMER made up by the queue readers when a timer falls due, on
// whatever clock the platform has (the test kit's virtual clock in tests).
#include <atomic>
#include <algorithm>

#include "platform/base/error.h"
#include "platform/user/user_private.h"

namespace kst::user {

void TimersWindowGone(HWND h) {
    Lock lock = Locked();
    auto &v = S().timers;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Timer &t) { return t.hwnd == h; }), v.end());
}

bool NextDueTimer(DWORD tid, HWND filter, MSG *out, bool remove) {
    uint64_t now = TickNow();
    Lock lock = Locked();
    Timer *best = nullptr;
    for (Timer &t : S().timers) {
        if (t.tid != tid || t.due > now)
            continue;
        if (filter && t.hwnd != filter && !IsChild(filter, t.hwnd))
            continue;
        if (!best || t.due < best->due)
            best = &t;
    }
    if (!best)
        return false;
    MSG m{};
    m.hwnd = best->hwnd;
    m.message = WM_TIMER;
    m.wParam = best->id;
    m.lParam = reinterpret_cast<LPARAM>(best->proc);
    m.time = static_cast<DWORD>(now);
    m.pt = S().cursor_pos;
    if (remove)
        best->due = now + best->elapse; // missed periods are not made up
    *out = m;
    return true;
}

} // namespace kst::user

using namespace kst::user;

int64_t KstUserNextTimerDue() {
    uint64_t now = TickNow();
    DWORD tid = ThisThread();
    Lock lock = Locked();
    int64_t best = -1;
    for (const Timer &t : S().timers) {
        if (t.tid != tid)
            continue;
        int64_t d = t.due <= now ? 0 : static_cast<int64_t>(t.due - now);
        if (best < 0 || d < best)
            best = d;
    }
    return best;
}

namespace {
std::atomic<bool> g_failTimers{false};
} // namespace

bool KstUserFailTimers(bool fail) { return g_failTimers.exchange(fail); }

UINT_PTR SetTimer(HWND h, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (g_failTimers) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (elapse < USER_TIMER_MINIMUM)
        elapse = USER_TIMER_MINIMUM;
    if (elapse > USER_TIMER_MAXIMUM)
        elapse = USER_TIMER_MAXIMUM;
    uint64_t now = TickNow();
    Lock lock = Locked();
    State &s = S();
    DWORD tid = ThisThread();
    if (h) {
        auto w = W(h);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (w->tid != tid) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        for (Timer &t : s.timers)
            if (t.hwnd == h && t.id == id) {
                t.elapse = elapse;
                t.proc = proc;
                t.due = now + elapse;
                return id ? id : 1;
            }
    } else {
        bool reuse = false;
        for (const Timer &t : s.timers)
            reuse |= !t.hwnd && t.id == id && id;
        if (reuse) {
            for (Timer &t : s.timers)
                if (!t.hwnd && t.id == id) {
                    t.elapse = elapse;
                    t.proc = proc;
                    t.due = now + elapse;
                }
            return id;
        }
        id = ++s.next_timer_id;
    }
    s.timers.push_back(Timer{h, id, elapse, proc, now + elapse, tid});
    return h ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND h, UINT_PTR id) {
    Lock lock = Locked();
    auto &v = S().timers;
    auto it = std::find_if(v.begin(), v.end(), [&](const Timer &t) { return t.hwnd == h && t.id == id; });
    if (it == v.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    v.erase(it);
    auto q = QueueOf(ThisThread(), false);
    if (q) {
        auto &p = q->posted;
        p.erase(std::remove_if(
                    p.begin(), p.end(),
                    [&](const QMsg &m) { return m.msg.message == WM_TIMER && m.msg.hwnd == h && m.msg.wParam == id; }),
                p.end());
    }
    return TRUE;
}
