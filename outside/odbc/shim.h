// What the two ODBC modules ("ODBC.DLL", outside/odbc; "ODBCCP.DLL",
// outside/odbccp) share: their entry tables, and the installer's files.
//
// Each module is a thin table over unixODBC (libodbc, libodbcinst): its
// entries are unixODBC's functions, or small wrappers where the system's
// callers expect more (paths of the file layer). The table is plain data so
// that it can be built where unixODBC's headers are included, and turned into
// the module's ordinal table where the platform's are (the two sets of
// headers declare BOOL, HWND and their kin differently).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace odbcshim {

struct Entry {
    uint16_t ordinal;
    const char *name;
    void *proc;
};

// Settles where unixODBC keeps its files, before it first looks (it reads
// ODBCSYSINI once per process): ODBCSYSINI the directory "ODBC" in the
// settings directory, ODBCINI "ODBC.INI" in the settings directory, each
// only when the environment has none. When it set ODBCSYSINI it also
// registers the program directory's file driver under its two names (when
// missing or registered elsewhere). Called when either module is loaded.
void SetUpFiles();

// The path unixODBC is to get for a file name of the system's callers: a
// name with a directory part is a path of the file layer (either separator,
// a drive letter, code page 1252) and becomes the Linux path; a bare name
// ("ODBC.INI", "odbcinst.ini") is unixODBC's own and stays.
std::string FilePath(const char *name);

// Registers a driver in the installer's odbcinst.ini under name, its module
// at path (a Linux path), as driver and set-up module; does nothing when it
// is registered so already, nor when keepOther and the name is registered
// with another module (a registration the user made stays as it is).
void RegisterDriver(const char *name, const std::string &path, bool keepOther = false);

} // namespace odbcshim
