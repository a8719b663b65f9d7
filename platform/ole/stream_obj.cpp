// IStream over one stream of a compound file.
//
// An unchanged stream is read from the medium; the first change brings it
// into memory, where it stays until the compound file is next written out.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "platform/ole/com_object.h"
#include "platform/ole/docfile.h"

namespace kst::ole {
namespace {

// The largest stream a version-3 file can hold.
constexpr uint64_t kMaxStreamSize = 0x80000000ull;

class StreamObj final : public ComObject<IStream, &IID_IStream, &IID_ISequentialStream> {
  public:
    StreamObj(std::shared_ptr<Docfile> doc, std::shared_ptr<Node> node, DWORD mode, uint64_t pos)
        : doc_(std::move(doc)), node_(std::move(node)), mode_(mode), pos_(pos) {
        ++node_->open_count;
    }
    ~StreamObj() { --node_->open_count; }

    HRESULT Read(void *pv, ULONG cb, ULONG *read) override {
        if (read)
            *read = 0;
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        if (HRESULT hr = Live(); FAILED(hr))
            return hr;
        if ((mode_ & 3) == STGM_WRITE)
            return STG_E_ACCESSDENIED;
        size_t got = 0;
        HRESULT hr = doc_->ReadStream(*node_, pos_, pv, cb, &got);
        if (FAILED(hr))
            return hr;
        pos_ += got;
        if (read)
            *read = static_cast<ULONG>(got);
        return S_OK;
    }

    HRESULT Write(const void *pv, ULONG cb, ULONG *written) override {
        if (written)
            *written = 0;
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        if (HRESULT hr = Writable(); FAILED(hr))
            return hr;
        if (cb == 0)
            return S_OK;
        uint64_t end = pos_ + cb;
        if (end > kMaxStreamSize)
            return STG_E_MEDIUMFULL;
        if (HRESULT hr = Resize(std::max(end, node_->size)); FAILED(hr))
            return hr;
        std::memcpy(node_->data.data() + pos_, pv, cb);
        pos_ = end;
        if (written)
            *written = cb;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *new_pos) override {
        if (HRESULT hr = Live(); FAILED(hr))
            return hr;
        int64_t base;
        switch (origin) {
        case STREAM_SEEK_SET:
            base = 0;
            break;
        case STREAM_SEEK_CUR:
            base = static_cast<int64_t>(pos_);
            break;
        case STREAM_SEEK_END:
            base = static_cast<int64_t>(node_->size);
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
        if (HRESULT hr = Writable(); FAILED(hr))
            return hr;
        if (size.QuadPart > kMaxStreamSize)
            return STG_E_MEDIUMFULL;
        return Resize(size.QuadPart);
    }

    HRESULT CopyTo(IStream *dest, ULARGE_INTEGER cb, ULARGE_INTEGER *read, ULARGE_INTEGER *written) override {
        if (read)
            read->QuadPart = 0;
        if (written)
            written->QuadPart = 0;
        if (!dest)
            return STG_E_INVALIDPOINTER;
        if (HRESULT hr = Live(); FAILED(hr))
            return hr;
        uint64_t left = cb.QuadPart;
        uint64_t total_read = 0, total_written = 0;
        HRESULT hr = S_OK;
        try {
            std::vector<uint8_t> buf(kCopyChunk);
            while (left > 0) {
                ULONG got = 0;
                hr = Read(buf.data(), static_cast<ULONG>(std::min<uint64_t>(left, buf.size())), &got);
                if (FAILED(hr) || got == 0)
                    break;
                total_read += got;
                left -= got;
                ULONG put = 0;
                hr = dest->Write(buf.data(), got, &put);
                total_written += put;
                if (FAILED(hr))
                    break;
            }
        } catch (const std::bad_alloc &) {
            hr = STG_E_INSUFFICIENTMEMORY;
        }
        if (read)
            read->QuadPart = total_read;
        if (written)
            written->QuadPart = total_written;
        return hr;
    }

    // A stream's changes belong to its storage, which writes them out.
    HRESULT Commit(DWORD) override { return Live(); }
    HRESULT Revert() override { return Live(); }

    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

    HRESULT Stat(STATSTG *st, DWORD flags) override {
        if (!st)
            return STG_E_INVALIDPOINTER;
        if (HRESULT hr = Live(); FAILED(hr))
            return hr;
        *st = STATSTG{};
        if (!(flags & STATFLAG_NONAME)) {
            st->pwcsName = DupOle(node_->name);
            if (!st->pwcsName)
                return STG_E_INSUFFICIENTMEMORY;
        }
        st->type = STGTY_STREAM;
        st->cbSize.QuadPart = node_->size;
        st->grfMode = mode_;
        return S_OK;
    }

    HRESULT Clone(IStream **out) override {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (HRESULT hr = Live(); FAILED(hr))
            return hr;
        *out = NewStreamObject(doc_, node_, mode_, pos_);
        return *out ? S_OK : STG_E_INSUFFICIENTMEMORY;
    }

  private:
    HRESULT Live() const { return doc_->reverted || node_->detached ? STG_E_REVERTED : S_OK; }

    HRESULT Writable() const {
        if (HRESULT hr = Live(); FAILED(hr))
            return hr;
        return (mode_ & 3) == STGM_READ ? STG_E_ACCESSDENIED : S_OK;
    }

    HRESULT Resize(uint64_t size) {
        if (HRESULT hr = doc_->MakeResident(*node_); FAILED(hr))
            return hr;
        try {
            node_->data.resize(static_cast<size_t>(size));
        } catch (const std::bad_alloc &) {
            return STG_E_MEDIUMFULL;
        }
        node_->size = size;
        doc_->dirty = true;
        return S_OK;
    }

    std::shared_ptr<Docfile> doc_;
    std::shared_ptr<Node> node_;
    DWORD mode_;
    uint64_t pos_;
};

} // namespace

IStream *NewStreamObject(std::shared_ptr<Docfile> doc, std::shared_ptr<Node> node, DWORD mode, uint64_t pos) {
    return new (std::nothrow) StreamObj(std::move(doc), std::move(node), mode, pos);
}

} // namespace kst::ole
