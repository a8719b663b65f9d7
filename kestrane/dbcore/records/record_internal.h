// What the record layer's sources share: the pending change of each
// document and the reading helpers the editing code needs.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrane/dbcore/records/join_record.h"
#include "platform/base/types.h"

namespace records {

// A memo value given for a field and not written yet. The pending change
// owns the block until it is written or dropped.
struct PendingBlock {
    FieldID field;
    HGLOBAL block;
    uint32_t length; // bytes of text (the block holds a NUL after them)
};

// The change of one record of a document, from its first field change to
// CommitRecord or RevertRecord. One per join.
struct PendingChange {
    AJoin *join = nullptr;
    AJoinRecord *record = nullptr; // the record being changed (the caller's)
    std::vector<uint8_t> before;   // that record as it was when the change began
    std::vector<PendingBlock> blocks;
    std::vector<TableID> locked; // tables whose record the driver holds locked
    // What the edit snapshot keeps beside the original values
    // (record_snapshot.h): a flag byte per table, one for the variable
    // table and the general state byte; a second record buffer per table
    // (empty for a part without values); the variable table's saved values.
    std::vector<uint8_t> snapshotFlags;
    std::vector<std::vector<uint8_t>> secondBuffers;
    std::vector<uint8_t> variableValues;
};

PendingChange *FindPendingChange(AJoin *join);
// Whether record is the one being changed in its document.
bool HasPendingChange(const AJoinRecord *record);
// A block about to be freed: when it is the record being changed, its
// change ends unwritten (locks released, blocks freed).
void ForgetRecord(const void *block);

// The record IDs of the records related to the row of table's parent
// (index order), idSize bytes each. 0 or a status.
int32_t RelatedRecordIds(AJoinRecord *record, TableID table, std::vector<uint8_t> *ids, uint32_t *idSize);
// The link between table and its parent in the row: the link value of the
// parent's part is given to the new part's link fields. 0 or a status.
int32_t CopyLinkValuesFromParent(AJoinRecord *record, TableID table);

// Reads the record with ID id into the table's part (no caches). 0 or a status.
int32_t ReadPartFromDriver(AJoinRecord *record, TableID table, const uint8_t *id, int32_t readMode);

} // namespace records
