// Summaries over related records, and which plan entry serves a summary
// field.
//
// A summary field asked for in a record outside a summary plan's groups
// (a form or a report's body showing the total of a related table's records)
// is computed by walking the records related to the record shown and
// accumulating those of the summary's table. A summary field that names
// its place (its owner reference) is served by that place's group wherever
// it is drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "zvsqry01/join.h"

struct AFoundSet;
struct AJoinRecord;
struct SummaryPlanField;

// Which tables a walk goes down into (nonzero: enter it), and what it does
// with each record met (nonzero ends the walk with that answer).
using RelatedTableFilter = int32_t (*)(AJoin *join, TableID table, void *context);
using RelatedRecordVisit = int32_t (*)(AJoinRecord *record, TableID table, void *context);

// Visits every record related to the record's part of table, depth first:
// for each table linked one step further from the main table that the
// filter admits (a null filter admits every one), each related record in
// order, then the records related to it. The parts below table change; the
// part of table and those above it stay. 0 when the walk ran to its end,
// else the visit's answer that ended it.
int32_t WalkRelatedRecords(AJoinRecord *record, TableID table, RelatedTableFilter filter, RelatedRecordVisit visit,
                           void *context);

// Prepares work (a copy of a record) for a walk down to table: the part of
// the table before it on the path from the main table is read (its own
// parents first). That table; 0 when table is the main table, cannot be
// reached from it, or the part cannot be read.
TableID PositionForSummaryScan(AJoinRecord *work, TableID table);

// A summary's value over the records of groupTable related to record,
// record standing on table: the walk starts at the table before groupTable
// (the record's row of it), or at table itself when that one is the main
// table, table, a table on table's path, or when the record's row differs
// from the prepared one on table's path. out receives the flag byte (0x80
// null, also for a memo result; else 0) and size - 1 bytes of value. 1
// when a value came out.
int32_t SummaryOverGroup(FieldID field, AJoinRecord *record, TableID table, TableID groupTable, uint8_t *out,
                         uint32_t size);

// A group below the main table holds, for each row of the chain the record
// stands on, records of the group's table related to its row of the table
// before that one: all of them for a table group; for a field group the run
// of neighbouring related records with an equal break value (key: the
// FieldID), and for a count group the block of key records, that holds the
// record's own row of the table (its first related record when it stands
// on none). ids receives the group's record IDs in order, idSize bytes
// each (none: empty). 0, or a status.
int32_t ChainGroupRecordIds(AJoinRecord *record, TableID table, uint16_t kind, uint32_t key, std::vector<uint8_t> *ids,
                            uint32_t *idSize);

// A summary's value over that group of the record: flag byte then value
// (as SummaryFieldValue hands them out), or null when field is no summary
// or the group's records cannot be read.
const uint8_t *SummaryOverChainGroup(FieldID field, AJoinRecord *record, TableID table, uint16_t kind, uint32_t key);

// The plan entry (node) of the set that computes field for the place its
// owner reference names (a panel of a view's container: that panel's group;
// a table: its table group, table 0 or the main table the whole found set),
// and the field's plan record. 1 when found; 0 (outputs 0 / null) for a
// field without an owner reference, without a plan or not in it.
int32_t FindSummaryFieldNode(AFoundSet *set, FieldID field, uint16_t *node, const SummaryPlanField **fieldRecord);

// The node serving field drawn with record: by its owner reference when it
// has one, else by the record's panel context. 0 when none.
uint16_t SummaryNodeForRecord(FieldID field, AJoinRecord *record);

// A summary field's value for record as the record display asks for it:
// flag byte then value, or null. A field read outside any panel and
// without an owner reference, whose formula reads a table below the
// record's main table, sums that table's records related to the record;
// any other from its plan group.
const uint8_t *SummaryFieldValue(FieldID field, AJoinRecord *record);
