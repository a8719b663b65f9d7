// Applying a style to render data: the text, edge, fill and shadow fields
// from a record and its parents, and the current style of each chunk.
#include <cstring>

#include "graphics/style_private.h"
#include "zglo11/zglo11_fonts.h"

using namespace zgl;

namespace {

constexpr uint32_t kDefaultAlign = 4;
constexpr uint32_t kDefaultCodeD = 1;
constexpr uint32_t kDefaultCodeE = 0; // as the built-in default text style
constexpr uint8_t kUnsetCodeE = 3;
constexpr uint32_t kDefaultPattern = 2;
constexpr uint16_t kUnsetPattern = 0x00FF;

// A field from the record, else the first parent, else the second, else the
// built-in default.
template <class Get>
uint32_t Pick(Get get, const uint8_t *own, const uint8_t *first, const uint8_t *second, uint32_t unset,
              uint32_t fallback) {
    for (const uint8_t *r : {own, first, second})
        if (r && get(r) != unset)
            return get(r);
    return fallback;
}

uint16_t Face(const uint8_t *r) { return r ? Rd16(r, WSM_TEXT_FACE) : 0; }
uint16_t Mask(const uint8_t *r) { return r ? Rd16(r, WSM_TEXT_INHERIT) : 0; }

void Release(WSMStylePool *pool, WSMsStyleData *data, int chunk) {
    uint16_t &cur = data->current[chunk];
    if (cur != WSM_ID_NONE)
        WSMUnsubscribe(pool, cur, 1);
    cur = WSM_ID_NONE;
}

// The parents of a cell style's text and fill: the named style's cell
// (when it has one), then the cell chunk's default record.
void CellParents(WSMStylePool *pool, const uint8_t *cell, const uint8_t **first, const uint8_t **second) {
    const uint8_t *deflt = pool->chunks[WSM_CHUNK_CELL].default_record;
    const uint8_t *named = Rd16(cell, WSM_CELL_NAMED) ? GetNamedChunkPtr(pool, Rd16(cell, WSM_CELL_NAMED)) : nullptr;
    *first = named ? named : deflt;
    *second = named ? deflt : nullptr;
}

} // namespace

ZGL_API uint32_t WSMSetTextStyle(WSMStylePool *pool, const uint8_t *own, const uint8_t *first, const uint8_t *second,
                                 WSMsStyleData *d) {
    auto byte = [](uint32_t at) { return [at](const uint8_t *r) -> uint32_t { return r[at]; }; };
    auto word = [](uint32_t at) { return [at](const uint8_t *r) -> uint32_t { return Rd16(r, at); }; };
    auto bits = [](uint32_t at, uint32_t mask, uint32_t shift) {
        return [=](const uint8_t *r) -> uint32_t { return (r[at] & mask) >> shift; };
    };
    d->font_slot = Pick(byte(WSM_TEXT_FONT), own, first, second, kUnsetByte, 0);
    d->text_size = Pick(word(WSM_TEXT_SIZE_AT), own, first, second, kUnsetWord, kDefaultTextSize);
    d->text_color = Pick(word(WSM_TEXT_COLOR), own, first, second, kUnsetWord, kBlack);
    d->text_bg = Pick(word(WSM_TEXT_BG), own, first, second, kUnsetWord, 0);
    d->text_align = Pick(bits(WSM_TEXT_PACK1, 0x0F, 0), own, first, second, 0, kDefaultAlign);
    d->text_orientation = Pick(bits(WSM_TEXT_PACK1, 0x70, 4), own, first, second, 0, WSM_ORIENT_HORIZONTAL);
    d->text_code_d = Pick(bits(WSM_TEXT_PACK2, 0x3F, 0), own, first, second, 0, kDefaultCodeD);
    d->text_code_e = Pick(bits(WSM_TEXT_PACK2, 0xC0, 6), own, first, second, kUnsetCodeE, kDefaultCodeE);
    d->text_angle = Pick(word(WSM_TEXT_ANGLE), own, first, second, kUnsetAngle, kDefaultAngle);
    d->text_face = static_cast<uint16_t>(Face(own) | (Mask(own) & (Face(first) | (Face(second) & Mask(first)))));
    d->text_flag_c = (own[WSM_TEXT_PACK1] & 0x80) >> 7;

    std::memset(d->face, 0, sizeof d->face);
    d->family = 0;
    d->font_key = 0;
    const uint16_t font = static_cast<uint16_t>(kFontBase + (d->font_slot & 0xFF));
    if (StyleSlot *fs = pool ? smSlotOf(pool, font) : nullptr) {
        int32_t fid = static_cast<int32_t>(Rd32(fs->record, WSM_FONT_ID));
        if (const WFMFontEntry *f = WFMGetFontPtr(fid)) {
            std::memcpy(d->face, f->face, sizeof d->face);
            d->face[sizeof d->face - 1] = '\0';
            d->family = f->family;
            d->font_key = (static_cast<uint32_t>(f->flags) << 16) | (static_cast<uint32_t>(fid) & 0xFFFF);
        }
    }
    return d->text_flag_c;
}

ZGL_API void WSMSetEdgeStyle(const uint8_t *own, const uint8_t *first, const uint8_t *second, WSMsStyleData *d) {
    auto byte = [](uint32_t at) { return [at](const uint8_t *r) -> uint32_t { return r[at]; }; };
    auto word = [](uint32_t at) { return [at](const uint8_t *r) -> uint32_t { return Rd16(r, at); }; };
    d->edge_byte_a = Pick(byte(4), own, first, second, kUnsetByte, 0);
    d->edge_width = Pick(byte(5), own, first, second, kUnsetByte, 0);
    d->edge_dashed = Pick(byte(6), own, first, second, kUnsetByte, 0);
    d->edge_fg = Pick(word(0), own, first, second, kUnsetWord, kBlack);
    d->edge_bg = Pick(word(2), own, first, second, kUnsetWord, 0);
    d->kinds = WSM_KIND_EDGE;
}

ZGL_API void WSMSetFillStyle(const uint8_t *own, const uint8_t *first, const uint8_t *second, WSMsStyleData *d) {
    auto word = [](uint32_t at) { return [at](const uint8_t *r) -> uint32_t { return Rd16(r, at); }; };
    d->fill_pattern = Pick(word(4), own, first, second, kUnsetPattern, kDefaultPattern);
    d->fill_fg = Pick(word(0), own, first, second, kUnsetWord, kBlack);
    d->fill_bg = Pick(word(2), own, first, second, kUnsetWord, 0);
    d->kinds = WSM_KIND_FILL;
}

ZGL_API void WSMSetShadowFillStyle(const uint8_t *own, const uint8_t *first, const uint8_t *second, WSMsStyleData *d) {
    auto word = [](uint32_t at) { return [at](const uint8_t *r) -> uint32_t { return Rd16(r, at); }; };
    d->shadow_pattern = Pick(word(4), own, first, second, kUnsetPattern, kUnsetPattern);
    d->shadow_fg = Pick(word(0), own, first, second, kUnsetWord, kUnsetWord);
    d->shadow_bg = Pick(word(2), own, first, second, kUnsetWord, kUnsetWord);
    d->kinds = WSM_KIND_SHADOW;
}

ZGL_API int32_t WSMApply(WSMStylePool *pool, uint16_t id, WSMsStyleData *d) {
    EnsureDefaults(pool);
    if (id == WSM_ID_NOTHING)
        return 0;
    StyleChunk *c = smPoolFromStyleID(pool, id);
    if (!c)
        return 0;
    if (d->current[c->index] == id)
        return 0;
    const uint8_t *r = smStyleIDToPtr(id, c);
    if (!r)
        return 0;
    const uint8_t *edge_parent = pool->chunks[WSM_CHUNK_EDGE].default_record;
    const uint8_t *fill_parent = pool->chunks[WSM_CHUNK_FILL].default_record;
    switch (c->index) {
    case WSM_CHUNK_TEXT:
        WSMSetTextStyle(pool, r, c->default_record, nullptr, d);
        Release(pool, d, WSM_CHUNK_CELL);
        break;
    case WSM_CHUNK_EDGE:
        WSMSetEdgeStyle(r, c->default_record, nullptr, d);
        Release(pool, d, WSM_CHUNK_CELL);
        Release(pool, d, WSM_CHUNK_FRAME);
        break;
    case WSM_CHUNK_FILL:
        WSMSetFillStyle(r, c->default_record, nullptr, d);
        Release(pool, d, WSM_CHUNK_CELL);
        Release(pool, d, WSM_CHUNK_FRAME);
        break;
    case WSM_CHUNK_FRAME: {
        d->frame_flags = r[WSM_FRAME_FLAGS];
        d->shadow_dx = r[WSM_FRAME_SHADOW_X];
        d->shadow_dy = r[WSM_FRAME_SHADOW_Y];
        WSMSetEdgeStyle(r, edge_parent, nullptr, d);
        WSMSetFillStyle(r + WSM_FRAME_FILL, fill_parent, nullptr, d);
        if (r[WSM_FRAME_FLAGS] & WSM_FRAME_FLAG_SHADOW) {
            WSMSetShadowFillStyle(r + WSM_FRAME_SHADOW, fill_parent, nullptr, d);
            d->kinds = WSM_KIND_FRAME_SHADOW;
        } else {
            d->kinds = WSM_KIND_FRAME;
        }
        Release(pool, d, WSM_CHUNK_FILL);
        Release(pool, d, WSM_CHUNK_EDGE);
        Release(pool, d, WSM_CHUNK_CELL);
        break;
    }
    case WSM_CHUNK_CELL: {
        const uint8_t *first = nullptr, *second = nullptr;
        CellParents(pool, r, &first, &second);
        WSMSetTextStyle(pool, r, first, second, d);
        WSMSetFillStyle(r + WSM_CELL_FILL, first ? first + WSM_CELL_FILL : nullptr,
                        second ? second + WSM_CELL_FILL : nullptr, d);
        d->kinds = WSM_KIND_CELL;
        Release(pool, d, WSM_CHUNK_TEXT);
        Release(pool, d, WSM_CHUNK_FILL);
        Release(pool, d, WSM_CHUNK_FRAME);
        break;
    }
    default: // font and named styles carry no fields
        break;
    }
    Release(pool, d, c->index);
    d->current[c->index] = id;
    WSMSubscribe(pool, id, 1);
    return 0;
}

ZGL_API int32_t WSMSApply(WSMStylePool *pool, uint16_t id, WSMsStyleData *d) {
    WSMStylePool *p = pool ? pool : State().style_pool;
    return p ? WSMApply(p, id, d) : 0;
}

ZGL_API void WSMApplyTextID(WSMStylePool *pool, uint16_t id, WSMsStyleData *dst) {
    EnsureDefaults(pool);
    StyleChunk *c = smPoolFromStyleID(pool, id);
    const uint8_t *r = c ? smStyleIDToPtr(id, c) : nullptr;
    if (!r)
        return;
    if (c->index == WSM_CHUNK_CELL) {
        const uint8_t *first = nullptr, *second = nullptr;
        CellParents(pool, r, &first, &second);
        WSMSetTextStyle(pool, r, first, second, dst);
        return;
    }
    // Any other chunk is read as a text record.
    uint8_t text[WSM_TEXT_SIZE] = {};
    std::memcpy(text, r, c->record_size < WSM_TEXT_SIZE ? c->record_size : WSM_TEXT_SIZE);
    WSMSetTextStyle(pool, text, pool->chunks[WSM_CHUNK_TEXT].default_record, nullptr, dst);
}

ZGL_API int32_t smGetRotation(const WSMsStyleData *d, int32_t flipped) {
    static constexpr int32_t kByCode[] = {0, 0, 0, 90, 270, 0, 0};
    if (d->text_orientation == WSM_ORIENT_ANGLE)
        return static_cast<int32_t>(d->text_angle);
    int32_t r = d->text_orientation < 7 ? kByCode[d->text_orientation] : 0;
    if (flipped && (r == 90 || r == 270))
        r = r == 90 ? 270 : 90;
    return r;
}
