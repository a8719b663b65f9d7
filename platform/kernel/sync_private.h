// What the waitable kernel objects share: one lock and one condition for
// every wait, so that a wait sees each change of state that it waits for.
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/kernel/kobject.h"
#include "platform/kernel/thread.h"

namespace kst::sync {

// The lock that guards the state of every waitable object, and the condition
// that is notified (all waiters) whenever such a state changes.
std::mutex &Lock();
std::condition_variable &Changed();

// A kernel object that WaitForSingleObject can wait on. Both calls are made
// with Lock() held.
class Waitable : public KernelObject {
  public:
    // Whether a wait by thread tid would end now.
    virtual bool Signalled(DWORD tid) const = 0;
    // The wait of thread tid ends: take what the wait takes (the ownership of
    // a mutex, the state of an auto-reset event).
    virtual void Acquire(DWORD tid) { (void)tid; }
    // Whether the object changes state without notifying Changed() (another
    // process ending): a wait then looks again every kPollMs.
    virtual bool Polled() const { return false; }
};

constexpr int kPollMs = 20;

} // namespace kst::sync
