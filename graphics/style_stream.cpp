// The style-pool stream: writing a pool in one of five layouts and reading
// any of them back. Every field is encoded little-endian one at a time;
// every read is checked against the body it comes from.
#include <cstring>

#include "graphics/style_private.h"
#include "platform/base/check.h"
#include "zglo11/zglo11_fonts.h"
#include "zglo11/zglo11_stream.h"

using namespace zgl;

namespace {

enum TemplateKind : uint8_t { kEnd = 0, kByte = 1, kWord = 2, kZero = 3, kString = 4, kLong = 5 };

struct Entry {
    uint8_t kind, offset;
};

// The bytes an entry covers in a style record (every record fits a buffer
// of WSM_MAX_RECORD bytes, which the templates below are written for).
constexpr uint32_t RecordBytes(const Entry &e) {
    return e.kind == kByte ? 1 : e.kind == kWord ? 2 : e.kind == kLong ? 4 : e.kind == kString ? WSM_FACE_LEN : 0;
}

constexpr Entry kText20[] = {{1, 0},  {1, 1},  {2, 2},  {2, 4},  {2, 6}, {2, 8},
                             {2, 10}, {1, 12}, {1, 13}, {2, 14}, {3, 0}, {0, 0}};
constexpr Entry kText20B[] = {{1, 0}, {1, 1}, {2, 2}, {2, 4}, {2, 6}, {2, 8}, {0, 0}};
constexpr Entry kText10[] = {{1, 0}, {1, 1}, {2, 2}, {1, 4}, {1, 6}, {2, 8}, {0, 0}};
constexpr Entry kEdge20[] = {{2, 0}, {2, 2}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {0, 0}};
constexpr Entry kEdge20B[] = {{2, 0}, {2, 2}, {2, 4}, {0, 0}};
constexpr Entry kEdge10[] = {{1, 0}, {1, 2}, {2, 4}, {0, 0}};
constexpr Entry kFill20[] = {{2, 0}, {2, 2}, {1, 4}, {0, 0}};
constexpr Entry kFill10[] = {{1, 0}, {1, 2}, {1, 4}, {0, 0}};
constexpr Entry kFontTab[] = {{4, 14}, {0, 0}};
constexpr Entry kFontTab21[] = {{1, 2}, {1, 0}, {4, 14}, {0, 0}};
constexpr Entry kFrame20[] = {{2, 0},  {2, 2},  {1, 4},  {1, 5},  {1, 6},  {1, 7},  {2, 8},  {2, 10}, {1, 12},
                              {2, 14}, {2, 16}, {1, 18}, {1, 25}, {1, 26}, {1, 24}, {2, 27}, {3, 0},  {0, 0}};
constexpr Entry kFrame10[] = {{2, 0}, {2, 8}, {2, 14}, {1, 25}, {1, 26}, {1, 24}, {0, 0}};
constexpr Entry kCell20[] = {{1, 0},  {1, 1},  {2, 2},  {2, 4},  {2, 6},  {2, 8},  {2, 10}, {1, 12},
                             {1, 13}, {2, 14}, {2, 16}, {2, 18}, {1, 20}, {2, 22}, {3, 0},  {0, 0}};
constexpr Entry kCell10[] = {{0, 0}};
constexpr Entry kNamedStyle[] = {{2, 0}, {0, 0}};

struct Layout {
    uint16_t inner;
    uint16_t length; // the data area's declared length
    const Entry *entries;
};

constexpr uint16_t kTextOld = 4000, kText = 4001, kEdgeOld = 4010, kEdge = 4011, kFill = 4020, kFrameOld = 4040,
                   kFrame = 4041, kCell = 4050, kFont = 4060, kNamed = 4070, kHeader = 4090;
constexpr Layout kNone = {0, 0, nullptr};

constexpr Layout kFileRecTab[5][WSM_CHUNK_COUNT] = {
    {{kTextOld, 8, kText10},
     {kEdgeOld, 4, kEdge10},
     {kFill, 3, kFill10},
     {kFont, 34, kFontTab},
     {kFrameOld, 9, kFrame10},
     {kCell, 27, kCell10},
     kNone},
    {{kTextOld, 10, kText20B},
     {kEdgeOld, 6, kEdge20B},
     {kFill, 5, kFill20},
     {kFont, 34, kFontTab},
     {kFrameOld, 9, kFrame10},
     {kCell, 27, kCell10},
     kNone},
    {{kText, 18, kText20},
     {kEdge, 8, kEdge20},
     {kFill, 5, kFill20},
     {kFont, 34, kFontTab},
     {kFrame, 25, kFrame20},
     {kCell, 27, kCell20},
     kNone},
    {{kText, 18, kText20},
     {kEdge, 8, kEdge20},
     {kFill, 5, kFill20},
     {kFont, 34, kFontTab},
     {kFrame, 25, kFrame20},
     {kCell, 27, kCell20},
     {kNamed, 2, kNamedStyle}},
    {{kText, 18, kText20},
     {kEdge, 8, kEdge20},
     {kFill, 5, kFill20},
     {kFont, 36, kFontTab21},
     {kFrame, 25, kFrame20},
     {kCell, 27, kCell20},
     {kNamed, 2, kNamedStyle}},
};

constexpr uint32_t kHeadSize = 4;
constexpr uint32_t kHeaderBody = 10;
constexpr uint32_t kStyleHeadOld = 6; // inner type, ID, 16-bit count
constexpr uint32_t kStyleHeadNew = 8; // inner type, ID, 32-bit count
constexpr uint16_t kNoPrefix = 0xFFFF;
constexpr uint32_t kTextOldMaxBody = 14, kEdgeOldMaxBody = 10, kFillOldMaxBody = 9;
constexpr uint32_t kFontTab21Length = 36, kFontTabLength = 34;

// ---- Writing -------------------------------------------------------------------

// Produces a layout's data area from a record: exactly `length` bytes, the
// bytes the template does not fill left zero.
void WriteData(const uint8_t *r, const Layout &l, uint32_t revision, uint8_t *out) {
    std::memset(out, 0, l.length);
    uint32_t at = 0;
    for (const Entry *e = l.entries; e->kind != kEnd; ++e) {
        KST_ASSERT(e->offset + RecordBytes(*e) <= WSM_MAX_RECORD);
        switch (e->kind) {
        case kByte:
            out[at++] = r[e->offset];
            break;
        case kWord:
            Wr16(out, at, Rd16(r, e->offset));
            at += 2;
            break;
        case kZero:
            at += 2;
            break;
        case kLong:
            Wr32(out, at, Rd32(r, e->offset));
            at += 4;
            break;
        case kString: {
            if (revision < WSM_REVISION_FONT21) {
                Wr16(out, at, kNoPrefix);
                at += 2;
            }
            for (uint32_t i = 0; i < WSM_FACE_LEN && at < l.length; ++i) {
                out[at++] = r[e->offset + i];
                if (r[e->offset + i] == 0)
                    break;
            }
            break;
        }
        default:
            break;
        }
        KST_ASSERT(at <= l.length); // a template fills no more than its layout's data area
    }
}

int32_t Emit(WSMWriteCallback write, void *user, int32_t channel, uint16_t type, const uint8_t *body, uint32_t length) {
    KST_ASSERT(length <= WSM_MAX_BODY);
    uint8_t rec[kHeadSize + WSM_MAX_BODY] = {};
    Wr16(rec, 0, type);
    Wr16(rec, 2, length);
    if (length)
        std::memcpy(rec + kHeadSize, body, length);
    return write(user, channel, rec, kHeadSize + length);
}

} // namespace

ZGL_API int32_t WSMSWriteByRevision(WSMStylePool *pool, int32_t channel, WSMWriteCallback write, void *user,
                                    uint32_t index) {
    if (!pool)
        pool = State().style_pool;
    if (!pool || !write || index > WSM_LAYOUT_NEWEST || index == WSM_LAYOUT_UNREADABLE)
        return 1;
    EnsureDefaults(pool);
    WSMFinishResubscribe(pool);
    const bool header = index >= WSM_LAYOUT_UNREADABLE;
    const uint32_t revision = header ? WSM_REVISION_DATE : 0;
    const uint32_t head = header ? kStyleHeadNew : kStyleHeadOld;
    if (header) {
        uint8_t body[kHeaderBody];
        Wr16(body, 0, kHeader);
        Wr32(body, 2, WSM_REVISION_DATE);
        Wr32(body, 6, pool->attributes);
        Emit(write, user, channel, WSM_REC_STYLE, body, kHeaderBody);
    }
    for (int chunk = 0; chunk < WSM_CHUNK_COUNT; ++chunk) {
        const Layout &l = kFileRecTab[index][chunk];
        StyleChunk &c = pool->chunks[chunk];
        if (!l.entries || !c.in_use || !c.capacity)
            continue;
        for (uint32_t i = 0; i < c.capacity; ++i) {
            StyleSlot &s = c.slots[i];
            if (!s.record)
                continue;
            const bool stock = (s.flags & WSM_SLOT_STOCK) != 0;
            int32_t count = pool->mark_mode ? s.marks : s.uses;
            if (stock)
                count = 0;
            else if (count == 0)
                continue;
            if (!header && chunk == WSM_CHUNK_CELL && Rd16(s.record, WSM_CELL_NAMED)) {
                // These layouts have no named styles.
                Wr16(s.record, WSM_CELL_NAMED, 0);
                s.hash = smGetHash(s.record, &c);
            }
            uint16_t id = static_cast<uint16_t>(c.base + i);
            uint8_t body[WSM_MAX_BODY] = {};
            Wr16(body, 0, l.inner);
            Wr16(body, 2, chunk == WSM_CHUNK_FONT ? (i << 8) & 0xFFFF : id);
            if (header)
                Wr32(body, 4, static_cast<uint32_t>(count));
            else
                Wr16(body, 4, static_cast<uint32_t>(count) & 0xFFFF);
            KST_ASSERT(head + l.length <= sizeof body);
            WriteData(s.record, l, revision, body + head);
            Emit(write, user, channel, WSM_REC_STYLE, body, head + l.length);
        }
    }
    Emit(write, user, channel, WSM_REC_END, nullptr, 0);
    pool->mark_mode = 0;
    return 0;
}

ZGL_API int32_t WSMSWrite(WSMStylePool *pool, int32_t channel, WSMWriteCallback write, void *user) {
    return WSMSWriteByRevision(pool, channel, write, user, WSM_LAYOUT_NEWEST);
}

ZGL_API int32_t WSMSWriteIt(WSMStylePool *pool, int32_t channel, WSMWriteCallback write, void *user) {
    return WSMSWrite(pool, channel, write, user);
}

// ---- Reading -------------------------------------------------------------------

namespace {

// Fills a work record from a data area by a template; false when a face
// name finds no zero inside the area and its 32 bytes.
bool ReadData(uint8_t *work, const uint8_t *data, uint32_t length, const Entry *entries, bool prefix) {
    uint32_t at = 0;
    for (const Entry *e = entries; e->kind != kEnd; ++e) {
        KST_ASSERT(e->offset + RecordBytes(*e) <= WSM_MAX_RECORD);
        switch (e->kind) {
        case kByte:
            if (at + 1 > length)
                return false;
            work[e->offset] = data[at++];
            break;
        case kWord:
            if (at + 2 > length)
                return false;
            Wr16(work, e->offset, Rd16(data, at));
            at += 2;
            break;
        case kZero:
            at += 2;
            break;
        case kLong:
            if (at + 4 > length)
                return false;
            Wr32(work, e->offset, Rd32(data, at));
            at += 4;
            break;
        case kString: {
            if (prefix) {
                if (at + 2 > length)
                    return false;
                Wr16(work, WSM_FONT_PLATFORM2, Rd16(data, at)); // the prefix word is kept at offset 2
                at += 2;
            }
            uint32_t n = 0;
            while (true) {
                if (at + n >= length || n >= WSM_FACE_LEN)
                    return false;
                if (data[at + n] == 0)
                    break;
                ++n;
            }
            std::memcpy(work + e->offset, data + at, n);
            at += n + 1;
            break;
        }
        default:
            break;
        }
    }
    return true;
}

struct Reading {
    WSMStylePool *pool;
    bool header = false;
    uint32_t revision = 0;
};

// The template and declared length of an inner type; false for one that is
// skipped.
bool PickLayout(const Reading &rd, uint16_t inner, uint32_t body, uint32_t head, const Entry **entries,
                uint32_t *length) {
    switch (inner) {
    case kText:
        *entries = kText20, *length = 18;
        return true;
    case kTextOld:
        if (body <= kTextOldMaxBody)
            *entries = kText10, *length = 8;
        else
            *entries = kText20B, *length = 10;
        return true;
    case kEdge:
        *entries = kEdge20, *length = 8;
        return true;
    case kEdgeOld:
        if (body <= kEdgeOldMaxBody)
            *entries = kEdge10, *length = 4;
        else
            *entries = kEdge20B, *length = 6;
        return true;
    case kFill:
        if (body <= kFillOldMaxBody)
            *entries = kFill10, *length = 3;
        else
            *entries = kFill20, *length = 5;
        return true;
    case kFrameOld:
        *entries = kFrame10, *length = 9;
        return true;
    case kFrame:
        *entries = kFrame20, *length = 25;
        return true;
    case kCell:
        *entries = kCell20, *length = 27;
        return true;
    case kFont:
        // The two font layouts differ by length: name only, or family bytes first.
        if (rd.header && body >= head + kFontTab21Length)
            *entries = kFontTab21, *length = kFontTab21Length;
        else
            *entries = kFontTab, *length = kFontTabLength;
        return true;
    case kNamed:
        *entries = kNamedStyle, *length = 2;
        return true;
    default:
        return false;
    }
}

// A copy of a record an old frame names (earlier in the stream), or the
// base record of the chunk when the pool does not hold it.
void CopyNamed(WSMStylePool *pool, int chunk, uint16_t id, uint8_t *dst, uint32_t size) {
    StyleChunk *c = &pool->chunks[chunk];
    const uint8_t *r = smIsStyleID(id, c) ? c->slots[id - c->base].record : smStyleIDToPtr(c->base, c);
    if (r)
        std::memcpy(dst, r, size);
    else
        std::memset(dst, 0, size);
}

void Convert(Reading &rd, uint16_t inner, uint8_t *w, bool font21) {
    WSMStylePool *pool = rd.pool;
    switch (inner) {
    case kTextOld: {
        uint16_t packed = Rd16(w, WSM_TEXT_FACE);
        Wr16(w, WSM_TEXT_FACE, packed & 0x07FF);
        w[WSM_TEXT_PACK1] = static_cast<uint8_t>((packed >> 11) & 0x07);
        w[WSM_TEXT_PACK2] = static_cast<uint8_t>((packed >> 14) & 0x03);
        Wr16(w, WSM_TEXT_INHERIT, 0);
        Wr16(w, WSM_TEXT_ANGLE, 0);
        break;
    }
    case kEdgeOld: {
        uint16_t packed = Rd16(w, 4);
        w[4] = static_cast<uint8_t>(packed & 0x3F);
        w[5] = static_cast<uint8_t>((packed >> 6) & 0x1F);
        w[6] = static_cast<uint8_t>((packed >> 11) & 0x1F);
        w[7] = 0;
        break;
    }
    case kFrameOld: {
        uint16_t edge = Rd16(w, 0), fill = Rd16(w, WSM_FRAME_FILL), shadow = Rd16(w, WSM_FRAME_SHADOW);
        CopyNamed(pool, WSM_CHUNK_EDGE, edge, w, WSM_EDGE_SIZE);
        CopyNamed(pool, WSM_CHUNK_FILL, fill, w + WSM_FRAME_FILL, WSM_FILL_SIZE);
        CopyNamed(pool, WSM_CHUNK_FILL, shadow, w + WSM_FRAME_SHADOW, WSM_FILL_SIZE);
        break;
    }
    case kCell: {
        uint16_t size = Rd16(w, WSM_TEXT_SIZE_AT);
        if (!rd.header && size != kUnsetWord) {
            uint32_t t = ((static_cast<uint32_t>(size) * 100 / 87) + 16) >> 5;
            Wr16(w, WSM_TEXT_SIZE_AT, (t * 2656 / 100) & 0xFFFF);
        }
        if (w[WSM_TEXT_FONT] != kUnsetByte)
            WSMSubscribe(pool, static_cast<uint16_t>(kFontBase + w[WSM_TEXT_FONT]), 1);
        break;
    }
    case kFont: {
        char face[WSM_FACE_LEN];
        std::memcpy(face, w + WSM_FONT_NAME, WSM_FACE_LEN);
        face[WSM_FACE_LEN - 1] = '\0';
        int32_t flags = 0, id;
        if (font21) {
            id = WFMGetFontIDEx(face, &flags, w[WSM_FONT_PLATFORM2], w[WSM_FONT_PLATFORM]);
        } else {
            if (Rd16(w, WSM_FONT_PLATFORM2) == kNoPrefix)
                Wr16(w, WSM_FONT_PLATFORM2, 1);
            int32_t platform = Rd16(w, WSM_FONT_PLATFORM);
            WSMGetFontPlaformData(face, &platform);
            Wr16(w, WSM_FONT_PLATFORM, static_cast<uint32_t>(platform));
            id = WFMGetFontID(face, &flags);
        }
        Wr32(w, WSM_FONT_ID, static_cast<uint32_t>(id));
        Wr32(w, WSM_FONT_FLAGS, static_cast<uint32_t>(flags));
        break;
    }
    case kNamed:
        WSMSubscribe(pool, Rd16(w, 0), 1);
        break;
    default:
        break;
    }
}

// One style record's body; false ends the read with result 1.
bool ReadStyle(Reading &rd, const uint8_t *body, uint32_t len) {
    WSMStylePool *pool = rd.pool;
    const uint16_t inner = Rd16(body, 0);
    if (inner == kHeader) {
        if (len < kHeaderBody)
            return false;
        rd.revision = Rd32(body, 2);
        uint32_t attributes = Rd32(body, 6);
        pool->attributes = attributes;
        for (StyleChunk &c : pool->chunks)
            c.attributes = attributes;
        rd.header = true;
        return true;
    }
    const uint32_t head = rd.header ? kStyleHeadNew : kStyleHeadOld;
    if (len < head)
        return false;
    const Entry *entries = nullptr;
    uint32_t length = 0;
    if (!PickLayout(rd, inner, len, head, &entries, &length))
        return true; // an unknown inner type is skipped
    if (len < head + length)
        return false;
    const uint16_t stored = Rd16(body, 2);
    const int32_t count = rd.header ? static_cast<int32_t>(Rd32(body, 4)) : static_cast<int16_t>(Rd16(body, 4));
    const bool font21 = entries == kFontTab21;
    const bool prefix = inner == kFont && !font21 && rd.revision < WSM_REVISION_FONT21;
    uint8_t work[WSM_MAX_RECORD] = {};
    if (!ReadData(work, body + head, length, entries, prefix))
        return false;
    const uint16_t id = inner == kFont ? static_cast<uint16_t>(kFontBase | (stored >> 8)) : stored;
    StyleChunk *c = smPoolFromStyleID(pool, id);
    if (!c || id >= c->limit)
        return false; // before the conversion subscribes anything
    Convert(rd, inner, work, font21);
    uint8_t *record = nullptr;
    if (smGetSpecificID(c, id, &record) != WSM_OK)
        return false;
    KST_ASSERT(c->record_size <= sizeof work);
    std::memcpy(record, work, c->record_size);
    StyleSlot *s = smSlotOf(pool, id);
    KST_ASSERT(s != nullptr); // smGetSpecificID made the slot
    s->hash = smGetHash(record, c);
    s->uses = 0;
    s->marks = count;
    if ((!rd.header && IsDefaultID(id)) || count == 0)
        s->flags |= WSM_SLOT_STOCK;
    return true;
}

void FinishRead(const Reading &rd) {
    WSMStylePool *pool = rd.pool;
    StyleChunk &cells = pool->chunks[WSM_CHUNK_CELL];
    if (rd.header) {
        for (uint32_t i = 0; i < cells.capacity; ++i)
            if (cells.slots[i].record && Rd16(cells.slots[i].record, WSM_CELL_NAMED))
                WSMSubscribe(pool, Rd16(cells.slots[i].record, WSM_CELL_NAMED), 1);
    } else if (pool->chunks[WSM_CHUNK_NAMED].in_use == 0) {
        CreateNamedDefaults(pool);
    }
    StyleChunk &texts = pool->chunks[WSM_CHUNK_TEXT];
    for (uint32_t i = 0; i < texts.capacity; ++i)
        if (texts.slots[i].record && texts.slots[i].record[WSM_TEXT_FONT] != kUnsetByte)
            WSMSubscribe(pool, static_cast<uint16_t>(kFontBase + texts.slots[i].record[WSM_TEXT_FONT]), 1);
    SetDefaultRecords(pool);
}

} // namespace

ZGL_API int32_t WSMSRead(WSMStylePool *pool, int32_t channel, WSMReadCallback read, void *user) {
    if (!pool)
        pool = State().style_pool;
    if (!pool || !read)
        return 1;
    pool->defaults_ready = 1;
    if (pool->map_mode) {
        if (pool->load_pool)
            WSMTerm(pool->load_pool);
        pool->load_pool = nullptr;
        WSMStylePool *load = nullptr;
        int32_t err = WSMInit(&load);
        if (err != WSM_OK)
            return 1;
        load->defaults_ready = 1;
        pool->load_pool = load;
        pool = load;
    }
    Reading rd{pool};
    int32_t result = 0;
    while (true) {
        uint8_t head[kHeadSize];
        if (read(user, channel, head, kHeadSize) != static_cast<int32_t>(kHeadSize)) {
            result = 1;
            break;
        }
        const uint16_t type = Rd16(head, 0);
        const uint32_t len = Rd16(head, 2);
        if (len > WSM_MAX_BODY) {
            result = 1;
            break;
        }
        uint8_t body[WSM_MAX_BODY] = {};
        if (len && read(user, channel, body, len) != static_cast<int32_t>(len)) {
            result = 1;
            break;
        }
        if (type == WSM_REC_END)
            break;
        if (type != WSM_REC_STYLE || len < 2 || !ReadStyle(rd, body, len)) {
            result = 1;
            break;
        }
    }
    FinishRead(rd);
    return result;
}

ZGL_API int32_t WSMSReadIt(WSMStylePool *pool, int32_t channel, WSMReadCallback read, void *user) {
    return WSMSRead(pool, channel, read, user);
}
