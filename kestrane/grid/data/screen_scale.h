// A grid view painted onto a device of another resolution than the screen
// (a printer page) keeps its pane rectangles in screen pixels: while a
// ScreenScaleGeometry lives, the window tree converts them to twips at the
// screen's scale (the application's twips per pixel) instead of at the
// painted device's.
#pragma once

#include "platform/gdi/gdi.h"

class ScreenScaleGeometry {
  public:
    ScreenScaleGeometry();
    ~ScreenScaleGeometry();
    ScreenScaleGeometry(const ScreenScaleGeometry &) = delete;
    ScreenScaleGeometry &operator=(const ScreenScaleGeometry &) = delete;

  private:
    HDC dc_;
};
