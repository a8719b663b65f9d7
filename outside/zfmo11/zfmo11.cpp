// The font-mapping stand-in: sessions with a default face, lists of face
// names, and a mapping by name.
#include "outside/zfmo11/zfmo11.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

struct Session {
    std::string default_face;
};

struct FaceList {
    std::vector<std::string> faces;
    uint16_t kind = 0; // the result kind of a mapping's list
};

} // namespace

KST_API int32_t rcMAIOpenMappingSession(void **session, uint32_t, uint32_t, const char *default_face, uint32_t,
                                        uint32_t) {
    if (!session)
        return ZFM_ERR_BAD_ARGUMENT;
    *session = nullptr;
    if (!default_face || std::strlen(default_face) > ZFM_FACE_MAX)
        return ZFM_ERR_BAD_ARGUMENT;
    *session = new Session{default_face};
    return ZFM_OK;
}

KST_API int32_t rcMAICloseMappingSession(void *session, uint32_t) {
    delete static_cast<Session *>(session);
    return ZFM_OK;
}

KST_API int32_t rcMAIPackList(void *session, void **list, const char *face) {
    if (!session || !list || !face)
        return ZFM_ERR_BAD_ARGUMENT;
    if (std::strlen(face) > ZFM_FACE_MAX)
        return ZFM_ERR_NAME_TOO_LONG;
    if (!*list)
        *list = new FaceList;
    static_cast<FaceList *>(*list)->faces.emplace_back(face);
    return ZFM_OK;
}

KST_API void *hMAIMapRequest(void *session, const void *request, const void *installed, uint16_t, uint16_t, uint16_t) {
    const auto *s = static_cast<const Session *>(session);
    const auto *want = static_cast<const FaceList *>(request);
    const auto *have = static_cast<const FaceList *>(installed);
    if (!s || !want)
        return nullptr;
    auto *result = new FaceList;
    for (const std::string &w : want->faces)
        for (size_t i = 0; have && i < have->faces.size() && result->faces.empty(); ++i)
            if (strcasecmp(w.c_str(), have->faces[i].c_str()) == 0) {
                result->faces.push_back(have->faces[i]);
                result->kind = ZFM_KIND_EXACT;
            }
    if (result->faces.empty()) {
        result->faces.push_back(s->default_face);
        result->kind = ZFM_KIND_NO_MATCH;
    }
    return result;
}

KST_API uint16_t wMAIUnpackList(void *session, const void *list, uint32_t index, char *out, uint32_t size) {
    const auto *l = static_cast<const FaceList *>(list);
    if (!session || !l || !out || size == 0 || index >= l->faces.size())
        return 0;
    const std::string &face = l->faces[index];
    const size_t n = face.size() < size - 1 ? face.size() : size - 1;
    std::memcpy(out, face.data(), n);
    out[n] = 0;
    return l->kind;
}

KST_API int32_t rcMAIFreeList(void *session, void *list) {
    if (!session)
        return ZFM_ERR_BAD_ARGUMENT;
    delete static_cast<FaceList *>(list);
    return ZFM_OK;
}
