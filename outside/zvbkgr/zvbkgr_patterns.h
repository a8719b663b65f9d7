// ZVBKGR's pattern pictures: the 8x8 screen picture of every fill pattern
// (3-65), which bitmap number a pattern's high-resolution bitmap has, the
// resolution classes and the resource numbers. Shared by the build-time
// generator of the module's bitmaps and by the graphics library's screen
// brushes, so that printers show what the screen shows.
#pragma once

#include <cstdint>

namespace zvbkgr {

constexpr int kFirstPattern = 3;
constexpr int kLastPattern = 65;
constexpr int kPatternSize = 8;
constexpr int kClassCount = 7;
constexpr int kQuarterTurn = 900; // the turn code of a turned pattern

// The pixels per inch of the top of each resolution class but the last.
constexpr int kClassLimits[kClassCount - 1] = {143, 239, 359, 599, 719, 1199};
// Each screen pixel becomes a square this many pixels wide in a class.
constexpr int kClassScale[kClassCount] = {1, 2, 3, 5, 6, 8, 12};

struct Turned {
    int pattern, bitmap;
};
// Patterns drawn as a quarter turn of another pattern's bitmap.
constexpr Turned kTurned[] = {{3, 11},  {4, 12},  {5, 13},  {6, 14},  {7, 50},  {8, 50}, {9, 15},
                              {10, 16}, {55, 51}, {57, 56}, {60, 61}, {63, 62}, {65, 64}};

// The bitmap number of a fill pattern; *turned tells whether it is turned.
constexpr int BitmapNumber(int pattern, bool *turned) {
    for (const Turned &t : kTurned)
        if (t.pattern == pattern) {
            *turned = true;
            return t.bitmap;
        }
    *turned = false;
    return pattern;
}

constexpr int ResolutionClass(int ppi) {
    for (int c = 0; c < kClassCount - 1; ++c)
        if (ppi <= kClassLimits[c])
            return c;
    return kClassCount - 1;
}

constexpr int ResourceNumber(int bitmap, int resolution_class) { return bitmap * 10 + resolution_class; }

// The picture of a pattern that has a bitmap of its own: hatches by the
// number's low three bits, denser as the number grows (rows MSB first).
inline void BasePattern(int pattern, uint8_t rows[kPatternSize]) {
    const int family = pattern & 7, spacing = 4 - ((pattern >> 3) & 3);
    for (int y = 0; y < kPatternSize; ++y) {
        uint8_t row = 0;
        for (int x = 0; x < kPatternSize; ++x) {
            bool on = false;
            switch (family) {
            case 0:
                on = y % spacing == 0;
                break;
            case 1:
                on = x % spacing == 0;
                break;
            case 2:
                on = (x + y) % spacing == 0;
                break;
            case 3:
                on = (x - y + kPatternSize) % spacing == 0;
                break;
            case 4:
                on = x % spacing == 0 || y % spacing == 0;
                break;
            case 5:
                on = (x + y) % spacing == 0 || (x - y + kPatternSize) % spacing == 0;
                break;
            case 6:
                on = (x + y) % 2 == 0;
                break;
            default:
                on = x % spacing == 0 && y % spacing == 0;
                break;
            }
            if (on)
                row = static_cast<uint8_t>(row | (0x80 >> x));
        }
        rows[y] = row;
    }
}

// The screen picture of any pattern: a turned pattern is its bitmap's
// picture turned a quarter (row r, column c takes row c, column 7 - r).
inline void ScreenPattern(int pattern, uint8_t rows[kPatternSize]) {
    bool turned = false;
    const int bitmap = BitmapNumber(pattern, &turned);
    if (!turned) {
        BasePattern(pattern, rows);
        return;
    }
    uint8_t src[kPatternSize];
    BasePattern(bitmap, src);
    for (int r = 0; r < kPatternSize; ++r) {
        uint8_t row = 0;
        for (int c = 0; c < kPatternSize; ++c)
            if (src[c] & (0x80 >> (kPatternSize - 1 - r)))
                row = static_cast<uint8_t>(row | (0x80 >> c));
        rows[r] = row;
    }
}

} // namespace zvbkgr
