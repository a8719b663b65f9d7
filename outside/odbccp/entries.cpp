// The entries of "ODBCCP.DLL": unixODBC's installer functions, with the
// file name of the profile calls passed through the file layer's paths.
#include <odbcinst.h>

#include "outside/odbccp/odbccp_entries.h"

namespace odbcshim {
namespace {

// The installer's own ordinals: the entries in the order of their
// published list.
constexpr uint16_t kConfigDataSource = 1;
constexpr uint16_t kWritePrivateProfileString = 2;
constexpr uint16_t kGetPrivateProfileString = 3;

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR string, LPCSTR file) {
    // The call with nothing to write flushes the installer's cache: unixODBC
    // writes every change to its file at once, so there is nothing to do.
    if (!section && !key && !string)
        return 1;
    if (!file)
        return ::SQLWritePrivateProfileString(section, key, string, file);
    return ::SQLWritePrivateProfileString(section, key, string, FilePath(file).c_str());
}

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size, LPCSTR file) {
    if (!file)
        return ::SQLGetPrivateProfileString(section, key, defaultText, buffer, size, file);
    return ::SQLGetPrivateProfileString(section, key, defaultText, buffer, size, FilePath(file).c_str());
}

} // namespace

const Entry kOdbccpEntries[] = {
    {kConfigDataSource, "SQLConfigDataSource", reinterpret_cast<void *>(&::SQLConfigDataSource)},
    {kWritePrivateProfileString, "SQLWritePrivateProfileString", reinterpret_cast<void *>(&WritePrivateProfileString)},
    {kGetPrivateProfileString, "SQLGetPrivateProfileString", reinterpret_cast<void *>(&GetPrivateProfileString)},
};

const size_t kOdbccpEntryCount = sizeof kOdbccpEntries / sizeof kOdbccpEntries[0];

} // namespace odbcshim
