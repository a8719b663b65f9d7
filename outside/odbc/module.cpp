// "ODBC.DLL": the ordinal table and the attach call.
#include "outside/odbc/odbc_entries.h"
#include "outside/odbc/shim_ordinals.h"

ODBC_SHIM_MODULE(odbcshim::kOdbcEntries, odbcshim::kOdbcEntryCount);
