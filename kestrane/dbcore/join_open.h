// Opening the tables of a join built from stored definitions (a document
// being opened), and finding drivers by their kind.
#pragma once

#include <cstdint>

#include "kestrane/dbcore/join.h"

enum : int32_t { kJoinFieldsDiffer = -9906 };

// Opens a table that the join holds as a definition (JoinAddTableDefinition)
// through its driver, loads its fields and record buffers and counts its
// records (options bit 2: not counted). The join's own parts of the stored
// entries (options, flags, mapping and usage words) are kept by name.
// 0, or the driver's status (the table stays closed); *fieldsDiffer (may
// be null) is set when the driver's fields are not the stored ones in the
// stored order.
int32_t JoinOpenTable(AJoin *join, TableID table, uint32_t options, bool *fieldsDiffer);
// Opens every closed real table: 0, kJoinFieldsDiffer when some table's
// fields differ from the stored ones, or the first failure's status.
int32_t RevalidateJoinTables(AJoin *join);
// The index of the first driver of that kind in the program's driver table
// (JoinHooks()), or -1.
int32_t FindDriverByType(uint32_t kind);
// Re-opens the work tables (table kind 16) whose table property 14 is not
// set, under the wait cursor: their driver table is closed and opened again
// from the definition. The number re-opened.
int32_t ReopenJoinTables(AJoin *join);
