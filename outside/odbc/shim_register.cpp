// Driver registration through unixODBC's installer (shim.h).
#include <odbcinst.h>

#include "outside/odbc/shim.h"

namespace odbcshim {
namespace {

// unixODBC takes a file name holding "odbcinst" for its driver registry.
constexpr char kDrivers[] = "ODBCINST.INI";
constexpr int kValueSize = 1024;

} // namespace

void RegisterDriver(const char *name, const std::string &path, bool keepOther) {
    char current[kValueSize] = "";
    SQLGetPrivateProfileString(name, "Driver", "", current, kValueSize, kDrivers);
    if (path == current || (keepOther && current[0]))
        return;
    SQLWritePrivateProfileString(name, "Description", name, kDrivers);
    SQLWritePrivateProfileString(name, "Driver", path.c_str(), kDrivers);
    SQLWritePrivateProfileString(name, "Setup", path.c_str(), kDrivers);
}

} // namespace odbcshim
