// RGSTIO, the maker's settings module: a product's settings by section and
// key, and the directories registered for the product's optional modules.
//
// Where the settings live: the INI file named at open. A bare name
// ("KESTRANE.INI") is the file of that name in the user's settings
// directory (KstSettingsDir()), made at first use as a copy of the program
// directory's file of that name when there is one (the installation's
// defaults; the program directory is never written); a name with a
// directory or drive is that file, so a
// caller that was given another file (the program's "INI=" switch) opens
// with it. The file is read and written through the private-profile calls
// of the platform (profile.h): sections and keys without regard to case,
// every write atomic.
//
// Scope: every read and write names a scope, a small negative number that
// chooses between the machine's and the user's settings of the product
// (RGST_SCOPE_MACHINE, RGST_SCOPE_USER). Both are kept in the one INI file:
// the scope is accepted and changes nothing. A null or empty section means
// the product's own section, named after the product ("Kestrane").
//
// A missing key reads as the default; a null or empty key is never read or
// written.
//
// The directory query: the directory registered for an optional module or
// kind (0-255), kept as the key "<kind>" of the section "Directories"; when
// none is registered, the program directory. Returned without a trailing
// separator.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// A settings handle: a 32-bit id, 0 for none.
typedef uint32_t HRGST;

#define RGST_SCOPE_MACHINE (-17)
#define RGST_SCOPE_USER (-18)

#define RGST_DIRECTORY_SECTION "Directories"
#define RGST_MAX_DIRECTORY_KIND 255

// Ordinal 1. Opens the settings of a product of a maker. flags is reserved
// (0). ini_name is the INI file (see above); null or empty uses the product's
// name + ".INI". Returns the handle, or 0 for a null maker or product or an
// INI name too long for a path.
KST_API HRGST RgstOpen(LPCSTR maker, DWORD flags, LPCSTR product, LPCSTR version, LPCSTR ini_name);

// Ordinal 2. Closes a handle. TRUE, or FALSE for an unknown handle.
KST_API BOOL RgstClose(HRGST handle);

// Ordinal 4. The value of key in section, or the default (null: ""), copied
// into buffer and cut to size - 1 characters. Returns the characters copied;
// 0 (and an empty buffer when there is one) for an unknown handle.
KST_API DWORD RgstReadString(HRGST handle, INT scope, LPCSTR section, LPCSTR key, LPCSTR default_text, LPSTR buffer,
                             DWORD size);

// Ordinal 5. The value as an integer (decimal, optional sign), or the
// default when the key is missing, empty or the handle unknown.
KST_API INT RgstReadInt(HRGST handle, INT scope, LPCSTR section, LPCSTR key, INT default_value);

// Ordinal 7. Writes a value; a null text deletes the key. Nonzero on success.
KST_API BOOL RgstWriteString(HRGST handle, INT scope, LPCSTR section, LPCSTR key, LPCSTR text);

// Ordinal 8. Writes an integer in decimal. Nonzero on success.
KST_API BOOL RgstWriteInt(HRGST handle, INT scope, LPCSTR section, LPCSTR key, INT value);

// The directory registered for a kind (see above), copied into buffer and cut
// to size - 1 characters. Returns the characters copied; 0 for an unknown
// handle or a kind outside 0-255.
KST_API DWORD RgstQueryDirectory(HRGST handle, INT kind, LPSTR buffer, DWORD size);
