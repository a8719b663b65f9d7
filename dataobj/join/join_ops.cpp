// Making and freeing joins, setting up and closing their tables, record
// buffers, index building and the value of a variable field. A document's
// join (JoinCreateDocument) adds its steps through the hooks it carries,
// and takes its driver kinds, wait cursor and gauge from them; a query
// context uses the library's. The bodies are in join_setup.cpp.
#include "dataobj/state/state.h"
#include "dataobj/join/join_internal.h"

using namespace joincore;

namespace {

uint16_t DriverKind(const JoinDocumentHooks *document, int32_t driverIndex) {
    if (document && document->driverKind)
        return document->driverKind(driverIndex);
    const auto &drivers = dataobj::State().drivers;
    return (driverIndex >= 0 && static_cast<size_t>(driverIndex) < drivers.size())
               ? static_cast<uint16_t>(drivers[static_cast<size_t>(driverIndex)].kind)
               : 0;
}

const HostServices &Services(const JoinDocumentHooks *document) {
    if (document && document->services)
        if (const HostServices *s = document->services())
            return *s;
    return dataobj::State().host;
}

const JoinDocumentHooks *DocumentOf(const AJoin *join) { return join ? join->documentHooks : nullptr; }

} // namespace

JOIN_API AJoin *JoinCreate(const char *name, uint16_t subHeap) { return CreateJoinCore(name, subHeap, nullptr); }

JOIN_API AJoin *JoinCreateDocument(const char *name, uint16_t subHeap, const JoinDocumentHooks *hooks) {
    AJoin *join = CreateJoinCore(name, subHeap, hooks);
    if (join && hooks && hooks->created && !hooks->created(join)) {
        FreeJoinCore(join, join->ownsHeap ? 1 : 0);
        return nullptr;
    }
    return join;
}

JOIN_API int32_t JoinFree(AJoin *join, int32_t disposeHeap) {
    if (!join)
        return 1;
    if (const JoinDocumentHooks *document = DocumentOf(join); document && document->freeing)
        document->freeing(join);
    auto &scanned = dataobj::State().findScannedFields;
    scanned.erase(scanned.lower_bound({join, 0}), scanned.upper_bound({join, UINT32_MAX}));
    FreeJoinCore(join, disposeHeap);
    return 1;
}

JOIN_API int32_t JoinSetupTable(AJoin *join, TableID table, const char *path, TableHandle *handle, int32_t driverIndex,
                                void *connection, int32_t value1, int32_t value2, const uint32_t *openInfo,
                                uint32_t options) {
    const JoinDocumentHooks *document = DocumentOf(join);
    const int32_t ok = SetupTableCore(join, table, path, handle, driverIndex, DriverKind(document, driverIndex),
                                      connection, value1, value2, openInfo, options, Services(document));
    if (ok && document && document->tableSetUp)
        document->tableSetUp(join, table);
    return ok;
}

JOIN_API int32_t CloseTableDescriptor(ATableDescriptor *t) {
    if (!t)
        return 0;
    const JoinDocumentHooks *document = t->documentHooks;
    if (document && document->tableClosing)
        document->tableClosing(t);
    void *connection = t->handle ? t->connection : nullptr;
    CloseTableCore(t);
    if (connection && document && document->tableClosed)
        document->tableClosed(connection);
    return 0;
}

JOIN_API int32_t JoinAllocRecordBuffers(ATableDescriptor *t) { return t ? AllocRecordBuffersCore(t) : 0; }

JOIN_API int32_t JoinCreateIndex(AJoin *join, TableID table, JoinKeyRecord *keyRecord, FieldID field, int32_t option1,
                                 int32_t option2) {
    return CreateIndexCore(join, table, keyRecord, field, option1, option2, Services(DocumentOf(join)));
}

JOIN_API int32_t GetFieldValueAsText(AJoin *join, FieldID field, uint8_t *valueRecord, uint32_t room, int32_t type) {
    return ValueAsTextCore(join, field, valueRecord, room, type);
}
