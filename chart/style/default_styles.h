// The default styles of a new chart and of its series, set up once in the
// module's style pool the first time anything needs them, and the fill
// style of a pie slice or data point.
#pragma once

#include <cstdint>

struct ChtInstance;
struct ChtRangeCursor;
struct ChtSeriesStyles;
struct ChtSeriesRecord;
struct WSMStylePool;

// Style elements the set-up uses.
constexpr int16_t CHT_ELEM_TEXT_FACE = 0;
constexpr int16_t CHT_ELEM_TEXT_SIZE = 1;
constexpr int16_t CHT_ELEM_TEXT_BOLD = 4;
constexpr int16_t CHT_ELEM_EDGE_WIDTH = 16;
constexpr int16_t CHT_ELEM_EDGE_PATTERN = 17;
constexpr int16_t CHT_ELEM_EDGE_COLOUR = 18;
constexpr int16_t CHT_ELEM_BACK_COLOUR = 23;
constexpr int16_t CHT_ELEM_SHADOW_PATTERN = 24;
constexpr int16_t CHT_ELEM_SHADOW_COLOUR = 25;
constexpr int16_t CHT_ELEM_SHADOW_BACK = 26;
constexpr int16_t CHT_ELEM_MATTE_X = 27;
constexpr int16_t CHT_ELEM_MATTE_Y = 28;
constexpr int16_t CHT_ELEM_FRAME_FLAGS = 40;

// The pool's default style of each kind.
constexpr uint16_t CHT_STYLE_TEXT = 0x0000;
constexpr uint16_t CHT_STYLE_EDGE = 0x1000;
constexpr uint16_t CHT_STYLE_FILL = 0x2000;
constexpr uint16_t CHT_STYLE_FRAME = 0x4000;

// Text sizes of the defaults (the pool's text-size unit).
constexpr int32_t CHT_SIZE_TITLE = 81;
constexpr int32_t CHT_SIZE_MEDIUM = 56;
constexpr int32_t CHT_SIZE_SMALL = 43;

constexpr double CHT_MISSING_VALUE = -1.0e308;

// Binds the module's pool to its drawing context, then sets the current
// chart's default styles up unless they already are; 0.
int32_t chSetDefaultStyles();
// The same for a chart made the current one for the while; 0 (callers
// return at once on any other value).
int32_t chEnsureDefaultStyles(ChtInstance *chart);
// The face styles of a chart's 3D record that are not made yet: from the
// pool's default fill, the platform's top a solid floor colour, the other
// faces without fill; the faces' edge the default edge. Nothing without a
// 3D record or a pool. 0, or 333 when the pool cannot make a style.
int32_t chMakeDefault3DStyles(ChtInstance *chart);
// The look one face style (0-4: left wall, spare, platform front, right,
// top) is made with into *made; 0, or 333 when the pool cannot make it.
constexpr int32_t CHT_3D_FACE_TOP = 4;
int32_t chMakeDefault3DFace(WSMStylePool *pool, int32_t face, uint16_t *made);
// The series default styles (and data settings) of records first..end-1.
int32_t chSetSeriesStyles(ChtInstance *chart, int32_t first, int32_t end);
void chSetSeriesStyle(WSMStylePool *pool, ChtSeriesRecord *series, int32_t index);
int32_t chResetSeriesData(ChtInstance *chart, int32_t first, int32_t end);
// A text style of that face and size from the default text style.
void chMakeTextStyle(WSMStylePool *pool, uint16_t *out, int32_t face, int32_t size);
// The fill style of point `slice` of a series: a per-point style when the
// chart holds one, else the series' fill with the colour and pattern
// numbers (each when 0 or more) applied; the id is written to *out.
void chSliceFillStyle(ChtInstance *chart, int32_t series, int32_t slice, int32_t colour, int32_t pattern,
                      uint16_t *out);
// A data point's style from the colour and pattern ranges: the next number
// of each range (mod 30000, truncated; 100 and above set bit 6 of *flags and,
// with `less_100`, count less 100) gives a colour and a pattern number; an
// edge style (ids outside 0x2000..0x2FFF) takes the colour as its edge
// colour, a fill its fill colour and pattern. The point's own style starts
// from *style; a per-point style of the chart wins. 0. When a style was made
// for the point, bit 7 of *flags says so: the caller holds one use of it and
// gives it back when done.
constexpr uint8_t CHT_POINT_CODE_HIGH = 0x40;
constexpr uint8_t CHT_POINT_STYLE_HELD = 0x80;
int32_t chPointStyleFromRanges(ChtInstance *chart, int32_t series, int32_t point, uint16_t *style,
                               ChtRangeCursor *colour, ChtRangeCursor *pattern, bool less_100, uint8_t *flags);
// The module's style pool (the current chart's).
WSMStylePool *chStylePool();
