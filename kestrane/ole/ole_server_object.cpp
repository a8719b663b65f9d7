// The object interface, the item container, the strong connections and
// the in-place interfaces of a served object (ole_server_private.h).
#include <cstdio>
#include <cstring>

#include "kestrane/chrome/menu_bar.h"
#include "kestrane/ole/ole_document.h"
#include "kestrane/ole/ole_hatch.h"
#include "kestrane/ole/ole_server_private.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/scriptobj/application_classes.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/user/dialog.h"
#include "platform/ole/ole_api.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr UINT kPromptSaveStyle = 0x23; // yes, no, cancel; the question icon
constexpr int kAnswerYes = 6, kAnswerNo = 7, kAnswerCancel = 2;
constexpr UINT kFrameBarCommand = 1530;
constexpr UINT kViewBarChild = 1540;
constexpr int32_t kVerbLowest = -6;

// The view's frame window (the document child window).
HWND ViewFrame() {
    const HWND view = AppState().currentViewWindow;
    const HWND frame = view ? HWND::FromValue(uint32_t(GetPropA(view, serverprop::kFrameWindow).Value())) : HWND();
    return frame ? frame : (view ? GetParent(view) : HWND());
}

bool CurrentGridEmbedded() {
    const ViewData *v = ::View();
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    return Doc() && join && v && AppState().currentViewWindow && (v->viewFlags & 0x1800) &&
           (join->flags & kJoinFlagEmbedded);
}

} // namespace

// ---- IOleObject -------------------------------------------------------------------

HRESULT AOleObjectImpl::SetClientSite(IOleClientSite *site) {
    OleServerState *s = server->State();
    if (site)
        site->AddRef();
    if (s->clientSite)
        s->clientSite->Release();
    s->clientSite = site;
    return S_OK;
}

HRESULT AOleObjectImpl::GetClientSite(IOleClientSite **out) {
    if (!out)
        return E_INVALIDARG;
    *out = server->State()->clientSite;
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

HRESULT AOleObjectImpl::SetHostNames(LPCOLESTR app, LPCOLESTR object) {
    if (!server->Usable())
        return S_OK;
    server->flags |= kServerEmbedded;
    const HWND viewBefore = AppState().currentViewWindow;
    server->Ops().MakeCurrent(server, nullptr);
    AOleDocument *document = GetServerDocument(server->Owner());
    AOleServerObject *docServer = document ? ServerOf(document) : server;
    if (docServer->EnsureState()) {
        NarrowOle(app, docServer->State()->containerApp, kContainerNameRoom);
        NarrowOle(object, docServer->State()->containerObject, kContainerNameRoom);
    }
    if (AJoin *join = document ? document->Join() : nullptr) {
        join->flags |= kJoinFlagEmbedded;
        // The document window's title: the class's user type in the
        // container's document.
        CLSID cls{};
        server->Ops().GetOleClassId(server, &cls);
        LPOLESTR type = nullptr;
        char typeText[kContainerNameRoom] = {};
        if (SUCCEEDED(OleRegGetUserType(cls, USERCLASSTYPE_FULL, &type)) ||
            SUCCEEDED(OleRegGetUserType(cls, USERCLASSTYPE_SHORT, &type))) {
            NarrowOle(type, typeText, sizeof typeText);
            CoTaskMemFree(type);
        }
        // Text 171 carries two "%s": the type, then the object's name.
        std::string title = LoadTextString(IDS_EMBEDDED_TITLE);
        for (const char *part :
             {static_cast<const char *>(typeText), static_cast<const char *>(docServer->State()->containerObject)})
            if (size_t at = title.find("%s"); at != std::string::npos)
                title.replace(at, 2, part);
        if (HWND window = DocumentWindowOf(join))
            SetWindowTextA(window, title.c_str());
        std::snprintf(join->name, sizeof join->name, "%s", title.c_str());
    }
    InvalidateMenuBar();
    if (viewBefore && IsWindow(viewBefore))
        ActivateDocumentWindow(viewBefore);
    return S_OK;
}

HRESULT AOleObjectImpl::Close(DWORD option) {
    if (server->flags & kServerClosing)
        return S_OK;
    if (!server->Usable()) {
        server->CloseServer();
        return S_OK;
    }
    ScriptViewContext context{};
    server->EnterContext(&context);
    bool save = false;
    if (option == OLECLOSE_SAVEIFDIRTY) {
        save = server->Ops().IsDirty(server) != 0;
    } else if (option == OLECLOSE_PROMPTSAVE && server->Ops().IsDirty(server) && Doc()) {
        const int answer = ShowMessageById(IDS_SAVE_EMBEDDED, kPromptSaveStyle);
        if (answer == kAnswerCancel) {
            RestoreViewContext(&context);
            return OLE_E_PROMPTSAVECANCELLED;
        }
        if (answer != kAnswerYes && answer != kAnswerNo) {
            RestoreViewContext(&context);
            return E_FAIL;
        }
        save = answer == kAnswerYes;
    }
    server->saveOnClosePending = 0;
    if (save) {
        server->Notify(kServerEventSaveRequest);
        server->Notify(kServerEventSaved);
    }
    server->Ops().DeactivateInPlace(server);
    if (AppState().currentViewWindow) {
        if (HWND main = AppState().mainFrame)
            ShowWindow(main, SW_HIDE);
        if (AOleDocument *document = GetServerDocument(server->Owner()))
            if (AOleServerObject *docServer = ServerOf(document))
                docServer->CloseServer();
    }
    RestoreViewContext(&context);
    return S_OK;
}

HRESULT AOleObjectImpl::SetMoniker(DWORD, IMoniker *) {
    // The full moniker comes from the client site; without monikers in
    // this process there is nothing to register.
    OleServerState *s = server->State();
    if (!s->clientSite)
        return E_FAIL;
    IMoniker *full = nullptr;
    const HRESULT hr = s->clientSite->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_OBJFULL, &full);
    if (FAILED(hr))
        return hr;
    if (full) {
        IRunningObjectTable *table = nullptr;
        if (SUCCEEDED(GetRunningObjectTable(0, &table))) {
            if (server->running)
                table->Revoke(server->running);
            server->running = 0;
            table->Register(0, server->Unknown(), full, &server->running);
            table->Release();
        }
        reinterpret_cast<IUnknown *>(full)->Release();
    }
    return hr;
}

HRESULT AOleObjectImpl::GetMoniker(DWORD assign, DWORD which, IMoniker **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    OleServerState *s = server->State();
    if (s->clientSite)
        return s->clientSite->GetMoniker(assign, which, out);
    if (server->moniker && which != OLEWHICHMK_CONTAINER) {
        reinterpret_cast<IUnknown *>(server->moniker)->AddRef();
        *out = server->moniker;
        return S_OK;
    }
    return server->moniker ? E_INVALIDARG : E_FAIL;
}

HRESULT AOleObjectImpl::DoVerb(LONG verb, LPMSG message, IOleClientSite *site, LONG index, HWND parent, LPCRECT rect) {
    if (!server->Usable())
        return S_OK;
    OleServerState *s = server->State();
    const OleServerOperations &ops = server->Ops();
    ScriptViewContext context{};
    server->EnterContext(&context);
    const HWND frame = ViewFrame();
    const HWND main = AppState().mainFrame;
    HRESULT hr = S_OK;
    bool restored = false;
    auto open = [&]() {
        if (s->inPlaceSite) {
            ops.DeactivateInPlace(server);
            ops.SetInPlaceFlag(server, 0);
        }
        server->Notify(kServerEventShowObject);
        if (main && IsIconic(main))
            ShowWindow(main, SW_SHOWNORMAL);
        if (frame)
            ShowWindow(frame, SW_SHOW);
        if (main)
            ShowWindow(main, SW_SHOW);
        RestoreViewContext(&context);
        restored = true;
        ops.ShowObject(server);
        server->Notify(kServerEventShown);
        if (main)
            SetForegroundWindow(main);
        if (frame) {
            SetForegroundWindow(frame);
            SetFocus(frame);
        }
        if (main)
            SendMessageA(main, kMsgProgramCommand, kViewBarChild + 0x10000,
                         LPARAM(GetDlgItem(main, int(kViewBarChild)).Value()));
        InvalidateMenuBar();
        if (main && !GetDlgItem(main, int(kFrameBarCommand)))
            SendMessageA(main, WM_COMMAND, kFrameBarCommand, 0);
        if (!(server->flags & kServerVisibleLock)) {
            server->flags |= kServerVisibleLock;
            CoLockObjectExternal(server->Unknown(), TRUE, FALSE);
        }
    };
    switch (verb) {
    case OLEIVERB_DISCARDUNDOSTATE:
        break;
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE:
        hr = ops.ActivateInPlace(server, site, verb == OLEIVERB_UIACTIVATE);
        if (hr == S_OK && AppState().currentViewWindow) {
            ShowWindow(AppState().currentViewWindow, SW_SHOWNORMAL);
            SetFocus(AppState().currentViewWindow);
        }
        break;
    case OLEIVERB_HIDE:
        if (s->inPlaceSite) {
            ops.DeactivateInPlace(server);
        } else {
            const HWND client = AppState().mdiClient;
            if (client && frame && HWND::FromValue(uint32_t(SendMessageA(client, WM_MDIGETACTIVE, 0, 0))) == frame)
                SendMessageA(client, WM_MDINEXT, 0, 0);
            if (frame)
                ShowWindow(frame, SW_HIDE);
            if (main)
                ShowWindow(main, SW_HIDE);
            server->Notify(kServerEventDataChanged);
            server->Notify(kServerEventHidden);
            if (server->flags & kServerVisibleLock) {
                server->flags &= uint16_t(~kServerVisibleLock);
                CoLockObjectExternal(server->Unknown(), FALSE, FALSE);
            }
        }
        break;
    case OLEIVERB_SHOW:
    case OLEIVERB_PRIMARY:
        if (s->inPlaceSite)
            break;
        if (ops.GetInPlaceFlag(server) && ops.ActivateInPlace(server, site, 1) == S_OK)
            break;
        open();
        break;
    case OLEIVERB_OPEN:
        open();
        break;
    default:
        if (verb > 0) {
            hr = ops.DoCustomVerb(server, verb);
            if (hr == OLEOBJ_S_INVALIDVERB) {
                RestoreViewContext(&context);
                DoVerb(OLEIVERB_PRIMARY, message, site, index, parent, rect);
                return OLEOBJ_S_INVALIDVERB;
            }
        } else if (verb < kVerbLowest) {
            hr = E_NOTIMPL;
        }
        break;
    }
    if (!restored)
        RestoreViewContext(&context);
    return hr;
}

HRESULT AOleObjectImpl::EnumVerbs(IEnumOLEVERB **out) {
    if (out)
        *out = nullptr;
    return server->Usable() ? OLE_S_USEREG : OLEOBJ_E_NOVERBS;
}

HRESULT AOleObjectImpl::Update() {
    if (server->Usable()) {
        ServerContext context(server, true);
        server->Notify(kServerEventDataChanged);
    }
    return S_OK;
}

HRESULT AOleObjectImpl::GetUserClassID(CLSID *out) {
    return out && server->Ops().GetOleClassId(server, out) ? S_OK : E_FAIL;
}

HRESULT AOleObjectImpl::SetExtent(DWORD aspect, SIZEL *size) {
    if (!server->Usable() || !size || !(aspect & DVASPECT_CONTENT))
        return E_FAIL;
    ServerContext context(server, true);
    if (const HWND view = AppState().currentViewWindow) {
        SetPropValue(view, serverprop::kAllowResize, 1);
        SetPropValue(view, serverprop::kExtentW, size->cx);
        SetPropValue(view, serverprop::kExtentH, size->cy);
    }
    return S_OK;
}

HRESULT AOleObjectImpl::GetExtent(DWORD aspect, SIZEL *size) {
    if (!size)
        return E_INVALIDARG;
    *size = SIZEL{0, 0};
    if (!server->Usable())
        return S_OK;
    ServerContext context(server, true);
    const HWND view = AppState().currentViewWindow;
    const bool haveW = view && GetPropA(view, serverprop::kExtentW);
    const bool haveH = view && GetPropA(view, serverprop::kExtentH);
    int32_t w = PropValue(view, serverprop::kExtentW), h = PropValue(view, serverprop::kExtentH);
    if (CurrentGridEmbedded()) {
        if (!haveW && !haveH) {
            *size = SIZEL{10000, 10000};
            return S_OK;
        }
        if (w && h) {
            *size = SIZEL{w, h};
            if (ServedDocumentInPlaceActive(static_cast<AJoin *>(AppState().currentJoin)) &&
                GetPropA(view, serverprop::kPosRectChange)) {
                const int32_t cw = PropValue(view, serverprop::kPosRectChangeW);
                const int32_t ch = PropValue(view, serverprop::kPosRectChangeH);
                if (cw && ch)
                    *size = SIZEL{cw, ch};
            }
            return S_OK;
        }
    }
    const HRESULT hr = server->Ops().GetNaturalExtent(server, aspect, size);
    if (hr == S_OK && !haveW && !haveH && view) {
        SetPropValue(view, serverprop::kExtentW, size->cx);
        SetPropValue(view, serverprop::kExtentH, size->cy);
    }
    return hr;
}

HRESULT AOleObjectImpl::Advise(IAdviseSink *sink, DWORD *connection) {
    OleServerState *s = server->State();
    if (!s->oleAdvise)
        if (HRESULT hr = CreateOleAdviseHolder(&s->oleAdvise); FAILED(hr))
            return hr;
    return s->oleAdvise->Advise(sink, connection);
}

HRESULT AOleObjectImpl::Unadvise(DWORD connection) {
    OleServerState *s = server->State();
    return s->oleAdvise ? s->oleAdvise->Unadvise(connection) : E_FAIL;
}

HRESULT AOleObjectImpl::EnumAdvise(IEnumSTATDATA **out) {
    if (out)
        *out = nullptr;
    OleServerState *s = server->State();
    return s->oleAdvise ? s->oleAdvise->EnumAdvise(out) : E_FAIL;
}

HRESULT AOleObjectImpl::GetMiscStatus(DWORD aspect, DWORD *status) {
    if (!status)
        return E_INVALIDARG;
    *status = 0;
    if (!server->Usable())
        return S_OK;
    CLSID cls{};
    server->Ops().GetOleClassId(server, &cls);
    OleRegGetMiscStatus(cls, aspect, status);
    if (!(server->flags & kServerEmbedded))
        *status |= OLEMISC_CANLINKBYOLE1;
    return S_OK;
}

// ---- IOleItemContainer ------------------------------------------------------------

HRESULT AOleItemContainerImpl::ParseDisplayName(IBindCtx *, LPOLESTR, ULONG *, IMoniker **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    return E_NOTIMPL;
}

HRESULT AOleItemContainerImpl::EnumObjects(DWORD, IEnumUnknown **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    return E_NOTIMPL;
}

HRESULT AOleItemContainerImpl::LockContainer(BOOL lock) { return CoLockObjectExternal(server->Unknown(), lock, TRUE); }

HRESULT AOleItemContainerImpl::GetObject(LPOLESTR item, DWORD speed, IBindCtx *, REFIID iid, void **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    char name[kContainerNameRoom] = {};
    NarrowOle(item, name, sizeof name);
    ServerContext context(server, false);
    return server->Ops().GetItemObject(server, name, speed, iid, out);
}

HRESULT AOleItemContainerImpl::GetObjectStorage(LPOLESTR, IBindCtx *, REFIID, void **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    return E_NOTIMPL;
}

// ---- IExternalConnection ---------------------------------------------------------

DWORD AOleExternalConnectionImpl::AddConnection(DWORD type, DWORD) {
    if (!(type & EXTCONN_STRONG))
        return 0;
    ++ServerCounts().strongConnections;
    return DWORD(++server->strongConnections);
}

DWORD AOleExternalConnectionImpl::ReleaseConnection(DWORD type, DWORD, BOOL lastCloses) {
    if (!(type & EXTCONN_STRONG))
        return 0;
    if (server->strongConnections > 0)
        --server->strongConnections;
    if (ServerCounts().strongConnections > 0)
        --ServerCounts().strongConnections;
    const DWORD left = DWORD(server->strongConnections);
    if (left == 0 && ServerCounts().strongConnections == 0 && lastCloses &&
        !(server->flags & (kServerClosing | kServerDead))) {
        ScriptViewContext context{};
        server->EnterContext(&context);
        if (AppState().currentViewWindow) {
            server->Ops().DeactivateInPlace(server);
            // A document the user opened stays open, and so does a program
            // the user controls.
            if (!AppState().userControl) {
                AOleDocument *document = GetServerDocument(server->Owner());
                AJoin *join = document ? document->Join() : nullptr;
                const HWND window = join ? DocumentWindowOf(join) : HWND();
                if (HWND main = AppState().mainFrame)
                    ShowWindow(main, SW_HIDE);
                if (AOleServerObject *docServer = document ? ServerOf(document) : nullptr)
                    docServer->CloseServer();
                if (window && IsWindow(window))
                    SendMessageA(window, WM_CLOSE, 0, 0);
            }
        }
        RestoreViewContext(&context);
    }
    return left;
}

// ---- In place --------------------------------------------------------------------

HRESULT AOleInPlaceObjectImpl::GetWindow(HWND *out) {
    if (!out)
        return E_INVALIDARG;
    *out = HWND();
    AOleHatchWindow *hatch = server->Usable() ? server->Ops().GetHatchRecord(server) : nullptr;
    if (!hatch)
        return E_FAIL;
    *out = hatch->GetHatchWindow();
    return S_OK;
}

HRESULT AOleInPlaceObjectImpl::InPlaceDeactivate() {
    if (!server->Usable())
        return E_UNEXPECTED;
    if (CurrentDocumentInFindMode())
        if (HWND main = AppState().mainFrame)
            SendMessageA(main, WM_COMMAND, 4322, 0);
    ServerContext context(server, true);
    server->Ops().DeactivateInPlace(server);
    return S_OK;
}

HRESULT AOleInPlaceObjectImpl::UIDeactivate() {
    if (!server->Usable())
        return E_UNEXPECTED;
    ServerContext context(server, true);
    server->Ops().DeactivateUI(server);
    return S_OK;
}

HRESULT AOleInPlaceObjectImpl::SetObjectRects(LPCRECT position, LPCRECT clip) {
    if (!server->Usable())
        return E_UNEXPECTED;
    if (AOleHatchWindow *hatch = server->Ops().GetHatchRecord(server))
        hatch->SetObjectRects(position, clip, server->Ops().GetPositionRect(server));
    return S_OK;
}

HRESULT AOleInPlaceObjectImpl::ReactivateAndUndo() { return server->Usable() ? INPLACE_E_NOTUNDOABLE : E_UNEXPECTED; }

HRESULT AOleInPlaceActiveObjectImpl::QueryInterface(REFIID iid, void **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IOleWindow) &&
        !IsEqualIID(iid, IID_IOleInPlaceActiveObject))
        return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IOleInPlaceActiveObject *>(this);
    return S_OK;
}

HRESULT AOleInPlaceActiveObjectImpl::GetWindow(HWND *out) { return server->State()->inPlaceObject.GetWindow(out); }

HRESULT AOleInPlaceActiveObjectImpl::OnDocWindowActivate(BOOL activating) {
    if (!server->Usable())
        return S_OK;
    ServerContext context(server, true);
    return server->Ops().OnDocWindowActivate(server, activating);
}

HRESULT AOleInPlaceActiveObjectImpl::ResizeBorder(LPCRECT, IUnknown *, BOOL frame) {
    if (!server->Usable())
        return E_UNEXPECTED;
    if (!frame)
        return S_OK;
    ServerContext context(server, true);
    return server->Ops().NegotiateBorderSpace(server) ? S_OK : INPLACE_E_NOTOOLSPACE;
}
