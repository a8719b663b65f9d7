// Critical sections: a recursive lock made on first use.
#include <mutex>

#include "platform/kernel/thread.h"

namespace {

std::mutex *LockOf(LPCRITICAL_SECTION cs) {
    void *impl = __atomic_load_n(&cs->Impl, __ATOMIC_ACQUIRE);
    if (impl)
        return static_cast<std::mutex *>(impl);
    // A section used without InitializeCriticalSection (zero-filled): the
    // first thread to get here installs the lock.
    auto *made = new std::mutex();
    void *expected = nullptr;
    if (__atomic_compare_exchange_n(&cs->Impl, &expected, static_cast<void *>(made), false, __ATOMIC_ACQ_REL,
                                    __ATOMIC_ACQUIRE))
        return made;
    delete made;
    return static_cast<std::mutex *>(expected);
}

} // namespace

KST_API void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (!lpCriticalSection)
        return;
    lpCriticalSection->Impl = new std::mutex();
    lpCriticalSection->RecursionCount = 0;
    lpCriticalSection->OwningThread = 0;
}

// The owner re-enters by counting; only the first entry takes the lock, so the
// lock itself need not be recursive and OwningThread is written only by the
// thread that holds it.
KST_API void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (!lpCriticalSection)
        return;
    const DWORD tid = GetCurrentThreadId();
    if (__atomic_load_n(&lpCriticalSection->OwningThread, __ATOMIC_ACQUIRE) == tid) {
        ++lpCriticalSection->RecursionCount;
        return;
    }
    LockOf(lpCriticalSection)->lock();
    __atomic_store_n(&lpCriticalSection->OwningThread, tid, __ATOMIC_RELEASE);
    lpCriticalSection->RecursionCount = 1;
}

KST_API void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (!lpCriticalSection)
        return;
    if (__atomic_load_n(&lpCriticalSection->OwningThread, __ATOMIC_ACQUIRE) != GetCurrentThreadId())
        return; // not held by the caller
    if (--lpCriticalSection->RecursionCount > 0)
        return;
    __atomic_store_n(&lpCriticalSection->OwningThread, 0u, __ATOMIC_RELEASE);
    LockOf(lpCriticalSection)->unlock();
}

KST_API void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (!lpCriticalSection)
        return;
    delete static_cast<std::mutex *>(__atomic_exchange_n(&lpCriticalSection->Impl, nullptr, __ATOMIC_ACQ_REL));
    lpCriticalSection->RecursionCount = 0;
    lpCriticalSection->OwningThread = 0;
}
