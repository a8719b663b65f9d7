// Helpers shared by the compound-file tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ole/hglobal.h"
#include "platform/ole/storage.h"

namespace oletest {

// A wide, zero-terminated name from ASCII text.
class W {
  public:
    W(const std::string &s) : w_(s.begin(), s.end()) { w_.push_back(0); }
    operator const OLECHAR *() const { return w_.data(); }

  private:
    std::vector<OLECHAR> w_;
};

std::string Narrow(const OLECHAR *s);

// A plain in-memory ILockBytes. With a capacity set, growing past it fails
// with STG_E_MEDIUMFULL, as a full disk would.
class VectorLockBytes final : public ILockBytes {
  public:
    explicit VectorLockBytes(std::vector<uint8_t> bytes = {}) : bytes_(std::move(bytes)) {}
    std::vector<uint8_t> bytes_;
    uint64_t capacity_ = UINT64_MAX;

    HRESULT QueryInterface(REFIID riid, void **ppv) override;
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;
    HRESULT ReadAt(ULARGE_INTEGER off, void *pv, ULONG cb, ULONG *read) override;
    HRESULT WriteAt(ULARGE_INTEGER off, const void *pv, ULONG cb, ULONG *written) override;
    HRESULT Flush() override { return S_OK; }
    HRESULT SetSize(ULARGE_INTEGER cb) override;
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG *st, DWORD) override;

  private:
    ULONG refs_ = 1;
};

// Bytes of a stream of the given size whose content depends on a seed.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed);

HRESULT WriteStream(IStorage *stg, const std::string &name, const std::vector<uint8_t> &data);
// The whole stream, or an error result.
HRESULT ReadStream(IStorage *stg, const std::string &name, std::vector<uint8_t> *data);

// A description of a tree: "name/" for storages (with children after,
// indented by path), "name size" for streams, one per line, in the order
// the storage enumerates them.
std::string DescribeTree(IStorage *stg);

std::vector<uint8_t> ReadFileBytes(const std::string &path);
bool WriteFileBytes(const std::string &path, const std::vector<uint8_t> &bytes);
// Runs a shell command; its standard output, and its exit status.
std::string RunCommand(const std::string &command, int *status);
std::string DataPath(const std::string &name);

} // namespace oletest
