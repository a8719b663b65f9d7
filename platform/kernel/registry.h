// The registry: keys, subkeys and typed values under the predefined roots.
//
// Each root is one text file in the settings directory (registry_store.h
// describes the format): "HKEY_CLASSES_ROOT.REG", "HKEY_CURRENT_USER.REG",
// "HKEY_LOCAL_MACHINE.REG", "HKEY_USERS.REG". Every call reads the file
// afresh, so what one process writes the next call of another reads; every
// change is a read-modify-write under a lock that other processes' changes
// also take, and rewrites the file atomically (atomicfile.h), so no change is
// lost and a crash leaves the old file or the new one.
//
// A settings directory without the current user's file gets one holding
// what an installed system has: the key "Software\Zorva\Y2K" with the
// REG_DWORD value "Range" = 80.
//
// Key and value names are matched without regard to case; subkeys are
// listed in that order, values in the order they were first set. Access
// rights (REGSAM) are accepted and not checked. The calls return their error
// number (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND for a missing key or value,
// ERROR_INVALID_HANDLE for a bad key handle, ERROR_KEY_DELETED for a handle
// whose key was deleted, ERROR_MORE_DATA for a buffer too small, ...) rather
// than setting the last error.
#pragma once

#include "platform/base/error.h"
#include "platform/base/types.h"

typedef HKEY *PHKEY;
typedef DWORD REGSAM;

#define HKEY_CLASSES_ROOT (HKEY::FromValue(0x80000000u))
#define HKEY_CURRENT_USER (HKEY::FromValue(0x80000001u))
#define HKEY_LOCAL_MACHINE (HKEY::FromValue(0x80000002u))
#define HKEY_USERS (HKEY::FromValue(0x80000003u))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_READ 0x00020019
#define KEY_WRITE 0x00020006
#define KEY_EXECUTE 0x00020019
#define KEY_ALL_ACCESS 0x000F003F

#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_OPTION_VOLATILE 0x00000001
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

struct _SECURITY_ATTRIBUTES;

// Opens an existing subkey (a path of names separated by "\"); a null or
// empty lpSubKey opens hKey itself again.
KST_API LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
// As RegOpenKeyExA; a null or empty lpSubKey gives hKey itself back.
KST_API LONG RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);

// Opens a subkey, making it and its missing parents first;
// *lpdwDisposition says which (REG_CREATED_NEW_KEY, REG_OPENED_EXISTING_KEY).
KST_API LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                             REGSAM samDesired, struct _SECURITY_ATTRIBUTES *lpSecurityAttributes, PHKEY phkResult,
                             LPDWORD lpdwDisposition);
KST_API LONG RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);

// Closes a key handle (a predefined root: nothing to do).
KST_API LONG RegCloseKey(HKEY hKey);

// Reads a value (a null or empty name: the key's default value). With a
// null lpData only the type and size are reported; a buffer too small gives
// ERROR_MORE_DATA with *lpcbData the size needed.
KST_API LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                              LPDWORD lpcbData);
// Stores cbData bytes of lpData as the value, of type dwType.
KST_API LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE *lpData,
                            DWORD cbData);

// The default value of a subkey as text (a key without one reads as "");
// *lpcbData gets the size including the terminating zero.
KST_API LONG RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, LONG *lpcbData);
// Sets the default value of a subkey (made when missing) to the text lpData;
// dwType must be REG_SZ, cbData is ignored.
KST_API LONG RegSetValueA(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD cbData);

// Deletes a subkey that has no subkeys of its own (else ERROR_ACCESS_DENIED),
// with its values. An empty lpSubKey deletes hKey's own key (not a root).
KST_API LONG RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);

// The name of subkey number dwIndex; ERROR_NO_MORE_ITEMS past the last.
// *lpcchName: in, the buffer's size; out, the name's length without the zero
// (ERROR_MORE_DATA when it does not fit).
KST_API LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
                           LPDWORD lpcchClass, FILETIME *lpftLastWriteTime);
KST_API LONG RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName);
// The value number dwIndex of a key (in the order values were first set):
// its name as RegEnumKeyExA gives a name (*lpcchValueName in, the buffer's
// size; out, the length), then its type and data as RegQueryValueExA gives
// them. ERROR_NO_MORE_ITEMS past the last.
KST_API LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                           LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
// Deletes a value (a null or empty name: the default value);
// ERROR_FILE_NOT_FOUND when there is none.
KST_API LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);
