// Face names for font selection: the per-device name shortcuts and the
// resolution of a face the device lacks through the font-mapping library
// (every unknown face is "Arial" without it).
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/draw_private.h"
#include "graphics/zgl_state.h"
#include "zglo11/zglo11_fonts.h"
#include "zglo11/zglo11_fontsel.h"
#include "zglo11/zglo11_styles.h"

namespace {

constexpr const char *kDefaultFace = "Arial";
// The mapping request: match mode, weight mode, faces wanted.
constexpr uint16_t kMapMatch = 2;
constexpr uint16_t kMapWeight = 2;
constexpr uint16_t kMapResults = 1;

struct ShortCut {
    char requested[WSM_FACE_LEN];
    char resolved[WSM_FACE_LEN];
    int32_t platform;
};
using ShortCuts = std::vector<ShortCut>; // sorted by requested name (byte order)

void CopyFace(char *dst, const char *src) {
    const size_t n = strnlen(src, WSM_FACE_LEN - 1);
    std::memcpy(dst, src, n);
    std::memset(dst + n, 0, WSM_FACE_LEN - n);
}

ShortCuts *ListOf(WGLDCData *d, bool make) {
    if (!d->font_shortcuts && make)
        d->font_shortcuts = new ShortCuts;
    return static_cast<ShortCuts *>(d->font_shortcuts);
}

// Lower bound of a name in the sorted list.
ShortCuts::iterator Place(ShortCuts &list, const char *name) {
    return std::lower_bound(list.begin(), list.end(), name, [](const ShortCut &s, const char *n) {
        return std::strncmp(s.requested, n, WSM_FACE_LEN - 1) < 0;
    });
}

// Maps a name through the font-mapping library against the installed faces;
// false when the library has no session or finds no real match.
bool MapThroughLibrary(const char *name, char *out, int32_t *platform) {
    zgl::ZglState &st = zgl::State();
    if (!RenderPanoseInit() || !st.fontmap_session || !st.fontmap.PackList)
        return false;
    const zgl::FontMapEntries &m = st.fontmap;
    void *session = st.fontmap_session;
    int32_t count = 0;
    char **names = WSMGetInstalledFontList(1, &count);
    void *installed = nullptr;
    for (int32_t i = 0; names && i < count; ++i)
        if (m.PackList(session, &installed, names[i]) != ZFM_OK)
            break;
    void *request = nullptr;
    const char *wk3 = wgpWK3FontNameMatch(name);
    bool found = false;
    if (m.PackList(session, &request, wk3 ? wk3 : name) == ZFM_OK) {
        void *result = m.MapRequest(session, request, installed, kMapMatch, kMapWeight, kMapResults);
        char face[WSM_FACE_LEN] = {};
        const uint16_t kind = result ? m.UnpackList(session, result, 0, face, sizeof face) : 0;
        if (kind != 0 && kind != ZFM_KIND_NO_MATCH) {
            CopyFace(out, face);
            if (*platform < 0)
                WSMGetFontPlaformData(face, platform);
            found = true;
        }
        if (result)
            m.FreeList(session, result);
    }
    if (request)
        m.FreeList(session, request);
    if (installed)
        m.FreeList(session, installed);
    return found;
}

} // namespace

ZGL_API const char *wgpiDCFindFontShortCut(WGLDCData *d, const char *name, int32_t *platform) {
    ShortCuts *list = d && name ? ListOf(d, false) : nullptr;
    if (!list)
        return nullptr;
    auto it = Place(*list, name);
    if (it == list->end() || std::strncmp(it->requested, name, WSM_FACE_LEN - 1) != 0)
        return nullptr;
    if (platform)
        *platform = it->platform;
    return it->resolved;
}

ZGL_API void wgpiDCAddFontShortCut(WGLDCData *d, const char *name, const char *resolved, int32_t platform) {
    if (!d || !name || !resolved)
        return;
    ShortCuts &list = *ListOf(d, true);
    auto it = Place(list, name);
    if (it != list.end() && std::strncmp(it->requested, name, WSM_FACE_LEN - 1) == 0)
        return; // the first resolution of a name stays
    ShortCut s{};
    CopyFace(s.requested, name);
    CopyFace(s.resolved, resolved);
    s.platform = platform;
    list.insert(it, s);
}

ZGL_API void wgpiDCFreeFontShortCuts(WGLDCData *d) {
    if (!d)
        return;
    delete static_cast<ShortCuts *>(d->font_shortcuts);
    d->font_shortcuts = nullptr;
}

ZGL_API int32_t wgpiResolveFaceName(WGLContext *c, int32_t printer, const char *name, char *out, int32_t *platform) {
    if (!c || !c->device || !name || !out || !platform)
        return 0;
    WGLDCData *d;
    if (printer)
        d = c->device->slots[WGL_SLOT_PRINTER];
    else if (zgl::CurrentSlot(c) == WGL_SLOT_METAFILE)
        d = c->device->slots[WGL_SLOT_WINDOW];
    else
        d = zgl::CurrentData(c);
    if (!d)
        return 0;
    char requested[WSM_FACE_LEN];
    CopyFace(requested, name);
    if (const char *known = wgpiDCFindFontShortCut(d, requested, platform)) {
        CopyFace(out, known);
        return 1;
    }
    char resolved[WSM_FACE_LEN];
    CopyFace(resolved, kDefaultFace);
    int32_t data = -1;
    if (!MapThroughLibrary(requested, resolved, &data))
        CopyFace(resolved, kDefaultFace);
    if (data >= 0)
        *platform = data;
    wgpiDCAddFontShortCut(d, requested, resolved, *platform);
    CopyFace(out, resolved);
    return 1;
}
