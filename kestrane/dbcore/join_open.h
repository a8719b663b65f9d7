// Opening the tables of a join built from stored definitions (a document
// being opened), and finding drivers by their kind.
#pragma once

#include <cstdint>

#include "zvsqry01/types.h"
#include "zvsqry01/join.h"

enum : int32_t { kJoinFieldsDiffer = -9906 };

// Opens a table that the join holds as a definition (JoinAddTableDefinition)
// through its driver, loads its fields and record buffers and counts its
// records (options bit 2: not counted). The join's own parts of the stored
// entries (options, flags, mapping and usage words) are kept by name.
// 0, or the driver's status (the table stays closed); *fieldsDiffer (may
// be null) is set when the driver's fields are not the stored ones in the
// stored order.
int32_t JoinOpenTable(AJoin *join, TableID table, uint32_t options, bool *fieldsDiffer);

// A table's connection (ATableDescriptor::connection, a ConnectionRecord or
// null). Its driver table is opened through the record's login handle, and
// while the descriptor holds an open driver table it holds one use of the
// connection (so that the login stays): taken when the table is opened or
// set up, given back when it is closed (CloseTableDescriptor) or deleted.
void *TableConnectionLogin(const ATableDescriptor *table);
void TakeTableConnectionUse(ATableDescriptor *table);
void DropTableConnectionUse(ATableDescriptor *table);
// Closes the descriptor's driver table, when open, and gives back its use.
void CloseTableHandle(ATableDescriptor *table);
// Keys made from a table's source read its field numbers: drops the keys of
// its fields, its own keys and those of every link touching it, to be made
// again from the new source when needed.
void DropTableKeys(AJoin *join, TableID id, ATableDescriptor *table);
// The field list of a table's source: 0, the driver's status, or
// kDbNotAvailable when the list it gives is unusable.
int32_t SourceFieldList(TableHandle *source, int32_t *count, FieldDescriptor **list);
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

// The description of a table to open (the query assistant's result, a
// result set handed by a script): in memory, with native pointers.
struct TableOpenSpec {
    int32_t driverIndex;
    int32_t secondWord;
    char name[261];     // the table's name, or the name derived from its SQL text
    TableHandle *query; // the source, opened
    TableHandle *secondHandle;
    void *connection;
    char *sqlText;           // the caller's, copied by the join
    void *queryDefinition;   // the caller's query item (tag 13), or null
    OpenOptions openOptions; // as the source was opened (word 0 bit 0 read-only, word 1 table kind)
};
enum : int32_t { kReplaceDescribed = 0, kReplaceRebind = 1 };
// Puts the opened source described by spec in the place of a real table
// of the join (mode 0): the table takes its driver table, driver,
// connection, name and SQL text; its fields are loaded again from the
// source by name, so fields of the same name keep their FieldIDs and the
// join's own parts, new ones are added. The old driver table is closed on
// success; on failure the table stays as it was and spec->query stays the
// caller's. 0; kDbNotAvailable (unknown or pseudo-table, no source);
// kDbNoMemory.
// Mode 1 re-binds the table to the source through mapping (one word per
// field of the table: the source field's index + 1, 0 none): every field
// keeps its name, FieldID and join parts and reads the mapped source field
// (a field mapped to none reads blank); the table keeps its name. A
// mapping beyond the source's fields gives kDbNotAvailable, a source field
// of another type kJoinFieldsDiffer, and nothing changes.
int32_t ReplaceJoinTables(AJoin *join, TableID table, int32_t mode, const TableOpenSpec *spec, const uint16_t *mapping);
