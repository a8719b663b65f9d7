// The chart's frame objects drawn after the plot: the title and the note,
// each a block of up to three lines in a box, and the legend (legend.h);
// and the layout's measuring of a title or note block.
#pragma once

#include <cstdint>

#include "chart/core/data_items.h"
#include "chart/core/object_types.h"
#include "chart/core/instance.h"

// Bits of the chart's frame flags: each object's box drawn.
constexpr uint8_t CHT_FRAME_TITLE_BOX = 0x20;
constexpr uint8_t CHT_FRAME_NOTE_BOX = 0x40;
constexpr uint8_t CHT_FRAME_LEGEND_BOX = 0x80;

// Line alignment (0 left, 1 centred, 2 right) by placement code: a title
// placed 0 or 3 left, 2 or 4 right; a note placed 5 left, 7 right; any other
// code centred.
uint8_t chTitleAlignment(uint8_t placement);
uint8_t chNoteAlignment(uint8_t placement);

// One frame object in its device box, by its object type (title, note or
// legend; samples: 1 from the frame-object drawing, 0 while a selected
// legend entry is redrawn); the selected object's handles after a successful
// drawing. 0 or the drawing's error; other types draw nothing.
int32_t chDrawFrameObject(ChtInstance *chart, const ChtRect32 &box, uint16_t type, uint8_t kind, uint16_t box_style,
                          uint8_t samples);
// A title or note block: a container element over box, the three texts of
// data items first_item.. (line breaks as blanks) in their fonts, the box
// drawn when boxed; 0 or the text stacking's error.
int32_t chDrawTextFrame(ChtInstance *chart, const ChtRect32 &box, uint16_t box_style, bool boxed, uint8_t block_kind,
                        uint32_t first_item, const uint16_t fonts[3], uint8_t align);
// The room a box style's borders, matte and shadow take on each side of
// what it frames (left, top, right, bottom), device units; the matte is kept
// in 64ths of a point.
ChtRect32 chFrameRoom(uint16_t style);
// The size a title (area 2) or note (area 4) block needs, layout units,
// within limit.
ChtPoint32 chSizeTextFrame(ChtInstance *chart, uint32_t area, uint32_t first_item, ChtPoint32 limit);

// The four corner handles of box for an element of kind.
void chDrawCornerHandles(uint8_t kind, const ChtRect32 &box);

// Fills the walk's title, note and legend drawers and the layout's
// measuring of text frames and the legend (empty slots only).
void chInstallFrameDrawers(void);
