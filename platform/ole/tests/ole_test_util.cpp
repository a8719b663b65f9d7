#include "platform/ole/tests/ole_test_util.h"

#include "platform/testkit/programs.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace oletest {

std::string Narrow(const OLECHAR *s) {
    std::string out;
    for (size_t i = 0; s && s[i]; ++i)
        out.push_back(s[i] < 0x80 ? static_cast<char>(s[i]) : '?');
    return out;
}

HRESULT VectorLockBytes::QueryInterface(REFIID riid, void **ppv) {
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_ILockBytes)
        return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<ILockBytes *>(this);
    return S_OK;
}

ULONG VectorLockBytes::Release() {
    ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT VectorLockBytes::ReadAt(ULARGE_INTEGER off, void *pv, ULONG cb, ULONG *read) {
    ULONG n = 0;
    if (off.QuadPart < bytes_.size())
        n = static_cast<ULONG>(std::min<uint64_t>(cb, bytes_.size() - off.QuadPart));
    if (n)
        std::memcpy(pv, bytes_.data() + off.QuadPart, n);
    if (read)
        *read = n;
    return S_OK;
}

HRESULT VectorLockBytes::WriteAt(ULARGE_INTEGER off, const void *pv, ULONG cb, ULONG *written) {
    if (off.QuadPart + cb > bytes_.size()) {
        ULARGE_INTEGER n;
        n.QuadPart = off.QuadPart + cb;
        if (HRESULT hr = SetSize(n); FAILED(hr))
            return hr;
    }
    if (cb)
        std::memcpy(bytes_.data() + off.QuadPart, pv, cb);
    if (written)
        *written = cb;
    return S_OK;
}

HRESULT VectorLockBytes::SetSize(ULARGE_INTEGER cb) {
    if (cb.QuadPart > capacity_)
        return STG_E_MEDIUMFULL;
    bytes_.resize(static_cast<size_t>(cb.QuadPart));
    return S_OK;
}

HRESULT VectorLockBytes::Stat(STATSTG *st, DWORD) {
    *st = STATSTG{};
    st->type = STGTY_LOCKBYTES;
    st->cbSize.QuadPart = bytes_.size();
    return S_OK;
}

std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
    std::vector<uint8_t> out(size);
    uint32_t x = seed * 2654435761u + 12345;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345;
        out[i] = static_cast<uint8_t>(x >> 16);
    }
    return out;
}

HRESULT WriteStream(IStorage *stg, const std::string &name, const std::vector<uint8_t> &data) {
    IStream *s = nullptr;
    HRESULT hr = stg->CreateStream(W(name), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s);
    if (FAILED(hr))
        return hr;
    // In pieces of varying size, as callers write.
    size_t pos = 0, piece = 1;
    while (SUCCEEDED(hr) && pos < data.size()) {
        size_t n = std::min(piece, data.size() - pos);
        ULONG written = 0;
        hr = s->Write(data.data() + pos, static_cast<ULONG>(n), &written);
        if (SUCCEEDED(hr) && written != n)
            hr = E_FAIL;
        pos += n;
        piece = piece * 7 + 3;
    }
    s->Release();
    return hr;
}

HRESULT ReadStream(IStorage *stg, const std::string &name, std::vector<uint8_t> *data) {
    IStream *s = nullptr;
    HRESULT hr = stg->OpenStream(W(name), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s);
    if (FAILED(hr))
        return hr;
    STATSTG st;
    hr = s->Stat(&st, STATFLAG_NONAME);
    if (SUCCEEDED(hr)) {
        data->assign(static_cast<size_t>(st.cbSize.QuadPart), 0);
        ULONG got = 0;
        hr = s->Read(data->data(), static_cast<ULONG>(data->size()), &got);
        if (SUCCEEDED(hr) && got != data->size())
            hr = E_FAIL;
        uint8_t extra;
        if (SUCCEEDED(hr) && SUCCEEDED(s->Read(&extra, 1, &got)) && got != 0)
            hr = E_FAIL;
    }
    s->Release();
    return hr;
}

static void Describe(IStorage *stg, const std::string &prefix, std::string *out) {
    IEnumSTATSTG *e = nullptr;
    if (FAILED(stg->EnumElements(0, nullptr, 0, &e))) {
        *out += prefix + "<enum failed>\n";
        return;
    }
    STATSTG st;
    ULONG got = 0;
    while (e->Next(1, &st, &got) == S_OK && got == 1) {
        std::string name = Narrow(st.pwcsName);
        if (st.type == STGTY_STORAGE) {
            *out += prefix + name + "/\n";
            IStorage *sub = nullptr;
            if (SUCCEEDED(stg->OpenStorage(st.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub))) {
                Describe(sub, prefix + name + "/", out);
                sub->Release();
            } else {
                *out += prefix + name + "/<open failed>\n";
            }
        } else {
            *out += prefix + name + " " + std::to_string(st.cbSize.QuadPart) + "\n";
        }
        CoTaskMemFree(st.pwcsName);
    }
    e->Release();
}

std::string DescribeTree(IStorage *stg) {
    std::string out;
    Describe(stg, "", &out);
    return out;
}

std::vector<uint8_t> ReadFileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string RunCommand(const std::string &command, int *status) { return testkit::RunCommand(command, status); }

std::string DataPath(const std::string &name) { return std::string(KST_OLE_TEST_DATA) + "/" + name; }

} // namespace oletest
