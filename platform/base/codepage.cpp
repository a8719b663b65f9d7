// Code-page conversion over the charts of codepage_tables.cpp.
#include "platform/base/codepage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "platform/base/codepage_tables.h"
#include "platform/base/error.h"

namespace {

constexpr BYTE kDefaultChar = '?';
constexpr UINT kAnsiPage = 1252;
constexpr DWORD kMbFlags = MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
constexpr DWORD kWcFlags = WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_NO_BEST_FIT_CHARS;

// One single-byte page: its chart and the reverse of it, sorted by Unicode.
struct Page {
    UINT number = 0;
    const uint16_t *to_unicode = nullptr;
    std::array<std::pair<uint16_t, BYTE>, 256> from_unicode{};

    Page(UINT n, const uint16_t *chart) : number(n), to_unicode(chart) {
        for (int b = 0; b < 256; ++b)
            from_unicode[b] = {chart[b], static_cast<BYTE>(b)};
        // Where two bytes share a character the lower byte wins.
        std::stable_sort(from_unicode.begin(), from_unicode.end(),
                         [](const auto &x, const auto &y) { return x.first < y.first; });
    }

    // The byte for a character, exact only.
    bool Exact(uint16_t u, BYTE *out) const {
        auto it = std::lower_bound(from_unicode.begin(), from_unicode.end(), u,
                                   [](const auto &e, uint16_t v) { return e.first < v; });
        if (it == from_unicode.end() || it->first != u)
            return false;
        *out = it->second;
        return true;
    }

    // The byte for a character through the best-fit chain; false when only
    // the default character is left.
    bool Fit(uint16_t u, BYTE *out) const {
        for (int step = 0; step < 3; ++step) {
            if (Exact(u, out))
                return true;
            const kst::cp::BestFit *end = kst::cp::kBestFit + kst::cp::kBestFitCount;
            const kst::cp::BestFit *f = std::lower_bound(
                kst::cp::kBestFit, end, u, [](const kst::cp::BestFit &e, uint16_t v) { return e.from < v; });
            if (f == end || f->from != u)
                return false;
            u = f->to;
        }
        return false;
    }
};

// Conversion between the ANSI page and one OEM page, byte for byte.
struct ByteMap {
    std::array<BYTE, 256> ansi_to_oem{};
    std::array<BYTE, 256> oem_to_ansi{};
};

// Process-wide state of the code-page layer.
struct CodePageState {
    std::atomic<UINT> oem_page{850};
};

CodePageState &State() {
    static CodePageState state;
    return state;
}

const Page &Cp1252() {
    static const Page page(1252, kst::cp::kCp1252ToUnicode);
    return page;
}
const Page &Cp850() {
    static const Page page(850, kst::cp::kCp850ToUnicode);
    return page;
}
const Page &Cp437() {
    static const Page page(437, kst::cp::kCp437ToUnicode);
    return page;
}

const Page *FindPage(UINT cp) {
    switch (cp) {
    case CP_ACP:
    case CP_THREAD_ACP:
    case kAnsiPage:
        return &Cp1252();
    case CP_OEMCP:
        return State().oem_page.load() == 437 ? &Cp437() : &Cp850();
    case 850:
        return &Cp850();
    case 437:
        return &Cp437();
    default:
        return nullptr;
    }
}

BYTE Convert(const Page &to, uint16_t u) {
    BYTE b;
    return to.Fit(u, &b) ? b : kDefaultChar;
}

ByteMap MakeByteMap(const Page &oem) {
    ByteMap m;
    const Page &ansi = Cp1252();
    for (int b = 0; b < 256; ++b) {
        m.ansi_to_oem[b] = Convert(oem, ansi.to_unicode[b]);
        m.oem_to_ansi[b] = Convert(ansi, oem.to_unicode[b]);
    }
    return m;
}

const ByteMap &CurrentByteMap() {
    static const ByteMap map850 = MakeByteMap(Cp850());
    static const ByteMap map437 = MakeByteMap(Cp437());
    return State().oem_page.load() == 437 ? map437 : map850;
}

void MapBytes(const std::array<BYTE, 256> &table, const char *src, char *dst, size_t n) {
    for (size_t i = 0; i < n; ++i)
        dst[i] = static_cast<char>(table[static_cast<BYTE>(src[i])]);
}

} // namespace

KST_API int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                                LPWSTR lpWideCharStr, int cchWideChar) {
    const Page *page = FindPage(CodePage);
    if (!page || !lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
        (cchWideChar > 0 && !lpWideCharStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (dwFlags & ~kMbFlags) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    size_t n = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    if (cchWideChar == 0)
        return static_cast<int>(n);
    if (n > static_cast<size_t>(cchWideChar)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (size_t i = 0; i < n; ++i)
        lpWideCharStr[i] = page->to_unicode[static_cast<BYTE>(lpMultiByteStr[i])];
    return static_cast<int>(n);
}

KST_API int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                                LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar) {
    const Page *page = FindPage(CodePage);
    if (!page || !lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && !lpMultiByteStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (dwFlags & ~kWcFlags) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    size_t n = 0;
    if (cchWideChar == -1) {
        while (lpWideCharStr[n])
            ++n;
        ++n;
    } else {
        n = static_cast<size_t>(cchWideChar);
    }
    const BYTE fallback = lpDefaultChar ? static_cast<BYTE>(*lpDefaultChar) : kDefaultChar;
    const bool best_fit = !(dwFlags & WC_NO_BEST_FIT_CHARS);
    bool used_default = false;
    size_t out = 0;
    for (size_t i = 0; i < n; ++i) {
        uint16_t u = lpWideCharStr[i];
        BYTE b;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && lpWideCharStr[i + 1] >= 0xDC00 &&
            lpWideCharStr[i + 1] <= 0xDFFF) {
            ++i; // a character beyond the 16-bit range: never in a page here
            b = fallback;
            used_default = true;
        } else if (best_fit ? page->Fit(u, &b) : page->Exact(u, &b)) {
        } else {
            b = fallback;
            used_default = true;
        }
        if (cbMultiByte > 0) {
            if (out >= static_cast<size_t>(cbMultiByte)) {
                SetLastError(ERROR_INSUFFICIENT_BUFFER);
                return 0;
            }
            lpMultiByteStr[out] = static_cast<char>(b);
        }
        ++out;
    }
    if (lpUsedDefaultChar)
        *lpUsedDefaultChar = used_default ? TRUE : FALSE;
    return static_cast<int>(out);
}

KST_API BOOL CharToOemA(LPCSTR pSrc, LPSTR pDst) {
    if (!pSrc || !pDst) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MapBytes(CurrentByteMap().ansi_to_oem, pSrc, pDst, std::strlen(pSrc) + 1);
    return TRUE;
}

KST_API BOOL OemToCharA(LPCSTR pSrc, LPSTR pDst) {
    if (!pSrc || !pDst) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MapBytes(CurrentByteMap().oem_to_ansi, pSrc, pDst, std::strlen(pSrc) + 1);
    return TRUE;
}

KST_API BOOL CharToOemBuffA(LPCSTR lpszSrc, LPSTR lpszDst, DWORD cchDstLength) {
    if (!lpszSrc || !lpszDst) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MapBytes(CurrentByteMap().ansi_to_oem, lpszSrc, lpszDst, cchDstLength);
    return TRUE;
}

KST_API BOOL OemToCharBuffA(LPCSTR lpszSrc, LPSTR lpszDst, DWORD cchDstLength) {
    if (!lpszSrc || !lpszDst) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MapBytes(CurrentByteMap().oem_to_ansi, lpszSrc, lpszDst, cchDstLength);
    return TRUE;
}

KST_API BOOL IsDBCSLeadByte(BYTE) { return FALSE; }

namespace kst {

bool SetOemCodePage(UINT page) {
    if (page != 850 && page != 437)
        return false;
    State().oem_page.store(page);
    return true;
}

UINT OemCodePage() { return State().oem_page.load(); }

} // namespace kst
