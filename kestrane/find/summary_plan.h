// The summary plan of a view: which groups its sub-summary panels and
// summary fields need, in which nesting, and at which level each summary
// is computed. It is rebuilt after every find or sort (RebuildFoundSet) and
// kept in the found set's find/sort state. A view without sub-summary
// panels and without summary fields gets no plan at all; the tables whose
// fields its objects show are still marked in use.
//
// The plan has room for kSummaryLevelMax levels: a view whose summaries
// nest deeper gets no plan (its summaries are not shown).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zvsqry01/join.h"

struct AFoundSet;
struct PanelContainer;
struct PanelEntry;
struct FindSortState;
struct BreakList;

// Kinds of group.
enum SummaryGroupKind : uint16_t {
    kGroupNone = 0,
    kGroupByField = 1, // key: a FieldID
    kGroupByTable = 2, // key: a table number
    kGroupEveryN = 3,  // key: a record count
};
// SummaryEntry::use bits; 0 inactive.
enum : uint16_t {
    kSummaryUseLeading = 1,
    kSummaryUseTrailing = 2,
    kSummaryUseForField = 4, // made for a summary field rather than for a panel
};
constexpr int kSummaryLevelMax = 8;
// A field key that is not known (or a group formula).
constexpr uint32_t kSummaryKeyUnknown = 0xAAAAAAAAu;

// An entry is only the group's definition: what is computed for it (its
// groups, their slots, the case mode of its key) lives in the summary
// computation's nodes (summary_compute.cpp). No entry nests in another or
// keeps record copies: groups over related tables are read from the
// related records when asked for, and a group inside another closes with
// it (CompareGroups).
struct SummaryEntry {
    uint16_t kind;
    uint16_t use;
    // Per level: the entry takes part in this level (the plan).
    uint32_t takesPart[kSummaryLevelMax];
    PanelContainer *container; // none for table groups
    uint16_t panelCode;
    uint16_t table;         // the table the group runs over
    uint32_t key;           // count, FieldID or table, by kind
    uint16_t fieldCapacity; // summary fields the entry computes
    // The fields whose values split the entry's records into group rows
    // (owned by the plan); null for a plain group.
    BreakList *breakList;
};

// The position a level's computation has reached and its open groups are
// the computation's (SummaryGroups, per found set and level).
struct SummaryLevel {
    int16_t drivingEntry = -1;
};

// A summary field the view shows, with its level.
struct SummaryPlanField {
    FieldID field;
    int32_t level;
};

struct SummaryPlan {
    // Entry 0 is never used; no entries at all: no plan.
    std::vector<SummaryEntry> entries;
    // Each table's depth on the link paths from the main table (1 the main
    // table, one more per link step; 0 a table the main table cannot reach),
    // given by AssignTableDepths.
    uint8_t tableDepths[kJoinMaxTables + 1] = {};
    // The summary fields the view shows, each once.
    std::vector<SummaryPlanField> summaryFields;
    uint16_t levelCount = 1;
    SummaryLevel levels[kSummaryLevelMax];
    uint16_t levelsDone = 0;

    SummaryPlan() = default;
    SummaryPlan(const SummaryPlan &) = delete;
    SummaryPlan &operator=(const SummaryPlan &) = delete;
    ~SummaryPlan() { Drop(); } // the entries' break lists are the plan's

    bool Empty() const { return entries.size() <= 1; }
    // A fresh plan: entry 0 only, one level, every level record cleared.
    bool Start();
    // No plan: the entries freed, one level.
    void Drop();
};

// The group kind of a panel (from the low three bits of its flags).
uint16_t PanelGroupKind(uint16_t panelFlags);

// Calls visit for each panel of container, then for the panels of each
// child container in order. 0 as soon as a visit answers 0, else 1.
using PanelVisit = int (*)(PanelContainer *container, PanelEntry *panel, void *context);
int EnumeratePanels(PanelContainer *container, PanelVisit visit, void *context);

// How two groups nest: > 0 when a encloses b, < 0 when b encloses a, 0
// when they are the same group. Groups over different tables: the one whose
// table lies nearer the main table (TableDepth) encloses the other. Over
// one table: a table group encloses every other group, field groups follow
// the sort (the field the sort numbers first encloses; fields it does not
// number come after those it does), and count groups lie inside all others,
// the larger count enclosing the smaller.
int CompareGroups(AJoin *join, const SummaryPlan &plan, const SummaryEntry &a, const SummaryEntry &b);
// The depth of a table (1..255), or of the table of an entry given as its
// number + 255; 0 for a table the main table cannot reach or no entry.
uint8_t TableDepth(const SummaryPlan &plan, uint32_t tableOrEntry);
// Gives table the depth and each table whose predecessor on the link path
// from main is table one more, recursively. The depth after the deepest
// one given.
uint16_t AssignTableDepths(SummaryPlan &plan, AJoin *join, TableID main, TableID table, uint16_t depth);
// Every level's driving entry: the outermost entry (CompareGroups) that
// takes part in the level, -1 when none does.
void SetLevelDrivers(AJoin *join, SummaryPlan &plan);
// Before the whole found set is computed: every entry takes part in every
// level of the plan, and each level is driven by the outermost entry.
void ResetLevelEntries(AJoin *join, SummaryPlan &plan);

// Whether the entry has this definition: same container, kind and key (16
// bits of the key for table and count groups). An entry with a break list
// stands for no panel and matches none.
bool EntryMatches(const SummaryEntry &entry, const PanelContainer *container, uint16_t kind, uint32_t key);

// Where an object of a view shows a field: the area it stands in (a
// container's body or the code of one of its panels) and that container.
struct SummaryFieldPlace {
    FieldID field;
    uint16_t areaCode;
    PanelContainer *container;
};

// What a plan is built from: the view's join, main table and root
// container, the fields its objects show, and the document's mode.
struct SummaryPlanSource {
    AJoin *join;
    TableID mainTable;
    PanelContainer *root;
    const FieldID *fields;
    size_t fieldCount;
    bool findMode;
    // The document's mode bit 0x10: the sort question is answered yes.
    bool answerSortQuestion;
    // Asks the sort question for a field (its display name): true for yes.
    // Null: message 55593 with Yes and No.
    bool (*askSortQuestion)(const char *fieldName);
    // The break lists of the view's crosstabs (each gets an entry grouping
    // the whole found set into rows).
    const BreakList *const *breakLists = nullptr;
    size_t breakListCount = 0;
    // Where the view's objects show the fields (none: not known). A summary
    // field that no owner reference and no summary part places is placed by
    // the bands that show it (SummaryFieldPanel).
    const SummaryFieldPlace *places = nullptr;
    size_t placeCount = 0;
};

// Rebuilds the plan of state's found set for the view source describes:
// every table marked unused, then those the view's fields need marked in
// use; in find mode or for a view without groups and summary fields no plan
// is built. Otherwise the panels' groups and the summary fields become the
// entries and the fields are numbered by the sort. 1 when a plan was built,
// 0 without one (none needed, or dropped: short of memory or nested too
// deep).
int RebuildSummaryPlan(FindSortState *state, const SummaryPlanSource &source);

// Marks the table of a real field in use (table property 10 set to 1),
// unless the field is kept out of table use; for a calculated field or an
// alias, every field its formula reads.
void MarkFieldTableInUse(FindSortState *state, AJoin *join, FieldID field);

// Numbers the fields by their first place in the sort key (the join's
// field mapping words hold 1, 2, 3 ...). A field panel grouping by a field
// the sort does not contain asks the sort question once: yes drops the sort
// key, no is remembered for the state. Without a sort key the fields of the
// view's field panels are numbered in container order.
void NumberSortFields(FindSortState *state, const SummaryPlanSource &source);

// A new sort key with one ascending part per field panel of the view (in
// container order, each field once), the fields numbered as they are
// added; null when the view groups by no field (or short of memory).
struct KeyExpression *SortKeyFromPanels(AJoin *join, PanelContainer *root);
// The view's grouping put before a sort key: one ascending part per field
// panel of the view whose field the key does not read (container order,
// each field once), then the key's own parts. The key's fields are
// numbered first (in their order), the panels' fields after them. Null
// when the key already reads every panel's field or the view groups by no
// field (the key stands as it is), or short of memory (*failed set).
struct KeyExpression *PanelKeyBeforeSortKey(AJoin *join, PanelContainer *root, const struct KeyExpression *sortKey,
                                            bool *failed);

// The summary level of a summary field: 0 when it reads no summary field,
// else one above the highest level of those it reads. -1 for a field that
// is no summary field, or nesting deeper than kSummaryLevelMax levels.
int32_t SummaryFieldLevel(AJoin *join, FieldID field);

// Queries for tests and the record display.
const SummaryPlan *FoundSetSummaryPlan(AFoundSet *set);
bool IsTableMarkedInUse(AFoundSet *set, TableID table);
// Gives the found set an order (the key is owned by the state from then
// on; null: the table's own order).
void SetFoundSetSortKey(AFoundSet *set, struct KeyExpression *key);
