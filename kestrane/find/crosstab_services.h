// What the crosstab grid asks of the found set: the distinct values of its
// break fields (its row and column headers), the summary value of each
// group (its cells) and the summary fields its axes make.
//
// A crosstab's value source is a CrosstabSource: the found set and the
// break list (row fields, then column fields) whose summary groups hold the
// crosstab's values. A summary cell's binding is the plan entry of the
// found set that groups by the cell's break list (FindEntryForBreaks); the
// found set is the cell's source record's, else the current document's.
// Headers are independent: a break field lists the same values whatever
// the other entries of a value path name.
#pragma once

#include <cstdint>
#include <vector>

#include "zvsqry01/join.h"

struct AFoundSet;
struct BreakList;
class AGridData;

struct CrosstabSource {
    AFoundSet *set = nullptr;
    const BreakList *list = nullptr;
};

// The break lists a crosstab's summary cells group by (owned, each list
// once), for the summary plan of its found set.
struct CrosstabPlanLists {
    std::vector<BreakList *> lists;
    CrosstabPlanLists() = default;
    CrosstabPlanLists(const CrosstabPlanLists &) = delete;
    CrosstabPlanLists &operator=(const CrosstabPlanLists &) = delete;
    ~CrosstabPlanLists();
};

// What the plan needs for a crosstab grid: the break list of each summary
// cell, and each summary field its cells show (summary items, and the
// fields of the totals' kinds) appended to fields when not there yet.
// Nothing for a grid that is no crosstab. False when memory runs out.
bool CollectCrosstabPlan(AGridData &grid, AJoin *join, std::vector<FieldID> *fields, CrosstabPlanLists *out);

// The same for every crosstab the current view shows: its grid view's and
// each of its table objects' (a table object's grid counts whether or not
// its view window is the current grid view).
bool CollectViewCrosstabPlans(AJoin *join, std::vector<FieldID> *fields, CrosstabPlanLists *out);

// The grids of design objects of later subsystems (charts) that join the
// plan as table objects do: a borrowing grid over the object's (the caller
// deletes it), null for an object without one.
struct DesignObject;
struct CrosstabPlanHooks {
    AGridData *(*shareObjectGrid)(DesignObject *object) = nullptr;
};
CrosstabPlanHooks &CrosstabPlanServices();

// The grid data hooks over the current document's found set: the binding
// of a summary cell is the plan entry grouping by its break list (0 none),
// its depth stamped as the entry's row-field count and its mode as the
// list's flags; a cell of no break field (the grand total) is bound to the
// whole found set's group (WholeFoundSetEntry); the value source of a break list lives as long as its
// found set.
uint32_t BindCrosstabBreaks(const FieldID *breaks, int32_t count, int32_t depth, int32_t mode);
const void *CrosstabValueSource(const FieldID *breaks, int32_t count);

// Fills the grid model's crosstab, axis-item and grid data hooks.
void InstallCrosstabServices();
