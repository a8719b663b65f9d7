// A module's ordinal table from its entry table (shim.h). Platform side.
#pragma once

#include <vector>

#include "outside/odbc/shim.h"
#include "platform/kernel/module.h"

namespace odbcshim {

// The entries as the loader's ordinal table, ended by an entry of ordinal 0.
std::vector<KstOrdinalExport> OrdinalTable(const Entry *entries, size_t count);

} // namespace odbcshim
