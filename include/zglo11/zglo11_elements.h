// ZGLO11 style elements: callers read and change a style one attribute at a
// time by element number; a change yields the ID of the style with the new
// bytes (an existing one when there is one). Applying a style fills the
// pool's render data, from which pens, brushes and fonts are selected.
#pragma once

#include <cstdint>

#include "zglo11/zglo11_styles.h"

enum WSMElement : int16_t {
    SE_TEXT_FONT = 0,
    SE_TEXT_SIZE = 1,
    SE_TEXT_FACE = 2,
    SE_TEXT_PLAIN = 3,
    SE_TEXT_BOLD = 4,
    SE_TEXT_ITALIC = 5,
    SE_TEXT_UNDERLINE = 6,
    SE_TEXT_FACE_0008 = 7,
    SE_TEXT_FACE_0010 = 8,
    SE_TEXT_FACE_0020 = 9,
    SE_TEXT_STRIKEOUT = 10,
    SE_TEXT_STRIKEOUT_2 = 11,
    SE_TEXT_ALIGN = 12,
    SE_TEXT_CODE_D = 13,
    SE_TEXT_COLOR = 14,
    SE_TEXT_BG_COLOR = 15,
    SE_EDGE_WIDTH = 16,
    SE_EDGE_BYTE_A = 17,
    SE_EDGE_FG_COLOR = 18,
    SE_EDGE_BG_COLOR = 19,
    SE_EDGE_DASHED_STYLE = 20,
    SE_FILL_PATTERN = 21,
    SE_FILL_FG_COLOR = 22,
    SE_FILL_BG_COLOR = 23,
    SE_SHADOW_PATTERN = 24,
    SE_SHADOW_FG_COLOR = 25,
    SE_SHADOW_BG_COLOR = 26,
    SE_SHADOW_OFFSET_X = 27,
    SE_SHADOW_OFFSET_Y = 28,
    SE_NAMED_BYTE = 29, // also 30, 31
    SE_FONT_PLATFORM = 32,
    SE_FONT_PLATFORM_BYTE = 33,
    SE_FONT_PLATFORM_2 = 34,
    SE_FONT_NAME = 35,
    SE_FRAME_RECORD = 36,
    SE_FRAME_EDGE_RECORD = 37,
    SE_FILL_RECORD = 38, // also 39
    SE_FRAME_FLAGS = 40,
    SE_FRAME_FLAG_01 = 41,
    SE_FRAME_FLAG_02 = 42,
    SE_FRAME_FLAG_04 = 43,
    SE_FRAME_FLAG_08 = 44,
    SE_FRAME_FLAG_10 = 45,
    SE_FRAME_SHADOW = 46,
    SE_FRAME_FLAG_40 = 47,
    SE_CELL_RECORD = 48, // also 54-61
    SE_TEXT_RECORD = 49, // also 75
    SE_EDGE_RECORD = 50,
    SE_FILL_RECORD_2 = 51,
    SE_NAMED_RECORD = 52,
    SE_CELL_BYTE_0 = 53,
    SE_TEXT_ANGLE = 62,
    SE_TEXT_FACE_0080 = 63,
    SE_TEXT_FACE_0100 = 64,
    SE_TEXT_FACE_0200 = 65,
    SE_TEXT_FACE_0400 = 66,
    SE_TEXT_FACE_0800 = 67,
    SE_TEXT_FACE_1000 = 68,
    SE_TEXT_FACE_2000 = 69,
    SE_TEXT_FACE_4000 = 70,
    SE_FONT_FLAGS = 71,
    SE_TEXT_CODE_E = 72,
    SE_CELL_NAMED = 73,
    SE_TEXT_ORIENTATION = 74,
    SE_TEXT_SIZE_RAW = 76,
    SE_TEXT_FLAG_C = 77,
    SE_FIRST_WORD = 78, // query only: the record's first 16-bit word
};
#define WSM_ELEMENTS 78 // elements 0-77 are in the table
#define WSM_TOGGLE 64   // the value that toggles a flag element

// Sets one element of the style *id; *id receives the resulting ID. count is
// the uses the caller holds, moved to the result. 0, the allocation error
// (*id unchanged), or WSM_ERR_ELEMENT for an element outside the table.
// Values are pointer-wide: SE_FONT_NAME takes a face name.
ZGL_API int32_t WSMElemSet(WSMStylePool *pool, uint16_t *id, int16_t element, uintptr_t value, uint32_t count);
ZGL_API int32_t WSMSElemSet(WSMStylePool *pool, uint16_t *id, int16_t element, uintptr_t value, uint32_t count);
ZGL_API int32_t WSMElemSetMulti(WSMStylePool *pool, uint16_t *id, WSMMultiAttr *list);
ZGL_API int32_t WSMSElemSetMulti(WSMStylePool *pool, uint16_t *id, WSMMultiAttr *list);
// The element's value with inheritance. 0, or WSM_ERR_ELEMENT (*out 0).
ZGL_API int32_t WSMElemQuery(WSMStylePool *pool, uint16_t id, int16_t element, uintptr_t *out);
ZGL_API int32_t WSMSElemQuery(WSMStylePool *pool, uint16_t id, int16_t element, uintptr_t *out);
ZGL_API int32_t WSMAttributeInStyleID(uint16_t id, int16_t element);
ZGL_API int16_t WSMTraitIDtoStyleElem(uint16_t trait); // -1 for an unknown trait

ZGL_API int32_t WSMApply(WSMStylePool *pool, uint16_t id, WSMsStyleData *data);
ZGL_API int32_t WSMSApply(WSMStylePool *pool, uint16_t id, WSMsStyleData *data);
ZGL_API void WSMApplyTextID(WSMStylePool *pool, uint16_t id, WSMsStyleData *dst);
// The field fillers; parents may be null. The text filler reads the font
// style of the text's font slot from the pool.
ZGL_API uint32_t WSMSetTextStyle(WSMStylePool *pool, const uint8_t *record, const uint8_t *first, const uint8_t *second,
                                 WSMsStyleData *data);
ZGL_API void WSMSetEdgeStyle(const uint8_t *record, const uint8_t *first, const uint8_t *second, WSMsStyleData *data);
ZGL_API void WSMSetFillStyle(const uint8_t *record, const uint8_t *first, const uint8_t *second, WSMsStyleData *data);
ZGL_API void WSMSetShadowFillStyle(const uint8_t *record, const uint8_t *first, const uint8_t *second,
                                   WSMsStyleData *data);
ZGL_API int32_t smGetRotation(const WSMsStyleData *data, int32_t flipped);
ZGL_API int32_t smIsFontElement(int16_t element);
ZGL_API StyleChunk *smPoolFromElementType(WSMStylePool *pool, int16_t element);
