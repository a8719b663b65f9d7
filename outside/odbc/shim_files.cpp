// Where unixODBC keeps its files, and the paths it is handed (shim.h).
#include <cstdlib>

#include "odbctext/odbctext.h"
#include "outside/odbc/shim.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/file.h"
#include "platform/kernel/path.h"
#include "platform/kernel/profile.h"

namespace odbcshim {
namespace {

// The system's form of a Linux path, for the file layer's calls.
std::string SystemPath(const std::string &linuxPath) {
    std::string ansi;
    return KstUtf8ToAnsi(linuxPath, &ansi) ? ansi : linuxPath;
}

constexpr DWORD kValueSize = 1024;

} // namespace

// Written as the INI file it is, through the file layer: unixODBC's own
// installer calls keep a cache that outlives its library when the program
// lets the module go, and nothing else here needs them.
void RegisterDriver(const char *name, const std::string &path, bool keepOther) {
    const char *system = std::getenv("ODBCSYSINI");
    if (!system || !name)
        return;
    const std::string file = SystemPath(std::string(system) + "/odbcinst.ini");
    char current[kValueSize] = "";
    GetPrivateProfileStringA(name, "Driver", "", current, kValueSize, file.c_str());
    const std::string module = SystemPath(path);
    if (path == current || module == current || (keepOther && current[0]))
        return;
    WritePrivateProfileStringA(name, "Description", name, file.c_str());
    WritePrivateProfileStringA(name, "Driver", path.c_str(), file.c_str());
    WritePrivateProfileStringA(name, "Setup", path.c_str(), file.c_str());
}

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
