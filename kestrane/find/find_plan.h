// The find plan: a stored find and a sort key turned into a list of steps,
// each one operation for the executor (find_exec.h): a find on the main
// table, a duplicates or top-N pass, a sort of the main table's records.
//
// The found set is a list of the main table's records (the document core's
// AFoundSet); related records are read through their links in index order.
// So every step works on the main table: a key part on a related table that
// a repeating panel shows (it would order that panel's rows) is left out,
// and a part on a table the main table reaches through plain links orders
// the main table's records.
#pragma once

#include <cstdint>
#include <vector>

#include "zvsqry01/join.h"

struct AFoundSet;
struct KeyExpression;
struct SummaryPlanSource;

// FindPlanStep::flags.
enum : uint16_t {
    // The step works on the summaries of the records found so far: a find
    // level testing one summary condition, or a sort of the groups.
    kStepSummary = 0x0001,
    kStepFromCurrent = 0x0002, // the step starts from the current found set
    kStepAllRecords = 0x0004,  // the sort needs all records of the table
};

struct FindPlanStep {
    FindPlanStep *next = nullptr;
    uint16_t flags = 0;
    int32_t status = 0;              // set by the executor
    TableID table = 0;               // the table whose records the step finds or orders
    TableID startTable = 0;          // the table the step's find starts from
    uint16_t findNumber = 0;         // first step only
    uint8_t *compiledFind = nullptr; // owned, or null
    KeyExpression *key = nullptr;    // owned, or null
    uint16_t duplicatesKind = 0;
    uint8_t topNKind = 0;
    uint16_t topNValue = 0;
    // With summary-aware finds over a view whose panels group the records:
    // the groups' key (owned, or null). The step's key then starts with
    // its parts, and a top-N pass counts its records again in each group.
    KeyExpression *groupKey = nullptr;
    int32_t resultCount = 0;
    FieldID summaryField = 0; // a summary level: the field of its condition
};

// BuildFindPlan's option bits.
enum : uint32_t {
    kPlanOptionPass = 0x0001, // the find carries a duplicates or top-N pass of its own
};

// What the plan builder reads besides the find: the join, the main table,
// the current found set (null: all records) with its find, and the tables
// whose records a repeating panel of the view shows.
struct FindPlanContext {
    AJoin *join = nullptr;
    TableID mainTable = 1;
    AFoundSet *foundSet = nullptr;
    uint16_t foundFind = 0;
    // Set by other parts of the find state: the found set may not be reused.
    bool noReuse = false;
    // Records were added since the find (the changed-record lookup's added
    // list): only the found set holds them, a find run again would lose
    // them.
    bool recordsAdded = false;
    std::vector<TableID> panelTables;
    // The find engine still holds results of a find (every find is fetched
    // whole here, so none is held between finds).
    bool findResultHeld = false;
    // The found set's making: the strategy word the find engine reported
    // for the main table (-1 unknown: the rule of the strategies is not
    // applied), its record count and the main table's (-1 unknown).
    int32_t strategy = -1;
    int32_t recordCount = -1;
    int32_t tableRecordCount = -1;
    // The summary-aware finds and sorts (document settings flag on, not in
    // find mode): the view whose panels group the records; null: summary
    // conditions and sort parts are plain ones.
    const SummaryPlanSource *summarySource = nullptr;
    // The current view (its panels and its handle), whether or not the
    // finds are summary-aware: a top-N key over an alias that binds a
    // summary field to one of its groups is read in those groups.
    const SummaryPlanSource *viewSource = nullptr;
    uint32_t viewHandle = 0;
};
// Strategy bit of a found set that is never reused.
constexpr int32_t kStrategyNoReuse = 0x8000;
// Below this many records a found set made by the driver is found again.
constexpr int32_t kReuseMinimumDriverCount = 50;

// The plan for find n (0 or kCurrentFind: no find of its own; the steps
// are made all the same) and *sortKey (owned by the caller, may be null).
// *quick on entry: start from the current found set where possible; on
// return whether the plan does. *noMainKey: set to 1 when no part of the
// sort key orders the main table. Null when there is nothing to do or no
// memory. With summary-aware finds and sorts (context.summarySource) the
// view's field panels that *sortKey does not read are put before it, and
// *sortKey is replaced by that key (made when it was null): the records of
// a group stay together.
FindPlanStep *BuildFindPlan(const FindPlanContext &context, uint16_t n, KeyExpression **sortKey, bool *quick,
                            int32_t *noMainKey, uint32_t options);
// Appends a step (the key and compiled find become the step's). Null when
// short of memory (nothing is taken then).
FindPlanStep *AddFindPlanStep(TableID table, TableID startTable, uint8_t *compiledFind, KeyExpression *key,
                              FindPlanStep **head, FindPlanStep **tail);
// Merges a step with the next one on the same table when the later one
// only sorts by an equal key (or the first has none).
void MergeFindPlanSteps(FindPlanStep **head);
void FreeFindPlan(FindPlanStep *first);
// Whether the current found set may stand for the find's records: not
// while the engine holds a find's results or a duplicates or top-N find is
// in force; with a found set, not when its strategy word has bit 15, when a
// driver-side find (strategy 0) gave fewer than 50 records, or a scan
// (strategies 4, 5) fewer than half of the table's (counts known), unless
// records were added since the find; then unless something marked it
// stale.
bool FoundSetReusable(const FindPlanContext &context);
// Table flags of a plan (MarkSummaryTables): a key part moves over plain
// tables towards the main table and stops at a grouped one.
enum : uint16_t {
    kTableFlagPlain = 0x8000,
    kTableFlagGrouped = 0x4000, // the table of a repeating panel of the view
};
// The flags of tables 0..N (0 unused): every table plain, the tables of
// the view's repeating panels grouped.
std::vector<uint16_t> MarkSummaryTables(const FindPlanContext &context);
// The table whose records a key part reading table orders: table moved
// along its path towards the main table over plain tables, stopping at the
// first grouped one (or where the path ends); the main table when it gets
// there. Pseudo-tables (calculated fields, aliases) stand for the main
// table.
TableID KeyPartTable(const FindPlanContext &context, const std::vector<uint16_t> &flags, TableID table);
// The join's path table: row r lists, for each table, the next table on
// its path toward table r. The entry of row and index (the table at that
// place; 0 out of range or without a path table).
TableID PathTableEntry(AJoin *join, TableID row, TableID index);
// Whether the chain of row from start (start, then each next table toward
// row, row included) passes table.
bool PathChainContains(AJoin *join, TableID row, TableID table, TableID start);
// Bytes of a list of count 32-bit words and its terminating 0.
int32_t ZeroTerminatedListSize(int32_t count);

// Whether a key part over field can order the records of table, as the
// expression library asks while it cuts a key for one table: the field's
// table (the deepest table its formula reads for calculated fields and
// aliases, the main table for variable fields, else its own) goes to
// *fieldTable. True when it is table or lies on the path between the main
// table and table; when table lies on the path from the main table to the
// field's table, true only when every table from the field's table up to
// (not including) table is plain (MarkSummaryTables); false otherwise.
// The plan context in force (ScopedReachableContext) gives the join, the
// main table and the flags; without one every field is reachable, as if
// no one asked. Handed to the data-access library at start-up.
int32_t FieldTableReachable(uint16_t table, uint32_t field, uint16_t *fieldTable);
// Makes context the one FieldTableReachable answers for while it lives
// (the previous one back afterwards). UI thread only.
class ScopedReachableContext {
  public:
    explicit ScopedReachableContext(const FindPlanContext &context);
    ~ScopedReachableContext();
    ScopedReachableContext(const ScopedReachableContext &) = delete;
    ScopedReachableContext &operator=(const ScopedReachableContext &) = delete;

  private:
    const FindPlanContext *previous_;
};

// A copy of key (null for none); *failed set when memory ran short.
KeyExpression *CopyKey(const KeyExpression *key, bool *failed);

// TableFindState::flags.
enum : uint16_t {
    kTableInFoundSet = 0x8000,  // the view needs the table's fields (marked in use)
    kTableMoreToFetch = 0x2000, // the find engine still holds records of the table
};
// The state of one table in a found set, or in what a plan produces: its
// flags and the sort key of its records (owned; null for none). The main
// table's key orders the found set, a repeating panel's table's key orders
// that panel's related rows (without one: their link's index order).
struct TableFindState {
    uint16_t flags = 0;
    KeyExpression *key = nullptr;
};
// The states of a join's tables by table number (0 unused); the keys are
// freed with them.
struct TableFindStates {
    TableFindStates() = default;
    TableFindStates(const TableFindStates &) = delete;
    TableFindStates &operator=(const TableFindStates &) = delete;
    ~TableFindStates();
    // The state of table, made when missing.
    TableFindState &operator[](TableID table);
    // The state of table; null when it has none yet.
    const TableFindState *Find(TableID table) const;
    // Every key of from moved here (a table from has no key for loses its
    // own); the flags stay.
    void TakeKeys(TableFindStates &from);
    std::vector<TableFindState> tables;
};
// A sort key split by tables: each part goes to the table whose records it
// orders (KeyPartTable of the tables it reads: the repeating panel's table
// where it stops on one, else the main table) and is appended to that
// table's key in *keys. True when a part went to the main table; *failed
// set when memory ran short (the keys are then as far as they came).
bool SplitKeyForPlan(const FindPlanContext &context, const KeyExpression *key, TableFindStates *keys, bool *failed);
// A sort step (the table, starting from it, no find) for every table other
// than skip that has a key; the key goes to its step and the slot is
// cleared. false without memory (the key stays in its slot).
bool AddTableSortSteps(TableID skip, TableFindStates *keys, FindPlanStep **head, FindPlanStep **tail);
