// Shared inside the style manager: the record helpers, the style heap and
// the process-wide tables.
#pragma once

#include <cstdint>

#include "graphics/zgl_state.h"
#include "zglo11/zglo11_elements.h"
#include "zglo11/zglo11_styles.h"

namespace zgl {

constexpr uint8_t kUnsetByte = 255;
constexpr uint16_t kUnsetWord = 0xFFFF;
constexpr uint16_t kFaceUnset = 0x8000;
constexpr uint16_t kUnsetAngle = 3600;
constexpr uint16_t kUnsetCell = 0x5001;
constexpr uint16_t kBlack = 239;
constexpr uint16_t kDefaultTextSize = 320;
constexpr uint16_t kDefaultAngle = 45;
constexpr uint16_t kSolidBackground = 2;
constexpr uint16_t kFontBase = 0x3000;
constexpr uint16_t kNamedDefault = 0x6000;
constexpr uint16_t kNamedDefault2 = 0x6001;

// Changes one element in a record (or the sub-record the element addresses
// in a bundle) by the element's kind, without interning; current_face is
// the effective face word that a face set (element 2) compares against.
// Accesses past the record's size change nothing.
void smChangeElementInChunkData(uint8_t *record, uint16_t style_chunk, int16_t element, uintptr_t value,
                                uint16_t current_face = 0);

// A zero-filled block of the style heap; throws Failure when there is none.
void *StyleAlloc(uint32_t size);
void StyleFree(void *block);

uint16_t Rd16(const uint8_t *p, uint32_t at);
void Wr16(uint8_t *p, uint32_t at, uint32_t v);
uint32_t Rd32(const uint8_t *p, uint32_t at);
void Wr32(uint8_t *p, uint32_t at, uint32_t v);

// The named-style transition table (process-wide).
uint16_t *NamedTable();
void EnsureDefaults(WSMStylePool *pool);
bool IsDefaultID(uint16_t id);
// Every chunk's default record becomes the record of its base ID.
void SetDefaultRecords(WSMStylePool *pool);
void CreateNamedDefaults(WSMStylePool *pool);

// The steps of a font-list rebuild after enumeration (sort, derived lists,
// font-ID refresh), and the emptying before it.
void FinishFontList();
void ResetFontList();

// Runs an operation inside a handler frame of the shared services: a
// Failure raised inside ends the frame with VKESAMHandlerEnd. `closing`
// receives the closing call's result.
template <class Op> int32_t Framed(Op op, int32_t *closing = nullptr) {
    SharedServices &sam = State().sam;
    VKEFrame frame{};
    const bool open = sam.HandlerBegin && sam.HandlerBegin(0, &frame) == VKE_OK;
    try {
        int32_t result = op();
        int32_t end = open ? sam.SaveEnd(0, &frame) : 0;
        if (closing)
            *closing = end;
        return result;
    } catch (const Failure &f) {
        int32_t code = f.code;
        if (open) {
            sam.Exception(code);
            code = sam.HandlerEnd(0);
        }
        if (closing)
            *closing = code;
        return code;
    }
}

} // namespace zgl
