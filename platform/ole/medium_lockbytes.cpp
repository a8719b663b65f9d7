// A compound file inside a caller's byte array (ILockBytes).
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ole/docfile.h"

namespace kst::ole {
namespace {

constexpr ULONG kChunk = 1u << 20;

class VectorSink : public Sink {
  public:
    explicit VectorSink(std::vector<uint8_t> *out) : out_(out) {}
    HRESULT Write(uint64_t offset, const void *data, size_t size) override {
        if (offset > out_->size() || size > out_->size() - offset)
            return STG_E_WRITEFAULT;
        if (size)
            std::memcpy(out_->data() + offset, data, size);
        return S_OK;
    }

  private:
    std::vector<uint8_t> *out_;
};

class LockBytesMedium : public Medium {
  public:
    explicit LockBytesMedium(ILockBytes *lb) : lb_(lb) { lb_->AddRef(); }
    ~LockBytesMedium() override { lb_->Release(); }

    uint64_t Size() const override {
        STATSTG st{};
        if (FAILED(lb_->Stat(&st, STATFLAG_NONAME)))
            return 0;
        return st.cbSize.QuadPart;
    }

    HRESULT ReadAt(uint64_t offset, void *buffer, size_t size) override {
        auto *out = static_cast<uint8_t *>(buffer);
        size_t done = 0;
        while (done < size) {
            ULONG want = static_cast<ULONG>(std::min<size_t>(size - done, kChunk));
            ULONG got = 0;
            ULARGE_INTEGER at;
            at.QuadPart = offset + done;
            HRESULT hr = lb_->ReadAt(at, out + done, want, &got);
            if (FAILED(hr))
                return hr;
            if (got == 0)
                break;
            done += got > want ? want : got;
        }
        std::memset(out + done, 0, size - done);
        return S_OK;
    }

    HRESULT Replace(uint64_t size, const Emitter &emit) override {
        // The new content is built apart, because writing it reads the old.
        std::vector<uint8_t> image;
        try {
            image.assign(static_cast<size_t>(size), 0);
        } catch (const std::bad_alloc &) {
            return STG_E_MEDIUMFULL;
        }
        VectorSink sink(&image);
        if (HRESULT hr = emit(sink); FAILED(hr))
            return hr;
        ULARGE_INTEGER new_size;
        new_size.QuadPart = size;
        if (HRESULT hr = lb_->SetSize(new_size); FAILED(hr))
            return hr == E_OUTOFMEMORY || hr == STG_E_INSUFFICIENTMEMORY ? STG_E_MEDIUMFULL : hr;
        for (uint64_t done = 0; done < size;) {
            ULONG n = static_cast<ULONG>(std::min<uint64_t>(size - done, kChunk));
            ULONG written = 0;
            ULARGE_INTEGER at;
            at.QuadPart = done;
            HRESULT hr = lb_->WriteAt(at, image.data() + done, n, &written);
            if (FAILED(hr))
                return hr;
            if (written == 0)
                return STG_E_WRITEFAULT;
            done += written;
        }
        return lb_->Flush();
    }

  private:
    ILockBytes *lb_;
};

} // namespace

std::unique_ptr<Medium> NewLockBytesMedium(ILockBytes *lockbytes) {
    return std::make_unique<LockBytesMedium>(lockbytes);
}

} // namespace kst::ole
