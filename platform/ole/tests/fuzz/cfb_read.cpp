// Fuzz target: the compound-file reader. Opens the input as a compound file
// in memory, walks every storage, reads every stream whole and by pieces,
// stats everything; then writes the tree out again and reads that back.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/ole/storage.h"

namespace {

class FuzzLockBytes final : public ILockBytes {
  public:
    explicit FuzzLockBytes(const uint8_t *data, size_t size) : bytes_(data, data + size) {}
    std::vector<uint8_t> bytes_;

    HRESULT QueryInterface(REFIID, void **ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        if (!left)
            delete this;
        return left;
    }
    HRESULT ReadAt(ULARGE_INTEGER off, void *pv, ULONG cb, ULONG *read) override {
        ULONG n = 0;
        if (off.QuadPart < bytes_.size())
            n = static_cast<ULONG>(std::min<uint64_t>(cb, bytes_.size() - off.QuadPart));
        if (n)
            std::memcpy(pv, bytes_.data() + off.QuadPart, n);
        if (read)
            *read = n;
        return S_OK;
    }
    HRESULT WriteAt(ULARGE_INTEGER off, const void *pv, ULONG cb, ULONG *written) override {
        if (off.QuadPart + cb > bytes_.size())
            bytes_.resize(static_cast<size_t>(off.QuadPart + cb));
        if (cb)
            std::memcpy(bytes_.data() + off.QuadPart, pv, cb);
        if (written)
            *written = cb;
        return S_OK;
    }
    HRESULT Flush() override { return S_OK; }
    HRESULT SetSize(ULARGE_INTEGER cb) override {
        if (cb.QuadPart > (64u << 20))
            return STG_E_MEDIUMFULL;
        bytes_.resize(static_cast<size_t>(cb.QuadPart));
        return S_OK;
    }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG *st, DWORD) override {
        *st = STATSTG{};
        st->cbSize.QuadPart = bytes_.size();
        return S_OK;
    }

  private:
    ULONG refs_ = 1;
};

constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

void Walk(IStorage *stg, int depth) {
    STATSTG self;
    if (SUCCEEDED(stg->Stat(&self, STATFLAG_DEFAULT)))
        CoTaskMemFree(self.pwcsName);
    IEnumSTATSTG *e = nullptr;
    if (FAILED(stg->EnumElements(0, nullptr, 0, &e)))
        return;
    STATSTG st;
    ULONG got = 0;
    while (e->Next(1, &st, &got) == S_OK) {
        if (st.type == STGTY_STORAGE && depth < 64) {
            IStorage *sub = nullptr;
            if (SUCCEEDED(stg->OpenStorage(st.pwcsName, nullptr, kRead, nullptr, 0, &sub))) {
                Walk(sub, depth + 1);
                sub->Release();
            }
        } else if (st.type == STGTY_STREAM) {
            IStream *s = nullptr;
            if (SUCCEEDED(stg->OpenStream(st.pwcsName, nullptr, kRead, 0, &s))) {
                uint8_t buf[777];
                ULONG n = 0;
                while (SUCCEEDED(s->Read(buf, sizeof buf, &n)) && n > 0) {
                }
                LARGE_INTEGER back;
                back.QuadPart = -5;
                s->Seek(back, STREAM_SEEK_END, nullptr);
                s->Read(buf, sizeof buf, &n);
                s->Release();
            }
        }
        CoTaskMemFree(st.pwcsName);
    }
    e->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    auto *lb = new FuzzLockBytes(data, size);
    IStorage *root = nullptr;
    if (SUCCEEDED(StgOpenStorageOnILockBytes(lb, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root))) {
        Walk(root, 0);
        // What was read is written out again, and must read back.
        root->SetStateBits(0, 0); // nothing changes, but the tree is written out
        if (root->Commit(STGC_DEFAULT) == S_OK) {
            root->Release();
            root = nullptr;
            if (FAILED(StgOpenStorageOnILockBytes(lb, nullptr, kRead, nullptr, 0, &root)))
                __builtin_trap();
            Walk(root, 0);
        }
        if (root)
            root->Release();
    }
    lb->Release();
    return 0;
}
