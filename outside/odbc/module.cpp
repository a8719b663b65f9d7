// "ODBC.DLL": the ordinal table and the attach call.
#include "outside/odbc/odbc_entries.h"
#include "outside/odbc/shim_ordinals.h"

extern "C" KST_EXPORT const KstOrdinalExport *kst_module_ordinals(void) {
    static const std::vector<KstOrdinalExport> table =
        odbcshim::OrdinalTable(odbcshim::kOdbcEntries, odbcshim::kOdbcEntryCount);
    return table.data();
}

KST_API BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        odbcshim::SetUpFiles();
    return TRUE;
}
