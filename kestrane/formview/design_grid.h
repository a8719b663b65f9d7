// The design grid: a black dot at every grid intersection of the body,
// drawn in design mode when the document shows its grid. One row of dots
// is built once in a one-pixel-high bitmap and ANDed onto the view for
// every grid row, so the dots darken what is under them and nothing else.
#pragma once

#include "kestrane/viewsvc/scrolling.h"
#include "platform/base/types.h"

// Draws the dots that fall inside clip (view DC units) onto dc, the grid
// anchored at origin's top-left corner (document units). Quick-view
// renders, printer DCs and a spacing of 1 or less draw nothing.
void DrawDesignGrid(HDC dc, const RECT &origin, const RECT &clip);
// The grid of the page that holds position (design mode with the grid
// shown), clipped to clip (view DC units): the walks of the shown objects
// draw it again under what they repaint.
void DrawGridForPosition(HDC dc, const PagePosition &position, const RECT &clip);
