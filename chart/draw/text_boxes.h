// Chart texts drawn as text elements of the element walk (measured with
// the style they are drawn in: chart/style/text_measure.h): the three-line block of the title and note
// boxes, a single text in a box (aligned, or turned a quarter), and a
// framed single text. Coordinates are logical units of the module's drawing
// context; every text or box is pushed as an element record, so the same
// routine paints it, hit-tests it and refreshes its bounds.
#pragma once

#include <cstdint>

#include "chart/style/text_measure.h"
#include "zvcher22/chart_component.h"

// Alignment codes: horizontal 0 left, 1 centre, 2 right; vertical 0 top,
// 1 middle, 2 bottom.
constexpr uint8_t CHT_ALIGN_NEAR = 0;
constexpr uint8_t CHT_ALIGN_CENTRE = 1;
constexpr uint8_t CHT_ALIGN_FAR = 2;
// Turning directions: 0 a quarter turn anticlockwise, anchored at the box's
// bottom-left corner; 1 three quarters, anchored at its top-right corner.
constexpr uint8_t CHT_TURN_UP = 0;
constexpr uint8_t CHT_TURN_DOWN = 1;
constexpr int16_t CHT_ANGLE_UP = 900; // tenths of a degree
constexpr int16_t CHT_ANGLE_DOWN = 2700;

// One text of a block: the text, its style and its element kind.
struct ChtBlockLine {
    const char *text;
    uint16_t style;
    uint8_t kind;
};

// Draws the text unturned at the pen position; 0.
int32_t chTextAt(const char *text, uint16_t style);

// Up to three lines centred as a block in the box (alignment of each line
// by `align`), the box drawn with the frame style when framed; 0 or the
// drawing result. Nothing when no line has a text.
int32_t chDrawTextLines(const ChtRect32 &box, uint16_t frame, bool framed, uint8_t box_kind,
                        const ChtBlockLine lines[3], uint8_t align);
// A single text of the given size placed in the box by the alignments, or
// turned by the direction's angle.
int32_t chDrawTextInBox(const ChtRect32 &box, const char *text, uint16_t style, int32_t width, int32_t height,
                        bool rotate, uint8_t direction, uint8_t h_align, uint8_t v_align, int32_t index, uint8_t kind);
int32_t chDrawTurnedText(const ChtRect32 &box, const char *text, uint16_t style, int32_t width, int32_t height,
                         int32_t ascent, bool rotate, uint8_t direction, uint8_t h_align, uint8_t v_align,
                         int32_t index, uint8_t kind);
// The text turned by angle (tenths of a degree) at the direction's anchor
// corner of the box; 0.
int32_t chDrawRotatedText(const char *text, const ChtRect32 &box, uint16_t style, uint8_t direction, int16_t angle);
// A text in a box drawn with a frame style; the text sits inside the frame.
int32_t chDrawFramedText(const ChtRect32 &box, uint16_t frame, bool framed, const char *text, uint16_t style,
                         bool rotate, uint8_t direction, uint8_t h_align, uint8_t v_align, int32_t index,
                         uint8_t box_kind, uint8_t text_kind);
// The box with each edge moved inward by the frame's extent on that side.
ChtRect32 chInsetByFrame(const ChtRect32 &box, uint16_t frame);
