// String and character calls over the ANSI page (1252): lstr*, Char*,
// IsChar*, the character-type query and wsprintfA.
//
// Case and classes follow one fixed table (chartype.h describes it): the
// capitals are A-Z, S/Z-caron, OE, Y-diaeresis and 0xC0-0xDE except the
// multiplication sign; f-hook, the ordinal indicators, micro sign and sharp s
// are lower-case letters without a capital; only 0-9 are digits.
// Comparisons (lstrcmpA, lstrcmpiA) follow the collation of collate.h.
#pragma once

#include <cstdarg>

#include "platform/base/codepage.h"
#include "platform/base/collate.h"
#include "platform/base/types.h"

// Length in bytes; 0 for a null pointer.
KST_API int lstrlenA(LPCSTR lpString);

// Copies at most iMaxLength - 1 bytes and always ends with NUL (when
// iMaxLength > 0). Returns the destination, or null for a null pointer.
KST_API LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
KST_API LPSTR lstrcpyA(LPSTR lpString1, LPCSTR lpString2);

// The collation's case-sensitive and case-insensitive orders: -1, 0 or 1.
// A null pointer sorts before every string and equals another null.
KST_API int lstrcmpA(LPCSTR lpString1, LPCSTR lpString2);
KST_API int lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2);

// In place over a NUL-terminated string, returning it; when the argument's
// value is below 0x10000 (its high word is 0) its low byte is one character
// and the converted character comes back the same way.
KST_API LPSTR CharUpperA(LPSTR lpsz);
KST_API LPSTR CharLowerA(LPSTR lpsz);
// In place over exactly cchLength bytes; returns cchLength (0 for null).
KST_API DWORD CharUpperBuffA(LPSTR lpsz, DWORD cchLength);
KST_API DWORD CharLowerBuffA(LPSTR lpsz, DWORD cchLength);

// One byte per character: CharNextA stays on the terminating NUL, CharPrevA
// stays at the start.
KST_API LPSTR CharNextA(LPCSTR lpsz);
KST_API LPSTR CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent);

KST_API BOOL IsCharAlphaA(CHAR ch);
KST_API BOOL IsCharAlphaNumericA(CHAR ch);
KST_API BOOL IsCharUpperA(CHAR ch);

#define CT_CTYPE1 0x00000001
#define C1_UPPER 0x0001
#define C1_LOWER 0x0002
#define C1_DIGIT 0x0004
#define C1_SPACE 0x0008
#define C1_PUNCT 0x0010
#define C1_CNTRL 0x0020
#define C1_BLANK 0x0040
#define C1_XDIGIT 0x0080
#define C1_ALPHA 0x0100
#define C1_DEFINED 0x0200

// Character types, first type set (CT_CTYPE1) only; every locale is the one
// locale of 1252. cchSrc -1: the NUL-terminated string and its NUL. Fills one
// WORD per byte; FALSE (ERROR_INVALID_PARAMETER / ERROR_INVALID_FLAGS) for
// bad arguments or another type set.
KST_API BOOL GetStringTypeA(LCID Locale, DWORD dwInfoType, LPCSTR lpSrcStr, int cchSrc, LPWORD lpCharType);

// Formatted output, the documented subset: %[-][#][0][width][.precision]
// [h|l]type with types c C d i u x X s S and %%. No floating point, no '*'.
// l and h take the 32-bit and 16-bit forms; C/S (and lc/ls) take UTF-16.
// Never writes more than 1024 bytes, the NUL included; returns the bytes
// stored without the NUL. An unknown type character is copied as it is.
KST_API int wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...);
KST_API int wvsprintfA(LPSTR lpOut, LPCSTR lpFmt, va_list arglist);

#define WSPRINTF_MAX 1024
