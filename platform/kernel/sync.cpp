// Waits, events and mutexes, with their names.
#include <chrono>
#include <map>
#include <string>

#include "platform/kernel/sync_private.h"

using kst::sync::Waitable;

namespace kst::sync {

std::mutex &Lock() {
    static auto *mu = new std::mutex();
    return *mu;
}

std::condition_variable &Changed() {
    static auto *cv = new std::condition_variable();
    return *cv;
}

} // namespace kst::sync

namespace {

class EventObject final : public Waitable {
  public:
    bool Signalled(DWORD) const override { return signalled; }
    void Acquire(DWORD) override {
        if (!manual)
            signalled = false;
    }
    bool manual = false;
    bool signalled = false;
};

class MutexObject final : public Waitable {
  public:
    bool Signalled(DWORD tid) const override { return owner == 0 || owner == tid; }
    void Acquire(DWORD tid) override {
        owner = tid;
        ++depth;
    }
    DWORD owner = 0;
    uint32_t depth = 0;
};

// Names of events and mutexes, under the sync lock. An entry whose object is
// gone is stale and is replaced by the next object of that name.
std::map<std::string, std::weak_ptr<Waitable>> &Names() {
    static auto *names = new std::map<std::string, std::weak_ptr<Waitable>>();
    return *names;
}

// Opens the object named name when it exists (nullptr when it does not, or
// when there is no name). *wrong_kind is set when an object of another kind
// holds the name. Under the sync lock.
template <class T> std::shared_ptr<T> OpenNamed(LPCSTR name, bool *wrong_kind) {
    *wrong_kind = false;
    if (!name || !*name)
        return nullptr;
    auto it = Names().find(name);
    if (it == Names().end())
        return nullptr;
    std::shared_ptr<Waitable> obj = it->second.lock();
    if (!obj) {
        Names().erase(it);
        return nullptr;
    }
    std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(obj);
    *wrong_kind = !typed;
    return typed;
}

// Creates or opens a named object (see thread.h); make is called under the
// sync lock to build a new one.
template <class T, class Make> HANDLE CreateNamed(LPCSTR name, Make make) {
    std::shared_ptr<T> obj;
    bool existed = false;
    {
        std::lock_guard<std::mutex> lock(kst::sync::Lock());
        bool wrong_kind = false;
        obj = OpenNamed<T>(name, &wrong_kind);
        if (wrong_kind) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        existed = obj != nullptr;
        if (!obj) {
            obj = make();
            if (name && *name)
                Names()[name] = obj;
        }
    }
    HANDLE h = KernelHandleAdd(obj);
    if (!h)
        return nullptr;
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

} // namespace

KST_API DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    std::shared_ptr<Waitable> obj = KernelHandleGet<Waitable>(hHandle);
    if (!obj)
        return WAIT_FAILED;
    const DWORD tid = GetCurrentThreadId();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwMilliseconds);
    std::unique_lock<std::mutex> lock(kst::sync::Lock());
    while (!obj->Signalled(tid)) {
        if (dwMilliseconds == 0)
            return WAIT_TIMEOUT;
        auto until = deadline;
        if (obj->Polled()) {
            auto poll = std::chrono::steady_clock::now() + std::chrono::milliseconds(kst::sync::kPollMs);
            if (dwMilliseconds == INFINITE || poll < until)
                until = poll;
        } else if (dwMilliseconds == INFINITE) {
            kst::sync::Changed().wait(lock);
            continue;
        }
        kst::sync::Changed().wait_until(lock, until);
        if (dwMilliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline && !obj->Signalled(tid))
            return WAIT_TIMEOUT;
    }
    obj->Acquire(tid);
    return WAIT_OBJECT_0;
}

KST_API HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCSTR lpName) {
    return CreateNamed<EventObject>(lpName, [&] {
        auto e = std::make_shared<EventObject>();
        e->manual = bManualReset != FALSE;
        e->signalled = bInitialState != FALSE;
        return e;
    });
}

namespace {
BOOL SetEventState(HANDLE hEvent, bool signalled) {
    auto e = KernelHandleGet<EventObject>(hEvent);
    if (!e)
        return FALSE;
    {
        std::lock_guard<std::mutex> lock(kst::sync::Lock());
        e->signalled = signalled;
    }
    if (signalled)
        kst::sync::Changed().notify_all();
    return TRUE;
}
} // namespace

KST_API BOOL SetEvent(HANDLE hEvent) { return SetEventState(hEvent, true); }
KST_API BOOL ResetEvent(HANDLE hEvent) { return SetEventState(hEvent, false); }

KST_API HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCSTR lpName) {
    const DWORD tid = GetCurrentThreadId();
    return CreateNamed<MutexObject>(lpName, [&] {
        auto m = std::make_shared<MutexObject>();
        if (bInitialOwner)
            m->Acquire(tid);
        return m;
    });
}

KST_API BOOL ReleaseMutex(HANDLE hMutex) {
    auto m = KernelHandleGet<MutexObject>(hMutex);
    if (!m)
        return FALSE;
    const DWORD tid = GetCurrentThreadId();
    {
        std::lock_guard<std::mutex> lock(kst::sync::Lock());
        if (m->owner != tid || m->depth == 0) {
            SetLastError(ERROR_NOT_OWNER);
            return FALSE;
        }
        if (--m->depth == 0)
            m->owner = 0;
    }
    kst::sync::Changed().notify_all();
    return TRUE;
}
