// ZGLO11 font lists: the installed-font list built from the window system's
// enumeration (screen and, when given, a device), and the font-ID table that
// gives every face name ever used a small number for the life of the process.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/gdi/text.h"
#include "zglo11/zglo11_fixed.h"

// Font kinds (the window system's font type bits).
#define WFM_KIND_RASTER 1
#define WFM_KIND_DEVICE 2
#define WFM_KIND_SCALABLE 4
// Font-ID flags.
#define WFM_FLAG_INSTALLED 1
#define WFM_FLAG_VERTICAL 2
#define WFM_FLAG_RASTER 4
#define WFM_FLAG_SANS 0x10
#define WFM_FLAG_SERIF 0x20
#define WFM_FACE_MAX 31 // characters of a face name
#define WFM_TT_SIZES 10
#define WFM_MAX_RASTER_SIZES 50

struct WFMInstalledFont {
    char face[WFM_FACE_MAX + 1];
    int32_t flags; // 1 when enumerated
    int32_t kind;
    uint16_t family; // character set in the high byte, pitch and family in the low
    int32_t size_count;
    int32_t *sizes; // device units; the shared scalable list for all but raster faces
    int32_t link;
};

struct WFMFontEntry {
    char face[WFM_FACE_MAX + 1];
    int32_t flags; // WFM_FLAG_*
    int32_t kind;
    uint16_t family;
    int32_t size_count;
    int32_t *sizes;
    WFMInstalledFont **installed; // the face's slot in the installed array, or null
};

// Font IDs.
ZGL_API int32_t WFMGetFontID(const char *name, int32_t *flags);
ZGL_API int32_t WFMGetFontIDEx(const char *name, int32_t *flags, uint8_t high, uint8_t low);
ZGL_API int32_t WFMFindFontID(const char *name);
ZGL_API WFMFontEntry *WFMGetFontPtr(int32_t id);
struct WSMStylePool;
ZGL_API void WSMSetAllFontFlags(WSMStylePool *pool);

// The installed list.
ZGL_API void WSMSynchFontList(HDC device);
ZGL_API void WSMEnumFonts(void *ignored);
ZGL_API void WSMEnumDCFonts(void *ignored, HDC device);
// The enumeration callback; context is the enumerated device (null: screen).
ZGL_API int32_t smEnumFontNames(const LOGFONTA *font, const TEXTMETRICA *metrics, uint32_t kind, intptr_t context);
ZGL_API void WSMGetFontList(void *ignored, char ***list, int32_t *count);
ZGL_API char **WSMGetInstalledFontList(int32_t which, int32_t *count);
ZGL_API void WSMGetUIFontList(HDC device, WFMInstalledFont ***list, int32_t *count);
ZGL_API void WSMGetUIFontSizeList(HDC device, const char *name, int32_t *sizes, uint16_t *count);
ZGL_API int32_t WSMGetFontFamily(const char *name, int16_t *family);
ZGL_API int32_t WSMGetFontNameFromFamily(char *dst, int16_t family);
ZGL_API void WSMGetFontPlaformData(const char *name, int32_t *out);
ZGL_API int32_t WSMFindMatchingName(const char *name, const char *const *list);
ZGL_API int32_t WSMFontInstalled(int32_t id, int32_t size, int32_t kind);
ZGL_API void WSMResolveFontName(const char *name, int32_t size, int32_t flag, char *out, int32_t *kind);
// Bitmap substitution: a sans-serif or serif record whose pixel size the
// screen's raster "Helvetica" or "Times New Roman" offers becomes that face;
// answers the new font key's high half (0: unchanged).
struct WSMsStyleData;
ZGL_API uint32_t WSMTranslateFont(WSMsStyleData *record, int32_t size);
ZGL_API int32_t smFontSizeInPoints(const WFMInstalledFont *entry, int32_t size);
ZGL_API int32_t smFindInstalledFontByName(const char *name);
// Binds the font-mapping library once; 1 when a mapping session is open.
ZGL_API int32_t RenderPanoseInit(void);
// Forgets both tables (library termination and tests).
ZGL_API void WSMFreeFontLists(void);
// The installed array and its count (tests and the text layer).
ZGL_API WFMInstalledFont **WSMInstalledFonts(int32_t *count);
