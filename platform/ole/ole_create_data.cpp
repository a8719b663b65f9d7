// Objects made from transfer data (ole_api.h): the embedded object a data
// object carries, as a storage or as the bytes of its compound file.
#include <cstring>

#include "platform/kernel/memory.h"
#include "platform/ole/hglobal.h"
#include "platform/ole/ole_api.h"
#include "platform/user/clipboard.h"

namespace {

// The formats that carry an embedded object, in the order asked.
constexpr const char *kObjectFormats[] = {"Embed Source", "Embedded Object"};

// The embedded object's storage of the data object (a reference of the
// caller's), or null.
IStorage *EmbeddedStorage(IDataObject *data) {
    for (const char *name : kObjectFormats) {
        FORMATETC fe{CLIPFORMAT(RegisterClipboardFormatA(name)), nullptr, DVASPECT_CONTENT, -1,
                     TYMED_ISTORAGE | TYMED_HGLOBAL};
        STGMEDIUM medium{};
        if (FAILED(data->GetData(&fe, &medium)))
            continue;
        IStorage *storage = nullptr;
        if (medium.tymed == TYMED_ISTORAGE && medium.pstg) {
            storage = medium.pstg;
            storage->AddRef();
        } else if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
            // The bytes of a compound file: read from a copy, so that the
            // medium's owner keeps its block as it was.
            const SIZE_T size = GlobalSize(medium.hGlobal);
            HGLOBAL copy = size ? GlobalAlloc(GMEM_MOVEABLE, size) : HGLOBAL();
            const void *from = copy ? GlobalLock(medium.hGlobal) : nullptr;
            if (from) {
                std::memcpy(GlobalLock(copy), from, size);
                GlobalUnlock(copy);
                GlobalUnlock(medium.hGlobal);
                ILockBytes *bytes = nullptr;
                if (SUCCEEDED(CreateILockBytesOnHGlobal(copy, TRUE, &bytes))) {
                    copy = HGLOBAL();
                    if (FAILED(StgOpenStorageOnILockBytes(bytes, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                                          nullptr, 0, &storage)))
                        storage = nullptr;
                    bytes->Release();
                }
            }
            if (copy)
                GlobalFree(copy);
        }
        ReleaseStgMedium(&medium);
        if (storage)
            return storage;
    }
    return nullptr;
}

bool Offers(IDataObject *data, UINT format, DWORD tymed) {
    FORMATETC fe{CLIPFORMAT(format), nullptr, DVASPECT_CONTENT, -1, tymed};
    return data->QueryGetData(&fe) == S_OK;
}

} // namespace

KST_API HRESULT OleQueryCreateFromData(IDataObject *pSrcDataObject) {
    if (!pSrcDataObject)
        return E_INVALIDARG;
    for (const char *name : kObjectFormats)
        if (Offers(pSrcDataObject, RegisterClipboardFormatA(name), TYMED_ISTORAGE | TYMED_HGLOBAL))
            return S_OK;
    if (Offers(pSrcDataObject, CF_METAFILEPICT, TYMED_MFPICT | TYMED_HGLOBAL) ||
        Offers(pSrcDataObject, CF_DIB, TYMED_HGLOBAL))
        return OLE_S_STATIC;
    return S_FALSE;
}

KST_API HRESULT OleCreateFromData(IDataObject *pSrcDataObj, REFIID riid, DWORD, FORMATETC *,
                                  IOleClientSite *pClientSite, IStorage *pStg, void **ppvObj) {
    if (!ppvObj)
        return E_INVALIDARG;
    *ppvObj = nullptr;
    if (!pSrcDataObj || !pStg)
        return E_INVALIDARG;
    IStorage *source = EmbeddedStorage(pSrcDataObj);
    if (!source)
        return OleQueryCreateFromData(pSrcDataObj) == OLE_S_STATIC ? OLE_E_STATIC : DV_E_FORMATETC;
    HRESULT hr = source->CopyTo(0, nullptr, nullptr, pStg);
    source->Release();
    if (FAILED(hr))
        return hr;
    return OleLoad(pStg, riid, pClientSite, ppvObj);
}
