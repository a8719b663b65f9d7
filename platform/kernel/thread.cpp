// Threads on POSIX threads.
#include <pthread.h>

#include <atomic>
#include <memory>

#include "platform/kernel/sync_private.h"

using kst::sync::Waitable;

namespace {

// Stacks smaller than this are raised to it: the sanitizers and the C++
// runtime need far more than the few kilobytes callers used to ask for.
constexpr size_t kMinStack = 1u << 20;

constexpr uint32_t kCurrentThreadPseudo = 0xFFFFFFFEu;
constexpr uint32_t kCurrentProcessPseudo = 0xFFFFFFFFu;

std::atomic<DWORD> next_thread_id{1};
thread_local DWORD current_thread_id = 0;

class ThreadObject final : public Waitable {
  public:
    bool Signalled(DWORD) const override { return finished; }

    // Under the sync lock.
    DWORD id = 0;
    LPTHREAD_START_ROUTINE start = nullptr;
    LPVOID param = nullptr;
    size_t stack = 0;
    DWORD suspend_count = 0;
    bool launched = false;
    bool finished = false;
    DWORD exit_code = STILL_ACTIVE;
};

void *ThreadMain(void *arg) {
    // The thread holds its object until it has recorded its end.
    std::unique_ptr<std::shared_ptr<ThreadObject>> self(static_cast<std::shared_ptr<ThreadObject> *>(arg));
    ThreadObject &t = **self;
    current_thread_id = t.id;
    DWORD code = t.start(t.param);
    {
        std::lock_guard<std::mutex> lock(kst::sync::Lock());
        t.exit_code = code;
        t.finished = true;
    }
    kst::sync::Changed().notify_all();
    return nullptr;
}

// Starts the thread's system thread; false when it cannot.
bool Launch(const std::shared_ptr<ThreadObject> &t) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (t->stack)
        pthread_attr_setstacksize(&attr, t->stack < kMinStack ? kMinStack : t->stack);
    auto *arg = new std::shared_ptr<ThreadObject>(t);
    pthread_t handle;
    int rc = pthread_create(&handle, &attr, ThreadMain, arg);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete arg;
        return false;
    }
    return true;
}

} // namespace

KST_API HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T dwStackSize, LPTHREAD_START_ROUTINE lpStartAddress,
                            LPVOID lpParameter, DWORD dwCreationFlags, LPDWORD lpThreadId) {
    if (!lpStartAddress) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto t = std::make_shared<ThreadObject>();
    t->id = next_thread_id.fetch_add(1);
    t->start = lpStartAddress;
    t->param = lpParameter;
    t->stack = dwStackSize;
    t->suspend_count = (dwCreationFlags & CREATE_SUSPENDED) ? 1 : 0;
    t->launched = t->suspend_count == 0;
    HANDLE h = KernelHandleAdd(t);
    if (!h)
        return nullptr;
    if (t->launched) {
        if (!Launch(t)) {
            KernelHandleRemove(h);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    if (lpThreadId)
        *lpThreadId = t->id;
    return h;
}

KST_API DWORD ResumeThread(HANDLE hThread) {
    if (hThread.Value() == kCurrentThreadPseudo)
        return 0;
    auto t = KernelHandleGet<ThreadObject>(hThread);
    if (!t)
        return 0xFFFFFFFFu;
    bool launch = false;
    DWORD before;
    {
        std::lock_guard<std::mutex> lock(kst::sync::Lock());
        before = t->suspend_count;
        if (before > 0 && --t->suspend_count == 0 && !t->launched)
            launch = t->launched = true;
    }
    if (launch && !Launch(t)) {
        // No thread could be made: it counts as having ended at once.
        {
            std::lock_guard<std::mutex> lock(kst::sync::Lock());
            t->finished = true;
            t->exit_code = 0;
        }
        kst::sync::Changed().notify_all();
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0xFFFFFFFFu;
    }
    return before;
}

KST_API BOOL SetThreadPriority(HANDLE hThread, int) {
    if (hThread.Value() == kCurrentThreadPseudo)
        return TRUE;
    return KernelHandleGet<ThreadObject>(hThread) ? TRUE : FALSE;
}

KST_API DWORD GetCurrentThreadId(void) {
    if (current_thread_id == 0)
        current_thread_id = next_thread_id.fetch_add(1);
    return current_thread_id;
}

KST_API HANDLE GetCurrentThread(void) { return HANDLE::FromValue(kCurrentThreadPseudo); }
KST_API HANDLE GetCurrentProcess(void) { return HANDLE::FromValue(kCurrentProcessPseudo); }
