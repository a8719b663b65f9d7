// ZGLO11 style pools: every drawing attribute of a chart (text, edge, fill,
// font face, frame, cell and named looks) kept as small fixed-size records,
// each named by a 16-bit style ID whose top 4 bits select the chunk. Equal
// records of one chunk share one ID (interning); holders count themselves
// in a style's use count, and a reclaiming pool frees an ID nobody holds.
#pragma once

#include <cstdint>

#include "zglo11/zglo11_fixed.h"

// Special style IDs.
#define WSM_ID_NONE 0xFFFEu    // render data: no current style
#define WSM_ID_NEW 0xFFFCu     // ask for a new or shared ID; a failed allocation
#define WSM_ID_NOTHING 0xFFFBu // WSMApply: apply nothing

// Chunks (the top 4 bits of an ID) and their record sizes.
#define WSM_CHUNK_TEXT 0
#define WSM_CHUNK_EDGE 1
#define WSM_CHUNK_FILL 2
#define WSM_CHUNK_FONT 3
#define WSM_CHUNK_FRAME 4
#define WSM_CHUNK_CELL 5
#define WSM_CHUNK_NAMED 6
#define WSM_CHUNK_COUNT 7
#define WSM_TEXT_SIZE 16
#define WSM_EDGE_SIZE 8
#define WSM_FILL_SIZE 6
#define WSM_FONT_SIZE 46
#define WSM_FRAME_SIZE 29
#define WSM_CELL_SIZE 24
#define WSM_NAMED_SIZE 2
#define WSM_MAX_RECORD 46
#define WSM_CHUNK_IDS 4095 // IDs per chunk: base to base + 4094
#define WSM_CHUNK_STEP 32  // slots and records added at a time
#define WSM_FACE_LEN 32    // face-name bytes of a font record, NUL included
#define WSM_NAMED_TABLE 4096

// Pool attributes.
#define WSM_ATTR_RECLAIM 0x01
// Slot flags.
#define WSM_SLOT_STOCK 0x01
#define WSM_POOL_TAG 0x49

// Results.
#define WSM_OK 0
#define WSM_ERR_FULL 1       // the chunk holds every ID it can
#define WSM_ERR_LIMIT 2      // a specific ID at or beyond its chunk's limit
#define WSM_ERR_ELEMENT 3    // an element number outside the table
#define WSM_ERR_NO_MEMORY 12 // the style heap has no memory

// Record offsets (see the record layouts in styles.cpp).
#define WSM_TEXT_FONT 1
#define WSM_TEXT_SIZE_AT 2
#define WSM_TEXT_COLOR 4
#define WSM_TEXT_BG 6
#define WSM_TEXT_FACE 8
#define WSM_TEXT_INHERIT 10
#define WSM_TEXT_PACK1 12
#define WSM_TEXT_PACK2 13
#define WSM_TEXT_ANGLE 14
#define WSM_FONT_PLATFORM 0
#define WSM_FONT_PLATFORM2 2
#define WSM_FONT_ID 6
#define WSM_FONT_FLAGS 10
#define WSM_FONT_NAME 14
#define WSM_FRAME_FILL 8
#define WSM_FRAME_SHADOW 14
#define WSM_FRAME_FLAGS 24
#define WSM_FRAME_SHADOW_X 25
#define WSM_FRAME_SHADOW_Y 26
#define WSM_CELL_FILL 16
#define WSM_CELL_NAMED 22
#define WSM_FRAME_FLAG_SHADOW 0x20

struct StyleSlot {
    uint8_t *record; // null: the slot never held a style
    int32_t uses;
    int32_t marks; // counted instead of uses in mark mode
    uint16_t hash;
    uint8_t flags; // WSM_SLOT_*
};

struct StyleChunk {
    uint16_t index;
    uint16_t in_use;
    uint16_t capacity;
    uint16_t base;
    uint16_t limit;
    uint16_t default_id;
    uint8_t *default_record; // parent of unset fields
    uint16_t step;
    uint16_t record_size;
    StyleSlot *slots;
    uint8_t *block_cursor; // the next record of the current block
    void *blocks;          // newest record block; each block's first word links the previous
    uint16_t block_free;
    uint32_t attributes;
};

// The render data: what applying styles leaves for pens, brushes and fonts.
struct WSMsStyleData {
    char face[WSM_FACE_LEN];
    uint32_t family;
    uint32_t font_slot;
    uint32_t font_key; // flags of the font-ID entry in the high half, the font ID in the low
    uint32_t text_size;
    uint32_t text_color, text_bg;
    uint32_t text_align;
    uint32_t text_code_d;
    uint32_t text_face;
    uint32_t text_angle;
    uint32_t text_code_e;
    uint32_t text_orientation;
    uint32_t text_flag_c;
    uint32_t kinds; // WSM_KIND_*
    uint32_t edge_fg, edge_bg;
    uint32_t fill_fg, fill_bg;
    uint32_t shadow_fg, shadow_bg;
    uint32_t edge_dashed, edge_width, edge_byte_a;
    uint32_t fill_pattern, shadow_pattern;
    int32_t shadow_dx, shadow_dy;
    uint8_t frame_flags;
    uint16_t current[WSM_CHUNK_COUNT]; // WSM_ID_NONE or a style holding one use
};
#define WSM_KIND_EDGE 2
#define WSM_KIND_FILL 4
#define WSM_KIND_FRAME 6
#define WSM_KIND_CELL 7
#define WSM_KIND_SHADOW 8
#define WSM_KIND_FRAME_SHADOW 14
// Orientation codes of the render data.
#define WSM_ORIENT_HORIZONTAL 1
#define WSM_ORIENT_90 3
#define WSM_ORIENT_270 4
#define WSM_ORIENT_ANGLE 6

struct WSMStylePool {
    uint8_t tag; // WSM_POOL_TAG
    StyleChunk chunks[WSM_CHUNK_COUNT];
    WSMsStyleData *render;
    int32_t defaults_ready;
    WSMStylePool *load_pool; // filled by a read in map mode
    int32_t mark_mode;
    int32_t map_mode;
    uint32_t attributes;
    void *wk3_slots;
};

// One entry of a multi-set; element -1 ends the list.
struct WSMMultiAttr {
    int16_t element;
    uintptr_t value;
};

// ---- Pool life -------------------------------------------------------------

ZGL_API int32_t WSMInit(WSMStylePool **out);
ZGL_API int32_t WSMSInit(WSMStylePool **out); // WSMInit, then the new pool becomes the global pool
// Ends a pool; ending the global pool clears the global pointer.
ZGL_API void WSMTerm(WSMStylePool *pool);
ZGL_API int32_t WSMSTerm(WSMStylePool *pool); // framed; null: the global pool
ZGL_API WSMStylePool *WSMSGetGlobalPool(void);
ZGL_API WSMStylePool *WSMSSGetGlobalPool(void);
ZGL_API WSMStylePool *WSMSetStylePoolAttribs(WSMStylePool **pool, uint32_t attributes);
ZGL_API void WSMReset(WSMStylePool *pool);
ZGL_API WSMsStyleData *WSMGetStylePoolRSD(WSMStylePool *pool);
ZGL_API const char *WSMName(void);
ZGL_API void *WSMGetWK3FontSlots(WSMStylePool *pool);
ZGL_API void *WSMAllocWK3FontSlots(WSMStylePool *pool);
ZGL_API void WSMiSAM(int32_t flag); // raises the shared services' exception 1 when flag is 0
ZGL_API int32_t WSMPackFile(void);
ZGL_API int32_t WSMUnpackFile(void);
ZGL_API int32_t WSMUnpackTerm(void);

// ---- Use counting --------------------------------------------------------------

ZGL_API int32_t WSMSubscribe(WSMStylePool *pool, uint16_t id, int16_t count);
ZGL_API int32_t WSMSSubscribe(WSMStylePool *pool, uint16_t id, int16_t count);
ZGL_API int32_t WSMUnsubscribe(WSMStylePool *pool, uint16_t id, int16_t count);
ZGL_API int32_t WSMSUnsubscribe(WSMStylePool *pool, uint16_t id, int16_t count);
// Raises the style's count (mark count in mark mode) to 1 when not above 0;
// the counter, or null for an ID the pool does not hold.
ZGL_API int32_t *WSMUsing(WSMStylePool *pool, uint16_t id);
ZGL_API int32_t WSMSUsing(uint16_t id);
ZGL_API void WSMClear(WSMStylePool *pool);
ZGL_API int32_t WSMSClear(WSMStylePool *pool);
ZGL_API void WSMFinishResubscribe(WSMStylePool *pool);
ZGL_API int32_t WSMSFinishResubscribe(void);
ZGL_API void WSMInitMark(WSMStylePool *pool);
ZGL_API void WSMMark(WSMStylePool *pool, uint16_t id, int16_t count);

// ---- Default and named styles ----------------------------------------------------

ZGL_API void WSMRegisterDefaultStyle(WSMStylePool *pool, uint16_t id);
ZGL_API int32_t WSMCreateNamedStyle(WSMStylePool *pool, uint16_t *named, uint16_t cell, int16_t count);
ZGL_API int32_t WSMNamedStyleTransitionTableEntry(uint16_t from, uint16_t to);
ZGL_API int32_t WSMNamedStylesIdentical(WSMStylePool *pool_a, uint16_t id_a, WSMStylePool *pool_b, uint16_t id_b,
                                        uint16_t *out);

// ---- Copying and mapping ------------------------------------------------------------

#define WSM_COPY_KEEP_ID 0
#define WSM_COPY_INTERN 1
ZGL_API int32_t WSMCopy(uint16_t id, WSMStylePool *src, WSMStylePool *dst, uint16_t *out, int16_t count, int32_t mode);
ZGL_API int32_t WSMSCopy(uint16_t id, WSMStylePool *src, WSMStylePool *dst, uint16_t *out, int16_t count, int32_t mode);
ZGL_API uint16_t WSMMapStyleID(uint16_t id, WSMStylePool *src, WSMStylePool *dst, int16_t count);
ZGL_API void WSMInitMap(WSMStylePool *pool);
ZGL_API void WSMDisableMapMode(WSMStylePool *pool);
ZGL_API uint16_t WSMMapID(WSMStylePool *pool, uint16_t id, int16_t count);

// ---- Record access ----------------------------------------------------------------------

ZGL_API void smInitDefault(WSMStylePool *pool);
ZGL_API void smInitXDefault(WSMStylePool *pool);
ZGL_API void SMGetSubChunk(WSMStylePool *pool, uint16_t id, void *dst);
ZGL_API void smInitSubChunk(StyleChunk *chunk, void *dst);
ZGL_API uint8_t *GetNamedChunkPtr(WSMStylePool *pool, uint16_t named);
// The record of an ID: beyond the slot array the base record, a slot
// without a record the first slot's; null when the chunk has no record.
ZGL_API uint8_t *smStyleIDToPtr(uint16_t id, StyleChunk *chunk);
ZGL_API StyleChunk *smPoolFromStyleID(WSMStylePool *pool, uint16_t id); // null past chunk 6
ZGL_API int32_t smIsStyleID(uint16_t id, StyleChunk *chunk);
ZGL_API int32_t smGetNewID(WSMStylePool *pool, StyleChunk *chunk, uint16_t *out, uint8_t **record);
ZGL_API int32_t smGetSpecificID(StyleChunk *chunk, uint16_t id, uint8_t **record);
ZGL_API void smSubscribe(WSMStylePool *pool, uint16_t id, int32_t count);
ZGL_API void smFreeID(WSMStylePool *pool, uint16_t id);
ZGL_API void smStock(WSMStylePool *pool, uint16_t id);
ZGL_API uint16_t smGetHash(const uint8_t *record, const StyleChunk *chunk);
ZGL_API void smSetHash(WSMStylePool *pool, uint16_t id);
ZGL_API int32_t smFindChunkDataInSmPool(const uint8_t *record, uint16_t *out, uint16_t hint, StyleChunk *chunk,
                                        uint16_t hash);
ZGL_API int32_t smFlattenCellStyle(WSMStylePool *pool, uint16_t *cell);
ZGL_API void smSetOldChartStockStyleID(WSMStylePool *pool, uint16_t id);
// The slot of an ID the pool holds (a record in it); null otherwise.
ZGL_API StyleSlot *smSlotOf(WSMStylePool *pool, uint16_t id);
