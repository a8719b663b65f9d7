// The data-access library's own build of seven join operations: creating and
// freeing a query context, setting up and closing one of its tables, record
// buffers, index building with the host's progress callbacks, and the value
// of a variable field. The program builds these in join_hostops.cpp; the
// bodies both share are in join_setup.cpp.
#include "dataobj/core/state.h"
#include "dataobj/join/join_internal.h"

using namespace joincore;

namespace {

const HostServices &Host() { return dataobj::State().host; }

uint16_t DriverKind(int32_t driverIndex) {
    const auto &drivers = dataobj::State().drivers;
    return (driverIndex >= 0 && static_cast<size_t>(driverIndex) < drivers.size())
               ? static_cast<uint16_t>(drivers[static_cast<size_t>(driverIndex)].kind)
               : 0;
}

} // namespace

JOIN_API AJoin *JoinCreate(const char *name, uint16_t subHeap) { return CreateJoinCore(name, subHeap); }

JOIN_API int32_t JoinFree(AJoin *join, int32_t disposeHeap) {
    if (!join)
        return 1;
    FreeJoinCore(join, disposeHeap);
    return 1;
}

JOIN_API int32_t JoinSetupTable(AJoin *join, TableID table, const char *path, TableHandle *handle, int32_t driverIndex,
                                void *connection, int32_t value1, int32_t value2, const uint32_t *openInfo,
                                uint32_t options) {
    return SetupTableCore(join, table, path, handle, driverIndex, DriverKind(driverIndex), connection, value1, value2,
                          openInfo, options, Host());
}

JOIN_API int32_t CloseTableDescriptor(ATableDescriptor *t) {
    if (!t)
        return 0;
    CloseTableCore(t);
    return 0;
}

JOIN_API int32_t JoinAllocRecordBuffers(ATableDescriptor *t) { return t ? AllocRecordBuffersCore(t) : 0; }

JOIN_API int32_t JoinCreateIndex(AJoin *join, TableID table, JoinKeyRecord *keyRecord, FieldID field, int32_t option1,
                                 int32_t option2) {
    return CreateIndexCore(join, table, keyRecord, field, option1, option2, Host());
}

JOIN_API int32_t GetFieldValueAsText(AJoin *join, FieldID field, uint8_t *valueRecord, uint32_t room, int32_t type) {
    return ValueAsTextCore(join, field, valueRecord, room, type);
}
