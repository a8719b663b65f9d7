// What the program does with a join after its structure changed or beside
// another join: field references mapped from the old join to the changed
// one (stored finds are remapped through them), the field rows of a
// transfer between two joins, and whether a calculated field shown in an
// area must be computed again.
#pragma once

#include <cstdint>

#include "zvsqry01/join.h"

// After a change of the join the old join's field entries carry, in their
// mapping words (JoinSetFieldMapping), the FieldID that stands for them in
// the changed join (0: none).
//
// The changed join's FieldID for field of the old join; kFieldNone when it
// has none (an unknown field, no mapping). kFieldNone stays kFieldNone.
FieldID MapFieldIdAfterJoinChange(AJoin *oldJoin, FieldID field);
// The changed join's TableID for a table of the old join: the table its
// mapped fields went to (the first mapped field decides); kTableNone when
// none of them is mapped or the table is unknown. The pseudo-tables keep
// their IDs.
TableID MapTableIdAfterJoinChange(AJoin *oldJoin, TableID table);
// MapFieldIdAfterJoinChange as a JoinFieldMapper (context: the old join),
// for RemapFormulaFields and RemapKeyFields.
FieldID JoinChangeFieldMapper(FieldID field, void *oldJoin);

// One row of a field transfer between two joins.
// kFieldMapKey: the target's records are matched on the pair (imports
// that update records).
enum : uint32_t { kFieldMapTransfer = 0x0001, kFieldMapKey = 0x0002 };
struct AFieldMapEntry {
    FieldID target; // a field of the target join
    FieldID source; // the source join's field it takes its values from, or kFieldNone
    uint32_t flags; // kFieldMapTransfer when source is set
};
// One row per named field of every real table of the target join, in
// table order: the source is the target field's mapping word when that
// names a field of the source join (the row then has the transfer bit),
// else none. 0 and *rows (free it with FreeFieldRows; null when there are
// no rows) and *count; -1 bad arguments; -1000 short of memory.
int32_t BuildFieldRowsFromMappings(AJoin *source, AJoin *target, AFieldMapEntry **rows, int32_t *count);
void FreeFieldRows(AFieldMapEntry *rows);

// For a calculated field shown in an area of a view: when the document
// keeps calculated values current (JoinHooks().calcValuesKeptCurrent), its
// formula's references are tested against the area
// (JoinHooks().areaUsesField), through calculated fields it names. 0 when
// the field must be computed again for the area (the view is refreshed),
// else 1 (also for a field that is not calculated).
int32_t CheckCalcFieldReference(AJoin *join, FieldID field, const void *area);
