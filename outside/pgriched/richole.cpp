// The control's OLE interface. This control holds text only: it reports no
// objects and no links, and refuses to insert or hand out one, so that a
// container's object list of a field stays its own business.
#include "outside/pgriched/richedit_private.h"

namespace pgriched {

namespace {

class RichEditOle final : public IRichEditOle {
  public:
    HRESULT QueryInterface(REFIID iid, void **out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IRichEditOle))
            return E_NOINTERFACE;
        *out = static_cast<IRichEditOle *>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (!left)
            delete this;
        return left;
    }
    HRESULT GetClientSite(IOleClientSite **site) override {
        if (site)
            *site = nullptr;
        return E_NOTIMPL;
    }
    LONG GetObjectCount() override { return 0; }
    LONG GetLinkCount() override { return 0; }
    HRESULT GetObject(LONG, REOBJECT *, DWORD) override { return E_INVALIDARG; }
    HRESULT InsertObject(REOBJECT *) override { return E_NOTIMPL; }
    HRESULT ConvertObject(LONG, REFCLSID, const char *) override { return E_INVALIDARG; }
    HRESULT SetHostNames(const char *, const char *) override { return S_OK; }
    HRESULT SetLinkAvailable(LONG, BOOL) override { return E_INVALIDARG; }
    HRESULT HandsOffStorage(LONG) override { return E_INVALIDARG; }
    HRESULT InPlaceDeactivate() override { return S_OK; }

  private:
    ~RichEditOle() = default;
    ULONG refs_ = 1;
};

} // namespace

IRichEditOle *NewRichEditOle() { return new RichEditOle(); }

} // namespace pgriched
