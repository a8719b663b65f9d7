// The geometry of a drag: the direction a Shift-drag keeps to, the point
// held on it (or on a slice's pull line), clamping and cutting boxes, an
// outer box that follows its inner box, and the laid-out elements moved
// with the chart when it moved without a new layout.
//
// Points and boxes are in the caller's units (device units during a drag);
// boxes are (left, top, right, bottom) and normalised.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// Directions of a drag from its press point.
constexpr int32_t CHT_DRAG_NONE = 0;
constexpr int32_t CHT_DRAG_HORIZONTAL = 1;
constexpr int32_t CHT_DRAG_VERTICAL = 2;
constexpr int32_t CHT_DRAG_DIAGONAL = 3;       // both offsets of one sign
constexpr int32_t CHT_DRAG_OTHER_DIAGONAL = 4; // offsets of opposite signs
constexpr int32_t CHT_DRAG_PULL = 5;           // along the pulled slice's direction

// One slice being pulled out of its pie (device units): the percents it
// may take, the length of its direction vector, its centre and direction.
struct ChtPullItem {
    int32_t lowest, highest; // percent
    int32_t length;
    ChtPoint32 centre;
    ChtPoint32 direction;
};

// The module's drag origin (the press point) and the pull item the pull
// constraint uses (null: none).
struct ChtDragOrigin {
    ChtPoint32 press;
    const ChtPullItem *pull;
};
ChtDragOrigin &chDragOrigin();

// The direction of (x, y) from the press point: an offset within about 23
// degrees of an axis keeps to that axis, any other is a diagonal.
int32_t chDragDirection(int32_t x, int32_t y);
// Holds the point to the mode's line through the press point (1 to 4), or
// on the pull item's direction (5, which answers the percent along it,
// kept between the item's lowest and highest); other modes leave it and
// answer 0.
int32_t chConstrainPoint(int32_t mode, ChtPoint32 *point);
// The point held inside box.
void chClampPoint(ChtPoint32 *out, const ChtRect32 &box, int32_t x, int32_t y);
// Cuts box to limit: bit 1 when a horizontal edge (left or right) moved,
// bit 2 when a vertical one (top or bottom) did.
int32_t chIntersectBox(ChtRect32 *box, const ChtRect32 &limit);
// The place of an inner box within its outer box, in 32767ths of the outer
// box: x, y of the inner box's corner, its width and height.
struct ChtRatioRecord {
    int32_t x, y, w, h;
};
// The outer box around inner by the ratios; 0 (nothing written) when the
// ratio width or height is 0.
int32_t chOuterBoxFromRatios(const ChtRatioRecord &ratios, const ChtRect32 &inner, ChtRect32 *outer);
// Moves the chart's selected elements and its element-list frame by
// (dx, dy): the chart moved on its device while its layout stays valid.
void chShiftElements(ChtInstance *chart, int32_t dx, int32_t dy);
