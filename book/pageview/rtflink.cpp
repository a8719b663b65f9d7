// A linked object of a rich-text field for the link dialogs (rtflink.h).
#include "book/pageview/rtflink.h"

#include <cstring>

#include "platform/ole/ole_api.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace rtflink {

constexpr HRESULT kAlreadySetUp = static_cast<HRESULT>(0x80090003);
constexpr uint32_t kErrOpenSource = 110, kErrCancelLink = 115;
constexpr DWORD kWordB = 31;
constexpr ULONG kStorageNameChars = 32;
constexpr int kStaticCopy = 3; // the contained object's creation mode: a static copy
constexpr UINT kExGetSel = 0x434, kExSetSel = 0x437;

int32_t Ok(HRESULT hr) { return TsyResult(hr, 1); }
int32_t Fail(HRESULT hr) { return TsyResult(hr, 2); }

void Free(LPOLESTR *text) {
    if (*text)
        CoTaskMemFree(*text);
    *text = nullptr;
}

ULONG Length(LPCOLESTR text) {
    ULONG n = 0;
    while (text && text[n])
        ++n;
    return n;
}

} // namespace rtflink

using namespace rtflink;

CTsyRichEditUIOleLink::CTsyRichEditUIOleLink(CTsyControl *control, CTsyRichEdit *owner, const REOBJECT &object)
    : CTsyBase(control), owner_(owner), object_(object) {
    if (object_.poleobj)
        object_.poleobj->AddRef();
    if (object_.pstg)
        object_.pstg->AddRef();
    if (object_.polesite)
        object_.polesite->AddRef();
}

CTsyRichEditUIOleLink::~CTsyRichEditUIOleLink() {
    Shutdown(1);
    RTF_ReleaseObjectInterfaces(&object_);
}

int32_t CTsyRichEditUIOleLink::Setup(CTsyUILinkContainer *links) {
    if (setUp_)
        return Fail(kAlreadySetUp);
    if (!links || !owner_)
        return Fail(E_INVALIDARG);
    int32_t r = CTsyBase::Setup();
    if (r < 0) {
        Shutdown(1);
        return r;
    }
    links_ = links;
    setUp_ = 1;
    return r;
}

int32_t CTsyRichEditUIOleLink::Shutdown(int force) {
    if (!force && !MayShutDownNow())
        return Fail(kTsyBusy);
    links_ = nullptr;
    if (link_) {
        link_->Release();
        link_ = nullptr;
    }
    setUp_ = 0;
    return CTsyBase::Shutdown(force);
}

IOleLink *CTsyRichEditUIOleLink::GetIOleLinkInterface() {
    if (!link_ && object_.poleobj)
        object_.poleobj->QueryInterface(IID_IOleLink, reinterpret_cast<void **>(&link_));
    return link_;
}

int32_t CTsyRichEditUIOleLink::SetLinkUpdateOptions(DWORD option) {
    IOleLink *link = GetIOleLinkInterface();
    if (!link)
        return Ok(S_OK);
    HRESULT hr = link->SetUpdateOptions(option);
    return FAILED(hr) ? Fail(hr) : Ok(hr);
}

int32_t CTsyRichEditUIOleLink::GetLinkUpdateOptions(DWORD *option) {
    IOleLink *link = GetIOleLinkInterface();
    if (!link)
        return Ok(S_OK);
    HRESULT hr = link->GetUpdateOptions(option);
    return FAILED(hr) ? Fail(hr) : Ok(hr);
}

int32_t CTsyRichEditUIOleLink::GetLinkInfo(LPOLESTR *display, ULONG *fileLength, LPOLESTR *fullType,
                                           LPOLESTR *shortType, BOOL *available, BOOL *selected) {
    if (!display || !fileLength || !fullType || !shortType || !available)
        return Fail(E_INVALIDARG);
    *display = *fullType = *shortType = nullptr;
    *fileLength = 0;
    *available = (object_.dwFlags & kReoLinkAvailable) ? TRUE : FALSE;
    if (selected)
        *selected = FALSE;
    auto *object = static_cast<IOleObject *>(nullptr);
    HRESULT hr = object_.poleobj ? object_.poleobj->QueryInterface(IID_IOleObject, reinterpret_cast<void **>(&object))
                                 : E_NOINTERFACE;
    if (SUCCEEDED(hr))
        hr = object->GetUserType(USERCLASSTYPE_FULL, fullType);
    if (SUCCEEDED(hr))
        hr = object->GetUserType(USERCLASSTYPE_SHORT, shortType);
    if (object)
        object->Release();
    IOleLink *link = SUCCEEDED(hr) ? GetIOleLinkInterface() : nullptr;
    if (SUCCEEDED(hr) && !link)
        hr = E_NOINTERFACE;
    if (SUCCEEDED(hr)) {
        // The file part's length: the display name of the source moniker's
        // file (its left part when it is a composite).
        IMoniker *source = nullptr, *left = nullptr, *right = nullptr;
        if (SUCCEEDED(link->GetSourceMoniker(&source)) && source) {
            IMoniker *file = SUCCEEDED(KstMonikerParts(source, &left, &right)) ? left : source;
            DWORD kind = MKSYS_NONE;
            LPOLESTR name = nullptr;
            if (SUCCEEDED(file->IsSystemMoniker(&kind)) && kind == MKSYS_FILEMONIKER &&
                SUCCEEDED(file->GetDisplayName(nullptr, nullptr, &name)))
                *fileLength = Length(name);
            Free(&name);
        }
        for (IMoniker *m : {source, left, right})
            if (m)
                m->Release();
        hr = link->GetSourceDisplayName(display);
    }
    if (FAILED(hr)) {
        Free(display);
        Free(fullType);
        Free(shortType);
        return Fail(hr);
    }
    return Ok(S_OK);
}

int32_t CTsyRichEditUIOleLink::GetLinkSource(LPOLESTR *display, ULONG *fileLength, LPOLESTR *fullType,
                                             LPOLESTR *shortType, BOOL *available, BOOL *selected) {
    LPOLESTR d = nullptr, f = nullptr, s = nullptr;
    ULONG length = 0;
    BOOL a = FALSE, sel = FALSE;
    int32_t r = GetLinkInfo(&d, &length, &f, &s, &a, &sel);
    if (r < 0)
        return r;
    auto give = [](LPOLESTR *out, LPOLESTR *mine) {
        if (out) {
            *out = *mine;
            *mine = nullptr;
        } else {
            Free(mine);
        }
    };
    give(display, &d);
    give(fullType, &f);
    give(shortType, &s);
    if (fileLength)
        *fileLength = length;
    if (available)
        *available = a;
    if (selected)
        *selected = sel;
    return r;
}

int32_t CTsyRichEditUIOleLink::GetStorageName(OLECHAR *buffer, ULONG size) {
    if (!buffer || size == 0)
        return Fail(E_INVALIDARG);
    buffer[0] = 0;
    if (!object_.pstg)
        return Fail(E_FAIL);
    STATSTG st{};
    HRESULT hr = object_.pstg->Stat(&st, STATFLAG_DEFAULT);
    if (FAILED(hr))
        return Fail(hr);
    if (!st.pwcsName)
        return Fail(E_FAIL);
    ULONG n = 0;
    for (; n + 1 < size && st.pwcsName[n]; ++n)
        buffer[n] = st.pwcsName[n];
    buffer[n] = 0;
    CoTaskMemFree(st.pwcsName);
    return Ok(S_OK);
}

int32_t CTsyRichEditUIOleLink::GetLinkSourceEx(LPOLESTR *storage, LPOLESTR *display, ULONG *fileLength,
                                               LPOLESTR *fullType, LPOLESTR *shortType, BOOL *available, BOOL *selected,
                                               DWORD *wordA, DWORD *wordB) {
    if (storage)
        *storage = nullptr;
    int32_t r = GetLinkSource(display, fileLength, fullType, shortType, available, selected);
    if (r < 0)
        return r;
    if (wordA)
        *wordA = 0;
    if (wordB)
        *wordB = kWordB;
    if (storage) {
        if (GetStorageName(storageName_, kStorageNameChars + 1) < 0)
            storageName_[0] = 0;
        ULONG n = Length(storageName_);
        *storage = static_cast<LPOLESTR>(CoTaskMemAlloc((n + 1) * sizeof(OLECHAR)));
        if (!*storage)
            return Fail(E_OUTOFMEMORY);
        std::memcpy(*storage, storageName_, (n + 1) * sizeof(OLECHAR));
    }
    return r;
}

int CTsyRichEditUIOleLink::ValidateLinkSource(LPOLESTR display, ULONG *eaten, IMoniker **moniker, CLSID *clsid) {
    if (eaten)
        *eaten = 0;
    if (moniker)
        *moniker = nullptr;
    if (clsid)
        *clsid = CLSID_NULL;
    if (!moniker)
        return 0;
    IBindCtx *bc = nullptr;
    if (FAILED(CreateBindCtx(0, &bc)))
        return 0;
    ULONG used = 0;
    HRESULT hr = MkParseDisplayName(bc, display, &used, moniker);
    if (eaten)
        *eaten = used;
    IOleObject *bound = nullptr;
    if (SUCCEEDED(hr))
        hr = (*moniker)->BindToObject(bc, nullptr, IID_IOleObject, reinterpret_cast<void **>(&bound));
    if (SUCCEEDED(hr) && clsid)
        hr = bound->GetUserClassID(clsid);
    if (bound)
        bound->Release();
    bc->Release();
    if (FAILED(hr) && *moniker) {
        (*moniker)->Release();
        *moniker = nullptr;
    }
    return SUCCEEDED(hr) ? 1 : 0;
}

int CTsyRichEditUIOleLink::CreateNewSourceMoniker(LPOLESTR display, ULONG fileLength, IMoniker **moniker) {
    if (!moniker)
        return 0;
    *moniker = nullptr;
    const ULONG length = Length(display);
    OLECHAR delimiter[2] = {0, 0};
    if (fileLength < length) {
        // The character after the file part delimits the item; the name is
        // cut there for the file moniker and mended at once.
        delimiter[0] = display[fileLength];
        display[fileLength] = 0;
    }
    IMoniker *file = nullptr;
    HRESULT hr = CreateFileMoniker(display, &file);
    if (delimiter[0])
        display[fileLength] = delimiter[0];
    if (FAILED(hr))
        return 0;
    if (!delimiter[0]) {
        *moniker = file;
        return 1;
    }
    IMoniker *item = nullptr;
    hr = CreateItemMoniker(delimiter, display + fileLength + 1, &item);
    if (SUCCEEDED(hr))
        hr = CreateGenericComposite(file, item, moniker);
    file->Release();
    if (item)
        item->Release();
    return SUCCEEDED(hr) ? 1 : 0;
}

int32_t CTsyRichEditUIOleLink::SetLinkSource(LPOLESTR display, ULONG fileLength, ULONG *eaten, BOOL validate) {
    const bool wasAvailable = (object_.dwFlags & kReoLinkAvailable) != 0;
    IRichEditOle *ole = owner_ ? owner_->ole : nullptr;
    if (ole)
        ole->SetLinkAvailable(object_.cp, FALSE);
    object_.dwFlags &= ~kReoLinkAvailable;
    CLSID clsid = CLSID_NULL;
    IMoniker *moniker = nullptr;
    bool validated = false, made;
    if (validate) {
        made = ValidateLinkSource(display, eaten, &moniker, &clsid) != 0;
        validated = made;
    } else {
        made = CreateNewSourceMoniker(display, fileLength, &moniker) != 0;
    }
    if (!made) {
        if (wasAvailable) {
            object_.dwFlags |= kReoLinkAvailable;
            if (ole)
                ole->SetLinkAvailable(object_.cp, TRUE);
        }
        return Fail(MK_E_SYNTAX);
    }
    IOleLink *link = GetIOleLinkInterface();
    HRESULT hr = E_NOINTERFACE;
    if (link)
        hr = moniker ? link->SetSourceMoniker(moniker, clsid) : link->SetSourceDisplayName(display);
    if (moniker)
        moniker->Release();
    if (FAILED(hr))
        return Fail(hr);
    if (!validated)
        return Ok(S_FALSE);
    object_.dwFlags |= kReoLinkAvailable;
    if (ole)
        ole->SetLinkAvailable(object_.cp, TRUE);
    return Ok(S_OK);
}

int32_t CTsyRichEditUIOleLink::OpenLinkSource() {
    IOleObject *object = nullptr;
    HRESULT hr = object_.poleobj ? object_.poleobj->QueryInterface(IID_IOleObject, reinterpret_cast<void **>(&object))
                                 : E_NOINTERFACE;
    if (SUCCEEDED(hr)) {
        hr = object->DoVerb(OLEIVERB_SHOW, nullptr, object_.polesite, 0, owner_ ? owner_->Window() : HWND(), nullptr);
        object->Release();
    }
    if (FAILED(hr)) {
        PlReportError(kErrOpenSource);
        PlShowPendingError(GetFocus());
        return Fail(hr);
    }
    return Ok(hr);
}

int32_t CTsyRichEditUIOleLink::UpdateLink(BOOL redraw, BOOL) {
    if (!(object_.dwFlags & REO_LINK))
        return Fail(E_FAIL);
    IOleObject *object = nullptr;
    if (!object_.poleobj || FAILED(object_.poleobj->QueryInterface(IID_IOleObject, reinterpret_cast<void **>(&object))))
        return Fail(E_FAIL);
    HRESULT hr = S_OK;
    if (redraw || object->IsUpToDate() != S_OK)
        hr = object->Update();
    object->Release();
    if (FAILED(hr))
        return Fail(hr);
    if (redraw && owner_ && IsWindow(owner_->Window()))
        InvalidateRect(owner_->Window(), nullptr, TRUE);
    return Ok(hr);
}

int32_t CTsyRichEditUIOleLink::CancelLink() {
    IDataObject *data = nullptr;
    HRESULT hr = object_.poleobj ? object_.poleobj->QueryInterface(IID_IDataObject, reinterpret_cast<void **>(&data))
                                 : E_NOINTERFACE;
    int32_t r = Fail(hr);
    if (SUCCEEDED(hr) && owner_ && owner_->InitializeContainedObject(nullptr) >= 0) {
        r = owner_->ContainedObject()->CreateFromData(data, kStaticCopy, 0, 0);
        if (r >= 0) {
            HWND control = owner_->Window();
            CHARRANGE kept{};
            SendMessageA(control, kExGetSel, 0, reinterpret_cast<LPARAM>(&kept));
            owner_->SetNotify(0);
            CHARRANGE one{object_.cp, object_.cp + 1};
            SendMessageA(control, kExSetSel, 0, reinterpret_cast<LPARAM>(&one));
            SendMessageA(control, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
            owner_->SetNotify(1);
            r = owner_->TransferContainedObject(object_.dvaspect, 0);
            if (r >= 0) {
                bool outside = kept.cpMin != kept.cpMax && (object_.cp < kept.cpMin || object_.cp >= kept.cpMax);
                if (outside)
                    owner_->SetNotify(0);
                SendMessageA(control, kExSetSel, 0, reinterpret_cast<LPARAM>(&kept));
                owner_->SetNotify(1);
            }
        }
        if (r < 0)
            owner_->UninitializeContainedObject();
    }
    if (data)
        data->Release();
    if (r < 0) {
        PlReportError(kErrCancelLink);
        PlShowPendingError(GetFocus());
    }
    return r;
}
