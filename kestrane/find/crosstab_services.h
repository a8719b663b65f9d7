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

struct AFoundSet;
struct BreakList;

struct CrosstabSource {
    AFoundSet *set = nullptr;
    const BreakList *list = nullptr;
};

// Fills the grid model's crosstab and axis-item hooks.
void InstallCrosstabServices();
