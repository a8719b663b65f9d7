// The data interface and the storage and file persistence of a served
// object (ole_server_private.h).
#include <cstring>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/ole/ole_document.h"
#include "kestrane/ole/ole_server_kinds.h"
#include "kestrane/ole/ole_server_private.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kestrane/winmgr/docopen.h"
#include "platform/base/atom.h"
#include "platform/base/codepage.h"
#include "platform/kernel/memory.h"
#include "platform/ole/ole_api.h"
#include "platform/user/clipboard.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr char kAbortedStream[] = "ABORTED";
constexpr char kQueryAtom[] = "Cellix Query";
constexpr DWORD kExclusiveWrite = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kExclusiveRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
// The join's first table's flag of an embedding made through the
// spreadsheet product's shortcut, and the join's mark of its query.
constexpr uint8_t kShortcutTableFlag = 0x04;
constexpr uint8_t kQueryEmbeddingFlag = 0x10;
constexpr size_t kPathRoom = 260;
// The main window's property of a cancelled start: the first entry of the
// settings' property atoms.
constexpr int kCancelPropertyEntry = 0;

std::u16string DataWide(const char *s) { return std::u16string(s, s + std::strlen(s)); }
const OLECHAR *DataW(const std::u16string &s) { return reinterpret_cast<const OLECHAR *>(s.c_str()); }

struct FormatRow {
    UINT format;
    DWORD media;
};

// The formats the data interface answers, in order.
void FormatTable(FormatRow rows[6]) {
    const OleServerFormats &f = ServerFormats();
    rows[0] = {f.native, TYMED_HGLOBAL};
    rows[1] = {f.embedSource, TYMED_ISTORAGE};
    rows[2] = {f.objectDescriptor, TYMED_HGLOBAL};
    rows[3] = {CF_METAFILEPICT, TYMED_MFPICT};
    rows[4] = {CF_TEXT, TYMED_HGLOBAL};
    rows[5] = {f.importData, TYMED_HGLOBAL};
}

AJoin *ServedJoin(AOleServerObject *server) {
    AOleDocument *document = GetServerDocument(server->Owner());
    return document ? document->Join() : nullptr;
}

// The rendering flag, set for the life of the object.
class Rendering {
  public:
    explicit Rendering(AOleServerObject *server) : server_(server) { server_->flags |= kServerRendering; }
    ~Rendering() { server_->flags &= uint16_t(~kServerRendering); }

  private:
    AOleServerObject *server_;
};

} // namespace

// ---- IDataObject -------------------------------------------------------------------

HRESULT AOleDataObjectImpl::QueryGetData(FORMATETC *format) {
    if (!server->Usable())
        return S_FALSE;
    if (!format)
        return E_INVALIDARG;
    if (!(format->dwAspect & DVASPECT_CONTENT))
        return S_FALSE;
    FormatRow rows[6];
    FormatTable(rows);
    for (const FormatRow &row : rows)
        if (row.format && format->cfFormat == row.format && (format->tymed & row.media))
            return S_OK;
    return S_FALSE;
}

HRESULT AOleDataObjectImpl::GetData(FORMATETC *format, STGMEDIUM *medium) {
    if (!server->Usable())
        return DV_E_FORMATETC;
    if (!format || !medium)
        return E_INVALIDARG;
    const OleServerFormats &f = ServerFormats();
    if (format->cfFormat == f.groupwareNote || format->cfFormat == f.groupwareAction) {
        if (format->tymed != TYMED_HGLOBAL)
            return DV_E_FORMATETC;
        AJoin *join = ServedJoin(server);
        if (!server->documentInfo || !join)
            return E_UNEXPECTED;
        const GroupwareServerHooks &g = GroupwareServer();
        HGLOBAL block{};
        if (format->cfFormat == f.groupwareNote) {
            if (!g.writeDocumentInfoStream)
                return E_UNEXPECTED;
            block = g.writeDocumentInfoStream(join, 1);
        } else {
            if (!g.makeDocumentActionBlock)
                return E_UNEXPECTED;
            block = g.makeDocumentActionBlock(join);
        }
        if (!block)
            return E_OUTOFMEMORY;
        *medium = STGMEDIUM{};
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        return S_OK;
    }
    if (HRESULT hr = QueryGetData(format); hr != S_OK)
        return hr;
    Rendering rendering(server);
    ServerContext context(server, true);
    bool rendered = false;
    const UINT cf = format->cfFormat;
    const HWND window = AppState().currentViewWindow;
    if (Doc() && AppState().currentJoin && ::View() && window &&
        (cf == f.native || cf == f.importData || cf == CF_METAFILEPICT || cf == CF_TEXT)) {
        *medium = STGMEDIUM{};
        medium->tymed = cf == CF_METAFILEPICT ? TYMED_MFPICT : TYMED_HGLOBAL;
        const bool putFromGetData = !GetPropA(window, serverprop::kFromGetData);
        if (putFromGetData)
            SetPropValue(window, serverprop::kFromGetData, 1);
        if (ServedDocumentInPlaceActive(static_cast<AJoin *>(AppState().currentJoin)))
            SetPropValue(window, serverprop::kSmartRender, 1);
        const bool import = cf == f.importData;
        const HANDLE queryBefore = import ? GetPropA(window, serverprop::kImportQuery) : HANDLE();
        if (import)
            SetPropValue(window, serverprop::kImportQuery, 1);
        if (cf == CF_METAFILEPICT && CurrentDocumentInDesignMode())
            SetPropValue(window, serverprop::kInEdit, 1);
        medium->pUnkForRelease = nullptr;
        const UINT asked = import ? UINT(CF_TEXT) : cf;
        medium->hGlobal = HGLOBAL::FromValue(uint32_t(SendMessageA(window, kMsgRenderForOle, asked, 0)));
        RemovePropA(window, serverprop::kInEdit);
        if (putFromGetData)
            RemovePropA(window, serverprop::kFromGetData);
        RemovePropA(window, serverprop::kSmartRender);
        if (import) {
            if (queryBefore)
                SetPropA(window, serverprop::kImportQuery, queryBefore);
            else
                RemovePropA(window, serverprop::kImportQuery);
        }
        rendered = bool(medium->hGlobal);
    } else if (Doc() && ::View()) {
        *medium = STGMEDIUM{};
        rendered = server->Ops().RenderFormat(server, format, medium) != 0;
    }
    return rendered ? S_OK : DV_E_FORMATETC;
}

HRESULT AOleDataObjectImpl::GetDataHere(FORMATETC *format, STGMEDIUM *medium) {
    if (!server->Usable())
        return DV_E_FORMATETC;
    if (!format || !medium)
        return E_INVALIDARG;
    if (format->cfFormat != ServerFormats().embedSource || !(format->tymed & TYMED_ISTORAGE))
        return DV_E_FORMATETC;
    if (!medium->pstg)
        return E_INVALIDARG;
    Rendering rendering(server);
    ServerContext context(server, true);
    medium->tymed = TYMED_ISTORAGE;
    medium->pUnkForRelease = nullptr;
    return server->Ops().SaveToStorage(server, medium->pstg, FALSE) ? S_OK : STG_E_WRITEFAULT;
}

HRESULT AOleDataObjectImpl::GetCanonicalFormatEtc(FORMATETC *in, FORMATETC *out) {
    if (!server->Usable())
        return DV_E_FORMATETC;
    if (!out)
        return E_INVALIDARG;
    out->ptd = nullptr;
    if (!in)
        return E_INVALIDARG;
    if (HRESULT hr = QueryGetData(in); hr != S_OK)
        return hr;
    *out = *in;
    if (!in->ptd)
        return DATA_S_SAMEFORMATETC;
    out->ptd = nullptr;
    return S_OK;
}

HRESULT AOleDataObjectImpl::SetData(FORMATETC *format, STGMEDIUM *medium, BOOL release) {
    if (!server->Usable())
        return DV_E_FORMATETC;
    if (!format || !medium)
        return E_INVALIDARG;
    if (format->cfFormat != ServerFormats().groupwareInfo)
        return DV_E_FORMATETC;
    AJoin *join = ServedJoin(server);
    if (!join)
        return E_UNEXPECTED;
    if (server->releaseDocumentInfo && server->documentInfo)
        GlobalFree(server->documentInfo);
    server->documentInfo = HGLOBAL();
    server->releaseDocumentInfo = false;
    if (medium->tymed != TYMED_HGLOBAL || !medium->hGlobal)
        return DV_E_FORMATETC;
    server->embeddingContext = kEmbeddingGroupware;
    server->documentInfo = medium->hGlobal;
    server->releaseDocumentInfo = release != 0;
    ServerContext context(server, true);
    if (GroupwareServer().applyGroupwareDocumentInfo)
        GroupwareServer().applyGroupwareDocumentInfo(join, medium->hGlobal);
    return S_OK;
}

HRESULT AOleDataObjectImpl::EnumFormatEtc(DWORD direction, IEnumFORMATETC **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (!server->Usable())
        return E_FAIL;
    CLSID cls{};
    if (!server->Ops().GetOleClassId(server, &cls) || cls == CLSID_NULL)
        return E_FAIL;
    return OleRegEnumFormatEtc(cls, direction, out);
}

HRESULT AOleDataObjectImpl::DAdvise(FORMATETC *format, DWORD advf, IAdviseSink *sink, DWORD *connection) {
    OleServerState *s = server->State();
    if (!s->dataAdvise && FAILED(CreateDataAdviseHolder(&s->dataAdvise)))
        return E_OUTOFMEMORY;
    return s->dataAdvise->Advise(this, format, advf, sink, connection);
}

HRESULT AOleDataObjectImpl::DUnadvise(DWORD connection) {
    OleServerState *s = server->State();
    return s->dataAdvise ? s->dataAdvise->Unadvise(connection) : E_FAIL;
}

HRESULT AOleDataObjectImpl::EnumDAdvise(IEnumSTATDATA **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    OleServerState *s = server->State();
    return s->dataAdvise ? s->dataAdvise->EnumAdvise(out) : E_FAIL;
}

// ---- IPersistStorage -------------------------------------------------------------

HRESULT AOlePersistStorageImpl::GetClassID(CLSID *out) {
    return out && server->Ops().GetOleClassId(server, out) ? S_OK : E_FAIL;
}

HRESULT AOlePersistStorageImpl::IsDirty() {
    if (!server->Usable())
        return S_FALSE;
    return server->Ops().IsDirty(server) ? S_OK : S_FALSE;
}

HRESULT AOlePersistStorageImpl::InitNew(IStorage *storage) {
    if (!storage)
        return STG_E_INVALIDPOINTER;
    if (!server->Usable())
        return E_FAIL;
    HRESULT hr = S_OK;
    {
        ServerContext context(server, true);
        WaitCursorOn();
        if (!server->Ops().InitNewEmbedding(server)) {
            // The marker tells every later load of this storage that the
            // embedding never came to be.
            IStream *stream = nullptr;
            const auto name = DataWide(kAbortedStream);
            if (SUCCEEDED(storage->CreateStream(DataW(name), kExclusiveWrite, 0, 0, &stream)) && stream) {
                const uint8_t one[4] = {1, 0, 0, 0};
                stream->Write(one, 4, nullptr);
                stream->Release();
            }
            const HWND main = AppState().mainFrame;
            const uint16_t cancelAtom =
                AppState().settings ? AppState().settings->propertyAtoms[kCancelPropertyEntry] : 0;
            if (main && cancelAtom && GetPropA(main, MAKEINTATOM(cancelAtom))) {
                RemovePropA(main, MAKEINTATOM(cancelAtom));
                hr = E_ABORT;
            } else {
                hr = E_FAIL;
            }
        }
        auto *join = static_cast<AJoin *>(AppState().currentJoin);
        AOleServerObject *served = server->served ? server->served : server;
        if (join && served->embeddingContext == kEmbeddingSpreadsheetShortcut && join->tableCount && join->tables &&
            join->tables[0])
            join->tables[0]->flagByte |= kShortcutTableFlag;
        if (join && GlobalFindAtomA(kQueryAtom))
            join->docFlagByte |= kQueryEmbeddingFlag;
        WaitCursorOff();
    }
    return hr;
}

HRESULT AOlePersistStorageImpl::Load(IStorage *storage) {
    if (!storage)
        return STG_E_INVALIDPOINTER;
    IStream *aborted = nullptr;
    const auto name = DataWide(kAbortedStream);
    if (SUCCEEDED(storage->OpenStream(DataW(name), nullptr, kExclusiveRead, 0, &aborted)) && aborted) {
        aborted->Release();
        server->flags |= kServerDead;
    }
    if (!server->Usable())
        return STG_E_READFAULT;
    const HWND foreground = GetForegroundWindow();
    int32_t loaded = 0;
    {
        ServerContext context(server, true);
        WaitCursorOn();
        loaded = server->Ops().LoadFromStorage(server, storage);
        WaitCursorOff();
    }
    if (GetForegroundWindow() != foreground && foreground)
        SetForegroundWindow(foreground);
    return loaded ? S_OK : STG_E_READFAULT;
}

HRESULT AOlePersistStorageImpl::Save(IStorage *storage, BOOL sameAsLoad) {
    if (!storage || !server->Usable())
        return E_FAIL;
    ServerContext context(server, false);
    server->flags |= kServerSaving;
    return server->Ops().SaveToStorage(server, storage, sameAsLoad) ? S_OK : E_FAIL;
}

HRESULT AOlePersistStorageImpl::SaveCompleted(IStorage *storage) {
    const bool saving = server->flags & kServerSaving;
    server->flags &= uint16_t(~kServerSaving);
    if (!server->Usable())
        return E_FAIL;
    if (storage && saving)
        if (auto *join = static_cast<AJoin *>(AppState().currentJoin))
            join->changed = 0;
    server->Notify(kServerEventSaved);
    return S_OK;
}

// ---- IPersistFile -------------------------------------------------------------------

HRESULT AOlePersistFileImpl::GetClassID(CLSID *out) {
    return out && server->Ops().GetOleClassId(server, out) ? S_OK : E_FAIL;
}

HRESULT AOlePersistFileImpl::IsDirty() {
    if (!server->Usable())
        return S_FALSE;
    return server->Ops().IsDirty(server) ? S_OK : S_FALSE;
}

HRESULT AOlePersistFileImpl::Load(LPCOLESTR name, DWORD) {
    if (!server->Usable() || !name)
        return E_FAIL;
    char path[kPathRoom] = {};
    NarrowOle(name, path, sizeof path);
    bool ok = false;
    {
        ServerContext context(server, true);
        const HWND frame = OpenDocumentFile(path);
        ok = frame && ReplaceServedDocument(server, frame);
    }
    if (!ok)
        server->flags |= kServerDead;
    else
        server->flags &= uint16_t(~kServerDead);
    return ok ? S_OK : E_FAIL;
}

HRESULT AOlePersistFileImpl::Save(LPCOLESTR, BOOL remember) {
    if (!server->Usable())
        return E_FAIL;
    AJoin *join = ServedJoin(server);
    ADocumentFile *file = join ? FindOpenDocument(join) : nullptr;
    if (!file)
        return E_FAIL;
    AOleServerObject *served = server->served ? server->served : server;
    if (remember && (served->flags & (kServerEmbedded | kServerDead)))
        return E_FAIL;
    ServerContext context(server, false);
    return SaveDocumentFile(file, nullptr) == 0 ? S_OK : E_FAIL;
}

HRESULT AOlePersistFileImpl::GetCurFile(LPOLESTR *out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    AJoin *join = ServedJoin(server);
    ADocumentFile *file = join ? FindOpenDocument(join) : nullptr;
    if (!server->Usable() || !file)
        return E_FAIL;
    auto *buffer = static_cast<LPOLESTR>(CoTaskMemAlloc(kPathRoom * sizeof(OLECHAR)));
    if (!buffer)
        return E_FAIL;
    std::memset(buffer, 0, kPathRoom * sizeof(OLECHAR));
    const std::string text = file->path.empty() ? LoadTextString(IDS_UNTITLED_FILE) : file->path;
    const size_t n = std::min(text.size(), kPathRoom - 1);
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), int(n), buffer, int(kPathRoom - 1));
    buffer[n] = 0;
    *out = buffer;
    return file->path.empty() ? S_FALSE : S_OK;
}
