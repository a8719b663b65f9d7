// The server object: its state, notifications, closing, the live-object
// count, the standard formats and the custom verbs (ole_server.h).
#include "kestrane/ole/ole_server.h"

#include <cstring>
#include <string>

#include "kestrane/ole/ole_document.h"
#include "kestrane/ole/ole_hatch.h"
#include "kestrane/ole/ole_server_kinds.h"
#include "kestrane/ole/ole_server_private.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/base/codepage.h"
#include "platform/kernel/memory.h"
#include "platform/ole/hglobal.h"
#include "platform/ole/ole_api.h"
#include "platform/user/clipboard.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr int32_t IDS_DOCUMENT_CLASS_NAME = 8502;
constexpr size_t kClassNameRoom = 20;
constexpr char kQueryWindowClass[] = "CellixWParent";
// Object descriptor layout: the texts start after the fixed part.
constexpr uint32_t kDescriptorTextOffset = 52;

} // namespace

// ---- Helpers -----------------------------------------------------------------

int32_t PropValue(HWND window, const char *name) { return window ? int32_t(GetPropA(window, name).Value()) : 0; }

void SetPropValue(HWND window, const char *name, int32_t value) {
    if (window)
        SetPropA(window, name, HANDLE::FromValue(uint32_t(value)));
}

bool CurrentDocumentInFindMode() { return Doc() && (Doc()->modeWord & kModeFind); }
bool CurrentDocumentInDesignMode() { return Doc() && (Doc()->modeWord & kModeDesign); }

void NarrowOle(LPCOLESTR text, char *out, size_t room) {
    if (!out || !room)
        return;
    out[0] = '\0';
    if (!text)
        return;
    const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, out, int(room), nullptr, nullptr);
    out[n > 0 ? std::min(size_t(n), room) - 1 : 0] = '\0';
    out[room - 1] = '\0';
}

bool ServedDocumentInPlaceActive(AJoin *join) {
    if (!join || !(join->flags & kJoinFlagEmbedded))
        return false;
    AOleDocument *document = FindOleDocument(join);
    AOleServerObject *server = document ? ServerOf(document, false) : nullptr;
    return server && server->State() && server->State()->inPlaceSite;
}

const OleServerFormats &ServerFormats() {
    static const OleServerFormats formats = [] {
        OleServerFormats f;
        f.embeddedObject = RegisterClipboardFormatA("Embedded Object");
        f.embedSource = RegisterClipboardFormatA("Embed Source");
        f.linkSource = RegisterClipboardFormatA("Link Source");
        f.objectDescriptor = RegisterClipboardFormatA("Object Descriptor");
        f.linkDescriptor = RegisterClipboardFormatA("Link Source Descriptor");
        f.native = RegisterClipboardFormatA("FS.4.0");
        f.tvText = RegisterClipboardFormatA("TV Text");
        f.groupwareInfo = RegisterClipboardFormatA("VelumDocInfo");
        f.groupwareNote = RegisterClipboardFormatA("VelumhNote");
        f.groupwareAction = RegisterClipboardFormatA("VelumDocAction");
        f.importData = RegisterClipboardFormatA("CellixImportData");
        f.richText = RegisterClipboardFormatA("Rich Text Format");
        return f;
    }();
    return formats;
}

GroupwareServerHooks &GroupwareServer() {
    static GroupwareServerHooks hooks;
    return hooks;
}

OleServerCounts &ServerCounts() {
    static OleServerCounts counts;
    return counts;
}

// ---- The state ------------------------------------------------------------------

OleServerState::OleServerState(AOleServerObject *owner) { Bind(owner); }

void OleServerState::Bind(AOleServerObject *owner) {
    server = owner;
    unknown.server = owner;
    persistence.server = owner;
    data.server = owner;
    object.server = owner;
    inPlaceObject.server = owner;
    inPlaceActive.server = owner;
    connection.server = owner;
    persistFile.server = owner;
    itemContainer.server = owner;
}

OleServerState::~OleServerState() {
    if (dispatch)
        dispatch->Release();
    if (dataAdvise)
        dataAdvise->Release();
    if (oleAdvise)
        oleAdvise->Release();
    if (inPlaceFrame)
        inPlaceFrame->Release();
    if (inPlaceDocument)
        inPlaceDocument->Release();
    if (inPlaceSite)
        inPlaceSite->Release();
    if (clientSite)
        clientSite->Release();
}

// ---- The server object ------------------------------------------------------------

AOleServerObject::AOleServerObject(AScriptObject *owner, const OleServerOperations *ops) : owner_(owner), ops_(ops) {}

AOleServerObject::~AOleServerObject() {
    if (running) {
        IRunningObjectTable *table = nullptr;
        if (SUCCEEDED(GetRunningObjectTable(0, &table))) {
            table->Revoke(running);
            table->Release();
        }
        running = 0;
    }
    if (moniker)
        reinterpret_cast<IUnknown *>(moniker)->Release();
    moniker = nullptr;
    if (state_ && (!served || served == this))
        CoDisconnectObject(&state_->unknown, 0);
    hatch.reset();
    state_.reset();
    if (releaseDocumentInfo && documentInfo)
        GlobalFree(documentInfo);
    documentInfo = HGLOBAL();
    if (AScriptObject *document = heldDocument) {
        heldDocument = nullptr;
        document->Release();
    }
}

int32_t AOleServerObject::EnsureState() {
    if (!state_)
        state_ = std::make_unique<OleServerState>(this);
    return state_ ? 1 : 0;
}

IUnknown *AOleServerObject::Unknown() {
    if (outer_)
        return outer_;
    EnsureState();
    return &state_->unknown;
}

ULONG AOleServerObject::AddExternal() {
    if (outer_)
        return outer_->AddRef();
    if (externalRefs_++ == 0)
        owner_->AddRef();
    return externalRefs_;
}

ULONG AOleServerObject::ReleaseExternal() {
    if (outer_)
        return outer_->Release();
    if (externalRefs_ == 0)
        return 0;
    const ULONG left = --externalRefs_;
    // The owner may go now, and this object with it: nothing of it is
    // touched afterwards.
    if (left == 0)
        owner_->Release();
    return left;
}

void AOleServerObject::MoveTo(AScriptObject *owner) {
    AScriptObject *old = owner_;
    if (!owner || owner == old)
        return;
    const bool held = externalRefs_ > 0 && !outer_;
    owner_ = owner;
    if (held)
        owner->AddRef();
    owner->oleServer.reset(old->oleServer.release());
    if (held)
        old->Release();
}

HRESULT AOleServerObject::QueryInterface(REFIID iid, void **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (outer_)
        return outer_->QueryInterface(iid, out);
    if (IsEqualIID(iid, IID_IUnknown)) {
        EnsureState();
        *out = &state_->unknown;
    } else if (IsEqualIID(iid, IID_IPersist) || IsEqualIID(iid, IID_IPersistStorage) ||
               IsEqualIID(iid, IID_IDataObject) || IsEqualIID(iid, IID_IOleObject) || IsEqualIID(iid, IID_IOleWindow) ||
               IsEqualIID(iid, IID_IOleInPlaceObject) || IsEqualIID(iid, IID_IExternalConnection)) {
        if (!EnsureState())
            return E_NOINTERFACE;
        OleServerState *s = state_.get();
        if (IsEqualIID(iid, IID_IPersist) || IsEqualIID(iid, IID_IPersistStorage))
            *out = static_cast<IPersistStorage *>(&s->persistence);
        else if (IsEqualIID(iid, IID_IDataObject))
            *out = static_cast<IDataObject *>(&s->data);
        else if (IsEqualIID(iid, IID_IOleObject))
            *out = static_cast<IOleObject *>(&s->object);
        else if (IsEqualIID(iid, IID_IExternalConnection))
            *out = static_cast<IExternalConnection *>(&s->connection);
        else
            *out = static_cast<IOleInPlaceObject *>(&s->inPlaceObject);
    } else if (IsEqualIID(iid, IID_IDispatch)) {
        // No automation module here: IDispatch is never made.
        return E_NOINTERFACE;
    } else {
        return E_NOINTERFACE;
    }
    static_cast<IUnknown *>(*out)->AddRef();
    return S_OK;
}

void AOleServerObject::EnterContext(ScriptViewContext *context) {
    SaveViewContext(context);
    ops_->MakeCurrent(this, context);
}

void AOleServerObject::Notify(int32_t kind) {
    AOleServerObject *target = this;
    while (target->served && target->served != target)
        target = target->served;
    OleServerState *s = target->State();
    if (!s || !s->server || kind < 0 || kind > kServerEventDataChangedToo)
        return;
    const bool dead = target->flags & kServerDead;
    switch (kind) {
    case kServerEventSaved:
        if (!dead && s->oleAdvise)
            s->oleAdvise->SendOnSave();
        break;
    case kServerEventClosed:
        if (s->oleAdvise)
            s->oleAdvise->SendOnClose();
        break;
    case kServerEventRenamed:
        if (!dead && s->oleAdvise)
            s->oleAdvise->SendOnRename(target->moniker);
        break;
    case kServerEventSaveRequest:
        if (!dead && s->clientSite)
            s->clientSite->SaveObject();
        break;
    case kServerEventDataChanged:
    case kServerEventDataChangedToo:
        if (dead)
            break;
        if (target->running) {
            IRunningObjectTable *table = nullptr;
            if (SUCCEEDED(GetRunningObjectTable(0, &table))) {
                FILETIME now{};
                CoFileTimeNow(&now);
                table->NoteChangeTime(target->running, &now);
                table->Release();
            }
        }
        if (s->dataAdvise)
            s->dataAdvise->SendOnDataChange(&s->data, 0, 0);
        if (s->inPlaceSite && target->Ops().HasUndoState(target))
            s->inPlaceSite->DiscardUndoState();
        target->Ops().SetUndoState(target, 0);
        break;
    case kServerEventShown:
    case kServerEventHidden:
        if (!dead && s->clientSite)
            s->clientSite->OnShowWindow(kind == kServerEventShown);
        break;
    case kServerEventShowObject:
        if (!dead && s->clientSite)
            s->clientSite->ShowObject();
        break;
    case kServerEventDataStop:
        if (s->dataAdvise)
            s->dataAdvise->SendOnDataChange(&s->data, 0, ADVF_DATAONSTOP);
        break;
    default:
        break;
    }
}

void AOleServerObject::CloseServerBase() {
    if (flags & kServerClosing)
        return;
    flags |= kServerClosing;
    owner_->AddRef();
    OleServerState *s = state_.get();
    if (s && s->inPlaceSite)
        ops_->DeactivateInPlace(this);
    if (running) {
        IRunningObjectTable *table = nullptr;
        if (SUCCEEDED(GetRunningObjectTable(0, &table))) {
            table->Revoke(running);
            table->Release();
        }
        running = 0;
    }
    if (saveOnClosePending) {
        saveOnClosePending = 0;
        Notify(kServerEventSaveRequest);
    }
    Notify(kServerEventHidden);
    Notify(kServerEventDataStop);
    Notify(kServerEventClosed);
    if ((s = state_.get()) != nullptr) {
        if (s->dataAdvise)
            s->dataAdvise->Release();
        if (s->oleAdvise)
            s->oleAdvise->Release();
        if (s->clientSite)
            s->clientSite->Release();
        s->dataAdvise = nullptr;
        s->oleAdvise = nullptr;
        s->clientSite = nullptr;
        CoDisconnectObject(&s->unknown, 0);
    }
    // The disconnection ends the external lock of a shown object too.
    if (flags & kServerVisibleLock) {
        flags &= uint16_t(~kServerVisibleLock);
        CoLockObjectExternal(Unknown(), FALSE, FALSE);
    }
    owner_->Release();
}

void AOleServerObject::DetectContainerWindow() {
    HWND top = GetFocus();
    while (top && GetParent(top))
        top = GetParent(top);
    const HWND main = AppState().mainFrame;
    if (!top || !IsWindow(top) || top == main || (main && IsChild(main, top)))
        return;
    containerWindow = top;
    char name[kClassNameRoom] = {};
    if (embeddingContext == kEmbeddingNone && GetClassNameA(top, name, int(sizeof name)) > 0 &&
        std::strcmp(name, kQueryWindowClass) == 0)
        embeddingContext = kEmbeddingSpreadsheetQuery;
}

AOleServerObject *ServerOf(AScriptObject *object, bool make) {
    if (!object || !object->IsOleServable())
        return nullptr;
    if (!object->oleServer && make) {
        const OleServerOperations *ops =
            dynamic_cast<AOleDocument *>(object) ? DocumentServerOps() : ViewServerOps(object);
        object->oleServer = std::make_unique<AOleServerObject>(object, ops);
    }
    return static_cast<AOleServerObject *>(object->oleServer.get());
}

// ---- Counts and the end of a server start -------------------------------------------

void ReleaseServerReference() {
    OleServerCounts &c = ServerCounts();
    if (c.liveObjects > 0)
        --c.liveObjects;
    if (c.locks < 0)
        c.locks = 0;
    const HWND main = AppState().mainFrame;
    if (c.liveObjects < 1 && c.locks < 1 && main && IsWindow(main) && !AppState().userControl && c.serverStart)
        PostMessageA(main, WM_CLOSE, 0, 0);
}

// ---- Object-independent operations ------------------------------------------------

AOleDocument *GetServerDocument(AScriptObject *object) {
    if (!object)
        return nullptr;
    if (object->GetClassNameId() == IDS_DOCUMENT_CLASS_NAME)
        return dynamic_cast<AOleDocument *>(object);
    const std::string name = LoadTextString(IDS_DOCUMENT_CLASS_NAME);
    if (name.empty())
        return nullptr;
    return dynamic_cast<AOleDocument *>(object->FindKindOf(name.c_str()));
}

HRESULT GetExtentFromMetafile(AOleServerObject *server, SIZEL *size) {
    if (!server || !server->State() || !size)
        return E_FAIL;
    FORMATETC format{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    STGMEDIUM medium{};
    if (server->State()->data.GetData(&format, &medium) != S_OK)
        return E_FAIL;
    HRESULT hr = E_FAIL;
    if (medium.hGlobal && GlobalSize(medium.hGlobal) >= sizeof(METAFILEPICT)) {
        if (auto *picture = static_cast<METAFILEPICT *>(GlobalLock(medium.hGlobal))) {
            const bool mode = picture->mm == MM_ANISOTROPIC || picture->mm == MM_ISOTROPIC;
            if (mode && picture->xExt >= 0 && picture->yExt >= 0 && (picture->xExt || picture->yExt)) {
                size->cx = picture->xExt;
                size->cy = picture->yExt;
                hr = S_OK;
            }
            GlobalUnlock(medium.hGlobal);
        }
    }
    ReleaseStgMedium(&medium);
    return hr;
}

namespace {

// An object descriptor block: size, class, aspect, extent, point, status,
// the two text offsets, then the texts (wide, terminated).
HGLOBAL MakeObjectDescriptor(const CLSID &cls, DWORD aspect, DWORD status, LPCOLESTR userType, LPCOLESTR source) {
    auto length = [](LPCOLESTR s) {
        size_t n = 0;
        while (s && s[n])
            ++n;
        return n;
    };
    if (!source)
        source = userType;
    const size_t typeChars = length(userType) + 1, sourceChars = length(source) + 1;
    const size_t total = kDescriptorTextOffset + (typeChars + sourceChars) * sizeof(OLECHAR);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, total);
    auto *bytes = block ? static_cast<uint8_t *>(GlobalLock(block)) : nullptr;
    if (!bytes) {
        if (block)
            GlobalFree(block);
        return HGLOBAL();
    }
    auto put32 = [bytes](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put32(0, uint32_t(total));
    put32(4, cls.Data1);
    bytes[8] = uint8_t(cls.Data2);
    bytes[9] = uint8_t(cls.Data2 >> 8);
    bytes[10] = uint8_t(cls.Data3);
    bytes[11] = uint8_t(cls.Data3 >> 8);
    std::memcpy(bytes + 12, cls.Data4, 8);
    put32(20, aspect);
    // Extent 0 x 0 and point 0,0 at 24-39.
    put32(40, status);
    put32(44, kDescriptorTextOffset);
    put32(48, uint32_t(kDescriptorTextOffset + typeChars * sizeof(OLECHAR)));
    auto putText = [bytes](size_t at, LPCOLESTR s, size_t chars) {
        for (size_t i = 0; i < chars; ++i) {
            const uint16_t c = s && i + 1 < chars ? uint16_t(s[i]) : 0;
            bytes[at + 2 * i] = uint8_t(c);
            bytes[at + 2 * i + 1] = uint8_t(c >> 8);
        }
    };
    putText(kDescriptorTextOffset, userType, typeChars);
    putText(kDescriptorTextOffset + typeChars * sizeof(OLECHAR), source, sourceChars);
    GlobalUnlock(block);
    return block;
}

} // namespace

int32_t OleServerOperations::RenderFormat(AOleServerObject *server, const FORMATETC *format, STGMEDIUM *medium) const {
    if (!medium || !format || !Doc() || (Doc()->modeWord & kModeFind))
        return 0;
    CLSID cls{};
    GetOleClassId(server, &cls);
    const OleServerFormats &f = ServerFormats();
    const UINT cf = format->cfFormat;
    if (cf == f.embedSource) {
        ILockBytes *bytes = nullptr;
        if (FAILED(CreateILockBytesOnHGlobal(HGLOBAL(), TRUE, &bytes)))
            return 0;
        IStorage *storage = nullptr;
        const HRESULT hr =
            StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage);
        bytes->Release();
        if (FAILED(hr))
            return 0;
        medium->tymed = TYMED_ISTORAGE;
        medium->pstg = storage;
        medium->pUnkForRelease = nullptr;
        if (SaveToStorage(server, storage, FALSE)) {
            storage->Commit(STGC_DEFAULT);
            return 1;
        }
        storage->Release();
        *medium = STGMEDIUM{};
        return 0;
    }
    if (cf == f.linkDescriptor && !server->moniker)
        return 0;
    if (cf == f.objectDescriptor || cf == f.linkDescriptor) {
        LPOLESTR userType = nullptr;
        if (FAILED(OleRegGetUserType(cls, USERCLASSTYPE_FULL, &userType)))
            ProgIDFromCLSID(cls, &userType);
        AOleDocument *document = GetServerDocument(server->Owner());
        AJoin *join = document ? document->Join() : nullptr;
        // Linkable by the older protocol only when the document is in its
        // file and not embedded.
        const DWORD status = !(server->flags & kServerEmbedded) && join && !join->changed && join->name[0]
                                 ? DWORD(OLEMISC_CANLINKBYOLE1)
                                 : 0;
        HGLOBAL block = MakeObjectDescriptor(cls, DVASPECT_CONTENT, status, userType, nullptr);
        if (userType)
            CoTaskMemFree(userType);
        if (!block)
            return 0;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        medium->pUnkForRelease = nullptr;
        return 1;
    }
    // "Link Source" needs a moniker, which nothing here makes yet.
    return 0;
}

void OleServerOperations::CloseServer(AOleServerObject *server) const { server->CloseServerBase(); }

HRESULT OleServerOperations::GetNaturalExtent(AOleServerObject *, DWORD, SIZEL *size) const {
    if (!size)
        return E_INVALIDARG;
    size->cx = 100;
    size->cy = 100;
    return S_OK;
}

HRESULT OleServerOperations::DoCustomVerb(AOleServerObject *server, LONG verb) const {
    if (verb < 1 || verb > 5)
        return OLEOBJ_S_INVALIDVERB;
    if (HWND main = AppState().mainFrame)
        SendMessageA(main, WM_COMMAND, kCustomVerbCommands[verb - 1], 0);
    AOleDocument *document = GetServerDocument(server->Owner());
    AOleServerObject *docServer = document ? ServerOf(document) : server;
    const int times = verb == 1 ? 2 : 1;
    for (int i = 0; i < times; ++i)
        docServer->Notify(kServerEventDataChanged);
    return S_OK;
}

// ---- The view-context bracket -----------------------------------------------------

ServerContext::ServerContext(AOleServerObject *server, bool makeCurrent) {
    SaveViewContext(&context_);
    if (makeCurrent && server)
        server->Ops().MakeCurrent(server, &context_);
}

ServerContext::~ServerContext() { RestoreViewContext(&context_); }

// ---- The hooks -----------------------------------------------------------------------

void InstallOleServer() {
    ScriptOleServerHooks &h = ScriptOleServer();
    h.queryInterface = [](AScriptObject *object, REFIID iid, void **out) {
        AOleServerObject *server = ServerOf(object);
        return server ? server->QueryInterface(iid, out) : E_NOINTERFACE;
    };
    h.ensureState = [](AScriptObject *object) {
        AOleServerObject *server = ServerOf(object);
        return server ? server->EnsureState() : 0;
    };
    h.closeServer = [](AScriptObject *object) {
        if (AOleServerObject *server = ServerOf(object, false))
            server->CloseServer();
    };
    h.madeByFactory = [](AScriptObject *object) {
        AOleServerObject *server = ServerOf(object, false);
        return server && (server->flags & kServerMadeByFactory) != 0;
    };
    h.serverObjectMade = [] { ++ServerCounts().liveObjects; };
    h.serverObjectGone = [] { ReleaseServerReference(); };
    ServerFormats();
}
