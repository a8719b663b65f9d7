// The pending change of a document seen as its edit snapshot.
#include "kestrane/dbcore/records/record_snapshot.h"

#include "kestrane/dbcore/records/record_internal.h"

using namespace records;

bool GetRecordSnapshot(AJoin *join, RecordSnapshot *out) {
    PendingChange *c = FindPendingChange(join);
    if (!c || !out || c->before.size() != c->record->size || c->snapshotFlags.size() < 2)
        return false;
    out->record = c->record;
    out->original = reinterpret_cast<AJoinRecord *>(c->before.data());
    out->flags = c->snapshotFlags.data();
    out->tableCount = static_cast<uint16_t>(c->snapshotFlags.size() - 2);
    return true;
}

uint8_t *RecordSnapshotBuffer(AJoin *join, TableID table, uint32_t *size) {
    if (size)
        *size = 0;
    PendingChange *c = FindPendingChange(join);
    std::vector<uint8_t> *b = nullptr;
    if (c && table == kTableVars)
        b = &c->variableValues;
    else if (c && table >= 1 && table <= c->secondBuffers.size())
        b = &c->secondBuffers[table - 1u];
    if (!b || b->empty())
        return nullptr;
    if (size)
        *size = static_cast<uint32_t>(b->size());
    return b->data();
}
