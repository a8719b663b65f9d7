// The program's build of the seven join operations. Beside what the
// library's build does, the program's join is a document: it carries the
// document part (views, privileges, password, the per-document objects of
// later subsystems made through JoinHooks()), tables set up in it get their
// script objects, and waiting and progress go through the program's own
// wait cursor and gauge.
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include <new>

#include "dataobj/join/join_internal.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/dbcore/query_items.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/structure/structure.h"
#include "zvsqry01/connect.h"

using namespace joincore;

static_assert(sizeof(JoinHostHooks::freeSlot) / sizeof(JoinHostHooks::freeSlot[0]) == kJoinDocumentSlotCount,
              "one release per document slot");

JoinHostHooks &JoinHooks() {
    static JoinHostHooks hooks{};
    return hooks;
}

namespace {

uint16_t DriverKind(int32_t driverIndex) {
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
    delete doc;
    join->document = nullptr;
}

} // namespace

AJoin *JoinCreate(const char *name, uint16_t subHeap) {
    AJoin *join = CreateJoinCore(name, subHeap);
    if (!join)
        return nullptr;
    auto *doc = new (std::nothrow) JoinDocumentPart;
    if (!doc) {
        FreeJoinCore(join, join->ownsHeap ? 1 : 0);
        return nullptr;
    }
    join->document = doc;
    const JoinHostHooks &h = JoinHooks();
    if (h.createDocumentInfo)
        doc->documentInfo = h.createDocumentInfo(join);
    if (h.createMacroArray)
        doc->macroArray = h.createMacroArray(join);
    if (h.createMenuListMap)
        doc->menuListMap = h.createMenuListMap(join);
    return join;
}

int32_t JoinFree(AJoin *join, int32_t disposeHeap) {
    if (!join)
        return 1;
    // A document working on temporary copies deletes them with the join.
    if (join->flags & kJoinFlagTemporaryCopies)
        join->flagByte |= kJoinTemporaryTables;
    // A record change still pending ends unwritten: its locks and blocks go.
    ReleaseJoinRecordEdits(join);
    // A temporary table set still in force gives the join its own tables back.
    EndTemporaryTableSet(join);
    FreeDocumentPart(join);
    FreeJoinCore(join, disposeHeap);
    return 1;
}

int32_t JoinSetupTable(AJoin *join, TableID table, const char *path, TableHandle *handle, int32_t driverIndex,
                       void *connection, int32_t value1, int32_t value2, const uint32_t *openInfo, uint32_t options) {
    const int32_t ok = SetupTableCore(join, table, path, handle, driverIndex, DriverKind(driverIndex), connection,
                                      value1, value2, openInfo, options, JoinHooks().services);
    // The table holds one use of its connection until it is closed.
    if (ok)
        TakeTableConnectionUse(JoinGetTable(join, table));
    if (ok && JoinHooks().createTableScriptObject)
        JoinHooks().createTableScriptObject(join, table);
    return ok;
}

int32_t CloseTableDescriptor(ATableDescriptor *t) {
    if (!t)
        return 0;
    DeleteQueryItem(static_cast<AQueryItem *>(t->queryItem));
    t->queryItem = nullptr;
    // The use of the connection its open driver table held goes with it.
    auto *connection = t->handle ? static_cast<ConnectionRecord *>(t->connection) : nullptr;
    CloseTableCore(t);
    if (connection)
        UnuseConnection(connection);
    return 0;
}

namespace joincore {
void AfterTableEditMarksReset(AJoin *join) {
    if (join && JoinHooks().postToActiveView)
        JoinHooks().postToActiveView(join, kViewMessageEditMarks, kEditMarksReset);
}
} // namespace joincore

int32_t JoinAllocRecordBuffers(ATableDescriptor *t) { return t ? AllocRecordBuffersCore(t) : 0; }

int32_t JoinCreateIndex(AJoin *join, TableID table, JoinKeyRecord *keyRecord, FieldID field, int32_t option1,
                        int32_t option2) {
    return CreateIndexCore(join, table, keyRecord, field, option1, option2, JoinHooks().services);
}

int32_t GetFieldValueAsText(AJoin *join, FieldID field, uint8_t *valueRecord, uint32_t room, int32_t type) {
    return ValueAsTextCore(join, field, valueRecord, room, type);
}
