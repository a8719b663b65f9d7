// "ODBCCP.DLL": the ordinal table and the attach call.
#include "outside/odbc/shim_ordinals.h"
#include "outside/odbccp/odbccp_entries.h"

ODBC_SHIM_MODULE(odbcshim::kOdbccpEntries, odbcshim::kOdbccpEntryCount);
