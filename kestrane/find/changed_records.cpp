// The changed-record lookup of a found set (see changed_records.h).
#include "kestrane/find/changed_records.h"

int32_t NoteChangedRecord(AJoinRecord *, TableID, uint8_t) { return 0; }
void UpdateChangedRecordKey(AJoin *, const uint8_t *, TableID, const uint8_t *) {}
void RemoveChangedRecord(AJoinRecord *, TableID) {}
int32_t GetChangedRecordKind(AJoinRecord *, TableID) { return 0; }
int32_t GetAddedRecord(AJoinRecord *, TableID, int32_t) { return 0; }
int32_t CountAddedBetween(AJoinRecord *, AJoinRecord *, TableID) { return 0; }
void ResetChangedRecords(AFoundSet *, int32_t) {}
void FreeFoundSetLookups(FindSortState *) {}
