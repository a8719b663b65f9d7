// The entry table of "ODBCCP.DLL" (entries.cpp), for the module's ordinal
// table (module.cpp).
#pragma once

#include "outside/odbc/shim.h"

namespace odbcshim {

extern const Entry kOdbccpEntries[];
extern const size_t kOdbccpEntryCount;

} // namespace odbcshim
