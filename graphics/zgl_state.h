// The graphics library's process-wide state, in one record, and the shared
// services it binds. Private to the library (and its tests).
#pragma once

#include <cstdint>
#include <vector>

#include "outside/zfmo11/zfmo11.h"
#include "outside/zvsso31/zvsso31.h"
#include "platform/base/types.h"
#include "platform/gdi/text.h"
#include "zglo11/zglo11_fonts.h"
#include "zglo11/zglo11_styles.h"

struct WGLContext;
struct WGLDCData;
struct WSMStylePool;
struct WGPCache;
struct WGPFontCache;
struct WFMInstalledFont;
struct WFMFontEntry;

namespace zgl {

// The entries bound from the shared-services library.
struct SharedServices {
    VKEServiceInitFn ServiceInit = nullptr;
    VKEServiceTermFn ServiceTerm = nullptr;
    VKEServiceGetRegistryStringFn GetRegistryString = nullptr;
    VKESAMHeapCreateFn HeapCreate = nullptr;
    VKESAMHeapDestroyFn HeapDestroy = nullptr;
    VKESAMBlkAllocFn BlkAlloc = nullptr;
    VKESAMBlkSizeFn BlkSize = nullptr;
    VKESAMBlkResizeFn BlkResize = nullptr;
    VKESAMBlkFreeFn BlkFree = nullptr;
    VKESAMFrameBeginFn HandlerBegin = nullptr;
    VKESAMHandlerEndFn HandlerEnd = nullptr;
    VKESAMFrameBeginFn SaveBegin = nullptr;
    VKESAMSaveEndFn SaveEnd = nullptr;
    VKESAMAssetSaveFn AssetSave = nullptr;
    VKESAMExceptionFn Exception = nullptr;
};

// Font-mapping states.
constexpr int32_t kFontMapNotTried = 1;
constexpr int32_t kFontMapFailed = 2;
constexpr int32_t kFontMapReady = 4;

struct LibraryConfig; // startup.cpp

// The font tables (fonts.cpp): the installed-font list and its derived
// lists, and the font-ID table, which only grows.
// Pixel sizes one bitmap face offers on the screen.
struct BitmapFaceSizes {
    int32_t count = 0;
    int32_t sizes[WFM_MAX_RASTER_SIZES] = {};
    uint16_t family = 0;
};

struct FontLists {
    std::vector<WFMInstalledFont *> installed;
    bool built = false;
    std::vector<WFMInstalledFont *> ui_list;
    std::vector<WFMInstalledFont *> font_list;
    std::vector<char *> name_list;
    int32_t ui_count = 0, font_count = 0; // counted during enumeration
    int32_t screen_res = 0, device_res = 0;
    std::vector<WFMFontEntry *> ids;
    bool expanding = false;
    // The window system's enumeration (null: EnumFontFamiliesA); tests
    // put synthetic faces in its place.
    int32_t (*enumerate)(HDC, const char *family, FONTENUMPROCA, LPARAM) = nullptr;
    // The screen's raster sizes of the two bitmap faces, read once.
    bool bitmap_sizes_read = false;
    BitmapFaceSizes bitmap_sans, bitmap_serif;
};

// The font-mapping library's entries beside the session calls.
struct FontMapEntries {
    rcMAIPackListFn PackList = nullptr;
    hMAIMapRequestFn MapRequest = nullptr;
    wMAIUnpackListFn UnpackList = nullptr;
    rcMAIFreeListFn FreeList = nullptr;
};

struct ZglState {
    // Rendering services.
    int32_t service_uses = 0;
    HMODULE services_module = nullptr;
    HMODULE background_module = nullptr;
    HMODULE fontmap_module = nullptr;
    SharedServices sam;
    VKEHeap style_heap = 0;
    int16_t heap_initialized = 0;
    int32_t fontmap_state = 0;

    // Library start-up.
    int16_t init_count = 0;
    int32_t screen_dpi_x = 0; // LOGPIXELSX of the screen, read at start-up
    int32_t screen_dpi_y = 0;
    LibraryConfig *config = nullptr;
    WGLContext *sys_context = nullptr;        // on the desktop window, made at its first request
    WGLContext *sys_layout_context = nullptr; // the layouts' measuring context, made at its first request
    HMODULE module = nullptr;
    HMODULE runtime_module = nullptr;

    // Style manager.
    WSMStylePool *style_pool = nullptr;    // the global pool
    uint16_t named_transitions[4096] = {}; // named-style transition table
    FontLists fonts;
    void *fontmap_session = nullptr;
    FontMapEntries fontmap; // bound when the session opened
    // Pen and brush caches.
    WGPCache *pen_cache = nullptr;
    WGPCache *brush_cache = nullptr;
    // The font cache shared by every non-printer device data, and whether
    // "fontmap.log" existed when it was made.
    WGPFontCache *font_cache = nullptr;
    bool font_trace = false;
    // Native font creation (null: CreateFontIndirectA); tests make it fail.
    HFONT (*create_font)(const LOGFONTA *) = nullptr;
    // The host's information contexts last handed to the chart calls.
    HDC chart_screen_ic = nullptr;
    uint32_t chart_kept = 0;
    HDC chart_printer_ic = nullptr;
    WGLContext *chart_global = nullptr; // WGLSGetGlobalContext's screen context
    WSMsStyleData default_render{};     // the render data of contexts without a pool
    // The device rectangle of the metafile being recorded (size 0: none).
    WGLBox metafile_frame{};
};

ZglState &State();

// A zero-filled block of the shared services' default heap; null when the
// services are not started or have no memory.
void *BlkAlloc(uint32_t size, uint32_t flags);
void BlkFree(void *block);
// Registers an object with the innermost frame of the shared services.
void AssetSave(void *object, VKEAssetDestroy destroy, int32_t level);

// Releases a device data's selected pen and brush to their caches.
void ReleaseSelections(WGLDCData *data);

// A failure inside the library, carried to the exported call that opened a
// frame; never leaves the library.
struct Failure {
    int32_t code;
};

} // namespace zgl
