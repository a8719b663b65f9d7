// Points and rectangles of device and logical coordinates, and their
// arithmetic.
#pragma once

#include <cstdint>

#include "zvcher22/chart_component.h"

struct ChtPoint {
    int32_t x, y;
};

// Rectangle and point arithmetic.
ChtRect32 chOffsetRect(const ChtRect32 &r, int32_t dx, int32_t dy);
ChtRect32 chInsetRect(const ChtRect32 &r, int32_t dx, int32_t dy);
// Grows away from the centre whatever the rectangle's orientation.
ChtRect32 chGrowRect(const ChtRect32 &r, int32_t a, int32_t b);
ChtRect32 chNormaliseRect(const ChtRect32 &r);
ChtRect32 chUnionRect(const ChtRect32 &a, const ChtRect32 &b);
// Right and bottom exclusive; with normalise the rectangle is normalised first.
bool chPointInRect(const ChtRect32 &r, ChtPoint p, bool normalise);
// Whether two normalised rectangles meet; a shared edge or corner counts,
// so an element drawn up to the edge of an area to repaint is repainted.
bool chRectsOverlap(const ChtRect32 &a, const ChtRect32 &b);
