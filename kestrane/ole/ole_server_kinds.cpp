// The document's and the views' server operations (ole_server_kinds.h).
#include "kestrane/ole/ole_server_kinds.h"

#include <cstring>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/ole/ole_class_ids.h"
#include "kestrane/ole/ole_document.h"
#include "kestrane/ole/ole_embedding.h"
#include "kestrane/ole/ole_hatch.h"
#include "kestrane/ole/ole_server_private.h"
#include "kestrane/ole/view_copy.h"
#include "kestrane/scriptobj/application_classes.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/docopen.h"
#include "platform/base/atom.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"

namespace {

constexpr char kContainerStream[] = "CONTAINER";
constexpr char kLoadingAtom[] = "KSTRINT";
constexpr DWORD kStreamRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kStreamCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

std::u16string WideName(const char *s) { return std::u16string(s, s + std::strlen(s)); }
const OLECHAR *W(const std::u16string &s) { return reinterpret_cast<const OLECHAR *>(s.c_str()); }

AOleDocument *DocumentOf(AOleServerObject *server) { return dynamic_cast<AOleDocument *>(server->Owner()); }

// The embedding context kept in a storage (2 bytes); nothing changes
// when the stream is missing or short.
void ReadContainerStream(IStorage *storage, AOleServerObject *served) {
    IStream *stream = nullptr;
    const auto name = WideName(kContainerStream);
    if (FAILED(storage->OpenStream(W(name), nullptr, kStreamRead, 0, &stream)) || !stream)
        return;
    uint8_t bytes[2] = {};
    ULONG read = 0;
    if (SUCCEEDED(stream->Read(bytes, 2, &read)) && read == 2)
        served->embeddingContext = uint16_t(bytes[0] | (bytes[1] << 8));
    stream->Release();
}

// The stream made anew with the context; a failed write takes it away.
void WriteContainerStream(IStorage *storage, const AOleServerObject *served) {
    const auto name = WideName(kContainerStream);
    const HRESULT gone = storage->DestroyElement(W(name));
    if (FAILED(gone) && gone != STG_E_FILENOTFOUND && gone != STG_E_INVALIDNAME)
        return;
    IStream *stream = nullptr;
    if (FAILED(storage->CreateStream(W(name), kStreamCreate, 0, 0, &stream)) || !stream)
        return;
    const uint8_t bytes[2] = {uint8_t(served->embeddingContext), uint8_t(served->embeddingContext >> 8)};
    ULONG written = 0;
    const bool ok = SUCCEEDED(stream->Write(bytes, 2, &written)) && written == 2;
    stream->Release();
    if (!ok)
        storage->DestroyElement(W(name));
}

AViewScriptObject *CurrentViewObject(AJoin *join) {
    return join ? FindViewScriptObject(join, AppState().currentViewDataHandle) : nullptr;
}

// ---- The document ---------------------------------------------------------------

class DocumentOps final : public OleServerOperations {
  public:
    int32_t LoadFromStorage(AOleServerObject *server, IStorage *storage) const override {
        if (!storage)
            return 0;
        storage->AddRef();
        const ATOM atom = GlobalAddAtomA(kLoadingAtom);
        const HWND frame = OpenStoredDocument(storage);
        GlobalDeleteAtom(atom);
        storage->Release();
        AOleServerObject *now = frame && ReplaceServedDocument(server, frame) ? server : nullptr;
        if (!now) {
            server->flags = uint16_t((server->flags | kServerDead) & ~kServerEmbedded);
            return 0;
        }
        if (AOleDocument *document = DocumentOf(server); document && document->Join())
            document->Join()->flags |= kJoinFlagEmbedded;
        server->flags = uint16_t((server->flags | kServerEmbedded) & ~kServerDead);
        ReadContainerStream(storage, server->served ? server->served : server);
        return 1;
    }
    int32_t SaveToStorage(AOleServerObject *server, IStorage *storage, BOOL sameAsLoad) const override {
        AOleDocument *document = DocumentOf(server);
        AJoin *join = document ? document->Join() : nullptr;
        if (!join || !storage)
            return 0;
        ServerContext context(server->served ? server->served : server, true);
        ADocumentFile *file = FindOpenDocument(join);
        if (!Doc() || !file)
            return 1;
        storage->AddRef();
        const bool saved = SaveDocumentData(file, storage) == 0;
        if (saved && server->served)
            WriteContainerStream(storage, server->served);
        CLSID cls{};
        GetOleClassId(server, &cls);
        WriteClassStg(storage, cls);
        storage->Release();
        if (saved && sameAsLoad)
            join->changed = 0;
        return saved ? 1 : 0;
    }
    int32_t IsDirty(AOleServerObject *server) const override {
        AOleDocument *document = DocumentOf(server);
        if (!document || !document->Join() || (server->flags & kServerDead))
            return 0;
        return document->Join()->changed;
    }
    int32_t GetOleClassId(AOleServerObject *, CLSID *out) const override {
        if (!out)
            return 0;
        *out = OwnServerClass(0);
        return 1;
    }
    int32_t RenderFormat(AOleServerObject *server, const FORMATETC *format, STGMEDIUM *medium) const override {
        AOleDocument *document = DocumentOf(server);
        AJoin *join = document ? document->Join() : nullptr;
        if (!join || join != AppState().currentJoin || ViewScriptObjects(join).empty())
            return 0;
        if (server->servedByView) {
            AViewScriptObject *view = CurrentViewObject(join);
            AOleServerObject *viewServer = view ? ServerOf(view) : nullptr;
            return viewServer ? viewServer->Ops().RenderFormat(viewServer, format, medium) : 0;
        }
        return OleServerOperations::RenderFormat(server, format, medium);
    }
    int32_t InitNewEmbedding(AOleServerObject *server) const override { return DocumentInitNewEmbedding(server); }
    void CloseServer(AOleServerObject *server) const override {
        if (server->flags & kServerClosing)
            return;
        AOleDocument *document = DocumentOf(server);
        AJoin *join = document ? document->Join() : nullptr;
        AScriptObject *held = server->served ? server->served->Owner() : server->Owner();
        held->AddRef();
        server->Notify(kServerEventDataChanged);
        if (join)
            for (AViewScriptObject *view : ViewScriptObjects(join))
                if (AOleServerObject *viewServer = ServerOf(view, false))
                    viewServer->CloseServer();
        if (server->containerWindow && IsWindow(server->containerWindow) && AppState().activeViewWindow)
            SetPropA(AppState().activeViewWindow, "NextFocus", HANDLE::FromValue(server->containerWindow.Value()));
        if (join && (join->flags & kJoinFlagEmbedded) && AppState().mainFrame)
            ShowWindow(AppState().mainFrame, SW_HIDE);
        server->CloseServerBase();
        held->Release();
    }
    HRESULT GetItemObject(AOleServerObject *server, const char *item, DWORD, REFIID iid, void **out) const override {
        if (out)
            *out = nullptr;
        AOleDocument *document = DocumentOf(server);
        AViewScriptObject *view = document && item ? FindViewScriptObjectByName(document->Join(), item) : nullptr;
        return view ? view->QueryInterface(iid, out) : E_FAIL;
    }
    void MakeCurrent(AOleServerObject *server, ScriptViewContext *) const override {
        AOleDocument *document = DocumentOf(server);
        AJoin *join = document ? document->Join() : nullptr;
        if (!join || join == AppState().currentJoin)
            return;
        if (HWND window = DocumentWindowOf(join)) {
            ReleaseCurrentDocument();
            ActivateDocumentWindow(GetViewHostWindow(window) ? GetViewHostWindow(window) : window);
        }
    }
    void ShowObject(AOleServerObject *server) const override {
        MakeCurrent(server, nullptr);
        AOleDocument *document = DocumentOf(server);
        HWND window = document ? DocumentWindowOf(document->Join()) : HWND();
        if (window && AppState().mdiClient)
            SendMessageA(AppState().mdiClient, WM_MDIACTIVATE, WPARAM(window.Value()), 0);
    }
    AOleHatchWindow *GetHatchRecord(AOleServerObject *server) const override { return server->hatch.get(); }
    int32_t GetInPlaceFlag(AOleServerObject *server) const override { return server->inPlaceFlag; }
    void SetInPlaceFlag(AOleServerObject *server, int32_t flag) const override { server->inPlaceFlag = flag; }
    int32_t HasUndoState(AOleServerObject *server) const override { return server->undoState; }
    void SetUndoState(AOleServerObject *server, int32_t state) const override { server->undoState = state; }
    IDataObject *CreateTransferData(AOleServerObject *server, int32_t drag) const override {
        return CreateDocumentTransferData(server, drag);
    }
    HRESULT ActivateInPlace(AOleServerObject *server, IOleClientSite *site, int32_t ui) const override {
        return DocumentActivateInPlace(server, site, ui);
    }
    void DeactivateInPlace(AOleServerObject *server) const override { DocumentDeactivateInPlace(server); }
    HRESULT ActivateUI(AOleServerObject *server) const override { return DocumentActivateUI(server); }
    void DeactivateUI(AOleServerObject *server) const override { DocumentDeactivateUI(server); }
    int32_t NegotiateBorderSpace(AOleServerObject *server) const override {
        return DocumentNegotiateBorderSpace(server);
    }
    HRESULT OnDocWindowActivate(AOleServerObject *server, BOOL activating) const override {
        return DocumentOnDocWindowActivate(server, activating);
    }
    int32_t GetToolBarPlacement(AOleServerObject *server) const override { return server->tools.side; }
    HRESULT GetNaturalExtent(AOleServerObject *server, DWORD aspect, SIZEL *size) const override {
        if (!size)
            return E_INVALIDARG;
        if (!(aspect & DVASPECT_CONTENT))
            return E_FAIL;
        size->cx = size->cy = 100;
        AOleDocument *document = DocumentOf(server);
        ServerContext context(server, true);
        if (AViewScriptObject *view = CurrentViewObject(document ? document->Join() : nullptr)) {
            SIZE extent{100, 100};
            if (SUCCEEDED(view->GetNaturalExtent(aspect, &extent))) {
                size->cx = extent.cx;
                size->cy = extent.cy;
            }
        }
        return S_OK;
    }
};

// ---- The views -----------------------------------------------------------------------

AViewScriptObject *ViewOf(AOleServerObject *server) { return dynamic_cast<AViewScriptObject *>(server->Owner()); }

// The view's document's server (null without one).
AOleServerObject *DocumentServerOf(AOleServerObject *server) {
    AViewScriptObject *view = ViewOf(server);
    AOleDocument *document = view ? FindOleDocument(static_cast<AJoin *>(view->GetJoin())) : nullptr;
    return document ? ServerOf(document) : nullptr;
}

class ViewOps : public OleServerOperations {
  public:
    explicit ViewOps(bool keepsPosition) : keepsPosition_(keepsPosition) {}

    int32_t LoadFromStorage(AOleServerObject *server, IStorage *storage) const override {
        AOleServerObject *doc = DocumentServerOf(server);
        if (!doc || !doc->Ops().LoadFromStorage(doc, storage)) {
            server->flags = uint16_t((server->flags | kServerDead) & ~kServerEmbedded);
            return 0;
        }
        // The document moved: this server now belongs to the loaded
        // document's current view.
        if (AViewScriptObject *view = ViewOf(server))
            view->LoadExtent(storage);
        server->flags = uint16_t((server->flags | kServerEmbedded) & ~kServerDead);
        doc->flags &= uint16_t(~kServerEmbedded);
        return 1;
    }
    int32_t SaveToStorage(AOleServerObject *server, IStorage *storage, BOOL sameAsLoad) const override {
        AOleServerObject *doc = DocumentServerOf(server);
        if (!doc)
            return 0;
        const int32_t saved = doc->Ops().SaveToStorage(doc, storage, sameAsLoad);
        // A copy of the view for the clipboard carries the document's
        // class: the copy is the document shown through that view.
        const HWND window = AppState().currentViewWindow;
        if (!(window && GetPropA(window, serverprop::kCopyViewRender))) {
            CLSID cls{};
            GetOleClassId(server, &cls);
            WriteClassStg(storage, cls);
        }
        if (AViewScriptObject *view = ViewOf(server))
            view->SaveExtent(storage);
        return saved;
    }
    int32_t IsDirty(AOleServerObject *server) const override {
        AOleServerObject *doc = DocumentServerOf(server);
        return doc ? doc->Ops().IsDirty(doc) : 0;
    }
    int32_t GetOleClassId(AOleServerObject *server, CLSID *out) const override {
        AViewScriptObject *view = ViewOf(server);
        if (!out || !view)
            return 0;
        *out = ViewKindClassId(view->Kind());
        return 1;
    }
    int32_t InitNewEmbedding(AOleServerObject *server) const override {
        AOleServerObject *doc = DocumentServerOf(server);
        if (!doc || !doc->Ops().InitNewEmbedding(doc)) {
            server->flags = uint16_t((server->flags | kServerDead) & ~kServerEmbedded);
            return 0;
        }
        // The view the factory made is the embedding's view.
        server->flags = uint16_t((server->flags | kServerEmbedded) & ~kServerDead);
        doc->flags &= uint16_t(~kServerEmbedded);
        return 1;
    }
    void MakeCurrent(AOleServerObject *server, ScriptViewContext *) const override {
        if (AViewScriptObject *view = ViewOf(server))
            view->MakeCurrent();
    }
    void ShowObject(AOleServerObject *server) const override {
        if (AOleServerObject *doc = DocumentServerOf(server))
            doc->Ops().ShowObject(doc);
        MakeCurrent(server, nullptr);
    }
    AOleHatchWindow *GetHatchRecord(AOleServerObject *server) const override {
        AOleServerObject *doc = DocumentServerOf(server);
        return doc ? doc->hatch.get() : nullptr;
    }
    int32_t GetInPlaceFlag(AOleServerObject *server) const override {
        AViewScriptObject *view = ViewOf(server);
        AJoin *join = view ? static_cast<AJoin *>(view->GetJoin()) : nullptr;
        return join && (join->flags & kJoinFlagEmbedded) ? server->inPlaceFlag : 0;
    }
    void SetInPlaceFlag(AOleServerObject *server, int32_t flag) const override { server->inPlaceFlag = flag; }
    int32_t HasUndoState(AOleServerObject *server) const override {
        AOleServerObject *doc = DocumentServerOf(server);
        return doc ? doc->undoState : 0;
    }
    void SetUndoState(AOleServerObject *server, int32_t state) const override {
        if (AOleServerObject *doc = DocumentServerOf(server))
            doc->undoState = state;
    }
    IDataObject *CreateTransferData(AOleServerObject *server, int32_t drag) const override {
        AOleServerObject *doc = DocumentServerOf(server);
        return doc ? doc->Ops().CreateTransferData(doc, drag) : nullptr;
    }
    HRESULT ActivateInPlace(AOleServerObject *server, IOleClientSite *site, int32_t ui) const override {
        AOleServerObject *doc = DocumentServerOf(server);
        if (!doc)
            return E_FAIL;
        // The view's server is the one the container talks to: the
        // document works through the view's state.
        const HRESULT hr = DocumentActivateInPlace(doc, site, ui, server);
        if (hr == S_OK && doc->hatch) {
            doc->hatch->SetHandles(1);
            if (keepsPosition_)
                doc->hatch->SetHandles(1);
        }
        return hr;
    }
    void DeactivateInPlace(AOleServerObject *server) const override {
        if (AOleServerObject *doc = DocumentServerOf(server))
            DocumentDeactivateInPlace(doc, server);
    }
    HRESULT ActivateUI(AOleServerObject *server) const override {
        AOleServerObject *doc = DocumentServerOf(server);
        return doc ? DocumentActivateUI(doc, server) : E_FAIL;
    }
    void DeactivateUI(AOleServerObject *server) const override {
        if (AOleServerObject *doc = DocumentServerOf(server))
            DocumentDeactivateUI(doc, server);
    }
    int32_t NegotiateBorderSpace(AOleServerObject *server) const override {
        AOleServerObject *doc = DocumentServerOf(server);
        return doc ? DocumentNegotiateBorderSpace(doc, server) : 0;
    }
    HRESULT OnDocWindowActivate(AOleServerObject *server, BOOL activating) const override {
        AOleServerObject *doc = DocumentServerOf(server);
        return doc ? DocumentOnDocWindowActivate(doc, activating, server) : 0;
    }
    int32_t GetToolBarPlacement(AOleServerObject *server) const override {
        AOleServerObject *doc = DocumentServerOf(server);
        return doc ? doc->tools.side : 0;
    }
    HRESULT GetNaturalExtent(AOleServerObject *server, DWORD aspect, SIZEL *size) const override {
        if (!size)
            return E_INVALIDARG;
        AViewScriptObject *view = ViewOf(server);
        SIZE extent{100, 100};
        const HRESULT hr = view ? view->GetNaturalExtent(aspect, &extent) : E_FAIL;
        size->cx = extent.cx;
        size->cy = extent.cy;
        return hr;
    }
    const RECT *GetPositionRect(AOleServerObject *server) const override {
        return keepsPosition_ && server->hasPositionRect ? &server->positionRect : nullptr;
    }
    void SetPositionRect(AOleServerObject *server, const RECT *rect) const override {
        if (!keepsPosition_)
            return;
        server->hasPositionRect = rect != nullptr;
        server->positionRect = rect ? *rect : RECT{};
    }

  private:
    bool keepsPosition_;
};

} // namespace

CLSID ViewKindClassId(uint16_t kind) {
    for (int i = 0; i < 8; ++i)
        if (kServedViewKinds[i] == kind)
            return OwnServerClass(i + 1);
    return OwnServerClass(1);
}

const OleServerOperations *DocumentServerOps() {
    static const DocumentOps ops;
    return &ops;
}

const OleServerOperations *ViewServerOps(AScriptObject *object) {
    static const ViewOps plain(false), grid(true);
    auto *view = dynamic_cast<AViewScriptObject *>(object);
    const uint16_t kind = view ? view->Kind() : 0;
    return kind == 0x0800 || kind == 0x1800 ? &grid : &plain;
}

bool ReplaceServedDocument(AOleServerObject *server, HWND newFrame) {
    AOleDocument *old = DocumentOf(server);
    AJoin *oldJoin = old ? old->Join() : nullptr;
    HWND view = GetViewHostWindow(newFrame);
    AJoin *join = nullptr;
    if (const HGLOBAL handle = view ? GetWindowDocumentData(view) : HGLOBAL()) {
        if (auto *data = static_cast<DocumentData *>(GlobalLock(handle))) {
            join = data->join;
            GlobalUnlock(handle);
        }
    }
    AOleDocument *now = join ? FindOleDocument(join) : nullptr;
    if (!old || !now || now == old)
        return false;
    // The served view's server moves to the new document's current view.
    // The new document and view keep their own list references, so the
    // servers no longer stand for objects a factory made.
    AOleServerObject *servedView = server->served && server->served != server ? server->served : nullptr;
    server->MoveTo(now);
    server->flags &= uint16_t(~kServerMadeByFactory);
    if (servedView) {
        ActivateDocumentWindow(view);
        if (AViewScriptObject *target = CurrentViewObject(join)) {
            if (AScriptObject *held = servedView->heldDocument) {
                servedView->heldDocument = nullptr;
                held->Release();
            }
            servedView->MoveTo(target);
            servedView->flags &= uint16_t(~kServerMadeByFactory);
        }
        server->servedByView = true;
    }
    // The old document's window closes (its object went with the move
    // unless something else holds it).
    if (HWND oldWindow = oldJoin ? DocumentWindowOf(oldJoin) : HWND())
        DestroyWindow(oldWindow);
    ActivateDocumentWindow(view);
    return true;
}
