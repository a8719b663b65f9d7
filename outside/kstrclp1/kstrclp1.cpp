// The data-transfer module: a data object that keeps the formats it is
// given (README.md).
#include <cstring>
#include <vector>

#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "platform/ole/com_object.h"
#include "platform/ole/ole_api.h"
#include "platform/ole/server_support.h"

namespace {

using kst::ole::ComObject;

HGLOBAL CopyBlock(HGLOBAL block) {
    const SIZE_T size = block ? GlobalSize(block) : 0;
    if (!size)
        return HGLOBAL();
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    void *to = copy ? GlobalLock(copy) : nullptr;
    void *from = to ? GlobalLock(block) : nullptr;
    if (from)
        std::memcpy(to, from, size);
    if (from)
        GlobalUnlock(block);
    if (to)
        GlobalUnlock(copy);
    if (!from && copy) {
        GlobalFree(copy);
        return HGLOBAL();
    }
    return copy;
}

// A picture block with a metafile of its own.
HGLOBAL CopyPicture(HGLOBAL block) {
    if (!block || GlobalSize(block) < sizeof(METAFILEPICT))
        return HGLOBAL();
    HGLOBAL copy = CopyBlock(block);
    if (auto *picture = copy ? static_cast<METAFILEPICT *>(GlobalLock(copy)) : nullptr) {
        picture->hMF = picture->hMF ? CopyMetaFileA(picture->hMF, nullptr) : HMETAFILE();
        GlobalUnlock(copy);
    }
    return copy;
}

// A medium the receiver owns, holding what from holds; false when it
// cannot be copied.
bool CopyMedium(const STGMEDIUM &from, STGMEDIUM *to) {
    *to = STGMEDIUM{};
    to->tymed = from.tymed;
    switch (from.tymed) {
    case TYMED_HGLOBAL:
        to->hGlobal = CopyBlock(from.hGlobal);
        return bool(to->hGlobal);
    case TYMED_MFPICT:
        to->hGlobal = CopyPicture(from.hGlobal);
        return bool(to->hGlobal);
    case TYMED_ISTORAGE:
        if (!from.pstg)
            return false;
        to->pstg = from.pstg;
        to->pstg->AddRef();
        return true;
    case TYMED_ISTREAM:
        if (!from.pstm)
            return false;
        to->pstm = from.pstm;
        to->pstm->AddRef();
        return true;
    default:
        return false;
    }
}

struct Kept {
    FORMATETC format;
    STGMEDIUM medium;
};

class TransferData final : public ComObject<IDataObject, &IID_IDataObject> {
  public:
    ~TransferData() override {
        for (Kept &k : kept_)
            ReleaseStgMedium(&k.medium);
    }
    HRESULT GetData(FORMATETC *format, STGMEDIUM *medium) override {
        if (!format || !medium)
            return E_INVALIDARG;
        *medium = STGMEDIUM{};
        if (HRESULT hr = QueryGetData(format); hr != S_OK)
            return hr;
        const Kept *k = Find(format->cfFormat);
        return CopyMedium(k->medium, medium) ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC *format) override {
        if (!format)
            return E_INVALIDARG;
        if (!(format->dwAspect & DVASPECT_CONTENT))
            return DV_E_DVASPECT;
        const Kept *k = Find(format->cfFormat);
        if (!k)
            return DV_E_FORMATETC;
        return (format->tymed & k->medium.tymed) ? S_OK : DV_E_TYMED;
    }
    HRESULT GetCanonicalFormatEtc(FORMATETC *in, FORMATETC *out) override {
        if (!out)
            return E_INVALIDARG;
        if (in)
            *out = *in;
        out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT SetData(FORMATETC *format, STGMEDIUM *medium, BOOL release) override {
        if (!format || !medium)
            return E_INVALIDARG;
        if (format->cfFormat == 0 || !(format->tymed & medium->tymed))
            return DV_E_FORMATETC;
        Kept k{*format, {}};
        k.format.ptd = nullptr;
        k.format.dwAspect = DVASPECT_CONTENT;
        k.format.lindex = -1;
        k.format.tymed = medium->tymed;
        if (release)
            k.medium = *medium;
        else if (!CopyMedium(*medium, &k.medium))
            return E_OUTOFMEMORY;
        if (Kept *old = Find(format->cfFormat)) {
            ReleaseStgMedium(&old->medium);
            *old = k;
        } else {
            kept_.push_back(k);
        }
        return S_OK;
    }
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC **out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        std::vector<FORMATETC> formats;
        if (direction == DATADIR_GET)
            for (const Kept &k : kept_)
                formats.push_back(k.format);
        return CreateFormatEnumerator(UINT(formats.size()), formats.data(), out);
    }
    HRESULT DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IEnumSTATDATA **out) override {
        if (out)
            *out = nullptr;
        return OLE_E_ADVISENOTSUPPORTED;
    }

  private:
    Kept *Find(UINT format) {
        for (Kept &k : kept_)
            if (k.format.cfFormat == format)
                return &k;
        return nullptr;
    }
    std::vector<Kept> kept_;
};

} // namespace

KST_API HRESULT DataTransferCreateInstance(IUnknown *outer, REFIID iid, void **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    auto *data = new TransferData;
    HRESULT hr = data->QueryInterface(iid, out);
    data->Release();
    return hr;
}
