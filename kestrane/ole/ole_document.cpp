// The document's automation side (ole_document.h).
#include "kestrane/ole/ole_document.h"

#include <algorithm>
#include <new>

#include "kestrane/ole/automation_collections.h"

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/ole/ole_drop.h"
#include "kestrane/ole/ole_server.h"
#include "kestrane/ole/ole_server_private.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/scriptobj/event_handlers.h"
#include "kestrane/winmgr/docopen.h"
#include "platform/base/lstr.h"

namespace {

constexpr int32_t kFilterRetryLater = 2;
constexpr int32_t kFilterHandled = 0;

std::string FileStem(const std::string &path) {
    std::string name = path;
    if (size_t slash = name.find_last_of("\\/"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (size_t period = name.rfind('.'); period != std::string::npos)
        name.resize(period);
    return name;
}

} // namespace

AOleDocument::AOleDocument(AJoin *join, OleDocumentMap *map)
    : ADocumentScriptObject(join), views_(this, join), map_(map),
      automationMacros_(new (std::nothrow) AAutoMacroList(this)),
      automationTables_(new (std::nothrow) AAutoTableList(this)) {
    ++ServerCounts().liveObjects;
}

AOleDocument::~AOleDocument() {
    // A document a class factory made leaves the map before its close:
    // its window's drop target goes with the object at the latest.
    RevokeDocumentDropTarget(this);
    delete automationMacros_;
    delete automationTables_;
    delete automationFind_;
}

AAutoFind *AOleDocument::GetAutomationFind() {
    if (!automationFind_)
        automationFind_ = new (std::nothrow) AAutoFind(this);
    if (automationFind_)
        AddRef();
    return automationFind_;
}

AAutoMacroList *AOleDocument::GetAutomationMacros() {
    if (automationMacros_)
        AddRef();
    return automationMacros_;
}

AAutoTableList *AOleDocument::GetAutomationTables() {
    if (automationTables_)
        AddRef();
    return automationTables_;
}

// IUnknown is the object; the file persistence and the item container
// are the document's own; the other server interfaces its server's.
HRESULT AOleDocument::QueryInterface(REFIID iid, void **out) {
    if (!out || IsEqualIID(iid, IID_IUnknown))
        return AnswerUnknownOnly(iid, out);
    *out = nullptr;
    const bool file = IsEqualIID(iid, IID_IPersistFile);
    const bool items = IsEqualIID(iid, IID_IOleItemContainer) || IsEqualIID(iid, IID_IOleContainer) ||
                       IsEqualIID(iid, IID_IParseDisplayName);
    if (file || items) {
        AOleServerObject *server = ServerOf(this);
        if (!server || !server->EnsureState())
            return E_NOINTERFACE;
        OleServerState *s = server->State();
        auto *answer = file ? static_cast<IUnknown *>(static_cast<IPersistFile *>(&s->persistFile))
                            : static_cast<IUnknown *>(static_cast<IOleItemContainer *>(&s->itemContainer));
        answer->AddRef();
        *out = answer;
        return S_OK;
    }
    return AnswerServerInterface(iid, out);
}

ULONG AOleDocument::AddRef() { return oleRefs_.Add(); }

ULONG AOleDocument::Release() {
    bool last = false;
    const ULONG left = oleRefs_.Drop(&last);
    if (!last)
        return left;
    // Dying: the document is gone for this object. A script that still
    // holds it keeps a detached object until its last reference goes.
    Forget();
    views_.Forget();
    if (map_) {
        auto &list = map_->documents;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        map_ = nullptr;
    }
    ReleaseServerReference();
    EndDying();
    return 0;
}

int32_t AOleDocument::GetName(char *buffer) {
    if (oleRefs_.Count() < 0) {
        if (buffer)
            buffer[0] = '\0';
        return 0;
    }
    return ADocumentScriptObject::GetName(buffer);
}

AOleDocument *OleDocumentMap::Find(AJoin *join) const {
    for (AOleDocument *d : documents) {
        if (d->Join() == join)
            return d;
    }
    return nullptr;
}

int32_t OleDocumentMap::OpenDocumentCount() const { return int32_t(::OpenDocumentCount()); }

AOleDocument *OleDocumentMap::FindDocumentByPath(const std::string &path) const {
    const int n = ::OpenDocumentCount();
    for (int i = 0; i < n; ++i) {
        ADocumentFile *document = OpenDocumentAt(i);
        if (document && lstrcmpiA(document->path.c_str(), path.c_str()) == 0)
            return Find(document->join);
    }
    const std::string stem = FileStem(path);
    for (int i = 0; i < n; ++i) {
        ADocumentFile *document = OpenDocumentAt(i);
        if (document && lstrcmpiA(FileStem(document->path).c_str(), stem.c_str()) == 0)
            return Find(document->join);
    }
    return nullptr;
}

void AOleApp::SetModalState(bool entering) {
    if (entering) {
        if (++modalCount > 0)
            filterAnswer = kFilterRetryLater;
        return;
    }
    if (--modalCount < 1)
        filterAnswer = kFilterHandled;
    modalCount = std::max(modalCount, 0);
}

AOleApp &OleApplication() {
    static AOleApp application;
    return application;
}

AOleDocument *AddOleDocument(AJoin *join) {
    if (!join)
        return nullptr;
    OleDocumentMap &map = OleApplication().map;
    if (AOleDocument *existing = map.Find(join))
        return existing;
    auto *document = new AOleDocument(join, &map);
    map.documents.push_back(document);
    RegisterScriptObject(document, 0);
    return document;
}

void RemoveOleDocument(AJoin *join) {
    FreeEventHandlerLists(join);
    AOleDocument *document = OleApplication().map.Find(join);
    if (!document)
        return;
    RevokeDocumentDropTarget(document);
    // The map's reference goes, unless a class factory made the document
    // (its container holds it and let the map's reference go already).
    AOleServerObject *server = ServerOf(document, false);
    if (server)
        server->CloseServer();
    if (server && (server->flags & kServerMadeByFactory)) {
        auto &list = OleApplication().map.documents;
        list.erase(std::remove(list.begin(), list.end(), document), list.end());
        document->LeaveMap();
        // The join goes now: the object keeps nothing of it.
        document->Forget();
        document->Views()->Forget();
        return;
    }
    document->Release();
}

AOleDocument *FindOleDocument(AJoin *join) { return OleApplication().map.Find(join); }
