// The window system's state, windows by handle, queues by thread, and the
// rectangle sets.
#include <algorithm>

#include "platform/kernel/clock.h"
#include "platform/kernel/thread.h"
#include "platform/user/user_private.h"

namespace kst::user {

State &S() {
    static State *state = new State(); // lives to the end: window procedures may run from static destructors
    return *state;
}

std::shared_ptr<Wnd> W(HWND h) {
    auto w = S().wnds.Get(h.Value());
    if (!w || w->dead)
        return nullptr;
    return w;
}

std::shared_ptr<Wnd> WAny(HWND h) { return S().wnds.Get(h.Value()); }

DWORD ThisThread() { return GetCurrentThreadId(); }

namespace {

// A thread's queue, timers and hooks go when the thread ends, so that a
// later thread given the same id starts clean and nobody posts into the void.
struct QueueGuard {
    DWORD tid = 0;
    ~QueueGuard() {
        if (!tid)
            return;
        State &s = S();
        Lock lock(s.mu);
        s.queues.erase(tid);
        auto &t = s.timers;
        t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer &x) { return x.tid == tid; }), t.end());
        for (auto &h : s.hooks)
            if (h->tid == tid)
                h->dead = true;
    }
};
thread_local QueueGuard g_queue_guard;

} // namespace

std::shared_ptr<Queue> QueueOf(DWORD tid, bool create) {
    State &s = S();
    Lock lock(s.mu);
    auto it = s.queues.find(tid);
    if (it != s.queues.end())
        return it->second;
    if (!create)
        return nullptr;
    auto q = std::make_shared<Queue>();
    q->tid = tid;
    s.queues[tid] = q;
    if (tid == ThisThread())
        g_queue_guard.tid = tid;
    return q;
}

uint64_t TickNow() {
    State &s = S();
    {
        Lock lock(s.mu);
        if (s.timers_frozen)
            return s.frozen_tick;
    }
    return KstClock().TickMs();
}

void WakeAll() { S().cv.notify_all(); }

// ---------------------------------------------------------------- rectangles

bool RectEmpty(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }

RECT RectIntersect(const RECT &a, const RECT &b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (RectEmpty(r))
        r = RECT{0, 0, 0, 0};
    return r;
}

RECT RectOffset(RECT r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

void RectSet::Add(const RECT &r) {
    if (RectEmpty(r))
        return;
    Subtract(r);
    rects.push_back(r);
}

void RectSet::Subtract(const RECT &s) {
    if (RectEmpty(s))
        return;
    std::vector<RECT> out;
    out.reserve(rects.size() + 4);
    for (const RECT &r : rects) {
        RECT i = RectIntersect(r, s);
        if (RectEmpty(i)) {
            out.push_back(r);
            continue;
        }
        if (r.top < i.top)
            out.push_back(RECT{r.left, r.top, r.right, i.top});
        if (i.bottom < r.bottom)
            out.push_back(RECT{r.left, i.bottom, r.right, r.bottom});
        if (r.left < i.left)
            out.push_back(RECT{r.left, i.top, i.left, i.bottom});
        if (i.right < r.right)
            out.push_back(RECT{i.right, i.top, r.right, i.bottom});
    }
    rects.swap(out);
}

void RectSet::Intersect(const RECT &c) {
    std::vector<RECT> out;
    for (const RECT &r : rects) {
        RECT i = RectIntersect(r, c);
        if (!RectEmpty(i))
            out.push_back(i);
    }
    rects.swap(out);
}

void RectSet::Offset(int dx, int dy) {
    for (RECT &r : rects)
        r = RectOffset(r, dx, dy);
}

RECT RectSet::Box() const {
    if (rects.empty())
        return RECT{0, 0, 0, 0};
    RECT b = rects[0];
    for (const RECT &r : rects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool RectSet::Intersects(const RECT &c) const {
    for (const RECT &r : rects)
        if (!RectEmpty(RectIntersect(r, c)))
            return true;
    return false;
}

} // namespace kst::user

using namespace kst::user;

KstUserIdleHook::~KstUserIdleHook() = default;

KstUserIdleHook *KstUserSetIdleHook(KstUserIdleHook *hook) {
    Lock lock = Locked();
    KstUserIdleHook *old = S().idle;
    S().idle = hook;
    return old;
}

bool KstUserFreezeTimerClock(bool freeze) {
    uint64_t now = KstClock().TickMs();
    Lock lock = Locked();
    bool old = S().timers_frozen;
    if (freeze && !old)
        S().frozen_tick = now;
    S().timers_frozen = freeze;
    return old;
}

void KstUserSetMenuHooks(const KstUserMenuHooks *hooks) {
    {
        Lock lock = Locked();
        S().menu_hooks = hooks ? *hooks : KstUserMenuHooks{};
    }
    RegisterLaterClasses();
}

void KstUserSetMenuBarHeight(HWND hwnd, int height) {
    {
        Lock lock = Locked();
        auto w = W(hwnd);
        if (!w || (w->style & WS_CHILD))
            return;
        w->menu_height = height < 0 ? 0 : height;
    }
    SetWindowPos(hwnd, HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}
