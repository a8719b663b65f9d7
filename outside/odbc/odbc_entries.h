// The entry table of "ODBC.DLL" (entries.cpp), for the module's ordinal
// table (module.cpp).
#pragma once

#include "outside/odbc/shim.h"

namespace odbcshim {

extern const Entry kOdbcEntries[];
extern const size_t kOdbcEntryCount;

} // namespace odbcshim
