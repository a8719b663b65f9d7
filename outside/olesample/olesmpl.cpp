// The sample object: one class that is its own object, persistence, data,
// view and in-place object, and its class factory.
#include "outside/olesample/olesmpl.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/text.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/registry.h"
#include "platform/user/clipboard.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

const OLECHAR *const kCaptionStream = OLESTR("Caption");
const char kDefaultCaption[] = "Sample";
const char kOpenWindowClass[] = "KstOleSampleOpen";

std::string Narrow(LPCOLESTR s) {
    std::string out;
    if (!s)
        return out;
    int n = WideCharToMultiByte(CP_ACP, 0, s, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return out;
    out.resize(static_cast<size_t>(n));
    WideCharToMultiByte(CP_ACP, 0, s, -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

LPOLESTR WideCopy(const std::string &s) {
    int n = MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, nullptr, 0);
    auto *out = static_cast<LPOLESTR>(CoTaskMemAlloc(static_cast<size_t>(std::max(n, 1)) * sizeof(OLECHAR)));
    if (out && n > 0)
        MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, out, n);
    else if (out)
        out[0] = 0;
    return out;
}

class SampleObject;
// The objects whose edit control or own window is up, found by window.
std::vector<SampleObject *> &LiveObjects() {
    static std::vector<SampleObject *> objects;
    return objects;
}

class SampleObject final : public IOleObject,
                           public IPersistStorage,
                           public IPersistFile,
                           public IDataObject,
                           public IViewObject2,
                           public IOleInPlaceObject,
                           public IOleInPlaceActiveObject {
  public:
    // ---- IUnknown
    HRESULT QueryInterface(REFIID riid, void **ppv) override {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == IID_IOleObject)
            *ppv = static_cast<IOleObject *>(this);
        else if (riid == IID_IPersistStorage || riid == IID_IPersist)
            *ppv = static_cast<IPersistStorage *>(this);
        else if (riid == IID_IPersistFile)
            *ppv = static_cast<IPersistFile *>(this);
        else if (riid == IID_IDataObject)
            *ppv = static_cast<IDataObject *>(this);
        else if (riid == IID_IViewObject || riid == IID_IViewObject2)
            *ppv = static_cast<IViewObject2 *>(this);
        else if (riid == IID_IOleInPlaceObject || riid == IID_IOleWindow)
            *ppv = static_cast<IOleInPlaceObject *>(this);
        else if (riid == IID_IOleInPlaceActiveObject)
            *ppv = static_cast<IOleInPlaceActiveObject *>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

    // ---- IOleObject
    HRESULT SetClientSite(IOleClientSite *site) override {
        if (site)
            site->AddRef();
        if (site_)
            site_->Release();
        site_ = site;
        return S_OK;
    }
    HRESULT GetClientSite(IOleClientSite **out) override {
        if (!out)
            return E_INVALIDARG;
        *out = site_;
        if (site_)
            site_->AddRef();
        return S_OK;
    }
    HRESULT SetHostNames(LPCOLESTR app, LPCOLESTR obj) override {
        containerApp_ = Narrow(app);
        containerObj_ = Narrow(obj);
        return S_OK;
    }
    HRESULT Close(DWORD option) override {
        EndEditing(false);
        CloseOwnWindow(false);
        if (option == OLECLOSE_SAVEIFDIRTY && dirty_ && site_)
            site_->SaveObject();
        for (Sink &s : sinks_)
            if (s.sink)
                s.sink->OnClose();
        return S_OK;
    }
    HRESULT SetMoniker(DWORD, IMoniker *) override { return S_OK; }
    HRESULT GetMoniker(DWORD, DWORD, IMoniker **out) override {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT InitFromData(IDataObject *, BOOL, DWORD) override { return E_NOTIMPL; }
    HRESULT GetClipboardData(DWORD, IDataObject **out) override {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT DoVerb(LONG verb, LPMSG, IOleClientSite *active, LONG, HWND parent, LPCRECT pos) override;
    HRESULT EnumVerbs(IEnumOLEVERB **out) override {
        if (out)
            *out = nullptr;
        return OLE_S_USEREG_VALUE;
    }
    HRESULT Update() override { return S_OK; }
    HRESULT IsUpToDate() override { return S_OK; }
    HRESULT GetUserClassID(CLSID *out) override {
        if (!out)
            return E_INVALIDARG;
        *out = CLSID_KestraneSampleObject;
        return S_OK;
    }
    HRESULT GetUserType(DWORD, LPOLESTR *out) override {
        if (!out)
            return E_INVALIDARG;
        *out = WideCopy(OLESMPL_USER_TYPE);
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT SetExtent(DWORD aspect, SIZEL *size) override {
        if (aspect != DVASPECT_CONTENT || !size)
            return E_FAIL;
        extent_ = *size;
        dirty_ = true;
        return S_OK;
    }
    HRESULT GetExtent(DWORD aspect, SIZEL *size) override {
        if (!size)
            return E_INVALIDARG;
        if (aspect != DVASPECT_CONTENT)
            return DV_E_DVASPECT;
        *size = extent_;
        return S_OK;
    }
    HRESULT Advise(IAdviseSink *sink, DWORD *cookie) override {
        if (!sink || !cookie)
            return E_INVALIDARG;
        sink->AddRef();
        *cookie = nextCookie_++;
        sinks_.push_back({*cookie, sink});
        return S_OK;
    }
    HRESULT Unadvise(DWORD cookie) override {
        for (size_t i = 0; i < sinks_.size(); ++i)
            if (sinks_[i].cookie == cookie) {
                IAdviseSink *sink = sinks_[i].sink;
                sinks_.erase(sinks_.begin() + static_cast<std::ptrdiff_t>(i));
                sink->Release();
                return S_OK;
            }
        return OLE_E_NOCONNECTION;
    }
    HRESULT EnumAdvise(IEnumSTATDATA **out) override {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetMiscStatus(DWORD, DWORD *status) override {
        if (!status)
            return E_INVALIDARG;
        *status = 0;
        return S_OK;
    }
    HRESULT SetColorScheme(tagLOGPALETTE *) override { return E_NOTIMPL; }

    // ---- IPersistStorage and IPersistFile
    HRESULT GetClassID(CLSID *out) override {
        if (!out)
            return E_INVALIDARG;
        *out = CLSID_KestraneSampleObject;
        return S_OK;
    }
    HRESULT IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    HRESULT InitNew(IStorage *storage) override {
        if (!storage)
            return E_INVALIDARG;
        caption_ = kDefaultCaption;
        dirty_ = true;
        return S_OK;
    }
    HRESULT Load(IStorage *storage) override;
    HRESULT Save(IStorage *storage, BOOL sameAsLoad) override;
    HRESULT SaveCompleted(IStorage *) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }
    HRESULT Load(LPCOLESTR fileName, DWORD) override;
    HRESULT Save(LPCOLESTR, BOOL) override { return E_NOTIMPL; }
    HRESULT SaveCompleted(LPCOLESTR) override { return S_OK; }
    HRESULT GetCurFile(LPOLESTR *out) override {
        if (out)
            *out = nullptr;
        return E_FAIL;
    }

    // ---- IDataObject
    HRESULT GetData(FORMATETC *format, STGMEDIUM *medium) override;
    HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return DV_E_FORMATETC; }
    HRESULT QueryGetData(FORMATETC *format) override {
        if (!format)
            return E_INVALIDARG;
        if (format->cfFormat == CF_TEXT && (format->tymed & TYMED_HGLOBAL))
            return S_OK;
        if (format->cfFormat == CF_METAFILEPICT && (format->tymed & TYMED_MFPICT))
            return S_OK;
        return DV_E_FORMATETC;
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
    HRESULT DUnadvise(DWORD) override { return OLE_E_NOCONNECTION; }
    HRESULT EnumDAdvise(IEnumSTATDATA **out) override {
        if (out)
            *out = nullptr;
        return OLE_E_ADVISENOTSUPPORTED;
    }

    // ---- IViewObject2
    HRESULT Draw(DWORD aspect, LONG, void *, DVTARGETDEVICE *, HDC, HDC hdc, LPCRECTL bounds, LPCRECTL,
                 ViewObjectContinue, ULONG_PTR) override {
        if (!bounds || !hdc)
            return E_INVALIDARG;
        if (aspect != DVASPECT_CONTENT && aspect != DVASPECT_DOCPRINT)
            return DV_E_DVASPECT;
        DrawInto(hdc, RECT{bounds->left, bounds->top, bounds->right, bounds->bottom});
        return S_OK;
    }
    HRESULT GetColorSet(DWORD, LONG, void *, DVTARGETDEVICE *, HDC, tagLOGPALETTE **out) override {
        if (out)
            *out = nullptr;
        return S_FALSE;
    }
    HRESULT Freeze(DWORD, LONG, void *, DWORD *) override { return E_NOTIMPL; }
    HRESULT Unfreeze(DWORD) override { return E_NOTIMPL; }
    HRESULT SetAdvise(DWORD aspects, DWORD, IAdviseSink *sink) override {
        if (sink)
            sink->AddRef();
        if (viewSink_)
            viewSink_->Release();
        viewSink_ = sink;
        viewAspects_ = aspects;
        return S_OK;
    }
    HRESULT GetAdvise(DWORD *aspects, DWORD *advf, IAdviseSink **sink) override {
        if (aspects)
            *aspects = viewAspects_;
        if (advf)
            *advf = 0;
        if (sink) {
            *sink = viewSink_;
            if (viewSink_)
                viewSink_->AddRef();
        }
        return S_OK;
    }
    HRESULT GetExtent(DWORD aspect, LONG, DVTARGETDEVICE *, LPSIZEL size) override {
        return static_cast<IOleObject *>(this)->GetExtent(aspect, size);
    }

    // ---- IOleWindow, IOleInPlaceObject, IOleInPlaceActiveObject
    HRESULT GetWindow(HWND *out) override {
        if (!out)
            return E_INVALIDARG;
        *out = edit_;
        return edit_ ? S_OK : E_FAIL;
    }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT InPlaceDeactivate() override {
        EndEditing(false);
        return S_OK;
    }
    HRESULT UIDeactivate() override {
        if (edit_ && uiActive_) {
            uiActive_ = false;
            if (inPlaceSite_)
                inPlaceSite_->OnUIDeactivate(FALSE);
        }
        return S_OK;
    }
    HRESULT SetObjectRects(LPCRECT pos, LPCRECT) override {
        if (!pos)
            return E_INVALIDARG;
        if (edit_)
            MoveWindow(edit_, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
        return S_OK;
    }
    HRESULT ReactivateAndUndo() override { return INPLACE_E_NOTUNDOABLE; }
    HRESULT TranslateAccelerator(LPMSG) override { return S_FALSE; }
    HRESULT OnFrameWindowActivate(BOOL) override { return S_OK; }
    HRESULT OnDocWindowActivate(BOOL) override { return S_OK; }
    HRESULT ResizeBorder(LPCRECT, IUnknown *, BOOL) override { return S_OK; }
    HRESULT EnableModeless(BOOL) override { return S_OK; }

    // The edit control's and own window's messages come here.
    static LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK OpenWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  private:
    ~SampleObject() {
        EndEditing(false);
        CloseOwnWindow(false);
        for (Sink &s : sinks_)
            s.sink->Release();
        if (viewSink_)
            viewSink_->Release();
        if (site_)
            site_->Release();
    }

    struct Sink {
        DWORD cookie;
        IAdviseSink *sink;
    };

    void DrawInto(HDC hdc, const RECT &r) const {
        HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(WHITE_BRUSH));
        HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
        Rectangle(hdc, r.left, r.top, r.right, r.bottom);
        SelectObject(hdc, oldPen);
        SelectObject(hdc, oldBrush);
        RECT text = r;
        int oldMode = SetBkMode(hdc, TRANSPARENT);
        DrawTextA(hdc, caption_.c_str(), static_cast<INT>(caption_.size()), &text,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SetBkMode(hdc, oldMode);
    }

    // The caption changed: containers redraw and keep the new state.
    void Changed(const std::string &caption) {
        if (caption == caption_)
            return;
        caption_ = caption.substr(0, kSampleCaptionMax);
        dirty_ = true;
        if (viewSink_)
            viewSink_->OnViewChange(DVASPECT_CONTENT, -1);
        for (Sink &s : sinks_)
            s.sink->OnDataChange(nullptr, nullptr);
        if (site_)
            site_->SaveObject();
    }

    HRESULT BeginEditing(IOleClientSite *active, HWND parent, LPCRECT pos);
    // Takes the edit control's text when keep is set, then leaves the
    // in-place state, telling the site.
    void EndEditing(bool keep);
    HRESULT OpenOwnWindow();
    void CloseOwnWindow(bool keep);

    std::string WindowText(HWND hwnd) const {
        char buffer[kSampleCaptionMax + 1];
        int n = GetWindowTextA(hwnd, buffer, sizeof buffer);
        return std::string(buffer, static_cast<size_t>(std::max(n, 0)));
    }

    ULONG refs_ = 1;
    IOleClientSite *site_ = nullptr;
    IOleInPlaceSite *inPlaceSite_ = nullptr;
    IAdviseSink *viewSink_ = nullptr;
    DWORD viewAspects_ = 0;
    std::vector<Sink> sinks_;
    DWORD nextCookie_ = 1;
    std::string caption_ = kDefaultCaption;
    std::string containerApp_, containerObj_;
    SIZEL extent_ = {kSampleDefaultCx, kSampleDefaultCy};
    bool dirty_ = false;
    HWND edit_{};
    WNDPROC editDefault_ = nullptr;
    bool uiActive_ = false;
    HWND own_{};
    HWND ownEdit_{};

    friend SampleObject *FindByWindow(HWND hwnd);
};

SampleObject *FindByWindow(HWND hwnd) {
    for (SampleObject *o : LiveObjects())
        if ((o->edit_ && o->edit_ == hwnd) || (o->own_ && o->own_ == hwnd) || (o->ownEdit_ && o->ownEdit_ == hwnd))
            return o;
    return nullptr;
}

HRESULT SampleObject::Load(IStorage *storage) {
    if (!storage)
        return E_INVALIDARG;
    IStream *stream = nullptr;
    HRESULT hr = storage->OpenStream(kCaptionStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
    if (FAILED(hr))
        return hr;
    BYTE head[4];
    ULONG got = 0;
    hr = stream->Read(head, 4, &got);
    std::string text;
    if (SUCCEEDED(hr) && got == 4) {
        uint32_t length = static_cast<uint32_t>(head[0]) | static_cast<uint32_t>(head[1]) << 8 |
                          static_cast<uint32_t>(head[2]) << 16 | static_cast<uint32_t>(head[3]) << 24;
        if (length > kSampleCaptionMax) {
            hr = STG_E_DOCFILECORRUPT;
        } else {
            text.resize(length);
            hr = length ? stream->Read(text.data(), length, &got) : S_OK;
            if (SUCCEEDED(hr) && length && got != length)
                hr = STG_E_READFAULT;
        }
    } else if (SUCCEEDED(hr)) {
        hr = STG_E_READFAULT;
    }
    stream->Release();
    if (FAILED(hr))
        return hr;
    caption_ = text;
    dirty_ = false;
    return S_OK;
}

HRESULT SampleObject::Save(IStorage *storage, BOOL) {
    if (!storage)
        return E_INVALIDARG;
    IStream *stream = nullptr;
    HRESULT hr =
        storage->CreateStream(kCaptionStream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
    if (FAILED(hr))
        return hr;
    auto length = static_cast<uint32_t>(caption_.size());
    BYTE head[4] = {static_cast<BYTE>(length), static_cast<BYTE>(length >> 8), static_cast<BYTE>(length >> 16),
                    static_cast<BYTE>(length >> 24)};
    ULONG put = 0;
    hr = stream->Write(head, 4, &put);
    if (SUCCEEDED(hr) && length)
        hr = stream->Write(caption_.data(), length, &put);
    stream->Release();
    if (SUCCEEDED(hr))
        dirty_ = false;
    return hr;
}

HRESULT SampleObject::Load(LPCOLESTR fileName, DWORD) {
    std::string path = Narrow(fileName);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, HANDLE{});
    if (file == INVALID_HANDLE_VALUE)
        return STG_E_FILENOTFOUND;
    char buffer[kSampleCaptionMax];
    DWORD got = 0;
    BOOL ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr);
    CloseHandle(file);
    if (!ok)
        return STG_E_READFAULT;
    std::string text(buffer, got);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    caption_ = text;
    dirty_ = true;
    return S_OK;
}

HRESULT SampleObject::GetData(FORMATETC *format, STGMEDIUM *medium) {
    if (!format || !medium)
        return E_INVALIDARG;
    medium->pUnkForRelease = nullptr;
    if (format->cfFormat == CF_TEXT && (format->tymed & TYMED_HGLOBAL)) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, caption_.size() + 1);
        if (!block)
            return E_OUTOFMEMORY;
        auto *bytes = static_cast<char *>(GlobalLock(block));
        std::memcpy(bytes, caption_.c_str(), caption_.size() + 1);
        GlobalUnlock(block);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        return S_OK;
    }
    if (format->cfFormat == CF_METAFILEPICT && (format->tymed & TYMED_MFPICT)) {
        HDC meta = CreateMetaFileA(nullptr);
        if (!meta)
            return E_OUTOFMEMORY;
        SetWindowOrgEx(meta, 0, 0, nullptr);
        SetWindowExtEx(meta, extent_.cx, extent_.cy, nullptr);
        DrawInto(meta, RECT{0, 0, extent_.cx, extent_.cy});
        HMETAFILE mf = CloseMetaFile(meta);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
        if (!mf || !block) {
            if (mf)
                DeleteMetaFile(mf);
            if (block)
                GlobalFree(block);
            return E_OUTOFMEMORY;
        }
        auto *pict = static_cast<METAFILEPICT *>(GlobalLock(block));
        pict->mm = MM_ANISOTROPIC;
        pict->xExt = extent_.cx;
        pict->yExt = extent_.cy;
        pict->hMF = mf;
        GlobalUnlock(block);
        medium->tymed = TYMED_MFPICT;
        medium->hGlobal = block;
        return S_OK;
    }
    return DV_E_FORMATETC;
}

HRESULT SampleObject::DoVerb(LONG verb, LPMSG, IOleClientSite *active, LONG, HWND parent, LPCRECT pos) {
    switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_INPLACEACTIVATE:
        if (SUCCEEDED(BeginEditing(active ? active : site_, parent, pos)))
            return S_OK;
        return verb == OLEIVERB_PRIMARY || verb == OLEIVERB_SHOW ? OpenOwnWindow() : E_FAIL;
    case OLEIVERB_OPEN:
    case OLESMPL_VERB_OPEN:
        EndEditing(true);
        return OpenOwnWindow();
    case OLEIVERB_HIDE:
        EndEditing(true);
        CloseOwnWindow(true);
        return S_OK;
    default:
        return verb < 0 ? E_NOTIMPL : OLEOBJ_S_INVALIDVERB;
    }
}

HRESULT SampleObject::BeginEditing(IOleClientSite *active, HWND, LPCRECT) {
    if (edit_)
        return S_OK;
    if (!active)
        return E_FAIL;
    IOleInPlaceSite *site = nullptr;
    if (FAILED(active->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void **>(&site))))
        return E_FAIL;
    HWND window{};
    IOleInPlaceFrame *frame = nullptr;
    IOleInPlaceUIWindow *document = nullptr;
    RECT pos{}, clip{};
    OLEINPLACEFRAMEINFO info{};
    info.cb = sizeof info;
    if (site->CanInPlaceActivate() != S_OK || FAILED(site->GetWindow(&window)) || !window ||
        FAILED(site->OnInPlaceActivate())) {
        site->Release();
        return E_FAIL;
    }
    if (FAILED(site->GetWindowContext(&frame, &document, &pos, &clip, &info))) {
        site->OnInPlaceDeactivate();
        site->Release();
        return E_FAIL;
    }
    edit_ = CreateWindowExA(0, "EDIT", caption_.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, pos.left,
                            pos.top, pos.right - pos.left, pos.bottom - pos.top, window, HMENU{}, HINSTANCE{}, nullptr);
    if (!edit_) {
        if (frame)
            frame->Release();
        if (document)
            document->Release();
        site->OnInPlaceDeactivate();
        site->Release();
        return E_FAIL;
    }
    inPlaceSite_ = site;
    LiveObjects().push_back(this);
    AddRef(); // held while editing, so that the edit control never outlives the object
    editDefault_ =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
    SendMessageA(edit_, EM_SETSEL, 0, -1);
    if (site->OnUIActivate() == S_OK) {
        uiActive_ = true;
        if (frame)
            frame->SetActiveObject(this, nullptr);
        if (document)
            document->SetActiveObject(this, nullptr);
    }
    if (frame)
        frame->Release();
    if (document)
        document->Release();
    SetFocus(edit_);
    return S_OK;
}

void SampleObject::EndEditing(bool keep) {
    if (!edit_)
        return;
    HWND edit = edit_;
    std::string text = WindowText(edit);
    IOleInPlaceSite *site = inPlaceSite_;
    edit_ = HWND{};
    inPlaceSite_ = nullptr;
    LiveObjects().erase(std::remove(LiveObjects().begin(), LiveObjects().end(), this), LiveObjects().end());
    SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editDefault_));
    DestroyWindow(edit);
    if (keep)
        Changed(text);
    if (uiActive_) {
        uiActive_ = false;
        site->OnUIDeactivate(FALSE);
    }
    site->OnInPlaceDeactivate();
    site->Release();
    Release();
}

HRESULT SampleObject::OpenOwnWindow() {
    if (own_) {
        SetFocus(ownEdit_);
        return S_OK;
    }
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = OpenWindowProc;
        wc.hbrBackground = HBRUSH::FromValue(COLOR_WINDOW + 1);
        wc.lpszClassName = kOpenWindowClass;
        registered = RegisterClassA(&wc) != 0;
        if (!registered)
            return E_FAIL;
    }
    std::string title = OLESMPL_USER_TYPE;
    if (!containerObj_.empty())
        title += " in " + containerObj_;
    own_ = CreateWindowExA(0, kOpenWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT,
                           CW_USEDEFAULT, 320, 120, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    if (!own_)
        return E_FAIL;
    ownEdit_ = CreateWindowExA(0, "EDIT", caption_.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 8, 8,
                               290, 24, own_, HMENU{}, HINSTANCE{}, nullptr);
    LiveObjects().push_back(this);
    AddRef();
    if (site_)
        site_->OnShowWindow(TRUE);
    SetFocus(ownEdit_);
    return S_OK;
}

void SampleObject::CloseOwnWindow(bool keep) {
    if (!own_)
        return;
    HWND own = own_;
    std::string text = ownEdit_ ? WindowText(ownEdit_) : caption_;
    own_ = HWND{};
    ownEdit_ = HWND{};
    LiveObjects().erase(std::remove(LiveObjects().begin(), LiveObjects().end(), this), LiveObjects().end());
    DestroyWindow(own);
    if (keep)
        Changed(text);
    if (site_)
        site_->OnShowWindow(FALSE);
    Release();
}

LRESULT CALLBACK SampleObject::EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    SampleObject *object = FindByWindow(hwnd);
    if (!object)
        return DefWindowProcA(hwnd, msg, wp, lp);
    WNDPROC base = object->editDefault_;
    if (msg == WM_KEYDOWN && (wp == VK_RETURN || wp == VK_ESCAPE)) {
        object->EndEditing(wp == VK_RETURN);
        return 0;
    }
    if (msg == WM_CHAR && (wp == '\r' || wp == 0x1B))
        return 0;
    return CallWindowProcA(base, hwnd, msg, wp, lp);
}

LRESULT CALLBACK SampleObject::OpenWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CLOSE) {
        if (SampleObject *object = FindByWindow(hwnd)) {
            object->CloseOwnWindow(true);
            return 0;
        }
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

class SampleFactory final : public IClassFactory {
  public:
    HRESULT QueryInterface(REFIID riid, void **ppv) override {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IClassFactory)
            return E_NOINTERFACE;
        *ppv = static_cast<IClassFactory *>(this);
        return S_OK;
    }
    // One factory for the module's life.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown *outer, REFIID riid, void **ppv) override {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto *object = new SampleObject;
        HRESULT hr = object->QueryInterface(riid, ppv);
        object->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

bool SetClassesValue(const std::string &key, const char *value) {
    return RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value, 0) == ERROR_SUCCESS;
}

} // namespace

KST_API HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void **ppv) {
    static SampleFactory factory;
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    if (rclsid != CLSID_KestraneSampleObject)
        return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(riid, ppv);
}

KST_API HRESULT DllRegisterServer() {
    OLECHAR wide[40];
    StringFromGUID2(CLSID_KestraneSampleObject, wide, 40);
    std::string id = Narrow(wide);
    std::string key = "CLSID\\" + id;
    bool ok = SetClassesValue(key, OLESMPL_USER_TYPE) &&
              SetClassesValue(key + "\\InprocServer32", OLESMPL_MODULE_NAME) &&
              SetClassesValue(key + "\\InProcServer", OLESMPL_MODULE_NAME) &&
              SetClassesValue(key + "\\ProgID", OLESMPL_PROGID) && SetClassesValue(key + "\\Insertable", "") &&
              SetClassesValue(key + "\\MiscStatus", "0") && SetClassesValue(key + "\\Verb\\0", "&Edit,0,2") &&
              SetClassesValue(key + "\\Verb\\1", "&Open,0,2") && SetClassesValue(OLESMPL_PROGID, OLESMPL_USER_TYPE) &&
              SetClassesValue(std::string(OLESMPL_PROGID) + "\\CLSID", id.c_str()) &&
              SetClassesValue(std::string(OLESMPL_PROGID) + "\\Insertable", "") &&
              SetClassesValue(OLESMPL_EXTENSION, OLESMPL_PROGID);
    return ok ? S_OK : E_FAIL;
}
