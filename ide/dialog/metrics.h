// Display metrics and the conversions between twips, points and pixels:
// stored and script geometry is in twips (1440 per inch), the design surface
// works in pixels.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace zsdo {

struct DisplayMetrics {
    HDC desktop = nullptr;     // the desktop's presentation handle
    int32_t screen_width = 0;  // pixels (system value 20)
    int32_t screen_height = 0; // pixels (system value 21)
    int32_t resolution_x = 96; // font resolution, pixels per inch (capability 37)
    int32_t resolution_y = 96; // (capability 38)
};

// Read once when the library is loaded; a test may set its own.
void readDisplayMetrics();
const DisplayMetrics &displayMetrics();
void setDisplayMetricsForTest(const DisplayMetrics &metrics);

struct TwipsPoint {
    int32_t x, y;
};

// Multiply first, divide last, truncating toward zero.
int32_t twipsToPixelsV(int32_t v);
int32_t twipsToPixelsH(int32_t h);
TwipsPoint twipsToPixels(TwipsPoint p);
TwipsPoint pixelsToTwips(TwipsPoint p);
TwipsPoint twipsPerPixel();
// The two-word value the engine's named texts carry: twips per pixel,
// horizontal in the low word, vertical in the high word.
uint32_t metricsWord();

} // namespace zsdo
