// "ODBCCP.DLL", the ODBC installer, as its callers bind it at run time:
// LoadLibraryA("ODBCCP.DLL") and GetProcAddress by the entry's name.
//
// The installer keeps the data sources ("ODBC.INI", named without a
// directory) and the registered drivers. A file named with a directory (a
// driver's definition file beside its data) is a path as the file layer
// reads paths. Where the installer's own files live is settled when either
// module is loaded:
//   ODBCSYSINI  the directory "ODBC" in the settings directory: odbcinst.ini
//               (the registered drivers) and the machine's data sources;
//   ODBCINI     "ODBC.INI" in the settings directory: the user's data
//               sources, where the calls below write;
// each unless the environment names it already. When the module set
// ODBCSYSINI itself it also registers the file driver of the program
// directory (include/odbctext/odbctext.h) under its two names, when they
// are missing.
#pragma once

#include "odbc/odbc.h"

// SQLConfigDataSource requests.
#define ODBC_ADD_DSN 1
#define ODBC_CONFIG_DSN 2
#define ODBC_REMOVE_DSN 3

// The entries of "ODBCCP.DLL". BOOL is a 32-bit int here as everywhere.
// SQLWritePrivateProfileString: a null string deletes the key, a null key
// the section; a call with no section, key and string flushes the
// installer's cache and answers TRUE.
typedef int32_t (*SQLCONFIGDATASOURCEPROC)(SQLHWND window, uint16_t request, const char *driver,
                                           const char *attributes);
typedef int32_t (*SQLWRITEPRIVATEPROFILESTRINGPROC)(const char *section, const char *key, const char *string,
                                                    const char *file);
typedef int32_t (*SQLGETPRIVATEPROFILESTRINGPROC)(const char *section, const char *key, const char *defaultText,
                                                  char *buffer, int32_t size, const char *file);
