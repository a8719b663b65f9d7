// Messages: sending (synchronous, re-entrant, across threads), posting,
// the queue readers, dispatching, and the registered messages.
#include <algorithm>
#include <chrono>

#include "platform/base/atom.h"
#include "platform/base/error.h"
#include "platform/user/user_private.h"

#define HWND_BROADCAST_VALUE 0xFFFFu

namespace kst::user {

namespace {

thread_local int g_send_depth = 0;

bool Matches(const MSG &m, HWND filter, UINT lo, UINT hi) {
    if (filter) {
        if (filter.Value() == 0xFFFFFFFFu) {
            if (m.hwnd)
                return false;
        } else if (m.hwnd != filter && !IsChild(filter, m.hwnd)) {
            return false;
        }
    }
    if (lo == 0 && hi == 0)
        return true;
    return m.message >= lo && m.message <= hi;
}

bool InRange(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

bool IsKeyMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

LRESULT Deliver(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    WNDPROC proc;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w)
            return 0;
        proc = w->proc;
    }
    CallWndProcHooks(h, msg, wp, lp);
    return CallProc(proc, h, msg, wp, lp);
}

// Runs every message other threads have sent to this one.
void ReceiveSent(const std::shared_ptr<Queue> &q) {
    State &s = S();
    for (;;) {
        std::shared_ptr<SentMsg> sm;
        {
            Lock lock(s.mu);
            if (q->sent.empty())
                return;
            sm = q->sent.front();
            q->sent.pop_front();
            q->receiving.push_back(sm);
        }
        LRESULT r = Deliver(sm->hwnd, sm->msg, sm->wp, sm->lp);
        {
            Lock lock(s.mu);
            if (!sm->done) {
                sm->result = r;
                sm->done = true;
            }
            q->receiving.pop_back();
        }
        WakeAll();
    }
}

MSG MakeMsg(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    MSG m{};
    m.hwnd = h;
    m.message = msg;
    m.wParam = wp;
    m.lParam = lp;
    m.time = static_cast<DWORD>(TickNow());
    Lock lock = Locked();
    m.pt = S().cursor_pos;
    return m;
}

bool PostTo(DWORD tid, const MSG &m) {
    auto q = QueueOf(tid, true);
    {
        Lock lock = Locked();
        QMsg qm{};
        qm.msg = m;
        q->posted.push_back(qm);
    }
    WakeAll();
    return true;
}

// The queue reader behind GetMessageA and PeekMessageA.
bool PeekCore(MSG *out, HWND filter, UINT lo, UINT hi, UINT flags) {
    auto q = MyQueue();
    bool remove = (flags & PM_REMOVE) != 0;
    for (;;) {
        ReceiveSent(q);
        MSG m{};
        bool found = false, input = false, stamp = false;
        uint64_t seq = 0;
        bool raw = false, captured = false;
        BYTE keys[256];
        {
            Lock lock = Locked();
            for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
                if (!Matches(it->msg, filter, lo, hi))
                    continue;
                m = it->msg;
                if (remove)
                    q->posted.erase(it);
                found = stamp = true;
                break;
            }
            if (!found) {
                for (auto it = q->input.begin(); it != q->input.end(); ++it) {
                    // A key goes to the focus window as it is now, as
                    // keys typed ahead of a focus change do.
                    if (it->to_focus) {
                        const HWND focus = S().focus;
                        auto fw = W(focus);
                        if (fw && fw->tid == q->tid)
                            it->msg.hwnd = focus;
                    }
                    if (!Matches(it->msg, filter, lo, hi))
                        continue;
                    m = it->msg;
                    seq = it->seq;
                    raw = it->raw;
                    captured = it->captured;
                    std::copy(std::begin(it->keys), std::end(it->keys), keys);
                    found = input = stamp = true;
                    break;
                }
            }
        }
        if (found && raw) {
            bool keep = CookMouse(&m, captured, keys);
            Lock lock = Locked();
            for (auto it = q->input.begin(); it != q->input.end(); ++it)
                if (it->seq == seq) {
                    if (keep) {
                        it->msg = m;
                        it->raw = false;
                    } else {
                        ApplyInputKeys(*it);
                        q->input.erase(it);
                    }
                    break;
                }
            continue; // look again: the cooked message may no longer match the filter
        }
        if (found && input) {
            if (IsKeyMessage(m.message)) {
                bool called;
                LRESULT r = CallHooks(WH_KEYBOARD, remove ? HC_ACTION : HC_NOREMOVE, m.wParam, m.lParam, &called);
                if (called && r) {
                    Lock lock = Locked();
                    for (auto it = q->input.begin(); it != q->input.end(); ++it)
                        if (it->seq == seq) {
                            ApplyInputKeys(*it);
                            q->input.erase(it);
                            break;
                        }
                    continue; // the hook threw it away
                }
            }
            if (remove) {
                Lock lock = Locked();
                for (auto it = q->input.begin(); it != q->input.end(); ++it)
                    if (it->seq == seq) {
                        ApplyInputKeys(*it);
                        q->input.erase(it);
                        break;
                    }
            }
        }
        if (!found) {
            Lock lock = Locked();
            if (q->quit && InRange(WM_QUIT, lo, hi)) {
                m = MakeMsg(HWND(), WM_QUIT, static_cast<WPARAM>(q->quit_code), 0);
                if (remove)
                    q->quit = false;
                found = true;
            }
        }
        if (!found && InRange(WM_PAINT, lo, hi)) {
            HWND p = FindPaintWindow(q->tid, filter);
            if (p) {
                m = MakeMsg(p, WM_PAINT, 0, 0);
                found = true;
            }
        }
        if (!found && InRange(WM_TIMER, lo, hi)) {
            if (NextDueTimer(q->tid, filter, &m, remove)) {
                found = true;
                stamp = true;
            }
        }
        if (!found)
            return false;
        if (remove && stamp) {
            Lock lock = Locked();
            q->msg_time = m.time;
            q->msg_pos = m.pt;
        }
        bool called;
        CallHooks(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&m), &called);
        *out = m;
        return true;
    }
}

// Waits until something may have arrived for this thread.
void WaitForInput(const std::shared_ptr<Queue> &q) {
    State &s = S();
    KstUserIdleHook *idle;
    {
        Lock lock(s.mu);
        idle = s.idle;
    }
    if (idle && idle->OnIdle())
        return;
    Lock lock(s.mu);
    if (!q->sent.empty() || !q->posted.empty() || !q->input.empty() || q->quit)
        return;
    int64_t due = KstUserNextTimerDue();
    auto limit = std::chrono::milliseconds(due < 0 ? 200 : std::min<int64_t>(due, 200));
    s.cv.wait_for(lock, limit);
}

} // namespace

LRESULT CallProc(WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (!proc)
        return 0;
    ++g_send_depth;
    LRESULT r = proc(h, msg, wp, lp);
    --g_send_depth;
    return r;
}

LONG ProcId(WNDPROC proc) {
    if (!proc)
        return 0;
    Lock lock = Locked();
    auto &ids = S().proc_ids;
    for (auto &p : ids)
        if (p.first == proc)
            return static_cast<LONG>(p.second);
    uint32_t id = 0xFFFF0000u | static_cast<uint32_t>(ids.size() + 1);
    ids.emplace_back(proc, id);
    return static_cast<LONG>(id);
}

WNDPROC ResolveProc(LONG_PTR value) {
    if (!value)
        return nullptr;
    uint64_t v = static_cast<uint64_t>(value);
    uint32_t high = static_cast<uint32_t>(v >> 32), low = static_cast<uint32_t>(v);
    if ((high == 0 || high == 0xFFFFFFFFu) && (low & 0xFFFF0000u) == 0xFFFF0000u) {
        Lock lock = Locked();
        for (auto &p : S().proc_ids)
            if (p.second == low)
                return p.first;
        return nullptr;
    }
    return reinterpret_cast<WNDPROC>(value);
}

void PostInput(const std::shared_ptr<Queue> &q, const MSG &msg, bool coalesce_move, bool raw, bool captured,
               bool to_focus) {
    {
        Lock lock = Locked();
        QMsg qm{};
        qm.msg = msg;
        qm.raw = raw;
        qm.captured = captured;
        qm.to_focus = to_focus;
        qm.seq = ++S().input_seq;
        std::copy(std::begin(S().async_keys), std::end(S().async_keys), qm.keys);
        if (coalesce_move && !q->input.empty() && q->input.back().msg.message == WM_MOUSEMOVE &&
            q->input.back().msg.hwnd == msg.hwnd && q->input.back().raw == raw)
            q->input.back() = qm;
        else
            q->input.push_back(qm);
    }
    WakeAll();
}

} // namespace kst::user

using namespace kst::user;

LRESULT SendMessageA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (h.Value() == HWND_BROADCAST_VALUE) {
        std::vector<HWND> top;
        {
            HWND d = GetDesktopWindow();
            Lock lock = Locked();
            top = W(d)->children;
        }
        for (HWND t : top)
            if (W(t))
                SendMessageA(t, msg, wp, lp);
        return 0;
    }
    DWORD tid;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        tid = w->tid;
    }
    if (tid == 0 || tid == ThisThread())
        return Deliver(h, msg, wp, lp);
    auto target = QueueOf(tid, false);
    if (!target)
        return 0; // its thread has ended: nobody will answer
    auto mine = MyQueue();
    auto sm = std::make_shared<SentMsg>();
    sm->hwnd = h;
    sm->msg = msg;
    sm->wp = wp;
    sm->lp = lp;
    sm->sender = ThisThread();
    {
        Lock lock = Locked();
        target->sent.push_back(sm);
    }
    WakeAll();
    State &s = S();
    for (;;) {
        ReceiveSent(mine); // a thread waiting for an answer still answers others
        Lock lock(s.mu);
        if (sm->done)
            return sm->result;
        if (!W(h) || !QueueOf(tid, false)) {
            auto &v = target->sent;
            v.erase(std::remove(v.begin(), v.end(), sm), v.end());
            return 0;
        }
        if (mine->sent.empty())
            s.cv.wait_for(lock, std::chrono::milliseconds(50));
    }
}

BOOL SendNotifyMessageA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    DWORD tid;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        tid = w->tid;
    }
    if (tid == ThisThread()) {
        Deliver(h, msg, wp, lp);
        return TRUE;
    }
    auto sm = std::make_shared<SentMsg>();
    sm->hwnd = h;
    sm->msg = msg;
    sm->wp = wp;
    sm->lp = lp;
    {
        Lock lock = Locked();
        QueueOf(tid, true)->sent.push_back(sm);
    }
    WakeAll();
    return TRUE;
}

BOOL PostMessageA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (!h)
        return PostTo(ThisThread(), MakeMsg(HWND(), msg, wp, lp)) ? TRUE : FALSE;
    if (h.Value() == HWND_BROADCAST_VALUE) {
        std::vector<HWND> top;
        {
            HWND d = GetDesktopWindow();
            Lock lock = Locked();
            top = W(d)->children;
        }
        for (HWND t : top)
            PostMessageA(t, msg, wp, lp);
        return TRUE;
    }
    DWORD tid;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w || w->desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        tid = w->tid;
    }
    return PostTo(tid, MakeMsg(h, msg, wp, lp)) ? TRUE : FALSE;
}

BOOL PostThreadMessageA(DWORD tid, UINT msg, WPARAM wp, LPARAM lp) {
    if (!QueueOf(tid, false) && tid != ThisThread()) {
        SetLastError(ERROR_INVALID_PARAMETER); // a thread without a queue
        return FALSE;
    }
    return PostTo(tid, MakeMsg(HWND(), msg, wp, lp)) ? TRUE : FALSE;
}

void PostQuitMessage(int code) {
    auto q = MyQueue();
    {
        Lock lock = Locked();
        q->quit = true;
        q->quit_code = code;
    }
    WakeAll();
}

BOOL PeekMessageA(LPMSG msg, HWND h, UINT lo, UINT hi, UINT flags) {
    MSG m;
    if (!PeekCore(&m, h, lo, hi, flags))
        return FALSE;
    if (msg)
        *msg = m;
    return TRUE;
}

BOOL GetMessageA(LPMSG msg, HWND h, UINT lo, UINT hi) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (h && h.Value() != 0xFFFFFFFFu && !W(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    auto q = MyQueue();
    for (;;) {
        if (PeekCore(msg, h, lo, hi, PM_REMOVE))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        WaitForInput(q);
    }
}

BOOL WaitMessage(void) {
    auto q = MyQueue();
    MSG m;
    if (PeekCore(&m, HWND(), 0, 0, PM_NOREMOVE))
        return TRUE;
    WaitForInput(q);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG *msg) {
    if (!msg)
        return 0;
    if ((msg->message == WM_TIMER) && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        bool alive = false;
        {
            Lock lock = Locked();
            for (const Timer &t : S().timers)
                if (t.proc == proc && t.hwnd == msg->hwnd && t.id == msg->wParam)
                    alive = true;
        }
        if (alive)
            proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(TickNow()));
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    WNDPROC proc;
    {
        Lock lock = Locked();
        auto w = W(msg->hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        proc = w->proc;
    }
    return CallProc(proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    WNDPROC p = ResolveProc(reinterpret_cast<LONG_PTR>(proc));
    return p ? CallProc(p, h, msg, wp, lp) : 0;
}

UINT RegisterWindowMessageA(LPCSTR name) {
    if (!name || IS_INTRESOURCE(name) || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ATOM a = GlobalFindAtomA(name);
    if (!a)
        a = GlobalAddAtomA(name);
    return a >= MAXINTATOM ? a : 0;
}

BOOL InSendMessage(void) {
    auto q = MyQueue();
    Lock lock = Locked();
    return !q->receiving.empty() && !q->receiving.back()->done;
}

BOOL ReplyMessage(LRESULT result) {
    auto q = MyQueue();
    {
        Lock lock = Locked();
        if (q->receiving.empty() || q->receiving.back()->done)
            return FALSE;
        q->receiving.back()->result = result;
        q->receiving.back()->done = true;
    }
    WakeAll();
    return TRUE;
}

LONG GetMessageTime(void) {
    auto q = MyQueue();
    Lock lock = Locked();
    return static_cast<LONG>(q->msg_time);
}

DWORD GetMessagePos(void) {
    auto q = MyQueue();
    Lock lock = Locked();
    return static_cast<DWORD>(MAKELONG(q->msg_pos.x, q->msg_pos.y));
}
