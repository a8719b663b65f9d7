// Creating, loading, saving, running and drawing embedded objects, and the
// small services around them (the allocator object, media release).
#include <cstdlib>

#include "platform/kernel/memory.h"
#include "platform/ole/ole_api.h"

// Static pictures and links (picture_object.cpp): whether the storage
// holds one, and loading it.
bool KstOleIsPictureStorage(IStorage *storage, REFCLSID clsid, bool *link);
HRESULT KstOleLoadPicture(IStorage *storage, bool link, IOleClientSite *site, REFIID riid, void **ppv);

namespace {

// The task allocator as an IMalloc; one for the process, never freed.
class TaskAllocator final : public IMalloc {
  public:
    HRESULT QueryInterface(REFIID riid, void **ppv) override {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IMalloc)
            return E_NOINTERFACE;
        *ppv = static_cast<IMalloc *>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    void *Alloc(size_t cb) override { return CoTaskMemAlloc(cb); }
    void *Realloc(void *pv, size_t cb) override { return CoTaskMemRealloc(pv, cb); }
    void Free(void *pv) override { CoTaskMemFree(pv); }
    size_t GetSize(void *) override { return static_cast<size_t>(-1); }
    int DidAlloc(void *) override { return -1; }
    void HeapMinimize() override {}
};

// A new object of the class, with the client site set and initialised in
// the storage; answers the object's IOleObject.
HRESULT CreateInStorage(REFCLSID clsid, IOleClientSite *site, IStorage *storage, IOleObject **out) {
    *out = nullptr;
    IOleObject *object = nullptr;
    HRESULT hr =
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, reinterpret_cast<void **>(&object));
    if (FAILED(hr))
        return hr;
    if (site)
        object->SetClientSite(site);
    if (storage) {
        IPersistStorage *persist = nullptr;
        hr = object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void **>(&persist));
        if (SUCCEEDED(hr)) {
            hr = persist->InitNew(storage);
            persist->Release();
        }
        if (SUCCEEDED(hr))
            hr = WriteClassStg(storage, clsid);
        if (FAILED(hr)) {
            object->Close(OLECLOSE_NOSAVE);
            object->SetClientSite(nullptr);
            object->Release();
            return hr;
        }
    }
    *out = object;
    return S_OK;
}

// Hands out the requested interface of a new object, or undoes it.
HRESULT Deliver(IOleObject *object, REFIID riid, void **ppv) {
    HRESULT hr = object->QueryInterface(riid, ppv);
    if (FAILED(hr)) {
        object->Close(OLECLOSE_NOSAVE);
        object->SetClientSite(nullptr);
    }
    object->Release();
    return hr;
}

} // namespace

HRESULT CoGetMalloc(DWORD, IMalloc **ppMalloc) {
    static TaskAllocator allocator;
    if (!ppMalloc)
        return E_INVALIDARG;
    *ppMalloc = &allocator;
    return S_OK;
}

HRESULT CoDisconnectObject(IUnknown *, DWORD) { return S_OK; }

HRESULT CoLockObjectExternal(IUnknown *pUnk, BOOL fLock, BOOL) {
    if (!pUnk)
        return E_INVALIDARG;
    if (fLock)
        pUnk->AddRef();
    else
        pUnk->Release();
    return S_OK;
}

HRESULT OleCreate(REFCLSID rclsid, REFIID riid, DWORD, FORMATETC *, IOleClientSite *pClientSite, IStorage *pStg,
                  void **ppvObj) {
    if (!ppvObj)
        return E_INVALIDARG;
    *ppvObj = nullptr;
    IOleObject *object = nullptr;
    HRESULT hr = CreateInStorage(rclsid, pClientSite, pStg, &object);
    return FAILED(hr) ? hr : Deliver(object, riid, ppvObj);
}

HRESULT OleCreateFromFile(REFCLSID rclsid, LPCOLESTR lpszFileName, REFIID riid, DWORD, FORMATETC *,
                          IOleClientSite *pClientSite, IStorage *pStg, void **ppvObj) {
    if (!ppvObj || !lpszFileName)
        return E_INVALIDARG;
    *ppvObj = nullptr;
    CLSID clsid = rclsid;
    if (clsid == GUID_NULL) {
        HRESULT hr = GetClassFile(lpszFileName, &clsid);
        if (FAILED(hr))
            return hr;
    }
    IOleObject *object = nullptr;
    HRESULT hr = CreateInStorage(clsid, pClientSite, pStg, &object);
    if (FAILED(hr))
        return hr;
    IPersistFile *file = nullptr;
    hr = object->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file));
    if (SUCCEEDED(hr)) {
        hr = file->Load(lpszFileName, STGM_READ | STGM_SHARE_DENY_WRITE);
        file->Release();
    }
    if (FAILED(hr)) {
        object->Close(OLECLOSE_NOSAVE);
        object->SetClientSite(nullptr);
        object->Release();
        return hr;
    }
    return Deliver(object, riid, ppvObj);
}

HRESULT OleLoad(IStorage *pStg, REFIID riid, IOleClientSite *pClientSite, void **ppvObj) {
    if (!ppvObj || !pStg)
        return E_INVALIDARG;
    *ppvObj = nullptr;
    CLSID clsid = GUID_NULL;
    HRESULT hr = ReadClassStg(pStg, &clsid);
    if (FAILED(hr))
        return hr;
    if (bool link = false; KstOleIsPictureStorage(pStg, clsid, &link))
        return KstOleLoadPicture(pStg, link, pClientSite, riid, ppvObj);
    if (clsid == GUID_NULL)
        return REGDB_E_CLASSNOTREG;
    IOleObject *object = nullptr;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, reinterpret_cast<void **>(&object));
    if (FAILED(hr))
        return hr;
    if (pClientSite)
        object->SetClientSite(pClientSite);
    IPersistStorage *persist = nullptr;
    hr = object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void **>(&persist));
    if (SUCCEEDED(hr)) {
        hr = persist->Load(pStg);
        persist->Release();
    }
    if (FAILED(hr)) {
        object->SetClientSite(nullptr);
        object->Release();
        return hr;
    }
    return Deliver(object, riid, ppvObj);
}

HRESULT OleSave(IPersistStorage *pPS, IStorage *pStg, BOOL fSameAsLoad) {
    if (!pPS || !pStg)
        return E_INVALIDARG;
    CLSID clsid = GUID_NULL;
    HRESULT hr = pPS->GetClassID(&clsid);
    if (FAILED(hr))
        return hr;
    hr = WriteClassStg(pStg, clsid);
    if (FAILED(hr))
        return hr;
    return pPS->Save(pStg, fSameAsLoad);
}

HRESULT OleRun(IUnknown *pUnknown) {
    if (!pUnknown)
        return E_INVALIDARG;
    IRunnableObject *runnable = nullptr;
    if (FAILED(pUnknown->QueryInterface(IID_IRunnableObject, reinterpret_cast<void **>(&runnable))))
        return S_OK;
    HRESULT hr = runnable->Run(nullptr);
    runnable->Release();
    return hr;
}

BOOL OleIsRunning(IOleObject *pObject) {
    if (!pObject)
        return FALSE;
    IRunnableObject *runnable = nullptr;
    if (FAILED(pObject->QueryInterface(IID_IRunnableObject, reinterpret_cast<void **>(&runnable))))
        return TRUE;
    BOOL running = runnable->IsRunning();
    runnable->Release();
    return running;
}

HRESULT OleSetContainedObject(IUnknown *pUnknown, BOOL fContained) {
    if (!pUnknown)
        return E_INVALIDARG;
    IRunnableObject *runnable = nullptr;
    if (FAILED(pUnknown->QueryInterface(IID_IRunnableObject, reinterpret_cast<void **>(&runnable))))
        return S_OK;
    HRESULT hr = runnable->SetContainedObject(fContained);
    runnable->Release();
    return hr;
}

HRESULT OleDraw(IUnknown *pUnk, DWORD dwAspect, HDC hdcDraw, LPCRECT lprcBounds) {
    if (!pUnk || !lprcBounds)
        return E_INVALIDARG;
    IViewObject *view = nullptr;
    HRESULT hr = pUnk->QueryInterface(IID_IViewObject, reinterpret_cast<void **>(&view));
    if (FAILED(hr))
        return OLE_E_BLANK;
    RECTL bounds = {lprcBounds->left, lprcBounds->top, lprcBounds->right, lprcBounds->bottom};
    hr = view->Draw(dwAspect, -1, nullptr, nullptr, HDC{}, hdcDraw, &bounds, nullptr, nullptr, 0);
    view->Release();
    return hr;
}

void ReleaseStgMedium(STGMEDIUM *pmedium) {
    if (!pmedium)
        return;
    if (pmedium->pUnkForRelease) {
        pmedium->pUnkForRelease->Release();
    } else {
        switch (pmedium->tymed) {
        case TYMED_HGLOBAL:
            if (pmedium->hGlobal)
                GlobalFree(pmedium->hGlobal);
            break;
        case TYMED_MFPICT:
            // The picture's metafile goes with its block.
            if (pmedium->hGlobal) {
                if (GlobalSize(pmedium->hGlobal) >= sizeof(METAFILEPICT)) {
                    if (auto *picture = static_cast<METAFILEPICT *>(GlobalLock(pmedium->hGlobal))) {
                        if (picture->hMF)
                            DeleteMetaFile(picture->hMF);
                        GlobalUnlock(pmedium->hGlobal);
                    }
                }
                GlobalFree(pmedium->hGlobal);
            }
            break;
        case TYMED_FILE:
            CoTaskMemFree(pmedium->lpszFileName);
            break;
        case TYMED_ISTREAM:
            if (pmedium->pstm)
                pmedium->pstm->Release();
            break;
        case TYMED_ISTORAGE:
            if (pmedium->pstg)
                pmedium->pstg->Release();
            break;
        default:
            break;
        }
    }
    pmedium->tymed = TYMED_NULL;
    pmedium->pUnkForRelease = nullptr;
}
