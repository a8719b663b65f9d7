// Chart texts measured in a text style of the module's drawing context:
// the width of a text or of its first characters, a character's width, the
// style's font metrics and a text's extent with the font's leading and
// ascent. An empty text measures all zero without asking the library, and
// so does anything without a drawing context.
#pragma once

#include <cstdint>

struct ChtTextMeasure {
    int32_t width, height; // of the text's extent
    int32_t leading;       // the font's external leading
    int32_t ascent;
};

struct ChtTextMetrics {
    int16_t ascent, descent, max_char_width, leading;
};

int16_t chTextWidth(const char *text, uint16_t style);
int16_t chCharWidth(char c, uint16_t style);
int32_t chTextMetrics(uint16_t style, ChtTextMetrics *out);
int32_t chMeasureText(const char *text, uint16_t style, ChtTextMeasure *out);
// The width of the first length characters of text in the text style
// *context points to (a uint16_t): the measure callback of label fitting
// (chart/layout/tick_marks.h).
int32_t chTextPrefixWidth(const char *text, uint32_t length, void *context);
