// The procedures of the shape objects: rectangles, ellipses, rounded
// rectangles and lines. They show no text (message 48 answers 0), never
// end up invisible (a style with neither line nor fill keeps a black
// line), and hit-test their own shape rather than their rectangle. A line
// runs from its rectangle's top-left to its bottom-right corner, or, with
// flags bit kLineRising, from the bottom-left to the top-right.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"

constexpr uint16_t kLineRising = 0x0001;

ObjectResult RectObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);
ObjectResult EllipseObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);
ObjectResult RoundRectObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);
ObjectResult LineObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);

// Draws the line of a device rectangle in its direction; a double line
// (line style 7) as two strokes set apart across the line.
void DrawLineInRect(HDC dc, const RECT &deviceRect, bool rising, int32_t lineStyle);
// A line's shadow (with the line's style selected): the line moved by the
// shadow offset, in the shadow colour and the line's pattern, one pixel wide
// unless the line is plain (then as wide as its pen). Nothing without a
// shadow colour or shadow brush.
void DrawLineShadow(DesignObject *object, const RECT &deviceRect);
