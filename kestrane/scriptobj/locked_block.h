// A movable global block locked for the life of a member call, the block's
// record seen as T (nothing for a null handle or a block that does not
// lock).
#pragma once

#include "platform/base/types.h"
#include "platform/kernel/memory.h"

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
