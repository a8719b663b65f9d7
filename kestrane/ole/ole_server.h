// The OLE server side of a document or view that other programs embed.
//
// Shape: the view objects live below this directory (kestrane/scriptobj),
// so the server is not a base class of them. Every servable script object
// (AOleDocument, the view objects) owns an AOleServerObject through its
// slot (AScriptObject::oleServer), made here on the first request through
// ScriptOleServer(). The object-specific work is an operations table
// (OleServerOperations, 33 operations) that the document kind and the view
// kind fill (ole_server_kinds.cpp); the base answers "nothing".
//
// The server object holds the OleServerState: the interface
// implementations (ole_server_data.cpp, ole_server_object.cpp,
// ole_server_inplace.cpp), the advise holders, the client site and the
// in-place pointers. The implementations count the container's references
// on the server object: the first holds one OLE reference of the owner,
// the last lets it go (which may free the owner and this object with it).
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/scriptobj/script_object.h"
#include "kestrane/scriptobj/view_context.h"
#include "platform/ole/server_support.h"

class AOleHatchWindow;
class AOleServerObject;
struct OleServerState;
struct AJoin;

// Server flags.
enum : uint16_t {
    kServerEmbedded = 0x0001,      // the container gave its host names, or the embedding was made or loaded
    kServerDead = 0x0004,          // aborted or failed to load: refused by nearly everything
    kServerMadeByFactory = 0x0008, // a class factory made the object (the OLE side holds it)
    kServerRendering = 0x0010,     // GetData or GetDataHere under way (documents: a notification under way)
    kServerClosing = 0x0020,       // CloseServer has begun
    kServerVisibleLock = 0x0100,   // an external lock held while the object shows in a window
    kServerSaving = 0x0200,        // between Save and SaveCompleted
};

// The container's notifications (NotifyOleServerEvent).
enum OleServerEvent : int32_t {
    kServerEventSaved = 0,
    kServerEventClosed = 1,
    kServerEventRenamed = 2,
    kServerEventSaveRequest = 3,
    kServerEventDataChanged = 4,
    kServerEventShown = 5,
    kServerEventHidden = 6,
    kServerEventShowObject = 7,
    kServerEventDataStop = 8,
    kServerEventDataChangedToo = 9,
};

// Embedding contexts.
enum : uint16_t {
    kEmbeddingNone = 0,
    kEmbeddingSpreadsheetShortcut = 2, // made while the spreadsheet product's atom existed
    kEmbeddingSpreadsheetQuery = 3,    // the container is the spreadsheet product's query window
    kEmbeddingGroupware = 4,           // the groupware product handed over document information
};

// The custom verbs' commands of the main window (verbs 1-5).
constexpr UINT kCustomVerbCommands[5] = {4404, 4409, 4410, 4411, 4412};

// The object-specific operations. Each takes the server object; the
// answers are those of the base unless a kind fills them.
class OleServerOperations {
  public:
    virtual ~OleServerOperations() = default;
    virtual int32_t LoadFromStorage(AOleServerObject *, IStorage *) const { return 0; }
    virtual int32_t SaveToStorage(AOleServerObject *, IStorage *, BOOL) const { return 0; }
    virtual int32_t IsDirty(AOleServerObject *) const { return 0; }
    virtual int32_t GetOleClassId(AOleServerObject *, CLSID *) const { return 0; }
    virtual int32_t RenderFormat(AOleServerObject *server, const FORMATETC *format, STGMEDIUM *medium) const;
    virtual int32_t InitNewEmbedding(AOleServerObject *) const { return 0; }
    virtual void CloseServer(AOleServerObject *server) const;
    virtual HRESULT GetItemObject(AOleServerObject *, const char *, DWORD, REFIID, void **out) const {
        if (out)
            *out = nullptr;
        return E_FAIL;
    }
    // The object's document and view made current (the caller saved the
    // view context).
    virtual void MakeCurrent(AOleServerObject *, ScriptViewContext *) const {}
    virtual void ShowObject(AOleServerObject *) const {}
    virtual AOleHatchWindow *GetHatchRecord(AOleServerObject *) const { return nullptr; }
    virtual int32_t GetInPlaceFlag(AOleServerObject *) const { return 0; }
    virtual void SetInPlaceFlag(AOleServerObject *, int32_t) const {}
    virtual int32_t HasUndoState(AOleServerObject *) const { return 0; }
    virtual void SetUndoState(AOleServerObject *, int32_t) const {}
    virtual IDataObject *CreateTransferData(AOleServerObject *, int32_t) const { return nullptr; }
    virtual HRESULT ActivateInPlace(AOleServerObject *, IOleClientSite *, int32_t) const { return E_FAIL; }
    virtual void DeactivateInPlace(AOleServerObject *) const {}
    virtual HRESULT ActivateUI(AOleServerObject *) const { return E_FAIL; }
    virtual void DeactivateUI(AOleServerObject *) const {}
    virtual int32_t NegotiateBorderSpace(AOleServerObject *) const { return 0; }
    virtual HRESULT OnDocWindowActivate(AOleServerObject *, BOOL) const { return E_FAIL; }
    virtual int32_t GetInPlaceToolBar(AOleServerObject *) const { return 0; }
    virtual int32_t GetToolBarPlacement(AOleServerObject *) const { return 0; }
    virtual HRESULT GetNaturalExtent(AOleServerObject *, DWORD, SIZEL *size) const;
    virtual HRESULT DoCustomVerb(AOleServerObject *server, LONG verb) const;
    virtual const RECT *GetPositionRect(AOleServerObject *) const { return nullptr; }
    virtual void SetPositionRect(AOleServerObject *, const RECT *) const {}
};

// The frame tools' negotiation with the container's frame.
struct InPlaceToolState {
    int32_t side = 0; // 1 left, 2 top, 3 right, 4 bottom, 5 none
    int32_t width = 0;
    int32_t height = 0;
    int32_t nesting = 0;
};

class AOleServerObject : public ScriptOleServerSlot {
  public:
    AOleServerObject(AScriptObject *owner, const OleServerOperations *ops);
    ~AOleServerObject() override;

    AScriptObject *Owner() const { return owner_; }
    const OleServerOperations &Ops() const { return *ops_; }
    // Makes the state when absent: 1 when it exists afterwards.
    int32_t EnsureState();
    OleServerState *State() const { return state_.get(); }
    HRESULT QueryInterface(REFIID iid, void **out);
    // The object as OLE clients see it: the controlling IUnknown (an outer
    // object when aggregated).
    IUnknown *Unknown();
    void SetOuter(IUnknown *outer) { outer_ = outer; }
    // The container's references through the interfaces.
    ULONG AddExternal();
    ULONG ReleaseExternal();
    // The object's server side moves to another owner (a document loaded
    // into a new window takes over the server the container holds).
    void MoveTo(AScriptObject *owner);

    bool Usable() const { return !(flags & kServerDead); }
    // Saves the view context and makes the object current in it.
    void EnterContext(ScriptViewContext *context);
    // Notifications routed through the served-object chain.
    void Notify(int32_t kind);
    // Runs once; the kind's CloseServer calls CloseServerBase last.
    void CloseServer() { ops_->CloseServer(this); }
    void CloseServerBase();
    void DetectContainerWindow();

    uint16_t flags = 0;
    AOleServerObject *served = nullptr; // notifications go there (null: here)
    IMoniker *moniker = nullptr;
    DWORD running = 0;
    int32_t saveOnClosePending = 1;
    HGLOBAL documentInfo{};
    bool releaseDocumentInfo = false;
    uint16_t embeddingContext = kEmbeddingNone;
    HWND containerWindow{};
    int32_t strongConnections = 0;

    // The document's in-place activation (Part of the document kind).
    std::unique_ptr<AOleHatchWindow> hatch;
    HWND inPlaceParent{};
    int32_t undoState = 0;
    int32_t inPlaceFlag = 1;
    HMENU sharedMenu{};
    HOLEMENU menuDescriptor{};
    HMENU inPlaceMenu{};
    InPlaceToolState tools;
    HWND toolWindow{};
    // A document that serves one view (made by a view factory).
    bool servedByView = false;
    // A view a factory made holds its document (released with the view).
    AScriptObject *heldDocument = nullptr;
    // Worksheets and crosstabs: the position rectangle's insets.
    bool hasPositionRect = false;
    RECT positionRect{};

  private:
    AScriptObject *owner_;
    const OleServerOperations *ops_;
    IUnknown *outer_ = nullptr;
    std::unique_ptr<OleServerState> state_;
    ULONG externalRefs_ = 0;
};

// The server object of a script object; null when it is not servable.
// Made when absent unless asked not to.
AOleServerObject *ServerOf(AScriptObject *object, bool make = true);

// ---- Process-wide counts --------------------------------------------------

struct OleServerCounts {
    int32_t liveObjects = 0;
    int32_t locks = 0;
    int32_t strongConnections = 0;
    // The program runs a server start (the class objects are registered):
    // the last object or lock gone ends it unless the user took control.
    bool serverStart = false;
};
OleServerCounts &ServerCounts();
// One served object fewer; with none and no lock left, a program the
// user does not control posts itself WM_CLOSE.
void ReleaseServerReference();

// The OLE document object of a served object (the object itself for a
// document); null when none.
class AOleDocument;
AOleDocument *GetServerDocument(AScriptObject *object);

// The extent of the object's metafile picture (its own data interface):
// S_OK with *size, else E_FAIL.
HRESULT GetExtentFromMetafile(AOleServerObject *server, SIZEL *size);

// The clipboard formats the server uses, registered by name once.
struct OleServerFormats {
    UINT native = 0;           // "FS.4.0"
    UINT embeddedObject = 0;   // "Embedded Object"
    UINT embedSource = 0;      // "Embed Source"
    UINT linkSource = 0;       // "Link Source"
    UINT objectDescriptor = 0; // "Object Descriptor"
    UINT linkDescriptor = 0;   // "Link Source Descriptor"
    UINT groupwareInfo = 0;    // "VelumDocInfo"
    UINT groupwareNote = 0;    // "VelumhNote"
    UINT groupwareAction = 0;  // "VelumDocAction"
    UINT tvText = 0;           // "TV Text"
    UINT importData = 0;       // "CellixImportData"
    UINT richText = 0;         // "Rich Text Format"
};
const OleServerFormats &ServerFormats();

// The routing code's part of the groupware formats (filled by the routing
// code; each answers null or E_UNEXPECTED while missing).
struct GroupwareServerHooks {
    HGLOBAL (*writeDocumentInfoStream)(AJoin *join, int32_t mode);
    HGLOBAL (*makeDocumentActionBlock)(AJoin *join);
    HRESULT (*applyGroupwareDocumentInfo)(AJoin *join, HGLOBAL block);
};
GroupwareServerHooks &GroupwareServer();

// Fills ScriptOleServer() (the program's start).
void InstallOleServer();
