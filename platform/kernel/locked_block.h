// A movable global block locked for a scope, its bytes seen as T: nothing
// for a null handle or a block that does not lock, unlocked once on the way
// out whatever path the scope takes.
#pragma once

#include "platform/base/types.h"
#include "platform/kernel/memory.h"

namespace kst {

template <class T> class Locked {
  public:
    explicit Locked(HGLOBAL h) : h_(h), p_(h ? static_cast<T *>(GlobalLock(h)) : nullptr) {}
    ~Locked() {
        if (p_)
            GlobalUnlock(h_);
    }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;
    T *operator->() const { return p_; }
    T *get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    HGLOBAL h_;
    T *p_;
};

} // namespace kst
