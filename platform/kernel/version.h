// The version of the system as GetVersion reports it.
//
// The program was written for the 32-bit API of version 4.0 of the system, so
// that is the version reported: callers that test for a version newer than
// 3.9 (controls with the 3.10 notifications) find it, and no caller is led
// to expect anything of a later version.
#pragma once

#include "platform/base/api.h"
#include "platform/base/types.h"

// The reported version, as its parts.
constexpr DWORD kKstVersionMajor = 4;
constexpr DWORD kKstVersionMinor = 0;
constexpr DWORD kKstVersionBuild = 1381;

// The version in the published layout: the major version in the low byte,
// the minor version in the next byte, the build number in the high word
// (its top bit clear: the system of the 32-bit API, not its 16-bit base).
KST_API DWORD GetVersion(void);
