// Chart element styles (element_styles.h).
#include "chart/style/element_styles.h"

#include "zglo11/zglo11_elements.h"

namespace {

constexpr uint16_t kNoColour = 239;
constexpr int32_t kWideCycle = 23;
constexpr int32_t kOffsetCycle = 14;
constexpr int32_t kPlainCycle = 15;
constexpr int32_t kFirstSeriesKey = 2;
constexpr int32_t kSlicesOwnSeries = 30;
constexpr int32_t kSliceCycle = 29;

// The twelve series colours from key 2 on (keys 2-13, 14-25, 26-30 repeat).
constexpr uint16_t kColours[12] = {168, 98, 156, 52, 104, 161, 83, 125, 95, 171, 65, 132};
constexpr int32_t kMarkers[CHT_MARKER_CYCLE] = {0, 3, 2, 5, 1, 4, 12, 15, 14, 17, 13, 16, 18, 19, 22, 20, 21, 23};

} // namespace

uint16_t chPaletteColour(int32_t n, bool offset, bool wide, bool *none) {
    if (n < 0)
        n = 0;
    const int32_t k =
        wide ? n % kWideCycle + kFirstSeriesKey : (offset ? n % kOffsetCycle + kFirstSeriesKey : n % kPlainCycle);
    if (none)
        *none = k == 0;
    if (k < kFirstSeriesKey || k > 30)
        return kNoColour;
    return kColours[(k - kFirstSeriesKey) % 12];
}

int32_t chPalettePattern(int32_t n, bool offset, bool *none) {
    if (n < 0)
        n = 0;
    const int32_t k = offset ? n % kOffsetCycle + kFirstSeriesKey : n % kPlainCycle;
    if (none)
        *none = k == 0;
    if (k >= 2 && k <= 4)
        return 18; // coarse cross-hatch
    if (k >= 5 && k <= 7)
        return 19; // wide cross-hatch
    if (k == 8)
        return 2; // solid background
    if (k >= 9 && k <= 14)
        return 27; // third-darkest grey
    return CHT_FILL_SOLID;
}

int32_t chSeriesMarker(uint32_t series_number) { return kMarkers[series_number % CHT_MARKER_CYCLE]; }

int32_t chSliceSeries(int32_t slice) {
    if (slice < kSlicesOwnSeries)
        return slice < 0 ? 0 : slice;
    return (slice - kSlicesOwnSeries) % kSliceCycle + kFirstSeriesKey;
}

void chFlattenGradientFill(WSMStylePool *pool, uint16_t *holder) {
    if (!holder)
        return;
    uintptr_t pattern = 0;
    WSMSElemQuery(pool, *holder, CHT_ELEM_FILL_PATTERN, &pattern);
    if (int32_t(pattern) >= CHT_FILL_FIRST_GRADIENT && int32_t(pattern) <= CHT_FILL_LAST_GRADIENT)
        WSMSElemSet(pool, holder, CHT_ELEM_FILL_PATTERN, uintptr_t(CHT_FILL_SOLID), 1);
}

int32_t chStyleHasFill(WSMStylePool *pool, uint16_t style) {
    uintptr_t pattern = 0;
    WSMSElemQuery(pool, style, CHT_ELEM_FILL_PATTERN, &pattern);
    return pattern != CHT_FILL_NONE ? 1 : 0;
}
