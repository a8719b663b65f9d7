// Objects that show a kept picture (ole_api.h): static pictures made from
// transfer data, and links to files of in-process classes, whose picture
// is the source's, taken again at each update.
//
// Storage, our own layout (all numbers little-endian):
// - the class: CLSID_StaticMetafile for a static picture, the source's
//   class for a link;
// - "\1Ole": flags (32 bits; bit 0 a link), update option (32), the source
//   file's name (32-bit count of UTF-16 units, then the units) and the
//   source's write time when the picture was taken (64);
// - "\2Picture": the extent in HIMETRIC (two 32-bit numbers), the
//   metafile's size (32) and its bytes (the published metafile format).
// Every length is checked against its stream before anything is allocated.
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"
#include "platform/ole/moniker.h"
#include "platform/ole/ole_api.h"
#include "platform/ole/server_support.h"
#include "platform/user/clipboard.h"

namespace {

constexpr uint32_t kFlagLink = 1;
constexpr uint32_t kPictureMax = 64u << 20; // a kept picture larger than this is refused
constexpr uint32_t kNameMax = 32768;        // UTF-16 units of a source name
const OLECHAR kOleStream[] = {1, 'O', 'l', 'e', 0};
const OLECHAR kPictureStream[] = {2, 'P', 'i', 'c', 't', 'u', 'r', 'e', 0};

void Put32(std::vector<uint8_t> &out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Reads a whole stream (at most max bytes); false when it is missing or
// longer.
bool ReadStream(IStorage *storage, const OLECHAR *name, uint32_t max, std::vector<uint8_t> *out) {
    IStream *stream = nullptr;
    if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)))
        return false;
    STATSTG stat{};
    bool ok = SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart <= max;
    if (ok) {
        out->resize(size_t(stat.cbSize.QuadPart));
        ULONG read = 0;
        ok = out->empty() || (SUCCEEDED(stream->Read(out->data(), ULONG(out->size()), &read)) && read == out->size());
    }
    stream->Release();
    return ok;
}

bool WriteStream(IStorage *storage, const OLECHAR *name, const std::vector<uint8_t> &bytes) {
    IStream *stream = nullptr;
    if (FAILED(storage->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream)))
        return false;
    ULONG written = 0;
    const bool ok = bytes.empty() ||
                    (SUCCEEDED(stream->Write(bytes.data(), ULONG(bytes.size()), &written)) && written == bytes.size());
    stream->Release();
    return ok;
}

// A reader of little-endian fields within a block.
struct Reader {
    const std::vector<uint8_t> &b;
    size_t at = 0;
    bool ok = true;
    uint32_t U32() {
        if (b.size() - at < 4) {
            ok = false;
            return 0;
        }
        const uint32_t v =
            uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
        at += 4;
        return v;
    }
};

std::string Narrow(const std::u16string &wide) {
    std::string s;
    for (char16_t c : wide)
        s.push_back(c < 256 ? char(c) : '?');
    return s;
}

// The file's last write time, 0 when it cannot be read.
uint64_t WriteTime(const std::u16string &file) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(Narrow(file).c_str(), GetFileExInfoStandard, &data))
        return 0;
    return uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
}

LPOLESTR TaskCopy(const std::u16string &text) {
    auto *out = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    if (out) {
        for (size_t i = 0; i < text.size(); ++i)
            out[i] = OLECHAR(text[i]);
        out[text.size()] = 0;
    }
    return out;
}

std::u16string FromOle(LPCOLESTR text) {
    std::u16string s;
    for (; text && *text; ++text)
        s.push_back(char16_t(*text));
    return s;
}

class PictureObject final : public IOleObject,
                            public IViewObject2,
                            public IPersistStorage,
                            public IDataObject,
                            public IOleLink {
  public:
    explicit PictureObject(bool link) : link_(link) {}

    // ---- IUnknown
    HRESULT QueryInterface(REFIID riid, void **ppv) override {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == IID_IOleObject)
            *ppv = static_cast<IOleObject *>(this);
        else if (riid == IID_IViewObject || riid == IID_IViewObject2)
            *ppv = static_cast<IViewObject2 *>(this);
        else if (riid == IID_IPersist || riid == IID_IPersistStorage)
            *ppv = static_cast<IPersistStorage *>(this);
        else if (riid == IID_IDataObject)
            *ppv = static_cast<IDataObject *>(this);
        else if (riid == IID_IOleLink && link_)
            *ppv = static_cast<IOleLink *>(this);
        else
            return E_NOINTERFACE;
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

    // ---- the picture
    // Takes the metafile picture the data object gives; false without one.
    bool TakePicture(IDataObject *data) {
        FORMATETC fe{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
        STGMEDIUM medium{};
        if (FAILED(data->GetData(&fe, &medium)))
            return false;
        bool ok = false;
        if (medium.tymed == TYMED_MFPICT && medium.hGlobal && GlobalSize(medium.hGlobal) >= sizeof(METAFILEPICT)) {
            const auto *pict = static_cast<const METAFILEPICT *>(GlobalLock(medium.hGlobal));
            const UINT size = pict ? GetMetaFileBitsEx(pict->hMF, 0, nullptr) : 0;
            if (size && size <= kPictureMax) {
                std::vector<uint8_t> bits(size);
                if (GetMetaFileBitsEx(pict->hMF, size, bits.data()) == size) {
                    bits_ = std::move(bits);
                    extent_ = SIZEL{pict->xExt, pict->yExt};
                    ok = true;
                }
            }
            if (pict)
                GlobalUnlock(medium.hGlobal);
        }
        ReleaseStgMedium(&medium);
        return ok;
    }
    void SetSource(const std::u16string &file, REFCLSID clsid) {
        source_ = file;
        sourceClass_ = clsid;
    }
    // The source file read by its class (through its IPersistFile) and its
    // picture taken; the write time kept.
    HRESULT UpdateFromSource() {
        if (source_.empty())
            return OLE_E_CANT_BINDTOSOURCE;
        CLSID clsid = sourceClass_;
        if (clsid == GUID_NULL && FAILED(GetClassFile(Ole(source_), &clsid)))
            return OLE_E_CANT_BINDTOSOURCE;
        IPersistFile *file = nullptr;
        HRESULT hr =
            CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistFile, reinterpret_cast<void **>(&file));
        if (FAILED(hr))
            return OLE_E_CANT_BINDTOSOURCE;
        hr = file->Load(Ole(source_), STGM_READ);
        IDataObject *data = nullptr;
        if (SUCCEEDED(hr))
            hr = file->QueryInterface(IID_IDataObject, reinterpret_cast<void **>(&data));
        if (SUCCEEDED(hr))
            hr = TakePicture(data) ? S_OK : OLE_E_CANT_BINDTOSOURCE;
        if (data)
            data->Release();
        if (IOleObject *object = nullptr;
            SUCCEEDED(file->QueryInterface(IID_IOleObject, reinterpret_cast<void **>(&object)))) {
            object->Close(OLECLOSE_NOSAVE);
            object->Release();
        }
        file->Release();
        if (FAILED(hr))
            return OLE_E_CANT_BINDTOSOURCE;
        sourceClass_ = clsid;
        sourceTime_ = WriteTime(source_);
        dirty_ = true;
        if (viewSink_)
            viewSink_->OnViewChange(DVASPECT_CONTENT, -1);
        if (site_)
            site_->SaveObject();
        return S_OK;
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
            return E_POINTER;
        *out = site_;
        if (site_)
            site_->AddRef();
        return S_OK;
    }
    HRESULT SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    HRESULT Close(DWORD) override { return S_OK; }
    HRESULT SetMoniker(DWORD, IMoniker *) override { return E_NOTIMPL; }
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
    // A picture has no verbs; a link's source opens in no program here.
    HRESULT DoVerb(LONG, LPMSG, IOleClientSite *, LONG, HWND, LPCRECT) override {
        return link_ ? OLE_E_CANT_BINDTOSOURCE : OLEOBJ_S_CANNOT_DOVERB_NOW;
    }
    HRESULT EnumVerbs(IEnumOLEVERB **out) override {
        if (out)
            *out = nullptr;
        return OLEOBJ_E_NOVERBS;
    }
    HRESULT Update() override { return link_ ? UpdateFromSource() : S_OK; }
    HRESULT IsUpToDate() override {
        if (!link_)
            return S_OK;
        const uint64_t now = WriteTime(source_);
        return now && now == sourceTime_ ? S_OK : S_FALSE;
    }
    HRESULT GetUserClassID(CLSID *out) override {
        if (!out)
            return E_POINTER;
        *out = link_ ? sourceClass_ : CLSID_StaticMetafile;
        return S_OK;
    }
    HRESULT GetUserType(DWORD form, LPOLESTR *out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (link_ && SUCCEEDED(OleRegGetUserType(sourceClass_, form, out)))
            return S_OK;
        static const char16_t kPicture[] = u"Picture";
        *out = TaskCopy(kPicture);
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT SetExtent(DWORD, SIZEL *) override { return E_FAIL; }
    HRESULT GetExtent(DWORD aspect, SIZEL *out) override {
        if (!out)
            return E_POINTER;
        if (aspect != DVASPECT_CONTENT || bits_.empty())
            return OLE_E_BLANK;
        *out = extent_;
        return S_OK;
    }
    HRESULT Advise(IAdviseSink *sink, DWORD *connection) override {
        if (!advise_ && FAILED(CreateOleAdviseHolder(&advise_)))
            return E_OUTOFMEMORY;
        return advise_->Advise(sink, connection);
    }
    HRESULT Unadvise(DWORD connection) override { return advise_ ? advise_->Unadvise(connection) : OLE_E_NOCONNECTION; }
    HRESULT EnumAdvise(IEnumSTATDATA **out) override {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetMiscStatus(DWORD, DWORD *out) override {
        if (!out)
            return E_POINTER;
        *out = link_ ? 0 : OLEMISC_STATIC;
        return S_OK;
    }
    HRESULT SetColorScheme(tagLOGPALETTE *) override { return E_NOTIMPL; }

    // ---- IViewObject2: the kept metafile played into the bounds.
    HRESULT Draw(DWORD aspect, LONG, void *, DVTARGETDEVICE *, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                 ViewObjectContinue, ULONG_PTR) override {
        if (!dc || !bounds)
            return E_INVALIDARG;
        if (aspect != DVASPECT_CONTENT && aspect != DVASPECT_DOCPRINT)
            return DV_E_DVASPECT;
        if (bits_.empty())
            return OLE_E_BLANK;
        HMETAFILE mf = SetMetaFileBitsEx(UINT(bits_.size()), bits_.data());
        if (!mf)
            return E_FAIL;
        POINT corners[2] = {{bounds->left, bounds->top}, {bounds->right, bounds->bottom}};
        LPtoDP(dc, corners, 2);
        const int saved = SaveDC(dc);
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowOrgEx(dc, 0, 0, nullptr);
        SetWindowExtEx(dc, extent_.cx ? extent_.cx : 1, extent_.cy ? extent_.cy : 1, nullptr);
        SetViewportOrgEx(dc, corners[0].x, corners[0].y, nullptr);
        SetViewportExtEx(dc, corners[1].x - corners[0].x, corners[1].y - corners[0].y, nullptr);
        const BOOL played = PlayMetaFile(dc, mf);
        RestoreDC(dc, saved);
        DeleteMetaFile(mf);
        return played ? S_OK : E_FAIL;
    }
    HRESULT GetColorSet(DWORD, LONG, void *, DVTARGETDEVICE *, HDC, tagLOGPALETTE **out) override {
        if (out)
            *out = nullptr;
        return S_FALSE;
    }
    HRESULT Freeze(DWORD, LONG, void *, DWORD *) override { return E_NOTIMPL; }
    HRESULT Unfreeze(DWORD) override { return E_NOTIMPL; }
    // The one sink told when the picture changes.
    HRESULT SetAdvise(DWORD, DWORD, IAdviseSink *sink) override {
        if (sink)
            sink->AddRef();
        if (viewSink_)
            viewSink_->Release();
        viewSink_ = sink;
        return S_OK;
    }
    HRESULT GetAdvise(DWORD *aspects, DWORD *advf, IAdviseSink **sink) override {
        if (aspects)
            *aspects = DVASPECT_CONTENT;
        if (advf)
            *advf = 0;
        if (sink) {
            *sink = viewSink_;
            if (viewSink_)
                viewSink_->AddRef();
        }
        return S_OK;
    }
    HRESULT GetExtent(DWORD aspect, LONG, DVTARGETDEVICE *, LPSIZEL out) override {
        return GetExtent(aspect, reinterpret_cast<SIZEL *>(out));
    }

    // ---- IPersistStorage
    HRESULT GetClassID(CLSID *out) override {
        if (!out)
            return E_POINTER;
        *out = link_ ? sourceClass_ : CLSID_StaticMetafile;
        return S_OK;
    }
    HRESULT IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    HRESULT InitNew(IStorage *) override { return S_OK; }
    HRESULT Load(IStorage *storage) override {
        if (!storage)
            return E_INVALIDARG;
        std::vector<uint8_t> ole, picture;
        if (!ReadStream(storage, kOleStream, 16 + 2 * kNameMax, &ole))
            return STG_E_READFAULT;
        Reader r{ole};
        const uint32_t flags = r.U32();
        options_ = r.U32();
        const uint32_t count = r.U32();
        if (!r.ok || count > kNameMax || ole.size() - r.at < size_t(count) * 2 + 8)
            return STG_E_READFAULT;
        std::u16string name;
        for (uint32_t i = 0; i < count; ++i, r.at += 2)
            name.push_back(char16_t(ole[r.at] | ole[r.at + 1] << 8));
        const uint64_t low = r.U32(), high = r.U32();
        if (bool(flags & kFlagLink) != link_)
            return STG_E_READFAULT;
        source_ = name;
        sourceTime_ = high << 32 | low;
        ReadClassStg(storage, &sourceClass_);
        if (ReadStream(storage, kPictureStream, kPictureMax + 12, &picture)) {
            Reader p{picture};
            extent_.cx = LONG(p.U32());
            extent_.cy = LONG(p.U32());
            const uint32_t size = p.U32();
            if (!p.ok || picture.size() - p.at != size)
                return STG_E_READFAULT;
            bits_.assign(picture.begin() + long(p.at), picture.end());
        }
        // An automatic link takes its source's picture again when its file
        // changed since.
        if (link_ && options_ == OLEUPDATE_ALWAYS && IsUpToDate() == S_FALSE)
            UpdateFromSource();
        dirty_ = false;
        return S_OK;
    }
    HRESULT Save(IStorage *storage, BOOL) override {
        if (!storage)
            return E_INVALIDARG;
        std::vector<uint8_t> ole, picture;
        Put32(ole, link_ ? kFlagLink : 0);
        Put32(ole, options_);
        Put32(ole, uint32_t(source_.size()));
        for (char16_t c : source_) {
            ole.push_back(uint8_t(c));
            ole.push_back(uint8_t(c >> 8));
        }
        Put32(ole, uint32_t(sourceTime_));
        Put32(ole, uint32_t(sourceTime_ >> 32));
        Put32(picture, uint32_t(extent_.cx));
        Put32(picture, uint32_t(extent_.cy));
        Put32(picture, uint32_t(bits_.size()));
        picture.insert(picture.end(), bits_.begin(), bits_.end());
        if (!WriteStream(storage, kOleStream, ole) || !WriteStream(storage, kPictureStream, picture))
            return STG_E_WRITEFAULT;
        return S_OK;
    }
    HRESULT SaveCompleted(IStorage *) override {
        dirty_ = false;
        return S_OK;
    }
    HRESULT HandsOffStorage() override { return S_OK; }

    // ---- IDataObject: the picture as a metafile picture.
    HRESULT GetData(FORMATETC *fe, STGMEDIUM *medium) override {
        if (!fe || !medium)
            return E_INVALIDARG;
        if (HRESULT hr = QueryGetData(fe); hr != S_OK)
            return hr;
        HMETAFILE mf = SetMetaFileBitsEx(UINT(bits_.size()), bits_.data());
        HGLOBAL block = mf ? GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT)) : HGLOBAL();
        if (!block) {
            if (mf)
                DeleteMetaFile(mf);
            return E_OUTOFMEMORY;
        }
        auto *pict = static_cast<METAFILEPICT *>(GlobalLock(block));
        pict->mm = MM_ANISOTROPIC;
        pict->xExt = extent_.cx;
        pict->yExt = extent_.cy;
        pict->hMF = mf;
        GlobalUnlock(block);
        *medium = STGMEDIUM{};
        medium->tymed = TYMED_MFPICT;
        medium->hGlobal = block;
        return S_OK;
    }
    HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC *fe) override {
        if (!fe)
            return E_INVALIDARG;
        if (fe->cfFormat != CF_METAFILEPICT || bits_.empty())
            return DV_E_FORMATETC;
        return (fe->tymed & TYMED_MFPICT) ? S_OK : DV_E_TYMED;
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

    // ---- IOleLink
    HRESULT SetUpdateOptions(DWORD option) override {
        if (option != OLEUPDATE_ALWAYS && option != OLEUPDATE_ONCALL)
            return E_INVALIDARG;
        options_ = option;
        dirty_ = true;
        return S_OK;
    }
    HRESULT GetUpdateOptions(DWORD *out) override {
        if (!out)
            return E_POINTER;
        *out = options_;
        return S_OK;
    }
    // A file moniker's path becomes the source; null breaks the link (the
    // picture stays).
    HRESULT SetSourceMoniker(IMoniker *moniker, REFCLSID clsid) override {
        if (!moniker) {
            source_.clear();
            sourceClass_ = clsid;
            dirty_ = true;
            return S_OK;
        }
        IBindCtx *bc = nullptr;
        LPOLESTR name = nullptr;
        HRESULT hr = CreateBindCtx(0, &bc);
        if (SUCCEEDED(hr))
            hr = moniker->GetDisplayName(bc, nullptr, &name);
        if (bc)
            bc->Release();
        if (FAILED(hr))
            return hr;
        SetSource(FromOle(name), clsid);
        CoTaskMemFree(name);
        dirty_ = true;
        return S_OK;
    }
    HRESULT GetSourceMoniker(IMoniker **out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return source_.empty() ? MK_E_UNAVAILABLE : CreateFileMoniker(Ole(source_), out);
    }
    HRESULT SetSourceDisplayName(LPCOLESTR name) override {
        if (!name)
            return E_INVALIDARG;
        SetSource(FromOle(name), GUID_NULL);
        dirty_ = true;
        return S_OK;
    }
    HRESULT GetSourceDisplayName(LPOLESTR *out) override {
        if (!out)
            return E_POINTER;
        *out = source_.empty() ? nullptr : TaskCopy(source_);
        return *out ? S_OK : MK_E_UNAVAILABLE;
    }
    HRESULT BindToSource(DWORD, IBindCtx *) override { return UpdateFromSource(); }
    HRESULT BindIfRunning() override { return S_OK; }
    HRESULT GetBoundSource(IUnknown **out) override {
        if (out)
            *out = nullptr;
        return E_FAIL;
    }
    HRESULT UnbindSource() override { return S_OK; }
    HRESULT Update(IBindCtx *) override { return UpdateFromSource(); }

  private:
    ~PictureObject() {
        if (site_)
            site_->Release();
        if (advise_)
            advise_->Release();
        if (viewSink_)
            viewSink_->Release();
    }
    static LPCOLESTR Ole(const std::u16string &s) { return reinterpret_cast<LPCOLESTR>(s.c_str()); }

    ULONG refs_ = 1;
    bool link_;
    bool dirty_ = true;
    IOleClientSite *site_ = nullptr;
    IOleAdviseHolder *advise_ = nullptr;
    IAdviseSink *viewSink_ = nullptr;
    std::vector<uint8_t> bits_;
    SIZEL extent_{};
    std::u16string source_;
    CLSID sourceClass_ = GUID_NULL;
    uint64_t sourceTime_ = 0;
    DWORD options_ = OLEUPDATE_ALWAYS;
};

// The object, its site set and its state written into the storage, handed
// out as riid.
HRESULT Deliver(PictureObject *object, IOleClientSite *site, IStorage *storage, REFIID riid, void **ppv) {
    object->SetClientSite(site);
    HRESULT hr = S_OK;
    if (storage) {
        CLSID clsid = GUID_NULL;
        object->GetClassID(&clsid);
        hr = WriteClassStg(storage, clsid);
        if (SUCCEEDED(hr))
            hr = object->Save(storage, TRUE);
        if (SUCCEEDED(hr))
            object->SaveCompleted(nullptr);
    }
    if (SUCCEEDED(hr))
        hr = object->QueryInterface(riid, ppv);
    if (FAILED(hr))
        object->SetClientSite(nullptr);
    object->Release();
    return hr;
}

} // namespace

KST_API HRESULT OleCreateStaticFromData(IDataObject *pSrcDataObj, REFIID riid, DWORD, FORMATETC *,
                                        IOleClientSite *pClientSite, IStorage *pStg, void **ppvObj) {
    if (!ppvObj)
        return E_INVALIDARG;
    *ppvObj = nullptr;
    if (!pSrcDataObj || !pStg)
        return E_INVALIDARG;
    auto *object = new PictureObject(false);
    if (!object->TakePicture(pSrcDataObj)) {
        object->Release();
        return DV_E_FORMATETC;
    }
    return Deliver(object, pClientSite, pStg, riid, ppvObj);
}

KST_API HRESULT OleCreateLinkToFile(LPCOLESTR lpszFileName, REFIID riid, DWORD, FORMATETC *,
                                    IOleClientSite *pClientSite, IStorage *pStg, void **ppvObj) {
    if (!ppvObj)
        return E_INVALIDARG;
    *ppvObj = nullptr;
    if (!lpszFileName || !*lpszFileName || !pStg)
        return E_INVALIDARG;
    CLSID clsid = GUID_NULL;
    if (FAILED(GetClassFile(lpszFileName, &clsid)))
        return MK_E_INVALIDEXTENSION;
    auto *object = new PictureObject(true);
    object->SetSource(FromOle(lpszFileName), clsid);
    if (HRESULT hr = object->UpdateFromSource(); FAILED(hr)) {
        object->Release();
        return hr;
    }
    return Deliver(object, pClientSite, pStg, riid, ppvObj);
}

bool KstOleIsPictureStorage(IStorage *storage, REFCLSID clsid, bool *link) {
    if (clsid == CLSID_StaticMetafile) {
        *link = false;
        return true;
    }
    std::vector<uint8_t> ole;
    if (!ReadStream(storage, kOleStream, 16 + 2 * kNameMax, &ole))
        return false;
    Reader r{ole};
    *link = (r.U32() & kFlagLink) != 0;
    return r.ok && *link;
}

HRESULT KstOleLoadPicture(IStorage *storage, bool link, IOleClientSite *site, REFIID riid, void **ppv) {
    auto *object = new PictureObject(link);
    object->SetClientSite(site);
    HRESULT hr = object->Load(storage);
    if (SUCCEEDED(hr))
        hr = object->QueryInterface(riid, ppv);
    if (FAILED(hr))
        object->SetClientSite(nullptr);
    object->Release();
    return hr;
}
