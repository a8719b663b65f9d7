// The native profiles over INI files in the settings directory.
#include "platform/pm/profile.h"

#include "platform/kernel/profile.h"

namespace {

constexpr DWORD kValueSize = 64;
constexpr char kAbsent[] = "\x01"; // no INI value can be this byte alone

// True when the file has the key; its value as an integer in *value.
bool Read(const char *file, const char *app, const char *key, LONG *value) {
    char text[kValueSize];
    GetPrivateProfileStringA(app, key, kAbsent, text, sizeof text, file);
    if (text[0] == kAbsent[0] && !text[1])
        return false;
    *value = static_cast<LONG>(GetPrivateProfileIntA(app, key, 0, file));
    return true;
}

} // namespace

KST_API LONG PrfQueryProfileInt(HINI hini, const char *pszApp, const char *pszKey, LONG sDefault) {
    if (!pszApp || !pszKey)
        return sDefault;
    LONG value = sDefault;
    switch (hini) {
    case HINI_PROFILE:
        if (Read(KST_PM_USER_PROFILE, pszApp, pszKey, &value) || Read(KST_PM_SYSTEM_PROFILE, pszApp, pszKey, &value))
            return value;
        return sDefault;
    case HINI_USERPROFILE:
        return Read(KST_PM_USER_PROFILE, pszApp, pszKey, &value) ? value : sDefault;
    case HINI_SYSTEMPROFILE:
        return Read(KST_PM_SYSTEM_PROFILE, pszApp, pszKey, &value) ? value : sDefault;
    default:
        return sDefault;
    }
}
