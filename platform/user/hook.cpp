// Hooks: per-thread chains of procedures that see messages before their
// windows do.
#include <algorithm>

#include "platform/base/error.h"
#include "platform/user/user_private.h"

#define ERROR_INVALID_HOOK_HANDLE 1404L
#define ERROR_INVALID_HOOK_FILTER 1426L
#define ERROR_INVALID_FILTER_PROC 1427L

namespace kst::user {

namespace {

// The live hooks of a kind for this thread after `after` (from the start
// when null), newest first.
std::shared_ptr<Hook> NextHook(int kind, DWORD tid, const Hook *after) {
    Lock lock = Locked();
    auto &v = S().hooks;
    size_t i = 0;
    if (after) {
        for (; i < v.size(); ++i)
            if (v[i].get() == after) {
                ++i;
                break;
            }
    }
    for (; i < v.size(); ++i)
        if (!v[i]->dead && v[i]->kind == kind && v[i]->tid == tid)
            return v[i];
    return nullptr;
}

} // namespace

LRESULT CallHooks(int kind, int code, WPARAM wp, LPARAM lp, bool *called) {
    auto h = NextHook(kind, ThisThread(), nullptr);
    *called = h != nullptr;
    if (!h)
        return 0;
    return h->proc(code, wp, lp);
}

void CallWndProcHooks(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (!NextHook(WH_CALLWNDPROC, ThisThread(), nullptr))
        return;
    CWPSTRUCT cwp{lp, wp, msg, h};
    bool called;
    CallHooks(WH_CALLWNDPROC, HC_ACTION, 1, reinterpret_cast<LPARAM>(&cwp), &called);
}

} // namespace kst::user

using namespace kst::user;

HHOOK SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE, DWORD tid) {
    switch (kind) {
    case WH_MSGFILTER:
    case WH_KEYBOARD:
    case WH_GETMESSAGE:
    case WH_CALLWNDPROC:
        break;
    default:
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return HHOOK();
    }
    if (!proc) {
        SetLastError(ERROR_INVALID_FILTER_PROC);
        return HHOOK();
    }
    auto h = std::make_shared<Hook>();
    h->kind = kind;
    h->proc = proc;
    h->tid = tid ? tid : ThisThread();
    uint32_t id = S().hook_ids.Add(h);
    if (!id) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return HHOOK();
    }
    h->handle = HHOOK::FromValue(id);
    Lock lock = Locked();
    S().hooks.insert(S().hooks.begin(), h);
    return h->handle;
}

BOOL UnhookWindowsHookEx(HHOOK hhk) {
    auto h = S().hook_ids.Remove(hhk.Value());
    if (!h) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    Lock lock = Locked();
    h->dead = true; // a chain being walked now skips it
    auto &v = S().hooks;
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hhk, int code, WPARAM wp, LPARAM lp) {
    auto cur = S().hook_ids.Get(hhk.Value());
    if (!cur)
        return 0;
    auto next = NextHook(cur->kind, cur->tid, cur.get());
    return next ? next->proc(code, wp, lp) : 0;
}

BOOL CallMsgFilterA(LPMSG msg, int code) {
    if (!msg)
        return FALSE;
    bool called;
    LRESULT r = CallHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg), &called);
    return called && r ? TRUE : FALSE;
}
