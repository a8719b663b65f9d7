// ZVTSYO14 (see include/zvtsyo14/tessaly.h): the framework's objects.
// Storages and streams work on the platform's compound files; the
// window-level objects keep what they are given and activate nothing, as
// no object server exists here.
#include "zvtsyo14/tessaly.h"

#include <algorithm>

#include "platform/user/clipboard.h"

namespace {

constexpr uint32_t kDetail = 2;

} // namespace

CTsyBase::~CTsyBase() = default;

int32_t CTsyBase::Setup() {
    if (control_ && control_->Ended())
        return TsyResult(E_UNEXPECTED, kDetail);
    setUp_ = true;
    return S_OK;
}

int32_t CTsyBase::Shutdown(int force) {
    if (IsBusy() || (!force && !MayShutDownNow()))
        return TsyResult(kTsyBusy, kDetail);
    setUp_ = false;
    return S_OK;
}

// ---- storages ----

CTsyStorage::~CTsyStorage() { CTsyStorage::Shutdown(1); }

int32_t CTsyStorage::Setup(IStorage *storage, bool outside) {
    if (!storage)
        return TsyResult(E_POINTER, kDetail);
    storage_ = storage;
    outside_ = outside;
    return CTsyBase::Setup();
}

int32_t CTsyStorage::Shutdown(int force) {
    const int32_t r = CTsyBase::Shutdown(force);
    if (r < 0)
        return r;
    // An outside storage belongs to whoever gave it.
    if (storage_ && !outside_)
        storage_->Release();
    storage_ = nullptr;
    return r;
}

int32_t CTsyStorage::Discard(const OLECHAR *name) {
    if (!storage_)
        return TsyResult(E_UNEXPECTED, kDetail);
    const HRESULT hr = storage_->DestroyElement(name);
    return hr == STG_E_FILENOTFOUND || SUCCEEDED(hr) ? S_OK : TsyResult(hr, kDetail);
}

// ---- streams ----

CTsyStream::~CTsyStream() { CTsyStream::Shutdown(1); }

int32_t CTsyStream::Open(CTsyStorage *storage, const OLECHAR *name, DWORD mode) {
    if (!storage || !storage->Get())
        return TsyResult(E_UNEXPECTED, kDetail);
    const HRESULT hr = storage->Get()->OpenStream(name, nullptr, mode, 0, &stream_);
    if (hr == STG_E_FILENOTFOUND)
        return STG_E_FILENOTFOUND; // a missing stream is an answer, not a fault
    return FAILED(hr) ? TsyResult(hr, kDetail) : CTsyBase::Setup();
}

int32_t CTsyStream::Create(CTsyStorage *storage, const OLECHAR *name, DWORD mode) {
    if (!storage || !storage->Get())
        return TsyResult(E_UNEXPECTED, kDetail);
    const HRESULT hr = storage->Get()->CreateStream(name, mode, 0, 0, &stream_);
    return FAILED(hr) ? TsyResult(hr, kDetail) : CTsyBase::Setup();
}

int32_t CTsyStream::ReadAll(std::vector<uint8_t> *bytes, size_t limit) {
    bytes->clear();
    if (!stream_)
        return TsyResult(E_UNEXPECTED, kDetail);
    Busy busy(this);
    STATSTG stat{};
    HRESULT hr = stream_->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr))
        return TsyResult(hr, kDetail);
    if (stat.cbSize.QuadPart > limit)
        return TsyResult(STG_E_READFAULT, kDetail);
    bytes->resize(static_cast<size_t>(stat.cbSize.QuadPart));
    ULONG got = 0;
    hr = bytes->empty() ? S_OK : stream_->Read(bytes->data(), static_cast<ULONG>(bytes->size()), &got);
    if (FAILED(hr))
        return TsyResult(hr, kDetail);
    bytes->resize(got);
    return S_OK;
}

int32_t CTsyStream::Write(const void *data, size_t size) {
    if (!stream_)
        return TsyResult(E_UNEXPECTED, kDetail);
    Busy busy(this);
    ULONG wrote = 0;
    const HRESULT hr = stream_->Write(data, static_cast<ULONG>(size), &wrote);
    if (FAILED(hr))
        return TsyResult(hr, kDetail);
    return wrote == size ? S_OK : TsyResult(STG_E_WRITEFAULT, kDetail);
}

int32_t CTsyStream::Commit() {
    if (!stream_)
        return TsyResult(E_UNEXPECTED, kDetail);
    const HRESULT hr = stream_->Commit(0);
    return FAILED(hr) ? TsyResult(hr, kDetail) : S_OK;
}

int32_t CTsyStream::Shutdown(int force) {
    const int32_t r = CTsyBase::Shutdown(force);
    if (r < 0)
        return r;
    if (stream_)
        stream_->Release();
    stream_ = nullptr;
    return r;
}

// ---- format sets ----

int32_t CTsyTargetFormatSet::Add(const TsyPasteEntry &entry) {
    if (!entry.format)
        return TsyResult(E_INVALIDARG, kDetail);
    entries_.push_back(entry);
    return S_OK;
}

int32_t CTsyTargetFormatSet::AddLinkFormat(UINT format) {
    if (!format)
        return TsyResult(E_INVALIDARG, kDetail);
    links_.push_back(format);
    return S_OK;
}

const TsyPasteEntry *CTsyTargetFormatSet::Find(UINT format) const {
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [format](const TsyPasteEntry &e) { return e.format == format; });
    return it == entries_.end() ? nullptr : &*it;
}

// ---- window-level objects ----

int32_t CTsySpaceBase::GetBorder(RECT *border) {
    if (border)
        *border = RECT{};
    return S_OK;
}

int32_t CTsySpaceBase::RequestBorderSpace(const RECT *) { return S_OK; }

int32_t CTsySpaceBase::Resize(int) { return IsSetUp() ? S_OK : TsyResult(E_UNEXPECTED, kDetail); }

int32_t CTsyContAccel::SetAccelerators(HACCEL table, int count) {
    if (!table || count <= 0)
        return TsyResult(E_INVALIDARG, kDetail);
    table_ = table;
    count_ = count;
    return S_OK;
}

int32_t CTsyFrameWindow::Setup(CTsyMenuBase *menu, CTsySpaceBase *space, CTsyContAccel *accel) {
    if (!menu || !space)
        return TsyResult(E_INVALIDARG, kDetail);
    menu_ = menu;
    space_ = space;
    accel_ = accel;
    return CTsyBase::Setup();
}

// ---- paste targets ----

int32_t CTsyPasteTarget::Setup(CTsyTargetFormatSet *formats, HWND window) {
    if (!formats)
        return TsyResult(E_INVALIDARG, kDetail);
    formats_ = formats;
    window_ = window;
    return CTsyBase::Setup();
}

int32_t CTsyPasteTarget::Shutdown(int force) {
    const int32_t r = CTsyBase::Shutdown(force);
    if (r >= 0)
        formats_ = nullptr;
    return r;
}

DWORD CTsyPasteTarget::GetState() const {
    if (!formats_)
        return 0;
    for (const TsyPasteEntry &e : formats_->Entries())
        if (IsClipboardFormatAvailable(e.format))
            return kTsyPastePlain | kTsyPasteSpecial;
    for (UINT link : formats_->LinkFormats())
        if (IsClipboardFormatAvailable(link))
            return kTsyPasteSpecial;
    return 0;
}

int32_t CTsyPasteTarget::PasteSpecial(HWND) {
    if (!formats_)
        return TsyResult(E_UNEXPECTED, kDetail);
    Busy busy(this);
    for (const TsyPasteEntry &e : formats_->Entries()) {
        if (!IsClipboardFormatAvailable(e.format))
            continue;
        TsyFormat f;
        f.format = e.format;
        f.aspect = e.aspect;
        f.index = e.index;
        f.medium = e.medium;
        return ObjectPasted(f, 0, 0) ? S_OK : TsyResult(E_FAIL, kDetail);
    }
    return S_FALSE;
}

int32_t CTsyPasteTarget::PasteLink(HWND) { return TsyResult(E_NOTIMPL, kDetail); }

// ---- links and the document site ----

int32_t CTsyUILinkContainer::AddLink(CTsyBase *link) {
    if (!link)
        return TsyResult(E_INVALIDARG, kDetail);
    links_.push_back(link);
    return S_OK;
}

CTsyBase *CTsyUILinkContainer::TakeLink() {
    if (links_.empty())
        return nullptr;
    CTsyBase *first = links_.front();
    links_.erase(links_.begin());
    return first;
}

int32_t CTsyUILinkContainer::UpdateLinks(HWND, const char *, unsigned count) {
    return count ? TsyResult(E_NOTIMPL, kDetail) : S_OK;
}

int32_t CTsyDocumentSite::Setup(CTsyUILinkContainer *links) {
    if (!links)
        return TsyResult(E_INVALIDARG, kDetail);
    links_ = links;
    return CTsyBase::Setup();
}

int32_t CTsyDocumentSite::Shutdown(int force) {
    const int32_t r = CTsyBase::Shutdown(force);
    if (r >= 0)
        links_ = nullptr;
    return r;
}

int32_t CTsyDocumentSite::RunLinksDialog(HWND owner, const char *caption) {
    if (!links_)
        return TsyResult(E_UNEXPECTED, kDetail);
    return links_->UpdateLinks(owner, caption, static_cast<unsigned>(links_->LinkCount()));
}

// ---- contained objects ----

int32_t CTsyContainedObject::Setup(CTsyDocumentSite *site, CTsyStorage *root, const OLECHAR *name) {
    if (!site || !root || !root->Get() || !name || !*name)
        return TsyResult(E_INVALIDARG, kDetail);
    site_ = site;
    root_ = root;
    name_.assign(name);
    return CTsyBase::Setup();
}

int32_t CTsyContainedObject::CreateFromData(void *, int, UINT, int) {
    return TsyResult(IsSetUp() ? kTsyNoServer : E_UNEXPECTED, kDetail);
}

int32_t CTsyContainedObject::LoadFromStorage() { return TsyResult(IsSetUp() ? kTsyNoServer : E_UNEXPECTED, kDetail); }

// ---- drop targets ----

int32_t CTsyDropTarget::Setup(HWND, void *, CTsyTargetFormatSet *formats) {
    if (!formats)
        return TsyResult(E_INVALIDARG, kDetail);
    formats_ = formats;
    return CTsyBase::Setup();
}

UINT TsyInsertObjectDialog(TsyInsertObjectRequest *request) { return request ? kTsyDialogNoClasses : kTsyDialogCancel; }
