// OleGetClipboard: a data object over the platform clipboard (ole_api.h).
#include <cstring>

#include "platform/kernel/memory.h"
#include "platform/ole/com_object.h"
#include "platform/ole/ole_api.h"
#include "platform/user/clipboard.h"

namespace {

using kst::ole::ComObject;

// What the clipboard holds when asked: every format in global memory is
// given as a copy of its block (the clipboard keeps its own).
class ClipboardDataObject final : public ComObject<IDataObject, &IID_IDataObject> {
  public:
    HRESULT GetData(FORMATETC *format, STGMEDIUM *medium) override {
        if (!format || !medium)
            return E_INVALIDARG;
        if (HRESULT hr = QueryGetData(format); hr != S_OK)
            return hr;
        if (!OpenClipboard(HWND()))
            return CLIPBRD_E_CANT_OPEN;
        HGLOBAL copy{};
        if (HANDLE held = GetClipboardData(format->cfFormat)) {
            const HGLOBAL block(held.Value());
            const SIZE_T size = GlobalSize(block);
            copy = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
            if (copy && size) {
                std::memcpy(GlobalLock(copy), GlobalLock(block), size);
                GlobalUnlock(copy);
                GlobalUnlock(block);
            }
        }
        CloseClipboard();
        if (!copy)
            return DV_E_FORMATETC;
        *medium = STGMEDIUM{};
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = copy;
        return S_OK;
    }
    HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC *format) override {
        if (!format)
            return E_INVALIDARG;
        if (!(format->tymed & TYMED_HGLOBAL) || format->dwAspect != DVASPECT_CONTENT)
            return DV_E_TYMED;
        return IsClipboardFormatAvailable(format->cfFormat) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT GetCanonicalFormatEtc(FORMATETC *, FORMATETC *out) override {
        if (out)
            out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC **out) override {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IEnumSTATDATA **out) override {
        if (out)
            *out = nullptr;
        return OLE_E_ADVISENOTSUPPORTED;
    }
};

} // namespace

KST_API HRESULT OleGetClipboard(IDataObject **ppDataObj) {
    if (!ppDataObj)
        return E_INVALIDARG;
    *ppDataObj = new ClipboardDataObject();
    return S_OK;
}
