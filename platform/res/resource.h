// Resources: string tables, RCDATA and the system's own numbered resource
// types, found in a module's compiled resources.
//
// A module's resources are the compiled image (resformat.h) that
// KstModuleResourceImage gives for it: the file of a resource module loaded
// with LoadLibraryA ("EXPRESEN.DLL" -> "expresen.res"), the image a code
// module carries (kestrane_embed_resources), or the main program's for a
// null module handle. Scripts are compiled by tools/rc.
//
// A damaged or truncated image is refused by every call with
// ERROR_BAD_FORMAT (11), never read outside its bounds.
#pragma once

#include "platform/base/error.h"
#include "platform/base/types.h"

// Standard resource types.
#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_FONTDIR MAKEINTRESOURCEA(7)
#define RT_FONT MAKEINTRESOURCEA(8)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEA(11)

// Language ids: primary language in the low 10 bits, sub-language above.
#define MAKELANGID(p, s) ((WORD)((((WORD)(s)) << 10) | (WORD)(p)))
#define PRIMARYLANGID(lgid) ((WORD)(lgid)&0x3FF)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)
#define LANG_NEUTRAL 0x00
#define LANG_GERMAN 0x07
#define LANG_ENGLISH 0x09
#define LANG_FRENCH 0x0C
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01

// Finds a resource. lpName and lpType are names ("MYDATA", compared without
// regard to ASCII case), "#123" forms or MAKEINTRESOURCE ordinals. Takes the
// neutral-language resource when there is one, else the first. Null with:
//   ERROR_RESOURCE_TYPE_NOT_FOUND (1813)  no resource of that type
//   ERROR_RESOURCE_NAME_NOT_FOUND (1814)  none of that name or id
//   ERROR_RESOURCE_DATA_NOT_FOUND (1812)  the module has no resources
//   ERROR_INVALID_HANDLE (6)              not a loaded module
//   ERROR_BAD_FORMAT (11)                 the module's resources are damaged
KST_API HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);

// FindResourceA for one language: the exact language, else its primary
// language with the neutral sub-language, else the neutral language;
// ERROR_RESOURCE_LANG_NOT_FOUND (1815) when none of these exists.
// MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL) takes any language as
// FindResourceA does.
KST_API HRSRC FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage);

// The resource's data handle, for LockResource. The resource stays where it
// is in the module; the handle is valid while the module stays loaded. hModule
// is not consulted: the HRSRC knows its module. Null with ERROR_INVALID_HANDLE
// for a bad HRSRC or a module that was unloaded.
KST_API HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);

// The first byte of the resource's data (read-only), or null with
// ERROR_INVALID_HANDLE for a handle that LoadResource did not give or whose
// module was unloaded.
KST_API LPVOID LockResource(HGLOBAL hResData);

// The size of the resource's data in bytes; 0 with ERROR_INVALID_HANDLE for a
// bad HRSRC.
KST_API DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);

// Nothing to free: resources live as long as their module. Returns FALSE.
KST_API BOOL FreeResource(HGLOBAL hResData);

// Copies string uID of the module's string table into lpBuffer, cut to
// cchBufferMax - 1 bytes, and always zero-terminates it. Returns the number of
// bytes copied without the terminating zero. 0 when the string does not exist
// (an empty buffer, ERROR_RESOURCE_NAME_NOT_FOUND, or the FindResourceA errors
// for the module). A null buffer or a cchBufferMax below 1 writes nothing and
// gives 0 with ERROR_INVALID_PARAMETER.
KST_API int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);

#define FindResource FindResourceA
#define FindResourceEx FindResourceExA
#define LoadString LoadStringA
