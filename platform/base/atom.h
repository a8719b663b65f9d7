// The global atom table: strings (and small integers) named by 16-bit atoms.
//
// String atoms are 0xC000..0xFFFF, compared without regard to case (code page
// 1252 letters), at most 255 characters, and counted: each GlobalAddAtomA of
// a name adds a use and each GlobalDeleteAtom removes one. Integer atoms are
// 1..0xBFFF, given as MAKEINTATOM(n) or as the text "#n"; they need no table
// entry and their name is "#n".
#pragma once

#include "platform/base/error.h"
#include "platform/base/types.h"

#define MAXINTATOM 0xC000

// The name's atom (a new one, or one more use of an existing one); 0 with
// ERROR_INVALID_PARAMETER for an empty, too long or out-of-range name, with
// ERROR_NOT_ENOUGH_MEMORY when the table is full.
KST_API ATOM GlobalAddAtomA(LPCSTR lpString);

// The atom of a name already in the table; 0 with ERROR_FILE_NOT_FOUND when
// there is none.
KST_API ATOM GlobalFindAtomA(LPCSTR lpString);

// Copies the atom's name into lpBuffer (cut to nSize − 1 characters, always
// zero-terminated) and returns the number of characters copied; 0 with
// ERROR_INVALID_HANDLE for an atom not in the table, with
// ERROR_INSUFFICIENT_BUFFER when nSize is 0.
KST_API UINT GlobalGetAtomNameA(ATOM nAtom, LPSTR lpBuffer, int nSize);

// Removes one use of a string atom (the name goes with its last use): 0 on
// success, the atom with ERROR_INVALID_HANDLE when it is not in the table.
// Integer atoms need no deleting (0).
KST_API ATOM GlobalDeleteAtom(ATOM nAtom);
