// What the find subsystem does for the record display of views: rebuilding
// the derived data of the current document's found set (its record caches
// and the summary plan of the current view) and the record-cache services
// the display asks for.
#pragma once

#include <vector>

#include "zvsqry01/join.h"

struct SummaryPlanSource;
struct SummaryFieldPlace;
struct CrosstabPlanLists;

// What the current view's summary plan is built from: its join, main table,
// root container, the fields its objects show and where (kept in *fields
// and *places, which the source points into) and the document's mode. With
// crosstab, a grid
// view showing a crosstab adds its summary fields and the break lists of
// its summary cells (kept in *crosstab). false without a document, view or
// found set.
bool CurrentViewSummarySource(SummaryPlanSource *source, std::vector<FieldID> *fields,
                              std::vector<SummaryFieldPlace> *places, CrosstabPlanLists *crosstab = nullptr);

// Rebuilds the derived data of the current document's found set for the
// current view: new, empty record caches, the tables the view needs marked
// in use and the view's summary plan; when one pass over the found set can
// compute every summary of the plan, that pass runs now. 1 when a summary
// plan was built.
int RebuildFoundSet();
// Adapts the current document's found set to the current view when the
// display is rebuilt: over the view's main table, it is rebuilt for the
// view (RebuildFoundSet); a found set over another table is left alone
// (the view reads its records without it). 1 when a summary plan was built.
int SyncFoundSetToView();

// Installs the record caches (the document core's record hooks), the
// display-format table (the document's tag-9 records) and fills the record
// display's slots for the caches and the rebuild.
void InstallFindServices();
