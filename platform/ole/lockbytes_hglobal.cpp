// ILockBytes on a global memory block.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "platform/kernel/memory.h"
#include "platform/ole/com_object.h"
#include "platform/ole/hglobal.h"

namespace {

class HGlobalLockBytes final : public kst::ole::ComObject<ILockBytes, &IID_ILockBytes> {
  public:
    HGlobalLockBytes(HGLOBAL block, bool free_on_release) : block_(block), free_(free_on_release) {}
    ~HGlobalLockBytes() {
        if (free_)
            GlobalFree(block_);
    }

    HGLOBAL block() const { return block_; }

    HRESULT ReadAt(ULARGE_INTEGER offset, void *pv, ULONG cb, ULONG *read) override {
        if (read)
            *read = 0;
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        uint64_t size = GlobalSize(block_);
        if (offset.QuadPart >= size || cb == 0)
            return S_OK;
        ULONG n = static_cast<ULONG>(std::min<uint64_t>(cb, size - offset.QuadPart));
        auto *p = static_cast<uint8_t *>(GlobalLock(block_));
        if (!p)
            return STG_E_READFAULT;
        std::memcpy(pv, p + offset.QuadPart, n);
        GlobalUnlock(block_);
        if (read)
            *read = n;
        return S_OK;
    }

    HRESULT WriteAt(ULARGE_INTEGER offset, const void *pv, ULONG cb, ULONG *written) override {
        if (written)
            *written = 0;
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        if (cb == 0)
            return S_OK;
        uint64_t end = offset.QuadPart + cb;
        if (end > GlobalSize(block_)) {
            ULARGE_INTEGER n;
            n.QuadPart = end;
            if (HRESULT hr = SetSize(n); FAILED(hr))
                return hr;
        }
        auto *p = static_cast<uint8_t *>(GlobalLock(block_));
        if (!p)
            return STG_E_WRITEFAULT;
        std::memcpy(p + offset.QuadPart, pv, cb);
        GlobalUnlock(block_);
        if (written)
            *written = cb;
        return S_OK;
    }

    HRESULT Flush() override { return S_OK; }

    HRESULT SetSize(ULARGE_INTEGER cb) override {
        if (cb.QuadPart > kKstMaxBlockSize)
            return STG_E_MEDIUMFULL;
        if (cb.QuadPart == GlobalSize(block_))
            return S_OK;
        if (!GlobalReAlloc(block_, static_cast<SIZE_T>(cb.QuadPart), GMEM_MOVEABLE))
            return STG_E_MEDIUMFULL;
        return S_OK;
    }

    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

    HRESULT Stat(STATSTG *st, DWORD) override {
        if (!st)
            return STG_E_INVALIDPOINTER;
        *st = STATSTG{};
        st->type = STGTY_LOCKBYTES;
        st->cbSize.QuadPart = GlobalSize(block_);
        return S_OK;
    }

  private:
    HGLOBAL block_;
    bool free_;
};

} // namespace

HRESULT CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, ILockBytes **pplkbyt) {
    if (!pplkbyt)
        return E_INVALIDARG;
    *pplkbyt = nullptr;
    HGLOBAL block = hGlobal;
    if (!block) {
        block = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!block)
            return E_OUTOFMEMORY;
    }
    auto *lb = new (std::nothrow) HGlobalLockBytes(block, fDeleteOnRelease != FALSE);
    if (!lb) {
        if (!hGlobal)
            GlobalFree(block);
        return E_OUTOFMEMORY;
    }
    *pplkbyt = lb;
    return S_OK;
}

HRESULT GetHGlobalFromILockBytes(ILockBytes *plkbyt, HGLOBAL *phglobal) {
    if (!phglobal)
        return E_INVALIDARG;
    *phglobal = nullptr;
    auto *mine = dynamic_cast<HGlobalLockBytes *>(plkbyt);
    if (!mine)
        return E_INVALIDARG;
    *phglobal = mine->block();
    return S_OK;
}
