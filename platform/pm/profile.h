// The native window system's profiles (its settings files), read-only.
//
// The user profile is "OS2.INI" and the system profile "OS2SYS.INI", INI files
// in the settings directory (platform/kernel/profile.h); a missing file or
// key reads as absent, so a caller's default stands until someone writes one.
#pragma once

#include "platform/base/api.h"
#include "platform/base/types.h"

typedef uint32_t HINI;

// Which profile: both (the user profile first), the user's, the system's.
#define HINI_PROFILE 0u
#define HINI_USERPROFILE 0xFFFFFFFFu
#define HINI_SYSTEMPROFILE 0xFFFFFFFEu

// The files behind the user and the system profile.
#define KST_PM_USER_PROFILE "OS2.INI"
#define KST_PM_SYSTEM_PROFILE "OS2SYS.INI"

// The key's value in the application's section as an integer (decimal, with
// an optional sign; no digits read as 0), or sDefault when the key is absent
// from the profiles asked (or hini is none of the three).
KST_API LONG PrfQueryProfileInt(HINI hini, const char *pszApp, const char *pszKey, LONG sDefault);
