// Font lists: the installed-font list from the window system's enumeration
// (sorted by name, then by kind priority), its derived lists, raster size
// lists, and the font-ID table.
//
// The tables live on the process heap, not the style heap: font IDs stay
// valid for the life of the process, past the end of the rendering services.
#include <algorithm>
#include <cstring>
#include <string>

#include "graphics/style_private.h"
#include "graphics/zgl_state.h"
#include "platform/gdi/gdi.h"
#include "platform/user/paint.h"
#include "zglo11/zglo11_fonts.h"

using zgl::FontLists;
using zgl::State;

namespace {

int32_t kTTSizes[WFM_TT_SIZES] = {6, 8, 10, 12, 14, 18, 24, 32, 48, 72};
constexpr int32_t kKindPriority[8] = {9, 2, 4, 5, 1, 9, 3, 0};
constexpr const char *kSansNames[] = {"Arial", "Arial CE", "Arial MT", "Helv", "Helvetica", "MS Sans Serif"};
constexpr const char *kSerifNames[] = {"Times New Roman", "Times New Roman CE", "TimesNewRomanPS", "Tms Rmn",
                                       "MS Serif"};
constexpr const char *kStyleSuffixes[] = {"-Oblique", "-Bold", "-BoldOblique", "-Normal"};
constexpr char kExpandMarker[] = "813";
constexpr char kFallbackFace[] = "Arial";
constexpr int32_t kDeviceRaster = WFM_KIND_DEVICE | WFM_KIND_RASTER;
constexpr int32_t kPointsPerInch = 72;

FontLists &Lists() { return State().fonts; }

int32_t Enumerate(HDC dc, const char *family, FONTENUMPROCA proc, LPARAM data) {
    if (Lists().enumerate)
        return Lists().enumerate(dc, family, proc, data);
    return EnumFontFamiliesA(dc, family, proc, data);
}

// Copies at most WFM_FACE_MAX characters and zero-fills the rest (memmove:
// a caller may hand in a name that already lives in dst).
void CopyFace(char *dst, const char *src) {
    const size_t n = src ? strnlen(src, WFM_FACE_MAX) : 0;
    if (n)
        std::memmove(dst, src, n);
    std::memset(dst + n, 0, WFM_FACE_MAX + 1 - n);
}

bool InList(const char *name, const char *const *list, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(name, list[i]) == 0)
            return true;
    return false;
}

bool IsSans(const char *name) { return InList(name, kSansNames, sizeof kSansNames / sizeof kSansNames[0]); }
bool IsSerif(const char *name) { return InList(name, kSerifNames, sizeof kSerifNames / sizeof kSerifNames[0]); }

void FreeInstalled(WFMInstalledFont *f) {
    if (f->sizes != kTTSizes)
        delete[] f->sizes;
    delete f;
}

void ClearInstalled() {
    FontLists &l = Lists();
    for (WFMInstalledFont *f : l.installed)
        FreeInstalled(f);
    l.installed.clear();
    l.ui_list.clear();
    l.font_list.clear();
    l.name_list.clear();
    l.ui_count = l.font_count = 0;
    l.screen_res = l.device_res = 0;
}

int32_t VerticalResolution(HDC dc) { return dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0; }

// Sizes of one raster face: the heights of its fonts of exactly that kind.
struct SizeScan {
    int32_t kind;
    int32_t sizes[WFM_MAX_RASTER_SIZES];
    int32_t count;
    uint16_t family;
};

INT CALLBACK CollectSize(const LOGFONTA *lf, const TEXTMETRICA *tm, DWORD kind, LPARAM data) {
    auto *scan = reinterpret_cast<SizeScan *>(data);
    if (static_cast<int32_t>(kind) != scan->kind || scan->count >= WFM_MAX_RASTER_SIZES)
        return 1;
    int32_t h = lf->lfHeight < 0 ? -lf->lfHeight : lf->lfHeight - (tm ? tm->tmInternalLeading : 0);
    scan->family = static_cast<uint16_t>((lf->lfCharSet << 8) | lf->lfPitchAndFamily);
    for (int32_t i = 0; i < scan->count; ++i)
        if (scan->sizes[i] == h)
            return 1;
    scan->sizes[scan->count++] = h;
    return 1;
}

// A raster face's own size list (sorted), or the scalable list.
void SizeList(HDC device, const char *face, int32_t kind, WFMInstalledFont *entry) {
    SizeScan scan{kind, {}, 0, entry->family};
    HDC dc = device ? device : GetDC(nullptr);
    Enumerate(dc, face, CollectSize, reinterpret_cast<LPARAM>(&scan));
    if (!device)
        ReleaseDC(nullptr, dc);
    if (scan.count == 0) {
        entry->sizes = kTTSizes;
        entry->size_count = WFM_TT_SIZES;
        return;
    }
    std::sort(scan.sizes, scan.sizes + scan.count);
    entry->sizes = new int32_t[static_cast<size_t>(scan.count)];
    std::copy(scan.sizes, scan.sizes + scan.count, entry->sizes);
    entry->size_count = scan.count;
    entry->family = scan.family;
}

void Enter(const LOGFONTA *lf, const TEXTMETRICA *tm, uint32_t kind, intptr_t context, const char *face) {
    FontLists &l = Lists();
    const int32_t k = static_cast<int32_t>(kind);
    if (!(k & (WFM_KIND_DEVICE | WFM_KIND_SCALABLE)))
        return;
    if (k & WFM_KIND_SCALABLE) {
        ++l.ui_count;
        ++l.font_count;
    } else if (k & WFM_KIND_DEVICE) {
        ++l.ui_count;
        if (!(k & WFM_KIND_RASTER))
            ++l.font_count;
    }
    auto *entry = new WFMInstalledFont{};
    CopyFace(entry->face, face);
    entry->flags = 1;
    entry->kind = k;
    entry->family = static_cast<uint16_t>((lf->lfCharSet << 8) | lf->lfPitchAndFamily);
    if (k == kDeviceRaster) {
        SizeList(HDC::FromValue(static_cast<uint32_t>(context)), face, k, entry);
    } else {
        entry->sizes = kTTSizes;
        entry->size_count = WFM_TT_SIZES;
    }
    (void)tm;
    l.installed.push_back(entry);
}

INT CALLBACK EnumProc(const LOGFONTA *lf, const TEXTMETRICA *tm, DWORD kind, LPARAM context) {
    return smEnumFontNames(lf, tm, kind, context);
}

bool Before(const WFMInstalledFont *a, const WFMInstalledFont *b) {
    int c = std::strcmp(a->face, b->face);
    if (c != 0)
        return c < 0;
    return kKindPriority[a->kind & 7] < kKindPriority[b->kind & 7];
}

// Fills a font-ID entry from the installed list.
void Refresh(WFMFontEntry *e) {
    FontLists &l = Lists();
    e->flags = 0;
    e->installed = nullptr;
    int32_t at = smFindInstalledFontByName(e->face);
    if (at < 0) {
        e->sizes = kTTSizes;
        e->size_count = WFM_TT_SIZES;
    } else {
        WFMInstalledFont *f = l.installed[static_cast<size_t>(at)];
        e->kind = f->kind;
        e->family = f->family;
        e->sizes = f->sizes;
        e->size_count = f->size_count;
        e->installed = &l.installed[static_cast<size_t>(at)];
        e->flags |= f->flags & WFM_FLAG_INSTALLED;
        if (f->kind & WFM_KIND_RASTER)
            e->flags |= WFM_FLAG_RASTER;
    }
    if (IsSans(e->face))
        e->flags |= WFM_FLAG_SANS;
    else if (IsSerif(e->face))
        e->flags |= WFM_FLAG_SERIF;
    std::string vertical = std::string("@") + e->face;
    if (smFindInstalledFontByName(vertical.c_str()) >= 0)
        e->flags |= WFM_FLAG_VERTICAL;
}

void EnsureBuilt() {
    if (!Lists().built)
        WSMSynchFontList(nullptr);
}

} // namespace

ZGL_API int32_t smEnumFontNames(const LOGFONTA *lf, const TEXTMETRICA *tm, uint32_t kind, intptr_t context) {
    FontLists &l = Lists();
    if (l.installed.capacity() == 0)
        l.installed.reserve(WSM_CHUNK_STEP);
    const char *face = lf->lfFaceName;
    char name[WFM_FACE_MAX + 1];
    CopyFace(name, face);
    if (!l.expanding && std::strstr(name, kExpandMarker)) {
        if (char *dash = std::strchr(name, '-')) {
            l.expanding = true;
            for (const char *suffix : kStyleSuffixes) {
                std::string expanded = std::string(name, static_cast<size_t>(dash - name)) + suffix;
                if (expanded.size() > WFM_FACE_MAX)
                    expanded.resize(WFM_FACE_MAX);
                LOGFONTA copy = *lf;
                CopyFace(copy.lfFaceName, expanded.c_str());
                smEnumFontNames(&copy, tm, kind, context);
            }
            l.expanding = false;
            return 1;
        }
    }
    Enter(lf, tm, kind, context, name);
    return 1;
}

ZGL_API void WSMEnumDCFonts(void *, HDC device) {
    FontLists &l = Lists();
    HDC dc = device ? device : GetDC(nullptr);
    int32_t res = VerticalResolution(dc);
    if (device)
        l.device_res = res;
    else
        l.screen_res = res;
    Enumerate(dc, nullptr, EnumProc, static_cast<LPARAM>(device.Value()));
    if (!device)
        ReleaseDC(nullptr, dc);
}

ZGL_API void WSMEnumFonts(void *ignored) { WSMEnumDCFonts(ignored, nullptr); }

namespace zgl {

// Sorts the installed array, makes the derived lists and refreshes every
// font-ID entry (the steps after enumeration).
void FinishFontList() {
    FontLists &l = Lists();
    std::stable_sort(l.installed.begin(), l.installed.end(), Before);
    l.ui_list.clear();
    l.font_list.clear();
    l.name_list.clear();
    for (WFMInstalledFont *f : l.installed) {
        if (f->kind & WFM_KIND_SCALABLE) {
            l.ui_list.push_back(f);
            l.font_list.push_back(f);
            l.name_list.push_back(f->face);
        } else if (f->kind & WFM_KIND_DEVICE) {
            l.ui_list.push_back(f);
            if (!(f->kind & WFM_KIND_RASTER)) {
                l.font_list.push_back(f);
                l.name_list.push_back(f->face);
            }
        }
    }
    l.built = true;
    for (WFMFontEntry *e : l.ids)
        Refresh(e);
}

// Starts an empty installed list (the first step of a rebuild).
void ResetFontList() { ClearInstalled(); }

} // namespace zgl

ZGL_API void WSMSynchFontList(HDC device) {
    ClearInstalled();
    WSMEnumDCFonts(nullptr, nullptr);
    if (device)
        WSMEnumDCFonts(nullptr, device);
    zgl::FinishFontList();
}

ZGL_API void WSMFreeFontLists(void) {
    ClearInstalled();
    FontLists &l = Lists();
    for (WFMFontEntry *e : l.ids)
        delete e;
    l.ids.clear();
    l.built = false;
    l.enumerate = nullptr;
    l.bitmap_sizes_read = false;
    l.bitmap_sans = zgl::BitmapFaceSizes();
    l.bitmap_serif = zgl::BitmapFaceSizes();
}

ZGL_API WFMInstalledFont **WSMInstalledFonts(int32_t *count) {
    *count = static_cast<int32_t>(Lists().installed.size());
    return Lists().installed.data();
}

ZGL_API int32_t smFindInstalledFontByName(const char *name) {
    const auto &v = Lists().installed;
    if (!name)
        return -1;
    auto it = std::lower_bound(v.begin(), v.end(), name,
                               [](const WFMInstalledFont *f, const char *n) { return std::strcmp(f->face, n) < 0; });
    if (it == v.end() || std::strcmp((*it)->face, name) != 0)
        return -1;
    return static_cast<int32_t>(it - v.begin());
}

// ---- Font IDs --------------------------------------------------------------------

ZGL_API int32_t WFMFindFontID(const char *name) {
    const auto &ids = Lists().ids;
    for (size_t i = 0; name && i < ids.size(); ++i)
        if (std::strcmp(ids[i]->face, name) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

ZGL_API WFMFontEntry *WFMGetFontPtr(int32_t id) {
    const auto &ids = Lists().ids;
    return id >= 0 && static_cast<size_t>(id) < ids.size() ? ids[static_cast<size_t>(id)] : nullptr;
}

namespace {

int32_t GetFontID(const char *name, int32_t *flags, bool seed, uint16_t family) {
    FontLists &l = Lists();
    char face[WFM_FACE_MAX + 1];
    CopyFace(face, name);
    if (l.ids.capacity() == 0)
        l.ids.reserve(WSM_CHUNK_STEP);
    int32_t id = WFMFindFontID(face);
    if (id < 0) {
        EnsureBuilt();
        auto *e = new WFMFontEntry{};
        CopyFace(e->face, face);
        Refresh(e);
        if (seed && !e->installed)
            e->family = family;
        l.ids.push_back(e);
        id = static_cast<int32_t>(l.ids.size() - 1);
    }
    if (flags)
        *flags = l.ids[static_cast<size_t>(id)]->flags;
    return id;
}

} // namespace

ZGL_API int32_t WFMGetFontID(const char *name, int32_t *flags) { return GetFontID(name, flags, false, 0); }

ZGL_API int32_t WFMGetFontIDEx(const char *name, int32_t *flags, uint8_t high, uint8_t low) {
    return GetFontID(name, flags, true, static_cast<uint16_t>((high << 8) | low));
}

ZGL_API void WSMSetAllFontFlags(WSMStylePool *pool) {
    StyleChunk &c = pool->chunks[WSM_CHUNK_FONT];
    for (uint32_t i = 0; i < c.capacity; ++i) {
        uint8_t *r = c.slots[i].record;
        if (!r)
            continue;
        char face[WSM_FACE_LEN];
        std::memcpy(face, r + WSM_FONT_NAME, WSM_FACE_LEN);
        face[WSM_FACE_LEN - 1] = '\0';
        int32_t flags = 0;
        int32_t id = WFMGetFontID(face, &flags);
        zgl::Wr32(r, WSM_FONT_ID, static_cast<uint32_t>(id));
        zgl::Wr32(r, WSM_FONT_FLAGS, static_cast<uint32_t>(flags));
    }
}

// ---- Lists and lookups ---------------------------------------------------------

ZGL_API void WSMGetFontList(void *, char ***list, int32_t *count) {
    EnsureBuilt();
    *list = Lists().name_list.data();
    *count = static_cast<int32_t>(Lists().name_list.size());
}

ZGL_API char **WSMGetInstalledFontList(int32_t which, int32_t *count) {
    EnsureBuilt();
    FontLists &l = Lists();
    if (which) {
        *count = static_cast<int32_t>(l.name_list.size());
        return l.name_list.data();
    }
    *count = static_cast<int32_t>(l.font_list.size());
    return reinterpret_cast<char **>(l.font_list.data());
}

ZGL_API void WSMGetUIFontList(HDC, WFMInstalledFont ***list, int32_t *count) {
    EnsureBuilt();
    *list = Lists().ui_list.data();
    *count = static_cast<int32_t>(Lists().ui_list.size());
}

ZGL_API int32_t smFontSizeInPoints(const WFMInstalledFont *f, int32_t size) {
    if (!f || f->sizes == kTTSizes)
        return size;
    const FontLists &l = Lists();
    int32_t res = (f->kind & WFM_KIND_DEVICE) ? l.device_res : l.screen_res;
    if (res == 0)
        return 0;
    return (size * kPointsPerInch + res / 2) / res;
}

ZGL_API void WSMGetUIFontSizeList(HDC, const char *name, int32_t *sizes, uint16_t *count) {
    EnsureBuilt();
    const int32_t *list = kTTSizes;
    int32_t n = WFM_TT_SIZES;
    const WFMInstalledFont *entry = nullptr;
    if (name && *name) {
        int32_t id = WFMFindFontID(name);
        const WFMFontEntry *e = WFMGetFontPtr(id);
        if (e && e->installed) {
            entry = *e->installed;
            list = entry->sizes;
            n = entry->size_count;
        }
    }
    uint16_t given = 0;
    for (int32_t i = 0; i < n && given < *count; ++i)
        sizes[given++] = entry ? smFontSizeInPoints(entry, list[i]) : list[i];
    *count = given;
}

ZGL_API int32_t WSMGetFontFamily(const char *name, int16_t *family) {
    if (!name)
        return -1;
    EnsureBuilt();
    int32_t at = smFindInstalledFontByName(name);
    if (at < 0) {
        *family = 0;
        return 0;
    }
    *family = static_cast<int16_t>((Lists().installed[static_cast<size_t>(at)]->family >> 4) & 0x0F);
    return 1;
}

ZGL_API int32_t WSMGetFontNameFromFamily(char *dst, int16_t family) {
    if (!dst)
        return -1;
    EnsureBuilt();
    for (const WFMInstalledFont *f : Lists().installed)
        if (((f->family >> 4) & 0x0F) == family) {
            std::strcpy(dst, f->face);
            return 1;
        }
    return 0;
}

ZGL_API void WSMGetFontPlaformData(const char *name, int32_t *out) {
    EnsureBuilt();
    int32_t at = smFindInstalledFontByName(name);
    if (at >= 0)
        *out = Lists().installed[static_cast<size_t>(at)]->family;
}

ZGL_API int32_t WSMFindMatchingName(const char *name, const char *const *list) {
    for (int32_t i = 0; name && list && list[i]; ++i)
        if (std::strcmp(list[i], name) == 0)
            return i;
    return -1;
}

ZGL_API int32_t WSMFontInstalled(int32_t id, int32_t size, int32_t kind) {
    const WFMFontEntry *e = WFMGetFontPtr(id);
    if (!e)
        return 0;
    EnsureBuilt();
    const auto &v = Lists().installed;
    int32_t at = smFindInstalledFontByName(e->face);
    for (size_t i = at < 0 ? v.size() : static_cast<size_t>(at); i < v.size() && !std::strcmp(v[i]->face, e->face);
         ++i) {
        if (v[i]->kind != kind)
            continue;
        if (!(kind & WFM_KIND_RASTER))
            return 1;
        for (int32_t s = 0; s < v[i]->size_count; ++s)
            if (v[i]->sizes[s] == size)
                return 1;
    }
    return 0;
}

ZGL_API void WSMResolveFontName(const char *name, int32_t size, int32_t flag, char *out, int32_t *kind) {
    EnsureBuilt();
    const auto &v = Lists().installed;
    int32_t at = smFindInstalledFontByName(name);
    int32_t plain = -1, sized = -1;
    auto holds = [size](const WFMInstalledFont *f) {
        for (int32_t s = 0; s < f->size_count; ++s)
            if (f->sizes[s] == size)
                return true;
        return false;
    };
    for (size_t i = at < 0 ? v.size() : static_cast<size_t>(at); i < v.size() && !std::strcmp(v[i]->face, name); ++i) {
        const int32_t k = v[i]->kind;
        if (flag == 1) {
            if (k == WFM_KIND_DEVICE || (k & WFM_KIND_SCALABLE))
                plain = k;
            else if (k == kDeviceRaster && holds(v[i]))
                sized = k;
        } else {
            if (k == WFM_KIND_SCALABLE || k == WFM_KIND_DEVICE)
                plain = k;
            else if (k == WFM_KIND_RASTER && holds(v[i]))
                sized = k;
        }
    }
    if (sized < 0 && plain < 0) {
        std::strcpy(out, kFallbackFace);
        *kind = WFM_KIND_SCALABLE;
        return;
    }
    std::strncpy(out, name, WFM_FACE_MAX);
    out[WFM_FACE_MAX] = '\0';
    *kind = sized >= 0 ? sized : plain;
}

// ---- Bitmap substitution ----------------------------------------------------

namespace {

constexpr const char *kSansBitmapFace = "Helvetica";
constexpr const char *kSerifBitmapFace = "Times New Roman";

void ReadBitmapSizes(const char *face, zgl::BitmapFaceSizes *out) {
    SizeScan scan{WFM_KIND_RASTER, {}, 0, 0};
    HDC dc = GetDC(nullptr);
    Enumerate(dc, face, CollectSize, reinterpret_cast<LPARAM>(&scan));
    ReleaseDC(nullptr, dc);
    out->count = scan.count;
    std::copy(scan.sizes, scan.sizes + scan.count, out->sizes);
    out->family = scan.family;
}

} // namespace

ZGL_API uint32_t WSMTranslateFont(WSMsStyleData *record, int32_t size) {
    if (!record)
        return 0;
    FontLists &l = Lists();
    if (!l.bitmap_sizes_read) {
        ReadBitmapSizes(kSansBitmapFace, &l.bitmap_sans);
        ReadBitmapSizes(kSerifBitmapFace, &l.bitmap_serif);
        l.bitmap_sizes_read = true;
    }
    const uint32_t classes = record->font_key >> 16;
    const char *face = nullptr;
    const zgl::BitmapFaceSizes *sizes = nullptr;
    if (classes & WFM_FLAG_SANS) {
        face = kSansBitmapFace;
        sizes = &l.bitmap_sans;
    } else if (classes & WFM_FLAG_SERIF) {
        face = kSerifBitmapFace;
        sizes = &l.bitmap_serif;
    }
    if (!sizes || (sizes->family >> 8) != ((record->family >> 8) & 0xFF) ||
        std::find(sizes->sizes, sizes->sizes + sizes->count, size) == sizes->sizes + sizes->count)
        return 0;
    static_assert(WSM_FACE_LEN == WFM_FACE_MAX + 1, "face fields agree");
    CopyFace(record->face, face);
    record->family = sizes->family;
    int32_t id_flags = 0;
    const int32_t id = WFMGetFontID(face, &id_flags);
    record->font_key = (static_cast<uint32_t>(id_flags) << 16) | (static_cast<uint32_t>(id) & 0xFFFF);
    return record->font_key >> 16;
}
