// How much room a frame style's borders, matte and shadow take around what
// it frames.
#pragma once

#include <cstdint>

#include "zvcher22/chart_component.h"

struct WSMStylePool;

constexpr uint8_t CHT_FRAME_DOUBLE_INNER = 0x04;
constexpr uint8_t CHT_FRAME_SECOND = 0x08;
constexpr uint8_t CHT_FRAME_SECOND_DOUBLE = 0x10;
constexpr uint8_t CHT_FRAME_BORDERS = 0x1E;
constexpr uint8_t CHT_FRAME_THIN_SHADOW = 0x20;
constexpr uint8_t CHT_FRAME_THICK_SHADOW = 0x40;
constexpr int32_t CHT_MATTE_MINIMUM = 7;
constexpr int32_t CHT_MATTE_SCALE = 64;

// What the geometry reads of a frame style.
struct ChtFrameStyle {
    uint8_t flags;   // borders (bits 1-4) and shadow (bits 5-6)
    int32_t width;   // edge width
    int32_t matte_x; // as stored
    int32_t matte_y;
};
ChtFrameStyle chReadFrameStyle(WSMStylePool *pool, uint16_t style);

// Turns matte units (64ths) into device units; none: unchanged.
typedef int32_t (*ChtMatteToDevice)(int32_t value, bool vertical);

// The shadow's thickness for a resolution (dots per inch); 0 without one.
int32_t chFrameShadow(const ChtFrameStyle &f, int32_t resolution);
// The horizontal and vertical matte: at least 7 (with reduced, 7 is then
// taken off), times 64, converted.
ChtRect32 chFrameMatte(const ChtFrameStyle &f, bool reduced, ChtMatteToDevice convert);
// Room on each side (left, top, right, bottom).
ChtRect32 chFrameExtents(const ChtFrameStyle &f, int32_t resolution, ChtMatteToDevice convert);
ChtRect32 chOuterBox(const ChtRect32 &inner, const ChtFrameStyle &f, int32_t resolution, ChtMatteToDevice convert);
// A size grown by twice the padding and the frame; (0, 0) stays empty.
ChtRect32 chFramedSize(int32_t w, int32_t h, int32_t pad_x, int32_t pad_y, const ChtFrameStyle &f, int32_t resolution,
                       ChtMatteToDevice convert);
