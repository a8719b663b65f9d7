// The drag image: a small labelled box that follows the pointer on top of
// every window while the user drags a column, a field or an object. It is
// drawn straight onto the desktop's device context (the screen): the image
// is kept ready in a memory context, and two background buffers hold the
// screen under it, so that a move saves the new background first and gives
// back only the part of the old one the new image does not cover: no
// flicker, no trace.
//
// Where it shows: the desktop's context draws into the display's
// framebuffer itself (headless, tests read it back with GetPixel), and the
// image's place is the display's overlay while it shows, which the X11
// display carries in an override-redirect window above every window.
//
// Callers hide the image while they paint windows under it and show it
// again afterwards; hiding nests.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class ADragImage {
  public:
    // Builds the image of text (empty: the default label, string 209) with
    // a shadow frameWidth pixels wide and margin pixels of room at each
    // side, and shows it with its top-left corner at point (screen).
    ADragImage(POINT point, const char *text, int32_t frameWidth, int32_t margin);
    // Gives the screen back and releases every context and bitmap.
    ~ADragImage();
    ADragImage(const ADragImage &) = delete;
    ADragImage &operator=(const ADragImage &) = delete;

    // Moves the visible image to point (measured from the anchor where it
    // was placed); nothing while hidden.
    void Begin(POINT point);
    // The first hide gives the screen under the image back.
    void Hide();
    // The last show places the image at point (plus the hotspot).
    void Show(POINT point);
    // Inverts a 5-pixel band of the saved background at the rectangle's
    // left edge (vertical) or top edge, as the caller inverted it on the
    // screen under the image.
    void InvertBandInBackground(const RECT &rect, int32_t vertical);

    bool Hidden() const { return hideCount != 0; }
    const RECT &ImageRect() const { return imageRect; }
    POINT SavedPosition() const { return POINT{savedX, savedY}; }

    int32_t frameWidth;
    int32_t marginX;
    int32_t marginY;
    int32_t hotspotX = 0;
    int32_t hotspotY = 0;

  private:
    HDC BufferDC(int32_t which) const { return which < 0 ? bufferA : bufferB; }
    void SaveScreen(HDC screen, HDC into, int32_t x, int32_t y);

    HDC bufferA{};
    HDC bufferB{};
    HDC imageDC{};
    HBITMAP imageBitmap{};
    HBITMAP bitmapA{};
    HBITMAP bitmapB{};
    HGDIOBJ oldImage{};
    HGDIOBJ oldA{};
    HGDIOBJ oldB{};
    HGDIOBJ oldFont{};
    int32_t currentBuffer = -1;
    RECT imageRect{};
    int32_t width = 0;
    int32_t height = 0;
    int32_t savedX = 0;
    int32_t savedY = 0;
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    uint16_t hideCount = 0;
};

// The pixel width of a dragged band's inverted edge.
constexpr int32_t kDragBandWidth = 5;
// Room of the default label.
constexpr int kDragLabelRoom = 33;
