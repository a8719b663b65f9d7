// In-place frame and document-window objects.
#include "kestrane/ole/ole_inplace_frame.h"

#include <memory>
#include <vector>

#include "kestrane/ole/ole_item.h"
#include "platform/user/window.h"

namespace {

constexpr UINT kFirstKeyMessage = 256;
constexpr UINT kLastKeyMessage = 264;
constexpr size_t kStatusTextMax = 249;
constexpr HRESULT kOleTruncated = 0x000401A0; // OLE_S_TRUNCATED

struct InPlaceLists {
    std::unique_ptr<std::vector<std::unique_ptr<InPlaceFrameRecord>>> frames;
    std::vector<std::unique_ptr<InPlaceDocWindowRecord>> documents;
    IOleInPlaceActiveObject *active = nullptr;
    int deactivating = 0;
};

InPlaceLists &Lists() {
    static InPlaceLists lists;
    return lists;
}

template <class Record> HRESULT TakeActive(Record *record, IOleInPlaceActiveObject *object, bool processWide) {
    if (record->activeObject)
        record->activeObject->Release();
    record->activeObject = object;
    if (object)
        object->AddRef();
    if (processWide)
        Lists().active = object;
    return S_OK;
}

} // namespace

// ---- Frame record ---------------------------------------------------------------

HRESULT InPlaceFrameRecord::QueryInterface(REFIID iid, void **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IOleWindow && iid != IID_IOleInPlaceUIWindow && iid != IID_IOleInPlaceFrame)
        return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IOleInPlaceFrame *>(this);
    return S_OK;
}

ULONG InPlaceFrameRecord::AddRef() { return static_cast<ULONG>(++refs); }

ULONG InPlaceFrameRecord::Release() {
    if (refs > 0 && --refs == 0) {
        if (activeObject) {
            activeObject->Release();
            activeObject = nullptr;
        }
        Lists().active = nullptr;
    }
    return static_cast<ULONG>(refs);
}

HRESULT InPlaceFrameRecord::GetWindow(HWND *out) {
    if (!out)
        return E_INVALIDARG;
    *out = window;
    return window ? S_OK : E_FAIL;
}

HRESULT InPlaceFrameRecord::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT InPlaceFrameRecord::GetBorder(LPRECT border) {
    if (!border)
        return E_INVALIDARG;
    *border = RECT{};
    if (!window)
        return INPLACE_E_NOTOOLSPACE;
    GetClientRect(window, border);
    return S_OK;
}

HRESULT InPlaceFrameRecord::RequestBorderSpace(LPCBORDERWIDTHS widths) {
    if (!widths)
        return S_OK;
    RECT border{};
    HRESULT hr = GetBorder(&border);
    if (FAILED(hr))
        return hr;
    if (IsIconic(window))
        return S_OK;
    border.left += widths->left;
    border.top += widths->top;
    border.right -= widths->right;
    border.bottom -= widths->bottom;
    return border.left < border.right && border.top < border.bottom ? S_OK : INPLACE_E_NOTOOLSPACE;
}

HRESULT InPlaceFrameRecord::SetBorderSpace(LPCBORDERWIDTHS widths) {
    if (widths && RequestBorderSpace(widths) != S_OK)
        return INPLACE_E_NOTOOLSPACE;
    borderSpace = widths ? *widths : RECT{};
    return S_OK;
}

HRESULT InPlaceFrameRecord::SetActiveObject(IOleInPlaceActiveObject *object, LPCOLESTR) {
    return TakeActive(this, object, true);
}

HRESULT InPlaceFrameRecord::InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) {
    if (!shared || !widths)
        return E_INVALIDARG;
    widths->width[0] = widths->width[2] = widths->width[4] = 0;
    return S_OK;
}

HRESULT InPlaceFrameRecord::SetMenu(HMENU shared, HOLEMENU, HWND) {
    sharedMenu = shared;
    return S_OK;
}

HRESULT InPlaceFrameRecord::RemoveMenus(HMENU shared) { return shared ? S_OK : E_INVALIDARG; }

HRESULT InPlaceFrameRecord::SetStatusText(LPCOLESTR text) {
    size_t n = 0;
    while (text && text[n])
        ++n;
    return n > kStatusTextMax ? kOleTruncated : S_OK;
}

HRESULT InPlaceFrameRecord::EnableModeless(BOOL) { return S_OK; }

HRESULT InPlaceFrameRecord::TranslateAccelerator(LPMSG, WORD) { return S_OK; }

// ---- Document-window record ------------------------------------------------------

HRESULT InPlaceDocWindowRecord::QueryInterface(REFIID iid, void **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IOleWindow && iid != IID_IOleInPlaceUIWindow)
        return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IOleInPlaceUIWindow *>(this);
    return S_OK;
}

ULONG InPlaceDocWindowRecord::AddRef() { return static_cast<ULONG>(++refs); }

ULONG InPlaceDocWindowRecord::Release() {
    if (refs > 0 && --refs == 0 && activeObject) {
        activeObject->Release();
        activeObject = nullptr;
    }
    return static_cast<ULONG>(refs);
}

HRESULT InPlaceDocWindowRecord::GetWindow(HWND *out) {
    if (!out)
        return E_INVALIDARG;
    *out = window;
    return window ? S_OK : E_FAIL;
}

HRESULT InPlaceDocWindowRecord::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }
HRESULT InPlaceDocWindowRecord::GetBorder(LPRECT) { return INPLACE_E_NOTOOLSPACE; }
HRESULT InPlaceDocWindowRecord::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
HRESULT InPlaceDocWindowRecord::SetBorderSpace(LPCBORDERWIDTHS) { return E_NOTIMPL; }

HRESULT InPlaceDocWindowRecord::SetActiveObject(IOleInPlaceActiveObject *object, LPCOLESTR) {
    return TakeActive(this, object, false);
}

// ---- Lists ------------------------------------------------------------------------

InPlaceFrameRecord *GetWindowInPlaceRecord(HWND window) {
    if (!window)
        return nullptr;
    auto &frames = Lists().frames;
    if (!frames)
        frames = std::make_unique<std::vector<std::unique_ptr<InPlaceFrameRecord>>>();
    for (auto &r : *frames)
        if (r->window == window)
            return r.get();
    frames->push_back(std::make_unique<InPlaceFrameRecord>());
    frames->back()->window = window;
    return frames->back().get();
}

void RemoveWindowInPlaceRecord(HWND window) {
    auto &frames = Lists().frames;
    if (!frames)
        return;
    for (size_t i = 0; i < frames->size(); ++i)
        if ((*frames)[i]->window == window) {
            InPlaceFrameRecord *r = (*frames)[i].get();
            if (r->activeObject) {
                if (Lists().active == r->activeObject)
                    Lists().active = nullptr;
                r->activeObject->Release();
            }
            frames->erase(frames->begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    if (frames->empty())
        frames.reset();
}

int InPlaceFrameRecordCount() { return Lists().frames ? static_cast<int>(Lists().frames->size()) : 0; }
bool InPlaceFrameListExists() { return Lists().frames != nullptr; }

InPlaceDocWindowRecord *GetDocWindowInPlaceRecord(HWND window) {
    if (!window)
        return nullptr;
    for (auto &r : Lists().documents)
        if (r->window == window)
            return r.get();
    Lists().documents.push_back(std::make_unique<InPlaceDocWindowRecord>());
    Lists().documents.back()->window = window;
    return Lists().documents.back().get();
}

void RemoveDocWindowInPlaceRecord(HWND window) {
    auto &documents = Lists().documents;
    for (size_t i = 0; i < documents.size(); ++i)
        if (documents[i]->window == window) {
            if (documents[i]->activeObject)
                documents[i]->activeObject->Release();
            documents.erase(documents.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

IOleInPlaceActiveObject *ActiveInPlaceObject() { return Lists().active; }

bool TranslateInPlaceAccelerator(MSG *message) {
    IOleInPlaceActiveObject *active = Lists().active;
    if (!active || !message || message->message < kFirstKeyMessage || message->message > kLastKeyMessage)
        return false;
    return active->TranslateAccelerator(message) == S_OK;
}

int DeactivateWindowInPlaceItem(HWND window) {
    InPlaceFrameRecord *record = GetWindowInPlaceRecord(window);
    if (!record || !record->activeItem)
        return 0;
    if (Lists().deactivating)
        return 1;
    AOleItem *item = record->activeItem;
    if (!item->inPlaceObject)
        return 0;
    ++Lists().deactivating;
    int result = 2;
    if (item->inPlaceLocks) {
        item->deactivationPending = 1;
    } else if (item->inPlaceObject->UIDeactivate() != S_OK) {
        result = 1;
    } else if (item->inPlaceObject) {
        item->inPlaceObject->InPlaceDeactivate();
    }
    --Lists().deactivating;
    return result;
}
