// Automation types (see automation.h).
#include "platform/ole/automation.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/base/codepage.h"
#include "platform/base/lstr.h"

namespace {

constexpr UINT kMaxStringLength = 0x3FFFFFFF;
constexpr UINT kAnsiCodePage = 1252;
constexpr size_t kLengthPrefix = sizeof(uint32_t);

size_t ElementSize(VARTYPE vt) {
    switch (vt) {
    case VT_VARIANT:
        return sizeof(VARIANT);
    case VT_BSTR:
        return sizeof(BSTR);
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return sizeof(void *);
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
        return 4;
    default:
        return 0;
    }
}

USHORT Features(VARTYPE vt) {
    switch (vt) {
    case VT_VARIANT:
        return FADF_VARIANT;
    case VT_BSTR:
        return FADF_BSTR;
    case VT_UNKNOWN:
        return FADF_UNKNOWN;
    case VT_DISPATCH:
        return FADF_DISPATCH;
    default:
        return 0;
    }
}

size_t ElementCount(const SAFEARRAY *psa) {
    size_t n = 1;
    for (USHORT d = 0; d < psa->cDims; ++d)
        n *= psa->rgsabound[d].cElements;
    return n;
}

// ---- the dispatch over own operations

class OwnDispatch final : public IDispatch {
  public:
    OwnDispatch(void *object, const DispatchDescription *d, IUnknown *controlling)
        : object_(object), description_(d), controlling_(controlling) {}
    HRESULT QueryInterface(REFIID riid, void **out) override {
        if (controlling_)
            return controlling_->QueryInterface(riid, out);
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (riid != IID_IUnknown && riid != IID_IDispatch)
            return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IDispatch *>(this);
        return S_OK;
    }
    ULONG AddRef() override { return controlling_ ? controlling_->AddRef() : ++refs_; }
    ULONG Release() override {
        if (controlling_)
            return controlling_->Release();
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT GetTypeInfoCount(UINT *count) override {
        if (!count)
            return E_INVALIDARG;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo **info) override {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID, DISPID *ids) override {
        if (!names || !ids || count == 0)
            return E_INVALIDARG;
        for (UINT i = 0; i < count; ++i)
            ids[i] = DISPID_UNKNOWN;
        char name[256] = {};
        BSTR wide = SysAllocString(names[0]);
        SysStringToAnsi(wide, name, sizeof name);
        SysFreeString(wide);
        for (UINT m = 0; m < description_->count; ++m)
            if (lstrcmpiA(description_->members[m].name, name) == 0) {
                ids[0] = description_->members[m].id;
                // Named arguments are not offered.
                return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
            }
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *params, VARIANT *result, EXCEPINFO *,
                   UINT *argError) override {
        const DispatchMember *member = nullptr;
        for (UINT m = 0; m < description_->count && !member; ++m)
            if (description_->members[m].id == id)
                member = &description_->members[m];
        if (!member || !(member->kinds & flags))
            return DISP_E_MEMBERNOTFOUND;
        const UINT given = params ? params->cArgs : 0;
        if (given != member->argumentCount || (params && params->cNamedArgs))
            return DISP_E_BADPARAMCOUNT;
        if (given && !params->rgvarg)
            return E_INVALIDARG;
        // Arguments come last first; the members take them in call order.
        VARIANT *ordered[8] = {};
        if (given > 8)
            return DISP_E_BADPARAMCOUNT;
        for (UINT i = 0; i < given; ++i)
            ordered[i] = &params->rgvarg[given - 1 - i];
        if (argError)
            *argError = 0;
        if (result)
            VariantInit(result);
        return member->invoke(object_, ordered, result);
    }

  private:
    void *object_;
    const DispatchDescription *description_;
    IUnknown *controlling_;
    std::atomic<ULONG> refs_{1};
};

} // namespace

KST_API BSTR SysAllocStringLen(const OLECHAR *text, UINT length) {
    if (length > kMaxStringLength)
        return nullptr;
    auto *block = static_cast<uint8_t *>(std::malloc(kLengthPrefix + (size_t(length) + 1) * sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const uint32_t bytes = length * uint32_t(sizeof(OLECHAR));
    std::memcpy(block, &bytes, kLengthPrefix);
    auto *chars = reinterpret_cast<OLECHAR *>(block + kLengthPrefix);
    if (text)
        std::memcpy(chars, text, size_t(length) * sizeof(OLECHAR));
    else
        std::memset(chars, 0, size_t(length) * sizeof(OLECHAR));
    chars[length] = 0;
    return chars;
}

KST_API BSTR SysAllocString(const OLECHAR *text) {
    if (!text)
        return nullptr;
    UINT n = 0;
    while (text[n] && n < kMaxStringLength)
        ++n;
    return SysAllocStringLen(text, n);
}

KST_API void SysFreeString(BSTR text) {
    if (text)
        std::free(reinterpret_cast<uint8_t *>(text) - kLengthPrefix);
}

KST_API UINT SysStringLen(BSTR text) {
    if (!text)
        return 0;
    uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<uint8_t *>(text) - kLengthPrefix, kLengthPrefix);
    return bytes / UINT(sizeof(OLECHAR));
}

KST_API BSTR SysAllocStringFromAnsi(const char *text) {
    if (!text)
        return nullptr;
    const int n = MultiByteToWideChar(kAnsiCodePage, 0, text, -1, nullptr, 0);
    if (n <= 0)
        return nullptr;
    BSTR out = SysAllocStringLen(nullptr, UINT(n - 1));
    if (out)
        MultiByteToWideChar(kAnsiCodePage, 0, text, -1, reinterpret_cast<LPWSTR>(out), n);
    return out;
}

KST_API UINT SysStringToAnsi(BSTR text, char *buffer, UINT size) {
    if (!buffer || size == 0)
        return 0;
    buffer[0] = 0;
    const UINT length = SysStringLen(text);
    if (!text || length == 0)
        return 0;
    // The whole text is converted, then cut to the buffer.
    std::string whole(length * 2 + 1, '\0');
    const int n = WideCharToMultiByte(kAnsiCodePage, 0, reinterpret_cast<LPCWSTR>(text), int(length), whole.data(),
                                      int(whole.size()), nullptr, nullptr);
    const UINT used = n > 0 ? (UINT(n) < size ? UINT(n) : size - 1) : 0;
    std::memcpy(buffer, whole.data(), used);
    buffer[used] = 0;
    return used;
}

KST_API void VariantInit(VARIANT *v) {
    if (v)
        std::memset(v, 0, sizeof *v);
}

KST_API HRESULT VariantClear(VARIANT *v) {
    if (!v)
        return E_INVALIDARG;
    if (!(v->vt & VT_BYREF)) {
        if (v->vt & VT_ARRAY) {
            if (v->parray)
                SafeArrayDestroy(v->parray);
        } else if (v->vt == VT_BSTR) {
            SysFreeString(v->bstrVal);
        } else if ((v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) && v->punkVal) {
            v->punkVal->Release();
        }
    }
    VariantInit(v);
    return S_OK;
}

KST_API HRESULT VariantCopy(VARIANT *to, const VARIANT *from) {
    if (!to || !from)
        return E_INVALIDARG;
    if (to == from)
        return S_OK;
    VariantClear(to);
    if (from->vt & VT_ARRAY)
        return E_NOTIMPL;
    *to = *from;
    if (from->vt == VT_BSTR && from->bstrVal) {
        to->bstrVal = SysAllocStringLen(from->bstrVal, SysStringLen(from->bstrVal));
        if (!to->bstrVal) {
            VariantInit(to);
            return E_OUTOFMEMORY;
        }
    } else if ((from->vt == VT_UNKNOWN || from->vt == VT_DISPATCH) && from->punkVal) {
        from->punkVal->AddRef();
    }
    return S_OK;
}

KST_API SAFEARRAY *SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND *rgsabound) {
    const size_t size = ElementSize(vt);
    if (!size || cDims == 0 || cDims > 0xFFFF || !rgsabound)
        return nullptr;
    const size_t header = sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
    auto *psa = static_cast<SAFEARRAY *>(std::calloc(1, header));
    if (!psa)
        return nullptr;
    psa->cDims = USHORT(cDims);
    psa->fFeatures = Features(vt);
    psa->cbElements = ULONG(size);
    size_t count = 1;
    // The bounds are stored last dimension first, as published.
    for (UINT d = 0; d < cDims; ++d) {
        psa->rgsabound[d] = rgsabound[cDims - 1 - d];
        count *= rgsabound[d].cElements;
        if (count > (size_t(1) << 31) / size) {
            std::free(psa);
            return nullptr;
        }
    }
    if (count) {
        psa->pvData = std::calloc(count, size);
        if (!psa->pvData) {
            std::free(psa);
            return nullptr;
        }
    }
    return psa;
}

KST_API HRESULT SafeArrayAccessData(SAFEARRAY *psa, void **ppvData) {
    if (!psa || !ppvData)
        return E_INVALIDARG;
    ++psa->cLocks;
    *ppvData = psa->pvData;
    return S_OK;
}

KST_API HRESULT SafeArrayUnaccessData(SAFEARRAY *psa) {
    if (!psa)
        return E_INVALIDARG;
    if (psa->cLocks == 0)
        return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

KST_API HRESULT SafeArrayDestroy(SAFEARRAY *psa) {
    if (!psa)
        return S_OK;
    if (psa->cLocks)
        return DISP_E_ARRAYISLOCKED;
    const size_t count = psa->pvData ? ElementCount(psa) : 0;
    for (size_t i = 0; i < count; ++i) {
        if (psa->fFeatures & FADF_VARIANT)
            VariantClear(static_cast<VARIANT *>(psa->pvData) + i);
        else if (psa->fFeatures & FADF_BSTR)
            SysFreeString(static_cast<BSTR *>(psa->pvData)[i]);
        else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH))
            if (IUnknown *u = static_cast<IUnknown **>(psa->pvData)[i])
                u->Release();
    }
    std::free(psa->pvData);
    std::free(psa);
    return S_OK;
}

KST_API UINT SafeArrayGetDim(SAFEARRAY *psa) { return psa ? psa->cDims : 0; }

KST_API HRESULT SafeArrayGetLBound(SAFEARRAY *psa, UINT nDim, LONG *plLbound) {
    if (!psa || !plLbound)
        return E_INVALIDARG;
    if (nDim == 0 || nDim > psa->cDims)
        return DISP_E_BADINDEX;
    *plLbound = psa->rgsabound[psa->cDims - nDim].lLbound;
    return S_OK;
}

KST_API HRESULT SafeArrayGetUBound(SAFEARRAY *psa, UINT nDim, LONG *plUbound) {
    if (!psa || !plUbound)
        return E_INVALIDARG;
    if (nDim == 0 || nDim > psa->cDims)
        return DISP_E_BADINDEX;
    const SAFEARRAYBOUND &b = psa->rgsabound[psa->cDims - nDim];
    *plUbound = b.lLbound + LONG(b.cElements) - 1;
    return S_OK;
}

KST_API HRESULT CreateOwnDispatch(void *object, const DispatchDescription *description, IUnknown *controlling,
                                  IDispatch **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (!description)
        return E_INVALIDARG;
    auto *d = new (std::nothrow) OwnDispatch(object, description, controlling);
    if (!d)
        return E_OUTOFMEMORY;
    *out = d;
    return S_OK;
}

KST_API void DestroyOwnDispatch(IDispatch *dispatch) { delete static_cast<OwnDispatch *>(dispatch); }
