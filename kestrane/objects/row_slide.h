// Slide-up and slide-left of the objects of one rendered row: an object
// that slides closes the gap an earlier sliding object left when its
// content came out smaller than its design rectangle.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

struct PanelContainer;

// One object of an area, in reading order: its design rectangle and its
// rendered one (moved by the slides), and how it slides. An object that
// does not slide serves its rendered rectangle as both.
struct SlideItem {
    RECT design;
    RECT current;
    bool slidesLeft = false;
    bool slidesUp = false;
    bool moved = false;
};
// Object message 54 bits of sliding objects, and the object flag that
// takes part in any case.
enum : uint32_t {
    kSlideBits = 0x7000,
    kSlideLeftBit = 0x4000,
    kSlideUpBit = 0x2000,
    kSlideObjectFlag = 0x40000000,
};

// Slides the items of one area in order (pixel: document units per pixel).
// Left: towards the earlier items beside it that overlap it vertically,
// by what the rightmost of them (by design) lost at its right edge, never
// past the current right edge of any of them and never to the right. Up:
// by what the lowest earlier item above it (design bottom at most 5 pixels
// below its top) moved up, never above the current bottom of any of them
// and never down.
void SlideItems(std::vector<SlideItem> &items, int32_t pixel);

// Slides the objects of the container's rendered row (the body's objects,
// and those of the panels whose bits are in rowMask) in the page's object
// order, at 100 % zoom; the entries' rendered rectangles move and are
// marked slid.
void SlideRowObjects(PanelContainer *container, void *record, uint32_t rowMask);
