// The pen and brush caches: lookup (last hit first), adding with one lock,
// reuse of unlocked entries, growth by 45 up to 4095 entries, release,
// flushing and termination.
#include <cstring>

#include "graphics/zgl_hooks.h"
#include "graphics/zgl_state.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_cache.h"

namespace {

using zgl::State;

void Empty(WGPCacheEntry *e) {
    for (int32_t &k : e->key)
        k = -1;
    e->handle = 0;
    e->flags = 0;
    e->locks = 0;
}

void DeleteHandle(WGPCacheEntry *e) {
    if (e->handle && !(e->flags & WGP_ENTRY_STOCK))
        DeleteObject(HGDIOBJ::FromValue(e->handle));
    Empty(e);
}

void ResetHits(WGPCache *c) {
    c->full = 0;
    c->search = 0;
    c->last_hit = c->previous_hit = c->entries;
}

bool SameKey(const WGPCacheEntry *e, const int32_t key[4]) {
    return e->handle && std::memcmp(e->key, key, sizeof e->key) == 0;
}

struct InstallHooks {
    InstallHooks() {
        zgl::LibraryHooks &h = zgl::Hooks();
        h.InitCaches = WGPInitCache;
        h.TermCaches = WGPTermCache;
    }
} install_hooks;

} // namespace

ZGL_API WGPCache *WGPiInitCache(void) {
    auto *c = static_cast<WGPCache *>(zgl::BlkAlloc(sizeof(WGPCache), 0));
    if (!c)
        return nullptr;
    c->entries = static_cast<WGPCacheEntry *>(zgl::BlkAlloc(WGP_CACHE_STEP * sizeof(WGPCacheEntry), 0));
    if (!c->entries) {
        zgl::BlkFree(c);
        return nullptr;
    }
    c->count = WGP_CACHE_STEP;
    for (int32_t i = 0; i < c->count; ++i)
        Empty(&c->entries[i]);
    ResetHits(c);
    return c;
}

ZGL_API void WGPiTermCache(WGPCache *c) {
    if (!c)
        return;
    for (int32_t i = 0; i < c->count; ++i)
        DeleteHandle(&c->entries[i]);
    zgl::BlkFree(c->entries);
    zgl::BlkFree(c);
}

ZGL_API void WGPInitCache(void) {
    zgl::ZglState &st = State();
    if (!st.pen_cache)
        st.pen_cache = WGPiInitCache();
    if (!st.brush_cache)
        st.brush_cache = WGPiInitCache();
}

ZGL_API void WGPTermCache(void) {
    zgl::ZglState &st = State();
    WGPiTermCache(st.pen_cache);
    WGPiTermCache(st.brush_cache);
    st.pen_cache = st.brush_cache = nullptr;
}

ZGL_API WGPCache *WGPGetCache(int32_t which) {
    return which == WGP_CACHE_PENS ? State().pen_cache : State().brush_cache;
}

ZGL_API void WGPFlushCache(int32_t which) {
    WGPCache *c = WGPGetCache(which);
    if (!c)
        return;
    for (int32_t i = 0; i < c->count; ++i)
        if (c->entries[i].locks <= 0)
            DeleteHandle(&c->entries[i]);
    ResetHits(c);
}

ZGL_API uint32_t WGPFindMatch(WGPCache *c, const int32_t key[4], uint32_t *flags) {
    if (!c)
        return 0;
    WGPCacheEntry *hit = nullptr;
    if (c->last_hit && SameKey(c->last_hit, key)) {
        hit = c->last_hit;
    } else {
        for (int32_t i = 0; i < c->count && !hit; ++i)
            if (SameKey(&c->entries[i], key))
                hit = &c->entries[i];
        if (hit) {
            c->previous_hit = c->last_hit;
            c->last_hit = hit;
        }
    }
    if (!hit)
        return 0;
    if (flags)
        *flags = hit->flags;
    return hit->handle;
}

ZGL_API WGPCacheEntry *WGPFindFree(WGPCache *c) {
    for (int32_t i = c->search; i < c->count; ++i)
        if (!c->entries[i].handle)
            return &c->entries[i];
    c->full = 1;
    return nullptr;
}

ZGL_API WGPCacheEntry *WGPFindDel(WGPCache *c) {
    for (int32_t n = 0; n < c->count; ++n) {
        WGPCacheEntry *e = &c->entries[(c->search + n) % c->count];
        if (e->locks <= 0) {
            DeleteHandle(e);
            return e;
        }
    }
    return nullptr;
}

ZGL_API WGPCacheEntry *WGPGrowCache(WGPCache *c) {
    if (c->count < WGP_CACHE_LIMIT) {
        int32_t grown = c->count + WGP_CACHE_STEP;
        if (grown > WGP_CACHE_LIMIT)
            grown = WGP_CACHE_LIMIT;
        auto *entries = static_cast<WGPCacheEntry *>(
            State().sam.BlkResize(c->entries, static_cast<uint32_t>(grown) * sizeof(WGPCacheEntry), 0));
        if (!entries)
            return nullptr;
        int32_t first = c->count;
        c->entries = entries;
        c->count = grown;
        for (int32_t i = first; i < grown; ++i)
            Empty(&c->entries[i]);
        ResetHits(c);
        return &c->entries[first];
    }
    // At the limit: every unlocked entry is emptied and one of them used.
    WGPCacheEntry *use = nullptr;
    for (int32_t i = 0; i < c->count; ++i)
        if (c->entries[i].locks <= 0) {
            DeleteHandle(&c->entries[i]);
            if (!use)
                use = &c->entries[i];
        }
    ResetHits(c);
    return use;
}

ZGL_API int32_t WGPAddValue(WGPCache *c, const int32_t key[4], uint32_t handle, uint32_t flags) {
    if (!c)
        return 0;
    WGPCacheEntry *e = c->full ? nullptr : WGPFindFree(c);
    if (!e)
        e = WGPFindDel(c);
    if (!e)
        e = WGPGrowCache(c);
    if (!e)
        return 0;
    std::memcpy(e->key, key, sizeof e->key);
    e->handle = handle;
    e->flags = flags;
    e->locks = 1; // the selection that follows
    c->search = static_cast<int32_t>(e - c->entries + 1) % c->count;
    return 1;
}

ZGL_API int32_t WGPFree(WGPCache *c, uint32_t handle) {
    if (!c || !handle)
        return 0;
    if (c->previous_hit && c->previous_hit->handle == handle && c->previous_hit->locks > 0) {
        --c->previous_hit->locks;
        return 1;
    }
    for (int32_t i = 0; i < c->count; ++i)
        if (c->entries[i].handle == handle && c->entries[i].locks > 0) {
            --c->entries[i].locks;
            return 1;
        }
    return 0;
}
