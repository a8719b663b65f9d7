// Element style properties: the line (0x300), fill (0x400), font (0x500,
// and 0x59A for the size) and frame (0x600) properties of a chart element,
// each an attribute of one of the element's styles in the chart's style
// pool, and the colour numbers as they travel outside.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// Attribute flags: the high nibble chooses the element's style; bit 0 the
// attribute changes only the look; bit 1 a colour; bit 2 a truth value.
constexpr uint8_t CHT_SA_EDGE = 0x10;
constexpr uint8_t CHT_SA_FILL = 0x20;
constexpr uint8_t CHT_SA_TEXT = 0x40;
constexpr uint8_t CHT_SA_FRAME = 0x80;
constexpr uint8_t CHT_SA_LOOK = 0x01;
constexpr uint8_t CHT_SA_COLOUR = 0x02;
constexpr uint8_t CHT_SA_TRUTH = 0x04;

// The style attribute of a property id (0x59A counts as 0x501) and its
// flags; -1 (flags 0) when the id has none.
int32_t chStyleAttrOf(uint16_t id, uint8_t *flags);
// The flags byte of an id, 0 when it has no attribute.
uint8_t chStyleAttrFlags(uint16_t id);

// Font sizes a property may set.
constexpr int32_t CHT_FONT_SIZE_MIN = 4;
constexpr int32_t CHT_FONT_SIZE_MAX = 60;

// Colour numbers of styles: 0-256 the chart palette, 257-304 the first
// extended range, 305-384 the second.
constexpr uint32_t CHT_COLOUR_LAST = 384;
// A colour value from outside as a style's colour number: 0x3nnnn is
// nnnn + 256, 0x2nnnn is nnnn + 304, anything else its low 16 bits.
uint32_t chDecodeStyleColour(uint32_t value);
// A style's colour number as a value for outside; extended: the host
// understands extended colour values (it answers 64772 with nonzero).
// False for numbers above 384 (nothing to report).
bool chEncodeStyleColour(uint32_t colour, bool extended, uint32_t *value);
