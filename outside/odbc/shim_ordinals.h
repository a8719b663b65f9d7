// A module's ordinal table from its entry table (shim.h). Platform side.
#pragma once

#include <vector>

#include "outside/odbc/shim.h"
#include "platform/kernel/module.h"

namespace odbcshim {

// The entries as the loader's ordinal table, ended by an entry of ordinal 0.
std::vector<KstOrdinalExport> OrdinalTable(const Entry *entries, size_t count);

} // namespace odbcshim

// What each ODBC module defines for the loader, at namespace scope in one
// source file: its ordinal table from its entry table, and the attach call
// that settles the installer's files.
#define ODBC_SHIM_MODULE(entries, count)                                                                               \
    extern "C" KST_EXPORT const KstOrdinalExport *kst_module_ordinals(void) {                                          \
        static const std::vector<KstOrdinalExport> table = odbcshim::OrdinalTable(entries, count);                     \
        return table.data();                                                                                           \
    }                                                                                                                  \
    KST_API BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {                                                     \
        if (reason == DLL_PROCESS_ATTACH)                                                                              \
            odbcshim::SetUpFiles();                                                                                    \
        return TRUE;                                                                                                   \
    }                                                                                                                  \
    static_assert(true, "")
