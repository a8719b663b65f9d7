// Profiles: settings kept in INI files (the format is described in ini.h).
//
// Where the files live: the user profile is "WIN.INI" in the settings
// directory (KstSettingsDir()); a private profile named without a directory
// ("system.ini", "KESTRANE.INI") lives there too; a name with a directory is
// a path (path.h). File names, sections and keys are matched without regard
// to case.
//
// A settings directory without them gets a "WIN.INI" whose [intl] section
// holds the complete United States settings and a "SYSTEM.INI" with [boot]
// wincodepage=1252 and [boot.description] codepage=850, made on the first
// profile call that finds them missing.
//
// Every change is a read-modify-write under a lock that other processes'
// changes also take, and rewrites the file atomically (atomicfile.h): no
// change of another process is lost, and a crash leaves the old file or the
// new one.
// A section name, key or value that would change the file's structure (a
// line break; "]" in a section name; "=" in a key) is refused with
// ERROR_INVALID_PARAMETER.
#pragma once

#include "platform/base/error.h"
#include "platform/base/types.h"

// The value of lpKeyName in section lpAppName, or lpDefault (trailing blanks
// removed; null means "") when there is none, copied into lpReturnedString
// and cut to nSize - 1 characters; returns the number of characters copied.
// With a null lpAppName the buffer receives every section name, with a null
// lpKeyName every key of the section: each name ends with a zero and the list
// with another; a list that does not fit is cut and nSize - 2 returned.
// A missing file reads as empty (the last error is then ERROR_FILE_NOT_FOUND).
KST_API DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                                       DWORD nSize, LPCSTR lpFileName);

// The value as an integer: leading blanks, an optional sign, then decimal
// digits or "0x" and hexadecimal digits, up to the first other character (no
// digits: 0). nDefault when the key is missing or its value empty.
KST_API UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);

// Sets a value (adding the section and key when missing); a null lpString
// deletes the key, a null lpKeyName the whole section. All three null:
// nothing to do (TRUE). The file is made when missing.
KST_API BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);

// Every line of a section as "key=value" (and lines of no known form as they
// stand), each ending with a zero, the list with another; cut at nSize - 2
// as above. Returns the number of characters copied, the last zero not
// counted.
KST_API DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);

// The same on the user profile, WIN.INI.
KST_API DWORD GetProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                                DWORD nSize);
KST_API UINT GetProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault);
KST_API BOOL WriteProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString);
