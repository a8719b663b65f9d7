// ZFMO11, the font-mapping library (a stand-in): face-name mapping sessions
// for the graphics library's text layer. This stand-in has no mapping
// tables: opening a session answers ZFM_ERR_NO_TABLES, so its callers go on
// without it. Loaded by name ("ZFMO11.DLL") and bound by name.
#pragma once

#include <cstdint>

#include "platform/base/api.h"

constexpr int32_t ZFM_OK = 0;
constexpr int32_t ZFM_ERR_NO_TABLES = 25018; // no mapping tables: no session

// Opens a mapping session for a default face; *session is null on failure.
KST_API int32_t rcMAIOpenMappingSession(void **session, uint32_t flags, uint32_t options, const char *default_face,
                                        uint32_t reserved1, uint32_t reserved2);
KST_API int32_t rcMAICloseMappingSession(void *session, uint32_t code);
// A mapping request; null when nothing can be mapped.
KST_API void *hMAIMapRequest(void *session, const void *request);
KST_API int32_t rcMAIPackList(void *session, void *list);
KST_API uint16_t wMAIUnpackList(void *session, const void *packed);
KST_API int32_t rcMAIFreeList(void *session, void *list);

typedef int32_t (*rcMAIOpenMappingSessionFn)(void **, uint32_t, uint32_t, const char *, uint32_t, uint32_t);
typedef int32_t (*rcMAICloseMappingSessionFn)(void *, uint32_t);
typedef void *(*hMAIMapRequestFn)(void *, const void *);
typedef int32_t (*rcMAIPackListFn)(void *, void *);
typedef uint16_t (*wMAIUnpackListFn)(void *, const void *);
typedef int32_t (*rcMAIFreeListFn)(void *, void *);
