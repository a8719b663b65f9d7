// The rich-edit wrapper (rtfedit.h): the control window's life, its margins
// and undo, and the object list of the field's storage. No object server
// exists on this system, so every object a stored list names is kept as
// its entry and written back unchanged, its storage left in place; the
// running number of new objects' storages goes on past them.
#include <cstdio>
#include <vector>

#include "alm32b/globals.h"
#include "alm32b/richtext.h"
#include "book/pageview/rtfedit.h"
#include "book/pageview/rtflink.h"
#include "platform/user/clipboard.h"
#include "platform/user/input.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr DWORD kOptionBits = 0x30A1C4;
constexpr int kMargin = 40, kMarginFloor = 24;
constexpr DWORD kStreamMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// A list longer than this is no list this field wrote.
constexpr size_t kMaxListBytes = 16u << 20;

constexpr uint32_t kErrUpdateLinks = 109;
constexpr UINT kPictureFormat = 3; // a metafile picture

const OLECHAR *ListName() { return OLESTR("OBJECT_LIST_300"); }

} // namespace

CTsyRichEdit::~CTsyRichEdit() {
    hold = 0;
    Shutdown(1);
    DestroyControlWindow();
}

HWND CTsyRichEdit::Create(HWND parent, const RECT *rect, UINT id, DWORD requested, HINSTANCE instance) {
    struct {
        DWORD bits;
        RECT rect;
    } block{requested & kOptionBits, rect ? *rect : RECT{}};
    style = requested & ~kOptionBits;
    optionBits = block.bits;
    const RECT r = block.rect;
    window_ = CreateWindowExA(0, RICHEDIT_CLASSA, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                              HMENU::FromValue(id), instance, &block);
    ownsWindow_ = window_ ? true : false;
    return window_;
}

int32_t CTsyRichEdit::Setup(CTsyFrameWindow *frame, CTsyMenuBase *menu, CTsyTargetFormatSet *formats, HWND window) {
    if (window)
        window_ = window;
    int32_t result = TsyResult(E_FAIL, 6);
    if (window_ && callback_.Setup(window_) >= 0 &&
        SendMessageA(window_, EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(&callback_)) &&
        SendMessageA(window_, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole)) && ole) {
        result = S_OK;
        if (frame) {
            links_ = std::make_unique<CTsyUILinkContainer>(BookTsyControl());
            site_ = std::make_unique<CTsyDocumentSite>(BookTsyControl());
            result = links_->Setup();
            if (result >= 0)
                result = site_->Setup(links_.get());
            callback_.SetFrame(frame, menu);
            formats_ = formats;
            if (result >= 0 && formats)
                result = pasteTarget_.Setup(formats, window_);
        }
    }
    if (result < 0)
        Shutdown(1);
    return result;
}

int32_t CTsyRichEdit::Shutdown(int) {
    if (hold > 0)
        return TsyResult(kTsyBusy, 2);
    UninitializeContainedObject();
    UninitializeLinks();
    if (site_)
        site_->Shutdown(1);
    site_.reset();
    if (links_)
        links_->Shutdown(1);
    links_.reset();
    pasteTarget_.Shutdown(1);
    if (ole) {
        ole->Release();
        ole = nullptr;
    }
    // A window the wrapper does not own outlives it: it keeps no callback.
    if (window_ && IsWindow(window_))
        SendMessageA(window_, EM_SETOLECALLBACK, 0, 0);
    formats_ = nullptr;
    return callback_.Shutdown(1);
}

void CTsyRichEdit::DestroyControlWindow() {
    if (ownsWindow_ && window_ && IsWindow(window_))
        DestroyWindow(window_);
    if (ownsWindow_)
        window_ = HWND();
    ownsWindow_ = false;
}

void CTsyRichEdit::Move(const RECT *rect) {
    if (!window_ || !rect)
        return;
    SetWindowPos(window_, HWND(), rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r{};
    GetClientRect(window_, &r);
    int mx = kMargin, my = kMargin;
    while (mx > r.right - kMarginFloor && mx > 0)
        mx--;
    while (my > r.bottom - kMarginFloor && my > 0)
        my--;
    if (mx > 1 || my > 1) {
        r.left += (mx / 4) * 3;
        r.right -= mx / 4;
        r.top += (my / 4) * 3;
        r.bottom -= my / 4;
    }
    SendMessageA(window_, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
}

size_t CTsyRichEdit::ObjectCount() const {
    const LONG live = ole ? ole->GetObjectCount() : 0;
    return static_cast<size_t>(live > 0 ? live : 0) + stored_.objects.size();
}

BOOL CTsyRichEdit::CanUndo() {
    if (ObjectCount() > 0 || !window_)
        return FALSE;
    return SendMessageA(window_, EM_CANUNDO, 0, 0) != 0;
}

void CTsyRichEdit::SetWordWrap(int on) {
    if (on == wordWrap)
        return;
    wordWrap = on;
    if (window_)
        SendMessageA(window_, EM_SETTARGETDEVICE, 0, on ? 0 : 1);
}

CTsyControl *BookTsyControl() {
    // Outside a book instance (a caller's temporary control) the store's
    // object, its support started for it.
    CTsyControl *control = Tessaly_Control();
    return control ? control : RsGetTsyControl(g.hInstance);
}

int32_t CTsyRichEdit::SetRootStorage(IStorage *storage) {
    if (!storage)
        return S_OK;
    const int32_t r = callback_.SetRootStorage(storage);
    if (r >= 0) {
        stored_ = richtext::ObjectList{};
        storageChanged_ = false;
    }
    return r < 0 ? r : S_OK;
}

int32_t CTsyRichEdit::LoadStoredObjects() {
    stored_ = richtext::ObjectList{};
    if (!callback_.IsOutside())
        return S_OK;
    CTsyStream stream(BookTsyControl());
    int32_t r = stream.Open(callback_.Root(), ListName(), kStreamMode);
    if (r == STG_E_FILENOTFOUND)
        return S_OK;
    std::vector<uint8_t> bytes;
    if (r >= 0)
        r = stream.ReadAll(&bytes, kMaxListBytes);
    if (r < 0)
        return r;
    const HRESULT hr = richtext::DecodeObjectList(bytes.data(), bytes.size(), &stored_);
    callback_.running = stored_.running;
    return SUCCEEDED(hr) ? S_OK : TsyResult(hr, 2);
}

int32_t CTsyRichEdit::SaveStoredObjects() {
    if (!callback_.IsOutside())
        return S_OK;
    // The control's own objects (none here) would come first, each with the
    // storage it was given; the kept entries follow as they were read.
    stored_.running = callback_.running;
    const std::vector<uint8_t> bytes = richtext::EncodeObjectList(stored_);
    CTsyStream stream(BookTsyControl());
    int32_t r = stream.Create(callback_.Root(), ListName(), STGM_CREATE | kStreamMode);
    if (r >= 0)
        r = stream.Write(bytes.data(), bytes.size());
    if (r >= 0)
        r = stream.Commit();
    stream.Shutdown(1);
    if (r < 0)
        callback_.Root()->Discard(ListName());
    else
        storageChanged_ = true;
    return r < 0 ? r : S_OK;
}

void RTF_ReleaseObjectInterfaces(REOBJECT *o) {
    if (o->poleobj)
        o->poleobj->Release();
    if (o->pstg)
        o->pstg->Release();
    if (o->polesite)
        reinterpret_cast<IUnknown *>(o->polesite)->Release();
    o->poleobj = nullptr;
    o->pstg = nullptr;
    o->polesite = nullptr;
}

// ---- objects being made ----

int32_t CTsyRichEdit::InitializeContainedObject(const OLECHAR *name) {
    OLECHAR made[16] = {};
    if (!name) {
        char text[16];
        std::snprintf(text, sizeof text, "Obj#%lx", static_cast<unsigned long>(++callback_.running));
        for (size_t i = 0; text[i] && i + 1 < sizeof made / sizeof made[0]; i++)
            made[i] = static_cast<OLECHAR>(text[i]);
        name = made;
    }
    UninitializeContainedObject();
    contained_ = std::make_unique<CTsyContainedObject>(BookTsyControl());
    const int32_t r = contained_->Setup(site_.get(), callback_.Root(), name);
    if (r < 0)
        UninitializeContainedObject();
    return r;
}

void CTsyRichEdit::UninitializeContainedObject() {
    if (!contained_)
        return;
    contained_->Shutdown(1);
    contained_.reset();
}

int32_t CTsyRichEdit::TransferContainedObject(DWORD, int) {
    // The control takes an object only with its OLE object, which only an
    // object server could have made.
    if (!contained_ || !contained_->OleObject())
        return TsyResult(E_NOINTERFACE, 2);
    return TsyResult(E_NOTIMPL, 2);
}

// ---- links ----

int32_t CTsyRichEdit::InitializeLinks(unsigned *count, int, int) {
    if (count)
        *count = 0;
    const LONG n = ole ? ole->GetObjectCount() : 0;
    int32_t result = S_OK;
    for (LONG i = 0; i < n; i++) {
        REOBJECT o{};
        o.cbStruct = sizeof o;
        const HRESULT hr = ole->GetObject(i, &o, REO_GETOBJ_ALL_INTERFACES);
        if (FAILED(hr) && result >= 0)
            result = TsyResult(hr, 2);
        if (SUCCEEDED(hr) && (o.dwFlags & REO_LINK) && result >= 0) {
            // One link object per linked object, listed in the container.
            auto *link = new CTsyRichEditUIOleLink(BookTsyControl(), this, o);
            int32_t r = links_ ? link->Setup(links_.get()) : TsyResult(E_UNEXPECTED, 2);
            if (r >= 0)
                r = links_->AddLink(link);
            if (r < 0) {
                link->Shutdown(1);
                delete link;
                result = r;
            } else if (count) {
                ++*count;
            }
        }
        RTF_ReleaseObjectInterfaces(&o);
    }
    return result;
}

void CTsyRichEdit::UninitializeLinks() {
    if (!links_)
        return;
    while (CTsyBase *link = links_->TakeLink()) {
        link->Shutdown(1);
        delete link;
    }
}

int32_t CTsyRichEdit::UpdateObjects(HWND owner, const char *caption) {
    unsigned count = 0;
    if (InitializeLinks(&count, 1, 0) < 0) {
        UninitializeLinks();
        PlReportError(rtferr::kGatherLinks);
        return TsyResult(E_FAIL, 2);
    }
    HWND focus = GetFocus();
    int32_t result = S_OK;
    if (count && links_ && links_->UpdateLinks(owner, caption, count) < 0) {
        PlReportError(kErrUpdateLinks);
        result = TsyResult(E_FAIL, 2);
    }
    UninitializeLinks();
    if (focus && IsWindow(focus) && GetFocus() != focus)
        SetFocus(focus);
    return result;
}

// ---- the paste target ----

int CTsyRichEditPasteTarget::ObjectPasted(const TsyFormat &format, int link, int asIcon) {
    HWND control = owner_->Window();
    const UINT f = format.format;
    if (f == CF_TEXT || f == RegisterClipboardFormatA(CF_RTF) || f == kPictureFormat || f == CF_BITMAP)
        return SendMessageA(control, EM_PASTESPECIAL, f, 0) ? 1 : 0;
    // Anything else becomes an object, named first; no object server
    // exists here to make it, so nothing stays behind.
    if (CRTFList *node = FindRTFNode(control))
        RTF_SetHostNames(BookGetBookWindow(control), node->object, owner_);
    if (owner_->InitializeContainedObject(nullptr) < 0)
        return 0;
    CTsyContainedObject *made = owner_->ContainedObject();
    constexpr DWORD kIconAspect = 4;
    if (made->CreateFromData(nullptr, link ? 1 : 2, f, asIcon) < 0 ||
        owner_->TransferContainedObject(asIcon ? kIconAspect : format.aspect, 0) < 0) {
        owner_->UninitializeContainedObject();
        return 0;
    }
    return 1;
}
