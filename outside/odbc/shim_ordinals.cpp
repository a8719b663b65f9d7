// A module's ordinal table from its entry table (shim_ordinals.h).
#include "outside/odbc/shim_ordinals.h"

namespace odbcshim {

std::vector<KstOrdinalExport> OrdinalTable(const Entry *entries, size_t count) {
    std::vector<KstOrdinalExport> table;
    for (size_t i = 0; i < count; ++i)
        table.push_back({entries[i].ordinal, entries[i].name, entries[i].proc});
    table.push_back({0, nullptr, nullptr});
    return table;
}

} // namespace odbcshim
