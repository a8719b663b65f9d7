// Code pages: 1252 is the ANSI page, 850 (the default) or 437 the OEM page.
//
// Text inside the system is single-byte ANSI (1252). These calls convert it
// to and from the OEM page and UTF-16.
//
// Every byte of every page has a Unicode value: 1252's five undefined bytes
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls U+0081 etc., so
// ANSI -> Unicode -> ANSI always gives the bytes back.
//
// Best fit: a character that the target page lacks is replaced by
//   1. its base letter when it is an accented Latin letter (A-grave -> 'A'),
//   2. else a fixed look-alike (box drawing: '|' '-' '+'; shades and blocks:
//      '#'; curly quotes: '\'' and '"'; dashes: '-'; bullet: middle dot;
//      euro: 'E'; OE ligature: 'O'; Greek letters: a Latin letter of like
//      shape or sound; the full list is in codepage_tables.cpp),
//   3. else the default character '?'.
// The rule is fixed: the same input always gives the same bytes.
#pragma once

#include "platform/base/types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_COMPOSITECHECK 0x00000200
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_NO_BEST_FIT_CHARS 0x00000400

#ifndef ERROR_INVALID_FLAGS
#define ERROR_INVALID_FLAGS 1004L
#endif

// Single-byte pages to UTF-16. cbMultiByte -1 converts up to and including
// the terminating NUL. cchWideChar 0 asks for the size needed. Returns the
// number of WCHARs written (or needed), 0 on failure with the last error
// ERROR_INVALID_PARAMETER (unknown page, bad pointers or length),
// ERROR_INVALID_FLAGS or ERROR_INSUFFICIENT_BUFFER. MB_USEGLYPHCHARS and
// MB_COMPOSITE are accepted and change nothing (no page here has glyph
// controls or composed forms).
KST_API int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                                LPWSTR lpWideCharStr, int cchWideChar);

// UTF-16 to a single-byte page, with best fit unless WC_NO_BEST_FIT_CHARS.
// lpDefaultChar (first byte) replaces '?'; *lpUsedDefaultChar tells whether
// it was used. A surrogate pair counts as one unmappable character.
KST_API int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                                LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar);

// ANSI <-> OEM page. Source and destination may be the same buffer; the
// string forms stop after the NUL, the Buff forms convert exactly cch bytes
// (NULs included). FALSE only for null pointers.
KST_API BOOL CharToOemA(LPCSTR pSrc, LPSTR pDst);
KST_API BOOL OemToCharA(LPCSTR pSrc, LPSTR pDst);
KST_API BOOL CharToOemBuffA(LPCSTR lpszSrc, LPSTR lpszDst, DWORD cchDstLength);
KST_API BOOL OemToCharBuffA(LPCSTR lpszSrc, LPSTR lpszDst, DWORD cchDstLength);

// No page here is double-byte: always FALSE.
KST_API BOOL IsDBCSLeadByte(BYTE TestChar);

namespace kst {

// The OEM page behind CP_OEMCP, CharToOemA and OemToCharA: 850 unless set.
// SetOemCodePage accepts 850 and 437 and returns false for anything else.
KST_EXPORT bool SetOemCodePage(UINT page);
KST_EXPORT UINT OemCodePage();

} // namespace kst
