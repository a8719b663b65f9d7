// Profiles over INI files in the settings directory.
#include "platform/kernel/profile.h"

#include "platform/kernel/atomicfile.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/ini.h"
#include "platform/kernel/path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/stat.h>

using kst::ini::IniDocument;

namespace {

std::mutex &ProfileMutex() {
    static auto *mu = new std::mutex();
    return *mu;
}

constexpr const char *kUserProfile = "WIN.INI";

// What a fresh system has: the PDF printer as the one printer and the
// default, and the [intl] settings of the United States.
constexpr const char *kDefaultWinIni = "[windows]\r\n"
                                       "device=PDF Printer,KSTPDF,PDF:\r\n"
                                       "\r\n"
                                       "[devices]\r\n"
                                       "PDF Printer=KSTPDF,PDF:\r\n"
                                       "\r\n"
                                       "[intl]\r\n"
                                       "iCountry=1\r\n"
                                       "sCountry=United States\r\n"
                                       "sLanguage=enu\r\n"
                                       "iMeasure=1\r\n"
                                       "sList=,\r\n"
                                       "sDecimal=.\r\n"
                                       "sThousand=,\r\n"
                                       "iDigits=2\r\n"
                                       "iLZero=0\r\n"
                                       "iNegNumber=1\r\n"
                                       "sCurrency=$\r\n"
                                       "iCurrency=0\r\n"
                                       "iCurrDigits=2\r\n"
                                       "iNegCurr=0\r\n"
                                       "sDate=/\r\n"
                                       "iDate=0\r\n"
                                       "sShortDate=M/d/yy\r\n"
                                       "sLongDate=dddd, MMMM dd, yyyy\r\n"
                                       "sTime=:\r\n"
                                       "iTime=0\r\n"
                                       "iTLZero=0\r\n"
                                       "s1159=AM\r\n"
                                       "s2359=PM\r\n";

constexpr const char *kDefaultSystemIni = "[boot]\r\n"
                                          "wincodepage=1252\r\n"
                                          "\r\n"
                                          "[boot.description]\r\n"
                                          "codepage=850\r\n";

// The Linux path of a profile: a bare name lives in the settings directory.
std::string ProfilePath(const char *name) {
    if (!std::strpbrk(name, "\\/:"))
        return KstMapPathFrom(KstSettingsDir(), name);
    return KstMapPath(name);
}

bool Exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Gives a fresh settings directory its WIN.INI and SYSTEM.INI. Called with
// the profile mutex held.
void EnsureDefaultProfiles() {
    std::string dir = KstSettingsDir();
    for (auto [name, text] : {std::pair{"WIN.INI", kDefaultWinIni}, std::pair{"SYSTEM.INI", kDefaultSystemIni}}) {
        std::string path = KstMapPathFrom(dir, name);
        if (Exists(path))
            continue;
        kst::UpdateFileAtomically(path, [text = text](const std::string *old, std::string *out) {
            if (old && !old->empty())
                return false; // made meanwhile by another process
            *out = text;
            return true;
        });
    }
}

// Reads a profile; a missing or unreadable file is an empty document (the
// last error says which).
IniDocument Load(const std::string &path) {
    std::string bytes;
    int err = kst::ReadWholeFile(path, &bytes);
    SetLastError(err ? KstErrnoToError(err, path) : ERROR_SUCCESS);
    return IniDocument::Parse(err ? std::string_view() : std::string_view(bytes));
}

// Copies a list of names as zero-terminated strings followed by one more
// zero, cut to fit as the profile calls do.
DWORD CopyList(const std::vector<std::string> &items, LPSTR out, DWORD size) {
    std::string all;
    for (const std::string &s : items) {
        all += s;
        all += '\0';
    }
    if (all.size() + 1 <= size) {
        std::memcpy(out, all.data(), all.size());
        out[all.size()] = '\0';
        if (all.empty() && size >= 2)
            out[1] = '\0';
        return static_cast<DWORD>(all.size());
    }
    if (size < 2) {
        out[0] = '\0';
        return 0;
    }
    std::memcpy(out, all.data(), size - 2);
    out[size - 2] = '\0';
    out[size - 1] = '\0';
    return size - 2;
}

DWORD CopyString(const std::string &s, LPSTR out, DWORD size) {
    size_t n = std::min<size_t>(s.size(), size - 1);
    std::memcpy(out, s.data(), n);
    out[n] = '\0';
    return static_cast<DWORD>(n);
}

} // namespace

KST_API DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                                       DWORD nSize, LPCSTR lpFileName) {
    if (!lpReturnedString || nSize == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> lock(ProfileMutex());
    EnsureDefaultProfiles();
    IniDocument doc = Load(ProfilePath(lpFileName ? lpFileName : kUserProfile));
    if (!lpAppName)
        return CopyList(doc.SectionNames(), lpReturnedString, nSize);
    if (!lpKeyName)
        return CopyList(doc.KeyNames(lpAppName), lpReturnedString, nSize);
    std::string value;
    if (!doc.Get(lpAppName, lpKeyName, &value)) {
        value = lpDefault ? lpDefault : "";
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
    }
    return CopyString(value, lpReturnedString, nSize);
}

KST_API UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    if (!lpAppName || !lpKeyName)
        return static_cast<UINT>(nDefault);
    char buf[256];
    DWORD n = GetPrivateProfileStringA(lpAppName, lpKeyName, "", buf, sizeof buf, lpFileName);
    if (n == 0)
        return static_cast<UINT>(nDefault);
    const char *p = buf;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    uint32_t value = 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        for (p += 2;; ++p) {
            int d = (*p >= '0' && *p <= '9')   ? *p - '0'
                    : (*p >= 'a' && *p <= 'f') ? *p - 'a' + 10
                    : (*p >= 'A' && *p <= 'F') ? *p - 'A' + 10
                                               : -1;
            if (d < 0)
                break;
            value = value * 16 + static_cast<uint32_t>(d);
        }
    } else {
        for (; *p >= '0' && *p <= '9'; ++p)
            value = value * 10 + static_cast<uint32_t>(*p - '0');
    }
    return negative ? 0u - value : value;
}

KST_API BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
    if (!lpAppName) {
        if (!lpKeyName && !lpString)
            return TRUE; // nothing is cached, so there is nothing to flush
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IniDocument::ValidSection(lpAppName) || (lpKeyName && !IniDocument::ValidKey(lpKeyName)) ||
        (lpString && !IniDocument::ValidValue(lpString))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(ProfileMutex());
    EnsureDefaultProfiles();
    std::string path = ProfilePath(lpFileName ? lpFileName : kUserProfile);
    int err = kst::UpdateFileAtomically(path, [&](const std::string *old, std::string *out) {
        IniDocument doc = IniDocument::Parse(old ? std::string_view(*old) : std::string_view());
        bool changed;
        if (!lpKeyName)
            changed = doc.DeleteSection(lpAppName);
        else if (!lpString)
            changed = doc.DeleteKey(lpAppName, lpKeyName);
        else
            changed = doc.SetValue(lpAppName, lpKeyName, lpString) || !old;
        if (changed)
            *out = doc.Serialize();
        return changed;
    });
    if (err) {
        SetLastError(KstErrnoToError(err, path));
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

KST_API DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
    if (!lpReturnedString || nSize == 0 || !lpAppName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> lock(ProfileMutex());
    EnsureDefaultProfiles();
    IniDocument doc = Load(ProfilePath(lpFileName ? lpFileName : kUserProfile));
    return CopyList(doc.SectionLines(lpAppName), lpReturnedString, nSize);
}

KST_API DWORD GetProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                                DWORD nSize) {
    return GetPrivateProfileStringA(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, kUserProfile);
}

KST_API UINT GetProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault) {
    return GetPrivateProfileIntA(lpAppName, lpKeyName, nDefault, kUserProfile);
}

KST_API BOOL WriteProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString) {
    return WritePrivateProfileStringA(lpAppName, lpKeyName, lpString, kUserProfile);
}
