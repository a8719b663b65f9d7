// lstr*, Char*, IsChar* and the character-type query over code page 1252.
#include "platform/base/lstr.h"

#include <cstring>

#include "platform/base/chartype.h"
#include "platform/base/error.h"

namespace {

// The single-character form: a "pointer" below 0x10000 carries a character.
bool IsCharArgument(const void *p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }

uint8_t U8(CHAR c) { return static_cast<uint8_t>(c); }

template <uint8_t (*Map)(uint8_t)> LPSTR MapString(LPSTR s) {
    if (IsCharArgument(s)) {
        uintptr_t c = reinterpret_cast<uintptr_t>(s) & 0xFF;
        return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(Map(static_cast<uint8_t>(c))));
    }
    for (char *p = s; *p; ++p)
        *p = static_cast<char>(Map(U8(*p)));
    return s;
}

template <uint8_t (*Map)(uint8_t)> DWORD MapBuffer(LPSTR s, DWORD n) {
    if (!s)
        return 0;
    for (DWORD i = 0; i < n; ++i)
        s[i] = static_cast<char>(Map(U8(s[i])));
    return n;
}

} // namespace

KST_API int lstrlenA(LPCSTR lpString) { return lpString ? static_cast<int>(std::strlen(lpString)) : 0; }

KST_API LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
    if (!lpString1 || !lpString2)
        return nullptr;
    if (iMaxLength <= 0)
        return lpString1;
    int i = 0;
    for (; i < iMaxLength - 1 && lpString2[i]; ++i)
        lpString1[i] = lpString2[i];
    lpString1[i] = '\0';
    return lpString1;
}

KST_API LPSTR lstrcpyA(LPSTR lpString1, LPCSTR lpString2) {
    if (!lpString1 || !lpString2)
        return nullptr;
    std::memmove(lpString1, lpString2, std::strlen(lpString2) + 1);
    return lpString1;
}

static int CompareNullable(LPCSTR a, LPCSTR b, DWORD flags) {
    if (!a || !b)
        return a == b ? 0 : (a ? 1 : -1);
    return kst::CollateCompare(a, std::strlen(a), b, std::strlen(b), flags);
}

KST_API int lstrcmpA(LPCSTR lpString1, LPCSTR lpString2) { return CompareNullable(lpString1, lpString2, 0); }

KST_API int lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2) {
    return CompareNullable(lpString1, lpString2, NORM_IGNORECASE);
}

KST_API LPSTR CharUpperA(LPSTR lpsz) { return MapString<kst::chartype::ToUpper>(lpsz); }
KST_API LPSTR CharLowerA(LPSTR lpsz) { return MapString<kst::chartype::ToLower>(lpsz); }
KST_API DWORD CharUpperBuffA(LPSTR lpsz, DWORD cchLength) { return MapBuffer<kst::chartype::ToUpper>(lpsz, cchLength); }
KST_API DWORD CharLowerBuffA(LPSTR lpsz, DWORD cchLength) { return MapBuffer<kst::chartype::ToLower>(lpsz, cchLength); }

KST_API LPSTR CharNextA(LPCSTR lpsz) {
    if (!lpsz)
        return nullptr;
    return const_cast<LPSTR>(*lpsz ? lpsz + 1 : lpsz);
}

KST_API LPSTR CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent) {
    if (!lpszStart || !lpszCurrent || lpszCurrent <= lpszStart)
        return const_cast<LPSTR>(lpszStart);
    return const_cast<LPSTR>(lpszCurrent - 1);
}

KST_API BOOL IsCharAlphaA(CHAR ch) { return (kst::chartype::Flags(U8(ch)) & C1_ALPHA) ? TRUE : FALSE; }
KST_API BOOL IsCharAlphaNumericA(CHAR ch) {
    return (kst::chartype::Flags(U8(ch)) & (C1_ALPHA | C1_DIGIT)) ? TRUE : FALSE;
}
KST_API BOOL IsCharUpperA(CHAR ch) { return (kst::chartype::Flags(U8(ch)) & C1_UPPER) ? TRUE : FALSE; }

KST_API BOOL GetStringTypeA(LCID, DWORD dwInfoType, LPCSTR lpSrcStr, int cchSrc, LPWORD lpCharType) {
    if (!lpSrcStr || !lpCharType || cchSrc == 0 || cchSrc < -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (dwInfoType != CT_CTYPE1) {
        SetLastError(ERROR_INVALID_FLAGS);
        return FALSE;
    }
    size_t n = cchSrc == -1 ? std::strlen(lpSrcStr) + 1 : static_cast<size_t>(cchSrc);
    for (size_t i = 0; i < n; ++i)
        lpCharType[i] = kst::chartype::Flags(U8(lpSrcStr[i]));
    return TRUE;
}
