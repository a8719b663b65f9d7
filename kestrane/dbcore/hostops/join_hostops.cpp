// The document's steps in the join module (the data-access library's
// JoinDocumentHooks): a document's join carries the document part (views,
// privileges, password, the per-document objects of later subsystems made
// through JoinHooks()), tables set up in it hold a use of their connection
// and get their script objects, and waiting and progress go through the
// program's own wait cursor and gauge.
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include <new>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/dbcore/query_items.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/res/kestrane_messages.h"
#include "zvsqry01/connect.h"

static_assert(sizeof(JoinHostHooks::freeSlot) / sizeof(JoinHostHooks::freeSlot[0]) == kJoinDocumentSlotCount,
              "one release per document slot");

JoinHostHooks &JoinHooks() {
    static JoinHostHooks hooks{};
    return hooks;
}

namespace {

uint16_t DocumentDriverKind(int32_t driverIndex) {
    const JoinHostHooks &h = JoinHooks();
    if (!h.drivers || driverIndex < 0 || driverIndex >= h.driverCount)
        return 0;
    return static_cast<uint16_t>(h.drivers[driverIndex].kind);
}

void FreeDocumentPart(AJoin *join) {
    JoinDocumentPart *doc = join->document;
    if (!doc)
        return;
    const JoinHostHooks &h = JoinHooks();
    if (h.documentFreeing)
        h.documentFreeing(join);
    // Every view's script object is detached; the views themselves belong
    // to their windows.
    if (h.detachViewScriptObject)
        for (AHandleList::Node *n = doc->views.Head(); n; n = n->next)
            h.detachViewScriptObject(join, n->item);
    for (int i = 0; i < kJoinDocumentSlotCount; ++i)
        if (doc->slots[i] && h.freeSlot[i])
            h.freeSlot[i](join, doc->slots[i]);
    if (doc->menuListMap && h.freeMenuListMap)
        h.freeMenuListMap(join, doc->menuListMap);
    if (doc->macroArray && h.freeMacroArray)
        h.freeMacroArray(join, doc->macroArray);
    if (doc->documentInfo && h.freeDocumentInfo)
        h.freeDocumentInfo(join, doc->documentInfo);
    if (doc->privileges)
        ClearPrivilegeSet(doc->privileges, 1);
    FreeJoinFoundSets(doc);
    FreeFoundSet(doc->foundSet);
    delete doc;
    join->document = nullptr;
}

bool DocumentCreated(AJoin *join) {
    auto *doc = new (std::nothrow) JoinDocumentPart;
    if (!doc)
        return false;
    join->document = doc;
    join->flags2 |= kJoinSummaryAwareFinds;
    const JoinHostHooks &h = JoinHooks();
    if (h.createDocumentInfo)
        doc->documentInfo = h.createDocumentInfo(join);
    if (h.createMacroArray)
        doc->macroArray = h.createMacroArray(join);
    if (h.createMenuListMap)
        doc->menuListMap = h.createMenuListMap(join);
    if (h.documentDefaults)
        h.documentDefaults(join);
    return true;
}

void DocumentFreeing(AJoin *join) {
    // A document working on temporary copies deletes them with the join.
    if (join->flags & kJoinFlagTemporaryCopies)
        join->flagByte |= kJoinTemporaryTables;
    // A record change still pending ends unwritten: its locks and blocks go.
    ReleaseJoinRecordEdits(join);
    // A temporary table set still in force gives the join its own tables back.
    EndTemporaryTableSet(join);
    FreeDocumentPart(join);
}

void DocumentTableSetUp(AJoin *join, TableID table) {
    // The table holds one use of its connection until it is closed.
    TakeTableConnectionUse(JoinGetTable(join, table));
    if (JoinHooks().createTableScriptObject)
        JoinHooks().createTableScriptObject(join, table);
}

void DocumentTableClosing(ATableDescriptor *t) {
    DeleteQueryItem(static_cast<AQueryItem *>(t->queryItem));
    t->queryItem = nullptr;
}

// The use of the connection its open driver table held goes with it.
void DocumentTableClosed(void *connection) { UnuseConnection(static_cast<ConnectionRecord *>(connection)); }

void DocumentEditMarksReset(AJoin *join) {
    if (JoinHooks().postToActiveView)
        JoinHooks().postToActiveView(join, kMsgPostedChar, kEditMarksReset);
}

const HostServices *DocumentServices() { return &JoinHooks().services; }

const JoinDocumentHooks kDocumentHooks = {
    DocumentCreated,     DocumentFreeing,        DocumentTableSetUp, DocumentTableClosing,
    DocumentTableClosed, DocumentEditMarksReset, DocumentDriverKind, DocumentServices,
};

} // namespace

AJoin *CreateDocumentJoin(const char *name, uint16_t subHeap) {
    return JoinCreateDocument(name, subHeap, &kDocumentHooks);
}
