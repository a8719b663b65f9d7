// The field-definition dialog's entry for the document's commands, for
// callers that need nothing else of it (see field_definition.h).
#pragma once

#include <cstdint>

#include "zvsqry01/join.h"

// Runs the dialog over a clone of the current document's join and applies
// it on OK (the finds of a field whose kind changed follow it). The field
// ID ended at, or 0 when cancelled.
FieldID RunFieldDefinitionDialog(FieldID field, TableID table, uint16_t flags);
// The releaser of the option records of a field entry that a join frees
// (for JoinSetFieldOptionReleaser).
void ReleaseFieldOptionRecords(AFieldEntry *entry);
