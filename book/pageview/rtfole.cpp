// The rich-edit OLE interface and callback of a field (rtfole.h). Every
// status that leaves through them is a plain OLE status.
#include "book/pageview/rtfole.h"

#include "platform/ole/hglobal.h"
#include "platform/user/clipboard.h"

namespace {

constexpr HRESULT kFormatRefused = static_cast<HRESULT>(0x80040064); // DATA_E_FORMATETC
constexpr UINT kEnhMetafile = 14, kMetafilePicture = 3, kDib = 8;
constexpr DWORD kNewStorageMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr UINT kFrameInfoSize = 20;

// A compound file in a memory block that goes with its last reference.
IStorage *MemoryStorage() {
    ILockBytes *bytes = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(HGLOBAL(), TRUE, &bytes)) || !bytes)
        return nullptr;
    IStorage *storage = nullptr;
    if (FAILED(StgCreateDocfileOnILockBytes(bytes, kNewStorageMode, 0, &storage)))
        storage = nullptr;
    bytes->Release();
    return storage;
}

template <class I> HRESULT Answer(I *self, REFIID iid, REFIID own, void **out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, own))
        return E_NOINTERFACE;
    *out = self;
    self->AddRef();
    return S_OK;
}

} // namespace

// ---- the rich-edit OLE interface ----

HRESULT CTsyIRichEditOle::QueryInterface(REFIID iid, void **out) {
    return Answer(static_cast<IRichEditOle *>(this), iid, IID_IRichEditOle, out);
}

HRESULT CTsyIRichEditOle::GetClientSite(IOleClientSite **site) {
    if (site)
        *site = nullptr;
    return E_NOTIMPL;
}

// ---- the callback ----

bool RTF_ControlTakesFormat(UINT format) {
    return format == CF_TEXT || format == RegisterClipboardFormatA(CF_RTF) || format == kEnhMetafile ||
           format == kMetafilePicture || format == kDib || format == CF_BITMAP;
}

CTsyIRichEditOleCallbackImpl::~CTsyIRichEditOleCallbackImpl() { Shutdown(1); }

HRESULT CTsyIRichEditOleCallbackImpl::QueryInterface(REFIID iid, void **out) {
    return Answer(static_cast<IRichEditOleCallback *>(this), iid, IID_IRichEditOleCallback, out);
}

int32_t CTsyIRichEditOleCallbackImpl::Setup(HWND window) {
    window_ = window;
    owner_->linkOnDrop = 0;
    auto root = std::make_unique<CTsyStorage>(control_);
    IStorage *storage = MemoryStorage();
    if (!storage) {
        Shutdown(1);
        return TsyResult(E_OUTOFMEMORY, 2);
    }
    const int32_t r = root->Setup(storage, false);
    if (r < 0) {
        storage->Release();
        Shutdown(1);
        return r;
    }
    root_ = std::move(root);
    return S_OK;
}

int32_t CTsyIRichEditOleCallbackImpl::Shutdown(int force) {
    window_ = HWND();
    if (root_) {
        root_->Shutdown(force ? 1 : 0);
        root_.reset();
    }
    return S_OK;
}

int32_t CTsyIRichEditOleCallbackImpl::SetRootStorage(IStorage *storage) {
    if (!storage)
        return S_OK;
    auto root = std::make_unique<CTsyStorage>(control_);
    const int32_t r = root->Setup(storage, true);
    if (r < 0)
        return r;
    if (root_)
        root_->Shutdown(1);
    root_ = std::move(root);
    return S_OK;
}

HRESULT CTsyIRichEditOleCallbackImpl::GetNewStorage(IStorage **storage) {
    if (!storage)
        return E_POINTER;
    *storage = MemoryStorage();
    return *storage ? S_OK : E_OUTOFMEMORY;
}

HRESULT CTsyIRichEditOleCallbackImpl::GetInPlaceContext(IOleInPlaceFrame **frame, IOleInPlaceUIWindow **document,
                                                        OLEINPLACEFRAMEINFO *info) {
    if (frame)
        *frame = nullptr;
    if (document)
        *document = nullptr;
    // The framework's frame window activates nothing in place, so it has no
    // in-place frame to give; the frame information still describes it.
    if (owner_->inPlace && frame_ && info) {
        *info = OLEINPLACEFRAMEINFO{};
        info->cb = kFrameInfoSize;
        info->hwndFrame = window_ ? GetParent(window_) : HWND();
    }
    return S_OK;
}

HRESULT CTsyIRichEditOleCallbackImpl::ShowContainerUI(BOOL show) {
    if (!owner_->inPlace)
        return S_OK;
    if (frame_)
        frame_->AddUI(show ? 1 : 0);
    owner_->notify = show ? 1 : 0;
    if (show && owner_->ole)
        owner_->ole->InPlaceDeactivate();
    return S_OK;
}

HRESULT CTsyIRichEditOleCallbackImpl::QueryAcceptData(IDataObject *, UINT *format, DWORD, BOOL really, HGLOBAL) {
    if (!really)
        return S_OK;
    // What the control inserts itself it may have; anything else would
    // become an object, and no server exists here to make one.
    return format && RTF_ControlTakesFormat(*format) ? S_OK : kFormatRefused;
}

HRESULT CTsyIRichEditOleCallbackImpl::GetClipboardData(CHARRANGE *, DWORD reco, IDataObject **data) {
    if (data)
        *data = nullptr;
    return reco == RECO_DROP || reco == RECO_DRAG ? E_ACCESSDENIED : E_NOTIMPL;
}

HRESULT CTsyIRichEditOleCallbackImpl::GetDragDropEffect(BOOL drag, DWORD keys, DWORD *effect) {
    if (drag || !effect)
        return E_NOTIMPL;
    DWORD choice = DROPEFFECT_NONE;
    if ((keys & (MK_CONTROL | MK_SHIFT)) == (MK_CONTROL | MK_SHIFT))
        choice = DROPEFFECT_LINK;
    else if (keys & MK_CONTROL)
        choice = DROPEFFECT_COPY;
    else if (keys & MK_ALT)
        choice = DROPEFFECT_MOVE;
    HRESULT r = E_NOTIMPL;
    if (choice && (*effect & choice)) {
        *effect = choice;
        r = S_OK;
    }
    owner_->linkOnDrop = *effect == DROPEFFECT_LINK ? 1 : 0;
    return r;
}

HRESULT CTsyIRichEditOleCallbackImpl::GetContextMenu(WORD, IOleObject *, CHARRANGE *, HMENU *menu) {
    // A menu of its own is only for a selected object, and this control
    // never holds one: the book's own right-mouse menus serve text.
    if (menu)
        *menu = HMENU();
    return S_OK;
}
