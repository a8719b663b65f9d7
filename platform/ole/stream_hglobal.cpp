// IStream on a global memory block.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include "platform/kernel/memory.h"
#include "platform/ole/com_object.h"
#include "platform/ole/hglobal.h"

namespace {

// The block, shared by a stream and its clones.
struct Block {
    HGLOBAL handle;
    bool free_on_release;
    ~Block() {
        if (free_on_release)
            GlobalFree(handle);
    }
};

class HGlobalStream final : public kst::ole::ComObject<IStream, &IID_IStream, &IID_ISequentialStream> {
  public:
    HGlobalStream(std::shared_ptr<Block> block, uint64_t pos) : block_(std::move(block)), pos_(pos) {}

    HGLOBAL handle() const { return block_->handle; }

    HRESULT Read(void *pv, ULONG cb, ULONG *read) override {
        if (read)
            *read = 0;
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        uint64_t size = Size();
        if (pos_ >= size || cb == 0)
            return S_OK;
        ULONG n = static_cast<ULONG>(std::min<uint64_t>(cb, size - pos_));
        auto *p = static_cast<uint8_t *>(GlobalLock(block_->handle));
        if (!p)
            return STG_E_READFAULT;
        std::memcpy(pv, p + pos_, n);
        GlobalUnlock(block_->handle);
        pos_ += n;
        if (read)
            *read = n;
        return S_OK;
    }

    HRESULT Write(const void *pv, ULONG cb, ULONG *written) override {
        if (written)
            *written = 0;
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        if (cb == 0)
            return S_OK;
        uint64_t end = pos_ + cb;
        if (end > Size()) {
            ULARGE_INTEGER n;
            n.QuadPart = end;
            if (HRESULT hr = SetSize(n); FAILED(hr))
                return hr;
        }
        auto *p = static_cast<uint8_t *>(GlobalLock(block_->handle));
        if (!p)
            return STG_E_WRITEFAULT;
        std::memcpy(p + pos_, pv, cb);
        GlobalUnlock(block_->handle);
        pos_ = end;
        if (written)
            *written = cb;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *new_pos) override {
        int64_t base;
        switch (origin) {
        case STREAM_SEEK_SET:
            base = 0;
            break;
        case STREAM_SEEK_CUR:
            base = static_cast<int64_t>(pos_);
            break;
        case STREAM_SEEK_END:
            base = static_cast<int64_t>(Size());
            break;
        default:
            return STG_E_INVALIDFUNCTION;
        }
        int64_t target;
        if (__builtin_add_overflow(base, move.QuadPart, &target) || target < 0)
            return STG_E_INVALIDFUNCTION;
        pos_ = static_cast<uint64_t>(target);
        if (new_pos)
            new_pos->QuadPart = pos_;
        return S_OK;
    }

    HRESULT SetSize(ULARGE_INTEGER size) override {
        if (size.QuadPart > kKstMaxBlockSize)
            return STG_E_MEDIUMFULL;
        if (size.QuadPart == Size())
            return S_OK;
        uint64_t old = Size();
        if (!GlobalReAlloc(block_->handle, static_cast<SIZE_T>(size.QuadPart), GMEM_MOVEABLE))
            return STG_E_MEDIUMFULL;
        if (size.QuadPart > old) { // the new bytes read as zero
            auto *p = static_cast<uint8_t *>(GlobalLock(block_->handle));
            if (p) {
                std::memset(p + old, 0, static_cast<size_t>(size.QuadPart - old));
                GlobalUnlock(block_->handle);
            }
        }
        return S_OK;
    }

    HRESULT CopyTo(IStream *dest, ULARGE_INTEGER cb, ULARGE_INTEGER *read, ULARGE_INTEGER *written) override {
        if (read)
            read->QuadPart = 0;
        if (written)
            written->QuadPart = 0;
        if (!dest)
            return STG_E_INVALIDPOINTER;
        uint64_t size = Size();
        uint64_t n = pos_ < size ? std::min<uint64_t>(cb.QuadPart, size - pos_) : 0;
        uint64_t done = 0;
        HRESULT hr = S_OK;
        uint8_t buf[1 << 14];
        while (done < n) {
            ULONG got = 0;
            hr = Read(buf, static_cast<ULONG>(std::min<uint64_t>(n - done, sizeof buf)), &got);
            if (FAILED(hr) || got == 0)
                break;
            ULONG put = 0;
            hr = dest->Write(buf, got, &put);
            done += got;
            if (written)
                written->QuadPart += put;
            if (FAILED(hr))
                break;
        }
        if (read)
            read->QuadPart = done;
        return hr;
    }

    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

    HRESULT Stat(STATSTG *st, DWORD) override {
        if (!st)
            return STG_E_INVALIDPOINTER;
        *st = STATSTG{};
        st->type = STGTY_STREAM;
        st->cbSize.QuadPart = Size();
        st->grfMode = STGM_READWRITE;
        return S_OK;
    }

    HRESULT Clone(IStream **out) override {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = new (std::nothrow) HGlobalStream(block_, pos_);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

  private:
    uint64_t Size() const { return GlobalSize(block_->handle); }

    std::shared_ptr<Block> block_;
    uint64_t pos_;
};

} // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM *ppstm) {
    if (!ppstm)
        return E_INVALIDARG;
    *ppstm = nullptr;
    HGLOBAL handle = hGlobal;
    if (!handle) {
        handle = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!handle)
            return E_OUTOFMEMORY;
    }
    std::shared_ptr<Block> block(new (std::nothrow) Block{handle, fDeleteOnRelease != FALSE});
    if (!block) {
        if (!hGlobal)
            GlobalFree(handle);
        return E_OUTOFMEMORY;
    }
    *ppstm = new (std::nothrow) HGlobalStream(std::move(block), 0);
    return *ppstm ? S_OK : E_OUTOFMEMORY;
}

HRESULT GetHGlobalFromStream(IStream *pstm, HGLOBAL *phglobal) {
    if (!phglobal)
        return E_INVALIDARG;
    *phglobal = nullptr;
    auto *mine = dynamic_cast<HGlobalStream *>(pstm);
    if (!mine)
        return E_INVALIDARG;
    *phglobal = mine->handle();
    return S_OK;
}
