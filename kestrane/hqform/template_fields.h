// Filling a table of a join with a template's fields.
#pragma once

#include <cstdint>

#include "kestrane/hqform/template_list.h"
#include "zvsqry01/join.h"

// Replaces the fields of table by the template's: every field of the table
// and every calculated and variable field of the join goes first. A name
// the table's driver rejects is repaired (see RepairFieldName); a memo or
// picture field the driver cannot make becomes text of 10. 1, or 0 when a
// field cannot be added (after the low-memory message; the fields added so
// far stay).
int32_t AddTemplateFields(AJoin *join, TableID table, const ATemplateEntry *entry);

// The driver's check of a field name: 0 when it passes. It may shorten the
// name in place.
using FieldNameCheck = int32_t (*)(void *context, char *name);
// Repairs a rejected name in place: from the front, every position whose
// prefix fails the check (or is cut by it) gets "_" when it is no letter or
// digit or is the last one, and the repair ends as soon as the whole name
// passes. Every character that passes is kept.
void RepairFieldName(char *name, FieldNameCheck check, void *context);
