// Where unixODBC keeps its files, and the paths it is handed (shim.h).
#include <cstdlib>

#include "odbctext/odbctext.h"
#include "outside/odbc/shim.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/file.h"
#include "platform/kernel/path.h"

namespace odbcshim {
namespace {

// The system's form of a Linux path, for the file layer's calls.
std::string SystemPath(const std::string &linuxPath) {
    std::string ansi;
    return KstUtf8ToAnsi(linuxPath, &ansi) ? ansi : linuxPath;
}

} // namespace

void SetUpFiles() {
    const std::string settings = KstSettingsDir();
    // unixODBC takes its files' places from the environment only. setenv
    // with overwrite 0 leaves a place that the user (or a test) gave.
    setenv("ODBCINI", (settings + "/ODBC.INI").c_str(), 0);
    // A place the user gave keeps a registration of the driver names made
    // there; where they are missing the program's own driver is entered, so
    // that an export never meets a driver name nobody registered.
    const bool given = std::getenv("ODBCSYSINI") != nullptr;
    if (!given) {
        const std::string system = settings + "/ODBC";
        CreateDirectoryA(SystemPath(system).c_str(), nullptr);
        setenv("ODBCSYSINI", system.c_str(), 0);
    }
    const std::string driver = KstProgramDir() + "/" + ODBCTEXT_MODULE;
    DWORD attributes = GetFileAttributesA(SystemPath(driver).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    RegisterDriver(ODBCTEXT_DRIVER_TEXT, driver, given);
    RegisterDriver(ODBCTEXT_DRIVER_DBASE, driver, given);
}

std::string FilePath(const char *name) {
    std::string_view n(name);
    const bool drive = n.size() >= 2 && n[1] == ':';
    if (!drive && n.find_first_of("/\\") == std::string_view::npos)
        return std::string(n);
    return KstMapPath(name);
}

} // namespace odbcshim
