// Test plug-in: a server driver named "DB2 Test Server" (kind 400) whose
// login keeps the source text it was given, for the tests to read back
// (TestLastSource); entries found by their names.
#include <cstring>
#include <string>

#include "zvsqry01/dbplugin.h"

namespace {
std::string g_lastSource;
int g_login = 0; // the one login handle handed out
constexpr uint32_t kServerDriver = 0x1;
} // namespace

KST_DRIVER_EXPORT const char *TestLastSource(void) { return g_lastSource.c_str(); }

KST_DRIVER_EXPORT int32_t DBInfo(DriverInfo *info, HMODULE, const HostServices *, int32_t, int32_t *, const char *) {
    if (info == nullptr)
        return 0;
    info->kind = 400;
    info->options = kServerDriver;
    std::strcpy(info->displayName, "DB2 Test Server");
    info->extensionList = "db2";
    return 0;
}

KST_DRIVER_EXPORT int32_t InitDB(void) { return 0; }

KST_DRIVER_EXPORT int32_t DBLogin(int32_t, const char *, const char *, const char *source, const char *, void **login,
                                  DriverInfo *, HMODULE) {
    g_lastSource = source ? source : "";
    *login = &g_login;
    return 0;
}

KST_DRIVER_EXPORT int32_t DBLogout(void *) { return 0; }
