// Default and named styles, copying styles between pools (interning or at
// the same ID), map mode, and flattening a cell style onto its named style.
#include <cstring>

#include "graphics/style_private.h"
#include "zglo11/zglo11_services.h"

using namespace zgl;

namespace {

constexpr int16_t kCellValTab[] = {SE_TEXT_FONT,        SE_TEXT_SIZE_RAW, SE_TEXT_FACE,     SE_TEXT_ALIGN,
                                   SE_TEXT_CODE_D,      SE_TEXT_COLOR,    SE_TEXT_BG_COLOR, SE_TEXT_CODE_E,
                                   SE_TEXT_ORIENTATION, SE_TEXT_ANGLE,    SE_FILL_PATTERN,  SE_FILL_FG_COLOR,
                                   SE_FILL_BG_COLOR};
constexpr uint16_t kFlatInheritMask = 0x07FF;

bool IsNamedID(uint16_t id) { return (id >> 12) == WSM_CHUNK_NAMED; }

// The cell style a named style stands for (0 when none).
uint16_t CellOfNamed(WSMStylePool *pool, uint16_t named) {
    StyleSlot *s = smSlotOf(pool, named);
    return s && IsNamedID(named) ? Rd16(s->record, 0) : 0;
}

// Finds an equal style or makes one from the buffer; the ID or the error.
int32_t Intern(WSMStylePool *pool, StyleChunk *c, const uint8_t *buf, uint16_t hint, uint16_t *out, bool always_new) {
    uint16_t hash = smGetHash(buf, c);
    *out = WSM_ID_NEW;
    if (!always_new && smFindChunkDataInSmPool(buf, out, hint, c, hash))
        return WSM_OK;
    uint8_t *record = nullptr;
    int32_t err = smGetNewID(pool, c, out, &record);
    if (err != WSM_OK)
        return err;
    std::memcpy(record, buf, c->record_size);
    smSlotOf(pool, *out)->hash = hash;
    return WSM_OK;
}

} // namespace

ZGL_API void WSMRegisterDefaultStyle(WSMStylePool *pool, uint16_t id) {
    StyleChunk *c = smPoolFromStyleID(pool, id);
    if (!c)
        return;
    EnsureDefaults(pool);
    WSMSubscribe(pool, id, 1);
    WSMUnsubscribe(pool, c->default_id, 1);
    c->default_id = id;
    if (uint8_t *r = smStyleIDToPtr(id, c))
        c->default_record = r;
    for (uint16_t &cur : pool->render->current) {
        if (cur != WSM_ID_NONE)
            WSMUnsubscribe(pool, cur, 1);
        cur = WSM_ID_NONE;
    }
}

ZGL_API int32_t WSMCreateNamedStyle(WSMStylePool *pool, uint16_t *named, uint16_t cell, int16_t count) {
    EnsureDefaults(pool);
    if (cell != 0) {
        WSMSubscribe(pool, cell, 1);
        int32_t err = smFlattenCellStyle(pool, &cell);
        if (err != WSM_OK)
            return err;
    }
    if (*named == 0) {
        uint8_t *record = nullptr;
        int32_t err = smGetNewID(pool, &pool->chunks[WSM_CHUNK_NAMED], named, &record);
        if (err != WSM_OK)
            return err;
        WSMSubscribe(pool, *named, count);
    } else if (cell != 0) {
        WSMUnsubscribe(pool, CellOfNamed(pool, *named), count);
    }
    if (*named == kNamedDefault2)
        smStock(pool, *named);
    StyleSlot *s = smSlotOf(pool, *named);
    if (!s)
        return WSM_ERR_LIMIT;
    Wr16(s->record, 0, cell);
    WSMSubscribe(pool, cell, count);
    smSetHash(pool, *named);
    return WSM_OK;
}

ZGL_API int32_t WSMNamedStyleTransitionTableEntry(uint16_t from, uint16_t to) {
    if (!IsNamedID(from) || !IsNamedID(to))
        return 1;
    uint16_t &entry = NamedTable()[from & 0x0FFF];
    if (entry != 0)
        return 1;
    entry = to;
    return 0;
}

ZGL_API int32_t WSMNamedStylesIdentical(WSMStylePool *pool_a, uint16_t id_a, WSMStylePool *pool_b, uint16_t id_b,
                                        uint16_t *out) {
    *out = WSM_ID_NEW;
    if (!pool_a)
        pool_a = pool_b->map_mode && pool_b->load_pool ? pool_b->load_pool : pool_b;
    if (!IsNamedID(id_a) || !IsNamedID(id_b))
        return 0;
    if (pool_a != pool_b) {
        WSMCopy(CellOfNamed(pool_a, id_a), pool_a, pool_b, out, 1, WSM_COPY_INTERN);
        return *out == CellOfNamed(pool_b, id_b) ? 1 : 0;
    }
    return CellOfNamed(pool_a, id_a) == CellOfNamed(pool_b, id_b) ? 1 : 0;
}

ZGL_API int32_t WSMCopy(uint16_t id, WSMStylePool *src, WSMStylePool *dst, uint16_t *out, int16_t count, int32_t mode) {
    if (!src || !dst) {
        *out = WSM_ID_NEW;
        return WSM_ERR_LIMIT;
    }
    StyleChunk *sc = smPoolFromStyleID(src, id);
    StyleChunk *dc = smPoolFromStyleID(dst, id);
    if (!sc || !dc) {
        *out = WSM_ID_NEW;
        return WSM_ERR_LIMIT;
    }
    EnsureDefaults(dst);
    if (dst->map_mode)
        WSMSubscribe(src, id, 1);
    int32_t result = WSM_OK;
    uint8_t buf[WSM_MAX_RECORD] = {};
    SMGetSubChunk(src, id, buf);
    const uint16_t chunk = sc->index;
    if (mode != WSM_COPY_KEEP_ID) {
        *out = WSM_ID_NEW;
        if ((chunk == WSM_CHUNK_TEXT || chunk == WSM_CHUNK_CELL) && buf[WSM_TEXT_FONT] != kUnsetByte) {
            uint16_t font = WSM_ID_NEW;
            WSMCopy(static_cast<uint16_t>(kFontBase + buf[WSM_TEXT_FONT]), src, dst, &font, 1, WSM_COPY_INTERN);
            buf[WSM_TEXT_FONT] = static_cast<uint8_t>(font & 0xFF);
        }
        if (chunk == WSM_CHUNK_CELL) {
            uint16_t named = Rd16(buf, WSM_CELL_NAMED);
            if (named != 0) {
                uint16_t mapped = NamedTable()[named & 0x0FFF];
                if (mapped == 0) {
                    result = 1; // no transition: the reference stays as it was
                } else {
                    Wr16(buf, WSM_CELL_NAMED, mapped);
                    WSMSubscribe(dst, mapped, 1);
                }
            }
        }
        bool always_new = false;
        if (chunk == WSM_CHUNK_NAMED) {
            uint16_t cell = Rd16(buf, 0);
            if (cell != 0) {
                uint16_t copied = WSM_ID_NEW;
                WSMCopy(cell, src, dst, &copied, 1, WSM_COPY_INTERN);
                Wr16(buf, 0, copied);
            }
            always_new = true;
        }
        int32_t err = Intern(dst, dc, buf, id, out, always_new);
        if (err != WSM_OK)
            result = err;
    } else {
        *out = id;
        if (!smIsStyleID(id, dc)) {
            uint8_t *record = nullptr;
            int32_t err = smGetSpecificID(dc, id, &record);
            if (err != WSM_OK)
                return err;
            std::memcpy(record, buf, dc->record_size);
            smSetHash(dst, id);
        }
    }
    WSMSubscribe(dst, *out, count);
    return result;
}

ZGL_API uint16_t WSMMapStyleID(uint16_t id, WSMStylePool *src, WSMStylePool *dst, int16_t count) {
    uint16_t out = WSM_ID_NEW;
    WSMCopy(id, src, dst, &out, count, WSM_COPY_INTERN);
    return out;
}

ZGL_API void WSMInitMap(WSMStylePool *pool) {
    pool->map_mode = 1;
    std::memset(NamedTable(), 0, WSM_NAMED_TABLE * sizeof(uint16_t));
}

ZGL_API void WSMDisableMapMode(WSMStylePool *pool) { pool->map_mode = 0; }

ZGL_API uint16_t WSMMapID(WSMStylePool *pool, uint16_t id, int16_t count) {
    if (!pool->map_mode || !pool->load_pool)
        return id;
    return WSMMapStyleID(id, pool->load_pool, pool, count);
}

ZGL_API int32_t smFlattenCellStyle(WSMStylePool *pool, uint16_t *cell) {
    StyleSlot *s = smSlotOf(pool, *cell);
    if (!s || (*cell >> 12) != WSM_CHUNK_CELL)
        return WSM_OK;
    uint16_t named = Rd16(s->record, WSM_CELL_NAMED);
    if (named == 0)
        return WSM_OK;
    // The values (inherited from the named style's cell where unset) are
    // read before the style lets go of its use, which may free it.
    uintptr_t values[sizeof kCellValTab / sizeof kCellValTab[0]];
    for (size_t i = 0; i < sizeof kCellValTab / sizeof kCellValTab[0]; ++i)
        WSMElemQuery(pool, *cell, kCellValTab[i], &values[i]);
    uint8_t buf[WSM_MAX_RECORD] = {};
    if (const uint8_t *base = GetNamedChunkPtr(pool, named))
        std::memcpy(buf, base, WSM_CELL_SIZE);
    WSMUnsubscribe(pool, *cell, 1);
    for (size_t i = 0; i < sizeof kCellValTab / sizeof kCellValTab[0]; ++i)
        smChangeElementInChunkData(buf, WSM_CHUNK_CELL, kCellValTab[i], values[i]);
    Wr16(buf, WSM_CELL_NAMED, 0);
    Wr16(buf, WSM_TEXT_INHERIT, kFlatInheritMask);
    uint16_t id = WSM_ID_NEW;
    int32_t err = Intern(pool, &pool->chunks[WSM_CHUNK_CELL], buf, WSM_ID_NEW, &id, false);
    if (err != WSM_OK)
        return err;
    *cell = id;
    WSMSubscribe(pool, id, 1);
    return WSM_OK;
}

ZGL_API int32_t WSMSCopy(uint16_t id, WSMStylePool *src, WSMStylePool *dst, uint16_t *out, int16_t count,
                         int32_t mode) {
    return Framed([&] { return WSMCopy(id, src, dst, out, count, mode); });
}

ZGL_API int32_t WSMSTerm(WSMStylePool *pool) {
    WSMStylePool *p = pool ? pool : State().style_pool;
    if (!p)
        return 0;
    // Ending the pool may end the services; a start of our own keeps them
    // (and the frame's library) until the frame is closed.
    if (RenderServiceInit() != WGL_SERVICES_OK)
        return 0;
    int32_t closing = 0;
    Framed(
        [&] {
            WSMTerm(p);
            return 0;
        },
        &closing);
    RenderServiceTerm();
    return closing;
}
