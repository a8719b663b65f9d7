// The rectangle tracker: a rectangle with optional sizing handles that the
// user moves or resizes with the mouse.
//
// HitTest tells which part of the rectangle a point (client coordinates of
// the window the tracker is drawn in) lies on; SetCursor shows the sizing
// cursor for it; Track runs a modal loop with the mouse captured until the
// left button comes up (true: the rectangle holds the new place) or the user
// cancels with Escape or the right button (false: the rectangle is as it
// was).
#pragma once

#include "platform/fw/wnd.h"

class KST_EXPORT FwRectTracker {
  public:
    // Style bits.
    enum : UINT {
        solidLine = 0x01,     // a solid frame
        resizeOutside = 0x02, // sizing handles outside the rectangle
        dottedLine = 0x04,    // a dotted frame
        hatchedBorder = 0x08, // a hatched border outside the rectangle
        resizeInside = 0x10,  // sizing handles inside the rectangle
        hatchInside = 0x20,   // the inside hatched
    };
    // Hit codes.
    enum : int {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8,
    };

    FwRectTracker() = default;
    FwRectTracker(const RECT &r, UINT style) : rect(r), style(style) {}
    virtual ~FwRectTracker() = default;

    // The rectangle with what is drawn around it (handles outside, border).
    void GetTrueRect(RECT *out) const;
    int HitTest(POINT point) const;
    // Sets the cursor for the part under the cursor when hitCode is
    // HTCLIENT; true when it set one.
    BOOL SetCursor(FwWnd *window, UINT hitCode) const;
    // Drags from start (client coordinates of window); clipTo keeps the
    // rectangle inside that window's client area (null: no clipping).
    BOOL Track(FwWnd *window, POINT start, BOOL allowInvert = FALSE, FwWnd *clipTo = nullptr);
    // Draws the frame and the handles.
    void Draw(HDC dc) const;

    // Called while tracking with the rectangle about to be shown; may
    // change it.
    virtual void AdjustRect(int hit, RECT *r);

    RECT rect{};
    UINT style = solidLine;
    int handleSize = 8;
    SIZE minSize{4, 4};

  private:
    // The rectangle of handle hit (0..7) for the current rectangle.
    RECT HandleRect(int hit) const;
    bool HasHandles() const { return (style & (resizeOutside | resizeInside)) != 0; }
};
