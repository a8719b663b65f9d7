// The server state and its interface implementations (ole_server.h).
// Each implementation is a small object of the state: its interface, a
// count of its own (never used to free it) and its server object; the
// IUnknown operations go to the server object.
#pragma once

#include <cstring>

#include "kestrane/ole/ole_server.h"

#define SERVER_IUNKNOWN                                                                                                \
    HRESULT QueryInterface(REFIID iid, void **out) override { return server->QueryInterface(iid, out); }               \
    ULONG AddRef() override {                                                                                          \
        ++refs;                                                                                                        \
        return server->AddExternal();                                                                                  \
    }                                                                                                                  \
    ULONG Release() override {                                                                                         \
        --refs;                                                                                                        \
        return server->ReleaseExternal();                                                                              \
    }

// The object as an IUnknown of its own.
struct ServerUnknownImpl final : IUnknown {
    AOleServerObject *server = nullptr;
    ULONG refs = 0;
    SERVER_IUNKNOWN
};

struct AOleDataObjectImpl final : IDataObject {
    AOleServerObject *server = nullptr;
    ULONG refs = 0;
    SERVER_IUNKNOWN
    HRESULT GetData(FORMATETC *format, STGMEDIUM *medium) override;
    HRESULT GetDataHere(FORMATETC *format, STGMEDIUM *medium) override;
    HRESULT QueryGetData(FORMATETC *format) override;
    HRESULT GetCanonicalFormatEtc(FORMATETC *in, FORMATETC *out) override;
    HRESULT SetData(FORMATETC *format, STGMEDIUM *medium, BOOL release) override;
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC **out) override;
    HRESULT DAdvise(FORMATETC *format, DWORD advf, IAdviseSink *sink, DWORD *connection) override;
    HRESULT DUnadvise(DWORD connection) override;
    HRESULT EnumDAdvise(IEnumSTATDATA **out) override;
};

struct AOlePersistStorageImpl final : IPersistStorage {
    AOleServerObject *server = nullptr;
    ULONG refs = 0;
    SERVER_IUNKNOWN
    HRESULT GetClassID(CLSID *out) override;
    HRESULT IsDirty() override;
    HRESULT InitNew(IStorage *storage) override;
    HRESULT Load(IStorage *storage) override;
    HRESULT Save(IStorage *storage, BOOL sameAsLoad) override;
    HRESULT SaveCompleted(IStorage *storage) override;
    HRESULT HandsOffStorage() override { return S_OK; }
};

struct AOlePersistFileImpl final : IPersistFile {
    AOleServerObject *server = nullptr;
    ULONG refs = 0;
    SERVER_IUNKNOWN
    HRESULT GetClassID(CLSID *out) override;
    HRESULT IsDirty() override;
    HRESULT Load(LPCOLESTR name, DWORD mode) override;
    HRESULT Save(LPCOLESTR name, BOOL remember) override;
    HRESULT SaveCompleted(LPCOLESTR) override { return S_OK; }
    HRESULT GetCurFile(LPOLESTR *out) override;
};

struct AOleObjectImpl final : IOleObject {
    AOleServerObject *server = nullptr;
    ULONG refs = 0;
    SERVER_IUNKNOWN
    HRESULT SetClientSite(IOleClientSite *site) override;
    HRESULT GetClientSite(IOleClientSite **out) override;
    HRESULT SetHostNames(LPCOLESTR app, LPCOLESTR object) override;
    HRESULT Close(DWORD option) override;
    HRESULT SetMoniker(DWORD which, IMoniker *moniker) override;
    HRESULT GetMoniker(DWORD assign, DWORD which, IMoniker **out) override;
    HRESULT InitFromData(IDataObject *, BOOL, DWORD) override { return E_NOTIMPL; }
    HRESULT GetClipboardData(DWORD, IDataObject **out) override {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT DoVerb(LONG verb, LPMSG message, IOleClientSite *site, LONG index, HWND parent, LPCRECT rect) override;
    HRESULT EnumVerbs(IEnumOLEVERB **out) override;
    HRESULT Update() override;
    HRESULT IsUpToDate() override { return S_OK; }
    HRESULT GetUserClassID(CLSID *out) override;
    HRESULT GetUserType(DWORD, LPOLESTR *out) override {
        if (out)
            *out = nullptr;
        return OLE_S_USEREG;
    }
    HRESULT SetExtent(DWORD aspect, SIZEL *size) override;
    HRESULT GetExtent(DWORD aspect, SIZEL *size) override;
    HRESULT Advise(IAdviseSink *sink, DWORD *connection) override;
    HRESULT Unadvise(DWORD connection) override;
    HRESULT EnumAdvise(IEnumSTATDATA **out) override;
    HRESULT GetMiscStatus(DWORD aspect, DWORD *status) override;
    HRESULT SetColorScheme(tagLOGPALETTE *) override { return E_NOTIMPL; }
};

struct AOleInPlaceObjectImpl final : IOleInPlaceObject {
    AOleServerObject *server = nullptr;
    ULONG refs = 0;
    SERVER_IUNKNOWN
    HRESULT GetWindow(HWND *out) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT InPlaceDeactivate() override;
    HRESULT UIDeactivate() override;
    HRESULT SetObjectRects(LPCRECT position, LPCRECT clip) override;
    HRESULT ReactivateAndUndo() override;
};

struct AOleInPlaceActiveObjectImpl final : IOleInPlaceActiveObject {
    AOleServerObject *server = nullptr;
    ULONG refs = 0;
    // Answers itself for IUnknown, IOleWindow and IOleInPlaceActiveObject.
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override {
        ++refs;
        return server->AddExternal();
    }
    ULONG Release() override {
        --refs;
        return server->ReleaseExternal();
    }
    HRESULT GetWindow(HWND *out) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(LPMSG) override { return S_FALSE; }
    HRESULT OnFrameWindowActivate(BOOL) override { return S_OK; }
    HRESULT OnDocWindowActivate(BOOL activating) override;
    HRESULT ResizeBorder(LPCRECT rect, IUnknown *window, BOOL frame) override;
    HRESULT EnableModeless(BOOL) override { return S_OK; }
};

struct AOleExternalConnectionImpl final : IExternalConnection {
    AOleServerObject *server = nullptr;
    ULONG refs = 0;
    SERVER_IUNKNOWN
    DWORD AddConnection(DWORD type, DWORD reserved) override;
    DWORD ReleaseConnection(DWORD type, DWORD reserved, BOOL lastCloses) override;
};

// The document's item container: monikers with an item part bind to its
// views.
struct AOleItemContainerImpl final : IOleItemContainer {
    AOleServerObject *server = nullptr;
    ULONG refs = 0;
    SERVER_IUNKNOWN
    HRESULT ParseDisplayName(IBindCtx *, LPOLESTR, ULONG *, IMoniker **out) override;
    HRESULT EnumObjects(DWORD, IEnumUnknown **out) override;
    HRESULT LockContainer(BOOL lock) override;
    HRESULT GetObject(LPOLESTR item, DWORD speed, IBindCtx *, REFIID iid, void **out) override;
    HRESULT GetObjectStorage(LPOLESTR, IBindCtx *, REFIID, void **out) override;
    HRESULT IsRunning(LPOLESTR) override { return S_OK; }
};

constexpr size_t kContainerNameRoom = 80;

struct OleServerState {
    AOleServerObject *server = nullptr;
    ServerUnknownImpl unknown;
    AOlePersistStorageImpl persistence;
    AOleDataObjectImpl data;
    IDataAdviseHolder *dataAdvise = nullptr;
    int32_t inPlaceWords[2] = {3, 5};
    AOleObjectImpl object;
    IOleAdviseHolder *oleAdvise = nullptr;
    IOleClientSite *clientSite = nullptr;
    char containerApp[kContainerNameRoom] = {};
    char containerObject[kContainerNameRoom] = {};
    IOleInPlaceSite *inPlaceSite = nullptr;
    IOleInPlaceFrame *inPlaceFrame = nullptr;
    IOleInPlaceUIWindow *inPlaceDocument = nullptr;
    OLEINPLACEFRAMEINFO frameInfo{};
    AOleInPlaceObjectImpl inPlaceObject;
    AOleInPlaceActiveObjectImpl inPlaceActive;
    AOleExternalConnectionImpl connection;
    IUnknown *dispatch = nullptr;
    // The document's own: made with the state, answered by its query.
    AOlePersistFileImpl persistFile;
    AOleItemContainerImpl itemContainer;

    explicit OleServerState(AOleServerObject *owner);
    ~OleServerState();
    void Bind(AOleServerObject *owner);
};

// The view context bracket around a server operation: saved and made
// current at construction (with or without MakeCurrent), restored at the
// end.
class ServerContext {
  public:
    ServerContext(AOleServerObject *server, bool makeCurrent);
    ~ServerContext();

  private:
    ScriptViewContext context_{};
};

// Window properties of the view code, named once.
namespace serverprop {
inline constexpr char kFromGetData[] = "fromGetData";
inline constexpr char kSmartRender[] = "RUVSmartRender";
inline constexpr char kImportQuery[] = "CellixQuery";
inline constexpr char kInEdit[] = "InEdit";
inline constexpr char kExtentW[] = "IPExtentLogW";
inline constexpr char kExtentH[] = "IPExtentLogH";
inline constexpr char kAllowResize[] = "AllowResize";
inline constexpr char kPosRectChange[] = "IPPosRectChange";
inline constexpr char kPosRectChangeW[] = "IPPosRectChangeW";
inline constexpr char kPosRectChangeH[] = "IPPosRectChangeH";
inline constexpr char kCopyViewRender[] = "CopyViewRender";
inline constexpr char kNoSimpleText[] = "NoSimpleText";
inline constexpr char kFrameWindow[] = "ZIVEXhwd";
} // namespace serverprop

// The render message of the view window.
constexpr UINT kMsgRenderForOle = 1031;
// Text of an untitled document's file (GetCurFile).
constexpr int32_t IDS_UNTITLED_FILE = 512;
// The title of an embedded document: "%s in %s" (user type, object name).
constexpr int32_t IDS_EMBEDDED_TITLE = 171;
// Close with prompt: save the changes?
constexpr int32_t IDS_SAVE_EMBEDDED = 33040;
// The name given to the frame and the document window with the active object.
constexpr int32_t IDS_INPLACE_OBJECT_NAME = 9920;

// A window property read as a number (0 when absent).
int32_t PropValue(HWND window, const char *name);
void SetPropValue(HWND window, const char *name, int32_t value);
// Whether the document of the join is embedded and active in place.
bool ServedDocumentInPlaceActive(AJoin *join);
// Whether the current document is in find mode / design mode.
bool CurrentDocumentInFindMode();
bool CurrentDocumentInDesignMode();
// The wide text of an OLE string in code page 1252 (at most room - 1
// characters).
void NarrowOle(LPCOLESTR text, char *out, size_t room);
