// The found set of a document: which records of the main table a view
// shows. Its find and sort state (FindSortState) and the record-level
// operations on it belong to the find subsystem, which fills the hooks;
// what the document core keeps is the set itself and its counts.
#pragma once

#include <cstdint>

#include "kestrane/dbcore/join.h"

struct AFoundSet {
    AJoin *join = nullptr;
    TableID mainTable = 1;
    int32_t largestCount = -1;   // the largest count seen; -1 unknown
    bool exact = false;          // largestCount is the exact count
    uint32_t stopWord = 0;       // printing stops when it is set
    int32_t currentRecord = -1;  // number in the found set, -1 none
    void *findSortState = nullptr; // the find subsystem's state, freed through its hook
};

struct FoundSetHooks {
    // Counts the records of the found set (recount: count again even when a
    // count is known); -1 when it cannot tell.
    int32_t (*count)(AFoundSet *set, int32_t recount);
    void (*freeState)(AFoundSet *set, void *state);
};
FoundSetHooks &FoundSetHooksTable();

AFoundSet *CreateFoundSet(AJoin *join, TableID mainTable);
void FreeFoundSet(AFoundSet *set);
// The found set's record count in *out (the largest seen; -1 unknown);
// 1 when it is exact. flag: count again.
int32_t GetFoundSetCount(AFoundSet *set, int32_t *out, int32_t flag);
// The record count of the found set's main table in *out (-1 unknown),
// counted under the wait cursor when unknown or flag is set; 1 exact.
int32_t GetTableRecordCount(AFoundSet *set, int32_t *out, int32_t flag);
