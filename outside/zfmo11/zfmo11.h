// ZFMO11, the font-mapping library (a stand-in): face-name mapping sessions
// for the graphics library's text layer. A session maps a request (a list of
// face names) against the faces a device has installed (another list) and
// answers one face name with a result kind. This stand-in knows no face
// metrics: a request matches an installed face of the same name (letter case
// aside); anything else gets the session's default face with the kind
// ZFM_KIND_NO_MATCH. Loaded by name ("ZFMO11.DLL") and bound by name.
#pragma once

#include <cstdint>

#include "platform/base/api.h"

constexpr int32_t ZFM_OK = 0;
constexpr int32_t ZFM_ERR_BAD_ARGUMENT = 25001; // a missing session, list or name
constexpr int32_t ZFM_ERR_NAME_TOO_LONG = 25002;
constexpr int32_t ZFM_ERR_NO_TABLES = 25018; // no mapping tables: no session
constexpr uint32_t ZFM_FACE_MAX = 31;        // characters of a face name

// Result kinds of a mapping.
constexpr uint16_t ZFM_KIND_EXACT = 1;
constexpr uint16_t ZFM_KIND_NO_MATCH = 4; // the default face: nothing real matched

// Opens a mapping session for a default face; *session is null on failure.
KST_API int32_t rcMAIOpenMappingSession(void **session, uint32_t flags, uint32_t options, const char *default_face,
                                        uint32_t reserved1, uint32_t reserved2);
KST_API int32_t rcMAICloseMappingSession(void *session, uint32_t code);
// Appends a face name to a list (*list null: a new list).
KST_API int32_t rcMAIPackList(void *session, void **list, const char *face);
// Maps a request list against an installed list; the result is a list of
// one face (free it with rcMAIFreeList); null for bad arguments.
KST_API void *hMAIMapRequest(void *session, const void *request, const void *installed, uint16_t match_mode,
                             uint16_t weight_mode, uint16_t result_count);
// Copies face `index` of a list into out (size bytes, NUL included);
// answers the list's result kind, 0 when there is no such face.
KST_API uint16_t wMAIUnpackList(void *session, const void *list, uint32_t index, char *out, uint32_t size);
KST_API int32_t rcMAIFreeList(void *session, void *list);

typedef int32_t (*rcMAIOpenMappingSessionFn)(void **, uint32_t, uint32_t, const char *, uint32_t, uint32_t);
typedef int32_t (*rcMAICloseMappingSessionFn)(void *, uint32_t);
typedef int32_t (*rcMAIPackListFn)(void *, void **, const char *);
typedef void *(*hMAIMapRequestFn)(void *, const void *, const void *, uint16_t, uint16_t, uint16_t);
typedef uint16_t (*wMAIUnpackListFn)(void *, const void *, uint32_t, char *, uint32_t);
typedef int32_t (*rcMAIFreeListFn)(void *, void *);
