// File and item monikers, generic composites, bind contexts and display
// names parsed into monikers (moniker.h says how they behave).
#include "platform/ole/moniker.h"

#include <string>
#include <vector>

#include "platform/ole/com_object.h"
#include "platform/ole/ole_api.h"

namespace kst::ole {
namespace {

using OleString = std::u16string;

OleString Copy(LPCOLESTR text) {
    OleString s;
    for (const OLECHAR *p = text; p && *p; ++p)
        s.push_back(static_cast<char16_t>(*p));
    return s;
}

HRESULT Hand(const OleString &s, LPOLESTR *out) {
    if (!out)
        return E_POINTER;
    *out = static_cast<LPOLESTR>(CoTaskMemAlloc((s.size() + 1) * sizeof(OLECHAR)));
    if (!*out)
        return E_OUTOFMEMORY;
    for (size_t i = 0; i < s.size(); ++i)
        (*out)[i] = static_cast<OLECHAR>(s[i]);
    (*out)[s.size()] = 0;
    return S_OK;
}

class BindCtx final : public ComObject<IBindCtx, &IID_IBindCtx> {
  public:
    ~BindCtx() override { ReleaseBoundObjects(); }
    HRESULT RegisterObjectBound(IUnknown *punk) override {
        if (!punk)
            return E_INVALIDARG;
        punk->AddRef();
        bound_.push_back(punk);
        return S_OK;
    }
    HRESULT RevokeObjectBound(IUnknown *punk) override {
        for (size_t i = 0; i < bound_.size(); ++i)
            if (bound_[i] == punk) {
                bound_.erase(bound_.begin() + static_cast<std::ptrdiff_t>(i));
                punk->Release();
                return S_OK;
            }
        return MK_E_NOTBINDABLE;
    }
    HRESULT ReleaseBoundObjects() override {
        std::vector<IUnknown *> bound;
        bound.swap(bound_);
        for (IUnknown *u : bound)
            u->Release();
        return S_OK;
    }
    HRESULT SetBindOptions(BIND_OPTS *o) override {
        if (!o || o->cbStruct < sizeof(BIND_OPTS))
            return E_INVALIDARG;
        options_ = *o;
        options_.cbStruct = sizeof(BIND_OPTS);
        return S_OK;
    }
    HRESULT GetBindOptions(BIND_OPTS *o) override {
        if (!o || o->cbStruct < sizeof(BIND_OPTS))
            return E_INVALIDARG;
        *o = options_;
        return S_OK;
    }
    HRESULT GetRunningObjectTable(IRunningObjectTable **p) override {
        if (p)
            *p = nullptr;
        return E_NOTIMPL;
    }
    HRESULT RegisterObjectParam(LPOLESTR, IUnknown *) override { return E_NOTIMPL; }
    HRESULT GetObjectParam(LPOLESTR, IUnknown **p) override {
        if (p)
            *p = nullptr;
        return E_NOTIMPL;
    }
    HRESULT EnumObjectParam(IEnumString **p) override {
        if (p)
            *p = nullptr;
        return E_NOTIMPL;
    }
    HRESULT RevokeObjectParam(LPOLESTR) override { return E_NOTIMPL; }

  private:
    std::vector<IUnknown *> bound_;
    BIND_OPTS options_{sizeof(BIND_OPTS), 0, 0x2 /* STGM_READWRITE */, 0};
};

// What the three kinds share: the calls no link needs.
class MonikerBase : public ComObject<IMoniker, &IID_IMoniker, &IID_IPersistStream, &IID_IPersist> {
  public:
    HRESULT GetClassID(CLSID *c) override {
        if (c)
            *c = CLSID_NULL;
        return E_NOTIMPL;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream *) override { return E_NOTIMPL; }
    HRESULT Save(IStream *, BOOL) override { return E_NOTIMPL; }
    HRESULT GetSizeMax(ULARGE_INTEGER *) override { return E_NOTIMPL; }
    HRESULT BindToStorage(IBindCtx *pbc, IMoniker *left, REFIID riid, void **ppv) override {
        return BindToObject(pbc, left, riid, ppv);
    }
    HRESULT Reduce(IBindCtx *, DWORD, IMoniker **, IMoniker **reduced) override {
        if (!reduced)
            return E_POINTER;
        AddRef();
        *reduced = this;
        return MK_S_REDUCED_TO_SELF;
    }
    HRESULT ComposeWith(IMoniker *right, BOOL onlyIfNotGeneric, IMoniker **out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (onlyIfNotGeneric)
            return MK_E_NEEDGENERIC;
        return CreateGenericComposite(this, right, out);
    }
    HRESULT Enum(BOOL, IEnumMoniker **e) override {
        if (e)
            *e = nullptr;
        return S_OK;
    }
    HRESULT IsEqual(IMoniker *other) override {
        if (!other)
            return S_FALSE;
        LPOLESTR a = nullptr, b = nullptr;
        bool same = SUCCEEDED(GetDisplayName(nullptr, nullptr, &a)) &&
                    SUCCEEDED(other->GetDisplayName(nullptr, nullptr, &b)) && Copy(a) == Copy(b);
        CoTaskMemFree(a);
        CoTaskMemFree(b);
        return same ? S_OK : S_FALSE;
    }
    HRESULT Hash(DWORD *h) override {
        if (!h)
            return E_POINTER;
        LPOLESTR name = nullptr;
        *h = 0;
        if (SUCCEEDED(GetDisplayName(nullptr, nullptr, &name)))
            for (const OLECHAR *p = name; *p; ++p)
                *h = *h * 31 + static_cast<DWORD>(*p);
        CoTaskMemFree(name);
        return S_OK;
    }
    HRESULT IsRunning(IBindCtx *, IMoniker *, IMoniker *) override { return S_FALSE; }
    HRESULT GetTimeOfLastChange(IBindCtx *, IMoniker *, FILETIME *) override { return MK_E_UNAVAILABLE; }
    HRESULT Inverse(IMoniker **m) override {
        if (m)
            *m = nullptr;
        return MK_E_NOINVERSE;
    }
    HRESULT CommonPrefixWith(IMoniker *, IMoniker **m) override {
        if (m)
            *m = nullptr;
        return MK_E_NOPREFIX;
    }
    HRESULT RelativePathTo(IMoniker *, IMoniker **m) override {
        if (m)
            *m = nullptr;
        return E_NOTIMPL;
    }
    HRESULT ParseDisplayName(IBindCtx *, IMoniker *, LPOLESTR, ULONG *eaten, IMoniker **out) override {
        if (eaten)
            *eaten = 0;
        if (out)
            *out = nullptr;
        return MK_E_SYNTAX;
    }

    static constexpr HRESULT MK_S_REDUCED_TO_SELF = 0x000401E2;
    static constexpr HRESULT MK_E_NEEDGENERIC = static_cast<HRESULT>(0x800401E2);
    static constexpr HRESULT MK_E_NOINVERSE = static_cast<HRESULT>(0x800401EC);
    static constexpr HRESULT MK_E_NOPREFIX = static_cast<HRESULT>(0x800401EE);
};

class FileMoniker final : public MonikerBase {
  public:
    explicit FileMoniker(OleString path) : path_(std::move(path)) {}
    HRESULT BindToObject(IBindCtx *, IMoniker *, REFIID riid, void **ppv) override {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        std::vector<OLECHAR> name(path_.begin(), path_.end());
        name.push_back(0);
        CLSID clsid{};
        HRESULT hr = GetClassFile(name.data(), &clsid);
        if (FAILED(hr))
            return hr;
        IPersistFile *file = nullptr;
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistFile, reinterpret_cast<void **>(&file));
        if (FAILED(hr))
            return hr;
        hr = file->Load(name.data(), 0);
        if (SUCCEEDED(hr))
            hr = file->QueryInterface(riid, ppv);
        file->Release();
        return hr;
    }
    HRESULT GetDisplayName(IBindCtx *, IMoniker *, LPOLESTR *out) override { return Hand(path_, out); }
    HRESULT IsSystemMoniker(DWORD *kind) override {
        if (!kind)
            return E_POINTER;
        *kind = MKSYS_FILEMONIKER;
        return S_OK;
    }

  private:
    OleString path_;
};

class ItemMoniker final : public MonikerBase {
  public:
    ItemMoniker(OleString delimiter, OleString item) : delimiter_(std::move(delimiter)), item_(std::move(item)) {}
    HRESULT BindToObject(IBindCtx *pbc, IMoniker *left, REFIID riid, void **ppv) override {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (!left)
            return MK_E_NOOBJECT;
        IOleItemContainer *container = nullptr;
        HRESULT hr = left->BindToObject(pbc, nullptr, IID_IOleItemContainer, reinterpret_cast<void **>(&container));
        if (FAILED(hr))
            return MK_E_NOOBJECT;
        std::vector<OLECHAR> item(item_.begin(), item_.end());
        item.push_back(0);
        hr = container->GetObject(item.data(), 0, pbc, riid, ppv);
        container->Release();
        return hr;
    }
    HRESULT GetDisplayName(IBindCtx *, IMoniker *, LPOLESTR *out) override { return Hand(delimiter_ + item_, out); }
    HRESULT IsSystemMoniker(DWORD *kind) override {
        if (!kind)
            return E_POINTER;
        *kind = MKSYS_ITEMMONIKER;
        return S_OK;
    }

  private:
    OleString delimiter_, item_;
};

class CompositeMoniker final : public MonikerBase {
  public:
    CompositeMoniker(IMoniker *left, IMoniker *right) : left_(left), right_(right) {
        left_->AddRef();
        right_->AddRef();
    }
    ~CompositeMoniker() override {
        left_->Release();
        right_->Release();
    }
    HRESULT BindToObject(IBindCtx *pbc, IMoniker *, REFIID riid, void **ppv) override {
        return right_->BindToObject(pbc, left_, riid, ppv);
    }
    HRESULT GetDisplayName(IBindCtx *pbc, IMoniker *, LPOLESTR *out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        LPOLESTR a = nullptr, b = nullptr;
        HRESULT hr = left_->GetDisplayName(pbc, nullptr, &a);
        if (SUCCEEDED(hr))
            hr = right_->GetDisplayName(pbc, nullptr, &b);
        if (SUCCEEDED(hr))
            hr = Hand(Copy(a) + Copy(b), out);
        CoTaskMemFree(a);
        CoTaskMemFree(b);
        return hr;
    }
    HRESULT IsSystemMoniker(DWORD *kind) override {
        if (!kind)
            return E_POINTER;
        *kind = MKSYS_GENERICCOMPOSITE;
        return S_OK;
    }
    void Parts(IMoniker **left, IMoniker **right) const {
        left_->AddRef();
        right_->AddRef();
        *left = left_;
        *right = right_;
    }

  private:
    IMoniker *left_, *right_;
};

} // namespace
} // namespace kst::ole

using namespace kst::ole;

HRESULT CreateBindCtx(DWORD, IBindCtx **ppbc) {
    if (!ppbc)
        return E_POINTER;
    *ppbc = new (std::nothrow) BindCtx;
    return *ppbc ? S_OK : E_OUTOFMEMORY;
}

HRESULT CreateFileMoniker(LPCOLESTR path, IMoniker **ppmk) {
    if (!ppmk)
        return E_POINTER;
    *ppmk = nullptr;
    if (!path)
        return E_INVALIDARG;
    *ppmk = new (std::nothrow) FileMoniker(Copy(path));
    return *ppmk ? S_OK : E_OUTOFMEMORY;
}

HRESULT CreateItemMoniker(LPCOLESTR delimiter, LPCOLESTR item, IMoniker **ppmk) {
    if (!ppmk)
        return E_POINTER;
    *ppmk = nullptr;
    if (!item)
        return E_INVALIDARG;
    *ppmk = new (std::nothrow) ItemMoniker(Copy(delimiter), Copy(item));
    return *ppmk ? S_OK : E_OUTOFMEMORY;
}

HRESULT CreateGenericComposite(IMoniker *first, IMoniker *rest, IMoniker **ppmk) {
    if (!ppmk)
        return E_POINTER;
    *ppmk = nullptr;
    if (!first && !rest)
        return E_INVALIDARG;
    if (!first || !rest) {
        *ppmk = first ? first : rest;
        (*ppmk)->AddRef();
        return S_OK;
    }
    *ppmk = new (std::nothrow) CompositeMoniker(first, rest);
    return *ppmk ? S_OK : E_OUTOFMEMORY;
}

HRESULT KstMonikerParts(IMoniker *pmk, IMoniker **left, IMoniker **right) {
    if (!left || !right)
        return E_POINTER;
    *left = *right = nullptr;
    DWORD kind = MKSYS_NONE;
    if (!pmk || FAILED(pmk->IsSystemMoniker(&kind)) || kind != MKSYS_GENERICCOMPOSITE)
        return E_INVALIDARG;
    static_cast<CompositeMoniker *>(pmk)->Parts(left, right);
    return S_OK;
}

HRESULT MkParseDisplayName(IBindCtx *pbc, LPCOLESTR name, ULONG *eaten, IMoniker **ppmk) {
    if (!ppmk || !eaten)
        return E_POINTER;
    *ppmk = nullptr;
    *eaten = 0;
    if (!pbc || !name || !*name)
        return MK_E_SYNTAX;
    OleString text = Copy(name);
    size_t bang = text.find(u'!');
    IMoniker *result = nullptr;
    std::vector<OLECHAR> file(text.begin(), bang == OleString::npos ? text.end() : text.begin() + bang);
    file.push_back(0);
    HRESULT hr = CreateFileMoniker(file.data(), &result);
    if (FAILED(hr))
        return hr;
    const OLECHAR delimiter[2] = {u'!', 0};
    while (bang != OleString::npos) {
        size_t next = text.find(u'!', bang + 1);
        std::vector<OLECHAR> item(text.begin() + static_cast<std::ptrdiff_t>(bang) + 1,
                                  next == OleString::npos ? text.end()
                                                          : text.begin() + static_cast<std::ptrdiff_t>(next));
        item.push_back(0);
        IMoniker *part = nullptr, *joined = nullptr;
        hr = CreateItemMoniker(delimiter, item.data(), &part);
        if (SUCCEEDED(hr))
            hr = CreateGenericComposite(result, part, &joined);
        if (part)
            part->Release();
        result->Release();
        if (FAILED(hr))
            return hr;
        result = joined;
        bang = next;
    }
    *eaten = static_cast<ULONG>(text.size());
    *ppmk = result;
    return S_OK;
}
