// Reference counting and QueryInterface for the objects of this library.
#pragma once

#include <atomic>

#include "platform/ole/com.h"

namespace kst::ole {

// An object that implements Interface and answers QueryInterface for
// IID_IUnknown and the ids listed in Iids (the interface's own and those of
// the interfaces it extends). It starts with one reference and deletes itself
// at the last Release; AddRef and Release may come from any thread.
template <class Interface, const IID *...Iids> class ComObject : public Interface {
  public:
    HRESULT QueryInterface(REFIID riid, void **ppv) override {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && ((riid != *Iids) && ...))
            return E_NOINTERFACE;
        AddRef();
        *ppv = static_cast<Interface *>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

  protected:
    virtual ~ComObject() = default;

  private:
    std::atomic<ULONG> refs_{1};
};

} // namespace kst::ole
