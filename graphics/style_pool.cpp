// Style pools: creation and end, slots and record blocks, ID allocation and
// release, use counting and marking, interning, the default styles.
//
// Records are byte images at fixed offsets (the element table addresses
// them by offset); 16-bit fields are read and written little-endian.
#include <cstring>

#include "graphics/style_private.h"
#include "graphics/zgl_state.h"
#include "zglo11/zglo11_fonts.h"
#include "zglo11/zglo11_services.h"

namespace zgl {

namespace {

struct ChunkInit {
    uint16_t index, record_size, base;
};
constexpr ChunkInit kPoolInitTable[WSM_CHUNK_COUNT] = {
    {0, WSM_TEXT_SIZE, 0x0000},  {1, WSM_EDGE_SIZE, 0x1000}, {2, WSM_FILL_SIZE, 0x2000},  {3, WSM_FONT_SIZE, 0x3000},
    {4, WSM_FRAME_SIZE, 0x4000}, {5, WSM_CELL_SIZE, 0x5000}, {6, WSM_NAMED_SIZE, 0x6000},
};
constexpr uint32_t kWk3SlotsSize = 336;
constexpr char kDefaultFace[] = "Helvetica";

} // namespace

void *StyleAlloc(uint32_t size) {
    ZglState &st = State();
    void *block = st.sam.BlkAlloc ? st.sam.BlkAlloc(st.style_heap, size, 0) : nullptr;
    if (!block)
        throw Failure{WSM_ERR_NO_MEMORY};
    return block;
}

void StyleFree(void *block) { BlkFree(block); }

uint16_t Rd16(const uint8_t *p, uint32_t at) { return static_cast<uint16_t>(p[at] | (p[at + 1] << 8)); }

void Wr16(uint8_t *p, uint32_t at, uint32_t v) {
    p[at] = static_cast<uint8_t>(v);
    p[at + 1] = static_cast<uint8_t>(v >> 8);
}

uint32_t Rd32(const uint8_t *p, uint32_t at) { return Rd16(p, at) | (static_cast<uint32_t>(Rd16(p, at + 2)) << 16); }

void Wr32(uint8_t *p, uint32_t at, uint32_t v) {
    Wr16(p, at, v & 0xFFFF);
    Wr16(p, at + 2, v >> 16);
}

uint16_t *NamedTable() { return State().named_transitions; }

void EnsureDefaults(WSMStylePool *pool) {
    if (!pool->defaults_ready)
        smInitDefault(pool);
}

namespace {

// Grows a chunk's slot array to `slots` entries (new slots zero).
void GrowSlots(StyleChunk *c, uint32_t slots) {
    if (slots <= c->capacity)
        return;
    void *grown = State().sam.BlkResize(c->slots, slots * static_cast<uint32_t>(sizeof(StyleSlot)), 0);
    if (!grown)
        throw Failure{WSM_ERR_NO_MEMORY};
    c->slots = static_cast<StyleSlot *>(grown);
    c->capacity = static_cast<uint16_t>(slots);
}

// A record from the chunk's current block; a new block when it is used up.
uint8_t *Carve(StyleChunk *c) {
    if (c->block_free == 0) {
        uint32_t size = static_cast<uint32_t>(sizeof(void *)) + c->step * c->record_size;
        auto *block = static_cast<uint8_t *>(StyleAlloc(size));
        std::memcpy(block, &c->blocks, sizeof(void *));
        c->blocks = block;
        c->block_cursor = block + sizeof(void *);
        c->block_free = c->step;
    }
    uint8_t *record = c->block_cursor;
    c->block_cursor += c->record_size;
    --c->block_free;
    return record;
}

void FreeChunk(StyleChunk *c) {
    void *block = c->blocks;
    while (block) {
        void *previous;
        std::memcpy(&previous, block, sizeof(void *));
        StyleFree(block);
        block = previous;
    }
    c->blocks = nullptr;
    StyleFree(c->slots);
    c->slots = nullptr;
}

// Releases the references a record holds (text and cell: font, cell: named
// style, named: cell) and clears them.
void ReleaseRefs(WSMStylePool *pool, uint16_t chunk, uint8_t *r) {
    if (chunk == WSM_CHUNK_TEXT || chunk == WSM_CHUNK_CELL) {
        if (r[WSM_TEXT_FONT] != kUnsetByte) {
            uint16_t font = static_cast<uint16_t>(0x3000 + r[WSM_TEXT_FONT]);
            r[WSM_TEXT_FONT] = kUnsetByte;
            smSubscribe(pool, font, -1);
        }
    }
    if (chunk == WSM_CHUNK_CELL) {
        uint16_t named = Rd16(r, WSM_CELL_NAMED);
        if (named) {
            Wr16(r, WSM_CELL_NAMED, 0);
            smSubscribe(pool, named, -1);
        }
    }
    if (chunk == WSM_CHUNK_NAMED) {
        uint16_t cell = Rd16(r, 0);
        if (cell) {
            Wr16(r, 0, 0);
            smSubscribe(pool, cell, -1);
        }
    }
}

// Makes a default style at its fixed ID from a record image.
void MakeDefault(WSMStylePool *pool, uint16_t id, const uint8_t *image) {
    StyleChunk *c = smPoolFromStyleID(pool, id);
    uint8_t *record = nullptr;
    smGetSpecificID(c, id, &record);
    std::memcpy(record, image, c->record_size);
    smStock(pool, id);
    smSetHash(pool, id);
}

void MakeNamedDefaults(WSMStylePool *pool) {
    uint8_t named[WSM_NAMED_SIZE];
    Wr16(named, 0, kUnsetCell);
    MakeDefault(pool, kNamedDefault, named);
    MakeDefault(pool, kNamedDefault2, named);
}

} // namespace

void SetDefaultRecords(WSMStylePool *pool) {
    for (StyleChunk &c : pool->chunks)
        if (c.capacity && c.slots[0].record)
            c.default_record = c.slots[0].record;
}

void CreateNamedDefaults(WSMStylePool *pool) { MakeNamedDefaults(pool); }

} // namespace zgl

using namespace zgl;

// ---- Pool life -------------------------------------------------------------

ZGL_API int32_t WSMInit(WSMStylePool **out) {
    int32_t started = RenderServiceInit();
    if (started != WGL_SERVICES_OK)
        return started;
    WSMStylePool *pool = nullptr;
    try {
        pool = static_cast<WSMStylePool *>(StyleAlloc(sizeof(WSMStylePool)));
        pool->tag = WSM_POOL_TAG;
        for (int i = 0; i < WSM_CHUNK_COUNT; ++i) {
            StyleChunk &c = pool->chunks[i];
            c.index = kPoolInitTable[i].index;
            c.record_size = kPoolInitTable[i].record_size;
            c.base = kPoolInitTable[i].base;
            c.limit = static_cast<uint16_t>(c.base + WSM_CHUNK_IDS);
            c.default_id = c.base;
            c.step = WSM_CHUNK_STEP;
            c.slots = static_cast<StyleSlot *>(StyleAlloc(WSM_CHUNK_STEP * sizeof(StyleSlot)));
            c.capacity = WSM_CHUNK_STEP;
        }
        pool->render = static_cast<WSMsStyleData *>(StyleAlloc(sizeof(WSMsStyleData)));
        for (uint16_t &cur : pool->render->current)
            cur = WSM_ID_NONE;
    } catch (const Failure &f) {
        if (pool) {
            for (StyleChunk &c : pool->chunks)
                StyleFree(c.slots);
            StyleFree(pool);
        }
        RenderServiceTerm();
        return f.code;
    }
    *out = pool;
    return WSM_OK;
}

ZGL_API int32_t WSMSInit(WSMStylePool **out) {
    WSMStylePool *pool = nullptr;
    int32_t result = WSMInit(&pool);
    if (out)
        *out = pool;
    State().style_pool = pool;
    return result;
}

ZGL_API void WSMTerm(WSMStylePool *pool) {
    if (!pool)
        return;
    WSMReset(pool);
    for (StyleChunk &c : pool->chunks)
        FreeChunk(&c);
    StyleFree(pool->render);
    StyleFree(pool->wk3_slots);
    // No framed call may read a pool that is gone.
    if (State().style_pool == pool)
        State().style_pool = nullptr;
    StyleFree(pool);
    RenderServiceTerm();
}

ZGL_API WSMStylePool *WSMSGetGlobalPool(void) { return State().style_pool; }
ZGL_API WSMStylePool *WSMSSGetGlobalPool(void) { return State().style_pool; }

ZGL_API WSMStylePool *WSMSetStylePoolAttribs(WSMStylePool **pool, uint32_t attributes) {
    WSMStylePool *p = *pool;
    p->attributes |= attributes;
    for (StyleChunk &c : p->chunks)
        c.attributes |= attributes;
    return p;
}

ZGL_API void WSMReset(WSMStylePool *pool) {
    if (pool->load_pool)
        WSMTerm(pool->load_pool);
    pool->load_pool = nullptr;
    pool->mark_mode = 0;
    pool->map_mode = 0;
}

ZGL_API WSMsStyleData *WSMGetStylePoolRSD(WSMStylePool *pool) { return pool ? pool->render : nullptr; }
ZGL_API const char *WSMName(void) { return "Style Manager"; }
ZGL_API void *WSMGetWK3FontSlots(WSMStylePool *pool) { return pool->wk3_slots; }

ZGL_API void *WSMAllocWK3FontSlots(WSMStylePool *pool) {
    if (!pool->wk3_slots)
        pool->wk3_slots = StyleAlloc(kWk3SlotsSize);
    return pool->wk3_slots;
}

ZGL_API void WSMiSAM(int32_t flag) {
    if (flag == 0)
        throw Failure{1};
}

ZGL_API int32_t WSMPackFile(void) { return 0; }
ZGL_API int32_t WSMUnpackFile(void) { return 0; }
ZGL_API int32_t WSMUnpackTerm(void) { return 0; }

// ---- Slots and IDs -------------------------------------------------------------

ZGL_API StyleChunk *smPoolFromStyleID(WSMStylePool *pool, uint16_t id) {
    uint32_t chunk = id >> 12;
    return chunk < WSM_CHUNK_COUNT ? &pool->chunks[chunk] : nullptr;
}

ZGL_API StyleSlot *smSlotOf(WSMStylePool *pool, uint16_t id) {
    StyleChunk *c = smPoolFromStyleID(pool, id);
    if (!c)
        return nullptr;
    uint32_t index = static_cast<uint32_t>(id - c->base);
    if (index >= c->capacity || !c->slots[index].record)
        return nullptr;
    return &c->slots[index];
}

ZGL_API uint8_t *smStyleIDToPtr(uint16_t id, StyleChunk *c) {
    if (!c || !c->capacity)
        return nullptr;
    uint32_t index = static_cast<uint32_t>(id - c->base);
    if (index >= c->capacity)
        index = 0;
    uint8_t *record = c->slots[index].record;
    return record ? record : c->slots[0].record;
}

ZGL_API int32_t smIsStyleID(uint16_t id, StyleChunk *c) {
    if (!c || id < c->base)
        return 0;
    uint32_t index = static_cast<uint32_t>(id - c->base);
    return index < c->capacity && c->slots[index].record ? 1 : 0;
}

ZGL_API int32_t smGetNewID(WSMStylePool *pool, StyleChunk *c, uint16_t *out, uint8_t **record) {
    const bool reclaim = (c->attributes & WSM_ATTR_RECLAIM) != 0;
    int32_t taken = -1;
    if (c->in_use < c->capacity) {
        for (uint32_t i = 0; i < c->capacity; ++i) {
            const StyleSlot &s = c->slots[i];
            if (!(s.flags & WSM_SLOT_STOCK) && (!s.record || (reclaim && s.uses == 0))) {
                taken = static_cast<int32_t>(i);
                break;
            }
        }
    }
    if (taken < 0) {
        // The count of IDs in use can disagree with the slots after loading
        // specific IDs: the array then grows as when it is full.
        if (c->in_use >= WSM_CHUNK_IDS || c->capacity >= WSM_CHUNK_IDS) {
            bool base_present = c->capacity && c->slots[0].record;
            *out = base_present ? c->base : static_cast<uint16_t>(WSM_ID_NEW);
            if (record)
                *record = base_present ? c->slots[0].record : nullptr;
            return WSM_ERR_FULL;
        }
        taken = c->capacity;
        uint32_t grown = c->capacity + c->step;
        GrowSlots(c, grown > WSM_CHUNK_IDS ? WSM_CHUNK_IDS : grown);
    }
    ++c->in_use;
    StyleSlot &s = c->slots[taken];
    uint16_t id = static_cast<uint16_t>(c->base + taken);
    if (s.record)
        ReleaseRefs(pool, c->index, s.record);
    else
        s.record = Carve(c);
    s.uses = 0;
    s.marks = 0;
    *out = id;
    if (record)
        *record = s.record;
    return WSM_OK;
}

ZGL_API int32_t smGetSpecificID(StyleChunk *c, uint16_t id, uint8_t **record) {
    if (id < c->base || id >= c->limit) {
        if (record)
            *record = nullptr;
        return WSM_ERR_LIMIT;
    }
    uint32_t index = static_cast<uint32_t>(id - c->base);
    if (index >= c->capacity) {
        uint32_t grown = index + c->step;
        GrowSlots(c, grown > WSM_CHUNK_IDS ? WSM_CHUNK_IDS : grown);
    }
    StyleSlot &s = c->slots[index];
    if (!s.record) {
        s.record = Carve(c);
        ++c->in_use;
    }
    if (record)
        *record = s.record;
    return WSM_OK;
}

ZGL_API void smSubscribe(WSMStylePool *pool, uint16_t id, int32_t count) {
    StyleSlot *s = smSlotOf(pool, id);
    if (!s)
        return;
    if (pool->mark_mode) {
        s->marks += count;
        return;
    }
    s->uses += count;
    StyleChunk *c = smPoolFromStyleID(pool, id);
    if (!(s->flags & WSM_SLOT_STOCK) && (c->attributes & WSM_ATTR_RECLAIM) && s->uses == 0) {
        smFreeID(pool, id);
        if (c->in_use)
            --c->in_use;
    }
}

ZGL_API void smFreeID(WSMStylePool *pool, uint16_t id) {
    if (!(pool->attributes & WSM_ATTR_RECLAIM) || id >= 0x7000)
        return;
    StyleSlot *s = smSlotOf(pool, id);
    if (s)
        ReleaseRefs(pool, static_cast<uint16_t>(id >> 12), s->record);
}

ZGL_API void smStock(WSMStylePool *pool, uint16_t id) {
    if (StyleSlot *s = smSlotOf(pool, id))
        s->flags |= WSM_SLOT_STOCK;
}

ZGL_API uint16_t smGetHash(const uint8_t *r, const StyleChunk *c) {
    uint32_t sum = 0;
    if (c->index == WSM_CHUNK_FONT) {
        for (uint32_t i = 0; i < WSM_FACE_LEN && r[WSM_FONT_NAME + i]; ++i)
            sum += r[WSM_FONT_NAME + i];
    } else {
        for (uint32_t i = 0; i < c->record_size; ++i)
            sum += r[i];
    }
    uint16_t hash = static_cast<uint16_t>(sum);
    return hash ? hash : 1;
}

ZGL_API void smSetHash(WSMStylePool *pool, uint16_t id) {
    if (StyleSlot *s = smSlotOf(pool, id))
        s->hash = smGetHash(s->record, smPoolFromStyleID(pool, id));
}

namespace {

bool SameRecord(const uint8_t *a, const uint8_t *b, const StyleChunk *c) {
    if (c->index == WSM_CHUNK_FONT)
        return std::strncmp(reinterpret_cast<const char *>(a + WSM_FONT_NAME),
                            reinterpret_cast<const char *>(b + WSM_FONT_NAME), WSM_FACE_LEN) == 0;
    return std::memcmp(a, b, c->record_size) == 0;
}

bool Candidate(const StyleChunk *c, uint32_t index, uint16_t hash) {
    const StyleSlot &s = c->slots[index];
    if (s.hash != hash || !s.record)
        return false;
    return !((c->attributes & WSM_ATTR_RECLAIM) && !(s.flags & WSM_SLOT_STOCK) && s.uses == 0);
}

} // namespace

ZGL_API int32_t smFindChunkDataInSmPool(const uint8_t *record, uint16_t *out, uint16_t hint, StyleChunk *c,
                                        uint16_t hash) {
    auto try_index = [&](uint32_t index) {
        uint16_t id = static_cast<uint16_t>(c->base + index);
        if (Candidate(c, index, hash) && SameRecord(c->slots[index].record, record, c) && id != *out) {
            *out = id;
            return true;
        }
        return false;
    };
    if (hint != WSM_ID_NEW && hint >= c->base && static_cast<uint32_t>(hint - c->base) < c->capacity &&
        try_index(static_cast<uint32_t>(hint - c->base)))
        return 1;
    for (uint32_t i = 0; i < c->capacity; ++i)
        if (try_index(i))
            return 1;
    return 0;
}

ZGL_API void smSetOldChartStockStyleID(WSMStylePool *pool, uint16_t id) {
    if (IsDefaultID(id))
        smStock(pool, id);
}

bool zgl::IsDefaultID(uint16_t id) {
    static constexpr uint16_t kDefaults[] = {0x1000, 0x1001, 0x1002, 0x1003, 0x2000, 0x2001, 0x2002,
                                             0x2003, 0x3000, 0x4000, 0x5000, 0x5001, 0x6000, 0x6001};
    for (uint16_t d : kDefaults)
        if (d == id)
            return true;
    return false;
}

// ---- The default styles --------------------------------------------------------

ZGL_API void smInitXDefault(WSMStylePool *pool) {
    uint8_t font[WSM_FONT_SIZE] = {};
    std::memcpy(font + WSM_FONT_NAME, kDefaultFace, sizeof kDefaultFace);
    int32_t flags = 0;
    int32_t fid = WFMGetFontID(kDefaultFace, &flags);
    int32_t platform = 0;
    WSMGetFontPlaformData(kDefaultFace, &platform);
    Wr16(font, WSM_FONT_PLATFORM, static_cast<uint32_t>(platform));
    Wr32(font, WSM_FONT_ID, static_cast<uint32_t>(fid));
    Wr32(font, WSM_FONT_FLAGS, static_cast<uint32_t>(flags));
    MakeDefault(pool, 0x3000, font);
}

ZGL_API void smInitDefault(WSMStylePool *pool) {
    pool->defaults_ready = 1;
    smInitXDefault(pool);

    uint8_t text[WSM_TEXT_SIZE] = {};
    text[0] = 255;
    text[WSM_TEXT_FONT] = 0;
    Wr16(text, WSM_TEXT_SIZE_AT, kDefaultTextSize);
    Wr16(text, WSM_TEXT_COLOR, kBlack);
    text[WSM_TEXT_PACK1] = 0x14;
    text[WSM_TEXT_PACK2] = 1;
    Wr16(text, WSM_TEXT_ANGLE, kDefaultAngle);
    MakeDefault(pool, 0x0000, text);

    static constexpr uint16_t kEdgeFg[] = {kBlack, 0, 159, 95};
    for (uint16_t i = 0; i < 4; ++i) {
        uint8_t edge[WSM_EDGE_SIZE] = {};
        Wr16(edge, 0, kEdgeFg[i]);
        MakeDefault(pool, static_cast<uint16_t>(0x1000 + i), edge);
    }
    static constexpr uint16_t kFillBg[] = {0, kBlack, 159, 95};
    for (uint16_t i = 0; i < 4; ++i) {
        uint8_t fill[WSM_FILL_SIZE] = {};
        Wr16(fill, 0, kBlack);
        Wr16(fill, 2, kFillBg[i]);
        Wr16(fill, 4, kSolidBackground);
        MakeDefault(pool, static_cast<uint16_t>(0x2000 + i), fill);
    }
    uint8_t frame[WSM_FRAME_SIZE] = {};
    SMGetSubChunk(pool, 0x1000, frame);
    SMGetSubChunk(pool, 0x2000, frame + WSM_FRAME_FILL);
    SMGetSubChunk(pool, 0x2000, frame + WSM_FRAME_SHADOW);
    frame[WSM_FRAME_FLAGS] = 2;
    MakeDefault(pool, 0x4000, frame);

    uint8_t cell[WSM_CELL_SIZE] = {};
    SMGetSubChunk(pool, 0x0000, cell);
    SMGetSubChunk(pool, 0x2000, cell + WSM_CELL_FILL);
    MakeDefault(pool, 0x5000, cell);

    uint8_t unset[WSM_CELL_SIZE] = {};
    unset[0] = 255;
    unset[WSM_TEXT_FONT] = kUnsetByte;
    Wr16(unset, WSM_TEXT_SIZE_AT, kUnsetWord);
    Wr16(unset, WSM_TEXT_COLOR, kUnsetWord);
    Wr16(unset, WSM_TEXT_BG, kUnsetWord);
    Wr16(unset, WSM_TEXT_FACE, kFaceUnset);
    Wr16(unset, WSM_TEXT_INHERIT, kUnsetWord);
    unset[WSM_TEXT_PACK2] = 192;
    Wr16(unset, WSM_TEXT_ANGLE, kUnsetAngle);
    Wr16(unset, WSM_CELL_FILL, kUnsetWord);
    Wr16(unset, WSM_CELL_FILL + 2, kUnsetWord);
    Wr16(unset, WSM_CELL_FILL + 4, kUnsetByte);
    MakeDefault(pool, kUnsetCell, unset);

    MakeNamedDefaults(pool);
    SetDefaultRecords(pool);
}

// ---- Use counting ------------------------------------------------------------

ZGL_API int32_t WSMSubscribe(WSMStylePool *pool, uint16_t id, int16_t count) {
    EnsureDefaults(pool);
    smSubscribe(pool, id, count);
    return 0;
}

ZGL_API int32_t WSMUnsubscribe(WSMStylePool *pool, uint16_t id, int16_t count) {
    EnsureDefaults(pool);
    smSubscribe(pool, id, -static_cast<int32_t>(count));
    return 0;
}

ZGL_API int32_t WSMSSubscribe(WSMStylePool *pool, uint16_t id, int16_t count) {
    WSMStylePool *p = pool ? pool : State().style_pool;
    return p ? WSMSubscribe(p, id, count) : 0;
}

ZGL_API int32_t WSMSUnsubscribe(WSMStylePool *pool, uint16_t id, int16_t count) {
    WSMStylePool *p = pool ? pool : State().style_pool;
    return p ? WSMUnsubscribe(p, id, count) : 0;
}

ZGL_API int32_t *WSMUsing(WSMStylePool *pool, uint16_t id) {
    StyleSlot *s = smSlotOf(pool, id);
    if (!s)
        return nullptr;
    int32_t *counter = pool->mark_mode ? &s->marks : &s->uses;
    if (*counter <= 0)
        *counter = 1;
    return counter;
}

ZGL_API int32_t WSMSUsing(uint16_t id) {
    if (WSMStylePool *pool = State().style_pool)
        WSMUsing(pool, id);
    return 0;
}

ZGL_API void WSMClear(WSMStylePool *pool) {
    for (StyleChunk &c : pool->chunks)
        for (uint32_t i = 0; i < c.capacity; ++i)
            c.slots[i].uses = 0;
}

ZGL_API int32_t WSMSClear(WSMStylePool *pool) {
    if (pool)
        State().style_pool = pool;
    if (State().style_pool)
        WSMClear(State().style_pool);
    return 0;
}

ZGL_API void WSMFinishResubscribe(WSMStylePool *pool) {
    for (StyleChunk &c : pool->chunks) {
        WSMUsing(pool, c.base);
        WSMUsing(pool, c.default_id);
        if (c.index != WSM_CHUNK_TEXT && c.index != WSM_CHUNK_CELL)
            continue;
        for (uint32_t i = 0; i < c.capacity; ++i) {
            const StyleSlot &s = c.slots[i];
            if (s.record && s.uses != 0 && s.record[WSM_TEXT_FONT] != kUnsetByte)
                WSMUsing(pool, static_cast<uint16_t>(0x3000 + s.record[WSM_TEXT_FONT]));
        }
    }
}

ZGL_API int32_t WSMSFinishResubscribe(void) {
    if (WSMStylePool *pool = State().style_pool)
        WSMFinishResubscribe(pool);
    return 0;
}

ZGL_API void WSMInitMark(WSMStylePool *pool) {
    for (StyleChunk &c : pool->chunks)
        for (uint32_t i = 0; i < c.capacity; ++i)
            c.slots[i].marks = 0;
    pool->mark_mode = 1;
    for (uint16_t named : {kNamedDefault, kNamedDefault2})
        if (uint8_t *r = GetNamedChunkPtr(pool, named); r && smSlotOf(pool, named))
            WSMMark(pool, Rd16(smSlotOf(pool, named)->record, 0), 1);
}

namespace {

// References nest at most named -> cell -> named -> cell -> font; a stored
// pool can make them circular, so the walk stops below this depth.
constexpr int kMarkDepth = 8;

void Mark(WSMStylePool *pool, uint16_t id, int16_t count, int depth) {
    StyleSlot *s = smSlotOf(pool, id);
    if (!s)
        return;
    smSubscribe(pool, id, count);
    if (id > 0x6FFF || depth >= kMarkDepth)
        return;
    const uint8_t *r = s->record;
    uint16_t chunk = static_cast<uint16_t>(id >> 12);
    if ((chunk == WSM_CHUNK_TEXT || chunk == WSM_CHUNK_CELL) && r[WSM_TEXT_FONT] != kUnsetByte)
        Mark(pool, static_cast<uint16_t>(kFontBase + r[WSM_TEXT_FONT]), count, depth + 1);
    if (chunk == WSM_CHUNK_CELL && Rd16(r, WSM_CELL_NAMED))
        Mark(pool, Rd16(r, WSM_CELL_NAMED), count, depth + 1);
    if (chunk == WSM_CHUNK_NAMED && Rd16(r, 0))
        Mark(pool, Rd16(r, 0), count, depth + 1);
}

} // namespace

ZGL_API void WSMMark(WSMStylePool *pool, uint16_t id, int16_t count) { Mark(pool, id, count, 0); }

// ---- Record access ---------------------------------------------------------------

ZGL_API void SMGetSubChunk(WSMStylePool *pool, uint16_t id, void *dst) {
    StyleChunk *c = smPoolFromStyleID(pool, id);
    const uint8_t *r = c ? smStyleIDToPtr(id, c) : nullptr;
    if (r)
        std::memcpy(dst, r, c->record_size);
    else if (c)
        std::memset(dst, 0, c->record_size);
}

ZGL_API void smInitSubChunk(StyleChunk *c, void *dst) {
    const uint8_t *r = smStyleIDToPtr(c->base, c);
    if (r)
        std::memcpy(dst, r, c->record_size);
    else
        std::memset(dst, 0, c->record_size);
}

ZGL_API uint8_t *GetNamedChunkPtr(WSMStylePool *pool, uint16_t named) {
    StyleChunk *nc = smPoolFromStyleID(pool, named);
    if (!nc || nc->index != WSM_CHUNK_NAMED)
        return nullptr;
    const uint8_t *r = smStyleIDToPtr(named, nc);
    if (!r)
        return nullptr;
    uint16_t cell = Rd16(r, 0);
    StyleChunk *cc = smPoolFromStyleID(pool, cell);
    return cc && cc->index == WSM_CHUNK_CELL ? smStyleIDToPtr(cell, cc) : nullptr;
}
