// Default values and validation rules of fields in the document core's
// record cycle: defaults go into a record part as it becomes a new record,
// computed defaults are taken again and every rule is checked before a part
// is written (a refused part stays pending with what the user typed), the
// last stored record is kept for defaults that repeat it, and the join
// frees both options with their field.
#pragma once

#include <cstdint>

#include "zvsqry01/join.h"

struct AJoinRecord;

// Puts the default of every field of table into record's part (a new
// record). 0, or the first field's kDefaultNotStored (the others still
// get theirs).
int32_t ApplyNewRecordDefaults(AJoinRecord *record, TableID table);
// Before record's part of table is written: computed defaults again, then
// every rule. 0, or kDbDeclined after the failed rule's message (naming the
// field) was shown.
int32_t CheckRecordPartBeforeWrite(AJoinRecord *record, TableID table, bool isNew);
// Fills the document core's hooks (the record cycle, and serial sequences
// brought in line after a table's structure changed) and the join's release
// of field options.
void InstallFieldOptions();
