// Sorting by fields: which fields may be sort keys, the summary part of a
// summary field, the sort commands of form views (by the focus field, one
// direction) and running the current find again with a duplicates filter.
//
// A sort is a key expression handed to PerformFind with the current find
// (kCurrentFind): the found set is put in the key's order without being
// found again.
#pragma once

#include <cstdint>
#include <vector>

#include "zvsqry01/join.h"

struct KeyExpression;

// Messages of the sort commands.
enum : int32_t {
    kSortKeyOtherTableMessage = 32825, // a duplicates key of another table than the main table
};

// Formula flags of calculated fields that sorting reads.
enum : uint16_t {
    kFormulaSummary = 0x0001,    // the formula is a summary
    kFormulaPartByView = 0x0002, // its part is found through the view's objects
    kFormulaNoPart = 0x0008,     // no summary part, and no sort key
    kFormulaNoPartAlso = 0x8000, // no summary part
};

// Whether the field may be a sort key: numbers, texts, dates, times and
// true/false values; a summary field only when it has a summary part; never
// memo, picture or variable fields.
bool IsFieldSortable(AJoin *join, FieldID field);
// The number of the view part a summary field is computed in; 0 when the
// field is no summary or belongs to none. hint: the part to take when the
// formula names no part of its own.
int32_t SummaryPartOfField(AJoin *join, FieldID field, int32_t hint);
// How many summary conditions the condition field list holds up to and with
// field (the level of field's condition in a find plan).
int32_t CountSummaryConditions(AJoin *join, FieldID field, const std::vector<FieldID> &list);
// An empty sort work area for records of recordSize bytes (records are then
// added with AppendSort); 0 on failure.
int32_t CreateEmptySortFile(int32_t recordSize);

// Sorts the current document's found set by the fields, all in one
// direction. flags: 0x100 lets a summary field stand for its alias in the
// focus panel (only flags 0 are built). True when the found set was sorted.
bool SortBySelectedFields(const FieldID *fields, int32_t count, bool ascending, uint32_t flags);

// The sort dialog: the field chooser over a copy of the found set's sort
// key (the main table's fields offered first); after OK the found set is
// sorted by the key chosen, keeping its records. True when it was sorted.
bool RunSortDialog();

// Runs the current find again, its records found anew, in the order of
// sortKey (the caller keeps it), or with a null key in the order chosen in
// the sort dialog (which starts from the found set's present order).
// Without a find in force the records are only put in the new order.
// flags: PerformFind's mode bits (kPerformNoMessage). The status of
// PerformFind; -999 when the dialog was cancelled (nothing runs).
int32_t RerunFindWithSort(uint16_t flags, const KeyExpression *sortKey);

// Runs the current find again through a duplicates filter (copyCurrent: on
// a copy of the current find; else on a new find, which is only made, not
// run; noRun: made only). kind and key (either may be null) replace the
// find's duplicates kind and key. The last status of PerformFind; 32825
// when key reads another table than the main table; -1 when a key was given
// without copyCurrent.
int32_t RerunFindWithDuplicatesFilter(bool noRun, bool copyCurrent, const uint16_t *kind, const KeyExpression *key);
