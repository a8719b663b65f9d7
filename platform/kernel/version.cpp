// GetVersion: the fixed version described in version.h.
#include "platform/kernel/version.h"

KST_API DWORD GetVersion(void) { return kKstVersionMajor | (kKstVersionMinor << 8) | (kKstVersionBuild << 16); }
