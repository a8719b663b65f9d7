// OLE container items: the container's record of one OLE object on a form
// (design object kinds 101 and 110).
//
// An item owns the object's compound storage, kept in a global memory
// block (a storage on lock bytes over the block) and written into the
// document as one block (a 32-bit length, then the bytes). While loaded it
// holds the object's IOleObject; it carries the three site interfaces the
// object talks back through (advise sink, client site, in-place site,
// ole_sites.cpp), remembers the design object that shows it and tracks its
// running and in-place state.
//
// Counting: the item counts OLE references; the last Release leaves the
// count at kOleItemDying (-2000) and never frees the item: its owner (the
// design object, or the document's item list) destroys it.
//
// A block that is not a storage of this program's objects (an object of
// the older format, or a damaged block) still gets an item: the block is
// kept as it came and written back unchanged, and the object shows as an
// empty frame.
#pragma once

#include <cstdint>

#include "kestrane/ole/object_storage.h"
#include "platform/ole/ole_interfaces.h"

struct DesignObject;
struct DocumentData;
struct DocStream;
class MemStream;
class AOleItem;

inline constexpr int32_t kOleItemDying = -2000;

// Site flags (kept in the object-site stream, except the loaded bit).
inline constexpr uint32_t kSiteShownAsIcon = 0x1;
inline constexpr uint32_t kSiteStreamDone = 0x08000000;

// In-place states.
enum OleItemState : int32_t {
    kOleItemInactive = 0,
    kOleItemOpen = 1,
    kOleItemInPlace = 2,
    kOleItemUIActive = 3,
};

// One site interface embedded in the item: its own count (informational)
// and the owner; identity and counting go to the owner.
template <class Interface> struct OleItemPart : Interface {
    int32_t ownCount = 0;
    AOleItem *owner = nullptr;
};

struct OleAdviseSinkPart final : OleItemPart<IAdviseSink> {
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    void OnDataChange(FORMATETC *format, STGMEDIUM *medium) override;
    void OnViewChange(DWORD aspect, LONG index) override;
    void OnRename(IMoniker *moniker) override;
    void OnSave() override;
    void OnClose() override;
};

struct OleClientSitePart final : OleItemPart<IOleClientSite> {
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SaveObject() override;
    HRESULT GetMoniker(DWORD assign, DWORD which, IMoniker **out) override;
    HRESULT GetContainer(IOleContainer **out) override;
    HRESULT ShowObject() override;
    HRESULT OnShowWindow(BOOL show) override;
    HRESULT RequestNewObjectLayout() override;
};

struct OleInPlaceSitePart final : OleItemPart<IOleInPlaceSite> {
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetWindow(HWND *out) override;
    HRESULT ContextSensitiveHelp(BOOL enter) override;
    HRESULT CanInPlaceActivate() override;
    HRESULT OnInPlaceActivate() override;
    HRESULT OnUIActivate() override;
    HRESULT GetWindowContext(IOleInPlaceFrame **frame, IOleInPlaceUIWindow **document, LPRECT position, LPRECT clip,
                             LPOLEINPLACEFRAMEINFO info) override;
    HRESULT Scroll(SIZE extent) override;
    HRESULT OnUIDeactivate(BOOL undoable) override;
    HRESULT OnInPlaceDeactivate() override;
    HRESULT DiscardUndoState() override;
    HRESULT DeactivateAndUndo() override;
    HRESULT OnPosRectChange(LPCRECT position) override;
};

class AOleItem final : public IUnknown {
  public:
    explicit AOleItem(DesignObject *object);
    ~AOleItem();
    AOleItem(const AOleItem &) = delete;
    AOleItem &operator=(const AOleItem &) = delete;

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    int16_t viewId = 0;
    HGLOBAL viewData{};
    DocumentData *document = nullptr;
    DesignObject *designObject = nullptr;
    uint32_t designObjectIndex = 0;
    int32_t refs = 0;
    IOleObject *object = nullptr;
    IOleInPlaceObject *inPlaceObject = nullptr;
    DWORD adviseConnection = 0;
    int32_t extentCx = 0, extentCy = 0;
    uint32_t siteFlags = 0;
    int32_t inPlaceState = kOleItemInactive;
    IStorage *storage = nullptr;
    ILockBytes *lockBytes = nullptr;
    ObjectStorageRecord *storageRecord = nullptr;
    OleAdviseSinkPart adviseSink;
    OleClientSitePart clientSite;
    OleInPlaceSitePart inPlaceSite;
    IMoniker *containerMoniker = nullptr;
    HGLOBAL iconPicture{};
    // The stored block of an object that could not be opened as a storage:
    // written back as it came.
    HGLOBAL keptBlock{};
    int32_t inPlaceLocks = 0;
    int32_t deactivationPending = 0;
};

// The document-wide suspension counter: while it is not 0 the operations
// that visit every item of a document do nothing. Returns value.
intptr_t SuspendOleItemUpdates(intptr_t value, int suspend);
bool OleItemUpdatesSuspended();

// ---- The items of a document ---------------------------------------------------

// Calls callback(item, document, a, b) for the document's items in the
// order they were made, until it answers 0.
typedef int (*OleItemCallback)(AOleItem *item, DocumentData *document, intptr_t a, intptr_t b);
void ForEachOleItem(DocumentData *document, OleItemCallback callback, intptr_t a, intptr_t b);
// Document-wide operations: nothing while updates are suspended.
void RedrawDocumentOleObjects(DocumentData *document);
void DeactivateOleItemsInView(DocumentData *document);
void RepositionOleItemsInView(DocumentData *document);
void RetargetOleItems(DocumentData *from, DocumentData *to);

// ---- Construction and storage ------------------------------------------------

// An item on the block (opened as a storage; kept as it came when it is no
// storage), or on a new storage when hGlobal is null; null without a
// current document or when the storage cannot be made.
AOleItem *NewOleItemOnMemory(DocumentData *document, DesignObject *object, HGLOBAL hGlobal);
// An item that takes over the storage record's object storage.
AOleItem *NewOleItemOnStorageRecord(ObjectStorageRecord *record, int flag, DesignObject *object);
void DestroyOleItem(AOleItem *item);
// An item read before its document was current takes the current one.
void OleItemAdoptCurrentDocument(AOleItem *item);

// The item stored in a document stream (a 32-bit length, then the block;
// length 0: no item, *item null), loaded when its class is at hand. A
// non-zero answer is a stream error: the length runs past the stream.
int32_t ReadOleItemFromDocument(DocStream *stream, DesignObject *object, AOleItem **item);
int32_t WriteOleItemToDocument(AOleItem *item, DocStream *stream);
// The same through a memory stream (copies and undo).
AOleItem *ReadOleItemFromStream(MemStream *stream, DesignObject *object);
void WriteOleItemToStream(AOleItem *item, MemStream *stream);

// ---- Creation and persistence -------------------------------------------------

// A new object of the class into the item; 0 when refused (one of the
// program's own classes) or failed.
int OleItemCreateNew(AOleItem *item, REFCLSID clsid);
int OleItemCreateFromFile(AOleItem *item, const char *path, int embed);
int OleItemInsertFromFile(AOleItem *item, const char *path);
// A new object in the item from the embedded object a data object carries
// (embed 1; 0, a link, is not made: no link sources exist in this process).
// Objects of the program's own classes are refused. 1 when made.
int OleItemCreateFromData(AOleItem *item, IDataObject *data, int embed);
// A static picture in the (unloaded) item of the metafile picture the data
// object gives. 1 when made.
int OleItemCreateStaticFromData(AOleItem *item, IDataObject *data);
int OleItemLoad(AOleItem *item, int setUpSite);
HRESULT OleItemSave(AOleItem *item);
// The committed block (the storage's, or the kept block); 0 on failure.
HGLOBAL OleItemCommit(AOleItem *item);
uint32_t OleItemStorageSize(AOleItem *item);
void OleItemInitSite(AOleItem *item);
int OleItemSetHostNames(AOleItem *item, const char *title, IMoniker *moniker);
void OleItemUnload(AOleItem *item);

// ---- Queries ------------------------------------------------------------------

bool OleItemIsLoaded(const AOleItem *item);
DWORD OleItemAspect(const AOleItem *item);
DWORD OleItemMiscStatus(AOleItem *item);
void OleItemExtent(AOleItem *item, int32_t *cx, int32_t *cy);
void OleItemUserType(AOleItem *item, DWORD form, char *buffer, int size);
int OleItemProgId(AOleItem *item, char *buffer, int size);
HWND OleItemInPlaceWindow(AOleItem *item);
DesignObject *OleItemDesignObject(AOleItem *item);
void OleItemAttachToObject(AOleItem *item, DesignObject *object);
HWND OleItemDocumentWindow(AOleItem *item);

// The program's own nine server classes, which are never embedded.
int FillOwnServerClassList(CLSID *buffer);
int IsOwnServerClass(REFCLSID clsid);
int OleObjectIsOwnClass(IUnknown *object);

// Registers the sample server (OLESMPL.DLL) when the class registry does
// not know its class; 1 when it is registered afterwards.
int RegisterSampleOleServer();

// ---- Activation and drawing (ole_item_view.cpp) --------------------------------

// Redraws the item's object where it shows (its design object, or its
// rectangle in the view window).
void OleItemInvalidate(AOleItem *item);
// The item's rectangle in the view window's pixels; empty when the item
// is not in the current view data.
void OleItemPositionRect(AOleItem *item, RECT *out);
int OleItemCanInPlaceActivate(AOleItem *item);
HRESULT OleItemDoVerb(AOleItem *item, LONG verb);
int OleItemOnInPlaceActivate(AOleItem *item);
int OleItemOnUIActivate(AOleItem *item);
int OleItemOnUIDeactivate(AOleItem *item);
int OleItemOnInPlaceDeactivate(AOleItem *item);
int OleItemGetWindowContext(AOleItem *item, IOleInPlaceFrame **frame, IOleInPlaceUIWindow **document, RECT *position,
                            RECT *clip, OLEINPLACEFRAMEINFO *info);
void OleItemUpdateRects(AOleItem *item);
// Draws the object's presentation into dc within rect (the DC's logical
// units); a kept block or an unloaded item draws nothing.
int OleItemDraw(AOleItem *item, HDC dc, const RECT &rect);

// The window the process's view of the item lives in: the hook the
// program's wiring fills (the current document's view window and the main
// frame); null answers leave activation off.
struct OleItemHostHooks {
    HWND (*viewWindow)(DocumentData *document);
    HWND (*mainFrame)();
};
OleItemHostHooks &OleItemHosts();
