// OLE container items: construction, storage, creation, persistence and
// queries.
#include "kestrane/ole/ole_item.h"
#include "kestrane/ole/ole_dialogs.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <string>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/objects/object.h"
#include "kestrane/ole/ole_class_ids.h"
#include "kestrane/ole/ole_item_private.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/base/codepage.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/ole/ole_api.h"

namespace {

// The object-site stream: the byte 3, then "OBJECTSITE".
const OLECHAR kSiteStreamName[] = {3, 'O', 'B', 'J', 'E', 'C', 'T', 'S', 'I', 'T', 'E', 0};

constexpr int32_t kContainerNameString = 322;
constexpr int32_t kUntitledString = 16;
constexpr int kContainerNameMax = 150;
constexpr int kObjectNameMax = 260;

int g_suspended = 0;

// Every item that exists, in the order they were made.
std::vector<AOleItem *> &AllItems() {
    static std::vector<AOleItem *> items;
    return items;
}

std::u16string Wide(const char *text) {
    std::u16string out;
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 0)
        return out;
    out.resize(static_cast<size_t>(n));
    MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<LPWSTR>(out.data()), n);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}
const OLECHAR *Ole(const std::u16string &s) { return reinterpret_cast<const OLECHAR *>(s.c_str()); }

void CopyNarrow(LPCOLESTR text, char *buffer, int size) {
    if (!buffer || size <= 0)
        return;
    buffer[0] = '\0';
    if (!text)
        return;
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, size, nullptr, nullptr);
    if (n <= 0)
        buffer[0] = '\0';
    buffer[size - 1] = '\0';
}

// Takes a storage on lock bytes over the block (a new block when null).
bool OpenItemStorage(AOleItem *item, HGLOBAL block) {
    if (FAILED(CreateILockBytesOnHGlobal(block, TRUE, &item->lockBytes)))
        return false;
    HRESULT hr = block ? StgOpenStorageOnILockBytes(item->lockBytes, nullptr, kOleModeOpen, nullptr, 0, &item->storage)
                       : StgCreateDocfileOnILockBytes(item->lockBytes, kOleModeCreate, 0, &item->storage);
    return SUCCEEDED(hr);
}

void WriteSiteStream(AOleItem *item) {
    if (item->siteFlags & kSiteStreamDone)
        return;
    item->siteFlags |= kSiteStreamDone;
    if (!item->storage)
        return;
    HRESULT removed = item->storage->DestroyElement(kSiteStreamName);
    if (removed != S_OK && removed != STG_E_FILENOTFOUND && removed != STG_E_INVALIDNAME)
        return;
    IStream *stream = nullptr;
    if (FAILED(item->storage->CreateStream(kSiteStreamName, kOleModeOpen, 0, 0, &stream)))
        return;
    uint32_t flags = item->siteFlags & ~kSiteStreamDone;
    BYTE bytes[4] = {static_cast<BYTE>(flags), static_cast<BYTE>(flags >> 8), static_cast<BYTE>(flags >> 16),
                     static_cast<BYTE>(flags >> 24)};
    ULONG written = 0;
    HRESULT hr = stream->Write(bytes, 4, &written);
    stream->Release();
    if (FAILED(hr) || written != 4)
        item->storage->DestroyElement(kSiteStreamName);
}

void ReadSiteStream(AOleItem *item) {
    IStream *stream = nullptr;
    if (FAILED(item->storage->OpenStream(kSiteStreamName, nullptr, kOleModeRead, 0, &stream)))
        return;
    BYTE bytes[4];
    ULONG got = 0;
    if (SUCCEEDED(stream->Read(bytes, 4, &got)) && got == 4)
        item->siteFlags = (static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24) &
                          ~kSiteStreamDone;
    stream->Release();
}

// The design object's view data: the current one.
void RecordCurrentView(AOleItem *item) {
    DocumentData *doc = Doc();
    item->document = doc;
    item->viewData = doc ? doc->currentView : HGLOBAL{};
}

} // namespace

// ---- The item as IUnknown -------------------------------------------------------

AOleItem::AOleItem(DesignObject *object) {
    adviseSink.owner = this;
    clientSite.owner = this;
    inPlaceSite.owner = this;
    RecordCurrentView(this);
    OleItemAttachToObject(this, object);
    AllItems().push_back(this);
}

AOleItem::~AOleItem() {
    ForgetVerbItem(this);
    AllItems().erase(std::remove(AllItems().begin(), AllItems().end(), this), AllItems().end());
    OleItemUnload(this);
    if (storage)
        storage->Release();
    CoDisconnectObject(this, 0);
    if (lockBytes)
        lockBytes->Release();
    DestroyObjectStorage(storageRecord);
    if (containerMoniker)
        reinterpret_cast<IUnknown *>(containerMoniker)->Release();
    if (iconPicture)
        GlobalFree(iconPicture);
    if (keptBlock)
        GlobalFree(keptBlock);
}

HRESULT AOleItem::QueryInterface(REFIID iid, void **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    IUnknown *part = nullptr;
    if (iid == IID_IUnknown)
        part = this;
    else if (iid == IID_IOleClientSite)
        part = &clientSite;
    else if (iid == IID_IAdviseSink)
        part = &adviseSink;
    else if (iid == IID_IOleInPlaceSite || iid == IID_IOleWindow)
        part = &inPlaceSite;
    else
        return E_NOINTERFACE;
    part->AddRef();
    *out = part;
    return S_OK;
}

ULONG AOleItem::AddRef() { return static_cast<ULONG>(++refs); }

ULONG AOleItem::Release() {
    if (--refs <= 0) {
        refs = kOleItemDying;
        return 0;
    }
    return static_cast<ULONG>(refs);
}

intptr_t SuspendOleItemUpdates(intptr_t value, int suspend) {
    g_suspended += suspend ? 1 : -1;
    return value;
}

bool OleItemUpdatesSuspended() { return g_suspended != 0; }

void ForEachOleItem(DocumentData *document, OleItemCallback callback, intptr_t a, intptr_t b) {
    // A copy: a callback may make or destroy items.
    const std::vector<AOleItem *> items = AllItems();
    for (AOleItem *item : items) {
        if (std::find(AllItems().begin(), AllItems().end(), item) == AllItems().end())
            continue;
        if (item->document == document && !callback(item, document, a, b))
            return;
    }
}

void RetargetOleItems(DocumentData *from, DocumentData *to) {
    if (OleItemUpdatesSuspended())
        return;
    for (AOleItem *item : AllItems())
        if (item->document == from)
            item->document = to;
}

// ---- Construction and storage ------------------------------------------------------

namespace {

// An item on the block; the reading path makes it without a document when
// pages are read before their document is current.
AOleItem *MakeItemOnMemory(DocumentData *document, DesignObject *object, HGLOBAL hGlobal) {
    auto *item = new AOleItem(object);
    item->document = document;
    if (!document)
        item->viewData = HGLOBAL{};
    if (hGlobal && !IsObjectStorageBlock(hGlobal)) {
        // Not a storage this program reads: kept as it came.
        item->keptBlock = hGlobal;
        return item;
    }
    if (!OpenItemStorage(item, hGlobal)) {
        // The lock bytes own the block now and free it with the item.
        delete item;
        return nullptr;
    }
    return item;
}

} // namespace

AOleItem *NewOleItemOnMemory(DocumentData *document, DesignObject *object, HGLOBAL hGlobal) {
    return document ? MakeItemOnMemory(document, object, hGlobal) : nullptr;
}

void OleItemAdoptCurrentDocument(AOleItem *item) {
    if (item && !item->document && Doc())
        RecordCurrentView(item);
}

AOleItem *NewOleItemOnStorageRecord(ObjectStorageRecord *record, int flag, DesignObject *object) {
    if (!record || !flag || !Doc() || !record->objectStorage || !record->lockBytes)
        return nullptr;
    auto *item = new AOleItem(object);
    item->storage = record->objectStorage;
    item->storage->AddRef();
    item->lockBytes = record->lockBytes;
    item->lockBytes->AddRef();
    item->storageRecord = record;
    return item;
}

void DestroyOleItem(AOleItem *item) { delete item; }

int32_t ReadOleItemFromDocument(DocStream *stream, DesignObject *object, AOleItem **item) {
    *item = nullptr;
    HGLOBAL block{};
    uint32_t length = 0;
    if (int32_t rc = StreamReadGlobalBlock(stream, GMEM_MOVEABLE, &block, &length))
        return rc;
    if (!block)
        return kDocOk;
    // A copy of the stored bytes, kept when the object does not load (its
    // class is unknown here), so that the next save writes them unchanged.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, length);
    if (copy) {
        std::memcpy(GlobalLock(copy), GlobalLock(block), length);
        GlobalUnlock(copy);
        GlobalUnlock(block);
    }
    // Pages are read before their document is current: the item takes its
    // document when it is first shown.
    AOleItem *made = MakeItemOnMemory(nullptr, object, block);
    if (!made || (!made->keptBlock && !OleItemLoad(made, 1))) {
        delete made;
        made = copy ? MakeItemOnMemory(nullptr, object, HGLOBAL{}) : nullptr;
        if (!made) {
            // The bytes would be lost to this object: the page refuses it
            // rather than drop them silently.
            if (copy)
                GlobalFree(copy);
            return kDocNoMemory;
        }
        made->keptBlock = copy;
        copy = HGLOBAL{};
    }
    if (copy)
        GlobalFree(copy);
    *item = made;
    return kDocOk;
}

int32_t WriteOleItemToDocument(AOleItem *item, DocStream *stream) {
    HGLOBAL block = item ? OleItemCommit(item) : HGLOBAL{};
    return StreamWriteGlobalBlock(stream, block, block ? static_cast<uint32_t>(GlobalSize(block)) : 0);
}

AOleItem *ReadOleItemFromStream(MemStream *stream, DesignObject *object) {
    HGLOBAL block = MemStreamReadBlock(stream, kMemBlockGlobal);
    if (!block)
        return nullptr;
    AOleItem *item = MakeItemOnMemory(nullptr, object, block);
    if (!item) {
        return nullptr;
    }
    if (!item->keptBlock && !OleItemLoad(item, 1)) {
        delete item;
        return nullptr;
    }
    return item;
}

void WriteOleItemToStream(AOleItem *item, MemStream *stream) {
    HGLOBAL block = item ? OleItemCommit(item) : HGLOBAL{};
    MemStreamWriteBlock(stream, block, kMemBlockGlobal);
}

// ---- Creation and persistence ------------------------------------------------------

int OleItemCreateNew(AOleItem *item, REFCLSID clsid) {
    if (!item || !item->storage || item->object || IsOwnServerClass(clsid))
        return 0;
    HRESULT hr = OleCreate(clsid, IID_IOleObject, OLERENDER_DRAW, nullptr, &item->clientSite, item->storage,
                           reinterpret_cast<void **>(&item->object));
    if (FAILED(hr)) {
        item->object = nullptr;
        return 0;
    }
    item->siteFlags &= ~kSiteStreamDone;
    OleItemInitSite(item);
    return 1;
}

int OleItemCreateFromFile(AOleItem *item, const char *path, int embed) {
    if (!item || !item->storage || item->object || !path)
        return 0;
    std::u16string wide = Wide(path);
    CLSID clsid = GUID_NULL;
    if (SUCCEEDED(GetClassFile(Ole(wide), &clsid)) && IsOwnServerClass(clsid))
        return 0;
    DWORD render = (item->siteFlags & kSiteShownAsIcon) ? OLERENDER_NONE : OLERENDER_DRAW;
    HRESULT hr = embed ? OleCreateFromFile(CLSID_NULL, Ole(wide), IID_IOleObject, render, nullptr, &item->clientSite,
                                           item->storage, reinterpret_cast<void **>(&item->object))
                       : OleCreateLinkToFile(Ole(wide), IID_IOleObject, render, nullptr, &item->clientSite,
                                             item->storage, reinterpret_cast<void **>(&item->object));
    if (FAILED(hr)) {
        item->object = nullptr;
        return 0;
    }
    item->siteFlags &= ~kSiteStreamDone;
    OleItemInitSite(item);
    return 1;
}

int OleItemCreateFromData(AOleItem *item, IDataObject *data, int embed) {
    // Links are made over monikers of this process's objects only; a data
    // object offers none here.
    if (!item || !item->storage || item->object || !data || !embed)
        return 0;
    DWORD render = (item->siteFlags & kSiteShownAsIcon) ? OLERENDER_NONE : OLERENDER_DRAW;
    HRESULT hr = OleCreateFromData(data, IID_IOleObject, render, nullptr, &item->clientSite, item->storage,
                                   reinterpret_cast<void **>(&item->object));
    if (FAILED(hr) || !item->object) {
        item->object = nullptr;
        return 0;
    }
    // The program's own documents and views are never embedded in it.
    if (OleObjectIsOwnClass(item->object)) {
        item->object->Release();
        item->object = nullptr;
        return 0;
    }
    item->siteFlags &= ~kSiteStreamDone;
    OleItemInitSite(item);
    return 1;
}

int OleItemCreateStaticFromData(AOleItem *item, IDataObject *data) {
    if (!item || !item->storage || item->object || !data)
        return 0;
    HRESULT hr = OleCreateStaticFromData(data, IID_IOleObject, OLERENDER_DRAW, nullptr, &item->clientSite,
                                         item->storage, reinterpret_cast<void **>(&item->object));
    if (FAILED(hr) || !item->object) {
        item->object = nullptr;
        return 0;
    }
    item->siteFlags &= ~kSiteStreamDone;
    OleItemInitSite(item);
    return 1;
}

int OleItemInsertFromFile(AOleItem *item, const char *path) {
    if (!OleItemCreateFromFile(item, path, 1))
        return 0;
    OleItemInitSite(item);
    if (FAILED(OleItemSave(item)))
        return 0;
    return OleItemCommit(item) ? 1 : 0;
}

int OleItemLoad(AOleItem *item, int setUpSite) {
    if (!item || !item->storage || item->object)
        return 0;
    if (FAILED(OleLoad(item->storage, IID_IOleObject, &item->clientSite, reinterpret_cast<void **>(&item->object)))) {
        item->object = nullptr;
        return 0;
    }
    ReadSiteStream(item);
    item->siteFlags |= kSiteStreamDone;
    if (setUpSite)
        OleItemInitSite(item);
    return 1;
}

HRESULT OleItemSave(AOleItem *item) {
    if (!item || !item->object)
        return E_FAIL;
    // The object is saved with its own view data current; the document's
    // fields come back on every path.
    DocumentData *doc = item->document;
    HGLOBAL savedView = doc ? doc->currentView : HGLOBAL{};
    void *savedCurrent = AppState().currentViewData;
    if (doc && item->viewData)
        doc->currentView = item->viewData;
    IPersistStorage *persist = nullptr;
    HRESULT hr = item->object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void **>(&persist));
    if (SUCCEEDED(hr)) {
        hr = OleSave(persist, item->storage, TRUE);
        persist->SaveCompleted(nullptr);
        persist->Release();
    }
    if (doc)
        doc->currentView = savedView;
    AppState().currentViewData = savedCurrent;
    return FAILED(hr) ? hr : S_OK;
}

HGLOBAL OleItemCommit(AOleItem *item) {
    if (!item)
        return HGLOBAL{};
    if (item->keptBlock)
        return item->keptBlock;
    if (!item->storage || FAILED(CommitStorageWithRetry(item->storage)))
        return HGLOBAL{};
    if (item->storageRecord && item->storageRecord->rootStorage &&
        FAILED(CommitStorageWithRetry(item->storageRecord->rootStorage)))
        return HGLOBAL{};
    HGLOBAL block{};
    if (!item->lockBytes || FAILED(GetHGlobalFromILockBytes(item->lockBytes, &block)))
        return HGLOBAL{};
    return block;
}

uint32_t OleItemStorageSize(AOleItem *item) {
    if (!item)
        return 0;
    if (item->object && OleIsRunning(item->object))
        OleItemSave(item);
    HGLOBAL block = OleItemCommit(item);
    return block ? static_cast<uint32_t>(GlobalSize(block)) + 4 : 0;
}

void OleItemInitSite(AOleItem *item) {
    if (!item || !item->object)
        return;
    WriteSiteStream(item);
    IViewObject *view = nullptr;
    if (SUCCEEDED(item->object->QueryInterface(IID_IViewObject, reinterpret_cast<void **>(&view)))) {
        view->SetAdvise(OleItemAspect(item), ADVF_PRIMEFIRST, &item->adviseSink);
        view->Release();
    }
    if (!item->adviseConnection)
        item->object->Advise(&item->adviseSink, &item->adviseConnection);
    OleSetContainedObject(item->object, TRUE);
    OleItemExtent(item, nullptr, nullptr);
    OleItemSetHostNames(item, nullptr, nullptr);
    if (OleItemMiscStatus(item) & OLEMISC_ALWAYSRUN)
        OleRun(item->object);
}

int OleItemSetHostNames(AOleItem *item, const char *title, IMoniker *moniker) {
    if (!item || !item->object)
        return 0;
    char application[kContainerNameMax + 1] = "";
    LoadResString(kContainerNameString, application, sizeof application);
    char name[kObjectNameMax + 1] = "";
    if (title && *title) {
        std::strncpy(name, title, kObjectNameMax - 1);
        name[kObjectNameMax - 1] = '\0';
    } else {
        LoadResString(kUntitledString, name, sizeof name);
    }
    std::u16string app = Wide(application), obj = Wide(name);
    if (FAILED(item->object->SetHostNames(Ole(app), Ole(obj))))
        return 0;
    if (moniker) {
        IUnknown *unknown = reinterpret_cast<IUnknown *>(moniker);
        unknown->AddRef();
        if (item->containerMoniker)
            reinterpret_cast<IUnknown *>(item->containerMoniker)->Release();
        item->containerMoniker = moniker;
        if (FAILED(item->object->SetMoniker(OLEWHICHMK_CONTAINER, moniker)))
            return 0;
    }
    return 1;
}

void OleItemUnload(AOleItem *item) {
    if (!item)
        return;
    if (item->object) {
        if (item->inPlaceObject) {
            if (item->inPlaceState == kOleItemUIActive)
                item->inPlaceObject->UIDeactivate();
            if (item->inPlaceObject && item->inPlaceState >= kOleItemInPlace)
                item->inPlaceObject->InPlaceDeactivate();
        }
        if (item->inPlaceObject) {
            item->inPlaceObject->Release();
            item->inPlaceObject = nullptr;
        }
        IViewObject *view = nullptr;
        if (SUCCEEDED(item->object->QueryInterface(IID_IViewObject, reinterpret_cast<void **>(&view)))) {
            view->SetAdvise(OleItemAspect(item), ADVF_PRIMEFIRST, nullptr);
            view->Release();
        }
        if (item->adviseConnection) {
            item->object->Unadvise(item->adviseConnection);
            item->adviseConnection = 0;
        }
        if (OleIsRunning(item->object)) {
            item->object->DoVerb(OLEIVERB_HIDE, nullptr, &item->clientSite, 0, HWND{}, nullptr);
            item->object->Close(OLECLOSE_NOSAVE);
        }
        item->object->SetClientSite(nullptr);
        item->object->Release();
        item->object = nullptr;
    }
    item->inPlaceState = kOleItemInactive;
}

// ---- Queries ---------------------------------------------------------------------

bool OleItemIsLoaded(const AOleItem *item) { return item && item->object; }

DWORD OleItemAspect(const AOleItem *item) {
    return item && (item->siteFlags & kSiteShownAsIcon) ? DVASPECT_ICON : DVASPECT_CONTENT;
}

DWORD OleItemMiscStatus(AOleItem *item) {
    DWORD status = 0;
    if (!item || !item->object || FAILED(item->object->GetMiscStatus(OleItemAspect(item), &status)))
        return 0;
    return status;
}

void OleItemExtent(AOleItem *item, int32_t *cx, int32_t *cy) {
    if (cx)
        *cx = 0;
    if (cy)
        *cy = 0;
    if (!item)
        return;
    SIZEL size{};
    if (item->object && SUCCEEDED(item->object->GetExtent(OleItemAspect(item), &size))) {
        item->extentCx = size.cx < 0 ? -size.cx : size.cx;
        item->extentCy = size.cy < 0 ? -size.cy : size.cy;
    }
    if (cx)
        *cx = item->extentCx;
    if (cy)
        *cy = item->extentCy;
}

void OleItemUserType(AOleItem *item, DWORD form, char *buffer, int size) {
    if (buffer && size > 0)
        buffer[0] = '\0';
    LPOLESTR type = nullptr;
    if (!item || !item->object || FAILED(item->object->GetUserType(form, &type)))
        return;
    CopyNarrow(type, buffer, size);
    CoTaskMemFree(type);
}

int OleItemProgId(AOleItem *item, char *buffer, int size) {
    if (buffer && size > 0)
        buffer[0] = '\0';
    CLSID clsid{};
    LPOLESTR progid = nullptr;
    if (!item || !item->object || FAILED(item->object->GetUserClassID(&clsid)) ||
        FAILED(ProgIDFromCLSID(clsid, &progid)))
        return 0;
    CopyNarrow(progid, buffer, size);
    CoTaskMemFree(progid);
    return 1;
}

HWND OleItemInPlaceWindow(AOleItem *item) {
    HWND window{};
    if (item && item->inPlaceObject)
        item->inPlaceObject->GetWindow(&window);
    return window;
}

DesignObject *OleItemDesignObject(AOleItem *item) {
    if (!item || !item->designObject)
        return nullptr;
    DocumentData *doc = Doc();
    if (!doc || doc->currentView != item->viewData)
        return nullptr;
    // The table moves as it grows: the entry is looked up afresh by index.
    // An object found in no table (a template being made) is never
    // reached through the pointer kept from then.
    ObjectTableDescriptor *table = CurrentObjectTable();
    if (!item->designObjectIndex || !table || item->designObjectIndex >= table->records.size())
        return nullptr;
    item->designObject = &table->records[item->designObjectIndex];
    return item->designObject->proc ? item->designObject : nullptr;
}

void OleItemAttachToObject(AOleItem *item, DesignObject *object) {
    if (!item)
        return;
    item->designObject = object;
    item->designObjectIndex = 0;
    ObjectTableDescriptor *table = object ? CurrentObjectTable() : nullptr;
    if (!table)
        return;
    for (uint16_t i = table->firstObject; i && i < table->records.size(); i = table->records[i].nextObject)
        if (&table->records[i] == object) {
            item->designObjectIndex = i;
            return;
        }
}

HWND OleItemDocumentWindow(AOleItem *item) {
    if (!item || !item->document || !OleItemHosts().viewWindow)
        return HWND{};
    return OleItemHosts().viewWindow(item->document);
}

int FillOwnServerClassList(CLSID *buffer) {
    for (int i = 0; buffer && i < kOwnServerClassCount; ++i)
        buffer[i] = OwnServerClass(i);
    return kOwnServerClassCount;
}

int IsOwnServerClass(REFCLSID clsid) {
    for (int i = 0; i < kOwnServerClassCount; ++i)
        if (clsid == OwnServerClass(i))
            return 1;
    return 0;
}

int OleObjectIsOwnClass(IUnknown *object) {
    IPersistStorage *persist = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void **>(&persist))))
        return 0;
    CLSID clsid{};
    HRESULT hr = persist->GetClassID(&clsid);
    persist->Release();
    return SUCCEEDED(hr) && IsOwnServerClass(clsid);
}

OleItemHostHooks &OleItemHosts() {
    static OleItemHostHooks hooks{};
    return hooks;
}

int RegisterSampleOleServer() {
    LPOLESTR progid = nullptr;
    if (SUCCEEDED(ProgIDFromCLSID(CLSID_KestraneSampleObject, &progid))) {
        CoTaskMemFree(progid);
        return 1;
    }
    HMODULE module = LoadLibraryA(OLESMPL_MODULE_NAME);
    if (!module)
        return 0;
    auto reg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer"));
    HRESULT hr = reg ? reg() : E_FAIL;
    FreeLibrary(module);
    return SUCCEEDED(hr) ? 1 : 0;
}
