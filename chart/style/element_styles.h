// Chart element styles: the palette that turns colour and pattern numbers
// into colour indices and fill patterns, the series marker cycle, the
// series whose fill a pie slice starts from, and the small style routines
// of the drawing (gradient fills flattened, whether a style fills).
#pragma once

#include <cstdint>

struct WSMStylePool;

// Style elements the chart sets and reads.
constexpr int16_t CHT_ELEM_FILL_PATTERN = 21;
constexpr int16_t CHT_ELEM_FILL_COLOUR = 22;
// Fill patterns.
constexpr int32_t CHT_FILL_NONE = 0;
constexpr int32_t CHT_FILL_SOLID = 1;
constexpr int32_t CHT_FILL_FIRST_GRADIENT = 64;
constexpr int32_t CHT_FILL_LAST_GRADIENT = 71;
constexpr int32_t CHT_MARKER_CYCLE = 18;

// A colour number as a colour index of the chart's colour table; *none
// (when given) is set for the "no colour" key.
uint16_t chPaletteColour(int32_t n, bool offset, bool wide, bool *none = nullptr);
// A pattern number as a fill pattern; *none as above.
int32_t chPalettePattern(int32_t n, bool offset, bool *none = nullptr);
// The marker of a series by its own number.
int32_t chSeriesMarker(uint32_t series_number);
// The series whose fill a slice (or data point) starts from.
int32_t chSliceSeries(int32_t slice);
// The held style with a gradient fill pattern replaced by the solid one.
void chFlattenGradientFill(WSMStylePool *pool, uint16_t *holder);
// 1 when the style fills (its fill pattern is not 0).
int32_t chStyleHasFill(WSMStylePool *pool, uint16_t style);
