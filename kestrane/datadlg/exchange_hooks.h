// The interactive import and export of the document core: a file chosen in
// the program's file dialogs (its text options asked on the way), the
// fields mapped in the field-mapping dialog or chosen in the export dialog,
// then the records moved by the document core. InstallExchangeHooks fills
// the document core's dialog slots with them.
#pragma once

#include <cstdint>

#include "kestrane/dbcore/import_export.h"

// Import into table (0: the first) of join from a file the user chooses.
// Nonzero when records were imported.
int32_t ImportWithDialogs(AJoin *join, TableID table);
// Export of join's records into a file the user chooses; recordChoice as
// RunExportFileDialog takes it. Nonzero when written.
int32_t ExportWithDialogs(AJoin *join, AExportSpec *spec, uint32_t recordChoice);
void InstallExchangeHooks();
