// Style elements: the element table, inheritance of unset values, setting
// (copy on write, interned) and querying one or several elements, trait
// numbers.
#include <cstring>

#include "graphics/style_private.h"
#include "zglo11/zglo11_fonts.h"

using namespace zgl;

namespace {

enum Kind : uint8_t {
    kByte = 0,
    kLong = 1,
    kWord = 2,
    kByteRaw = 3,
    kFlags = 4,
    kFaceBit = 5,
    kBitField = 6,
    kWordInherit = 7,
    kPlain = 8,
    kSize = 9,
    kFaceName = 10,
    kFace = 11,
    kRecord = 12,
    kFontFlags = 13,
    kWordRaw = 14,
    kNone = 255,
};

struct ElementDef {
    uint8_t chunk, kind, offset, shift;
    uint16_t mask, unset;
};

constexpr uint8_t T = WSM_CHUNK_TEXT, E = WSM_CHUNK_EDGE, F = WSM_CHUNK_FILL, O = WSM_CHUNK_FONT, R = WSM_CHUNK_FRAME,
                  C = WSM_CHUNK_CELL, N = WSM_CHUNK_NAMED;

constexpr ElementDef kSMTab[WSM_ELEMENTS] = {
    {T, kByte, 1, 0, 0, 0x00FF},         // 0 font slot
    {T, kSize, 2, 0, 0, 0xFFFF},         // 1 size
    {T, kFace, 8, 0, 0x7FFF, 0x8000},    // 2 face word
    {T, kPlain, 0, 0, 0, 0},             // 3 plain
    {T, kFaceBit, 8, 0, 0x0001, 0},      // 4 bold
    {T, kFaceBit, 8, 0, 0x0002, 0},      // 5 italic
    {T, kFaceBit, 8, 0, 0x0004, 0x0700}, // 6 underline
    {T, kFaceBit, 8, 0, 0x0008, 0},      // 7
    {T, kFaceBit, 8, 0, 0x0010, 0},      // 8
    {T, kFaceBit, 8, 0, 0x0020, 0},      // 9
    {T, kFaceBit, 8, 0, 0x0040, 0},      // 10 strikeout
    {T, kFaceBit, 8, 0, 0x0040, 0},      // 11
    {T, kBitField, 12, 0, 0x000F, 0},    // 12 alignment
    {T, kBitField, 13, 0, 0x003F, 0},    // 13 code D
    {T, kWordInherit, 4, 0, 0, 0xFFFF},  // 14 colour
    {T, kWordInherit, 6, 0, 0, 0xFFFF},  // 15 background colour
    {E, kByte, 5, 0, 0, 0x00FF},         // 16 width
    {E, kByte, 4, 0, 0, 0x00FF},         // 17 byte A
    {E, kWordInherit, 0, 0, 0, 0xFFFF},  // 18 foreground
    {E, kWordInherit, 2, 0, 0, 0xFFFF},  // 19 background
    {E, kByte, 6, 0, 0, 0x00FF},         // 20 dashed style
    {F, kWordInherit, 4, 0, 0, 0x00FF},  // 21 fill pattern
    {F, kWordInherit, 0, 0, 0, 0xFFFF},  // 22
    {F, kWordInherit, 2, 0, 0, 0xFFFF},  // 23
    {F, kWordInherit, 4, 0, 0, 0x00FF},  // 24 shadow pattern
    {F, kWordInherit, 0, 0, 0, 0xFFFF},  // 25
    {F, kWordInherit, 2, 0, 0, 0xFFFF},  // 26
    {F, kByte, 25, 0, 0, 0},             // 27 shadow offset X
    {F, kByte, 26, 0, 0, 0},             // 28 shadow offset Y
    {N, kByte, 0, 0, 0, 0},              // 29
    {N, kByte, 0, 0, 0, 0},              // 30
    {N, kByte, 0, 0, 0, 0},              // 31
    {O, kWordInherit, 0, 0, 0, 0xFFFF},  // 32 platform
    {O, kByte, 0, 0, 0, 0},              // 33
    {O, kWordInherit, 2, 0, 0, 0xFFFF},  // 34 platform 2
    {O, kFaceName, 14, 0, 0, 0},         // 35 face name
    {R, kRecord, 0, 0, 0, 0},            // 36
    {E, kRecord, 0, 0, 0, 0},            // 37
    {F, kRecord, 0, 0, 0, 0},            // 38
    {F, kRecord, 0, 0, 0, 0},            // 39
    {R, kByteRaw, 24, 0, 0, 0},          // 40 frame flags
    {R, kFlags, 24, 0, 0x01, 0},         // 41
    {R, kFlags, 24, 0, 0x02, 0},         // 42
    {R, kFlags, 24, 0, 0x04, 0},         // 43
    {R, kFlags, 24, 0, 0x08, 0},         // 44
    {R, kFlags, 24, 0, 0x10, 0},         // 45
    {R, kFlags, 24, 0, 0x20, 0},         // 46 shadow
    {R, kFlags, 24, 0, 0x40, 0},         // 47
    {C, kRecord, 0, 0, 0, 0},            // 48
    {T, kRecord, 0, 0, 0, 0},            // 49
    {E, kRecord, 0, 0, 0, 0},            // 50
    {F, kRecord, 0, 0, 0, 0},            // 51
    {N, kRecord, 0, 0, 0, 0},            // 52
    {C, kByte, 0, 0, 0, 0},              // 53
    {C, kRecord, 0, 0, 0, 0},            // 54
    {C, kRecord, 0, 0, 0, 0},            // 55
    {C, kRecord, 0, 0, 0, 0},            // 56
    {C, kRecord, 0, 0, 0, 0},            // 57
    {C, kRecord, 0, 0, 0, 0},            // 58
    {C, kRecord, 0, 0, 0, 0},            // 59
    {C, kRecord, 0, 0, 0, 0},            // 60
    {C, kRecord, 0, 0, 0, 0},            // 61
    {T, kWordInherit, 14, 0, 0, 3600},   // 62 angle
    {T, kFaceBit, 8, 0, 0x0080, 0},      // 63
    {T, kFaceBit, 8, 0, 0x0100, 0x0604}, // 64
    {T, kFaceBit, 8, 0, 0x0200, 0x0504}, // 65
    {T, kFaceBit, 8, 0, 0x0400, 0x0304}, // 66
    {T, kFaceBit, 8, 0, 0x0800, 0},      // 67
    {T, kFaceBit, 8, 0, 0x1000, 0},      // 68
    {T, kFaceBit, 8, 0, 0x2000, 0},      // 69
    {T, kFaceBit, 8, 0, 0x4000, 0},      // 70
    {O, kFontFlags, 10, 0, 0, 0},        // 71 font flags
    {T, kBitField, 13, 6, 0x00C0, 3},    // 72 code E
    {C, kWord, 22, 0, 0, 0},             // 73 named style
    {T, kBitField, 12, 4, 0x0070, 0},    // 74 orientation
    {T, kRecord, 0, 0, 0, 0},            // 75
    {T, kWordRaw, 2, 0, 0, 0xFFFF},      // 76 size in 1/32
    {T, kBitField, 12, 7, 0x0080, 0},    // 77 flag C
};

constexpr uint16_t kPlainKeep = 0xF800;
constexpr uint16_t kFaceLowBits = 0x07FF;

bool InTable(int16_t element) { return element >= 0 && element < WSM_ELEMENTS; }

// Elements that always address the bundle record itself.
bool NeverMoved(int16_t e) { return e == 27 || e == 28 || (e >= 37 && e <= 47) || (e >= 49 && e <= 61) || e == 73; }

// Where an element's fields start inside a style of `chunk`.
uint32_t SubOffset(uint16_t chunk, int16_t e) {
    if (NeverMoved(e) || kSMTab[e].chunk != WSM_CHUNK_FILL)
        return 0;
    if (chunk == WSM_CHUNK_CELL)
        return WSM_CELL_FILL;
    if (chunk == WSM_CHUNK_FRAME)
        return e >= SE_SHADOW_PATTERN && e <= SE_SHADOW_BG_COLOR ? WSM_FRAME_SHADOW : WSM_FRAME_FILL;
    return 0;
}

uint32_t RecordSize(uint16_t chunk) {
    static constexpr uint32_t kSizes[WSM_CHUNK_COUNT] = {WSM_TEXT_SIZE,  WSM_EDGE_SIZE, WSM_FILL_SIZE, WSM_FONT_SIZE,
                                                         WSM_FRAME_SIZE, WSM_CELL_SIZE, WSM_NAMED_SIZE};
    return chunk < WSM_CHUNK_COUNT ? kSizes[chunk] : 0;
}

// The width in bytes an element's kind touches at its offset.
uint32_t Width(uint8_t kind) {
    switch (kind) {
    case kLong:
    case kFontFlags:
        return 4;
    case kWord:
    case kBitField:
    case kWordInherit:
    case kSize:
    case kWordRaw:
        return 2;
    case kFaceBit:
    case kFace:
    case kPlain:
        return 4; // face word and inherit mask
    case kFaceName:
        return WSM_FACE_LEN;
    case kRecord:
        return 0;
    default:
        return 1;
    }
}

// The byte offset of an element in a style of `chunk`, or -1 when it would
// reach past the record.
int32_t Locate(uint16_t chunk, int16_t e) {
    const ElementDef &d = kSMTab[e];
    uint32_t at = SubOffset(chunk, e) + (d.kind == kPlain ? WSM_TEXT_FACE : d.offset);
    if (at + Width(d.kind) > RecordSize(chunk))
        return -1;
    return static_cast<int32_t>(at);
}

uint16_t FaceOf(const uint8_t *r, uint32_t base) { return r ? Rd16(r, base + WSM_TEXT_FACE) : 0; }
uint16_t MaskOf(const uint8_t *r, uint32_t base) { return r ? Rd16(r, base + WSM_TEXT_INHERIT) : 0; }

uint16_t EffectiveFace(const uint8_t *own, const uint8_t *first, const uint8_t *second, uint32_t base) {
    return static_cast<uint16_t>(
        FaceOf(own, base) | (MaskOf(own, base) & (FaceOf(first, base) | (FaceOf(second, base) & MaskOf(first, base)))));
}

// The raw value of an element in one record (no inheritance).
uint32_t RawValue(const uint8_t *r, const ElementDef &d, uint32_t at) {
    switch (d.kind) {
    case kByte:
    case kByteRaw:
        return r[at];
    case kWord:
    case kWordInherit:
    case kWordRaw:
    case kSize:
        return Rd16(r, at);
    case kLong:
        return Rd32(r, at);
    case kFlags:
        return r[at] & d.mask;
    case kBitField:
        return static_cast<uint32_t>((Rd16(r, at) & d.mask) >> d.shift);
    default:
        return 0;
    }
}

bool Inherits(uint8_t kind) {
    return kind == kByte || kind == kBitField || kind == kWordInherit || kind == kSize || kind == kWordRaw;
}

uint32_t UnsetOf(const ElementDef &d) { return d.kind == kByte ? (d.unset & 0xFF) : d.unset; }

// The parents of a style for a query: the named style's cell (cell styles
// with one) and then the chunk's default record.
void QueryParents(WSMStylePool *pool, uint16_t id, const uint8_t *own, const uint8_t **first, const uint8_t **second) {
    StyleChunk *c = smPoolFromStyleID(pool, id);
    *first = c->default_record;
    *second = nullptr;
    if (c->index == WSM_CHUNK_CELL && own) {
        uint16_t named = Rd16(own, WSM_CELL_NAMED);
        if (named)
            if (const uint8_t *nc = GetNamedChunkPtr(pool, named)) {
                *first = nc;
                *second = c->default_record;
            }
    }
}

uintptr_t QueryIn(WSMStylePool *pool, uint16_t id, int16_t e, bool inherit);

uintptr_t QueryFontElement(WSMStylePool *pool, uint16_t id, int16_t e) {
    uint32_t slot = static_cast<uint32_t>(QueryIn(pool, id, SE_TEXT_FONT, true)) & 0xFF;
    return QueryIn(pool, static_cast<uint16_t>(kFontBase + slot), e, false);
}

uintptr_t QueryIn(WSMStylePool *pool, uint16_t id, int16_t e, bool inherit) {
    StyleChunk *c = smPoolFromStyleID(pool, id);
    uint8_t *own = c ? smStyleIDToPtr(id, c) : nullptr;
    if (!own)
        return 0;
    if (smIsFontElement(e) && c->index != WSM_CHUNK_FONT)
        return QueryFontElement(pool, id, e);
    const ElementDef &d = kSMTab[e];
    int32_t at = Locate(c->index, e);
    if (at < 0 && d.kind != kRecord)
        return 0;
    const uint8_t *first = nullptr, *second = nullptr;
    if (inherit)
        QueryParents(pool, id, own, &first, &second);
    const uint32_t base = SubOffset(c->index, e);
    switch (d.kind) {
    case kRecord:
        return reinterpret_cast<uintptr_t>(own + SubOffset(c->index, e));
    case kFaceBit:
        return (EffectiveFace(own, first, second, base) & d.mask) ? 1 : 0;
    case kPlain:
        return (EffectiveFace(own, first, second, base) & kFaceLowBits) ? 0 : 1;
    case kFace:
        return EffectiveFace(own, first, second, base) & d.mask;
    case kFaceName:
        return reinterpret_cast<uintptr_t>(WFMGetFontPtr(static_cast<int32_t>(Rd32(own, WSM_FONT_ID))));
    case kFontFlags: {
        const WFMFontEntry *f = WFMGetFontPtr(static_cast<int32_t>(Rd32(own, WSM_FONT_ID)));
        return f ? static_cast<uint32_t>(f->flags) : 0;
    }
    default:
        break;
    }
    uint32_t v = RawValue(own, d, static_cast<uint32_t>(at));
    if (Inherits(d.kind) && inherit) {
        const uint32_t unset = UnsetOf(d);
        for (const uint8_t *parent : {first, second}) {
            if (v != unset || !parent)
                break;
            v = RawValue(parent, d, static_cast<uint32_t>(at));
        }
    }
    if (d.kind == kSize)
        return v >> 5;
    return v;
}

// Copies a face name of at most 31 characters into the 32 name bytes.
void CopyFaceName(uint8_t *r, uint32_t at, const char *name) {
    std::memset(r + at, 0, WSM_FACE_LEN);
    if (name)
        for (uint32_t i = 0; i + 1 < WSM_FACE_LEN && name[i]; ++i)
            r[at + i] = static_cast<uint8_t>(name[i]);
}

} // namespace

void zgl::smChangeElementInChunkData(uint8_t *r, uint16_t chunk, int16_t e, uintptr_t value, uint16_t current_face) {
    if (!InTable(e))
        return;
    const ElementDef &d = kSMTab[e];
    int32_t located = Locate(chunk, e);
    if (located < 0)
        return;
    const uint32_t at = static_cast<uint32_t>(located);
    const uint32_t v = static_cast<uint32_t>(value);
    switch (d.kind) {
    case kByte:
    case kByteRaw:
        r[at] = static_cast<uint8_t>(v);
        break;
    case kLong:
        Wr32(r, at, v);
        break;
    case kWord:
    case kWordInherit:
    case kWordRaw:
        Wr16(r, at, v & 0xFFFF);
        break;
    case kFlags:
        if (v == WSM_TOGGLE)
            r[at] = static_cast<uint8_t>((r[at] & d.mask) ? (r[at] & ~d.mask) : (r[at] | d.mask));
        else if (v)
            r[at] = static_cast<uint8_t>(r[at] | d.mask);
        else
            r[at] = static_cast<uint8_t>(r[at] & ~d.mask);
        break;
    case kFaceBit: {
        uint16_t face = Rd16(r, at);
        uint16_t mask = Rd16(r, at + 2);
        bool set = v == WSM_TOGGLE ? !(current_face & d.mask) : v != 0;
        mask = static_cast<uint16_t>(mask & ~d.mask);
        if (set) {
            face = static_cast<uint16_t>((face | d.mask) & ~d.unset);
            mask = static_cast<uint16_t>(mask & ~d.unset);
        } else {
            face = static_cast<uint16_t>(face & ~d.mask);
        }
        Wr16(r, at, face);
        Wr16(r, at + 2, mask);
        break;
    }
    case kBitField: {
        uint16_t word = Rd16(r, at);
        word = static_cast<uint16_t>((word & ~d.mask) | ((v << d.shift) & d.mask));
        Wr16(r, at, word);
        break;
    }
    case kPlain:
        Wr16(r, at, 0);
        Wr16(r, at + 2, Rd16(r, at + 2) & kPlainKeep);
        break;
    case kSize:
        Wr16(r, at, (v * 32) & 0xFFFF);
        break;
    case kFace: {
        uint16_t mask = Rd16(r, at + 2);
        mask = static_cast<uint16_t>(mask & ~(v ^ current_face));
        Wr16(r, at + 2, mask);
        Wr16(r, at, v & 0xFFFF);
        break;
    }
    case kFaceName: {
        const char *name = reinterpret_cast<const char *>(value);
        CopyFaceName(r, at, name);
        char face[WSM_FACE_LEN];
        std::memcpy(face, r + at, WSM_FACE_LEN);
        int32_t flags = 0;
        int32_t fid = WFMGetFontID(face, &flags);
        Wr32(r, WSM_FONT_ID, static_cast<uint32_t>(fid));
        Wr32(r, WSM_FONT_FLAGS, static_cast<uint32_t>(flags));
        const WFMFontEntry *f = WFMGetFontPtr(fid);
        uint16_t family = f ? f->family : 0;
        r[WSM_FONT_PLATFORM] = static_cast<uint8_t>(family & 0xFF);
        r[WSM_FONT_PLATFORM2] = static_cast<uint8_t>(family >> 8);
        break;
    }
    default: // records and font flags: no effect
        break;
    }
}

ZGL_API int32_t smIsFontElement(int16_t e) {
    return e == SE_FONT_PLATFORM || e == SE_FONT_PLATFORM_2 || e == SE_FONT_NAME || e == SE_FONT_FLAGS ? 1 : 0;
}

ZGL_API StyleChunk *smPoolFromElementType(WSMStylePool *pool, int16_t e) {
    return InTable(e) ? &pool->chunks[kSMTab[e].chunk] : nullptr;
}

ZGL_API int32_t WSMElemQuery(WSMStylePool *pool, uint16_t id, int16_t e, uintptr_t *out) {
    *out = 0;
    StyleChunk *c = smPoolFromStyleID(pool, id);
    if (!c || (!InTable(e) && e != SE_FIRST_WORD))
        return WSM_ERR_ELEMENT;
    EnsureDefaults(pool);
    if (e == SE_FIRST_WORD) {
        const uint8_t *r = smStyleIDToPtr(id, c);
        *out = r ? Rd16(r, 0) : 0;
        return WSM_OK;
    }
    *out = QueryIn(pool, id, e, true);
    return WSM_OK;
}

ZGL_API int32_t WSMSElemQuery(WSMStylePool *pool, uint16_t id, int16_t e, uintptr_t *out) {
    WSMStylePool *p = pool ? pool : State().style_pool;
    int32_t closing = 0;
    if (!p) {
        *out = 0;
        return WSM_ERR_ELEMENT;
    }
    Framed([&] { return WSMElemQuery(p, id, e, out); }, &closing);
    return closing;
}

namespace {

// One step of a set on the working record: redirects a font element to the
// style's font style. Returns the element and value to apply to the record.
struct SetStep {
    int16_t element;
    uintptr_t value;
    bool font_counted;
};

SetStep RedirectFont(WSMStylePool *pool, StyleChunk *c, const uint8_t *work, bool in_place, int16_t e,
                     uintptr_t value) {
    if (!smIsFontElement(e) || c->index == WSM_CHUNK_FONT)
        return {e, value, false};
    uint8_t slot = work[WSM_TEXT_FONT];
    if (slot == kUnsetByte && c->default_record)
        slot = c->default_record[WSM_TEXT_FONT];
    uint16_t font = static_cast<uint16_t>(kFontBase + slot);
    if (!in_place)
        WSMSubscribe(pool, font, 1);
    WSMElemSet(pool, &font, e, value, 1);
    return {SE_TEXT_FONT, static_cast<uintptr_t>(font - kFontBase), true};
}

uint16_t CurrentFace(WSMStylePool *pool, uint16_t id, const uint8_t *work, StyleChunk *c) {
    const uint8_t *first = nullptr, *second = nullptr;
    QueryParents(pool, id, work, &first, &second);
    (void)c;
    return static_cast<uint16_t>(EffectiveFace(work, first, second, 0) & kSMTab[SE_TEXT_FACE].mask);
}

// Subscribes what a newly made record refers to.
void SubscribeRefs(WSMStylePool *pool, uint16_t chunk, const uint8_t *r, bool font_counted) {
    if ((chunk == WSM_CHUNK_TEXT || chunk == WSM_CHUNK_CELL) && r[WSM_TEXT_FONT] != kUnsetByte && !font_counted)
        WSMSubscribe(pool, static_cast<uint16_t>(kFontBase + r[WSM_TEXT_FONT]), 1);
    if (chunk == WSM_CHUNK_CELL && Rd16(r, WSM_CELL_NAMED))
        WSMSubscribe(pool, Rd16(r, WSM_CELL_NAMED), 1);
    if (chunk == WSM_CHUNK_NAMED && Rd16(r, 0))
        WSMSubscribe(pool, Rd16(r, 0), 1);
}

// Steps 5 to 8 of a set: intern the working record and move the uses.
int32_t Finish(WSMStylePool *pool, uint16_t *id, StyleChunk *c, uint8_t *work, bool in_place, bool font_counted,
               uint32_t count) {
    const uint16_t old = *id;
    uint16_t hash = smGetHash(work, c);
    uint16_t out = in_place ? old : static_cast<uint16_t>(WSM_ID_NEW);
    bool found = smFindChunkDataInSmPool(work, &out, old, c, hash) != 0;
    if (!found && !in_place) {
        uint8_t *record = nullptr;
        int32_t err = smGetNewID(pool, c, &out, &record);
        if (err != WSM_OK)
            return err;
        std::memcpy(record, work, c->record_size);
        SubscribeRefs(pool, c->index, record, font_counted);
        smSlotOf(pool, out)->hash = hash;
    } else if (!found) {
        smSlotOf(pool, old)->hash = hash;
    }
    if (!in_place || found) {
        WSMSubscribe(pool, out, static_cast<int16_t>(count));
        WSMUnsubscribe(pool, old, static_cast<int16_t>(count));
    }
    *id = out;
    return WSM_OK;
}

bool WorkInPlace(WSMStylePool *pool, uint16_t id, uint32_t count) {
    StyleSlot *s = smSlotOf(pool, id);
    return s && (pool->attributes & WSM_ATTR_RECLAIM) && !pool->mark_mode && static_cast<int64_t>(count) >= s->uses &&
           !(s->flags & WSM_SLOT_STOCK);
}

} // namespace

ZGL_API int32_t WSMElemSet(WSMStylePool *pool, uint16_t *id, int16_t e, uintptr_t value, uint32_t count) {
    StyleChunk *c = smPoolFromStyleID(pool, *id);
    if (!c || !InTable(e))
        return WSM_ERR_ELEMENT;
    EnsureDefaults(pool);
    const bool in_place = WorkInPlace(pool, *id, count);
    uint8_t copy[WSM_MAX_RECORD] = {};
    uint8_t *work = in_place ? smSlotOf(pool, *id)->record : copy;
    if (!in_place)
        SMGetSubChunk(pool, *id, copy);
    SetStep step = RedirectFont(pool, c, work, in_place, e, value);
    uint16_t face =
        step.element == SE_TEXT_FACE || kSMTab[step.element].kind == kFaceBit ? CurrentFace(pool, *id, work, c) : 0;
    smChangeElementInChunkData(work, c->index, step.element, step.value, face);
    return Finish(pool, id, c, work, in_place, step.font_counted, count);
}

ZGL_API int32_t WSMSElemSet(WSMStylePool *pool, uint16_t *id, int16_t e, uintptr_t value, uint32_t count) {
    WSMStylePool *p = pool ? pool : State().style_pool;
    if (!p)
        return WSM_ERR_ELEMENT;
    return Framed([&] { return WSMElemSet(p, id, e, value, count); });
}

ZGL_API int32_t WSMElemSetMulti(WSMStylePool *pool, uint16_t *id, WSMMultiAttr *list) {
    StyleChunk *c = smPoolFromStyleID(pool, *id);
    if (!c)
        return WSM_ERR_ELEMENT;
    EnsureDefaults(pool);
    const bool in_place = WorkInPlace(pool, *id, 1);
    uint8_t copy[WSM_MAX_RECORD] = {};
    uint8_t *work = in_place ? smSlotOf(pool, *id)->record : copy;
    if (!in_place)
        SMGetSubChunk(pool, *id, copy);
    bool font_counted = false;
    for (WSMMultiAttr *a = list; a && a->element != -1; ++a) {
        if (!InTable(a->element))
            return WSM_ERR_ELEMENT;
        SetStep step = RedirectFont(pool, c, work, in_place, a->element, a->value);
        if (step.font_counted) {
            a->element = step.element; // the list keeps the new font slot
            a->value = step.value;
            font_counted = true;
        }
        uint16_t face =
            step.element == SE_TEXT_FACE || kSMTab[step.element].kind == kFaceBit ? CurrentFace(pool, *id, work, c) : 0;
        smChangeElementInChunkData(work, c->index, step.element, step.value, face);
    }
    if (c->index == WSM_CHUNK_TEXT && work[WSM_TEXT_FONT] == kUnsetByte && c->default_record) {
        uint16_t font = static_cast<uint16_t>(kFontBase + c->default_record[WSM_TEXT_FONT]);
        StyleSlot *fs = smSlotOf(pool, font);
        if (fs && !(fs->flags & WSM_SLOT_STOCK))
            WSMSubscribe(pool, font, 1);
    }
    return Finish(pool, id, c, work, in_place, font_counted, 1);
}

ZGL_API int32_t WSMSElemSetMulti(WSMStylePool *pool, uint16_t *id, WSMMultiAttr *list) {
    WSMStylePool *p = pool ? pool : State().style_pool;
    if (!p)
        return WSM_ERR_ELEMENT;
    return Framed([&] { return WSMElemSetMulti(p, id, list); });
}

ZGL_API int32_t WSMAttributeInStyleID(uint16_t id, int16_t e) {
    if (!InTable(e))
        return 0;
    const uint16_t chunk = static_cast<uint16_t>(id >> 12);
    const uint8_t ec = kSMTab[e].chunk;
    if (ec == chunk)
        return 1;
    if (chunk == WSM_CHUNK_FRAME)
        return ec == WSM_CHUNK_EDGE || ec == WSM_CHUNK_FILL ? 1 : 0;
    if (chunk == WSM_CHUNK_CELL)
        return ec == WSM_CHUNK_TEXT || ec == WSM_CHUNK_EDGE || ec == WSM_CHUNK_FILL ? 1 : 0;
    return 0;
}

ZGL_API int16_t WSMTraitIDtoStyleElem(uint16_t trait) {
    static constexpr int16_t kEdgeTran[] = {16, 17, 18, 19, 20, 20};
    static constexpr int16_t kFillTran[] = {21, 22, 23, 23};
    static constexpr int16_t kTextTran[] = {35, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 12, 13, 14, 15, 11, 64, 65,
                                            66, 67, 68, 69, 70, 62, 75, 11, 63, 74, 72, 35, 71, 2,  76, 77, 77};
    static constexpr int16_t kFrameTran[] = {24, 25, 26, 27, 28, 40, 19, 17, 16, 20, 22, 23, 21, 18, 18, 18, 18, 18};
    static constexpr int16_t kCellTran[] = {0};
    struct Table {
        const int16_t *elements;
        uint32_t count;
    };
    static constexpr Table kTraitTran[] = {
        {kEdgeTran, sizeof kEdgeTran / sizeof kEdgeTran[0]}, {kFillTran, sizeof kFillTran / sizeof kFillTran[0]},
        {kTextTran, sizeof kTextTran / sizeof kTextTran[0]}, {kFrameTran, sizeof kFrameTran / sizeof kFrameTran[0]},
        {kCellTran, sizeof kCellTran / sizeof kCellTran[0]},
    };
    constexpr uint32_t kFirstTable = 3;
    uint32_t table = trait >> 8, index = trait & 0xFF;
    if (table < kFirstTable || table >= kFirstTable + sizeof kTraitTran / sizeof kTraitTran[0])
        return -1;
    const Table &t = kTraitTran[table - kFirstTable];
    return index < t.count ? t.elements[index] : -1;
}
