// Chart texts and text-size fitting (chart_texts.h).
#include "chart/layout/chart_texts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "chart/core/engine.h"
#include "chart/store/number_format.h"
#include "chart/style/default_styles.h"
#include "zglo11/zglo11_elements.h"

namespace {

constexpr int32_t kTextBytes = 256;
constexpr int32_t kFormatCapacity = 30;
constexpr int16_t kTextSizeElement = 1;

std::string Res(uint32_t id) {
    char text[kTextBytes];
    chLoadResString(id, text, sizeof text);
    return text;
}

void Put(const std::string &t, char *buffer, uint32_t size) {
    if (!buffer || size == 0)
        return;
    const size_t n = t.size() < size - 1 ? t.size() : size - 1;
    std::memcpy(buffer, t.data(), n);
    buffer[n] = 0;
}

template <class Char> int32_t Flatten(Char *text) {
    if (!text)
        return 0;
    Char *out = text;
    for (const Char *p = text; *p; ++p) {
        const Char c = *p;
        if (c == 10 || c == 11 || c == 12) {
            *out++ = ' ';
        } else if (c == 13) {
            if (p[1] == 10) {
                *out++ = ' ';
                ++p;
            } else if (p[1] != 0) {
                *out++ = ' ';
            }
        } else {
            *out++ = c;
        }
    }
    *out = 0;
    return 0;
}

// Scale-factor strings by exponent: short and long forms.
struct Factor {
    int32_t exponent;
    uint32_t short_id, long_id;
};
constexpr Factor kFactors[] = {{-12, 177, 342}, {-9, 176, 341}, {-6, 175, 340}, {-3, 174, 339},
                               {3, 170, 335},   {6, 171, 336},  {9, 172, 337},  {12, 173, 338}};
constexpr uint32_t kNoFactorLong = 343;

struct TypeName {
    int32_t type;
    uint32_t short_id, long_id;
};
constexpr TypeName kTypeNames[] = {{1, 382, 387}, {2, 383, 388}, {4, 186, 354},
                                   {5, 384, 389}, {7, 385, 390}, {8, 386, 391}};

} // namespace

int32_t chDefaultSeriesName(char *buffer, uint32_t size, int32_t series) {
    const std::string digits = Res(CHT_STR_DIGITS);
    std::string name = Res(CHT_STR_SERIES_PREFIX);
    const int32_t n = series + 1;
    const auto digit = [&](int32_t d) { return d < int32_t(digits.size()) ? digits[size_t(d)] : char('0' + d); };
    if (n >= 10)
        name += digit(n / 10 % 10);
    name += digit(n % 10);
    Put(name, buffer, size);
    return buffer && size ? int32_t(std::strlen(buffer)) : 0;
}

bool chObjectTypeName(int32_t type, bool long_form, char *buffer, uint32_t size) {
    if (buffer && size)
        buffer[0] = 0;
    for (const TypeName &t : kTypeNames)
        if (t.type == type) {
            Put(Res(long_form ? t.long_id : t.short_id), buffer, size);
            return buffer && size && buffer[0];
        }
    return false;
}

void chScaleFactorText(char *buffer, uint32_t size, int32_t exponent, bool long_form) {
    if (exponent == 0) {
        Put(long_form ? Res(kNoFactorLong) : std::string(), buffer, size);
        return;
    }
    for (const Factor &f : kFactors)
        if (f.exponent == exponent) {
            Put(Res(long_form ? f.long_id : f.short_id), buffer, size);
            return;
        }
    if (exponent > 0 && chObjectTypeName(exponent, long_form, buffer, size))
        return;
    // The power of ten: the language's prefix and the exponent's digits
    // (the string is text, never a format).
    Put(Res(CHT_STR_POWER_OF_TEN) + std::to_string(exponent), buffer, size);
}

int32_t chFlattenLineBreaks(char *text) { return Flatten(text); }
int32_t chFlattenLineBreaksWide(uint16_t *text) { return Flatten(text); }

int32_t chTruncateChars(char *text, uint32_t count) {
    if (!text || std::strlen(text) <= count)
        return 0;
    text[count] = 0;
    return 1;
}

int32_t chNumberText(double value, char *buffer, uint32_t size, const ChtNumberFormat &format, int32_t width,
                     ChtMeasureFn measure, void *context) {
    if (!buffer || size == 0)
        return 0;
    char text[kFormatCapacity + 1];
    chFormatNumber(value, format, text, kFormatCapacity);
    std::string t = text;
    if (width > 0 && measure && measure(t.c_str(), uint32_t(t.size()), context) > width) {
        std::string stars = "*";
        while (stars.size() < size - 1 && measure((stars + "*").c_str(), uint32_t(stars.size() + 1), context) <= width)
            stars += '*';
        t = stars;
    }
    Put(t, buffer, size);
    return int32_t(std::strlen(buffer));
}

bool chShrinkNextText(ChtTextFit *fit, const uint16_t styles[3], uint16_t *state, ChtSetSizeFn set, void *context) {
    if (!fit || !state)
        return false;
    const uint16_t target = *state & 0x0F;
    const int slot = target == CHT_FIT_TITLE ? 0 : (target == CHT_FIT_SUBTITLE ? 1 : 2);
    if (target == CHT_FIT_TITLE || target == CHT_FIT_SUBTITLE || target == CHT_FIT_OTHER) {
        if (fit->sizes[slot] > 0)
            fit->sizes[slot] -= 1;
        if (!set || !set(styles ? styles[slot] : 0, fit->sizes[slot], context))
            *state = uint16_t(*state | target << 4);
    }
    constexpr uint16_t kAllExhausted = (CHT_FIT_TITLE | CHT_FIT_SUBTITLE | CHT_FIT_OTHER) << 4;
    if ((*state & kAllExhausted) == kAllExhausted)
        return false;
    // The next target in the cycle title, other, subtitle, skipping the
    // exhausted ones.
    uint16_t next = target;
    for (int tries = 0; tries < 3; ++tries) {
        next = next == CHT_FIT_TITLE ? CHT_FIT_OTHER : (next == CHT_FIT_OTHER ? CHT_FIT_SUBTITLE : CHT_FIT_TITLE);
        if (!(*state & next << 4))
            break;
    }
    *state = uint16_t((*state & 0xFFF0) | next);
    return true;
}

bool chFitToggle(int32_t *state) {
    if (!state)
        return false;
    switch (*state) {
    case 1:
        *state = -2;
        break;
    case -1:
        *state = 0;
        break;
    case 2:
        *state = -1;
        break;
    case -2:
        *state = 0;
        break;
    default:
        break;
    }
    return *state != 0;
}

bool chSetTextSize(WSMStylePool *pool, uint16_t *style, int32_t size) {
    if (!pool || !style || size < CHT_FIT_MINIMUM_SIZE)
        return false;
    // Sizes are kept as the style stores them (the layout's scaling of
    // text sizes comes with the measuring of texts). A changed style is
    // another style of the pool: the caller's slot takes its id.
    uint16_t id = *style;
    if (WSMSElemSet(pool, &id, kTextSizeElement, uintptr_t(size), 1) != 0)
        return false;
    *style = id;
    return true;
}

bool chShrinkTextStyle(WSMStylePool *pool, uint16_t *style) {
    uintptr_t size = 0;
    if (!pool || !style || WSMSElemQuery(pool, *style, kTextSizeElement, &size) != 0)
        return false;
    return chSetTextSize(pool, style, int32_t(size) - 1);
}

bool chShrinkToFit(ChtPoint32 size, ChtPoint32 limit, uint16_t *const styles[], int count) {
    if (!chModule().engine.fit_text || (size.x <= limit.x && size.y <= limit.y))
        return false;
    const ChtInstance *chart = chCurrentChart();
    WSMStylePool *pool = chart && chart->style_pool ? chart->style_pool : chModule().engine.style_pool;
    bool shrunk = false;
    for (int i = 0; i < count; ++i)
        if (styles[i] && chShrinkTextStyle(pool, styles[i]))
            shrunk = true;
    return shrunk;
}

int32_t chLoadTextSizes(ChtTextFit *fit, WSMStylePool *pool, const uint16_t styles[3]) {
    for (int i = 0; i < 3; ++i) {
        uintptr_t size = 0;
        WSMSElemQuery(pool, styles[i], CHT_ELEM_TEXT_SIZE, &size);
        fit->sizes[i] = int32_t(size);
    }
    return fit->sizes[2];
}
