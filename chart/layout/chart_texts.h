// Chart texts the layout shows: default series names, scale-factor texts,
// object-type names, line breaks flattened, texts cut to a character count,
// numbers that must fit a width; and the stepwise shrinking of text sizes
// with which the axis frame layout makes labels fit.
#pragma once

#include <cstdint>

struct ChtNumberFormat;
struct WSMStylePool;
struct ChtPoint32;

// String numbers of the language library.
constexpr uint32_t CHT_STR_SERIES_PREFIX = 108;
constexpr uint32_t CHT_STR_DIGITS = 109;
constexpr uint32_t CHT_STR_POWER_OF_TEN = 7721;

// "Series" and the digits of series + 1 (tens digit when there is one);
// the length.
int32_t chDefaultSeriesName(char *buffer, uint32_t size, int32_t series);
// The scale-factor text of an axis exponent (short or long form).
void chScaleFactorText(char *buffer, uint32_t size, int32_t exponent, bool long_form);
// The name of an object type; true when not empty.
bool chObjectTypeName(int32_t type, bool long_form, char *buffer, uint32_t size);
// Line feed, vertical tab and form feed become a blank; carriage return
// and line feed one blank; a carriage return before another character a
// blank; a final carriage return is dropped. In place.
int32_t chFlattenLineBreaks(char *text);
int32_t chFlattenLineBreaksWide(uint16_t *text);
// Cuts text after count characters; 1 when cut.
int32_t chTruncateChars(char *text, uint32_t count);
// A number formatted (at most 30 characters); when width is given and the
// text is wider (measure gives a text's width), it becomes as many
// asterisks as fit, at least one. The length.
typedef int32_t (*ChtMeasureFn)(const char *text, uint32_t length, void *context);
int32_t chNumberText(double value, char *buffer, uint32_t size, const ChtNumberFormat &format, int32_t width,
                     ChtMeasureFn measure, void *context);

// Text sizes being shrunk to fit: title, subtitle and other text.
struct ChtTextFit {
    int32_t sizes[3];
};
constexpr uint16_t CHT_FIT_TITLE = 1;
constexpr uint16_t CHT_FIT_SUBTITLE = 2;
constexpr uint16_t CHT_FIT_OTHER = 4;
constexpr int32_t CHT_FIT_MINIMUM_SIZE = 5;
// Stores a size into a style (false below the minimum).
typedef bool (*ChtSetSizeFn)(uint16_t style, int32_t size, void *context);
// One shrinking step over the three styles (title, subtitle, other); state:
// low nibble the current target, bits 4-6 the exhausted ones. True while
// shrinking can go on.
bool chShrinkNextText(ChtTextFit *fit, const uint16_t styles[3], uint16_t *state, ChtSetSizeFn set, void *context);
// Steps the alternating fit state; true while it is not 0.
bool chFitToggle(int32_t *state);
// The style's text size through the style pool: *style becomes the style
// with that size, one use of the old one moving to it. False below the
// minimum or when the pool refuses (*style unchanged).
bool chSetTextSize(WSMStylePool *pool, uint16_t *style, int32_t size);
// The text of *style one step smaller; false at the smallest step.
bool chShrinkTextStyle(WSMStylePool *pool, uint16_t *style);
// One step of fitting a block of `size` into `limit` (layout units): when
// the engine's fit text setting is on and the block is larger, each of the
// styles shrinks one step. True when one did: the caller lays the block out
// again; false when it fits, fitting is off or every style is at its
// smallest step.
bool chShrinkToFit(ChtPoint32 size, ChtPoint32 limit, uint16_t *const styles[], int count);
// The text sizes (attribute 1) of the three styles as the fitting's title,
// subtitle and other sizes; the third.
int32_t chLoadTextSizes(ChtTextFit *fit, WSMStylePool *pool, const uint16_t styles[3]);
