// The font-mapping stand-in: every session fails to open, nothing maps.
#include "outside/zfmo11/zfmo11.h"

KST_API int32_t rcMAIOpenMappingSession(void **session, uint32_t, uint32_t, const char *, uint32_t, uint32_t) {
    if (session)
        *session = nullptr;
    return ZFM_ERR_NO_TABLES;
}

KST_API int32_t rcMAICloseMappingSession(void *, uint32_t) { return ZFM_OK; }
KST_API void *hMAIMapRequest(void *, const void *) { return nullptr; }
KST_API int32_t rcMAIPackList(void *, void *) { return ZFM_ERR_NO_TABLES; }
KST_API uint16_t wMAIUnpackList(void *, const void *) { return 0; }
KST_API int32_t rcMAIFreeList(void *, void *) { return ZFM_OK; }
