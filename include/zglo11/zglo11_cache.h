// ZGLO11 pen and brush caches and the selection of the render data's pen
// and brush into a native context. A cache shares the objects it made
// between all contexts; an entry counts the native contexts that have its
// object selected and is never deleted while that count is above 0.
#pragma once

#include <cstdint>

#include "zglo11/zglo11_context.h"

#define WGP_CACHE_STEP 45    // entries at start and added by each growth
#define WGP_CACHE_LIMIT 4095 // no growth at or past this many entries
#define WGP_ENTRY_STOCK 0x01 // a stock object, never deleted
#define WGP_ENTRY_PATTERN 0x04
#define WGP_CACHE_PENS 0

// Keys: pen (edge style, colour reference, width, pen type); brush (brush
// kind, foreground, background, 0). An empty entry has every key word -1.
struct WGPCacheEntry {
    int32_t key[4];
    uint32_t handle; // the object's handle value; 0 when empty
    uint32_t flags;  // WGP_ENTRY_*
    int32_t locks;
};

struct WGPCache {
    int32_t full;
    int32_t search;
    int32_t count;
    WGPCacheEntry *last_hit;
    WGPCacheEntry *previous_hit;
    WGPCacheEntry *entries;
};

// Pen types of a pen key.
#define WGP_PEN_NONE 0
#define WGP_PEN_GEOMETRIC 1
#define WGP_PEN_COSMETIC 2
// Edge styles with a meaning of their own.
#define WGP_EDGE_SOLID 0
#define WGP_EDGE_NONE 32
// wgpSelectEdge flags.
#define WGP_EDGE_FLAG_NONE 0x01
#define WGP_EDGE_FLAG_FILL_COLOUR 0x02
#define WGP_EDGE_FLAG_UNSCALED 0x04
// wgpSelectFill flags.
#define WGP_FILL_WANTED 0x02

ZGL_API void WGPInitCache(void);
ZGL_API void WGPTermCache(void);
// which: WGP_CACHE_PENS (0) the pens, anything else the brushes.
ZGL_API void WGPFlushCache(int32_t which);
ZGL_API WGPCache *WGPGetCache(int32_t which);
ZGL_API WGPCache *WGPiInitCache(void);
ZGL_API void WGPiTermCache(WGPCache *cache);
// The handle of an equal key (and its flags), or 0.
ZGL_API uint32_t WGPFindMatch(WGPCache *cache, const int32_t key[4], uint32_t *flags);
// Enters an object with one lock; 0 when every entry is locked at the
// limit (the caller then uses the object uncached), else 1.
ZGL_API int32_t WGPAddValue(WGPCache *cache, const int32_t key[4], uint32_t handle, uint32_t flags);
// One lock less on the entry holding the handle; 0 for a handle not cached.
ZGL_API int32_t WGPFree(WGPCache *cache, uint32_t handle);
ZGL_API WGPCacheEntry *WGPFindFree(WGPCache *cache);
ZGL_API WGPCacheEntry *WGPFindDel(WGPCache *cache);
ZGL_API WGPCacheEntry *WGPGrowCache(WGPCache *cache);

// Selection into the current device data's native context.
ZGL_API void wgpSelectEdge(WGLContext *context, uint32_t flags);
ZGL_API void wgpSelectFill(WGLContext *context, uint32_t flags);
ZGL_API void wgpSelectShadow(WGLContext *context);
ZGL_API void wgpiPrinterHackBrushColors(WGLContext *context, uint32_t *foreground, uint32_t *background);
ZGL_API int32_t wgpiGetPrnTechnology(HDC native); // 1 for a PostScript device
ZGL_API int32_t wgpiSpecialEdgeType(WGLContext *context, int32_t mode);
ZGL_API int32_t wgpiGetOSVersion(void);
// The 8x8 one-bit picture of a fill pattern (rows top down, bit 7 left).
ZGL_API void wgpiPatternBits(int32_t pattern, uint8_t rows[8]);
