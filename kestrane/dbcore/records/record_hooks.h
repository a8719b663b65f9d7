// What the record layer asks of later subsystems: the record caches, the
// values of calculated and summary fields, the rules that run when a record
// is written, find requests, and what the user sees (refusals, errors, the
// status bar). Every hook may stay empty: records are then read straight
// through the X* calls, calculated fields are evaluated on the spot, and
// nothing is shown.
#pragma once

#include <cstdint>
#include <vector>

#include "zvsqry01/join.h"

struct AJoinRecord;
struct AFoundSet;

// Why a field may not be changed. The message shown for a refusal is
// kRefusalMessageBase + the reason.
enum RecordRefusal : int32_t {
    kRefuseUnknownField = 0,
    kRefuseCalculated = 1,    // a calculated or summary field
    kRefuseReadOnlyTable = 2, // the table is read-only or its records cannot be told apart
    kRefuseReadOnlyField = 3, // the field is marked read-only
    kRefuseNoParent = 4,      // a related record without the record it belongs to
    kRefuseBusy = 5,          // another user holds the record
    kRefuseDeleted = 6,       // the record is gone
};
constexpr int32_t kRefusalMessageBase = 55584;
constexpr int32_t kRefusalMessageLast = 55632;

// Events told to the record caches after a change was written.
enum RecordCacheEvent : int32_t {
    kCacheInserted = 1,
    kCacheModified = 2,
    kCacheDeleted = 3,
};

struct RecordHooks {
    // Record caches: fill part table of record for the record ID given
    // (readMode as ReadRecordIntoPart). 1 when the cache filled it, 0 to
    // read through the driver.
    int32_t (*cacheLookup)(AJoinRecord *record, TableID table, const uint8_t *recordId,
                           int32_t readMode); // filled in find/record_cache.cpp
    // The table's record buffer (its record ID given) was just read from
    // the driver for record, not yet put into its part: 0 to take it; a
    // status (-1000: no memory to cache it) fails the read and leaves the
    // part as it was.
    int32_t (*cacheStore)(AJoinRecord *record, TableID table, const uint8_t *buffer,
                          const uint8_t *recordId); // filled in find/record_cache.cpp
    void (*cacheNotify)(AJoin *join, TableID table, const uint8_t *recordId,
                        RecordCacheEvent event); // filled in find/record_cache.cpp
    // The record IDs of the table's records related to the parent record
    // whose ID is parentId (idSize bytes each, in index order): 1 and *ids,
    // *idSize filled when the caches know them, else 0; and storing them
    // after the index was searched.
    int32_t (*chainLookup)(AJoinRecord *record, TableID table, const uint8_t *parentId, std::vector<uint8_t> *ids,
                           uint32_t *idSize); // filled in find/record_cache.cpp
    void (*chainStore)(AJoinRecord *record, TableID table, const uint8_t *parentId, const std::vector<uint8_t> &ids,
                       uint32_t idSize); // filled in find/record_cache.cpp
    // Puts the table's related record IDs (idSize bytes each, in index
    // order) in the order the record's found set gives that table's rows;
    // 0, or a status that fails the read.
    int32_t (*orderRelated)(AJoinRecord *record, TableID table, std::vector<uint8_t> *ids,
                            uint32_t idSize); // filled in find/record_cache.cpp
    // A calculated or summary field's value for the record: 1 and *value /
    // *type (valid until the next call) when the hook computed it, 0 to
    // evaluate the formula here.
    int32_t (*calcValue)(AJoinRecord *record, FieldID field, const void **value,
                         int32_t *type); // filled in find/field_values.cpp
    // Default values, validation and serial numbers before a table's record
    // is written (table's part of record). 0 to write, else a status.
    int32_t (*beforeWrite)(AJoinRecord *record, TableID table, bool isNew); // filled in find/field_options.cpp
    // A table's part of record just became a new record (its link values
    // set): the fields' default values go in.
    void (*newRecordPart)(AJoinRecord *record, TableID table); // filled in find/field_options.cpp
    // The table's part of record was just written (its buffer as stored).
    void (*afterWrite)(AJoinRecord *record, TableID table, bool isNew); // filled in find/field_options.cpp
    // Find mode: stores text as the condition of the field in the request
    // being edited; 0 or a status. Dropping the request being edited.
    int32_t (*storeCondition)(AJoinRecord *record, FieldID field, const char *text); // filled in find/find_mode.cpp
    void (*dropRequest)(AJoin *join);                                                // filled in find/find_mode.cpp
    // The condition text of a request row for display.
    int32_t (*conditionText)(AJoinRecord *record, FieldID field, char *buffer,
                             int32_t size); // filled in find/find_mode.cpp
    // Display formats other than the field's own (option != 0): 1 when the
    // hook wrote the text.
    int32_t (*formatValue)(AJoin *join, FieldID field, int32_t option, const void *value, char *buffer,
                           int32_t size); // filled in find/display_formats.cpp
    // What the user sees.
    void (*showRefusal)(AJoin *join, FieldID field, int32_t messageId); // filled by nobody yet
    void (*reportError)(AJoin *join, TableID table, int32_t status);    // filled in program/program.cpp
    void (*updateStatusBar)(AJoin *join);                               // filled by nobody yet
    // Runs the find of a found set again after its records were deleted.
    void (*rerunFind)(AFoundSet *set); // filled by nobody yet
    // The table of the container holding the current view's focus object
    // (a repeating panel's table); 0 when there is no focus object, which
    // moves the record's main table.
    TableID (*focusTable)(AJoinRecord *record); // filled by nobody yet
};

RecordHooks &RecordHooksTable();
