// Text measurement (text_measure.h).
#include "chart/style/text_measure.h"

#include <algorithm>
#include <cstring>

#include "chart/core/engine.h"
#include "zglo11/zglo11_chart.h"

namespace {

WGLContext *Ctx() { return chDrawState().context; }

bool Empty(const char *text) { return !text || !*text; }

// Room for the part of a label measured: a label is at most this long.
constexpr uint32_t kPrefixBytes = 256;

} // namespace

int32_t chMeasureText(const char *text, uint16_t style, ChtTextMeasure *out) {
    *out = ChtTextMeasure{};
    if (Empty(text) || !Ctx())
        return 0;
    const uint32_t extent = WGLSGetTextExtent(Ctx(), text, int32_t(std::strlen(text)), style);
    out->width = int16_t(extent & 0xFFFF);
    out->height = int16_t(extent >> 16);
    ChtTextMetrics m = {};
    chTextMetrics(style, &m);
    out->leading = m.leading;
    out->ascent = m.ascent;
    return 0;
}

int16_t chTextWidth(const char *text, uint16_t style) {
    if (Empty(text) || !Ctx())
        return 0;
    return int16_t(WGLSGetTextExtent(Ctx(), text, int32_t(std::strlen(text)), style) & 0xFFFF);
}

int16_t chCharWidth(char c, uint16_t style) {
    const char text[2] = {c, 0};
    return chTextWidth(text, style);
}

int32_t chTextMetrics(uint16_t style, ChtTextMetrics *out) {
    *out = ChtTextMetrics{};
    TEXTMETRICA tm = {};
    if (Ctx() && WGLSGetTextMetrics(Ctx(), style, &tm)) {
        out->ascent = int16_t(tm.tmAscent);
        out->descent = int16_t(tm.tmDescent);
        out->max_char_width = int16_t(tm.tmMaxCharWidth);
        out->leading = int16_t(tm.tmExternalLeading);
    }
    return 0;
}

int32_t chTextPrefixWidth(const char *text, uint32_t length, void *context) {
    char part[kPrefixBytes];
    const uint32_t n = std::min<uint32_t>(length, sizeof part - 1);
    std::memcpy(part, text, n);
    part[n] = 0;
    return chTextWidth(part, *static_cast<const uint16_t *>(context));
}
