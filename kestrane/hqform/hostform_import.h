// The second half of a host form's new view and the import's entry: the
// plan of the design step laid out by a report assistant with its parts
// (page heading and footing lines, body, breaks and groups, totals, date
// and page number), and the form file of a host query's table read, turned
// into that view and deleted.
#pragma once

#include <cstdint>

#include "kestrane/hqform/hostform_design.h"
#include "kestrane/hqform/hostform_file.h"
#include "zvsqry01/join.h"

// Builds the view of form in the current document over join: variables
// resolved, columns prepared, the report assistant given its parts and run.
// Its layouts are the import's own (IDR_HOSTFORM_LAYOUTS, in the report's
// format but apart from it, so that the report assistant's dialog offers
// none of them), variant n the n-th from the first; the styles are the
// report's first.
// A layout or style resource that is missing throws (the framework's
// resource exception). A form asking for a crosstab is laid out as a
// report of its break, group and summary columns (this build has no
// crosstab assistant). The page heading's and footing's lines that hold
// the date, time or page number clear the separate date and page parts.
void BuildQcfDesign(AQcfForm &form, AJoin *join);

// Reads the form file name, builds its view and deletes the file: 0. When
// anything fails: 1, the file stays and no message is shown here.
int32_t ImportHostForm(const char *name);

// The opener's step for a table document just shown in its window: when
// table 1 of join comes from a driver of the host query kind (4) and
// answers its host-form property (17: a global block holding the form
// file's name) with a name, the form is imported. 0: nothing to do or
// imported; 1: the import failed (the opener closes the document).
int32_t ImportTableHostForm(AJoin *join);
