// The collation of code page 1252 behind CompareStringA, lstrcmpA and
// lstrcmpiA: one fixed table of ours, never taken from a library at run
// time, so that an order once stored (an index) never changes under us.
//
// Every byte has a primary weight. In ascending order:
//   1. NUL, the controls and every punctuation or symbol byte, each its own
//      weight, in byte order (0x01 < ... < '!' < '"' < ... < 0xBF < 0xD7 <
//      0xF7); the space and the no-break space (0xA0) share one weight, at
//      the place of the space;
//   2. the digits 0-9, superscripts one to three beside their digit;
//   3. the letters, accents and case sharing the weight of their base:
//        a (with the ordinal a and A/a with grave, acute, circumflex, tilde,
//        diaeresis, ring), ae, b, c (cedilla), d, eth, e, f (f-hook), g, h,
//        i, j, k, l, m, n (tilde), o (ordinal o, stroke), oe, p, q, r,
//        s (caron), sharp s, t, thorn, u, v, w, x, y (acute, diaeresis),
//        z (caron), micro sign.
//      The ligatures and eth, thorn and sharp s are letters of their own,
//      placed right after the letter they resemble (no expansions).
//
// Two strings compare level by level, each level over the whole strings
// (a string that is a leading part of the other sorts first at that level):
//   1. primary weights;
//   2. case, unless case is ignored: lower case before upper case;
//   3. bytes: the raw bytes, or, ignoring case, the bytes with every letter
//      turned to its capital (so the result is equal only for strings that
//      are equal byte for byte, or up to case when case is ignored).
// So "a" < "A" < "ab" and "ab" < "àb" < "ac" case-sensitively, and "a" and "A"
// are equal ignoring case.
//
// CompareStringA flags: NORM_IGNORECASE as above; NORM_IGNORENONSPACE makes
// accented letters equal to their base letter (a-grave = a) at the byte
// level; NORM_IGNORESYMBOLS leaves out every byte that is neither letter nor
// digit; NORM_IGNOREKANATYPE, NORM_IGNOREWIDTH and SORT_STRINGSORT change
// nothing in this page (punctuation is always significant).
#pragma once

#include <cstddef>

#include "platform/base/types.h"

#define NORM_IGNORECASE 0x00000001
#define NORM_IGNORENONSPACE 0x00000002
#define NORM_IGNORESYMBOLS 0x00000004
#define SORT_STRINGSORT 0x00001000
#define NORM_IGNOREKANATYPE 0x00010000
#define NORM_IGNOREWIDTH 0x00020000

#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3

#define LOCALE_NEUTRAL 0x0000
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800

// Compares cchCount1 bytes of lpString1 with cchCount2 bytes of lpString2
// (-1: up to the NUL). Returns CSTR_LESS_THAN, CSTR_EQUAL or
// CSTR_GREATER_THAN; 0 with ERROR_INVALID_PARAMETER or ERROR_INVALID_FLAGS.
// Every locale is the one locale of 1252.
KST_API int CompareStringA(LCID Locale, DWORD dwCmpFlags, LPCSTR lpString1, int cchCount1, LPCSTR lpString2,
                           int cchCount2);

namespace kst {

// The collation itself: -1, 0 or 1. flags as CompareStringA (unknown bits
// are ignored here).
KST_EXPORT int CollateCompare(const char *a, size_t na, const char *b, size_t nb, DWORD flags);

// The primary weight of a byte (for tests and for callers that build keys).
KST_EXPORT int CollatePrimary(BYTE c);

} // namespace kst
